// Curve-curve intersection in the kernel: the general solver KyQxPair
// (seeded two-curve Newton search through KyQxsdist, Ky2QxJj.cpp), the
// closed-form solvers of each pair of kinds (KyZxs two straight curves,
// KyXxTyYf a straight curve and an ellipse, KyTyQxEllipArc two ellipses via
// polynomial roots of KyDxs), the two composite placeholders, and the free
// entry points (makeCurvePair, intersectCurvePair, curvePairNewton,
// curveLiesOnCurve, chordDirection).
//
// makeCurvePair may put the simpler curve first; the pair then says so and
// add() writes every result back in the caller's order, so list 1 always
// belongs to the caller's first curve. A pair never owns its curves. Every
// result is deduplicated within 1e-6 (addParamPair). The general search
// refuses more than kMaxSeedPairs seed pairs (kFailed), which bounds its
// time. Closed forms that meet a case they do not cover fall back to
// KyQxPair::intersect.
#include "curvekernel/KyQxPair.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "KcGePoint3d.h"
#include "curvekernel/Ky2QxJj.h"
#include "curvekernel/KyDxs.h"
#include "curvekernel/KyFS.h"
#include "curvekernel/KyKernelConstants.h"
#include "curvekernel/KyKernelVectors.h"
#include "curvekernel/KyPm.h"
#include "curvekernel/KyPyQx.h"
#include "curvekernel/KyQx.h"
#include "curvekernel/KySxXz.h"
#include "curvekernel/KyTyQx.h"
#include "curvekernel/KyUndX.h"
#include "curvekernel/KyZx.h"

using KyKernel::kFailed;
using KyKernel::kInfinity;
using KyKernel::kLengthTol;
using KyKernel::kNoMemory;
using KyKernel::kNoResult;
using KyKernel::kOk;
using KyKernel::kParamTol;
using KyKernel::kPi;
using KyKernel::kUnitNormalTol;

namespace
{
// Seed pairs beyond this make the general search too costly: it is refused.
constexpr int32_t kMaxSeedPairs = 8000;
// Two entries of a result list closer than this are one intersection.
constexpr double kDuplicateTol = 1e-6;
// Kind value that makeCurvePair compares with both kinds after ordering them. The two-composite
// test has to come before the one-composite test, because the later branch only checks k2.
constexpr int kComposite = 9;

// The fixed Z direction. Fillet offsets are taken along it, and crossing it with a line's
// direction gives a vector lying in the XY plane.
const KcGeVector3d kZAxis(0.0, 0.0, 1.0);

// These three kinds go to a closed form: KyZxs when both curves are straight, KyXxTyYf when the
// other curve is an ellipse.
bool isStraightKind(int kind)
{
    return kind == KyCurveKind::kSegment || kind == KyCurveKind::kRay || kind == KyCurveKind::kLine;
}

// The inverse of the frame (origin; x, y, x cross y).
int inverseFrame(const KcGePoint3d& origin, const KcGeVector3d& x, const KcGeVector3d& y, KyFS& frame,
                 KyFS& inverse)
{
    // The inverse carries world points into the frame whose x and y are the given axes, so an
    // ellipse given by its own centre and axes lands centred at the origin and aligned with x and
    // y.
    frame.setFrame(origin, x, y, nullptr, true);
    return inverse.setInverse(frame);
}

// Scales the polynomial so that its largest coefficient is 1: the root
// solver drops leading coefficients by an absolute bound.
void normaliseCoefficients(KyDxs& p)
{
    // Example: coefficients (4, -8, 2) give largest 8 and become (0.5, -1, 0.25), with the same
    // roots. An all-zero polynomial is left alone, so nothing is divided by zero.
    double largest = 0.0;
    for (int32_t i = 0; i <= p.degree(); ++i)
        largest = std::max(largest, std::fabs(p.coefficient(i)));
    if (largest > 0.0)
        p.scale(1.0 / largest);
}
} // namespace

// Points where the axis-aligned ellipses (a, b; c, d) and (e, f; g, h) (centre;
// semi-axes along x and y) meet, in the XY plane.
static void intersectAlignedConics(double a, double b, double c, double d, double e, double f, double g, double h,
                                   std::vector<KcGePoint3d>& points)
{
    // Each conic as A x^2 + B x + C(y) with C quadratic in y.
    const double A1 = d * d;
    // Ellipse ((x-a)/c)^2 + ((y-b)/d)^2 = 1 multiplied by c^2 d^2 gives d^2 x^2 - 2ad^2 x + [d^2
    // a^2 + c^2 b^2 - c^2 d^2 - 2c^2 b y + c^2 y^2] = 0. C1 holds the bracket, with its
    // coefficients from the constant term upward.
    const double B1 = -2.0 * a * d * d;
    const KyDxs C1(d * d * a * a + c * c * b * b - c * c * d * d, -2.0 * c * c * b, c * c);
    const double A2 = h * h;
    const double B2 = -2.0 * e * h * h;
    const KyDxs C2(h * h * e * e + g * g * f * f - g * g * h * h, -2.0 * g * g * f, g * g);
    // L(y) = A2 C1 - A1 C2 is what remains with x^2 eliminated.
    KyDxs L(C1);
    // Scaling the first conic by A2 and the second by -A1, then adding, cancels x^2. What is left
    // is K x + L(y) = 0.
    L.scale(A2);
    KyDxs t(C2);
    t.scale(-A1);
    for (int32_t i = 0; i <= 2; ++i)
        L.setCoefficient(i, L.coefficient(i) + t.coefficient(i));
    // K is the x coefficient of that difference. It vanishes when both centres share an x, since
    // then B1/A1 = -2a = B2/A2. For example a = e = 0 gives B1 = B2 = 0.
    const double K = A2 * B1 - A1 * B2;
    KySxXz ys;
    // The threshold grows with A1 A2, so large semi-axes alone do not make K look nonzero.
    if (std::fabs(K) <= kParamTol * std::max(1.0, A1 * A2)) {
        // Centres on one vertical line: the resultant is L squared, whose
        // double roots a quartic solver may lose; L itself gives them.
        normaliseCoefficients(L);
        L.roots(ys);
    } else {
        // x = -L / K into the first conic: A1 L^2 - B1 K L + K^2 C1 = 0.
        KyDxs q(L);
        q.multiply(L);
        q.scale(A1);
        KyDxs lin(L);
        lin.scale(-B1 * K);
        KyDxs c1(C1);
        c1.scale(K * K);
        for (int32_t i = 0; i <= 2; ++i)
            q.setCoefficient(i, q.coefficient(i) + lin.coefficient(i) + c1.coefficient(i));
        normaliseCoefficients(q);
        q.roots(ys);
    }
    // Residual limits, each scaled by the fourth powers of its conic's semi-axes because the
    // conic's coefficients are products of squared axes. A unit circle (c = d = 1) gets 0.002.
    const double limit1 = 0.001 * (c * c * c * c + d * d * d * d);
    const double limit2 = 0.001 * (g * g * g * g + h * h * h * h);
    for (int32_t i = 0; i < ys.count(); ++i) {
        const double y = ys[i];
        const double cy = C1.evaluate(y);
        // Each root y gives x back through the first conic's quadratic. Both x values are then
        // checked against both conics, because a root of the polynomial need not give a point that
        // lies on both.
        double disc = B1 * B1 - 4.0 * A1 * cy;
        // A slightly negative discriminant (within 1e-9 of B1^2 plus 1e-12) is treated as a
        // tangency, which yields one repeated x.
        if (disc < 0.0 && disc > -1e-9 * B1 * B1 - 1e-12)
            disc = 0.0;
        // A1 is d^2, so a zero semi-axis along y is skipped here before the division by 2 A1.
        if (disc < 0.0 || A1 <= 0.0)
            continue;
        const double root = std::sqrt(disc);
        for (const double x : {(-B1 + root) / (2.0 * A1), (-B1 - root) / (2.0 * A1)}) {
            const double r1 = std::fabs(A1 * x * x + B1 * x + cy);
            const double r2 = std::fabs(A2 * x * x + B2 * x + C2.evaluate(y));
            if (r1 >= limit1 || r2 >= limit2)
                continue;
            const KcGePoint3d p(x, y, 0.0);
            // A tangency gives the same x twice, and repeated roots give the same y; vecIsEqual3
            // keeps only one copy of each point.
            const bool seen = std::any_of(points.begin(), points.end(),
                                          [&p](const KcGePoint3d& q) { return vecIsEqual3(p, q); });
            if (!seen)
                points.push_back(p);
        }
    }
}

int addParamPair(double u1, double u2, int32_t swapped, KySxXz& list1, KySxXz& list2)
{
    // Restoring the caller's order first means list 1 holds the caller's first curve's parameters
    // whichever way the pair was built.
    if (swapped != 0)
        std::swap(u1, u2);
    // A pair is dropped whole when either parameter is already listed, so the two lists stay the
    // same length.
    if (list1.contains(u1, kDuplicateTol) || list2.contains(u2, kDuplicateTol))
        return kOk;
    int status = list1.append(u1);
    if (status == kOk)
        status = list2.append(u2);
    return status;
}

KyQxPair::KyQxPair(const KyQx* curve1, const KyQx* curve2, int32_t swapped)
    : m_curve1(curve1), m_curve2(curve2), m_swapped(swapped)
{
}

KyQxPair::~KyQxPair() = default;

int KyQxPair::add(double u1, double u2, KySxXz& list1, KySxXz& list2) const
{
    return addParamPair(u1, u2, m_swapped, list1, list2);
}

int KyQxPair::refine(double t1, double t2, double& u1, double& u2, double tol) const
{
    // The two-curve distance search started at (t1, t2). Coincident runs and results farther apart
    // than tol (compared squared against tol * tol) are rejected, and u1 and u2 are written only
    // on success.
    KyQxsdist solver(*m_curve1, *m_curve2, tol);
    const int status = solver.solve(t1, t2);
    if (status != kOk)
        return status;
    if (solver.isCoincident() || solver.bestSquaredDistance() > tol * tol)
        return kNoResult;
    double a = solver.param(0);
    double b = solver.param(1);
    // normalizeParam may move a parameter into its curve's range or refuse it. A refusal means the
    // meeting point is off the curve.
    if (!m_curve1->normalizeParam(a) || !m_curve2->normalizeParam(b))
        return kNoResult;
    u1 = a;
    u2 = b;
    return kOk;
}

int KyQxPair::intersect(KySxXz& list1, KySxXz& list2, double tol)
{
    // Both lists are cleared so results from an earlier query on the same lists are not kept.
    list1.clear();
    list2.clear();
    KySxXz seeds1;
    KySxXz seeds2;
    int status = m_curve1->sampleParams(seeds1, nullptr, nullptr);
    if (status == kOk)
        status = m_curve2->sampleParams(seeds2, nullptr, nullptr);
    if (status != kOk)
        return status;
    // The product is taken in 64 bits so large counts cannot overflow. Example: 100 by 81 seeds is
    // 8100, which is refused, while 80 by 100 is exactly 8000 and still runs.
    if (int64_t(seeds1.count()) * seeds2.count() > kMaxSeedPairs)
        return kFailed;
    for (int32_t i = 0; i < seeds1.count(); ++i) {
        for (int32_t j = 0; j < seeds2.count(); ++j) {
            double u1 = 0.0;
            double u2 = 0.0;
            // A seed pair that fails to converge is only skipped; only a failed append ends the
            // search.
            if (refine(seeds1[i], seeds2[j], u1, u2, tol) != kOk)
                continue;
            KcGePoint3d p1;
            KcGePoint3d p2;
            // The distance is checked again at the normalised parameters, because normalisation
            // may have moved them away from where the search converged.
            if (m_curve1->evalPoint(u1, p1) != kOk || m_curve2->evalPoint(u2, p2) != kOk ||
                (p1 - p2).length() > tol)
                continue;
            status = add(u1, u2, list1, list2);
            if (status != kOk)
                return status;
        }
    }
    return kOk;
}

int KyQxPair::filletParams(double a, double b, double& radius, double& u1, double& u2)
{
    // a and b are the fractions of each curve's range that the fillet may use; each must lie in
    // (kLengthTol, 1].
    if (!(a > kLengthTol && a <= 1.0 && b > kLengthTol && b <= 1.0))
        return kFailed;
    u1 = 0.0;
    u2 = 0.0;
    const double end1 = m_curve1->endParam();
    const double start2 = m_curve2->startParam();
    KcGeVector3d d1[3];
    KcGeVector3d d2[3];
    int status = m_curve1->evalDerivatives(end1, 1, d1);
    if (status == kOk)
        status = m_curve2->evalDerivatives(start2, 1, d2);
    if (status != kOk)
        return status;
    // g is the side on which both offsets are taken. Its sign comes from the z of the cross
    // product of the derivatives at the joint, that is, which way the path turns in XY.
    double g = -1.0;
    const double h = d1[1].crossProduct(d2[1]).z;
    if (std::fabs(h) > kParamTol) {
        g = h > 0.0 ? 1.0 : -1.0;
    } else {
        double k1 = 0.0;
        double k2 = 0.0;
        status = m_curve2->curvatureAt(start2, k2, nullptr);
        if (status == kOk && d1[1].dotProduct(d2[1]) < 0.0) {
            status = m_curve1->curvatureAt(end1, k1, nullptr);
            g = k1 - k2 > 0.0 ? 1.0 : -1.0;
        } else {
            g = k2 > 0.0 ? 1.0 : -1.0;
        }
        if (status != kOk)
            return status;
    }
    // Example: a = 0.25 on a range [0, 4] ending at the joint gives low1 = 3, so u1 must come from
    // the last quarter of the range.
    const double low1 = end1 - a * (end1 - m_curve1->startParam());
    const double high2 = start2 + b * (m_curve2->endParam() - start2);
    // Offsetting both curves by the same signed radius along Z makes their crossing the centre of
    // a circle of that radius touching both. The offsets' crossing parameters are returned as the
    // curves' parameters.
    KyPyQx offset1(m_curve1, 0.0, &kZAxis);
    KyPyQx offset2(m_curve2, 0.0, &kZAxis);
    const KyQxPair offsets(&offset1, &offset2, 0);
    double r = radius;
    // Tries r, then r/2, then r/4. radius is written back only with an accepted result.
    for (int attempt = 0; attempt < 3; ++attempt, r /= 2.0) {
        offset1.setDistance(g * r);
        offset2.setDistance(g * r);
        double v1 = 0.0;
        double v2 = 0.0;
        // Searches first from the joint, then from the far edges of the allowed windows.
        bool found = offsets.refine(end1, start2, v1, v2, kParamTol) == kOk;
        if (!found)
            found = offsets.refine(low1, high2, v1, v2, kParamTol) == kOk;
        if (found && v1 >= low1 && v1 <= end1 && v2 >= start2 && v2 <= high2) {
            u1 = v1;
            u2 = v2;
            radius = r;
            return kOk;
        }
    }
    return kNoResult;
}

int KyQxPair::intersectApparent(const KcGeVector3d& viewDir, KySxXz& list1, KySxXz& list2)
{
    list1.clear();
    list2.clear();
    // The projections are new curves made here and deleted at the end. Every exit after they are
    // made, including the breaks, passes through the deletes.
    const KyPm plane(viewDir);
    KyQx* projection1 = m_curve1->projectOnPlane(plane, nullptr, true);
    KyQx* projection2 = m_curve2->projectOnPlane(plane, nullptr, true);
    int status = kOk;
    if (projection1 == nullptr || projection2 == nullptr)
        status = kFailed;
    KySxXz on1;
    KySxXz on2;
    if (status == kOk)
        status = intersectCurvePair(projection1, projection2, on1, on2, kLengthTol);
    for (int32_t i = 0; status == kOk && i < on1.count(); ++i) {
        KcGePoint3d inPlane;
        KcGePoint3d world;
        // Crossings are found in the plane's own 2-D coordinates; plane.evalPoint lifts each one
        // back to a world point.
        if (projection1->evalPoint(on1[i], inPlane) != kOk || plane.evalPoint(inPlane.x, inPlane.y, world) != kOk) {
            status = kFailed;
            break;
        }
        // The sight line through the crossing finds it on each curve.
        const KyUndX sight(world, viewDir, -kInfinity, kInfinity);
        KySxXz lineA;
        KySxXz hits1;
        KySxXz lineB;
        KySxXz hits2;
        if (intersectCurvePair(&sight, m_curve1, lineA, hits1, kLengthTol) != kOk ||
            intersectCurvePair(&sight, m_curve2, lineB, hits2, kLengthTol) != kOk) {
            status = kFailed;
            break;
        }
        // Each hit of the sight line on curve 1 is paired with each hit on curve 2; add drops
        // repeats.
        for (int32_t j = 0; status == kOk && j < hits1.count(); ++j)
            for (int32_t k = 0; status == kOk && k < hits2.count(); ++k)
                status = add(hits1[j], hits2[k], list1, list2);
    }
    delete projection1;
    delete projection2;
    return status;
}

KyZxs::~KyZxs() = default;

int KyZxs::intersect(KySxXz& list1, KySxXz& list2, double)
{
    list1.clear();
    list2.clear();
    // The casts rely on makeCurvePair choosing this class only when both kinds are straight.
    const KyZx& line1 = static_cast<const KyZx&>(*m_curve1);
    const KyZx& line2 = static_cast<const KyZx&>(*m_curve2);
    const KcGeVector3d d1 = line1.direction();
    const KcGeVector3d d2 = line2.direction();
    const double a = d1.length();
    const double b = d2.length();
    // A direction shorter than kParamTol is left unnormalised rather than divided by a near-zero
    // length.
    const KcGeVector3d v1 = a > kParamTol ? d1 / a : d1;
    const KcGeVector3d v2 = b > kParamTol ? d2 / b : d2;
    const KcGePoint3d& base1 = line1.basePoint();
    const KcGePoint3d& base2 = line2.basePoint();
    const double c = std::fabs(v1.dotProduct(v2));
    // |cos| within kParamTol of 1 means the lines are parallel: nothing is added, even when they
    // overlap.
    if (std::fabs(c - 1.0) <= kParamTol)
        return kOk;
    double t1 = 0.0;
    double t2 = 0.0;
    if (c <= kParamTol) {
        KcGePoint3d foot;
        double distance = 0.0;
        if (line1.closestPointExcept(base2, foot, t1, distance, kParamTol, kInfinity) != kOk)
            return kOk;
        const KcGeVector3d w = foot - base2;
        for (unsigned i = 0; i < 3; ++i) {
            if (std::fabs(v2[i]) > kParamTol) {
                t2 = w[i] / d2[i];
                break;
            }
        }
    } else {
        // n is the unit common normal, and e is |v1 x v2| measured along it. The triple products
        // give the distances along unit directions, and dividing by a and b turns them into
        // parameters of the unnormalised directions. For skew lines these are the closest points,
        // which the check below rejects.
        const KcGeVector3d cross = v1.crossProduct(v2);
        KcGeVector3d n = cross;
        vecNormalizeAbove3(n, kLengthTol);
        const double e = cross.dotProduct(n);
        const KcGeVector3d w = base2 - base1;
        t1 = w.crossProduct(v2).dotProduct(n) / (e * a);
        t2 = -v1.crossProduct(w).dotProduct(n) / (e * b);
    }
    KcGePoint3d p1;
    KcGePoint3d p2;
    line1.evalPoint(t1, p1);
    line2.evalPoint(t2, p2);
    // The tolerance is relative to p1's distance from the origin, never below kParamTol. Any
    // coordinate that differs by more than this means the lines pass without meeting.
    const double eps = std::max(p1.asVector().length() * kParamTol, kParamTol);
    for (unsigned i = 0; i < 3; ++i) {
        if (std::fabs(p1.asVector()[i] - p2.asVector()[i]) > eps)
            return kOk;
    }
    // A parameter outside a segment's or ray's range means the crossing is off that curve, so
    // nothing is added.
    if (!line1.normalizeParam(t1) || !line2.normalizeParam(t2))
        return kOk;
    return add(t1, t2, list1, list2);
}

int KyZxs::filletParams(double a, double b, double& radius, double& u1, double& u2)
{
    if (!(a > kLengthTol && a <= 1.0 && b > kLengthTol && b <= 1.0))
        return kFailed;
    u1 = 0.0;
    u2 = 0.0;
    KcGeVector3d dir1;
    KcGeVector3d dir2;
    double length1 = 0.0;
    double length2 = 0.0;
    if (chordDirection(m_curve1, dir1, length1) != kOk || chordDirection(m_curve2, dir2, length2) != kOk)
        return kNoResult;
    const double cosine = dir1.dotProduct(dir2);
    // Chords turning fully back (cosine near -1) are rejected before the division by 1 + cosine.
    if (cosine + 1.0 < kParamTol)
        return kNoResult;
    // ratio is tan(theta/2) for the angle theta between the chord directions, so f = radius *
    // ratio is the distance from the corner to each tangent point. Perpendicular chords (cosine 0)
    // give ratio 1 and f = radius.
    const double ratio = std::sqrt(std::max(0.0, 1.0 - cosine) / (1.0 + cosine));
    double f = radius * ratio;
    const double limit = std::min(length2 * b, length1 * a);
    // Example: radius 10, ratio 1, length1 4 and a 0.5 give limit 2 (when the other side allows
    // more), so f = 2 and radius becomes 2.
    if (f > limit) {
        f = limit;
        radius = f / ratio;
    }
    // f / length is f as a fraction of each chord, stepped back from curve 1's end and forward
    // from curve 2's start.
    u1 = m_curve1->endParam() - f / length1;
    u2 = m_curve2->startParam() + f / length2;
    return kOk;
}

KyXxTyYf::~KyXxTyYf() = default;

int KyXxTyYf::intersect(KySxXz& list1, KySxXz& list2, double tol)
{
    list1.clear();
    list2.clear();
    const KyZx& line = static_cast<const KyZx&>(*m_curve1);
    const KyTyQx& ellipse = static_cast<const KyTyQx&>(*m_curve2);
    const KcGeVector3d d = line.direction();
    KcGeVector3d u = d;
    vecNormalizeAbove3(u, kLengthTol);
    const KcGePoint3d& base = line.basePoint();
    const KcGeVector3d normal = ellipse.unitNormal();
    // The line runs along the ellipse's normal, so it pierces the plane at one point. base is
    // first moved along d onto the plane when it is off it, then that point is tested against both
    // curves.
    if (std::fabs(std::fabs(u.dotProduct(normal)) - 1.0) <= kUnitNormalTol) {
        KcGePoint3d candidate = base;
        if (std::fabs(d.dotProduct(ellipse.centre() - base)) > kLengthTol) {
            const KyPm plane(ellipse.centre(), normal, nullptr);
            const int status = plane.projectAlong(base, d, candidate, false);
            if (status != kOk)
                return status;
        }
        KcGePoint3d closest;
        double u1 = 0.0;
        double u2 = 0.0;
        double distance = kInfinity;
        ellipse.closestPointTo(candidate, closest, u2, distance, false);
        if (distance > tol)
            return kFailed;
        distance = kInfinity;
        if (line.closestPointExcept(candidate, closest, u1, distance, kParamTol, kInfinity) != kOk || distance > tol)
            return kFailed;
        return add(u1, u2, list1, list2);
    }
    // n is perpendicular to the line in XY, so n . (P - base) = 0 holds on the vertical plane
    // through the line. The three dot products are the cosine, sine and constant terms of that
    // equation for the ellipse's point at t.
    const KcGeVector3d n = kZAxis.crossProduct(d);
    int count = 0;
    double roots[2] = {0.0, 0.0};
    int status = solveCosSinEquation(n.dotProduct(ellipse.majorAxis()), n.dotProduct(ellipse.minorAxis()),
                                     n.dotProduct(ellipse.centre() - base), count, roots[0], roots[1]);
    if (status != kOk)
        return status;
    for (int i = 0; i < count; ++i) {
        double t = roots[i];
        // Roots outside the arc's range are dropped.
        if (!ellipse.normalizeParam(t))
            continue;
        KcGePoint3d p;
        ellipse.evalPoint(t, p);
        KcGePoint3d closest;
        double u1 = 0.0;
        double distance = kInfinity;
        // A root meets the line's vertical plane but may be above or below the line, so its 3-D
        // distance to the line is checked. The negated test also drops a NaN distance.
        if (line.closestPointExcept(p, closest, u1, distance, kParamTol, kInfinity) != kOk || !(distance < tol))
            continue;
        status = add(u1, t, list1, list2);
        if (status != kOk)
            return status;
    }
    return kOk;
}

KyTyQxEllipArc::~KyTyQxEllipArc() = default;

int KyTyQxEllipArc::intersect(KySxXz& list1, KySxXz& list2, double tol)
{
    list1.clear();
    list2.clear();
    const KyTyQx& given1 = static_cast<const KyTyQx&>(*m_curve1);
    const KyTyQx& given2 = static_cast<const KyTyQx&>(*m_curve2);
    // Working copies: mapBy changes them, while the given curves stay untouched and supply the
    // returned parameters.
    KyTyQx e1(given1);
    KyTyQx e2(given2);
    const KcGeVector3d na = e1.unitNormal();
    const KcGeVector3d nb = e2.unitNormal();
    // Planes that are not parallel go to the general solver.
    if (std::fabs(std::fabs(na.dotProduct(nb)) - 1.0) > kUnitNormalTol)
        return KyQxPair::intersect(list1, list2, tol);
    // Parallel but distinct planes cannot meet.
    if (!e1.isCoplanarWith(e2))
        return kFailed;
    // When the common normal is not Z, both copies are moved into a frame whose Z is that normal,
    // so the work below happens in XY.
    if (std::fabs(na.z - 1.0) > kUnitNormalTol) {
        const KyFS frame{Ky3X(na)};
        KyFS inverse;
        int status = inverse.setInverse(frame);
        if (status == kOk)
            status = e1.mapBy(inverse);
        if (status == kOk)
            status = e2.mapBy(inverse);
        if (status != kOk)
            return status;
    }
    double r1 = 0.0;
    double r2 = 0.0;
    const bool circle1 = e1.isCircle(r1);
    const bool circle2 = e2.isCircle(r2);
    if (circle1 && circle2) {
        // Work from the smaller circle towards the larger one.
        const bool firstLarger = r1 > r2;
        const KyTyQx& small = firstLarger ? e2 : e1;
        const KyTyQx& large = firstLarger ? e1 : e2;
        const double r = std::min(r1, r2);
        const double R = std::max(r1, r2);
        const double D = (large.centre() - small.centre()).length();
        // No crossing when the circles are concentric, too far apart, or one lies inside the
        // other.
        if (D <= kLengthTol || D - r - R > kLengthTol || R - D - r > kLengthTol)
            return kOk;
        // The law of cosines at the small centre gives the angle from the direction of the large
        // centre to a crossing. Example: r = 1, R = 2, D = 2 gives (4 + 1 - 4) / 4 = 0.25, and
        // crossings at +acos(0.25) and -acos(0.25).
        const double cosine = (D * D + r * r - R * R) / (2.0 * r * D);
        double offsets[2] = {0.0, 0.0};
        int n = 1;
        // Near plus or minus 1 the circles touch: one point, at angle 0 (outside) or pi (inside).
        if (std::fabs(cosine) > 0.999999999) {
            offsets[0] = cosine > 0.0 ? 0.0 : kPi;
        } else {
            n = 2;
            offsets[0] = -std::acos(cosine);
            offsets[1] = std::acos(cosine);
        }
        double towards = 0.0;
        if (small.angleOfPoint(large.centre(), towards) != kOk)
            return kOk;
        for (int i = 0; i < n; ++i) {
            double ts = towards + offsets[i];
            if (!small.normalizeParam(ts))
                continue;
            KcGePoint3d p;
            small.evalPoint(ts, p);
            double tl = 0.0;
            if (large.angleOfPoint(p, tl) != kOk || !large.normalizeParam(tl))
                continue;
            // The order of arguments puts e1's parameter first, matching curve 1; add then applies
            // the swapped flag.
            const int status = firstLarger ? add(tl, ts, list1, list2) : add(ts, tl, list1, list2);
            if (status != kOk)
                return status;
        }
        return kOk;
    }
    if (circle1 || circle2) {
        KyTyQx& circle = circle1 ? e1 : e2;
        KyTyQx& ellipse = circle1 ? e2 : e1;
        // Putting the longer axis first makes the frame's x the major axis, matching the (major,
        // minor) semi-axes passed below.
        if (vecLength3(ellipse.majorAxis()) < vecLength3(ellipse.minorAxis()))
            ellipse.makeMajorFirst();
        // Into the frame of the ellipse's axes, where both conics are aligned.
        KyFS frame;
        KyFS inverse;
        int status = inverseFrame(ellipse.centre(), ellipse.majorAxis(), ellipse.minorAxis(), frame, inverse);
        KcGePoint3d centre;
        if (status == kOk)
            status = inverse.transformPoint(circle.centre(), centre);
        if (status != kOk)
            return status;
        std::vector<KcGePoint3d> points;
        const double radius = circle1 ? r1 : r2;
        // The circle is passed with equal semi-axes at its mapped centre, and the ellipse centred
        // at the origin.
        intersectAlignedConics(centre.x, centre.y, radius, radius, 0.0, 0.0,
                               vecLength3(ellipse.majorAxis()), vecLength3(ellipse.minorAxis()), points);
        for (const KcGePoint3d& local : points) {
            KcGePoint3d p;
            KcGePoint3d inPlane;
            frame.transformPoint(local, inPlane);
            // Back to the given curves' space for their parameters.
            p = inPlane;
            // Points go back out of the normal frame only when they were moved into it above.
            if (std::fabs(na.z - 1.0) > kUnitNormalTol) {
                const KyFS normalFrame{Ky3X(na)};
                normalFrame.transformPoint(inPlane, p);
            }
            KcGePoint3d closest;
            double u1 = 0.0;
            double u2 = 0.0;
            double distance = 0.0;
            // The parameters come from closest points on the given curves, because the copies were
            // moved and their axes may have been exchanged.
            if (given1.closestPointExcept(p, closest, u1, distance, kParamTol, kInfinity) != kOk ||
                given2.closestPointExcept(p, closest, u2, distance, kParamTol, kInfinity) != kOk ||
                !given1.normalizeParam(u1) || !given2.normalizeParam(u2))
                continue;
            status = add(u1, u2, list1, list2);
            if (status != kOk)
                return status;
        }
        return kOk;
    }
    if (given1.inPlaneCoords())
        return KyQxPair::intersect(list1, list2, tol);
    // An affine map keeps every parameter, so the general solver may run on
    // the mapped copies (axes kept as given: exchanging them would shift a
    // full ellipse's parameters).
    KyFS frame;
    KyFS inverse;
    int status = inverseFrame(e1.centre(), e1.majorAxis(), e1.minorAxis(), frame, inverse);
    if (status == kOk)
        status = e1.mapBy(inverse);
    if (status == kOk)
        status = e2.mapBy(inverse);
    if (status == kOk && e2.liesInXYPlane()) {
        // The mapped pair carries this pair's swapped flag, so its add writes results in the
        // caller's order.
        KyQxPair mapped(&e1, &e2, m_swapped);
        return mapped.intersect(list1, list2, tol);
    }
    return KyQxPair::intersect(list1, list2, tol);
}

KyQxCompositeCurve::~KyQxCompositeCurve() = default;

int KyQxCompositeCurve::intersect(KySxXz& list1, KySxXz& list2, double)
{
    // Lists are cleared so the caller sees no stale crossings alongside the failure.
    list1.clear();
    list2.clear();
    return kFailed;
}

int KyQxCompositeCurve::intersectApparent(const KcGeVector3d&, KySxXz& list1, KySxXz& list2)
{
    list1.clear();
    list2.clear();
    return kFailed;
}

KyQxCompositeCompositeCurve::~KyQxCompositeCompositeCurve() = default;

int KyQxCompositeCompositeCurve::intersect(KySxXz& list1, KySxXz& list2, double)
{
    list1.clear();
    list2.clear();
    return kFailed;
}

int KyQxCompositeCompositeCurve::intersectApparent(const KcGeVector3d&, KySxXz& list1, KySxXz& list2)
{
    list1.clear();
    list2.clear();
    return kFailed;
}

int makeCurvePair(const KyQx* c1, const KyQx* c2, bool mayReorder, KyQxPair*& pair)
{
    // The caller owns the pair and deletes it. nothrow new yields null, which is reported as
    // kNoMemory.
    pair = nullptr;
    int k1 = c1->kind();
    int k2 = c2->kind();
    int32_t swapped = 0;
    // After this step k1 <= k2, so each closed form below is reached only in the order it tests.
    if (k2 < k1) {
        if (!mayReorder) {
            pair = new (std::nothrow) KyQxPair(c1, c2, 0);
            return pair == nullptr ? kNoMemory : kOk;
        }
        std::swap(c1, c2);
        std::swap(k1, k2);
        swapped = 1;
    }
    if (isStraightKind(k1) && isStraightKind(k2))
        pair = new (std::nothrow) KyZxs(c1, c2, swapped);
    else if (isStraightKind(k1) && k2 == KyCurveKind::kEllipse)
        pair = new (std::nothrow) KyXxTyYf(c1, c2, swapped);
    else if (k1 == KyCurveKind::kEllipse && k2 == KyCurveKind::kEllipse)
        pair = new (std::nothrow) KyTyQxEllipArc(c1, c2, swapped);
    else if (k1 == kComposite && k2 == kComposite)
        pair = new (std::nothrow) KyQxCompositeCompositeCurve(c1, c2, swapped);
    else if (k2 == kComposite)
        pair = new (std::nothrow) KyQxCompositeCurve(c1, c2, swapped);
    else
        pair = new (std::nothrow) KyQxPair(c1, c2, swapped);
    return pair == nullptr ? kNoMemory : kOk;
}

// End points of `curve` lying within tol of `other`, added in the roles
// given by `curveFirst`.
static int addEndPointHits(const KyQx* curve, const KyQx* other, bool curveFirst, KySxXz& list1, KySxXz& list2,
                           double tol)
{
    // Start, then end. Ends that cannot be evaluated are skipped.
    for (int end = 0; end < 2; ++end) {
        KcGePoint3d p;
        const int evaluated = end == 0 ? curve->startPoint(p) : curve->endPoint(p);
        if (evaluated != kOk)
            continue;
        KcGePoint3d closest;
        double t = 0.0;
        double distance = kInfinity;
        if (other->closestPointExcept(p, closest, t, distance, kParamTol, kInfinity) != kOk || distance > tol)
            continue;
        const double own = end == 0 ? curve->startParam() : curve->endParam();
        // addParamPair's duplicate check keeps an end that the solver already reported from being
        // listed twice.
        const int status = curveFirst ? addParamPair(own, t, 0, list1, list2) : addParamPair(t, own, 0, list1, list2);
        if (status != kOk)
            return status;
    }
    return kOk;
}

int intersectCurvePair(const KyQx* c1, const KyQx* c2, KySxXz& list1, KySxXz& list2, double tol)
{
    KyQxPair* pair = nullptr;
    int status = makeCurvePair(c1, c2, true, pair);
    if (status != kOk)
        return status;
    status = pair->intersect(list1, list2, tol);
    // Kinds are read from the caller's curves, and the ends are added after the solver's
    // crossings.
    if (status == kOk && c1->kind() != KyCurveKind::kSegment)
        status = addEndPointHits(c1, c2, true, list1, list2, tol);
    if (status == kOk && c2->kind() != KyCurveKind::kSegment)
        status = addEndPointHits(c2, c1, false, list1, list2, tol);
    delete pair;
    return status;
}

int curvePairNewton(const KyQx* c1, const KyQx* c2, double t1, double t2, double& u1, double& u2, double tol)
{
    // Built directly and unswapped, so refine runs the general search in the caller's order.
    const KyQxPair pair(c1, c2, 0);
    return pair.refine(t1, t2, u1, u2, std::max(tol, kParamTol));
}

int curveLiesOnCurve(const KyQx* c1, const KyQx* c2, double tol, int& yes)
{
    yes = 0;
    KyQxPair* pair = nullptr;
    int status = makeCurvePair(c1, c2, true, pair);
    if (status != kOk)
        return status;
    int within = 0;
    // Three sample points of the pair's second curve are checked, which may be the caller's first
    // curve after reordering. A failed evaluation or a sample farther than tol ends the loop,
    // leaving yes at 0.
    for (int i = 0; i < 3; ++i) {
        double t = 0.0;
        KcGePoint3d p;
        KcGeVector3d d1;
        if (pair->curve2()->evalAtRandomParam(t, p, d1) != kOk)
            break;
        KcGePoint3d closest;
        double u = 0.0;
        double distance = kInfinity;
        status = pair->curve1()->closestPointTo(p, closest, u, distance, false);
        if (status != kOk)
            break;
        if (distance > tol)
            break;
        ++within;
    }
    delete pair;
    if (status == kOk && within == 3)
        yes = 1;
    return status;
}

int chordDirection(const KyQx* curve, KcGeVector3d& dir, double& length)
{
    KcGePoint3d start;
    KcGePoint3d end;
    int status = curve->startPoint(start);
    if (status == kOk)
        status = curve->endPoint(end);
    if (status != kOk)
        return status;
    dir = end - start;
    length = dir.length();
    // A closed curve, or one whose ends coincide, has no chord direction.
    if (length <= kLengthTol)
        return kNoResult;
    dir /= length;
    return kOk;
}
