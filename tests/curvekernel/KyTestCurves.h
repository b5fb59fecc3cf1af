#pragma once

#include <cmath>
#include <new>
#include <vector>

#include "KcGePoint3d.h"
#include "KcGeVector3d.h"
#include "curvekernel/KyHC.h"
#include "curvekernel/KyKernelConstants.h"
#include "curvekernel/KyQx.h"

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
