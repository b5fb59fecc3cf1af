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

// The record's view direction; the Z axis for a zero direction.
KcGeVector3d viewDirectionOf(const KcDbViewportTableRecord* record)
{
    const KcGeVector3d direction = record->viewDirection();
    return direction.isZeroLength(KcGeContext::gZeroTol) ? KcGeVector3d::kZAxis : direction;
}

// The view's up axis: the plane of the direction's Y axis, turned by minus
// the twist about the reversed direction.
KcGeVector3d upVectorOf(const KcDbViewportTableRecord* record, const KcGeVector3d& direction)
{
    KcGeVector3d up = KcGeMatrix3d::planeToWorld(direction) * KcGeVector3d::kYAxis;
    if (twistCounts(record->viewTwist()))
        up.rotateBy(-record->viewTwist(), -direction);
    return up;
}
} // namespace

namespace Ky3d
{
KcGePoint3d KcDbViewportRecordCamera::getTarget(const KcDbViewportTableRecord* record)
{
    const KcGePoint3d target = record->target();
    const KcGePoint2d center = record->centerPoint();
    if (std::fabs(center.x) <= kTwistTolerance && std::fabs(center.y) <= kTwistTolerance)
        return target;
    const KcGeVector3d direction = viewDirectionOf(record);
    const KcGeVector3d up = upVectorOf(record, direction);
    const KcGeVector3d xAxis = up.crossProduct(direction).normal(KcGeContext::gTol);
    return target + xAxis * center.x + up * center.y;
}

KcGePoint2d KcDbViewportRecordCamera::calcCenterPoint(const KcDbViewportTableRecord* record,
                                                      const KcGePoint3d& point)
{
    const KcGeVector3d direction = viewDirectionOf(record);
    KcGeVector3d up = upVectorOf(record, direction);
    KcGeVector3d xAxis = up.crossProduct(direction).normal(KcGeContext::gTol);
    KcGeVector3d offset = point - record->target();
    const double twist = record->viewTwist();
    if (twistCounts(twist)) {
        offset.rotateBy(twist, -direction);
        xAxis.rotateBy(twist, -direction);
        up.rotateBy(twist, -direction);
    }
    return KcGePoint2d(offset.x / xAxis.x, offset.y / up.y);
}

bool KcDbViewportRecordCamera::is3DViewport(const KcDbViewportTableRecord* record)
{
    return !record->viewDirection().normal(KcGeContext::gTol).isEqualTo(KcGeVector3d::kZAxis, KcGeContext::gTol);
}
} // namespace Ky3d
