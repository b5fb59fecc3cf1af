/*
 * Adapts a kernel curve to 2-D queries and builds kernel B-splines from plain arrays. distanceTo
 * lifts the point to z = 0, finds the kernel curve's closest point and returns the curve length up
 * to that point's parameter. The destructor deletes the curve only when the holder owns it.
 * makeKernelSpline fills a kernel knot vector, a point array and, for a rational curve, a weight
 * array, then passes them to the kernel spline constructor.
 */
#include "geometry/MyGeCurve2d.h"

#include <new>

#include "curvekernel/KyCZSz.h"
#include "curvekernel/KyKzDXz.h"
#include "curvekernel/KyQx.h"
#include "curvekernel/KySxXz.h"
#include "curvekernel/KyYtx.h"

MyGeCurve2d::~MyGeCurve2d()
{
    if (m_owns)
        delete m_curve;
}

double MyGeCurve2d::distanceTo(const KcGePoint2d& pnt, bool& ok) const
{
    ok = false;
    if (m_curve == nullptr)
        return 0.0;
    KcGePoint3d closest;
    double param = 0.0;
    double distance = 0.0;
    if (m_curve->closestPointExcept(KcGePoint3d(pnt.x, pnt.y, 0.0), closest, param, distance, 1e-9, 1e30) != 0)
        return distance;
    double length = 0.0;
    // ok reflects only the length query; a failed search has already returned with ok false.
    ok = m_curve->lengthAtParam(param, length) == 0;
    return length;
}

int makeKernelSpline(int degree, const KcArray<double>& knots, const KcArray<KcGePoint3d>& points,
                     const KcArray<double>& weights, KyQx*& out)
{
    out = nullptr;
    const int32_t n = points.length();
    // knots[0..n] are read, so the knot array must be longer than the point count.
    if (n >= knots.length() || degree < 1 || degree > 9)
        return 2100;
    const bool rational = !weights.isEmpty();
    if (rational && weights.length() != n)
        return 2100;

    int status = 0;
    KyCZSz* kernelKnots = new (std::nothrow) KyCZSz(degree, n, status);
    if (kernelKnots == nullptr)
        return 2;
    if (status != 0)
    {
        delete kernelKnots;
        return status;
    }
    KyKzDXz* kernelPoints = new (std::nothrow) KyKzDXz(n, status);
    KySxXz* kernelWeights = nullptr;
    if (kernelPoints != nullptr && status == 0 && rational)
        kernelWeights = new (std::nothrow) KySxXz(n, status);
    if (kernelPoints == nullptr || status != 0 || (rational && kernelWeights == nullptr))
    {
        delete kernelKnots;
        delete kernelPoints;
        delete kernelWeights;
        // A constructor's nonzero status is returned in preference to 2.
        return status != 0 ? status : 2;
    }
    for (int32_t i = 0; i < n; ++i)
    {
        kernelKnots->setKnot(i, knots[i]);
        // The kernel keeps rational control points multiplied by their weights.
        const double w = rational ? weights[i] : 1.0;
        (*kernelPoints)[i] = KcGePoint3d(points[i].x * w, points[i].y * w, points[i].z * w);
        if (rational)
            (*kernelWeights)[i] = w;
    }
    // The knot after the last point's completes the n + 1 knots that are read.
    kernelKnots->setKnot(n, knots[n]);
    kernelKnots->markAscending();

    KyYtx* spline = rational ? new (std::nothrow) KyYtx(kernelKnots, kernelPoints, kernelWeights, status)
                             : new (std::nothrow) KyYtx(kernelKnots, kernelPoints, status);
    if (spline == nullptr)
        return 2;
    if (status != 0)
    {
        delete spline;
        return status;
    }
    out = spline;
    return 0;
}
