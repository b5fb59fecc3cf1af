/*
 * Base 2D curve facade that owns one implementation curve through m_imp. It deletes m_imp on
 * destruction and copies it through the virtual cloneImpObject. Queries forward to m_imp. NURBS
 * curves are answered through their own evaluation and projection calls, and only after their
 * definition is checked. Methods with an optional ok flag clear it first and set it only on
 * success. Distance queries build a temporary kernel curve from arcs, segments or NURBS data, wrap
 * it in MyGeCurve2d, and delete it after one use.
 */
#include "KcGeCurve2d.h"

#include <cmath>

#include "curvekernel/KyTyQx.h"
#include "curvekernel/KyZx.h"
#include "geometry/KcGeArcFacadeRules.h"
#include "geometry/KgeEllipArc.h"
#include "geometry/KgeGeometryHelpers.h"
#include "geometry/KgeKnotVector.h"
#include "geometry/KgeLineSeg.h"
#include "geometry/KgeNurbCurve.h"
#include "geometry/MyGeCurve2d.h"
#include "KyMathConstants.h"

namespace
{
using KcGeArcFacadeRules::intoOneTurn;

// The interval the facade hands to its curve before asking for bounds.
KcGeInterval startInterval()
{
    // The interval's bounds and bounded flags are left to the curve's getInterval. Only the tight
    // 1e-12 tolerance is preset.
    KcGeInterval interval;
    interval.setTolerance(1e-12);
    return interval;
}

const KgeNurbCurve* asNurb(const KgeCurve* imp)
{
    // Null for a null implementation or any kind other than a NURBS curve.
    return imp != nullptr && imp->kind() == Kge::kKindNurbCurve ? static_cast<const KgeNurbCurve*>(imp) : nullptr;
}

void setOk(bool* ok, bool value)
{
    // Callers may pass null when they do not want the flag.
    if (ok != nullptr)
        *ok = value;
}

KyQx* kernelCircularArc(const KgeEllipArc& arc)
{
    const KcGeVector2d& major = arc.majorAxis();
    const KcGeVector2d& minor = arc.minorAxis();
    // The major axis direction, folded into [0, 2 pi) so that v and u start from a non-negative
    // base.
    double a = std::atan2(major.y, major.x);
    if (a < 0.0)
        a += KyMath::kTwoPi;
    const double offset = arc.angleOffset();
    double v;
    double u;
    if (major.x * minor.y - major.y * minor.x < 0.0)
    {
        // The kernel arc always turns counter-clockwise, so a clockwise arc
        // starts at its own end point.
        v = a - (offset + arc.endAngle());
        u = a - (offset + arc.startAngle());
    }
    else
    {
        v = a + offset + arc.startAngle();
        u = a + offset + arc.endAngle();
    }
    v = intoOneTurn(v);
    double sweep = KyMath::kTwoPi;
    if (!KcGeArcFacadeRules::isFullTurn(arc))
    {
        u = intoOneTurn(u);
        // The sweep is measured counter-clockwise from v to u. For example, v = 5.5 and u = 0.5
        // give 0.5 + 6.283 - 5.5 = 1.283, and v = 1 and u = 2 give 1.
        sweep = v > u ? u + KyMath::kTwoPi - v : u - v;
    }
    int status = 0;
    return new KyTyQx(arc.radius(), KcGePoint3d(arc.centre().x, arc.centre().y, 0.0), v, sweep, status);
}

KyQx* kernelEllipticalArc(const KgeEllipArc& arc)
{
    // Unit axes are scaled to full-length axis vectors. The minor length comes from radius(),
    // which this implementation uses as the minor radius.
    const KcGeVector2d major = arc.majorAxis() * arc.majorRadius();
    const KcGeVector2d minor = arc.minorAxis() * arc.radius();
    const double offset = arc.angleOffset();
    // Unlike the circular case, the angles are passed as offset plus parameter, with no folding
    // and no clockwise adjustment.
    return new KyTyQx(KcGePoint3d(arc.centre().x, arc.centre().y, 0.0), KcGeVector3d(major.x, major.y, 0.0),
                      KcGeVector3d(minor.x, minor.y, 0.0), offset + arc.startAngle(), offset + arc.endAngle());
}
} // namespace

KcGeCurve2d::KcGeCurve2d(const KcGeCurve2d& src) : m_imp(src.cloneImpObject()) {}

KcGeCurve2d& KcGeCurve2d::operator=(const KcGeCurve2d& src)
{
    // The self-check stops setImpObject from deleting the object it is about to be given a clone
    // of.
    if (this != &src)
        setImpObject(src.cloneImpObject());
    return *this;
}

KcGeCurve2d::~KcGeCurve2d()
{
    delete m_imp;
}

void KcGeCurve2d::setImpObject(KgeCurve* imp)
{
    // Passing the pointer already held is a no-op. Otherwise the old implementation is deleted and
    // the new one is owned from then on.
    if (imp == m_imp)
        return;
    delete m_imp;
    m_imp = imp;
}

KcGeBoundBlock2d KcGeCurve2d::orthoBoundBlock() const
{
    // The base gives a default box. The arc and segment classes in this module supply their own.
    return KcGeBoundBlock2d();
}

KcGeCurve2d& KcGeCurve2d::transformBy(const KcGeMatrix2d& mat)
{
    m_imp->transformBy(mat);
    return *this;
}

KcGePoint2d KcGeCurve2d::evalPoint(double param, bool* ok) const
{
    setOk(ok, false);
    if (const KgeNurbCurve* nurb = asNurb(m_imp))
    {
        // The NURBS curve answers only through its own evaluation, which gives
        // (0, 0) for a curve without a usable definition: that is told apart first.
        if (!nurb->curve3d().hasUsableDefinition())
            return KcGePoint2d();
        setOk(ok, true);
        return nurb->evalPointAt(param);
    }
    KcGePoint2d pnt;
    if (!m_imp->evalPoint(param, pnt))
        return KcGePoint2d();
    setOk(ok, true);
    return pnt;
}

KcGeVector2d KcGeCurve2d::getFirstDeriv(double param, bool* ok) const
{
    setOk(ok, false);
    KcGeVector2d deriv;
    if (!m_imp->evalDeriv(param, 1, deriv))
        return KcGeVector2d();
    setOk(ok, true);
    return deriv;
}

// The tolerance argument is ignored. NURBS curves are projected with the global tolerance and
// without clamping to their range.
double KcGeCurve2d::paramOf(const KcGePoint2d& pnt, const KcGeTol&, bool* ok) const
{
    setOk(ok, false);
    double param = 0.0;
    if (const KgeNurbCurve* nurb = asNurb(m_imp))
    {
        if (!nurb->projectToCurveNoRange(pnt, param, KcGeContext::gTol))
            return 0.0;
        setOk(ok, true);
        return param;
    }
    if (!m_imp->paramOf(pnt, param))
        return 0.0;
    setOk(ok, true);
    return param;
}

double KcGeCurve2d::paramOfDis(double length, bool* ok) const
{
    setOk(ok, false);
    // Measured from parameter 0. ok is set to true once the call returns, with no check on the
    // result.
    const double param = m_imp->paramAtLength(0.0, length, true);
    setOk(ok, true);
    return param;
}

double KcGeCurve2d::distanceOfParam(double param, bool* ok) const
{
    setOk(ok, false);
    // Length is taken from the curve's own lower bound up to param, so a param below the lower
    // bound is passed through as given.
    KcGeInterval interval = startInterval();
    m_imp->getInterval(interval);
    const double length = m_imp->length(interval.lowerBound(), param);
    setOk(ok, true);
    return length;
}

KcGePoint2d KcGeCurve2d::closestPointTo(const KcGePoint2d& pnt, const KcGeTol&, bool* ok) const
{
    setOk(ok, false);
    if (const KgeNurbCurve* nurb = asNurb(m_imp))
    {
        if (!nurb->curve3d().hasUsableDefinition())
            return KcGePoint2d();
        setOk(ok, true);
        return nurb->closestPointTo(pnt);
    }
    double param = 0.0;
    KcGePoint2d closest;
    if (!m_imp->closestParam(pnt, nullptr, param) || !m_imp->evalPoint(param, closest))
        return KcGePoint2d();
    setOk(ok, true);
    return closest;
}

bool KcGeCurve2d::isOn(const KcGePoint2d& pnt, const KcGeTol& tol) const
{
    bool ok = false;
    const KcGePoint2d closest = closestPointTo(pnt, tol, &ok);
    // The test is strict, so a point exactly the point tolerance away is not on the curve.
    return ok && closest.distanceTo(pnt) < tol.equalPoint();
}

double KcGeCurve2d::distanceTo(const KcGePoint2d& pnt, const KcGeTol&, bool* ok) const
{
    setOk(ok, false);
    // Arcs and line segments get an analytic kernel curve, and NURBS curves fall back to a kernel
    // spline. Any other kind returns 0 with ok false.
    MyGeCurve2d* kernel = getKernelCurve();
    if (kernel == nullptr && m_imp->kind() == Kge::kKindNurbCurve)
        kernel = getKernelSpline();
    if (kernel == nullptr)
        return 0.0;
    bool measured = false;
    const double distance = kernel->distanceTo(pnt, measured);
    // The kernel curve exists only for this one measurement.
    delete kernel;
    setOk(ok, measured);
    return distance;
}

void KcGeCurve2d::getInterval(KcGeInterval& interval) const
{
    m_imp->getInterval(interval);
}

bool KcGeCurve2d::hasStartPoint(KcGePoint2d& pnt) const
{
    KcGeInterval interval = startInterval();
    m_imp->getInterval(interval);
    // An interval with no lower bound gives the origin and false, instead of evaluating an
    // unbounded parameter.
    if (!interval.isBoundedBelow())
    {
        pnt = KcGePoint2d();
        return false;
    }
    // Evaluated without an ok flag, so an evaluation failure shows up only as the origin point.
    pnt = evalPoint(interval.lowerBound());
    return true;
}

bool KcGeCurve2d::hasEndPoint(KcGePoint2d& pnt) const
{
    KcGeInterval interval = startInterval();
    m_imp->getInterval(interval);
    if (!interval.isBoundedAbove())
    {
        pnt = KcGePoint2d();
        return false;
    }
    pnt = evalPoint(interval.upperBound());
    return true;
}

bool KcGeCurve2d::area(double fromParam, double toParam, double& value, const KcGeTol& tol) const
{
    return m_imp->area(fromParam, toParam, value, tol);
}

void KcGeCurve2d::getSamplePoints(double approxEps, KcArray<KcGePoint2d>& points, KcArray<double>& params) const
{
    KcGeInterval interval;
    getInterval(interval);
    // Results are appended to points and params through the range overload, so the caller's arrays
    // are not cleared.
    getSamplePoints(interval.lowerBound(), interval.upperBound(), approxEps, points, &params);
}

void KcGeCurve2d::getSamplePoints(double approxEps, std::vector<KcGePoint2d>& points) const
{
    KcGeInterval interval;
    getInterval(interval);
    KcArray<KcGePoint2d> sampled;
    // Parameters are not collected here, and points are appended after any the vector already
    // holds.
    m_imp->getSampleRange(interval.lowerBound(), interval.upperBound(), approxEps, sampled, nullptr);
    for (int32_t i = 0; i < sampled.length(); ++i)
        points.push_back(sampled[i]);
}

void KcGeCurve2d::getSamplePoints(double fromParam, double toParam, double approxEps, KcArray<KcGePoint2d>& points,
                                  KcArray<double>* params) const
{
    KcArray<KcGePoint2d> sampledPoints;
    KcArray<double> sampledParams;
    m_imp->getSampleRange(fromParam, toParam, approxEps, sampledPoints, &sampledParams);
    points.append(sampledPoints);
    if (params != nullptr)
        params->append(sampledParams);
}

// Returns a new kernel curve that the caller must delete, or null for a null implementation or any
// kind other than a circular arc, elliptical arc or line segment.
KyQx* KcGeCurve2d::makeKernelCurve() const
{
    if (m_imp == nullptr)
        return nullptr;
    switch (m_imp->kind())
    {
    case Kge::kKindCircArc:
        return kernelCircularArc(*static_cast<const KgeEllipArc*>(m_imp));
    case Kge::kKindEllipArc:
        return kernelEllipticalArc(*static_cast<const KgeEllipArc*>(m_imp));
    case Kge::kKindLineSeg:
    {
        const KgeLineSeg& seg = *static_cast<const KgeLineSeg*>(m_imp);
        const KcGePoint2d start = seg.startPoint();
        const KcGePoint2d end = seg.endPoint();
        return new KyZx(KcGePoint3d(start.x, start.y, 0.0), KcGePoint3d(end.x, end.y, 0.0));
    }
    default:
        return nullptr;
    }
}

MyGeCurve2d* KcGeCurve2d::getKernelCurve() const
{
    KyQx* curve = makeKernelCurve();
    return curve == nullptr ? nullptr : new MyGeCurve2d(curve, true);
}

MyGeCurve2d* KcGeCurve2d::getKernelSpline() const
{
    const KgeNurbCurve* nurb = asNurb(m_imp);
    if (nurb == nullptr)
        return nullptr;
    // These defaults hold only if getDefinitionData leaves the outputs unset.
    int degree = 3;
    bool rational = false;
    bool periodic = false;
    KgeKnotVector knots(1e-9);
    KcArray<KcGePoint2d> points;
    KcArray<double> weights;
    nurb->getDefinitionData(degree, rational, periodic, knots, points, weights);
    // At least two control points are required, with a knot count of control points plus four or
    // more. For example, 4 points need 8 knots.
    if (degree < 1 || points.length() < 2 || knots.length() < points.length() + 4)
        return nullptr;

    KcArray<double> kernelKnots;
    for (int32_t i = 0; i < knots.length(); ++i)
        kernelKnots.append(knots[i]);
    KcArray<KcGePoint3d> kernelPoints;
    for (int32_t i = 0; i < points.length(); ++i)
        kernelPoints.append(KcGePoint3d(points[i].x, points[i].y, 0.0));
    KyQx* curve = nullptr;
    // A nonzero status or a null result is a failure. Any curve built so far is deleted so nothing
    // leaks.
    if (makeKernelSpline(degree, kernelKnots, kernelPoints, weights, curve) != 0 || curve == nullptr)
    {
        delete curve;
        return nullptr;
    }
    return new MyGeCurve2d(curve, true);
}
