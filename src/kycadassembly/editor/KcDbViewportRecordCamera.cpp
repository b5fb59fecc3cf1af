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

// The shortest view direction, relative to the target's distance along it,
// that keeps the eye apart from the target at double precision.
constexpr double kEyeSeparation = 1e-7;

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
    // Projected rather than divided component by component, which is
    // infinite for a view along X. Up already carries the twist, and turning
    // the offset and both axes by the same angle changes no product.
    const KcGeVector3d up = upVector(record);
    const KcGeVector3d xAxis = up.crossProduct(direction(record)).normal(KcGeContext::gTol);
    const KcGeVector3d offset = point - record->target();
    return KcGePoint2d(offset.dotProduct(xAxis), offset.dotProduct(up));
}

bool KcDbViewportRecordCamera::is3DViewport(const KcDbViewportTableRecord* record)
{
    return !record->viewDirection().normal(KcGeContext::gTol).isEqualTo(KcGeVector3d::kZAxis, KcGeContext::gTol);
}
void KcDbViewportRecordCamera::setView(const KcDbViewportTableRecord* record)
{
    const KcGePoint3d target = getTarget(record);
    KcGeVector3d view = record->viewDirection();
    if (view.isZeroLength(KcGeContext::gZeroTol))
        view = KcGeVector3d::kZAxis;
    const KcGeVector3d up = upVector(record);
    double length = view.length();
    if (std::fabs(length) <= kEyeSeparation)
        length = 1.0;
    const double reach = std::fabs(view.dotProduct(target.asVector())) / length;
    if (reach > 1.0 && std::fabs(length / reach) <= kEyeSeparation)
        view *= reach / length * kEyeSeparation;
    m_position = target + view;
    m_target = target;
    m_up = up;
}

KcGeVector3d KcDbViewportRecordCamera::getEyeVector() const
{
    return m_position - m_target;
}

KcGeVector3d KcDbViewportRecordCamera::getXVector() const
{
    return m_up.crossProduct(getEyeVector());
}

KcGeMatrix3d KcDbViewportRecordCamera::viewToWorldMatrix() const
{
    const KcGeVector3d eye = getEyeVector();
    KcGeMatrix3d frame;
    frame.setCoordSystem(m_target, m_up.crossProduct(eye), m_up, eye);
    return frame;
}
} // namespace Ky3d
