#include "KcDbViewportRecordCamera.h"

#include <cmath>

#include "KcDbViewportTableRecord.h"
#include "KcGeMatrix3d.h"
#include "KcGeTol.h"

namespace Ky3d
{
namespace
{
constexpr double kTwistThreshold = 1e-10;
constexpr double kCentreThreshold = 1e-10;
} // namespace

KcGeVector3d KcDbViewportRecordCamera::direction(const KcDbViewportTableRecord* record)
{
    const KcGeVector3d view = record->viewDirection();
    return view.isZeroLength(KcGeContext::gZeroTol) ? KcGeVector3d::kZAxis : view;
}

KcGeVector3d KcDbViewportRecordCamera::upVector(const KcDbViewportTableRecord* record)
{
    const KcGeVector3d view = direction(record);
    KcGeVector3d up = KcGeMatrix3d::planeToWorld(view) * KcGeVector3d::kYAxis;
    const double twist = record->viewTwist();
    if (std::fabs(twist) > kTwistThreshold)
        up.rotateBy(-twist, -view);
    return up;
}

KcGePoint3d KcDbViewportRecordCamera::getTarget(const KcDbViewportTableRecord* record)
{
    const KcGePoint3d target = record->target();
    const KcGePoint2d centre = record->centerPoint();
    if (std::fabs(centre.x) <= kCentreThreshold && std::fabs(centre.y) <= kCentreThreshold)
        return target;
    const KcGeVector3d up = upVector(record);
    const KcGeVector3d xAxis = up.crossProduct(direction(record)).normal();
    return target + xAxis * centre.x + up * centre.y;
}

bool KcDbViewportRecordCamera::is3DViewport(const KcDbViewportTableRecord* record)
{
    return !record->viewDirection().normal().isEqualTo(KcGeVector3d::kZAxis);
}
} // namespace Ky3d
