#pragma once

#include "KcGePoint3d.h"
#include "KcRxObject.h"
#include "KyExport.h"

// The least world geometry the curve entities need: the primitives an entity
// draws with, whatever the drawing pass does with them. The engine's own
// geometry (KcGiWorldGeometryImp) and test recorders implement it.
// thread: the drawing pass's.
class KYCAD_API KcGiWorldGeometry : public KcRxObject
{
    KCRX_DECLARE_MEMBERS(KcGiWorldGeometry);

public:
    KcGiWorldGeometry() = default;
    ~KcGiWorldGeometry() override;

    // The segment from `start` to `end`; true when drawn.
    virtual bool line(const KcGePoint3d& start, const KcGePoint3d& end) = 0;
    // The elliptical arc in the XY plane about `center`. `rotation` turns the
    // major axis counter-clockwise from the X axis; the two angles are seen
    // from the centre, counter-clockwise from the major axis.
    virtual void Ellipse(const KcGePoint3d& center, double majorRadius, double minorRadius, double rotation,
                         double startAngle, double endAngle) = 0;
};
