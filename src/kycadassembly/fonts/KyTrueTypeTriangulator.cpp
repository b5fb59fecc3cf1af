// The triangulation of TrueType glyph groups: triangulateGroup (called per
// outer contour and its holes by KyGlyphContours) writes a triangle or a
// convex quad at once, else projects the group onto its plane, bridges the
// holes into the outer contour along probe rays from reflex vertices
// (bridgeHoles), cuts the single contour into convex pieces
// (splitIntoConvexPieces) and fans each.
// Invariants: vertices and contours are records of one OptimizedHolderMemory
// arena per group, never freed one by one and dead when the group ends, so
// no pointer into them may be kept. Indices always refer to the glyph's own
// point array: each triangle is written as 3 and three such indices (the
// form KyTtfInfo::triangles holds), and an index outside the array is
// skipped. Tolerances scale with the group's diagonal. A group whose outer
// contour has no area gives no triangle.
#include "KyTrueTypeTriangulator.h"

#include "KcGeLineSeg2d.h"
#include "KcGeMatrix3d.h"
#include "KcGeTol.h"

#include <algorithm>
#include <cmath>

namespace KyTTF
{
namespace
{
// Double machine epsilon; classifyOrientation scales it by coordinate size to set area thresholds.
constexpr double kEpsilon = 2.220446049250313e-16;
// Caps the retries in findBridgeTarget when a crossing is skipped or a closer candidate is tried.
constexpr int kMaxBridgeRounds = 64;
constexpr uint32_t kTriReversedOnce = 2; // state: hole already turned round once while bridging

double cross(const KcGeVector2d& a, const KcGeVector2d& b) { return a.x * b.y - a.y * b.x; }

// A vertex holds only an index; its 2-D point comes from the projected array its contour shares.
const KcGePoint2d& pointOf(const TriVertex* v) { return v->contour->points[v->index]; }

double squaredDistance(const KcGePoint2d& a, const KcGePoint2d& b)
{
    return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y);
}

void link(TriVertex* from, TriVertex* to)
{
    from->next = to;
    to->prev = from;
}

// Inserts v just before first, that is, at the end of the circular ring; on an empty contour v
// becomes a one-vertex ring linked to itself.
void appendVertex(TriContour* c, TriVertex* v)
{
    v->contour = c;
    if (!c->first)
    {
        c->first = v;
        v->next = v->prev = v;
        return;
    }
    TriVertex* last = c->first->prev;
    v->prev = last;
    v->next = c->first;
    last->next = v;
    c->first->prev = v;
}

// Only unlinks; the record stays in the arena. Removing the last vertex empties the contour, and
// removing first moves first to its successor.
void removeVertex(TriVertex* v)
{
    TriContour* c = v->contour;
    if (v->next == v)
    {
        c->first = nullptr;
        return;
    }
    v->prev->next = v->next;
    v->next->prev = v->prev;
    if (c->first == v)
        c->first = v->next;
}

// A second record for the same point, used where a cut or bridge makes the ring pass that point
// twice; it starts unlinked.
TriVertex* copyVertex(const TriVertex* v)
{
    TriVertex* copy = v->contour->arena->newVertex();
    copy->contour = v->contour;
    copy->index = v->index;
    return copy;
}

// Walks the ring once; an empty contour counts 0.
int vertexCount(const TriContour* c)
{
    if (!c->first)
        return 0;
    int n = 0;
    const TriVertex* v = c->first;
    do
    {
        ++n;
        v = v->next;
    } while (v != c->first);
    return n;
}

// Gives `owner` the vertices from `from` up to, not including, `end`.
void claimVertices(TriContour* owner, TriVertex* from, const TriVertex* end)
{
    // With end equal to from, the whole ring is claimed, because the do-while runs at least once.
    TriVertex* w = from;
    do
    {
        w->contour = owner;
        w = w->next;
    } while (w != end);
}

// A new piece like `like`, holding the closed vertex ring from `first`, chained right after `like`.
TriContour* chainNewPiece(TriContour* like, TriVertex* first)
{
    TriContour* piece = like->arena->newContour();
    piece->flags = like->flags;
    piece->points = like->points;
    piece->tol = like->tol;
    piece->first = first;
    claimVertices(piece, first, first);
    // Chaining right after like means the loops over next in splitIntoConvexPieces visit the new
    // piece later.
    piece->next = like->next;
    like->next = piece;
    return piece;
}

// Searches from head, so head itself is never removed, and a contour that is not in the chain is
// left alone.
void unlinkContour(TriContour* head, TriContour* c)
{
    for (TriContour* p = head; p; p = p->next)
        if (p->next == c)
        {
            p->next = c->next;
            c->next = nullptr;
            return;
        }
}

enum class VertexKind { Skipped, Convex, Reflex };

// Classifies v; for a reflex vertex also gives the end of its probe ray.
VertexKind classifyVertex(const TriVertex* v, double tol, double length, KcGePoint2d& rayEnd)
{
    const KcGePoint2d& p = pointOf(v);
    KcGeVector2d e1 = p - pointOf(v->prev);
    KcGeVector2d e2 = p - pointOf(v->next);
    double l1 = e1.x * e1.x + e1.y * e1.y;
    double l2 = e2.x * e2.x + e2.y * e2.y;
    // A vertex with an adjacent edge no longer than tol is neither convex nor reflex and starts no
    // ray.
    if (l1 <= tol * tol || l2 <= tol * tol)
        return VertexKind::Skipped;
    double s = cross(e1, e2) / std::sqrt(l2 * l1);
    // A sine above 0.1, or a small positive sine with e1 and e2 at an acute angle, counts as
    // convex.
    if (s > 0.1 || (s > 0 && e1.x * e2.x + e1.y * e2.y > 0))
        return VertexKind::Convex;
    KcGeVector2d d;
    // A clearly reflex vertex probes along the bisector of e1 and e2; a nearly straight one probes
    // perpendicular to its incoming edge.
    if (s < -0.2)
    {
        d = KcGeVector2d(e1.x + e2.x, e1.y + e2.y);
        double len = std::sqrt(d.x * d.x + d.y * d.y);
        d = KcGeVector2d(d.x / len, d.y / len);
    }
    else
    {
        double len = std::sqrt(l1);
        d = KcGeVector2d(e1.y / len, -e1.x / len);
    }
    // 1.1 times the group's diagonal lets the ray reach past every point of the group.
    double w = 1.1 * length;
    rayEnd = KcGePoint2d(p.x + w * d.x, p.y + w * d.y);
    return VertexKind::Reflex;
}

// q lies in [-t/len, 1 - t/len), written without roots.
bool inRange(double q, double len2, double t2)
{
    if (q < 0)
        return t2 >= len2 * q * q;
    return q < 1 && (1 - q) * (1 - q) * len2 > t2;
}

// Lists each edge cv→cv.next that the segment from `from` to b meets within tol, with q its
// parameter along the segment, sorted nearest first. Edges touching from, or skipIndex, are
// ignored so the segment's own ends do not count. wholeChain scans every contour from chain on;
// otherwise only from's own contour is scanned.
bool collect(TriContour* chain, TriVertex* from, const KcGePoint2d& b, int skipIndex, TriCrossingList& list,
             bool wholeChain)
{
    list.clear();
    const double t = chain->tol;
    const double t2 = t * t;
    const KcGePoint2d& a = pointOf(from);
    const double minX = std::min(a.x, b.x) - t, maxX = std::max(a.x, b.x) + t;
    const double minY = std::min(a.y, b.y) - t, maxY = std::max(a.y, b.y) + t;
    const KcGeVector2d ab = b - a;
    const double l2 = ab.x * ab.x + ab.y * ab.y;
    for (TriContour* c = wholeChain ? chain : from->contour; c; c = wholeChain ? c->next : nullptr)
    {
        if (!c->first)
            continue;
        TriVertex* cv = c->first;
        do
        {
            TriVertex* dv = cv->next;
            const int ci = cv->index, di = dv->index;
            if (ci == from->index || di == from->index || (skipIndex >= 0 && (ci == skipIndex || di == skipIndex)))
            {
                cv = dv;
                continue;
            }
            const KcGePoint2d& cp = pointOf(cv);
            const KcGePoint2d& dp = pointOf(dv);
            // Rejects edges lying wholly outside the segment's bounding box widened by tol.
            if ((cp.x < minX && dp.x < minX) || (cp.x > maxX && dp.x > maxX) || (cp.y < minY && dp.y < minY) ||
                (cp.y > maxY && dp.y > maxY))
            {
                cv = dv;
                continue;
            }
            const KcGeVector2d ac = cp - a;
            const KcGeVector2d cd = dp - cp;
            const double d = cross(ab, ac);
            // When c lies within tolerance of the line through a and b, the crossing is taken at
            // c's projection; otherwise the two lines are intersected, unless they are close to
            // parallel.
            if (d * d <= t2)
            {
                double q = (ac.x * ab.x + ac.y * ab.y) / l2;
                if (inRange(q, l2, t2))
                    list.push_back({cv, q});
            }
            else
            {
                const double k = cross(cd, ab);
                if (k * k > t2)
                {
                    // s places the crossing on edge c→d and q places it on the segment; both must
                    // lie in the tolerant range.
                    const double s = d / k;
                    const double q = cross(cd, ac) / k;
                    if (inRange(s, cd.x * cd.x + cd.y * cd.y, t2) && inRange(q, l2, t2))
                        list.push_back({cv, q});
                }
            }
            cv = dv;
        } while (cv != c->first);
    }
    if (list.empty())
        return false;
    std::sort(list.begin(), list.end(), [](const TriCrossing& x, const TriCrossing& y) { return x.param < y.param; });
    return true;
}

// Drops every vertex within tol of its predecessor, starting after first, then drops the last
// vertex if it lies within tol of first, so a closing duplicate goes too.
void removeDuplicates(TriContour* c, double tol)
{
    if (!c->first)
        return;
    TriVertex* v = c->first->next;
    while (v != c->first)
    {
        TriVertex* next = v->next;
        if (pointOf(v).distanceTo(pointOf(v->prev)) <= tol)
            removeVertex(v);
        v = next;
    }
    if (c->first && pointOf(c->first->prev).distanceTo(pointOf(c->first)) <= tol)
        removeVertex(c->first->prev);
}
} // namespace

// Hands out records in order from the newest block and adds a value-initialised block when that
// one is full; records are freed only when the arena drops its blocks.
template <class T>
T* OptimizedHolderMemory::Pool<T>::take()
{
    if (blocks.empty() || used == blockSize)
    {
        blocks.emplace_back(new T[blockSize]());
        used = 0;
    }
    return &blocks.back()[used++];
}

// Blocks hold at least 4 vertices and 2 contours, and one block of each is made at once.
OptimizedHolderMemory::OptimizedHolderMemory(int vertexBlock, int contourBlock)
{
    m_vertices.blockSize = std::max(vertexBlock, 4);
    m_contours.blockSize = std::max(contourBlock, 2);
    m_vertices.blocks.emplace_back(new TriVertex[m_vertices.blockSize]());
    m_contours.blocks.emplace_back(new TriContour[m_contours.blockSize]());
}

OptimizedHolderMemory::~OptimizedHolderMemory() = default;

TriVertex* OptimizedHolderMemory::newVertex() { return m_vertices.take(); }

TriContour* OptimizedHolderMemory::newContour()
{
    TriContour* c = m_contours.take();
    // Each contour knows its arena, so copyVertex and chainNewPiece can allocate from it.
    c->arena = this;
    return c;
}

// Sums the fan cross products taken from indices[0]; any product that points against the running
// sum goes into other instead, and the unit of the total is returned. Example: the square
// (0,0),(1,0),(1,1),(0,1) gives (0,0,-1) twice, so the result is (0,0,-1). Fewer than 3 points, or
// a zero total with a zero other, give a zero vector.
KcGeVector3d computePolygonNormal(int count, const KcGePoint3d* points, const int* indices)
{
    KcGeVector3d same(0, 0, 0), other(0, 0, 0);
    if (count < 3)
        return same;
    const KcGePoint3d& p0 = points[indices[0]];
    for (int k = 1; k <= count - 2; ++k)
    {
        KcGeVector3d c = (points[indices[k + 1]] - p0).crossProduct(points[indices[k]] - p0);
        if (c.dotProduct(same) >= 0)
            same += c;
        else
            other += c;
    }
    KcGeVector3d total = same + other;
    if (total.length() > 0)
        return total / total.length();
    if (other.length() > 0)
        return other / other.length();
    return other;
}

// Swaps next and prev on every vertex and moves each edgeFlag one step, so a flag stays with its
// edge, now recorded at that edge's other end. The orientation bit is toggled even for an empty
// contour.
void reverseContour(TriContour* c)
{
    if (c->first)
    {
        TriVertex* v = c->first;
        int carried = v->prev->edgeFlag;
        do
        {
            TriVertex* oldNext = v->next;
            int own = v->edgeFlag;
            std::swap(v->next, v->prev);
            v->edgeFlag = carried;
            carried = own;
            v = oldNext;
        } while (v != c->first);
    }
    c->orientation ^= kTriCounterClockwise;
}

// Takes the signed area by the shoelace sum and sets or clears the counter-clockwise bit by its
// sign. A contour that is empty, or whose area lies within a threshold scaled by its coordinates
// and by tolerance, gets kTriMarked instead. Returns false only when the first contour is marked.
bool classifyOrientation(TriContour* contour, bool withFollowing, double tolerance)
{
    bool result = true;
    for (TriContour* c = contour; c; c = withFollowing ? c->next : nullptr)
    {
        if (!c->first)
        {
            c->state |= kTriMarked;
            if (c == contour)
                result = false;
            continue;
        }
        double maxX = 0, maxY = 0, minX = 1e300, minY = 1e300, sumX = 0, sumY = 0, s = 0;
        int n = 0;
        const TriVertex* v = c->first;
        do
        {
            const KcGePoint2d& p = pointOf(v);
            const KcGePoint2d& q = pointOf(v->prev);
            double ax = std::fabs(p.x), ay = std::fabs(p.y);
            maxX = std::max(maxX, ax);
            maxY = std::max(maxY, ay);
            minX = std::min(minX, ax);
            minY = std::min(minY, ay);
            sumX += ax;
            sumY += ay;
            s += q.y * p.x - p.y * q.x;
            ++n;
            v = v->next;
        } while (v != c->first);
        s *= 0.5;
        const double m = std::max(maxX, maxY);
        double threshold = 2 * kEpsilon * m * (maxY > maxX ? sumX : sumY);
        threshold = std::max(threshold, (sumX + sumY) * tolerance);
        // A near-zero area is recomputed relative to the first point, which cuts rounding when
        // coordinates lie far from the origin, and is then tested against a threshold that grows
        // with the vertex count and the extent.
        if (std::fabs(s) <= threshold)
        {
            const KcGePoint2d& o = pointOf(c->first);
            s = 0;
            v = c->first;
            do
            {
                const KcGePoint2d& p = pointOf(v);
                const KcGePoint2d& q = pointOf(v->prev);
                s += (q.y - o.y) * (p.x - o.x) - (p.y - o.y) * (q.x - o.x);
                v = v->next;
            } while (v != c->first);
            s *= 0.5;
            const double spread = (maxY - minY) + (maxX - minX);
            threshold = std::max(m * kEpsilon * 1000 * n * spread, tolerance * n * spread);
        }
        if (std::fabs(s) <= threshold)
        {
            c->state |= kTriMarked;
            if (c == contour)
                result = false;
        }
        else if (s >= 0)
            c->orientation |= kTriCounterClockwise;
        else
            c->orientation &= static_cast<uint8_t>(~kTriCounterClockwise);
    }
    return result;
}

bool collectCrossings(TriContour* chain, TriVertex* from, const KcGePoint2d& to, TriCrossingList& crossings,
                      bool wholeChain)
{
    return collect(chain, from, to, -1, crossings, wholeChain);
}

bool collectCrossings(TriContour* chain, TriVertex* from, TriVertex* to, TriCrossingList& crossings, bool wholeChain)
{
    return collect(chain, from, pointOf(to), to->index, crossings, wholeChain);
}

// Returns true when w lies outside the sector swept from the outgoing edge to the incoming edge;
// the sign of cross(p, n) decides whether that sector is tested as a narrow or a wide angle.
bool isInsideVertexCone(const TriVertex* v, const TriVertex* w)
{
    const KcGePoint2d& o = pointOf(v);
    const KcGeVector2d p = pointOf(v->prev) - o;
    const KcGeVector2d n = pointOf(v->next) - o;
    const KcGeVector2d x = pointOf(w) - o;
    const bool inAngle = cross(p, n) < 0 ? (cross(n, x) >= 0 && cross(x, p) >= 0)
                                         : (cross(n, x) >= 0 || cross(x, p) >= 0);
    return !inAngle;
}

// Takes the nearest crossed edge and picks whichever end sees v and is seen from it, the closer if
// both do. If the segment from v to that end crosses nothing, that end is returned; otherwise its
// crossings replace the list and the search repeats. It gives up when the candidate is no closer
// than the last, its squared distance is at most tol, neither end qualifies, or, with
// rejectOwnContour, the nearest edge lies on v's own contour.
TriVertex* findBridgeTarget(TriContour* contour, TriVertex* v, TriCrossingList& list, bool rejectOwnContour)
{
    double best = 1e300;
    const double tol = contour->tol;
    for (int round = 0; round < kMaxBridgeRounds && !list.empty(); ++round)
    {
        TriVertex* s = list.front().edgeStart;
        TriVertex* e = s->next;
        if (rejectOwnContour && s->contour == v->contour)
            return nullptr;
        const bool sOk = s != v->next && isInsideVertexCone(s, v) && isInsideVertexCone(v, s);
        const bool eOk = e != v->prev && isInsideVertexCone(e, v) && isInsideVertexCone(v, e);
        if (!sOk && !eOk)
        {
            if (list.size() == 1)
                return nullptr;
            const TriVertex* s2 = list[1].edgeStart;
            // An edge listed twice in opposite directions is dropped, and the next crossing is
            // tried.
            if (s2->index == e->index && s2->next->index == s->index)
            {
                list.erase(list.begin());
                continue;
            }
            return nullptr;
        }
        const double gs = sOk ? squaredDistance(pointOf(s), pointOf(v)) : 1e300;
        const double ge = eOk ? squaredDistance(pointOf(e), pointOf(v)) : 1e300;
        TriVertex* candidate = ge <= gs ? e : s;
        const double g = std::min(gs, ge);
        if (g > best || std::fabs(g) <= tol)
            return nullptr;
        best = g;
        // Refills the list with the crossings of the segment from v to the candidate, ignoring
        // edges at the candidate.
        if (!collectCrossings(contour, v, candidate, list, rejectOwnContour))
            return candidate;
    }
    return nullptr;
}

// Cuts b open at vb and splices it into a at va through a two-way bridge: the ring runs va, a's
// vertices, a copy of va, vb, b's vertices, a copy of vb, then back to va. Every vertex then
// belongs to a, and b is left empty.
void joinContours(TriContour* a, TriVertex* va, TriContour* b, TriVertex* vb)
{
    TriVertex* ac = copyVertex(va);
    TriVertex* bc = copyVertex(vb);
    a->first = va;
    appendVertex(a, ac);
    b->first = vb;
    appendVertex(b, bc);
    link(ac, vb);
    link(bc, va);
    claimVertices(a, vb, va);
    b->first = nullptr;
}

// Makes the outer contour counter-clockwise and each hole clockwise, then merges holes into the
// outer ring one at a time until no contour follows it. Returns false only when the outer contour
// has no area.
bool bridgeHoles(TriContour* outer, double length, double /*tolerance*/)
{
    const double tol = outer->tol;
    for (TriContour* c = outer; c; c = c->next)
        removeDuplicates(c, tol);
    if (!classifyOrientation(outer, false, 0))
        return false;
    if (!(outer->orientation & kTriCounterClockwise))
        reverseContour(outer);
    for (TriContour* h = outer->next; h; h = h->next)
        if (classifyOrientation(h, false, 0) && (h->orientation & kTriCounterClockwise))
            reverseContour(h);

    TriCrossingList list;
    list.reserve(30);
    while (TriContour* hole = outer->next)
    {
        // A hole with fewer than 3 vertices is dropped.
        if (vertexCount(hole) < 3)
        {
            unlinkContour(outer, hole);
            continue;
        }
        bool bridged = false;
        size_t ownCrossings = 0;
        TriVertex* start = hole->first;
        for (;;)
        {
            TriVertex* v = start;
            do
            {
                KcGePoint2d rayEnd;
                // Each reflex vertex of the hole probes with its ray. If the nearest crossing lies
                // on the hole itself, the number of crossings is kept as a parity hint; otherwise
                // findBridgeTarget looks for a visible vertex on the outer ring or on another
                // hole.
                if (classifyVertex(v, tol, length, rayEnd) == VertexKind::Reflex &&
                    collectCrossings(outer, v, rayEnd, list, true))
                {
                    if (list.front().edgeStart->contour == hole)
                        ownCrossings = list.size();
                    else if (TriVertex* t = findBridgeTarget(outer, v, list, true))
                    {
                        // A target on the outer ring absorbs the hole. A target on another hole
                        // merges that hole into this one, which stays in the chain and is tried
                        // again.
                        if (t->contour == outer)
                        {
                            joinContours(outer, t, hole, v);
                            unlinkContour(outer, hole);
                        }
                        else
                        {
                            TriContour* other = t->contour;
                            joinContours(hole, v, other, t);
                            unlinkContour(outer, other);
                        }
                        bridged = true;
                        break;
                    }
                }
                v = v->next;
            } while (v != start);
            if (bridged)
                break;
            // When no vertex bridged, an even count of own crossings or a second failure drops the
            // hole. An odd count, or none, reverses it once and retries from the vertex after
            // first.
            const size_t u = ownCrossings == 0 ? 1 : ownCrossings;
            if (u % 2 == 0 || (hole->state & kTriReversedOnce))
            {
                unlinkContour(outer, hole);
                break;
            }
            reverseContour(hole);
            hole->state |= kTriReversedOnce;
            start = hole->first->next;
        }
    }
    return true;
}

// Looks for a vertex p lying on an edge q→q.next that is not next to it, and pinches the ring
// there into two rings, inserting a copy of p unless p sits at q.next itself (parameter 1 within
// 1e-10). Only the first touch found is split per call.
bool splitAtTouchingVertex(TriContour* c)
{
    if (!c->first)
        return false;
    TriVertex* p = c->first;
    do
    {
        // q runs from two vertices after p to the vertex before p's predecessor, so the edges at p
        // are never tested.
        for (TriVertex* q = p->next->next; q != p->prev && q->next != p; q = q->next)
        {
            KcGeLineSeg2d edge(pointOf(q), pointOf(q->next));
            if (!edge.isOn(pointOf(p)))
                continue;
            c->state &= ~kTriMarked;
            TriVertex* tail = q->next;
            if (std::fabs(edge.paramOf(pointOf(p)) - 1) > 1e-10)
            {
                TriVertex* pc = copyVertex(p);
                pc->edgeFlag = q->next->edgeFlag;
                link(pc, q->next);
                link(q, pc);
                tail = pc;
            }
            TriVertex* pPrev = p->prev;
            // This contour keeps tail .. p's old predecessor; p .. q become a new piece.
            link(q, p);
            link(pPrev, tail);
            c->first = tail;
            chainNewPiece(c, p);
            return true;
        }
        p = p->next;
    } while (p != c->first);
    return false;
}

// A piece with four or more vertices is cut along a diagonal from a reflex vertex to the target
// that findBridgeTarget finds on the same piece. The part from the target on becomes a new piece
// chained after it, and the current piece is worked again until no cut is found.
void splitIntoConvexPieces(TriContour* first, double length)
{
    const double tol = first->tol;
    TriCrossingList list;
    list.reserve(30);
    for (TriContour* piece = first; piece; piece = piece->next)
    {
        piece->tol = tol;
        while (vertexCount(piece) >= 4)
        {
            piece->state &= ~kTriMarked;
            bool cut = false;
            TriVertex* v = piece->first;
            do
            {
                KcGePoint2d rayEnd;
                if (classifyVertex(v, tol, length, rayEnd) != VertexKind::Reflex)
                {
                    v = v->next;
                    continue;
                }
                // kTriMarked records that a reflex vertex was seen without a cut; only then is a
                // split at a touching vertex tried.
                piece->state |= kTriMarked;
                TriVertex* t = collectCrossings(piece, v, rayEnd, list, false)
                                   ? findBridgeTarget(piece, v, list, false)
                                   : nullptr;
                if (t)
                {
                    piece->state &= ~kTriMarked;
                    // The diagonal is doubled: one ring runs v up to tPrev and closes through a
                    // copy of t, the other runs t up to vPrev and closes through a copy of v.
                    TriVertex* vc = copyVertex(v);
                    TriVertex* tc = copyVertex(t);
                    TriVertex* vPrev = v->prev;
                    TriVertex* tPrev = t->prev;
                    link(tPrev, tc);
                    link(tc, v);
                    link(vPrev, vc);
                    link(vc, t);
                    tc->contour = piece;
                    piece->first = v;
                    chainNewPiece(piece, t);
                    cut = true;
                    break;
                }
                v = v->next;
            } while (v != piece->first);
            if (cut)
                continue;
            if ((piece->state & kTriMarked) && splitAtTouchingVertex(piece))
                continue;
            break;
        }
    }
}

// Sets one tolerance for the whole chain from the outer contour's bounding diagonal: a negative
// tolerance is taken as absolute, a positive one as a fraction of the diagonal, and zero becomes
// 1e-9 of it. Example: a 300 by 400 box has a diagonal of 500, so zero gives tol 5e-7. Flag 4
// skips hole bridging; the chain is decomposed in place and outer is returned.
TriContour* decomposePolygon(TriContour* outer, int flags, double tolerance)
{
    double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
    if (outer->first)
    {
        const TriVertex* v = outer->first;
        do
        {
            const KcGePoint2d& p = pointOf(v);
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
            v = v->next;
        } while (v != outer->first);
    }
    const double length = outer->first ? std::hypot(maxX - minX, maxY - minY) : 0.0;
    outer->tol = tolerance < 0 ? -tolerance : tolerance > 0 ? tolerance * length : 1e-9 * length;
    for (TriContour* c = outer->next; c; c = c->next)
        c->tol = outer->tol;
    if ((flags & 4) || bridgeHoles(outer, length, tolerance))
        splitIntoConvexPieces(outer, length);
    return outer;
}

// group holds, as KyTtfInfo::contours does, a count and indices for the outer contour, then -m and
// m indices for each hole; count is the number of ints in all.
void triangulateGroup(TriangulationContext& context, int count, const int* group, const KcGeVector3d* normal)
{
    if (count < 1 || !group || !context.triangles)
        return;
    const int n = group[0];
    if (n < 0 || n + 1 > count)
        return;
    const int* r = group + 1;
    std::vector<int>& out = *context.triangles;
    // A lone triangle is written as given, without any normal test.
    if (count == n + 1 && n == 3)
    {
        out.insert(out.end(), {3, r[0], r[1], r[2]});
        return;
    }
    const KcGePoint3d* pts = context.points;
    const KcGeVector3d polygonNormal = computePolygonNormal(n, pts, r);
    KcGeVector3d plane = polygonNormal;
    // A given normal serves as the projection plane only when it faces the same side as the
    // polygon's own normal.
    if (normal && polygonNormal.dotProduct(*normal) >= 0)
        plane = *normal;
    const KcGeVector3d& tested = normal ? *normal : polygonNormal;
    if (tested.isZeroLength() || plane.isZeroLength())
        return;

    // A lone quad is split along A–C when B and D lie on opposite sides of line AC beyond
    // tolerance and line BD crosses AC within the segment. Example: A(0,0), B(1,-1), C(2,0),
    // D(1,1) give I = J = 1, K and L of opposite signs, and X = 1, so the triangles ABC and ACD
    // are written.
    if (count == n + 1 && n == 4)
    {
        const KcGePoint3d &A = pts[r[0]], &B = pts[r[1]], &C = pts[r[2]], &D = pts[r[3]];
        const double ac = A.distanceTo(C);
        KcGeVector3d u = C - A;
        KcGeVector3d p = plane.crossProduct(u);
        if (ac > 0 && p.length() > 0)
        {
            u = u / ac;
            p = p / p.length();
            double I = (D - A).dotProduct(u), J = (B - A).dotProduct(u);
            double K = (D - A).dotProduct(p), L = (B - A).dotProduct(p);
            if (I > J)
            {
                std::swap(I, J);
                std::swap(K, L);
            }
            const double M = KcGeContext::gTol.equalPoint();
            if (I <= ac + M && J >= -M && ((K < -M && L > M) || (K > M && L < -M)))
            {
                const double X = I - K / (L - K) * (J - I);
                if (X >= -M && X <= ac + M)
                {
                    out.insert(out.end(), {3, r[0], r[1], r[2], 3, r[0], r[2], r[3]});
                    return;
                }
            }
        }
    }

    KcGeMatrix3d toPlane;
    toPlane.setToWorldToPlane(plane);
    // projected grows to pointCount and is written at each contour's own indices, so a vertex
    // reads its 2-D point by its glyph index.
    if (context.projected.length() < context.pointCount)
        context.projected.setLogicalLength(context.pointCount);
    KcGePoint2d* buffer = context.projected.asArrayPtr();
    // Blocks are sized from the group, about three vertices and two contours per int, since cuts
    // and bridges add copies.
    OptimizedHolderMemory arena(3 * (count - 1), 2 * (count - 1));
    TriContour* outer = nullptr;
    TriContour* last = nullptr;
    for (int at = 0; at < count;)
    {
        // A record running past count ends the walk, and indices out of range are skipped, so a
        // contour may come out shorter.
        const int m = std::abs(group[at]);
        if (at + 1 + m > count)
            break;
        TriContour* c = arena.newContour();
        c->flags = kTriContour2d;
        c->points = buffer;
        for (int k = 0; k < m; ++k)
        {
            const int index = group[at + 1 + k];
            if (index < 0 || index >= context.pointCount)
                continue;
            KcGePoint3d q = toPlane * pts[index];
            buffer[index] = KcGePoint2d(q.x, q.y);
            TriVertex* v = arena.newVertex();
            v->index = index;
            appendVertex(c, v);
        }
        if (!outer)
            outer = c;
        else
            last->next = c;
        last = c;
        at += 1 + m;
    }
    if (!outer)
        return;
    TriContour* pieces = decomposePolygon(outer, 0, 0);
    // An outer contour without area covers nothing.
    if (outer->state & kTriMarked)
        return;
    for (TriContour* c = pieces; c; c = c->next)
    {
        if (vertexCount(c) < 3)
            continue;
        const TriVertex* q0 = c->first;
        // Each piece is fanned from its first vertex, so a piece of k vertices gives k − 2
        // triangles.
        for (const TriVertex* q = q0->next; q->next != q0; q = q->next)
            out.insert(out.end(), {3, q0->index, q->index, q->next->index});
    }
}
} // namespace KyTTF
