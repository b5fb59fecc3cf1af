/*
 * Default behaviour of a tessellation sink, plus two free helpers that feed one. A ray is clipped
 * to the square and handed on as a single point with parameter 0. A point with no parameter also
 * goes in with parameter 0. The base addPoint only reports failure, so a working sink must
 * override it. The helpers map each point or ray through an optional transform before calling the
 * sink, and stop at the first transform error.
 */
#include "curvekernel/KyHC.h"

#include <algorithm>
#include <cmath>

#include "curvekernel/KyBianH.h"
#include "curvekernel/KyKernelConstants.h"

namespace
{
// Parameter at which one coordinate of the ray reaches the edge of the square.
double exitParam(double origin, double direction)
{
    // An axis the ray barely moves along gives parameter 32767, so the other axis decides unless
    // its own exit parameter is larger.
    if (std::fabs(direction) <= KyKernel::kParamTol)
        return 32767.0;
    const double edge = direction > 0.0 ? 32767.0 : -32768.0;
    // Worked example: origin 100 with direction -1 aims at the -32768 edge, giving (-32768 - 100)
    // / -1 = 32868.
    return (edge - origin) / direction;
}
} // namespace

KyHC::~KyHC() = default;

int KyHC::addRay(const KcGePoint3d& origin, const KcGeVector3d& direction)
{
    // The ray leaves at the first edge it reaches. Worked example: origin (0, 0) with direction
    // (1, 2) gives 32767 for X and 16383.5 for Y, so the point is (16383.5, 32767). Z moves by
    // direction.z times the same s.
    const double s = std::min(exitParam(origin.x, direction.x), exitParam(origin.y, direction.y));
    return addPoint(origin + direction * s, 0.0);
}

int KyHC::addPoint(const KcGePoint3d&, double)
{
    return KyKernel::kFailed;
}

int KyHC::addPointNoParam(const KcGePoint3d& point)
{
    return addPoint(point, 0.0);
}

bool KyHC::skipsFirstPoint(double, double)
{
    return true;
}

int addPointMapped(KyHC& sink, const KcGePoint3d& point, double t, const KyBianH* transform)
{
    if (transform == nullptr)
        return sink.addPoint(point, t);
    KcGePoint3d mapped;
    const int status = transform->transformPoint(point, mapped);
    return status != KyKernel::kOk ? status : sink.addPoint(mapped, t);
}

int addRayMapped(KyHC& sink, const KcGePoint3d& origin, const KcGeVector3d& direction, const KyBianH* transform)
{
    if (transform == nullptr)
        return sink.addRay(origin, direction);
    KcGePoint3d mappedOrigin;
    KcGeVector3d mappedDirection;
    int status = transform->transformPoint(origin, mappedOrigin);
    // The vector is mapped only after the point mapping succeeded; the first non-zero status is
    // returned and the sink sees nothing.
    if (status == KyKernel::kOk)
        status = transform->transformVector(direction, mappedDirection);
    return status != KyKernel::kOk ? status : sink.addRay(mappedOrigin, mappedDirection);
}
