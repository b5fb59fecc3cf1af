/*
 * Evaluates a linear map from s to t that serves as a reparametrising function. evaluate reuses
 * the path that also computes the slope and discards the slope.
 */
#include "curvekernel/KyXxHs.h"

#include <cmath>
#include <new>

#include "curvekernel/KyKernelConstants.h"

KyXxHs::KyXxHs(double s0, double s1, double t0, double t1) : m_t0(t0), m_t1(t1)
{
    setRange(s0, s1);
}

KyXxHs::~KyXxHs() = default;

KySxHs* KyXxHs::clone() const
{
    return new (std::nothrow) KyXxHs(m_start, m_end, m_t0, m_t1);
}

int KyXxHs::evaluateWithDerivative(double s, double& value, double& derivative) const
{
    const double span = m_end - m_start;
    // A span of (nearly) zero would make the division below meaningless, so this case returns
    // kFailed instead.
    if (std::fabs(span) <= KyKernel::kParamTol) {
        value = m_t0;
        derivative = 0.0;
        return KyKernel::kFailed;
    }
    // Example: with s0 = 0, s1 = 2, t0 = 10 and t1 = 20, s = 1 gives (20 + 10) / 2 = 15 with slope
    // 5, and s = 3 extrapolates to (60 - 10) / 2 = 25.
    value = ((s - m_start) * m_t1 + (m_end - s) * m_t0) / span;
    derivative = (m_t1 - m_t0) / span;
    return KyKernel::kOk;
}

int KyXxHs::evaluate(double s, double& value) const
{
    double derivative = 0.0;
    return evaluateWithDerivative(s, value, derivative);
}
