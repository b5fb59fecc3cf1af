#pragma once

#include "KcGePoint2d.h"
#include "KcGePoint3d.h"
#include "KcGeVector3d.h"
#include "KcGiWorldGeometry.h"
#include "KyExport.h"

class GraphUnitOpt;
class KcGiWorldDrawImp;

// The least engine world geometry the curve, point and text entities need:
// the primitives besides those of KcGiWorldGeometry, over a graphic-unit
// builder that makes no units yet, so every primitive draws nothing and
// answers true. Only the point entity's primitive does work: it hands the
// point to its display routine, which draws through the world draw's
// geometry. Entities that need the primitives of this class find them through
// KcGiWorldGeometryImp::cast. thread: the drawing pass's.
class KYCAD_API KcGiWorldGeometryImp : public KcGiWorldGeometry
{
    KCRX_DECLARE_MEMBERS(KcGiWorldGeometryImp);

public:
    // lifetime of `builder` (may be null): at least the geometry's. The world
    // draw and the traits stay null until a world draw takes the geometry.
    explicit KcGiWorldGeometryImp(GraphUnitOpt* builder = nullptr);
    ~KcGiWorldGeometryImp() override;

    // Called by the world draw that hands this geometry out.
    void SetWordDraw(KcGiWorldDrawImp* worldDraw);
    // That world draw, or null.
    KcGiWorldDrawImp* GetWordDraw() const;
    GraphUnitOpt* GetGraphUnitOpt() const;

    bool line(const KcGePoint3d& start, const KcGePoint3d& end) override;
    // The point's display routine with this geometry's world draw and
    // builder; false while no world draw has taken the geometry.
    bool point(const KcDbPoint& point) override;
    bool point(const KcGePoint3d& position) override;
    bool text(const KcGePoint3d& position, const KcGeVector3d& normal, double rotation, const char* text,
              int32_t length, bool raw, const KcGiTextStyle& style, int horizontalMode, int verticalMode,
              double scaledHeight) override;
    // A circle of `radius` about `center`; the normal is passed along.
    virtual bool circle(const KcGePoint3d& center, double radius, const KcGeVector3d& normal);
    // A counter-clockwise arc in the XY plane from `startAngle` to `endAngle`.
    virtual bool Arc(const KcGePoint3d& center, double radius, double startAngle, double endAngle);
    // An arc in the plane of `normal` that starts in the direction `startVector`
    // from the centre and sweeps `sweepAngle` about the normal.
    virtual bool circularArc(const KcGePoint3d& center, double radius, const KcGeVector3d& normal,
                             const KcGeVector3d& startVector, double sweepAngle);
    void Ellipse(const KcGePoint3d& center, double majorRadius, double minorRadius, double rotation,
                 double startAngle, double endAngle) override;
    // An unbounded line through `point` along `direction`: `kind` 0 both ways
    // (a construction line), 1 from the point on (a ray).
    virtual bool xline(const KcGePoint3d& point, const KcGeVector3d& direction, int kind);
    // A filled quadrilateral in the XY plane, corners in drawing order.
    virtual bool Solid(const KcGePoint2d& first, const KcGePoint2d& second, const KcGePoint2d& third,
                       const KcGePoint2d& fourth);
    // 1: the geometry draws in drawing units.
    double getScaleValue() const override;
    // The identity.
    KcGeMatrix3d getTransformMatrix() const override;

private:
    KcGiWorldDrawImp* m_worldDraw = nullptr;
    GraphUnitOpt* m_builder;
};
