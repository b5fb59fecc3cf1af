#pragma once

#include <cstdint>

#include "KcGeMatrix3d.h"
#include "KcGePoint3d.h"
#include "KcGeVector3d.h"
#include "KcRxObject.h"
#include "KyExport.h"

class KcDbPoint;
class KcGiTextStyle;

// The least world geometry the curve, point and text entities need: the
// primitives an entity draws with, whatever the drawing pass does with them.
// The engine's own geometry (KcGiWorldGeometryImp) and test recorders
// implement it. thread: the drawing pass's.
class KYCAD_API KcGiWorldGeometry : public KcRxObject
{
    KCRX_DECLARE_MEMBERS(KcGiWorldGeometry);

public:
    KcGiWorldGeometry() = default;
    ~KcGiWorldGeometry() override;

    // The segment from `start` to `end`; true when drawn.
    virtual bool line(const KcGePoint3d& start, const KcGePoint3d& end) = 0;
    // Hands the point entity back to its display routine, which draws the
    // marker that PDMODE and PDSIZE select; its answer.
    virtual bool point(const KcDbPoint& point) = 0;
    // A single dot.
    virtual bool point(const KcGePoint3d& position) = 0;
    // One line of text placed at `position` by the graphic text modes:
    // horizontal 1 and 4 centre it on the position, 2 ends it there, others
    // start it there; vertical 2 centres it, 3 hangs it from the position,
    // others stand it on it. `length` -1 takes the whole zero-terminated
    // `text`; `scaledHeight` is the height in view units.
    virtual bool text(const KcGePoint3d& position, const KcGeVector3d& normal, double rotation, const char* text,
                      int32_t length, bool raw, const KcGiTextStyle& style, int horizontalMode, int verticalMode,
                      double scaledHeight) = 0;
    // The elliptical arc in the XY plane about `center`. `rotation` turns the
    // major axis counter-clockwise from the X axis; the two angles are seen
    // from the centre, counter-clockwise from the major axis.
    virtual void Ellipse(const KcGePoint3d& center, double majorRadius, double minorRadius, double rotation,
                         double startAngle, double endAngle) = 0;
    // Drawing units per unit of what the geometry draws into.
    virtual double getScaleValue() const = 0;
    // The transform the geometry applies to what it is given.
    virtual KcGeMatrix3d getTransformMatrix() const = 0;
};
