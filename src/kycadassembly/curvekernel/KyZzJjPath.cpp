// KyZzJjPath, one chain of the path tracer (see KyZzJjPath.h): its curve
// nodes and box, the paired links to the previous and next path of a walk
// and to its reversed twin, cutting at recorded crossings (splitAgainst,
// splitOff), and the ray tests the two-set tracer classifies paths with
// (countRayCrossings, classifyAgainst, rayHitDistance). The tracer itself
// lives in KyZzJj.cpp and KyPd.cpp; a node (KyZzJjCurve) holds one curve and
// the parameters recorded on it.
//
// Links are never owned and always paired: setting or clearing one side
// sets or clears the other, and a path being destroyed clears every link to
// it, so no walk can reach a deleted path. A path owns its nodes and each
// node its curve. A ray through a vertex or along a curve answers
// kNoResult rather than a count that could be wrong; the caller draws
// another ray (testRayFrom, from the engine's pseudo-random generator).
#include "curvekernel/KyZzJjPath.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "curvekernel/KyKernelConstants.h"
#include "curvekernel/KyKernelVectors.h"
#include "curvekernel/KyQx.h"
#include "curvekernel/KyQxPair.h"
#include "curvekernel/KySx.h"
#include "curvekernel/KySxXz.h"
#include "curvekernel/KyZzJjCurve.h"

using namespace KyKernel;

namespace
{
// A cut this close to a node's end falls on the joint with its neighbour.
constexpr double kCutAtEndTol = 1e-7;
// A ray whose turn against a curve is this small runs along it.
constexpr double kGrazingTol = 1e-6;

bool nearCurveEnd(const KyQx& curve, double t)
{
    return std::fabs(t - curve.startParam()) <= kParamTol || std::fabs(t - curve.endParam()) <= kParamTol;
}

// Z of the cross product of the curve's derivative at t with the unit ray
// direction: how squarely, and from which side, the ray meets the curve.
int turnAgainstRay(const KyQx& curve, double t, const KcGeVector3d& unitRay, double& turn)
{
    KcGePoint3d point;
    KcGeVector3d derivative;
    const int status = curve.evalPointDeriv(t, point, derivative);
    if (status == kOk)
        turn = vecCross3(derivative, unitRay).z;
    return status;
}

int unitDirectionOf(const KySx& ray, KcGeVector3d& unit)
{
    unit = ray.direction();
    return vecNormalize3(unit);
}

// A ray seen from above, for rejecting curves by their boxes before solving.
struct KyRayFromAbove
{
    explicit KyRayFromAbove(const KySx& ray) : usable(ray.startPoint(origin) == kOk), direction(ray.direction()) {}

    // Whether the ray misses `box`, so that no curve inside it can cross the
    // ray. The margin covers the crossing tolerance; an empty box (a curve
    // without extents) is never missed, so its curve is tested in full.
    bool misses(const KyFw& box) const
    {
        if (!usable || box.xmin > box.xmax || box.ymin > box.ymax)
            return false;
        const double extent = std::max({1.0, std::fabs(box.xmin), std::fabs(box.xmax), std::fabs(box.ymin),
                                        std::fabs(box.ymax), std::fabs(origin.x), std::fabs(origin.y)});
        const double margin = 1e-9 * extent;
        const double o[2] = {origin.x, origin.y};
        const double d[2] = {direction.x, direction.y};
        const double lo[2] = {box.xmin - margin, box.ymin - margin};
        const double hi[2] = {box.xmax + margin, box.ymax + margin};
        double enter = 0.0;
        double leave = kInfinity;
        for (int axis = 0; axis < 2; ++axis) {
            if (d[axis] == 0.0) {
                if (o[axis] < lo[axis] || o[axis] > hi[axis])
                    return true;
                continue;
            }
            double t0 = (lo[axis] - o[axis]) / d[axis];
            double t1 = (hi[axis] - o[axis]) / d[axis];
            if (t0 > t1)
                std::swap(t0, t1);
            enter = std::max(enter, t0);
            leave = std::min(leave, t1);
            if (enter > leave)
                return true;
        }
        return false;
    }

    KcGePoint3d origin;
    bool usable;
    KcGeVector3d direction;
};

// The crossings of the ray with one curve, entry i of both lists one
// crossing; 14 when the ray passes through an end point of the curve, where
// a crossing cannot be counted reliably.
int crossingsWithRay(const KySx& ray, const KyQx& curve, KySxXz& onRay, KySxXz& onCurve)
{
    const int status = intersectCurvePair(&ray, &curve, onRay, onCurve, kParamTol);
    if (status != kOk)
        return status;
    if (onRay.count() != onCurve.count())
        return kFailed;
    for (int32_t k = 0; k < onCurve.count(); ++k) {
        if (nearCurveEnd(curve, onCurve[k]))
            return kNoResult;
    }
    return kOk;
}
} // namespace

int moveRange(KyJhDxSz& from, int32_t index, int32_t n, KyJhDxSz& to)
{
    const int status = to.appendRange(from, index, n);
    if (status != kOk)
        return status;
    for (int32_t i = 0; i < n; ++i)
        from.removeAt(index);
    return kOk;
}

KyZzJjPath::KyZzJjPath(int32_t closedFlag, int32_t loopFlag, void* data)
    : m_previous(nullptr),
      m_next(nullptr),
      m_state(KyPathState::kUnclassified),
      m_twin(nullptr),
      m_endJunction(nullptr),
      m_startJunction(nullptr),
      m_loopFlag(loopFlag),
      m_closedFlag(closedFlag),
      m_data(data)
{
}

KyZzJjPath::~KyZzJjPath()
{
    unlinkAll();
}

KyZzJjCurve* KyZzJjPath::curveAt(int32_t index) const
{
    return static_cast<KyZzJjCurve*>(m_curves.at(index));
}

int KyZzJjPath::appendCurve(KyZzJjCurve* node)
{
    const int status = m_curves.append(node);
    if (status == kOk)
        m_box.addBox(node->box());
    return status;
}

int KyZzJjPath::takeCurves(KyZzJjPath& other)
{
    const int status = moveRange(other.m_curves, 0, other.m_curves.count(), m_curves);
    if (status == kOk)
        m_box.addBox(other.m_box);
    return status;
}

void KyZzJjPath::recomputeBox(double tol)
{
    m_box.reset();
    for (int32_t i = 0; i < curveCount(); ++i)
        m_box.addBox(curveAt(i)->box());
    m_box.grow(tol);
}

int KyZzJjPath::startPoint(KcGePoint3d& point) const
{
    const KyZzJjCurve* first = curveAt(0);
    return first != nullptr && first->curve() != nullptr ? first->curve()->startPoint(point) : kNoResult;
}

int KyZzJjPath::endPoint(KcGePoint3d& point) const
{
    const KyZzJjCurve* last = curveAt(curveCount() - 1);
    return last != nullptr && last->curve() != nullptr ? last->curve()->endPoint(point) : kNoResult;
}

int KyZzJjPath::reverse()
{
    for (int32_t i = 0; i < curveCount(); ++i) {
        const int status = curveAt(i)->curve()->reverse();
        if (status != kOk)
            return status;
    }
    m_curves.reverse();
    return kOk;
}

void KyZzJjPath::linkNext(KyZzJjPath* successor)
{
    clearNext();
    if (successor != nullptr) {
        successor->clearPrevious();
        successor->m_previous = this;
    }
    m_next = successor;
}

void KyZzJjPath::clearPrevious()
{
    if (m_previous != nullptr && m_previous->m_next == this)
        m_previous->m_next = nullptr;
    m_previous = nullptr;
}

void KyZzJjPath::clearNext()
{
    if (m_next != nullptr && m_next->m_previous == this)
        m_next->m_previous = nullptr;
    m_next = nullptr;
}

void KyZzJjPath::setTwin(KyZzJjPath* twin)
{
    if (m_twin != nullptr && m_twin->m_twin == this)
        m_twin->m_twin = nullptr;
    m_twin = twin;
    if (twin != nullptr) {
        if (twin->m_twin != nullptr && twin->m_twin != this && twin->m_twin->m_twin == twin)
            twin->m_twin->m_twin = nullptr;
        twin->m_twin = this;
    }
}

void KyZzJjPath::unlinkAll()
{
    clearPrevious();
    clearNext();
    setTwin(nullptr);
}

int KyZzJjPath::splitAgainst(KyZzJjPath& other, double tol)
{
    const bool self = this == &other;
    for (int32_t i = 0; i < curveCount(); ++i) {
        KyZzJjCurve* a = curveAt(i);
        int status = kOk;
        if (self) {
            KySxXz own;
            status = a->curve()->selfIntersectionParams(own, tol);
            for (int32_t k = 0; k < own.count() && status == kOk; ++k)
                status = a->recordSplit(own[k], tol);
            if (status != kOk)
                return status;
        }
        for (int32_t j = self ? i + 1 : 0; j < other.curveCount(); ++j) {
            KyZzJjCurve* b = other.curveAt(j);
            if (!a->box().intersects(b->box(), true))
                continue;
            KySxXz onA;
            KySxXz onB;
            status = intersectCurvePair(a->curve(), b->curve(), onA, onB, tol);
            if (status != kOk)
                return status;
            if (onA.count() != onB.count())
                continue;
            const bool consecutive = self && j == i + 1;
            for (int32_t k = 0; k < onA.count(); ++k) {
                double u = onA[k];
                double v = onB[k];
                a->snapToEnds(u, tol);
                b->snapToEnds(v, tol);
                if (consecutive && u == a->curve()->endParam() && v == b->curve()->startParam())
                    continue;
                status = a->recordSplit(u, tol);
                if (status == kOk)
                    status = b->recordSplit(v, tol);
                if (status != kOk)
                    return status;
            }
        }
    }
    return kOk;
}

int KyZzJjPath::splitOff(double tol, KyZzJjPath*& piece)
{
    piece = nullptr;
    for (;;) {
        int32_t i = curveCount() - 1;
        while (i >= 0 && curveAt(i)->splitParams().count() == 0)
            --i;
        if (i < 0)
            return kNoResult;
        KyZzJjCurve* node = curveAt(i);
        KySxXz& splits = node->splitParams();
        const double e = splits[splits.count() - 1];
        splits.removeAt(splits.count() - 1, 1);
        KyQx* curve = node->curve();
        const double start = curve->startParam();
        const double end = curve->endParam();

        if (m_closedFlag != 0 && curveCount() == 1 && curve->isClosed()) {
            // A closed curve is not cut at its first split: it is made to
            // start and end there, so that the later cuts leave whole pieces.
            const double range = end - start;
            if (curve->setParamRange(e, e + range) != kOk)
                return kNoResult;
            for (int32_t k = 0; k < splits.count(); ++k) {
                while (splits[k] < e)
                    splits[k] += range;
                while (splits[k] > e + range)
                    splits[k] -= range;
            }
            splits.sort();
            m_closedFlag = 0;
            return kOk;
        }

        int32_t cut = 0;
        if (std::fabs(e - start) <= kCutAtEndTol) {
            if (i == 0)
                continue;
            cut = i;
        } else if (std::fabs(e - end) <= kCutAtEndTol) {
            if (i == curveCount() - 1)
                continue;
            cut = i + 1;
        } else {
            // Refusals before anything changed end this path's cutting quietly.
            KyQx* tail = curve->clone();
            if (tail == nullptr)
                return kNoResult;
            if (tail->setStartParam(e) != kOk) {
                delete tail;
                return kNoResult;
            }
            KyZzJjCurve* tailNode = new (std::nothrow) KyZzJjCurve(tail, tol, node->data());
            if (tailNode == nullptr) {
                delete tail;
                return kNoResult;
            }
            if (m_curves.insertAt(tailNode, i + 1) != kOk) {
                delete tailNode;
                return kNoResult;
            }
            if (curve->setEndParam(e) != kOk) {
                m_curves.removeAt(i + 1);
                delete tailNode;
                return kNoResult;
            }
            cut = i + 1;
        }

        if (m_closedFlag != 0) {
            m_curves.rotateLeft(cut);
        } else {
            KyZzJjPath* rest = new (std::nothrow) KyZzJjPath(m_closedFlag, m_loopFlag, m_data);
            if (rest == nullptr)
                return kNoMemory;
            const int status = moveRange(m_curves, cut, curveCount() - cut, rest->m_curves);
            if (status != kOk) {
                delete rest;
                return status;
            }
            rest->recomputeBox(tol);
            m_loopFlag = 0;
            piece = rest;
        }
        m_closedFlag = 0;
        recomputeBox(tol);
        return kOk;
    }
}

int KyZzJjPath::rayHitDistance(const KySx& ray, double& best, int& hit) const
{
    hit = 0;
    KcGeVector3d unitRay;
    int status = unitDirectionOf(ray, unitRay);
    if (status != kOk)
        return status;
    const KyRayFromAbove fromAbove(ray);
    int count = 0;
    double nearest = kInfinity;
    for (int32_t i = 0; i < curveCount(); ++i) {
        // Nesting tests every loop against every other: most curves lie far
        // off the ray, and their boxes say so without solving.
        if (fromAbove.misses(curveAt(i)->box()))
            continue;
        const KyQx* curve = curveAt(i)->curve();
        KySxXz onRay;
        KySxXz onCurve;
        status = crossingsWithRay(ray, *curve, onRay, onCurve);
        if (status != kOk)
            return status;
        double first = kInfinity;
        for (int32_t k = 0; k < onRay.count(); ++k) {
            double turn = 0.0;
            status = turnAgainstRay(*curve, onCurve[k], unitRay, turn);
            if (status != kOk)
                return status;
            if (std::fabs(turn) <= kGrazingTol)
                return kNoResult;
            first = std::min(first, onRay[k]);
        }
        if (onRay.count() == 0)
            continue;
        // A ray that starts on this loop tells nothing about containment.
        if (std::fabs(first) <= kParamTol)
            return kOk;
        count += onRay.count();
        nearest = std::min(nearest, first);
    }
    if (count % 2 == 1 && nearest < best) {
        best = nearest;
        hit = 1;
    }
    return kOk;
}

int KyZzJjPath::countRayCrossings(const KySx& ray, bool countStart, int& count, int32_t& side) const
{
    side = 0;
    KcGeVector3d unitRay;
    int status = unitDirectionOf(ray, unitRay);
    if (status != kOk)
        return status;
    const KyRayFromAbove fromAbove(ray);
    for (int32_t i = 0; i < curveCount(); ++i) {
        // Nesting tests every loop against every other: most curves lie far
        // off the ray, and their boxes say so without solving.
        if (fromAbove.misses(curveAt(i)->box()))
            continue;
        const KyQx* curve = curveAt(i)->curve();
        KySxXz onRay;
        KySxXz onCurve;
        status = crossingsWithRay(ray, *curve, onRay, onCurve);
        if (status != kOk)
            return status;
        for (int32_t k = 0; k < onRay.count(); ++k) {
            if (std::fabs(onRay[k]) > kParamTol) {
                ++count;
                continue;
            }
            if (countStart) {
                ++side;
                continue;
            }
            double turn = 0.0;
            status = turnAgainstRay(*curve, onCurve[k], unitRay, turn);
            if (status != kOk)
                return status;
            if (std::fabs(turn) <= kParamTol)
                return kNoResult;
            side = turn > 0.0 ? 1 : -1;
            break;
        }
    }
    return kOk;
}

int KyZzJjPath::testRayFrom(const KyQx& curve, KcGePoint3d& origin, KcGeVector3d& direction)
{
    double t = 0.0;
    const int status = curve.evalAtRandomParam(t, origin, direction);
    if (status != kOk)
        return status;
    vecRandomTurn2(direction);
    return vecLength3(direction) <= kParamTol ? kFailed : kOk;
}

int KyZzJjPath::classifyAgainst(const KyXlLjLb& list)
{
    int status = kNoResult;
    std::vector<KyZzJjPath*> metAtStart;
    for (int32_t i = 0; i < curveCount(); ++i) {
        KcGePoint3d origin;
        KcGeVector3d direction;
        status = testRayFrom(*curveAt(i)->curve(), origin, direction);
        if (status != kOk)
            continue;
        const KySx ray(origin, direction);
        int count = 0;
        metAtStart.clear();
        for (int32_t j = 0; j < list.count() && status == kOk; ++j) {
            KyZzJjPath* other = static_cast<KyZzJjPath*>(list.at(j));
            int32_t side = 0;
            status = other->countRayCrossings(ray, true, count, side);
            if (status == kOk && other != this && side > 0)
                metAtStart.push_back(other);
        }
        if (status != kOk)
            continue;
        for (KyZzJjPath* other : metAtStart)
            other->setState(KyPathState::kRemoved);
        if (metAtStart.size() % 2 == 1)
            m_state = KyPathState::kRemoved;
        else if (count % 2 == 0)
            return reverse();
        return kOk;
    }
    return status;
}
