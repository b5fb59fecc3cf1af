/*
 * Spline queries that either work knot span by knot span, starting from the span that findSpan
 * gives, or sample the curve. Working per span keeps every integral, Newton seed and sample inside
 * one span, where the curve is smooth. Arc length, integration and the offset check sum or test
 * per span. The corner search walks runs of repeated knots, and toUnboundedLine uses it to split
 * the spline. Line queries build a KyYtxLj subclass and run its sweep; closest point and
 * self-intersections combine sampling with Newton refinement.
 */
#include <algorithm>
#include <cmath>
#include <new>

#include "curvekernel/Ky4DSz.h"
#include "curvekernel/KyCZSz.h"
#include "curvekernel/KyCurveFunctions.h"
#include "curvekernel/KyFw.h"
#include "curvekernel/KyKernelConstants.h"
#include "curvekernel/KyKernelVectors.h"
#include "curvekernel/KyLxHs.h"
#include "curvekernel/KyQxPair.h"
#include "curvekernel/KySxXz.h"
#include "curvekernel/KyYsQx.h"
#include "curvekernel/KyYtx.h"
#include "curvekernel/KyYtxLj.h"

using namespace KyKernel;

namespace
{
// Below this many control points the general multi-start search is cheap enough.
constexpr int32_t kTessellatedClosestMin = 20;
constexpr double kClosestTessellationTol = 0.012;
constexpr int kFootSteps = 50;
// Cap on a single Newton step of perpendicularFoot, before its 0.9 damping.
constexpr double kFootMaxStep = 0.1;

// XY box of the p + 1 control points of `span`, grown by `slack`.
KyFw spanControlBox(const KyYtx& spline, int32_t span, double slack)
{
    KyFw box;
    // Control points span - p .. span; adding the count keeps the index non-negative for early
    // spans. Example: span 1, degree 3 reads indices N - 2 .. N + 1, taken cyclically.
    for (int32_t i = span - spline.degree(); i <= span; ++i) {
        KcGePoint3d p;
        spline.controlPointAt(p, i + spline.controlPointCount());
        box.addPoint(p);
    }
    // The slack lets spans that only touch within kLengthTol still count as overlapping.
    box.xmin -= slack;
    box.ymin -= slack;
    box.xmax += slack;
    box.ymax += slack;
    return box;
}

// Inserts both parameters of a self-intersection.
int insertPair(KySxXz& params, double a, double b)
{
    int32_t index = 0;
    // Values within kLengthTol of one already held are not added again; the first failing status
    // is returned.
    int status = params.insertSortedUnique(a, kLengthTol, index);
    if (status == kOk)
        status = params.insertSortedUnique(b, kLengthTol, index);
    return status;
}
} // namespace

int KyYtx::closestPointExcept(const KcGePoint3d& point, KcGePoint3d& closest, double& t, double& distance,
                              double tol, double excluded) const
{
    distance = kInfinity;
    if (m_points == nullptr || controlPointCount() == 0)
        return kFailed;
    if (controlPointCount() < kTessellatedClosestMin)
        return KyQx::closestPointExcept(point, closest, t, distance, tol, excluded);
    Ky4DSz samples;
    // A tessellation fills both the sample parameters and the sample points used below.
    int status = tessellateRange(m_start, m_end, kClosestTessellationTol, nullptr, samples);
    if (status != kOk)
        return status;
    const int32_t n = samples.params().count();
    if (n == 0)
        return kFailed;
    int32_t k = 0;
    for (int32_t i = 0; i < n; ++i) {
        const double d = samples.points()[i].distanceTo(point);
        // Strictly nearer: the first of equally near samples stands.
        if (d < distance) {
            distance = d;
            k = i;
        }
    }
    closest = samples.points()[k];
    t = samples.params()[k];
    // If the copy fails, the sample's answer stands and the call still succeeds.
    KyYtx piece(*this, status);
    if (status != kOk)
        return kOk;
    // The copy is narrowed to the sample's neighbours; each bound is checked against the other so
    // the setter cannot fail. Example: samples 0.2, 0.3, 0.4 with k at 0.3 give the piece [0.2,
    // 0.4].
    if (k + 1 < n && samples.params()[k + 1] >= piece.startParam())
        piece.setEndParam(samples.params()[k + 1]);
    if (k > 0 && samples.params()[k - 1] <= piece.endParam())
        piece.setStartParam(samples.params()[k - 1]);
    double squared = 0.0;
    KcGePoint3d refined;
    double refinedParam = t;
    // Newton is seeded at the nearest sample's parameter and kept inside the piece.
    status = piece.closestPointNear(point, samples.params()[k], refined, refinedParam, squared, kParamTol);
    // A Newton run that leaves the piece (a point beyond an end, where the
    // sample is the end point itself) keeps the sample's answer.
    if (status == kNoResult)
        return kOk;
    if (status == kOk) {
        closest = refined;
        t = refinedParam;
        distance = std::sqrt(squared);
    }
    // On any other failure closest and t still hold the sample's answer.
    return status;
}

int KyYtx::breakParams(int c, KySxXz*& params) const
{
    return m_knots->breakParams(m_start, m_end, c, params);
}

int KyYtx::arcLengthCurve(double a, double b, KyQx*& curve)
{
    curve = nullptr;
    KySxXz t;
    KySxXz s;
    KySxXz r;
    const KySpd speed(*this);
    double reciprocal = 0.0;
    // r holds the reciprocal speed at every node, alongside the parameters in t and the lengths in
    // s.
    int status = speed.evalReciprocal(a, reciprocal);
    if (status != kOk)
        return status;
    if (t.append(a) != kOk || s.append(0.0) != kOk || r.append(reciprocal) != kOk)
        return kNoMemory;
    int32_t span = 0;
    status = m_knots->findSpan(a, span);
    if (status != kOk)
        return status;
    const int32_t p = degree();
    double from = a;
    double length = 0.0;
    // Each knot piece after a's span is split into p equal steps. Example: p = 3 on [0, 0.6]
    // integrates [0, 0.2], [0.2, 0.4] and [0.4, 0.6].
    for (int32_t k = span + 1; from < b; ++k) {
        const double to = std::min(m_knots->knotAt(k), b);
        if (to - from >= kParamTol) {
            const double step = (to - from) / p;
            for (int32_t j = 1; j <= p; ++j) {
                const double t0 = from + (j - 1) * step;
                // The last step ends exactly on `to`, so rounding in j * step cannot leave a gap.
                const double t1 = j == p ? to : from + j * step;
                double piece = 0.0;
                status = KyQx::integrate(speed, t0, t1, piece);
                if (status == kOk)
                    status = speed.evalReciprocal(t1, reciprocal);
                if (status != kOk)
                    return status;
                length += piece;
                if (t.append(t1) != kOk || s.append(length) != kOk || r.append(reciprocal) != kOk)
                    return kNoMemory;
            }
        }
        // Knots at or below `from` never move it back, and a piece shorter than kParamTol still
        // advances it.
        from = std::max(from, to);
    }
    // The parallel arrays t, s and r become the arc-length curve.
    return makeArcLengthCurve(this, s, t, r, curve);
}

int KyYtx::nextCornerParam(double x, double& next) const
{
    next = x;
    int32_t span = 0;
    // At or past the end there is nothing ahead to find.
    if (m_knots->findSpan(x, span) != kOk || !(x < m_end))
        return kNoResult;
    const int32_t p = degree();
    const int32_t n = controlPointCount();
    int32_t c = span + 1;
    while (true) {
        const double value = m_knots->knotAt(c);
        if (value <= x) {
            ++c;
            continue;
        }
        next = value;
        // A knot at the end is not a corner; next still reports it.
        if (value >= m_end - kParamTol)
            return kNoResult;
        int32_t m = 1;
        // Counts the knots equal to this one within kParamTol.
        while (std::fabs(m_knots->knotAt(c + m) - value) <= kParamTol)
            ++m;
        // At multiplicity p or more the curve passes through control point c - 1. It is a corner
        // unless that point lies on the line through its two neighbours. Adding n keeps the index
        // non-negative for small c.
        if (m >= p) {
            KcGePoint3d before;
            KcGePoint3d middle;
            KcGePoint3d after;
            controlPointAt(before, (c - 2 + n) % n);
            controlPointAt(middle, (c - 1 + n) % n);
            controlPointAt(after, c % n);
            if (!pointNearLineXY(before, after, middle, kLengthTol))
                return kOk;
        }
        // Skips the whole run so it is not tested again.
        c += m;
    }
}

int KyYtx::toUnboundedLine(int& count, KyQx*& curve)
{
    curve = nullptr;
    double u = 0.0;
    int status = nextCornerParam(m_start, u);
    // The count grows whether or not a corner is found.
    ++count;
    if (status == kNoResult) {
        curve = this;
        return kNoResult;
    }
    if (status != kOk)
        return status;
    KyQx* head = clone();
    if (head == nullptr)
        return kNoMemory;
    // The clone is taken before this spline's start moves, so the head keeps [start, u] and this
    // spline keeps [u, end].
    setStartParam(u);
    head->setEndParam(u);
    curve = head;
    return kOk;
}

int KyYtx::selfIntersectionParams(KySxXz& params, double tol) const
{
    const int32_t p = degree();
    const int32_t n = m_knots->count();
    // Spans are clipped to the narrowed range, so spans outside it come out empty.
    const auto spanLo = [this](int32_t i) { return std::max(m_knots->knotAt(i), m_start); };
    const auto spanHi = [this](int32_t i) { return std::min(m_knots->knotAt(i + 1), m_end); };
    for (int32_t i = 0; i < n; ++i) {
        if (spanHi(i) <= spanLo(i))
            continue;
        const KyFw boxI = spanControlBox(*this, i, kLengthTol);
        // Spans i and j use control points i - p .. i and j - p .. j, which are disjoint only from
        // j = i + p + 1 on. Example: p = 3, i = 2 gives j >= 6.
        for (int32_t j = i + p + 1; j < n; ++j) {
            if (spanHi(j) <= spanLo(j) || !boxI.intersects(spanControlBox(*this, j, kLengthTol), true))
                continue;
            // p inner seeds per span, giving p * p Newton starts for each overlapping pair.
            const double stepI = (spanHi(i) - spanLo(i)) / (p + 1);
            const double stepJ = (spanHi(j) - spanLo(j)) / (p + 1);
            for (int32_t a = 1; a <= p; ++a) {
                for (int32_t b = 1; b <= p; ++b) {
                    double u1 = 0.0;
                    double u2 = 0.0;
                    int status = curvePairNewton(this, this, spanLo(i) + a * stepI, spanLo(j) + b * stepJ, u1, u2, tol);
                    if (status == kNoResult)
                        continue;
                    if (status != kOk)
                        return status;
                    double collapsed = u2;
                    if (isShortStep(u1, tol, collapsed))
                        continue;
                    status = insertPair(params, u1, u2);
                    if (status != kOk)
                        return status;
                }
            }
        }
    }
    const double range = m_end - m_start;
    // Only an open range, whose period is not its length, tests whether an end point lies on
    // another part of the curve.
    if (std::fabs(m_period - range) > range * kParamTol) {
        const double ends[2] = {m_start, m_end};
        for (const double e : ends) {
            KcGePoint3d endPoint;
            if (evalPoint(e, endPoint) != kOk)
                continue;
            KcGePoint3d found;
            double u = e;
            double d = kInfinity;
            // The search tolerance is the kernel's parameter tolerance: the
            // end parameter itself would let the search stop far from the end.
            if (closestPointExcept(endPoint, found, u, d, kParamTol, kInfinity) == kOk && d < tol) {
                const int status = insertPair(params, e, u);
                if (status != kOk)
                    return status;
            }
        }
    }
    return kOk;
}

int KyYtx::integrate(const KySxHs& f, double a, double b, double& value) const
{
    value = 0.0;
    // A periodic spline accepts any start but at most one period of length.
    if (m_period > 0.0) {
        if (b > a + m_period + kParamTol)
            return kInvalidInput;
    } else if (a < m_start - kParamTol || b > m_end + kParamTol) {
        return kInvalidInput;
    }
    int32_t span = 0;
    int status = m_knots->findSpan(a, span);
    if (status != kOk)
        return status;
    // The integral is summed knot piece by knot piece; knots at or before a only advance k.
    for (int32_t k = span + 1; a < b; ++k) {
        const double pieceEnd = std::min(b, m_knots->knotAt(k));
        if (pieceEnd > a) {
            double piece = 0.0;
            status = KyQx::integrate(f, a, pieceEnd, piece);
            if (status != kOk)
                return status;
            value += piece;
            a = pieceEnd;
        }
    }
    return kOk;
}

int KyYtx::checkOffset(double distance, const KcGeVector3d*) const
{
    // A zero offset always fits.
    if (std::fabs(distance) <= kParamTol)
        return kOk;
    const double k = 1.0 / distance;
    const auto test = [this, k](double u) {
        // Samples outside the range are ignored.
        if (u < m_start || u > m_end)
            return kOk;
        double c = 0.0;
        const int status = curvatureAt(u, c, nullptr);
        if (status != kOk)
            return status;
        // A curvature with the same sign as 1/distance and a larger magnitude means a radius below
        // |distance| on the offset's side. Example: distance 2 gives k = 0.5; a curvature of 0.8
        // (radius 1.25) fails, while -0.8 lies on the other side and passes.
        return c * k >= 0.0 && std::fabs(c) > std::fabs(k) ? kOffsetBeyondRadius : kOk;
    };
    int status = test(m_knots->knotAt(0));
    const int32_t samples = 10 * degree();
    for (int32_t i = 0; status == kOk && i < m_knots->count(); ++i) {
        const double from = m_knots->knotAt(i);
        // Zero-length spans, from repeated knots, are skipped.
        const double step = (m_knots->knotAt(i + 1) - from) / samples;
        if (std::fabs(step) <= kParamTol)
            continue;
        for (int32_t j = 0; status == kOk && j < samples; ++j)
            status = test(from + j * step);
    }
    return status;
}

int KyYtx::perpendicularFoot(const KcGePoint3d& point, const KcGePoint3d* nearPoint, KcGePoint3d& foot,
                             double& t) const
{
    if (nearPoint == nullptr)
        return kFailed;
    KcGePoint3d seedPoint;
    double seedDistance = kInfinity;
    // The Newton run starts from the curve point closest to nearPoint.
    if (closestPointTo(*nearPoint, seedPoint, t, seedDistance, false) != kOk)
        return kFailed;
    for (int step = 0; step < kFootSteps; ++step) {
        KcGeVector3d d[3];
        if (evalDerivatives(t, 2, d) != kOk)
            return kFailed;
        const KcGeVector3d v = point.asVector() - d[0];
        // In XY, f = C'·(P - C) vanishes at the foot, and g = C''·(P - C) - |C'|² is its
        // derivative, giving the Newton step -f/g.
        const double g = d[2].x * v.x + d[2].y * v.y - (d[1].x * d[1].x + d[1].y * d[1].y);
        const double f = d[1].x * v.x + d[1].y * v.y;
        if (std::fabs(g) <= kLengthTol)
            return kFailed;
        // Example: f/g = -0.5 gives l = 0.5, which is clamped to 0.1 and then damped to a step of
        // 0.09.
        const double l = std::clamp(-f / g, -kFootMaxStep, kFootMaxStep);
        t += 0.9 * l;
        // A periodic spline wraps t back into its range after each step.
        if (m_period > 0.0) {
            while (t < m_start)
                t += m_period;
            while (t > m_end)
                t -= m_period;
        }
        // Convergence is judged on the undamped step l.
        if (std::fabs(l) <= kLengthTol) {
            KcGeVector3d tangent;
            return evalPointDeriv(t, foot, tangent) == kOk ? kOk : kFailed;
        }
    }
    return kFailed;
}

int KyYtx::countLineCrossing(const KyZx& line, int& count) const
{
    int status = kOk;
    // The detector's status is kZeroVector for a line without direction.
    KyYtxLjJsq crossings(*this, line, status);
    if (status != kOk)
        return status;
    status = crossings.sweep();
    if (status == kOk)
        count += crossings.count();
    return status;
}

int KyYtx::lineHitRanges(const KyZx& line, bool keepZero, double* nearestAhead, double* farthestAhead,
                         double* nearestBehind, double* farthestBehind) const
{
    int status = kOk;
    KyZjLj ranges(*this, line, keepZero, nearestAhead, farthestAhead, nearestBehind, farthestBehind, status);
    if (status != kOk)
        return status;
    return ranges.sweep();
}
