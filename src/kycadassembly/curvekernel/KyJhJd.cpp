/*
 * One process-wide precision object whose isEqual accepts differences up to 1e-10, both ends
 * included.
 */
#include "curvekernel/KyJhJd.h"

#include "curvekernel/KyKernelConstants.h"

KyJhJd::KyJhJd() : m_tol(KyKernel::kPrecisionTol) {}

const KyJhJd& KyJhJd::instance()
{
    static const KyJhJd precision;
    return precision;
}

bool KyJhJd::isEqual(double a, double b) const
{
    const double d = a - b;
    return -m_tol <= d && d <= m_tol;
}
