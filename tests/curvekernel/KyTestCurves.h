#pragma once

#include <cmath>
#include <memory>
#include <new>
#include <vector>

#include "KcGePoint3d.h"
#include "KcGeVector3d.h"
#include "curvekernel/KyCZSz.h"
#include "curvekernel/KyHC.h"
#include "curvekernel/KyKernelConstants.h"
#include "curvekernel/KyKzDXz.h"
#include "curvekernel/KyQx.h"
#include "curvekernel/KySxXz.h"
#include "curvekernel/KyTyQx.h"
#include "curvekernel/KyXlLj.h"
#include "curvekernel/KyZx.h"
#include "curvekernel/KyYtx.h"

// Small curves that only supply a range and evaluation, so that the default
// algorithms of KyQx can be tried before the kernel's own curved classes
// exist. Later tests add their builders here.

// Point and first derivative taken from the test curve's derivatives.
class KyTestCurve : public KyQx
{
public:
    int evalPointDeriv(double t, KcGePoint3d& point, KcGeVector3d& d1) const override
    {
        KcGeVector3d d[2];
        const int status = evalDerivatives(t, 1, d);
        point = d[0].asPoint();
        d1 = d[1];
        return status;
    }
    int evalPoint(double t, KcGePoint3d& point) const override
    {
        KcGeVector3d d1;
        return evalPointDeriv(t, point, d1);
    }
};

// Circle of `radius` about `centre` in the XY plane, counter-clockwise:
// P(t) = centre + r (cos t, sin t, 0) over [start, end]. Periodic (2 pi)
// when `periodic` is set.
class KyTestCircle : public KyTestCurve
{
public:
    KyTestCircle(const KcGePoint3d& centre, double radius, double start = 0.0, double end = KyKernel::kTwoPi,
                 bool periodic = true)
        : m_centre(centre), m_radius(radius), m_start(start), m_end(end), m_periodic(periodic)
    {
    }

    KyQx* clone() const override { return new (std::nothrow) KyTestCircle(*this); }
    double startParam() const override { return m_start; }
    double endParam() const override { return m_end; }
    double period() const override { return m_periodic ? KyKernel::kTwoPi : 0.0; }

    int evalDerivatives(double t, int order, KcGeVector3d* out) const override
    {
        const double c = std::cos(t);
        const double s = std::sin(t);
        // The k-th derivative of (cos, sin) turns a quarter per order.
        const double cs[4][2] = {{c, s}, {-s, c}, {-c, -s}, {s, -c}};
        for (int k = 0; k <= order; ++k)
            out[k] = KcGeVector3d(m_radius * cs[k % 4][0], m_radius * cs[k % 4][1], 0.0);
        out[0] += m_centre.asVector();
        return 0;
    }

private:
    KcGePoint3d m_centre;
    double m_radius;
    double m_start;
    double m_end;
    bool m_periodic;
};

// P(t) = origin + t u + t^2 v over [start, end]: a parabola, a straight piece
// when v is zero, a point standing still at t = 0 when u is zero.
class KyTestParabola : public KyTestCurve
{
public:
    KyTestParabola(const KcGePoint3d& origin, const KcGeVector3d& u, const KcGeVector3d& v, double start,
                   double end)
        : m_origin(origin), m_u(u), m_v(v), m_start(start), m_end(end)
    {
    }

    KyQx* clone() const override { return new (std::nothrow) KyTestParabola(*this); }
    double startParam() const override { return m_start; }
    double endParam() const override { return m_end; }
    double period() const override { return 0.0; }

    int evalDerivatives(double t, int order, KcGeVector3d* out) const override
    {
        out[0] = m_origin.asVector() + m_u * t + m_v * (t * t);
        for (int k = 1; k <= order; ++k)
            out[k] = k == 1 ? m_u + m_v * (2.0 * t) : (k == 2 ? m_v * 2.0 : KcGeVector3d());
        return 0;
    }

private:
    KcGePoint3d m_origin;
    KcGeVector3d m_u;
    KcGeVector3d m_v;
    double m_start;
    double m_end;
};

// A sink that records every point and parameter it is handed.
class KyRecordingSink : public KyHC
{
public:
    explicit KyRecordingSink(bool skipFirst = false) : m_skipFirst(skipFirst) {}

    int addPoint(const KcGePoint3d& point, double t) override
    {
        points.push_back(point);
        params.push_back(t);
        return 0;
    }
    bool skipsFirstPoint(double, double) override { return m_skipFirst; }

    std::vector<KcGePoint3d> points;
    std::vector<double> params;

private:
    bool m_skipFirst;
};

// Spline builders for the B-spline tests and the spline queries that follow.

// A spline of `degree` on the stored knots `knots` (range end `end`) over the
// Cartesian `points`, rational when `weights` is not empty (the points are
// stored weighted). Null when the spline does not validate.
inline std::unique_ptr<KyYtx> makeSpline(int32_t degree, const std::vector<double>& knots, double end,
                                         const std::vector<KcGePoint3d>& points,
                                         const std::vector<double>& weights = {})
{
    int status = 0;
    KyCZSz* k = new KyCZSz(degree, int32_t(knots.size()), status);
    for (std::size_t i = 0; i < knots.size(); ++i)
        k->setKnot(int32_t(i), knots[i]);
    k->setKnot(int32_t(knots.size()), end);
    KyKzDXz* p = new KyKzDXz(int32_t(points.size()), status);
    for (std::size_t i = 0; i < points.size(); ++i)
        (*p)[int32_t(i)] = points[i] * (weights.empty() ? 1.0 : weights[i]);
    KySxXz* w = nullptr;
    if (!weights.empty()) {
        w = new KySxXz(int32_t(weights.size()), status);
        for (std::size_t i = 0; i < weights.size(); ++i)
            (*w)[int32_t(i)] = weights[i];
    }
    auto spline = std::make_unique<KyYtx>(k, p, w, status);
    return status == 0 ? std::move(spline) : nullptr;
}

// A clamped cubic over `points` with unit knot spacing: stored knots
// 0, 0, 0, 0, 1, 2, ..., range [0, N - 3].
inline std::unique_ptr<KyYtx> makeClampedCubic(const std::vector<KcGePoint3d>& points)
{
    const int32_t n = int32_t(points.size());
    std::vector<double> knots(4, 0.0);
    for (int32_t i = 4; i < n; ++i)
        knots.push_back(double(i - 3));
    return makeSpline(3, knots, double(n - 3), points);
}

// The clamped cubic (0,0), (1,2), (3,3), (5,1), (6,-1), (7,0) over [0, 3]:
// an open S-shaped curve with an interior knot at 1 and 2.
inline std::unique_ptr<KyYtx> makeClampedCubic()
{
    return makeClampedCubic({KcGePoint3d(0, 0, 0), KcGePoint3d(1, 2, 0), KcGePoint3d(3, 3, 0), KcGePoint3d(5, 1, 0),
                             KcGePoint3d(6, -1, 0), KcGePoint3d(7, 0, 0)});
}

// The rational quadratic quarter of the unit circle from (1, 0) to (0, 1)
// over [0, 1]: weights 1, sqrt(2)/2, 1.
inline std::unique_ptr<KyYtx> makeRationalQuarterCircle()
{
    return makeSpline(2, {0, 0, 0}, 1.0, {KcGePoint3d(1, 0, 0), KcGePoint3d(1, 1, 0), KcGePoint3d(0, 1, 0)},
                      {1.0, std::sqrt(0.5), 1.0});
}

// A periodic cubic over [0, 6] whose control polygon is a figure eight, the
// right loop mirrored onto the left one (C(t + 3) is C(t) with x negated): the
// curve crosses itself once, at the origin.
inline std::unique_ptr<KyYtx> makeFigureEightSpline()
{
    return makeSpline(3, {0, 1, 2, 3, 4, 5}, 6.0,
                      {KcGePoint3d(1, 1, 0), KcGePoint3d(2, 0, 0), KcGePoint3d(1, -1, 0), KcGePoint3d(-1, 1, 0),
                       KcGePoint3d(-2, 0, 0), KcGePoint3d(-1, -1, 0)});
}

// Kernel ellipses as KyTyQx: a counter-clockwise ellipse in the XY plane
// with semi-axis `a` along x and `b` along y over [start, end].
inline std::unique_ptr<KyTyQx> makeEllipse(const KcGePoint3d& centre, double a, double b, double start = 0.0,
                                           double end = KyKernel::kTwoPi)
{
    return std::make_unique<KyTyQx>(centre, KcGeVector3d(a, 0, 0), KcGeVector3d(0, b, 0), start, end);
}

// A counter-clockwise circle in the XY plane over [start, end].
inline std::unique_ptr<KyTyQx> makeCircle(const KcGePoint3d& centre, double radius, double start = 0.0,
                                          double end = KyKernel::kTwoPi)
{
    return makeEllipse(centre, radius, radius, start, end);
}

// The counter-clockwise unit square from (0, 0) as a chain of four segments,
// joined and updated (closed bit set).
inline std::unique_ptr<KyXlLj> makeUnitSquareChain()
{
    const KcGePoint3d c[4] = {KcGePoint3d(0, 0, 0), KcGePoint3d(1, 0, 0), KcGePoint3d(1, 1, 0), KcGePoint3d(0, 1, 0)};
    auto chain = std::make_unique<KyXlLj>(4);
    for (int i = 0; i < 4; ++i)
        chain->appendCurve(new KyZx(c[i], c[(i + 1) % 4]), true);
    chain->update();
    return chain;
}

// Figures for the path tracer: a list of source objects, each the curves it
// hands over in order.
using KyCurveObject = std::vector<std::unique_ptr<KyQx>>;
using KyCurveFigure = std::vector<KyCurveObject>;

// The rectangle [x0, x1] x [y0, y1] as four counter-clockwise segments from
// (x0, y0).
inline KyCurveObject makeRectangleSegments(double x0, double y0, double x1, double y1)
{
    const KcGePoint3d c[4] = {KcGePoint3d(x0, y0, 0), KcGePoint3d(x1, y0, 0), KcGePoint3d(x1, y1, 0),
                              KcGePoint3d(x0, y1, 0)};
    KyCurveObject object;
    for (int i = 0; i < 4; ++i)
        object.push_back(std::make_unique<KyZx>(c[i], c[(i + 1) % 4]));
    return object;
}

// The squares [0, 2]^2 and [1, 3]^2 as two objects: they overlap in the unit
// square [1, 2]^2, and each keeps an L-shaped part of area 3 of its own.
inline KyCurveFigure makeTwoRectanglesFigure()
{
    KyCurveFigure figure;
    figure.push_back(makeRectangleSegments(0, 0, 2, 2));
    figure.push_back(makeRectangleSegments(1, 1, 3, 3));
    return figure;
}

// The square [0, 4]^2 and, as a second object, the full counter-clockwise
// unit circle about (2, 2): no crossings.
inline KyCurveFigure makeCircleInSquareFigure()
{
    KyCurveFigure figure;
    figure.push_back(makeRectangleSegments(0, 0, 4, 4));
    KyCurveObject circle;
    circle.push_back(makeCircle(KcGePoint3d(2, 2, 0), 1.0));
    figure.push_back(std::move(circle));
    return figure;
}
