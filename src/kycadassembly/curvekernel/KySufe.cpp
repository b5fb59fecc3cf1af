/*
 * Default bodies of the surface interface. Every transform, evaluation, projection and comparison
 * here reports failure, false or -1.0, so a derived surface answers only the operations it
 * overrides.
 */
#include "curvekernel/KySufe.h"

#include "curvekernel/KyKernelConstants.h"

KySufe::~KySufe() = default;

int KySufe::transformBy(const KyBianH&)
{
    return KyKernel::kFailed;
}

int KySufe::transformedCopy(const KyBianH&, KySufe*& copy) const
{
    // The output is cleared before failing, so on return the caller never holds a pointer the call
    // did not create.
    copy = nullptr;
    return KyKernel::kFailed;
}

int KySufe::evalPoint(double, double, KcGePoint3d&) const
{
    return KyKernel::kFailed;
}

int KySufe::projectPoint(const KcGePoint3d&, KcGePoint3d&, double&, double&, double&) const
{
    return KyKernel::kFailed;
}

bool KySufe::lineHitDistance(const KyZx&, double&, const void*) const
{
    return false;
}

int KySufe::projectAlong(const KcGePoint3d&, const KcGeVector3d&, KcGePoint3d&, bool) const
{
    return KyKernel::kFailed;
}

int KySufe::projectVectorAlong(const KcGeVector3d&, const KcGeVector3d&, KcGeVector3d&, bool) const
{
    return KyKernel::kFailed;
}

bool KySufe::isEqual(const KySufe&) const
{
    return false;
}

double KySufe::heightBelow(const KcGePoint3d&) const
{
    return -1.0;
}
