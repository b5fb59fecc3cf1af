#pragma once

#include "KcGeMatrix3d.h"
#include "KcGePoint2d.h"
#include "KcGePoint3d.h"
#include "KcGeVector3d.h"
#include "KyExport.h"

class KcDbViewportTableRecord;

namespace Ky3d
{
// The camera of a viewport table record, read from its target, view
// direction, twist and 2-D centre: an eye position, the point it looks at
// and an up vector. The static questions read a record directly; setView
// turns one into a camera. Copyable member by member.
// thread: the caller's; the record is open for read.
class KYCAD_API KcDbViewportRecordCamera
{
public:
    // Eye, target and up all zero until setView.
    KcDbViewportRecordCamera() = default;

    // The camera of the record: target = getTarget, eye = target + the view
    // direction (Z for a zero one), up = upVector. A direction that is too
    // short to keep the eye apart from a far target at double precision
    // (below 1e-7 of the target's distance along it) is lengthened to that.
    void setView(const KcDbViewportTableRecord* record);
    // Eye minus target.
    KcGeVector3d getEyeVector() const;
    // Up x (eye minus target).
    KcGeVector3d getXVector() const;
    // The frame at the target with x = up x e, y = up and z = e, e the eye vector.
    KcGeMatrix3d viewToWorldMatrix() const;
    const KcGePoint3d& target() const { return m_target; }
    const KcGePoint3d& position() const { return m_position; }
    const KcGeVector3d& upVectorOfView() const { return m_up; }

    // The record's view direction; the Z axis for a zero direction.
    static KcGeVector3d direction(const KcDbViewportTableRecord* record);
    // The view's up axis: the Y axis of the plane whose normal is the
    // direction, turned by minus the twist about the reversed direction when
    // the twist exceeds 1e-10.
    static KcGeVector3d upVector(const KcDbViewportTableRecord* record);
    // The point the view looks at: the record's target moved by its 2-D
    // centre along the view's x and up axes. The target itself when both
    // centre coordinates are within 1e-10 of zero.
    static KcGePoint3d getTarget(const KcDbViewportTableRecord* record);
    // The 2-D view centre that puts `point` in the middle of the view: the
    // offset from the target projected onto the view's x and up axes, so
    // that getTarget of the centre gives the point back (finite for every
    // direction).
    static KcGePoint2d calcCenterPoint(const KcDbViewportTableRecord* record, const KcGePoint3d& point);
    // True when the record looks along a direction other than the Z axis
    // (a zero direction counts as not being the Z axis).
    static bool is3DViewport(const KcDbViewportTableRecord* record);

private:
    KcGePoint3d m_position;
    KcGePoint3d m_target;
    KcGeVector3d m_up{0.0, 0.0, 0.0};
};
} // namespace Ky3d
