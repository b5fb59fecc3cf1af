#include "KcDbViewportRecordCamera.h"

#include <cmath>

#include "KcDbViewportTableRecord.h"
#include "KcGeMatrix3d.h"
#include "KcGeTol.h"
#include "KcGeVector3d.h"

namespace
{
// A twist of this size or less leaves the view unturned.
constexpr double kTwistTolerance = 1e-10;

bool twistCounts(double twist)
{
    return std::fabs(twist) > kTwistTolerance;
}
} // namespace

namespace Ky3d
{
KcGeVector3d KcDbViewportRecordCamera::direction(const KcDbViewportTableRecord* record)
{
    const KcGeVector3d view = record->viewDirection();
    return view.isZeroLength(KcGeContext::gZeroTol) ? KcGeVector3d::kZAxis : view;
}

KcGeVector3d KcDbViewportRecordCamera::upVector(const KcDbViewportTableRecord* record)
{
    const KcGeVector3d view = direction(record);
    KcGeVector3d up = KcGeMatrix3d::planeToWorld(view) * KcGeVector3d::kYAxis;
    if (twistCounts(record->viewTwist()))
        up.rotateBy(-record->viewTwist(), -view);
    return up;
}

KcGePoint3d KcDbViewportRecordCamera::getTarget(const KcDbViewportTableRecord* record)
{
    const KcGePoint3d target = record->target();
    const KcGePoint2d center = record->centerPoint();
    if (std::fabs(center.x) <= kTwistTolerance && std::fabs(center.y) <= kTwistTolerance)
        return target;
    const KcGeVector3d up = upVector(record);
    const KcGeVector3d xAxis = up.crossProduct(direction(record)).normal(KcGeContext::gTol);
    return target + xAxis * center.x + up * center.y;
}

KcGePoint2d KcDbViewportRecordCamera::calcCenterPoint(const KcDbViewportTableRecord* record,
                                                      const KcGePoint3d& point)
{
    const KcGeVector3d view = direction(record);
    KcGeVector3d up = upVector(record);
    KcGeVector3d xAxis = up.crossProduct(view).normal(KcGeContext::gTol);
    KcGeVector3d offset = point - record->target();
    const double twist = record->viewTwist();
    if (twistCounts(twist)) {
        offset.rotateBy(twist, -view);
        xAxis.rotateBy(twist, -view);
        up.rotateBy(twist, -view);
    }
    return KcGePoint2d(offset.x / xAxis.x, offset.y / up.y);
}

bool KcDbViewportRecordCamera::is3DViewport(const KcDbViewportTableRecord* record)
{
    return !record->viewDirection().normal(KcGeContext::gTol).isEqualTo(KcGeVector3d::kZAxis, KcGeContext::gTol);
}
} // namespace Ky3d
