#pragma once

#include "KcGePoint2d.h"
#include "KcGePoint3d.h"
#include "KcGeVector3d.h"
#include "KyExport.h"

class KcDbViewportTableRecord;

namespace Ky3d
{
// The camera of a viewport table record, read from its target, view
// direction, twist and 2-D centre. The least the kyweb reader and writer and
// the host's view modes need: the questions they ask of a record; the camera
// object with its eye and matrices comes with the 3D switch.
// thread: the caller's; the record is open for read.
class KYCAD_API KcDbViewportRecordCamera
{
public:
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
    // offset from the target, turned by the twist, divided component by
    // component by the view's x and up axes.
    static KcGePoint2d calcCenterPoint(const KcDbViewportTableRecord* record, const KcGePoint3d& point);
    // True when the record looks along a direction other than the Z axis
    // (a zero direction counts as not being the Z axis).
    static bool is3DViewport(const KcDbViewportTableRecord* record);
};
} // namespace Ky3d
