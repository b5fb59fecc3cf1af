/*
 * Base scalar function with no body of its own. Derived functions supply evaluate,
 * evaluateWithDerivative and period. solveNewton drives evaluateWithDerivative within the range
 * set by setRange, using the tolerances and iteration limit set in the constructor.
 */
#include "curvekernel/KySxHs.h"

#include <cmath>

#include "curvekernel/KyKernelConstants.h"

using KyKernel::kParamTol;

KySxHs::KySxHs() : m_start(0.0), m_end(0.0), m_valueTol(1e-9), m_stepTol(1e-15), m_maxIterations(20) {}

KySxHs::~KySxHs() = default;

KySxHs* KySxHs::clone() const
{
    return nullptr;
}

double KySxHs::period() const
{
    return 0.0;
}

int KySxHs::evaluateWithDerivative(double, double&, double&) const
{
    return KyKernel::kFailed;
}

int KySxHs::evaluate(double, double&) const
{
    return KyKernel::kFailed;
}

void KySxHs::setRange(double start, double end)
{
    m_start = start;
    m_end = end;
}

int KySxHs::evalReciprocal(double t, double& value) const
{
    double f = 0.0;
    const int status = evaluate(t, f);
    if (status != KyKernel::kOk)
        return status;
    // A near-zero value is refused rather than divided by.
    if (std::fabs(f) <= kParamTol)
        return KyKernel::kFailed;
    value = 1.0 / f;
    return KyKernel::kOk;
}

int KySxHs::solveNewton(double t0, double& t) const
{
    const double p = period();
    t = t0;
    double f = 0.0;
    bool clampedLow = false;
    bool clampedHigh = false;
    for (int32_t i = 0; i < m_maxIterations; ++i) {
        double fd = 0.0;
        const int status = evaluateWithDerivative(t, f, fd);
        if (status != KyKernel::kOk)
            return status;
        // The value is already at the step tolerance, so the current t is kept.
        if (std::fabs(f) <= m_stepTol)
            break;
        // A flat derivative or a negligible step stops the iteration without moving t.
        if (std::fabs(fd) <= kParamTol || std::fabs(f / fd) <= m_stepTol)
            break;
        t -= f / fd;

        if (t < m_start - kParamTol) {
            if (p > 0.0) {
                // A periodic function is shifted back by whole periods, e.g. range [0, 1], period
                // 1 and t = -0.25 give 0.75.
                while (t < m_start)
                    t += p;
            } else {
                // Clamped to the end it passed; being clamped to the same end twice in a row stops
                // the loop, and `continue` keeps that flag set.
                t = m_start;
                if (clampedLow)
                    break;
                clampedLow = true;
                clampedHigh = false;
                continue;
            }
        } else if (t > m_end + kParamTol) {
            if (p > 0.0) {
                while (t > m_end)
                    t -= p;
            } else {
                t = m_end;
                if (clampedHigh)
                    break;
                clampedHigh = true;
                clampedLow = false;
                continue;
            }
        }
        // An in-range step clears both flags, so only consecutive clamps count.
        clampedLow = false;
        clampedHigh = false;
    }
    // `f` comes from the last evaluation, which precedes the final step when the iteration limit
    // ends the loop.
    return std::fabs(f) <= m_valueTol ? KyKernel::kOk : KyKernel::kNoResult;
}
