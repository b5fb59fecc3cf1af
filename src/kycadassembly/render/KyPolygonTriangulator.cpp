// The sweep triangulator of simple polygons (KyPolygonTriangulator, declared
// in KyPolygonTriangulator.h, which gives the call order, the vertex order and
// the id numbering): the contours and boundary edges, the classification of
// vertices (start, end, split, merge, regular), the monotone partition whose
// sweep keeps the edges left of the sweep line in KyEdgeStatusTree, the
// tracing of the pieces through boundary edges and diagonals, and the stack
// triangulation of each piece. Its caller is KyTriangulatePolygon
// (KyPolygonHelpers.cpp), which turns the vertex ids back into indices.
// Invariants: no point is ever added, and a repeated point is refused, so a
// triangle's ids are those of the input (from 1). Degenerate input (NaN
// coordinates, self-touching loops) must end, not loop: the height heap
// tolerates an order that is not strict and a traced walk is cut at the
// number of edges. Orientation tests go through KyOrient2d. The edge-id
// counter is process-wide: reset it before each triangulation, one at a time.
#include "render/KyPolygonTriangulator.h"

#include <algorithm>
#include <cmath>

#include "render/KyEdgeStatusTree.h"
#include "render/KyOrient2d.h"

namespace
{
using Vertex = KyPolygonTriangulator::Vertex;
using Edge = KyPolygonTriangulator::Edge;

// Shared by all triangulators: boundary edge ids equal their first vertex's id
// only when it starts from 0.
uint32_t g_edgeIdCounter = 0;

bool Higher(const Vertex& v, const Vertex& w)
{
    return v.y > w.y || (v.y == w.y && v.x < w.x);
}

Ky2dPoint PointOf(const Vertex& v)
{
    return Ky2dPoint{v.x, v.y};
}

// Binary max-heap of vertex copies by height. Written out rather than taken
// from <algorithm> because the order need not be strict for degenerate input
// (coordinates that compare with nothing), and these loops stay safe then.
void HeapPush(std::vector<Vertex>& heap, const Vertex& v)
{
    heap.push_back(v);
    std::size_t i = heap.size() - 1;
    while (i > 0) {
        const std::size_t parent = (i - 1) / 2;
        if (!Higher(v, heap[parent])) {
            break;
        }
        heap[i] = heap[parent];
        i = parent;
    }
    heap[i] = v;
}

Vertex HeapPop(std::vector<Vertex>& heap)
{
    const Vertex top = heap.front();
    const Vertex last = heap.back();
    heap.pop_back();
    const std::size_t n = heap.size();
    if (n > 0) {
        std::size_t i = 0;
        for (;;) {
            std::size_t child = 2 * i + 1;
            if (child >= n) {
                break;
            }
            if (child + 1 < n && Higher(heap[child + 1], heap[child])) {
                ++child;
            }
            if (!Higher(heap[child], last)) {
                break;
            }
            heap[i] = heap[child];
            i = child;
        }
        heap[i] = last;
    }
    return top;
}
} // namespace

void KyPolygonTriangulator::ResetEdgeIds()
{
    g_edgeIdCounter = 0;
}

KyPolygonTriangulator::KyPolygonTriangulator() : m_status(new KyEdgeStatusTree) {}

KyPolygonTriangulator::~KyPolygonTriangulator() = default;

void KyPolygonTriangulator::BeginContour(unsigned count)
{
    if (count == 0) {
        return;
    }
    m_pointsInContour = 0;
    m_contourSizes.push_back(count);
    m_contourEnded.push_back(false);
}

bool KyPolygonTriangulator::AddPoint(double x, double y)
{
    // A NaN coordinate equals nothing, so such a point is never a repeat (and
    // would break the set's order).
    if (!std::isnan(x) && !std::isnan(y) && !m_coordinates.emplace(x, y).second) {
        return false;
    }
    Vertex v;
    v.id = m_nextVertexId++;
    v.x = x;
    v.y = y;
    m_vertices.emplace(v.id, v);
    ++m_pointsInContour;
    return true;
}

bool KyPolygonTriangulator::EndContour()
{
    if (m_contourSizes.empty() || m_contourEnded.back() || m_pointsInContour != m_contourSizes.back()) {
        return false;
    }
    m_contourEnded.back() = true;
    ++m_contourCursor;
    return true;
}

void KyPolygonTriangulator::BuildEdges()
{
    if (m_edgesBuilt) {
        return;
    }
    m_edgesBuilt = true;
    uint32_t first = 1;
    for (std::size_t c = 0; c < m_contourSizes.size(); ++c) {
        const uint32_t last = first + m_contourSizes[c] - 1;
        if (m_contourEnded[c]) {
            for (uint32_t id = first; id <= last; ++id) {
                Vertex* from = VertexById(id);
                Vertex* to = VertexById(id == last ? first : id + 1);
                if (from == nullptr || to == nullptr) {
                    continue;
                }
                Edge edge;
                edge.id = ++g_edgeIdCounter;
                edge.first = from;
                edge.second = to;
                edge.kind = Boundary;
                m_edges.emplace(edge.id, edge);
            }
        }
        m_contourSizes[c] = last;
        first = last + 1;
    }
}

bool KyPolygonTriangulator::ContourOf(uint32_t id, ContourRange& range) const
{
    // m_contourSizes holds the cumulative ends once the edges are built.
    if (!m_edgesBuilt) {
        return false;
    }
    const auto end = std::lower_bound(m_contourSizes.begin(), m_contourSizes.end(), id);
    if (end == m_contourSizes.end()) {
        return false;
    }
    range.first = end == m_contourSizes.begin() ? 1 : *(end - 1) + 1;
    range.last = *end;
    return range.first <= id;
}

KyPolygonTriangulator::Vertex* KyPolygonTriangulator::VertexById(uint32_t id)
{
    const auto it = m_vertices.find(id);
    return it == m_vertices.end() ? nullptr : &it->second;
}

KyPolygonTriangulator::Edge* KyPolygonTriangulator::EdgeById(uint32_t id)
{
    const auto it = m_edges.find(id);
    return it == m_edges.end() ? nullptr : &it->second;
}

KyPolygonTriangulator::Edge* KyPolygonTriangulator::PreviousEdge(uint32_t id)
{
    ContourRange range;
    if (!ContourOf(id, range)) {
        return nullptr;
    }
    return EdgeById(id == range.first ? range.last : id - 1);
}

bool KyPolygonTriangulator::IsMergeHelper(uint32_t helper)
{
    const Vertex* v = VertexById(helper);
    return v != nullptr && v->kind == Merge;
}

void KyPolygonTriangulator::ClassifyVertices()
{
    for (auto& entry : m_vertices) {
        Vertex& h = entry.second;
        ContourRange range;
        if (ContourOf(h.id, range)) {
            const Vertex* p = VertexById(h.id == range.first ? range.last : h.id - 1);
            const Vertex* n = VertexById(h.id < range.last ? h.id + 1 : range.first);
            if (p != nullptr && n != nullptr) {
                if (Higher(*p, h) && Higher(h, *n)) {
                    h.kind = RegularDescending;
                } else if (Higher(*n, h) && Higher(h, *p)) {
                    h.kind = RegularAscending;
                } else {
                    // A zero turn counts as reflex.
                    const double o = KyOrient2d(PointOf(*p), PointOf(h), PointOf(*n));
                    if (Higher(*p, h) && Higher(*n, h)) {
                        h.kind = o > 0.0 ? End : Merge;
                    } else if (Higher(h, *p) && Higher(h, *n)) {
                        h.kind = o > 0.0 ? Start : Split;
                    }
                }
            }
        }
        // A vertex left unclassified (outside any contour, or with a neighbour
        // equal to itself) makes the sweep fail when it comes up.
        HeapPush(m_events, h);
        m_adjacency[h.id].insert(h.id);
    }
}

bool KyPolygonTriangulator::Triangulate()
{
    if (!PartitionMonotone() || !TracePieces()) {
        return false;
    }
    for (const std::vector<uint32_t>& piece : m_pieces) {
        TriangulatePiece(piece);
    }
    return true;
}

bool KyPolygonTriangulator::PartitionMonotone()
{
    if (m_events.empty() || m_events.front().kind != Start) {
        return false;
    }
    while (!m_events.empty()) {
        Vertex v = HeapPop(m_events);
        m_status->RefreshKeys(v.y);
        bool handled = false;
        switch (v.kind) {
        case Start:
            handled = HandleStart(v);
            break;
        case End:
            handled = HandleEnd(v);
            break;
        case Merge:
            handled = HandleMerge(v);
            break;
        case Split:
            handled = HandleSplit(v);
            break;
        case RegularDescending:
            handled = HandleRegularDescending(v);
            break;
        case RegularAscending:
            handled = HandleRegularAscending(v);
            break;
        default:
            return false;
        }
        if (!handled) {
            return false;
        }
    }
    return true;
}

// The edge leaving v joins the status with v as its helper.
bool KyPolygonTriangulator::InsertEdgeBelow(Vertex& v)
{
    Edge* edge = EdgeById(v.id);
    if (edge == nullptr) {
        return false;
    }
    edge->helper = v.id;
    edge->key = KyEdgeStatusTree::KeyAt(*edge, v.y);
    m_status->Insert(edge);
    return true;
}

// The edge arriving at v leaves the status, first joined to its helper by a
// diagonal when that is a Merge vertex. Without a helper nothing happens and
// `hadHelper` is false. False only when v has no arriving edge.
bool KyPolygonTriangulator::ClosePreviousEdge(Vertex& v, bool& hadHelper)
{
    hadHelper = false;
    Edge* previous = PreviousEdge(v.id);
    if (previous == nullptr) {
        return false;
    }
    if (VertexById(previous->helper) == nullptr) {
        return true;
    }
    hadHelper = true;
    if (IsMergeHelper(previous->helper) && !AddDiagonal(v.id, previous->helper)) {
        return false;
    }
    m_status->Remove(previous->key);
    return true;
}

// The edge just left of v takes v as its helper, first joined to its old
// helper when that is a Merge vertex; with `onlyWithHelper`, an edge whose
// helper names no vertex is left alone.
bool KyPolygonTriangulator::TakeLeftEdge(Vertex& v, bool onlyWithHelper)
{
    if (m_status->Empty()) {
        return true;
    }
    Edge* left = m_status->LeftOf(v.x);
    if (left == nullptr || (onlyWithHelper && VertexById(left->helper) == nullptr)) {
        return true;
    }
    if (IsMergeHelper(left->helper) && !AddDiagonal(v.id, left->helper)) {
        return false;
    }
    left->helper = v.id;
    return true;
}

bool KyPolygonTriangulator::HandleStart(Vertex& v)
{
    return InsertEdgeBelow(v);
}

bool KyPolygonTriangulator::HandleEnd(Vertex& v)
{
    bool hadHelper;
    return ClosePreviousEdge(v, hadHelper);
}

bool KyPolygonTriangulator::HandleMerge(Vertex& v)
{
    bool hadHelper;
    if (!ClosePreviousEdge(v, hadHelper)) {
        return false;
    }
    return !hadHelper || TakeLeftEdge(v, false);
}

bool KyPolygonTriangulator::HandleSplit(Vertex& v)
{
    if (m_status->Empty()) {
        return true;
    }
    Edge* left = m_status->LeftOf(v.x);
    if (left == nullptr) {
        return true;
    }
    // Whatever its helper, a split vertex is joined to it.
    if (!AddDiagonal(v.id, left->helper)) {
        return false;
    }
    left->helper = v.id;
    return InsertEdgeBelow(v);
}

bool KyPolygonTriangulator::HandleRegularDescending(Vertex& v)
{
    bool hadHelper;
    if (!ClosePreviousEdge(v, hadHelper)) {
        return false;
    }
    return !hadHelper || InsertEdgeBelow(v);
}

bool KyPolygonTriangulator::HandleRegularAscending(Vertex& v)
{
    return TakeLeftEdge(v, true);
}

bool KyPolygonTriangulator::AddDiagonal(uint32_t a, uint32_t b)
{
    Vertex* from = VertexById(a);
    Vertex* to = VertexById(b);
    if (from == nullptr || to == nullptr) {
        return false;
    }
    Edge diagonal;
    diagonal.id = ++g_edgeIdCounter;
    diagonal.first = from;
    diagonal.second = to;
    diagonal.kind = Diagonal;
    const auto inserted = m_edges.emplace(diagonal.id, diagonal);
    if (!inserted.second) {
        // The counter was reset under this triangulator's feet.
        return false;
    }
    m_diagonals[diagonal.id] = &inserted.first->second;
    m_adjacency[a].insert(diagonal.id);
    m_adjacency[b].insert(diagonal.id);
    return true;
}

bool KyPolygonTriangulator::TracePieces()
{
    std::map<uint32_t, Edge*> remaining;
    for (auto& entry : m_edges) {
        remaining.emplace(entry.first, &entry.second);
    }
    // A piece never uses an edge twice, so a walk longer than this is lost on
    // degenerate input (a self-touching loop) and would never close.
    const std::size_t stepLimit = m_edges.size();

    while (remaining.size() > m_diagonals.size()) {
        Edge* s = remaining.begin()->second;
        if (s->kind != Boundary) {
            return false;
        }
        const Vertex* start = s->first;
        std::vector<uint32_t> piece{start->id};
        for (std::size_t steps = 1;; ++steps) {
            if (steps > stepLimit) {
                return false;
            }
            const Vertex* h = s->second;
            if (s->kind == Boundary) {
                remaining.erase(s->id);
                m_adjacency[s->first->id].erase(s->id);
            }
            if (h == start) {
                m_pieces.push_back(std::move(piece));
                break;
            }
            piece.push_back(h->id);
            const uint32_t next = NextEdgeAt(*s);
            if (next == 0) {
                return false;
            }
            const auto it = remaining.find(next);
            if (it == remaining.end() || it->second == s) {
                return false;
            }
            Edge* d = it->second;
            if (d->first != h) {
                std::swap(d->first, d->second);
            }
            s = d;
        }
    }
    return true;
}

// Of the edges at the arriving edge's end B, the one that keeps the piece's
// interior on the left: the sharpest left turn, else the widest angle.
uint32_t KyPolygonTriangulator::NextEdgeAt(const Edge& arriving)
{
    const Vertex* a = arriving.first;
    const Vertex* b = arriving.second;
    const auto found = m_adjacency.find(b->id);
    if (found == m_adjacency.end() || found->second.empty()) {
        return 0;
    }
    const std::set<uint32_t> candidates = found->second;
    if (candidates.size() == 1) {
        return *candidates.begin();
    }
    uint32_t bestLeft = 0;
    uint32_t bestOther = 0;
    double bestLeftCosine = -2.0;
    double bestOtherCosine = 2.0;
    for (const uint32_t id : candidates) {
        if (id == arriving.id) {
            continue;
        }
        Edge* candidate = EdgeById(id);
        if (candidate == nullptr) {
            continue;
        }
        if (candidate->first != b) {
            std::swap(candidate->first, candidate->second);
        }
        const Vertex* c = candidate->second;
        const double o = KyOrient2d(PointOf(*a), PointOf(*b), PointOf(*c));
        const double cbx = c->x - b->x;
        const double cby = c->y - b->y;
        const double abx = a->x - b->x;
        const double aby = a->y - b->y;
        const double cosine =
            (cbx * abx + cby * aby) / std::sqrt((cbx * cbx + cby * cby) * (abx * abx + aby * aby));
        if (o > 0.0 && cosine > bestLeftCosine) {
            bestLeftCosine = cosine;
            bestLeft = id;
        } else if (cosine < bestOtherCosine) {
            bestOtherCosine = cosine;
            bestOther = id;
        }
    }
    return bestLeft != 0 ? bestLeft : bestOther;
}

void KyPolygonTriangulator::TriangulatePiece(const std::vector<uint32_t>& piece)
{
    const std::size_t n = piece.size();
    if (n < 3) {
        return;
    }
    std::vector<Vertex> heap;
    heap.reserve(n);
    for (std::size_t k = 0; k < n; ++k) {
        const Vertex* v = VertexById(piece[k]);
        const Vertex* successor = VertexById(piece[(k + 1) % n]);
        if (v == nullptr || successor == nullptr) {
            return;
        }
        Vertex copy = *v;
        copy.chainFlag = Higher(*v, *successor);
        HeapPush(heap, copy);
    }

    auto emit = [this](const Vertex& a, const Vertex& b, const Vertex& c) {
        m_triangles.push_back(Triangle{a.id, b.id, c.id});
    };
    std::vector<Vertex> stack;
    stack.push_back(HeapPop(heap));
    stack.push_back(HeapPop(heap));
    while (heap.size() >= 2) {
        const Vertex u = HeapPop(heap);
        const Vertex w = stack.back();
        if (u.chainFlag == w.chainFlag) {
            while (stack.size() >= 2) {
                const Vertex& t = stack[stack.size() - 1];
                const Vertex& b = stack[stack.size() - 2];
                const double o = KyOrient2d(PointOf(u), PointOf(b), PointOf(t));
                if (!((o > 0.0 && t.chainFlag) || (o < 0.0 && !t.chainFlag))) {
                    break;
                }
                emit(u, b, t);
                stack.pop_back();
            }
            stack.push_back(u);
        } else {
            while (stack.size() >= 2) {
                const Vertex t = stack.back();
                stack.pop_back();
                emit(u, t, stack.back());
            }
            stack.clear();
            stack.push_back(w);
            stack.push_back(u);
        }
    }
    const Vertex z = HeapPop(heap);
    while (stack.size() >= 2) {
        const Vertex t = stack.back();
        stack.pop_back();
        emit(z, t, stack.back());
    }
}
