/*
 * Evaluators behind arc length, swept area and tangent-through-point searches. Each constructor
 * stores the curve reference and copies the curve's parameter range. Each evaluate asks the curve
 * for its point and derivatives and passes back any nonzero curve status unchanged, without
 * writing the output.
 */
#include "curvekernel/KyCurveFunctions.h"

#include "curvekernel/KyKernelConstants.h"
#include "curvekernel/KyKernelVectors.h"
#include "curvekernel/KyQx.h"

KySpd::KySpd(const KyQx& curve) : m_curve(curve)
{
    setRange(curve.startParam(), curve.endParam());
}

KySpd::~KySpd() = default;

int KySpd::evaluate(double t, double& value) const
{
    KcGePoint3d point;
    KcGeVector3d d1;
    const int status = m_curve.evalPointDeriv(t, point, d1);
    if (status == KyKernel::kOk)
        value = vecLength3(d1);
    return status;
}

KyJf::KyJf(const KyQx& curve, const KcGeVector3d* normal) : m_curve(curve), m_normal(vecNormalOrZ3(normal))
{
    setRange(curve.startParam(), curve.endParam());
}

KyJf::~KyJf() = default;

int KyJf::evaluate(double t, double& value) const
{
    KcGePoint3d point;
    KcGeVector3d d1;
    const int status = m_curve.evalPointDeriv(t, point, d1);
    if (status == KyKernel::kOk)
        value = vecTriple3(point.asVector(), d1, m_normal);
    return status;
}

KyJdDQx::KyJdDQx(const KyQx& curve, const KcGePoint3d& point) : m_curve(curve), m_point(point)
{
    setRange(curve.startParam(), curve.endParam());
}

KyJdDQx::~KyJdDQx() = default;

double KyJdDQx::period() const
{
    // Reports the curve's own period rather than one stored here.
    return m_curve.period();
}

int KyJdDQx::evaluateWithDerivative(double t, double& value, double& derivative) const
{
    KcGeVector3d d[3];
    const int status = m_curve.evalDerivatives(t, 2, d);
    if (status != KyKernel::kOk)
        return status;
    const KcGeVector3d toCurve = d[0] - m_point.asVector();
    // d[0] is the point as a vector, d[1] and d[2] its first and second derivatives; the
    // derivative of cross(P - Q, P') is cross(P', P') + cross(P - Q, P''), and the first term
    // vanishes.
    value = vecTripleZ3(toCurve, d[1], nullptr);
    derivative = vecTripleZ3(toCurve, d[2], nullptr);
    return KyKernel::kOk;
}

int KyJdDQx::evaluate(double t, double& value) const
{
    double derivative = 0.0;
    // The derivative is computed and discarded, so both entry points share one path.
    return evaluateWithDerivative(t, value, derivative);
}
