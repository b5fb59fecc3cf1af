/*
 * Supplies the default bodies of the 2D curve interface, plus a few non-virtual helpers built on
 * those virtuals. Each virtual returns its neutral answer, so a derived curve overrides only what
 * it supports. ownInterval reads the range through getInterval, and getUniformPoints and
 * pointAtFraction evaluate points across that range. closestPointTo chains closestParam into
 * evalPoint. On the base alone, every evaluation fails, so the helpers give default-constructed
 * points or empty arrays.
 */
#include "geometry/KgeCurve.h"

#include "geometry/KgeGeometryHelpers.h"

KgeCurve* KgeCurve::transformBy(const KcGeMatrix2d&)
{
    return this;
}

KgeBox2d& KgeCurve::boundBlock(KgeBox2d& box, const KcGeInterval*) const
{
    // The reset is needed because the caller's box may still hold an earlier result.
    box = KgeBox2d();
    return box;
}

bool KgeCurve::evalPoint(double, KcGePoint2d&) const
{
    return false;
}

bool KgeCurve::evalDeriv(double, int, KcGeVector2d&) const
{
    return false;
}

bool KgeCurve::closestParam(const KcGePoint2d&, const KcGeInterval*, double&) const
{
    return false;
}

bool KgeCurve::paramOf(const KcGePoint2d&, double&) const
{
    return false;
}

void KgeCurve::getInterval(KcGeInterval&) const {}

KgeCurve* KgeCurve::resetInterval()
{
    return this;
}

bool KgeCurve::setInterval(const KcGeInterval&)
{
    return false;
}

bool KgeCurve::isEqualTo(const KgeCurve&, const KcGeTol&) const
{
    return false;
}

bool KgeCurve::isClosed(const KcGeTol&) const
{
    return false;
}

double KgeCurve::length(double, double) const
{
    return 0.0;
}

double KgeCurve::totalLength() const
{
    return 0.0;
}

double KgeCurve::paramAtLength(double, double, bool) const
{
    return 0.0;
}

bool KgeCurve::getSamplePoints(double, double, double, KcArray<KcGePoint2d>&, KcArray<double>*) const
{
    return false;
}

bool KgeCurve::area(double, double, double&, const KcGeTol&) const
{
    return false;
}

KcGeInterval KgeCurve::ownInterval() const
{
    // Starting unbounded matters: a curve whose getInterval writes nothing leaves this value, and
    // getUniformPoints then reads it as having no range.
    KcGeInterval interval = kgeUnboundedInterval();
    getInterval(interval);
    return interval;
}

KcGePoint2d KgeCurve::closestPointTo(const KcGePoint2d& pnt) const
{
    double param = 0.0;
    // With no range passed, an override such as the arc's falls back to its own interval.
    if (!closestParam(pnt, nullptr, param))
        return KcGePoint2d();
    KcGePoint2d closest;
    evalPoint(param, closest);
    return closest;
}

void KgeCurve::getUniformPoints(int n, KcArray<KcGePoint2d>& points) const
{
    points.removeAll();
    const KcGeInterval interval = ownInterval();
    // An n of 0 or 1 yields nothing, which also keeps the step below from dividing by n - 1 = 0.
    if (!interval.isBoundedBelow() || !interval.isBoundedAbove() || n <= 1)
        return;
    const double lower = interval.lowerBound();
    const double upper = interval.upperBound();
    // Example: interval 0 to 2pi with n = 5 gives step pi/2, so points fall at 0, pi/2, pi, 3pi/2
    // and, for an open curve only, 2pi.
    const double step = (upper - lower) / (n - 1);
    KcGePoint2d pnt;
    evalPoint(lower, pnt);
    points.append(pnt);
    // Only interior points are made here; the two ends are handled outside the loop so the upper
    // one can be dropped.
    for (int i = 1; i < n - 1; ++i) {
        evalPoint(lower + i * step, pnt);
        points.append(pnt);
    }
    // A closed curve would repeat its first point.
    if (!isClosed(kgeZeroTol())) {
        evalPoint(upper, pnt);
        points.append(pnt);
    }
}

bool KgeCurve::getSampleRange(double fromParam, double toParam, double approxEps, KcArray<KcGePoint2d>& points,
                              KcArray<double>* params) const
{
    // Unlike getSamplePoints, which appends, this starts from empty arrays.
    points.removeAll();
    if (params)
        params->removeAll();
    return getSamplePoints(fromParam, toParam, approxEps, points, params);
}

KcGePoint2d KgeCurve::pointAtFraction(double f) const
{
    const KcGeInterval interval = ownInterval();
    KcGePoint2d pnt;
    // An f outside 0 to 1 extrapolates along the parameter; f = 0.25 on 0 to 2pi gives parameter
    // pi/2. For a curve that writes no interval both bounds are 0, so every f evaluates parameter
    // 0.
    evalPoint((1.0 - f) * interval.lowerBound() + f * interval.upperBound(), pnt);
    return pnt;
}
