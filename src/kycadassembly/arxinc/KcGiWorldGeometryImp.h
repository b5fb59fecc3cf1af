#pragma once

#include "KcGePoint2d.h"
#include "KcGePoint3d.h"
#include "KcGeVector3d.h"
#include "KcGiWorldGeometry.h"
#include "KyExport.h"

class GraphUnitOpt;
class KcGiWorldDrawImp;

// The least engine world geometry the curve, point and text entities need:
// the primitives of KcGiWorldGeometry and the few this class adds, over a
// graphic-unit builder that makes no units yet, so every primitive draws
// nothing. Those the entities of the curve, point and text issues draw with
// answer true; the others of the interface answer false (and 0 for the
// tolerances). Only the point entity's primitive does work: it hands the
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

    bool line(const KcGePoint2d& start, const KcGePoint2d& end) override;
    bool line(const KcGePoint3d& start, const KcGePoint3d& end) override;
    // The normal is passed along.
    bool circle(const KcGePoint3d& center, double radius, const KcGeVector3d& normal) override;
    bool Arc(const KcGePoint3d& center, double radius, double startAngle, double endAngle) override;
    bool circularArc(const KcGePoint3d& center, double radius, const KcGeVector3d& normal,
                     const KcGeVector3d& startVector, double sweepAngle) override;
    bool lines3d(const KcArray<KcGePoint3d>& points) override;
    // The point's display routine with this geometry's world draw and
    // builder; false while no world draw has taken the geometry.
    bool point(const KcDbPoint& point) override;
    bool point(const KcGePoint3d& position) override;
    double getSamplePointsApproxPrecision(double radius) override;
    bool text(const KcGiTextData& data, const KcGiTextStyle& style) override;
    bool text(const KcGePoint3d& position, const KcGeVector3d& normal, double rotation, const char* text,
              int32_t length, bool raw, const KcGiTextStyle& style, int horizontalMode, int verticalMode,
              double scaledHeight) override;
    bool text(const KcGePoint3d& position, const KcGeVector3d& normal, double rotation, double height,
              double widthFactor, double obliquingAngle, const char* text, int horizontalMode, int verticalMode,
              double scaledHeight) override;
    using KcGiWorldGeometry::text;
    void Ellipse(const KcGePoint3d& center, double majorRadius, double minorRadius, double rotation,
                 double startAngle, double endAngle) override;
    bool pline(const KcDbPolyline& polyline, uint32_t fromIndex, uint32_t segmentCount, bool flag) override;
    bool xline(const KcGePoint3d& point, const KcGeVector3d& direction, int kind) override;
    bool polyline(uint32_t count, const KcGePoint3d* points, const KcGeVector3d* normal = nullptr,
                  int64_t marker = -1) override;
    bool BlockReference() override;
    bool IsNewBrownerMode() override;
    bool Owner3D() override;
    double getCalcDisperseApproxEps(double radius) override;
    bool lineXCLIPFRAME(const KcGePoint2d& start, const KcGePoint2d& end) override;
    // 1: the geometry draws in drawing units.
    double getScaleValue() const override;
    // The identity.
    KcGeMatrix3d getTransformMatrix() const override;
    // A filled quadrilateral in the XY plane, corners in drawing order.
    virtual bool Solid(const KcGePoint2d& first, const KcGePoint2d& second, const KcGePoint2d& third,
                       const KcGePoint2d& fourth);
    // The fourth marker of the pass beside those of KcGiGeometry.
    virtual bool ViewProt();

private:
    KcGiWorldDrawImp* m_worldDraw = nullptr;
    GraphUnitOpt* m_builder;
};
