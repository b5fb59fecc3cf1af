#pragma once

#include "KcGePoint3d.h"
#include "KcGeVector3d.h"
#include "KyExport.h"

class KcDbViewportTableRecord;

namespace Ky3d
{
// The camera of a viewport table record: its view direction, up vector and
// the target its 2D centre looks at. The least the view modes and the
// view-state text need: the static readings of a record; the camera object
// with its eye position comes with the 3D switch.
// thread: the record's database's.
class KYCAD_API KcDbViewportRecordCamera
{
public:
    // The record's view direction; the Z axis when it has zero length.
    static KcGeVector3d direction(const KcDbViewportTableRecord* record);
    // The Y axis of the plane whose normal is `direction`, turned by minus
    // the view twist about -direction when the twist exceeds 1e-10.
    static KcGeVector3d upVector(const KcDbViewportTableRecord* record);
    // The record's target moved by its 2D centre along the view's x and up
    // axes; the target itself when the centre is (0, 0) within 1e-10.
    static KcGePoint3d getTarget(const KcDbViewportTableRecord* record);
    // True when the record looks along another direction than the Z axis
    // (its direction normalised, without the zero-length substitute).
    static bool is3DViewport(const KcDbViewportTableRecord* record);
};
} // namespace Ky3d
