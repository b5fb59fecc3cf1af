// The path tracer KyZzJj (see KyZzJj.h): collecting paths curve by curve,
// cutting them at their crossings (once per set, then the two sets against
// each other), classifying the two-set tracer's paths inside or outside the
// other set, building the junction graph with reversed twins, the leftmost
// walk that closes loops, and handing the loops to the sink. The hatch
// boundary tracer KyPd (KyPd.cpp) derives from it; one chain of the graph
// is a KyZzJjPath (KyZzJjPath.cpp), one junction a KyJj.
//
// Ownership moves one way: a curve given to addCurve belongs to the tracer
// until the sink accepts it in addLoopCurve. Junctions own the paths that
// start at them; a path leaves its junction before it is deleted
// (dropPath). Crossings are searched at a tolerance scaled to the drawing's
// distance from the origin, and junctions then join points at that same
// tolerance, so the two ends of a cut meet at one junction. The walk stops
// after 50000 steps per starting junction.
#include "curvekernel/KyZzJj.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "curvekernel/KyCcq.h"
#include "curvekernel/KyJj.h"
#include "curvekernel/KyKernelConstants.h"
#include "curvekernel/KyKernelRandom.h"
#include "curvekernel/KyKernelVectors.h"
#include "curvekernel/KyQx.h"
#include "curvekernel/KySx.h"
#include "curvekernel/KyZzJjCurve.h"
#include "curvekernel/KyZzJjPath.h"

using namespace KyKernel;

namespace
{
// Bounds each walk in traceLoops, the links chainReaches follows and the final unlinking loop, so
// a cyclic link structure cannot run forever.
constexpr int32_t kMaxWalkSteps = 50000;
// How often a classification is retried before its failing status is returned.
constexpr int kMaxClassifyAttempts = 50;
// Two directions closer than this leave a junction together.
constexpr double kSameTurnTol = 3e-4;
// The tolerance of the crossing search grows with the drawing's distance
// from the origin by this factor.
constexpr double kRelativeSplitTol = 1e-9;

// States of m_flag in the two-set tracer.
constexpr int32_t kFirstSetPending = 0;
// Set once the first set has been cut and found non-empty; later sets then go to list B and are
// combined with list A.
constexpr int32_t kSecondSetCurrent = 1;
// Set when an inside combination met an empty set; from then on prepare only clears both lists.
constexpr int32_t kEmptiedForGood = 2;

// The path lists hold only KyZzJjPath objects and the junction list only KyJj objects, and these
// casts rely on that.
KyZzJjPath* pathIn(const KyJhDxSz& list, int32_t index)
{
    return static_cast<KyZzJjPath*>(list.at(index));
}

KyJj* junctionIn(const KyJhDxSz& list, int32_t index)
{
    return static_cast<KyJj*>(list.at(index));
}

// Unit tangent of the curve at t.
bool unitTangentAt(const KyQx& curve, double t, KcGeVector3d& tangent)
{
    // Fails for a zero first derivative, since vecNormalize3 then fails.
    KcGePoint3d point;
    return curve.evalPointDeriv(t, point, tangent) == kOk && vecNormalize3(tangent) == kOk;
}

// Signed turn from `from` to `to` about Z; a turn of almost -pi counts as pi.
bool turnAngle(const KcGeVector3d& from, const KcGeVector3d& to, double& angle)
{
    if (vecSignedAngle3(from, to, nullptr, angle) != kOk)
        return false;
    // Without the fold, rounding could turn a reversal into -pi or pi, and prefersNextPath would
    // rank the same U-turn as the smallest or the largest turn.
    if (std::fabs(angle + kPi) <= kSameTurnTol)
        angle = kPi;
    return true;
}

// Whether following the successor links from `from` reaches `to`.
bool chainReaches(const KyZzJjPath* from, const KyZzJjPath* to)
{
    // Stops at null, at a cycle back to from, or after kMaxWalkSteps links.
    const KyZzJjPath* p = from;
    for (int32_t guard = 0; p != nullptr && guard <= kMaxWalkSteps; ++guard) {
        if (p == to)
            return true;
        p = p->next();
        if (p == from)
            return false;
    }
    return false;
}
} // namespace

// Paths go to list A first. m_junctionTol starts at tol and only splitAndCut raises it; nothing
// lowers it.
KyZzJj::KyZzJj(double tol, KyCcq* sink)
    : m_current(nullptr),
      m_receiver(&m_listA),
      m_mode(0),
      m_tol(tol),
      m_junctionTol(tol),
      m_context(nullptr),
      m_flag(kFirstSetPending),
      m_sink(sink)
{
    reseedRandom();
}

KyZzJj::~KyZzJj()
{
    // Only a path still being built is freed here.
    delete m_current;
}

int KyZzJj::trimsOutput() const
{
    // 1 makes emitLoop trim every curve to its own range before handing it to the sink.
    return 1;
}

// A zero flag refuses the path and leaves none open, so later addCurve calls delete their curves
// and fail with kInvalidInput. A path still open is discarded, not flushed.
int KyZzJj::beginPath(int32_t closedFlag, int32_t loopFlag, void* data)
{
    if (closedFlag == 0 || loopFlag == 0)
        return kNoResult;
    delete m_current;
    m_current = new (std::nothrow) KyZzJjPath(closedFlag, loopFlag, data);
    return m_current != nullptr ? kOk : kNoMemory;
}

// Takes ownership of curve in every case. toUnboundedLine is called again and again with a running
// count; kOk with a new piece means more pieces follow, while kNoResult, or a piece that is the
// curve itself, marks the last. For a KyZx the first call already returns a KyUndX with kNoResult,
// the segment having deleted itself.
int KyZzJj::addCurve(KyQx* curve, void* data)
{
    if (m_current == nullptr || curve == nullptr) {
        delete curve;
        return kInvalidInput;
    }
    int count = 0;
    for (;;) {
        KyQx* piece = nullptr;
        const int status = curve->toUnboundedLine(count, piece);
        if (status != kOk && status != kNoResult) {
            if (piece != curve)
                delete piece;
            delete curve;
            return status;
        }
        // The last piece may be the curve itself, or replace a curve that
        // deleted itself: `curve` is not touched after it.
        const bool last = status == kNoResult || piece == curve;
        // Degenerate pieces are dropped, since they would only add zero-length edges to the graph.
        if (piece != nullptr && piece->isDegenerate()) {
            delete piece;
        } else if (piece != nullptr) {
            KyZzJjCurve* node = new (std::nothrow) KyZzJjCurve(piece, m_tol, data);
            int appended = kNoMemory;
            if (node == nullptr)
                delete piece;
            else if ((appended = m_current->appendCurve(node)) != kOk)
                delete node;
            // When the failing piece was not the last, the curve still exists and is freed here.
            if (appended != kOk) {
                if (!last)
                    delete curve;
                return appended;
            }
        }
        if (last)
            return kOk;
    }
}

// The bounding box grows even for an empty path. A non-empty path goes to the list now receiving
// paths, A or B; if that list refuses it, it is deleted.
int KyZzJj::flushPath()
{
    if (m_current == nullptr)
        return kOk;
    KyZzJjPath* path = m_current;
    m_current = nullptr;
    m_box.addBox(path->box());
    if (path->curveCount() == 0) {
        delete path;
        return kOk;
    }
    const int status = m_receiver->append(path);
    if (status != kOk)
        delete path;
    return status;
}

// With one list given twice, j starts at i so each pair is tested once, and each path also against
// itself for its own crossings. The box test skips pairs that cannot meet; splitAllPaths makes the
// actual cuts afterwards.
int splitPathSets(KyXlLjLb& pathsP, KyXlLjLb& pathsQ, double tol)
{
    const bool same = &pathsP == &pathsQ;
    for (int32_t i = 0; i < pathsP.count(); ++i) {
        KyZzJjPath* p = pathIn(pathsP, i);
        for (int32_t j = same ? i : 0; j < pathsQ.count(); ++j) {
            KyZzJjPath* q = pathIn(pathsQ, j);
            if (!p->box().intersects(q->box(), true))
                continue;
            const int status = p->splitAgainst(*q, tol);
            if (status != kOk)
                return status;
        }
    }
    return kOk;
}

// Walks down from the last original entry; pieces appended at the end are never revisited, so
// splitOff must give up every cut of a path while that path is current. kNoResult ends a path, and
// kOk with no piece just goes on.
int splitAllPaths(KyXlLjLb& paths, double tol)
{
    for (int32_t i = paths.count() - 1; i >= 0; --i) {
        KyZzJjPath* path = pathIn(paths, i);
        for (;;) {
            KyZzJjPath* piece = nullptr;
            const int status = path->splitOff(tol, piece);
            if (status == kNoResult)
                break;
            if (status != kOk)
                return status;
            if (piece == nullptr)
                continue;
            const int appended = paths.append(piece);
            if (appended != kOk) {
                delete piece;
                return appended;
            }
        }
    }
    return kOk;
}

int KyZzJj::splitAndCut(int64_t tag)
{
    KyXlLjLb& current = *m_receiver;
    // extent is the largest absolute X or Y the box reaches. A drawing reaching x = 5e6 gives 5e6
    // x 1e-9 = 5e-3; with m_tol at 1e-6, crossings are then searched at 5e-3 and junctions join at
    // 5e-3. Below an extent of 1 the scaled term stays 1e-9.
    const double extent = std::max(std::max(-m_box.xmin, -m_box.ymin), std::max(m_box.xmax, m_box.ymax));
    const double scaled = std::max(1.0, extent) * kRelativeSplitTol;
    m_junctionTol = std::max(m_junctionTol, std::max(scaled, m_tol));
    // The search uses the larger tolerance, while the cuts in splitAllPaths use m_tol.
    const int status = splitPathSets(current, current, std::max(scaled, m_tol));
    if (status != kOk)
        return status;
    current.setTag(tag);
    return splitAllPaths(current, m_tol);
}

// Crossings between the two lists are searched at m_tol alone, without the scaled term, and both
// lists are then cut.
int KyZzJj::splitSetsAgainstEachOther()
{
    int status = splitPathSets(m_listA, m_listB, m_tol);
    if (status == kOk)
        status = splitAllPaths(m_listA, m_tol);
    if (status == kOk)
        status = splitAllPaths(m_listB, m_tol);
    return status;
}

int KyZzJj::splitCurrentSet(int64_t tag)
{
    int status = splitAndCut(tag);
    if (status != kOk)
        return status;
    KyXlLjLb& current = *m_receiver;
    // Each path is classified against its own set, with up to kMaxClassifyAttempts tries; the
    // first path that still fails ends the call with its status.
    for (int32_t i = 0; i < current.count(); ++i) {
        for (int attempt = 0; attempt < kMaxClassifyAttempts; ++attempt) {
            status = pathIn(current, i)->classifyAgainst(current);
            if (status == kOk)
                break;
        }
        if (status != kOk)
            return status;
    }
    // Runs backwards so removeAt does not shift entries not yet visited.
    for (int32_t i = current.count() - 1; i >= 0; --i) {
        KyZzJjPath* path = pathIn(current, i);
        if (path->state() == KyPathState::kRemoved) {
            current.removeAt(i);
            delete path;
        }
    }
    return kOk;
}

// Only paths not yet classified are tested. A ray from one of p's curves is counted against every
// path of Q, with count summing over all of them: an odd total marks p inside and an even one
// outside, so 3 crossings give inside, 2 give outside and an empty Q gives outside. A ray that
// starts on q yields side, which becomes p's state while q is marked removed.
int classifyPathSet(KyXlLjLb& pathsP, const KyXlLjLb& pathsQ)
{
    for (int32_t i = 0; i < pathsP.count(); ++i) {
        KyZzJjPath* p = pathIn(pathsP, i);
        if (p->state() != KyPathState::kUnclassified)
            continue;
        int status = kNoResult;
        bool classified = false;
        for (int attempt = 0; attempt < kMaxClassifyAttempts && !classified; ++attempt) {
            for (int32_t k = 0; k < p->curveCount() && !classified; ++k) {
                KcGePoint3d origin;
                KcGeVector3d direction;
                // A curve whose ray cannot be made, or whose counting fails, passes the turn to
                // the next curve; each later attempt starts again from the first curve.
                status = KyZzJjPath::testRayFrom(*p->curveAt(k)->curve(), origin, direction);
                if (status != kOk)
                    continue;
                const KySx ray(origin, direction);
                int count = 0;
                int32_t side = 0;
                for (int32_t j = 0; j < pathsQ.count(); ++j) {
                    KyZzJjPath* q = pathIn(pathsQ, j);
                    status = q->countRayCrossings(ray, false, count, side);
                    if (status != kOk)
                        break;
                    if (side != 0) {
                        // The ray starts on q: the two run along each other.
                        q->setState(KyPathState::kRemoved);
                        break;
                    }
                }
                if (status != kOk)
                    continue;
                p->setState(side != 0 ? side : (count % 2 == 1 ? KyPathState::kInside : KyPathState::kOutside));
                classified = true;
            }
        }
        // The last failing status is returned; for a path without curves that is kNoResult.
        if (!classified)
            return status;
    }
    return kOk;
}

// Called after each set is flushed. The first non-empty set is only cut and stays in A; each later
// set is cut, then cut against A, both sets are classified, and the paths whose state is m_mode or
// kKeptAlways are gathered into A for the next set.
int KyZzJj::prepare(int64_t tag, int32_t, int32_t)
{
    if (m_flag == kEmptiedForGood) {
        m_listA.clear();
        m_listB.clear();
        return kOk;
    }
    // Combining inside with an empty set leaves nothing, so list A is dropped and every later call
    // only clears.
    if (m_mode == KyPathState::kInside && m_receiver->count() == 0) {
        m_listA.clear();
        m_flag = kEmptiedForGood;
        return kOk;
    }
    int status = kOk;
    if (m_flag == kFirstSetPending) {
        status = splitCurrentSet(tag);
        // An empty first set leaves the flag pending, so the next set is treated as the first.
        if (status == kOk && m_listA.count() > 0) {
            m_receiver = &m_listB;
            m_flag = kSecondSetCurrent;
        }
        return status;
    }
    status = splitCurrentSet(tag);
    if (status == kOk)
        status = splitSetsAgainstEachOther();
    if (status == kOk)
        status = classifyPathSet(m_listA, m_listB);
    if (status == kOk)
        status = classifyPathSet(m_listB, m_listA);
    if (status != kOk)
        return status;
    for (KyXlLjLb* list : {&m_listA, &m_listB}) {
        for (int32_t i = list->count() - 1; i >= 0; --i) {
            KyZzJjPath* path = pathIn(*list, i);
            if (path->state() != m_mode && path->state() != KyPathState::kKeptAlways) {
                list->removeAt(i);
                delete path;
            }
        }
    }
    // States are reset so the gathered paths are classified afresh against the next set.
    status = moveRange(m_listB, 0, m_listB.count(), m_listA);
    for (int32_t i = 0; i < m_listA.count(); ++i)
        pathIn(m_listA, i)->setState(KyPathState::kUnclassified);
    for (int32_t i = 0; i < m_listB.count(); ++i)
        pathIn(m_listB, i)->setState(KyPathState::kUnclassified);
    return status;
}

// A point joins the first junction within m_junctionTol on each coordinate, so the order of
// m_junctions decides between near candidates. Returns null only when a new junction cannot be
// made or stored.
KyJj* KyZzJj::junctionAt(const KcGePoint3d& point)
{
    for (int32_t i = 0; i < m_junctions.count(); ++i) {
        KyJj* junction = junctionIn(m_junctions, i);
        const KcGePoint3d& p = junction->point();
        if (std::fabs(p.x - point.x) < m_junctionTol && std::fabs(p.y - point.y) < m_junctionTol &&
            std::fabs(p.z - point.z) < m_junctionTol)
            return junction;
    }
    KyJj* junction = new (std::nothrow) KyJj(point);
    if (junction == nullptr)
        return nullptr;
    if (m_junctions.append(junction) != kOk) {
        delete junction;
        return nullptr;
    }
    return junction;
}

// Takes ownership of path even when attaching fails.
int KyZzJj::attachPath(KyZzJjPath* path, KyJj* junction)
{
    const int status = junction->appendPath(path);
    if (status != kOk) {
        delete path;
        return status;
    }
    path->setStartJunction(junction);
    return kOk;
}

// Empties list A: each path is popped from the end and either deleted, when it has no curves or no
// end points, or hung on its start junction with its end junction recorded. A closed path gets the
// same junction at both ends.
int KyZzJj::buildGraph()
{
    while (m_listA.count() > 0) {
        KyZzJjPath* path = pathIn(m_listA, m_listA.count() - 1);
        m_listA.removeAt(m_listA.count() - 1);
        KcGePoint3d start;
        KcGePoint3d end;
        if (path->curveCount() == 0 || path->startPoint(start) != kOk || path->endPoint(end) != kOk) {
            delete path;
            continue;
        }
        // The end junction is looked up first; when that fails the start lookup is skipped, and
        // either failure ends in kNoMemory.
        KyJj* endJunction = junctionAt(end);
        KyJj* startJunction = endJunction != nullptr ? junctionAt(start) : nullptr;
        if (startJunction == nullptr) {
            delete path;
            return kNoMemory;
        }
        path->setEndJunction(endJunction);
        const int status = attachPath(path, startJunction);
        if (status != kOk)
            return status;
    }
    return kOk;
}

// For every path without a twin, builds a reversed copy, with its curves cloned and reversed in
// reverse order, that leaves from the path's end junction and arrives at its start, so each edge
// can be walked both ways.
int KyZzJj::makeReversedTwins()
{
    for (int32_t j = 0; j < m_junctions.count(); ++j) {
        KyJj* junction = junctionIn(m_junctions, j);
        for (int32_t k = 0; k < junction->pathCount(); ++k) {
            KyZzJjPath* path = junction->pathAt(k);
            if (path->twin() != nullptr)
                continue;
            KyZzJjPath* twin = new (std::nothrow) KyZzJjPath(path->closedFlag(), path->loopFlag(), path->data());
            if (twin == nullptr)
                return kNoMemory;
            int status = kOk;
            for (int32_t i = path->curveCount() - 1; i >= 0 && status == kOk; --i) {
                KyQx* copy = path->curveAt(i)->curve()->clone();
                if (copy == nullptr) {
                    status = kNoMemory;
                    break;
                }
                status = copy->reverse();
                KyZzJjCurve* node = status == kOk ? new (std::nothrow) KyZzJjCurve(copy, m_tol, path->data()) : nullptr;
                if (node == nullptr) {
                    delete copy;
                    status = status == kOk ? kNoMemory : status;
                } else if ((status = twin->appendCurve(node)) != kOk) {
                    delete node;
                }
            }
            if (status == kOk)
                status = path->endJunction()->appendPath(twin);
            if (status != kOk) {
                delete twin;
                return status;
            }
            twin->setStartJunction(path->endJunction());
            twin->setEndJunction(junction);
            path->setTwin(twin);
        }
    }
    return kOk;
}

// Whether candidate c beats the current choice s after arriving along q. Both turns are measured
// from the tangent at q's end, and the larger signed turn wins: angleB = 0.5 and angleC = 1.2 pick
// c. Turns within kSameTurnTol are decided by the larger curvature. Any failed tangent or
// curvature keeps s.
bool prefersNextPath(const KyZzJjPath* q, const KyZzJjPath* s, const KyZzJjPath* c)
{
    const KyQx* a = q->curveAt(q->curveCount() - 1)->curve();
    const KyQx* b = s->curveAt(0)->curve();
    const KyQx* cc = c->curveAt(0)->curve();
    KcGeVector3d ta;
    KcGeVector3d tb;
    KcGeVector3d tc;
    if (!unitTangentAt(*a, a->endParam(), ta) || !unitTangentAt(*b, b->startParam(), tb) ||
        !unitTangentAt(*cc, cc->startParam(), tc))
        return false;
    double angleB = 0.0;
    double angleC = 0.0;
    if (!turnAngle(ta, tb, angleB) || !turnAngle(ta, tc, angleC))
        return false;
    bool prefer = false;
    if (std::fabs(angleB - angleC) > kSameTurnTol) {
        prefer = angleC > angleB;
    } else {
        double curvatureB = 0.0;
        double curvatureC = 0.0;
        if (b->curvatureAt(b->startParam(), curvatureB, nullptr) != kOk ||
            cc->curvatureAt(cc->startParam(), curvatureC, nullptr) != kOk)
            return false;
        prefer = curvatureC > curvatureB;
    }
    if (prefer && std::fabs(angleC - kPi) <= kSameTurnTol) {
        // Turning straight back along q: only inside a bend of q sharper
        // than c's own.
        double curvatureA = 0.0;
        double curvatureC = 0.0;
        if (a->curvatureAt(a->endParam(), curvatureA, nullptr) != kOk ||
            cc->curvatureAt(cc->startParam(), curvatureC, nullptr) != kOk)
            return false;
        prefer = -curvatureA > curvatureC;
    }
    return prefer;
}

// The path is taken off its start junction first, so no junction keeps a pointer to freed memory.
void KyZzJj::dropPath(KyZzJjPath* path)
{
    if (path->startJunction() != nullptr)
        path->startJunction()->removePath(path);
    delete path;
}

// chain follows next links from first to last. Every member leaves its junction and loses its
// links; then the later members hand their curves to first and are deleted, and first becomes a
// loop in list A, which buildGraph emptied and which now collects loops.
int KyZzJj::closeLoop(KyZzJjPath* first, KyZzJjPath* last)
{
    std::vector<KyZzJjPath*> chain;
    for (KyZzJjPath* p = first; p != nullptr; p = p->next()) {
        chain.push_back(p);
        if (p == last)
            break;
    }
    for (KyZzJjPath* p : chain)
        p->startJunction()->removePath(p);
    for (KyZzJjPath* p : chain)
        p->unlinkAll();
    int status = kOk;
    for (std::size_t i = 1; i < chain.size(); ++i) {
        if (status == kOk) {
            status = first->takeCurves(*chain[i]);
            if (status == kOk)
                first->setEndJunction(chain[i]->endJunction());
        }
        delete chain[i];
    }
    if (status == kOk) {
        first->setLoopFlag(1);
        status = m_listA.append(first);
    }
    // A loop whose merge failed is incomplete and would give a wrong region.
    if (status != kOk)
        delete first;
    return status;
}

int KyZzJj::traceLoops()
{
    // Each junction in turn starts a walk. arriving is the path just taken; its twin is excluded
    // so the walk never goes straight back along the same piece.
    for (int32_t j = 0; j < m_junctions.count(); ++j) {
        KyJj* junction = junctionIn(m_junctions, j);
        KyZzJjPath* arriving = nullptr;
        // The walk's first path; it has no predecessor but belongs to the walk.
        KyZzJjPath* head = nullptr;
        for (int32_t step = 0; step < kMaxWalkSteps; ++step) {
            const KyZzJjPath* excluded = arriving != nullptr ? arriving->twin() : nullptr;
            KyZzJjPath* chosen = nullptr;
            for (int32_t k = 0; k < junction->pathCount(); ++k) {
                KyZzJjPath* candidate = junction->pathAt(k);
                if (arriving != nullptr && candidate == excluded)
                    continue;
                if (chosen == nullptr)
                    chosen = candidate;
                else if (arriving != nullptr && prefersNextPath(arriving, chosen, candidate))
                    chosen = candidate;
            }
            // With no walk begun and no path left, this junction is used up.
            if (chosen == nullptr) {
                if (arriving == nullptr)
                    break;
                // A dead end: the piece that led here is pruned in both
                // directions and the walk backs up.
                while (junction->pathCount() > 0) {
                    KyZzJjPath* rest = junction->pathAt(junction->pathCount() - 1);
                    if (rest == head)
                        head = rest->next();
                    dropPath(rest);
                }
                KyZzJjPath* back = arriving->previous();
                KyJj* from = arriving->startJunction();
                if (arriving == head)
                    head = arriving->next();
                dropPath(arriving);
                junction = from;
                arriving = back;
                continue;
            }
            // The first step takes the first path listed at the junction.
            if (arriving == nullptr) {
                chosen->clearPrevious();
                head = chosen;
                junction = chosen->endJunction();
                arriving = chosen;
                continue;
            }
            // Only the head and paths linked into this walk carry a previous link, and reaching
            // arriving from chosen proves chosen lies on the walk; a loop is then closed from
            // chosen to arriving.
            const bool onWalk = (chosen == head || chosen->previous() != nullptr) && chainReaches(chosen, arriving);
            if (!onWalk) {
                arriving->linkNext(chosen);
                junction = chosen->endJunction();
                arriving = chosen;
                continue;
            }
            KyZzJjPath* earlier = chosen == head ? nullptr : chosen->previous();
            if (chosen == head)
                head = nullptr;
            // A loop lost to a memory failure is skipped and the walk goes on; any other failure
            // ends tracing. junction is still chosen's start, which is where earlier ends.
            const int status = closeLoop(chosen, arriving);
            if (status != kOk && status != kNoMemory)
                return status;
            // The walk goes on from where the loop began.
            arriving = earlier;
        }
        // Links left by a walk cut short by the step limit are not carried
        // into the next walk.
        for (int32_t guard = 0; arriving != nullptr && guard < kMaxWalkSteps; ++guard) {
            KyZzJjPath* back = arriving->previous();
            arriving->clearPrevious();
            arriving = back;
        }
    }
    return kOk;
}

// Both arguments are ignored; every loop is opened with 1.
int KyZzJj::beginLoop(KyZzJjPath*, int32_t)
{
    return m_sink->beginLoop(1);
}

// For KyZx, trimTo trims in place and returns the same object. Once the sink accepts a curve, the
// node releases it, so deleting the loop later leaves the sink's curve alone; a refused curve
// stays with the node. endLoop is called only when every curve was accepted.
int KyZzJj::emitLoop(KyZzJjPath& loop)
{
    int status = beginLoop(&loop, 0);
    for (int32_t i = 0; i < loop.curveCount() && status == kOk; ++i) {
        KyZzJjCurve* node = loop.curveAt(i);
        KyQx* curve = node->curve();
        if (curve == nullptr)
            continue;
        if (trimsOutput() == 1) {
            KyQx* bounded = nullptr;
            status = curve->trimTo(curve->startParam(), curve->endParam(), bounded);
            if (status != kOk)
                return status;
            node->setCurve(bounded);
            curve = bounded;
        }
        status = m_sink->addLoopCurve(curve, node->data());
        if (status == kOk)
            node->releaseCurve();
    }
    return status == kOk ? m_sink->endLoop() : status;
}

// buildGraph moves every path out of list A into junctions, traceLoops fills A again with closed
// loops, and each loop is then emitted and freed in turn. The region is ended with m_context only
// when every loop was emitted.
int KyZzJj::run()
{
    if (m_listA.count() == 0)
        return kOk;
    buildGraph();
    int status = traceLoops();
    if (status != kOk || m_listA.count() == 0)
        return status;
    status = m_sink->beginRegion();
    while (status == kOk && m_listA.count() > 0) {
        KyZzJjPath* loop = pathIn(m_listA, 0);
        if (loop->curveCount() > 0)
            status = emitLoop(*loop);
        m_listA.removeAt(0);
        delete loop;
    }
    return status == kOk ? m_sink->endRegion(m_context, 0, 0) : status;
}
