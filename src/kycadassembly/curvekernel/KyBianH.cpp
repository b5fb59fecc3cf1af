/*
 * Default bulk transforms built on transformPoint; vectors are refused unless a subclass maps
 * them.
 */
#include "curvekernel/KyBianH.h"

#include "curvekernel/KyDSz.h"
#include "curvekernel/KyKernelConstants.h"

KyBianH::~KyBianH() = default;

bool KyBianH::canApplyDirectly() const
{
    return false;
}

int KyBianH::transformVector(const KcGeVector3d&, KcGeVector3d&) const
{
    return KyKernel::kFailed;
}

int KyBianH::transformPointsInPlace(KyDSz& points) const
{
    for (int32_t i = 0; i < points.count(); ++i) {
        // The point is copied first because input and output are the same stored point.
        const KcGePoint3d p = points[i];
        transformPoint(p, points[i]);
    }
    return KyKernel::kOk;
}

int KyBianH::transformPoints(const KyDSz& source, KyDSz& target) const
{
    // The count is checked up front, so no partial write happens.
    if (target.count() < source.count())
        return KyKernel::kInvalidInput;
    for (int32_t i = 0; i < source.count(); ++i)
        transformPoint(source[i], target[i]);
    return KyKernel::kOk;
}
