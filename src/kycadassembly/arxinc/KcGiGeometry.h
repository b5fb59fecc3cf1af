#pragma once

#include <cstdint>

#include "KcArray.h"
#include "KcGeMatrix3d.h"
#include "KcGePoint2d.h"
#include "KcGePoint3d.h"
#include "KcGeVector3d.h"
#include "KcRxObject.h"
#include "KyExport.h"

class KcDbPoint;
class KcDbPolyline;
class KcGiTextData;
class KcGiTextStyle;

// The primitives an entity draws itself with, whatever the drawing pass does
// with them: the engine's world geometry turns them into graphic units, a
// recorder keeps them. Every primitive is abstract; the order of the
// operations is the one every implementation keeps. Coordinates are those of
// the entity; a geometry that stands for an entity coordinate system maps them
// (getTransformMatrix, getScaleValue). thread: the drawing pass's.
class KYCAD_API KcGiGeometry : public KcRxObject
{
    KCRX_DECLARE_MEMBERS(KcGiGeometry);

public:
    KcGiGeometry() = default;
    // Copies nothing: the interface has no state.
    KcGiGeometry(const KcGiGeometry&) = default;
    ~KcGiGeometry() override;

    // The segment from `start` to `end` in the XY plane (z 0); true when drawn.
    virtual bool line(const KcGePoint2d& start, const KcGePoint2d& end) = 0;
    // The segment from `start` to `end`; true when drawn.
    virtual bool line(const KcGePoint3d& start, const KcGePoint3d& end) = 0;
    // A circle of `radius` about `center` in the plane of `normal`.
    virtual bool circle(const KcGePoint3d& center, double radius, const KcGeVector3d& normal) = 0;
    // A counter-clockwise arc in the XY plane from `startAngle` to `endAngle`.
    virtual bool Arc(const KcGePoint3d& center, double radius, double startAngle, double endAngle) = 0;
    // An arc in the plane of `normal` that starts in the direction `startVector`
    // from the centre and sweeps `sweepAngle` about the normal.
    virtual bool circularArc(const KcGePoint3d& center, double radius, const KcGeVector3d& normal,
                             const KcGeVector3d& startVector, double sweepAngle) = 0;
    // The polyline through `points`, in order.
    virtual bool lines3d(const KcArray<KcGePoint3d>& points) = 0;
    // Hands the point entity back to its display routine, which draws the
    // marker that PDMODE and PDSIZE select; its answer.
    virtual bool point(const KcDbPoint& point) = 0;
    // A single dot.
    virtual bool point(const KcGePoint3d& position) = 0;
    // The chord tolerance that samples a circle of `radius` for this pass.
    virtual double getSamplePointsApproxPrecision(double radius) = 0;
    // A text given as a text data record.
    virtual bool text(const KcGiTextData& data, const KcGiTextStyle& style) = 0;
    // One line of text placed at `position` by the graphic text modes:
    // horizontal 1 and 4 centre it on the position, 2 ends it there, others
    // start it there; vertical 2 centres it, 3 hangs it from the position,
    // others stand it on it. `length` -1 takes the whole zero-terminated
    // `text`; `scaledHeight` is the height in view units.
    virtual bool text(const KcGePoint3d& position, const KcGeVector3d& normal, double rotation, const char* text,
                      int32_t length, bool raw, const KcGiTextStyle& style, int horizontalMode, int verticalMode,
                      double scaledHeight) = 0;
    // One line of text in the default fonts with its own height, width factor
    // and obliquing angle, placed by the modes as above.
    virtual bool text(const KcGePoint3d& position, const KcGeVector3d& normal, double rotation, double height,
                      double widthFactor, double obliquingAngle, const char* text, int horizontalMode,
                      int verticalMode, double scaledHeight) = 0;
    // The elliptical arc in the XY plane about `center`. `rotation` turns the
    // major axis counter-clockwise from the X axis; the two angles are seen
    // from the centre, counter-clockwise from the major axis.
    virtual void Ellipse(const KcGePoint3d& center, double majorRadius, double minorRadius, double rotation,
                         double startAngle, double endAngle) = 0;
    // The lightweight polyline with its widths; `fromIndex` and `segmentCount`
    // choose a part of it, `flag` is handed to its drawing.
    virtual bool pline(const KcDbPolyline& polyline, uint32_t fromIndex, uint32_t segmentCount, bool flag) = 0;
    // An unbounded line through `point` along `direction`: `kind` 0 both ways
    // (a construction line), 1 from the point on (a ray).
    virtual bool xline(const KcGePoint3d& point, const KcGeVector3d& direction, int kind) = 0;
    // The polyline through the `count` points of `points`; `normal` (may be
    // null) and `marker` are passed along.
    virtual bool polyline(uint32_t count, const KcGePoint3d* points, const KcGeVector3d* normal = nullptr,
                          int64_t marker = -1) = 0;
    // Three markers of the pass that draw nothing.
    virtual bool BlockReference() = 0;
    virtual bool IsNewBrownerMode() = 0;
    virtual bool Owner3D() = 0;
    // The chord tolerance of curve dispersion for a circle of `radius`.
    virtual double getCalcDisperseApproxEps(double radius) = 0;
    // A segment of a clip frame in the XY plane, drawn as it is given.
    virtual bool lineXCLIPFRAME(const KcGePoint2d& start, const KcGePoint2d& end) = 0;
    // Drawing units per unit of what the geometry draws into.
    virtual double getScaleValue() const = 0;
    // The transform the geometry applies to what it is given.
    virtual KcGeMatrix3d getTransformMatrix() const = 0;

    // One line of text along `direction`: the virtual text with explicit
    // height, turned by the counter-clockwise angle of the direction from the
    // X axis, width factor 1 (`width` is not used), horizontal mode 0 and
    // vertical mode 1; `scaledHeight` is passed on. Its answer.
    bool text(const KcGePoint3d& position, const KcGeVector3d& normal, const KcGeVector3d& direction, double height,
              double width, double obliquingAngle, const char* text, double scaledHeight);
};
