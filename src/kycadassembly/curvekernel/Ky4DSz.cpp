/*
 * Collects sampled points with their parameters in two arrays, appending each parameter only after
 * its point succeeds.
 */
#include "curvekernel/Ky4DSz.h"

#include "curvekernel/KyKernelConstants.h"

Ky4DSz::Ky4DSz() = default;

Ky4DSz::~Ky4DSz() = default;

int Ky4DSz::addPoint(const KcGePoint3d& point, double t)
{
    int status = m_points.append(point);
    if (status == KyKernel::kOk)
        status = m_params.append(t);
    return status;
}

bool Ky4DSz::skipsFirstPoint(double, double)
{
    return true;
}
