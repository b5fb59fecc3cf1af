/*
 * Evaluates a curve that stays a fixed distance from a borrowed base curve. Each evaluation asks
 * the base for its point and derivatives at the same parameter. It then moves the point by the
 * distance along the stored normal crossed with the base tangent. Period, planarity and sampling
 * defer to the base. The only state of the offset's own is its parameter range, and setting that
 * range never touches the base.
 */
#include "curvekernel/KyPyQx.h"

#include <cmath>
#include <new>

#include "curvekernel/KyKernelConstants.h"
#include "curvekernel/KyKernelVectors.h"

using KyKernel::kInvalidInput;
using KyKernel::kOk;
using KyKernel::kParamTol;
using KyKernel::kZeroVector;

// The base's range is read once here, so later changes to the base's range are not seen. The base
// is dereferenced, so a null base cannot be passed.
KyPyQx::KyPyQx(const KyQx* base, double distance, const KcGeVector3d* normal)
    : m_base(base), m_distance(distance), m_normal(vecNormalOrZ3(normal)), m_start(base->startParam()),
      m_end(base->endParam())
{
}

KyPyQx::~KyPyQx() = default;

KyQx* KyPyQx::clone() const
{
    // The constructor resets the range to the base's, so a trimmed range is copied over
    // afterwards. On allocation failure null is returned.
    KyPyQx* copy = new (std::nothrow) KyPyQx(m_base, m_distance, &m_normal);
    if (copy != nullptr) {
        copy->m_start = m_start;
        copy->m_end = m_end;
    }
    return copy;
}

double KyPyQx::startParam() const
{
    return m_start;
}

double KyPyQx::endParam() const
{
    return m_end;
}

double KyPyQx::period() const
{
    return m_base->period();
}

bool KyPyQx::isPlanar() const
{
    return m_base->isPlanar();
}

int KyPyQx::evalCurvature(double t, KcGePoint3d& point, KcGeVector3d& unitTangent, double& curvature,
                          double* speed, const KcGeVector3d* normal) const
{
    KcGePoint3d p;
    KcGeVector3d tangent;
    double k = 0.0;
    double s = 0.0;
    // The base returns a unit tangent, its speed s, and a curvature k that is signed about the
    // same `normal`.
    const int status = m_base->evalCurvature(t, p, tangent, k, &s, normal);
    if (status != kOk)
        return status;
    // For a unit normal perpendicular to the unit tangent, normal × tangent is the unit left
    // normal, so the point moves by exactly m_distance.
    point = p + vecNormalOrZ3(normal).crossProduct(tangent) * m_distance;
    unitTangent = tangent;
    // g is the ratio of offset speed to base speed. With k = 0.5 and d = 1, g = 0.5, so the
    // curvature becomes 1 and the speed is halved. With d = 2, g = 0, which is a cusp.
    const double g = 1.0 - k * m_distance;
    double offsetSpeed = 0.0;
    // The cusp test is written as a product so it never divides by a zero g. The infinite
    // curvature takes the sign of k·g, and offsetSpeed stays 0.
    if (std::fabs(k) > std::fabs(g) * KyKernel::kInfinity) {
        curvature = k * g > 0.0 ? KyKernel::kInfinity : -KyKernel::kInfinity;
    } else {
        curvature = k / g;
        offsetSpeed = s * g;
        // Past the centre of curvature (k·d > 1) g is negative and the offset runs backwards. The
        // tangent is flipped so the reported speed stays non-negative.
        if (offsetSpeed < 0.0) {
            unitTangent = -unitTangent;
            offsetSpeed = -offsetSpeed;
        }
    }
    if (speed != nullptr)
        *speed = offsetSpeed;
    return kOk;
}

int KyPyQx::evalPointDeriv(double t, KcGePoint3d& point, KcGeVector3d& firstDeriv) const
{
    // Room for three: a spline fills three derivatives whatever the order.
    KcGeVector3d d[3];
    // Order 2 yields d[0] (the point), d[1] and d[2]; the offset's derivative needs the second
    // derivative because the unit tangent turns.
    const int status = m_base->evalDerivatives(t, 2, d);
    if (status != kOk)
        return status;
    const double a = vecLength3(d[1]);
    if (a < kParamTol)
        return kZeroVector;
    const KcGeVector3d u = d[1] / a;
    // c is the tangential part of the second derivative. The turning rate of the unit tangent is
    // u' = (d[2] − c u) / a.
    const double c = d[2].dotProduct(u);
    const KcGeVector3d nu = m_normal.crossProduct(u);
    point = d[0].asPoint() + nu * m_distance;
    // This is the derivative of p + d (N × u), using u' from above: d[1] + (d / a)(N × d[2] − c N
    // × u).
    firstDeriv = d[1] + (m_normal.crossProduct(d[2]) - nu * c) * (m_distance / a);
    return kOk;
}

int KyPyQx::evalPoint(double t, KcGePoint3d& point) const
{
    KcGePoint3d p;
    KcGeVector3d d1;
    const int status = m_base->evalPointDeriv(t, p, d1);
    if (status != kOk)
        return status;
    // The cross product is normalised by its own length, so the move is exactly the distance even
    // for a normal not perpendicular to d1. It is zero when d1 is parallel to the normal or the
    // base stands still.
    const KcGeVector3d v = m_normal.crossProduct(d1);
    const double length = vecLength3(v);
    if (length < kParamTol)
        return kZeroVector;
    point = p + v * (m_distance / length);
    return kOk;
}

int KyPyQx::sampleParams(KySxXz& params, const double* from, const double* to) const
{
    // Null bounds default to the offset's own range, not the base's, so a trimmed offset samples
    // only its trimmed part.
    return m_base->sampleParams(params, from != nullptr ? from : &m_start, to != nullptr ? to : &m_end);
}

int KyPyQx::setParamRange(double start, double end)
{
    if (start > end)
        return kInvalidInput;
    m_start = start;
    m_end = end;
    return kOk;
}

int KyPyQx::setStartParam(double t)
{
    // The test is written as a negation so that a NaN t is refused as well.
    if (!(t < m_end))
        return kInvalidInput;
    m_start = t;
    return kOk;
}

int KyPyQx::setEndParam(double t)
{
    if (!(t > m_start))
        return kInvalidInput;
    m_end = t;
    return kOk;
}
