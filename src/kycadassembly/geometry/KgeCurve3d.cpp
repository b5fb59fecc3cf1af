/*
 * Gives the 3D curve interface its defaults: the virtual queries answer neutrally, totalLength
 * asks length over the interval getInterval writes, and getSamplePoints runs a recursive adaptive
 * sampler through evalPoint. The sampler appends the start point, lets subdivide append interior
 * points in parameter order, then appends the end point. Any non-finite sample rolls both arrays
 * back to the lengths they had on entry.
 */
#include "geometry/KgeCurve3d.h"

#include <cmath>

#include "geometry/KgeGeometryHelpers.h"

namespace
{
// The deepest level the adaptive sampler splits to (levels 0 to 20).
constexpr int kMaxSampleDepth = 20;
// Weights of the two off-centre flatness probes.
constexpr double kProbeNear = 0.3102637;
constexpr double kProbeFar = 0.6897363;

// Weighted combination of two points; with weights summing to 1 it is the point at that fraction
// along the chord from p to q.
KcGePoint3d blend(const KcGePoint3d& p, double wp, const KcGePoint3d& q, double wq)
{
    return KcGePoint3d(p.x * wp + q.x * wq, p.y * wp + q.y * wq, p.z * wp + q.z * wq);
}

bool within(const KcGePoint3d& p, const KcGePoint3d& q, double tol)
{
    return p.distanceTo(q) <= tol;
}
} // namespace

KgeCurve3d* KgeCurve3d::transformBy(const KcGeMatrix3d&)
{
    return this;
}

KgeBox3d& KgeCurve3d::boundBlock(KgeBox3d& box) const
{
    box = KgeBox3d();
    return box;
}

bool KgeCurve3d::evalPoint(double, KcGePoint3d&) const
{
    return false;
}

bool KgeCurve3d::evalDeriv(double, int, KcGeVector3d&) const
{
    return false;
}

bool KgeCurve3d::closestParam(const KcGePoint3d&, const KcGeInterval*, double&) const
{
    return false;
}

bool KgeCurve3d::paramOf(const KcGePoint3d&, double&) const
{
    return false;
}

void KgeCurve3d::getInterval(KcGeInterval&) const {}

bool KgeCurve3d::setInterval(const KcGeInterval&)
{
    return false;
}

bool KgeCurve3d::isEqualTo(const KgeCurve3d&, const KcGeTol&) const
{
    return false;
}

bool KgeCurve3d::isClosed(const KcGeTol&) const
{
    return false;
}

double KgeCurve3d::length(double, double) const
{
    return 0.0;
}

double KgeCurve3d::totalLength() const
{
    // The interval stays unbounded with bounds 0 when getInterval writes nothing, so the base then
    // returns length(0, 0).
    KcGeInterval interval = kgeUnboundedInterval();
    getInterval(interval);
    return length(interval.lowerBound(), interval.upperBound());
}

double KgeCurve3d::paramAtLength(double, double, bool) const
{
    return 0.0;
}

bool KgeCurve3d::getSamplePoints(double fromParam, double toParam, double approxEps, KcArray<KcGePoint3d>& points,
                                 KcArray<double>* params) const
{
    // A tolerance no distance can meet would split to the depth limit.
    if (!std::isfinite(approxEps) || approxEps < 0.0)
        return false;
    // A zero tolerance becomes 1e-15 so that pieces which are flat up to rounding error can still
    // pass.
    const double tol = approxEps == 0.0 ? 1e-15 : approxEps;
    // These are the lengths on entry, so a failure can truncate back to them and leave earlier
    // contents untouched.
    const int pointCount = points.length();
    const int paramCount = params ? params->length() : 0;
    KcGePoint3d pnt;
    bool finite = finitePoint(fromParam, pnt);
    if (finite) {
        points.append(pnt);
        if (params)
            params->append(fromParam);
        // The end point is evaluated after the subdivision so it is appended last, keeping the
        // arrays in increasing parameter order.
        finite = subdivide(fromParam, toParam, 0, tol, points, params) && finitePoint(toParam, pnt);
    }
    if (!finite) {
        points.setLogicalLength(pointCount);
        if (params)
            params->setLogicalLength(paramCount);
        return false;
    }
    points.append(pnt);
    if (params)
        params->append(toParam);
    return true;
}

bool KgeCurve3d::finitePoint(double param, KcGePoint3d& pnt) const
{
    // The reset is needed because evalPoint may leave the output untouched; a curve that cannot
    // evaluate then yields the default point, which counts as finite.
    pnt = KcGePoint3d();
    evalPoint(param, pnt);
    return isFinitePoint(pnt);
}

bool KgeCurve3d::subdivide(double a, double b, int depth, double tol, KcArray<KcGePoint3d>& points,
                           KcArray<double>* params) const
{
    // Depth 0 is the whole range. Past depth 20 a piece is accepted unchecked, so one call adds at
    // most 2^21 - 1 interior points.
    if (depth > kMaxSampleDepth)
        return true;
    const double m = (a + b) / 2.0;
    KcGePoint3d pa, pb, pm, pNear, pFar;
    // Both ends are evaluated again for every piece, and any non-finite sample aborts the whole
    // recursion.
    if (!finitePoint(a, pa) || !finitePoint(b, pb) || !finitePoint(m, pm) ||
        !finitePoint(kProbeNear * a + kProbeFar * b, pNear) || !finitePoint(kProbeFar * a + kProbeNear * b, pFar))
        return false;
    // A piece is flat when each probe lies within tol of the chord point at the same fraction. For
    // example, a straight line at uniform speed is flat at depth 0 and yields only its two end
    // points.
    const bool flat = within(pm, blend(pa, 0.5, pb, 0.5), tol) &&
                      within(pNear, blend(pa, kProbeNear, pb, kProbeFar), tol) &&
                      within(pFar, blend(pa, kProbeFar, pb, kProbeNear), tol);
    if (flat)
        return true;
    // The walk goes left half first, then the midpoint, then the right half; this in-order walk
    // keeps the points sorted by parameter.
    if (!subdivide(a, m, depth + 1, tol, points, params))
        return false;
    points.append(pm);
    if (params)
        params->append(m);
    return subdivide(m, b, depth + 1, tol, points, params);
}
