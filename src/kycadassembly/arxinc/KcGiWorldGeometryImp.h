#pragma once

#include <cstdint>
#include <vector>

#include "KcGePoint2d.h"
#include "KcGePoint3d.h"
#include "KcGeVector3d.h"
#include "KcGiWorldGeometry.h"
#include "KyExport.h"
#include "KyStringA.h"

class GraphUnitOpt;
class KcDbHatchImp;
class KcDbSplineImp;
class KcGeMatrix2d;
class KcGeMatrix3d;
class KcGiSubEntityTraitsImp;
class KcGiWorldDrawImp;

namespace ODDRAWING
{
struct stuODDrawingEntityGLExchangeData;
struct stuODDrawingEntityGLExchangeSimplifyData2d;
} // namespace ODDRAWING

// The engine's world geometry: every primitive an entity draws turns into one
// or a few calls of the graphic-unit builder, with the display parameters of
// the entity being drawn. Each primitive that draws first brings the traits'
// display parameters up to date and points the builder at them (the
// preamble); the builder decides whether anything is visible. Primitives
// answer true unless said otherwise. Degenerate input draws a point (a zero
// radius) or nothing (too few points).
//
// The world draw, the builder and the traits are not owned; the world draw
// sets itself and its traits when it takes the geometry. Copies share them.
// Entities that need the primitives this class adds to KcGiWorldGeometry find
// them through KcGiWorldGeometryImp::cast. thread: the drawing pass's.
class KYCAD_API KcGiWorldGeometryImp : public KcGiWorldGeometry
{
    KCRX_DECLARE_MEMBERS(KcGiWorldGeometryImp);

public:
    // lifetime of `builder` (may be null only for geometries that draw
    // nothing themselves): at least the geometry's.
    explicit KcGiWorldGeometryImp(GraphUnitOpt* builder = nullptr);
    KcGiWorldGeometryImp(const KcGiWorldGeometryImp&) = default;
    KcGiWorldGeometryImp& operator=(const KcGiWorldGeometryImp&) = default;
    ~KcGiWorldGeometryImp() override;

    // Called by the world draw that hands this geometry out: takes it and its
    // traits.
    void SetWordDraw(KcGiWorldDrawImp* worldDraw);
    // That world draw, or null.
    KcGiWorldDrawImp* GetWordDraw() const;
    GraphUnitOpt* GetGraphUnitOpt() const;
    KcGiSubEntityTraitsImp* GetTraits() const { return m_traits; }

    bool line(const KcGePoint2d& start, const KcGePoint2d& end) override;
    bool line(const KcGePoint3d& start, const KcGePoint3d& end) override;
    // A zero radius (within 1e-10) draws the centre as a point-like line. The
    // normal is not used: circles are drawn in the XY plane.
    bool circle(const KcGePoint3d& center, double radius, const KcGeVector3d& normal) override;
    bool Arc(const KcGePoint3d& center, double radius, double startAngle, double endAngle) override;
    // The arc sampled by the chord tolerance of its radius, from the centre
    // plus `startVector` (scaled to the radius) turned about `normal`
    // through `sweepAngle`, drawn as connected lines.
    bool circularArc(const KcGePoint3d& center, double radius, const KcGeVector3d& normal,
                     const KcGeVector3d& startVector, double sweepAngle) override;
    // The XY projection of the polyline.
    bool lines3d(const KcArray<KcGePoint3d>& points) override;
    // The point's display routine, drawing through this geometry (put in the
    // world draw's place for the call); false while no world draw has taken
    // this geometry.
    bool point(const KcDbPoint& point) override;
    bool point(const KcGePoint3d& position) override;
    // The builder's chord tolerance for `radius`.
    double getSamplePointsApproxPrecision(double radius) override;
    // Draws nothing; false.
    bool text(const KcGiTextData& data, const KcGiTextStyle& style) override;
    // The text in the fonts of `style` (TextUseStyleImp). `length` and `raw`
    // are not used.
    bool text(const KcGePoint3d& position, const KcGeVector3d& normal, double rotation, const char* text,
              int32_t length, bool raw, const KcGiTextStyle& style, int horizontalMode, int verticalMode,
              double scaledHeight) override;
    // The text in the default SHX fonts.
    bool text(const KcGePoint3d& position, const KcGeVector3d& normal, double rotation, double height,
              double widthFactor, double obliquingAngle, const char* text, int horizontalMode, int verticalMode,
              double scaledHeight) override;
    using KcGiWorldGeometry::text;
    // Both radii zero draw the centre as a point-like line. Angles are
    // brought into 0..2pi; from 0 to 2pi (within 1e-4) the ellipse is whole.
    void Ellipse(const KcGePoint3d& center, double majorRadius, double minorRadius, double rotation,
                 double startAngle, double endAngle) override;
    // The polyline's own drawing (KcDbPolylineImp::worldDrawWide) into the
    // builder; the indices are not used. False without a builder.
    bool pline(const KcDbPolyline& polyline, uint32_t fromIndex, uint32_t segmentCount, bool flag) override;
    // `kind` 0 a construction line, 1 a ray from the point.
    bool xline(const KcGePoint3d& point, const KcGeVector3d& direction, int kind) override;
    // The points' x and y through `lines`, without dashes; its answer.
    bool polyline(uint32_t count, const KcGePoint3d* points, const KcGeVector3d* normal = nullptr,
                  int64_t marker = -1) override;
    // Markers of the pass: draw nothing, true.
    bool BlockReference() override;
    bool IsNewBrownerMode() override;
    bool Owner3D() override;
    double getCalcDisperseApproxEps(double radius) override;
    // Drawn as given, never through an entity coordinate system.
    bool lineXCLIPFRAME(const KcGePoint2d& start, const KcGePoint2d& end) override;
    // 1: the geometry draws in drawing units.
    double getScaleValue() const override;
    // The identity.
    KcGeMatrix3d getTransformMatrix() const override;

    // The polyline through `points` (fewer than two: nothing). With two or
    // more `dashes` (positive dash, negative gap, 0 a dot) they replace the
    // entity's linetype for this call only; otherwise the entity's applies.
    virtual bool lines(const std::vector<KcGePoint2d>& points, const std::vector<double>* dashes);
    // One line of text: TrueType when the switch allows it, `typeface` is
    // given and the regeneration has TrueType texts left, else SHX with the
    // two font ids. `matrix` (may be null) places the text; `normal`,
    // `italic` are not used.
    virtual bool TextImp(const KcGePoint3d& position, const KcGeVector3d& normal, double rotation, double height,
                         double widthFactor, double obliquingAngle, const char* text, bool upsideDown,
                         bool backward, bool vertical, int horizontalMode, int verticalMode, int64_t fontId,
                         int64_t bigFontId, const KcGeMatrix2d* matrix, const char* typeface, bool bold,
                         bool italic, int charset, int pitchAndFamily, double scaledHeight);
    // The hatch's own drawing into the builder (KcDbHatchImp::drawToGraphUnits);
    // false without a builder.
    virtual bool Hatch(const KcDbHatchImp* hatch);
    // The spline's own drawing into the builder (KcDbSplineImp::drawToGraphUnits);
    // false without a builder.
    virtual bool Spline(const KcDbSplineImp* spline);
    // A filled quadrilateral in the XY plane, corners in drawing order.
    virtual bool Solid(const KcGePoint2d& first, const KcGePoint2d& second, const KcGePoint2d& third,
                       const KcGePoint2d& fourth);
    // A wipeout of the loop through `points` (fewer than three: nothing),
    // filled in the colour one step off the background, framed with `frame`.
    virtual bool Wiepout(const KcArray<KcGePoint3d>& points, bool frame);
    // The fourth marker of the pass: draws nothing, true.
    virtual bool ViewProt();
    // One text run of multi-line text, placed by `matrix` (may be null).
    virtual bool MText(const KcGePoint3d& position, const KcGeVector3d& normal, double rotation, const char* text,
                       int32_t length, bool raw, const KcGiTextStyle& style, int horizontalMode, int verticalMode,
                       const KcGeMatrix2d* matrix, double scaledHeight);
    // Draws nothing.
    virtual bool PermanentGrid(const KcGePoint3d& point, uint32_t value, int grid);
    // The picture named `fileName` (a name for the texture manager only) at
    // `position`, `width` by `height`, turned counter-clockwise by `rotation`.
    virtual bool DrawImage(const KcGePoint2d& position, double width, double height, double rotation,
                           const KyStringA& fileName);
    // The same given by its lower-left corner and its u (width) and v
    // (height) edge vectors.
    virtual bool DrawImageEx(const KcGePoint3d& position, const KcGeVector3d& u, const KcGeVector3d& v,
                             const KyStringA& fileName);
    // Cached render data of an entity, full or simplified records; `mode` is
    // 0 when the traits have a colour callback.
    virtual bool drawExDrawingEntity(const std::vector<ODDRAWING::stuODDrawingEntityGLExchangeData*>& records,
                                     int mode, double size);
    virtual bool drawExDrawingEntity_SimplifyData2d(
        const std::vector<ODDRAWING::stuODDrawingEntityGLExchangeSimplifyData2d*>& records, int mode, double size);
    // A pick-only line.
    virtual bool SelectLine(KcGePoint3d start, KcGePoint3d end);

    // The arc of `radius` about `center` from `startAngle` to `endAngle`,
    // counter-clockwise, through `matrix` (may be null; `uniform` then says
    // whether it keeps circles circles, and `scale` sizes the radius). A zero
    // radius draws the centre as a point-like line.
    static void ImpArc(const KcGePoint2d& center, double radius, double startAngle, double endAngle,
                       GraphUnitOpt* builder, const KcGeMatrix3d* matrix, bool uniform, double scale);
    // The elliptical arc dispersed into a polyline whose pattern runs on
    // along the whole list, through `matrix` (may be null) whose `scale`
    // sizes the dispersion.
    static void ImpEllipseArc(const KcGePoint3d& center, double majorRadius, double minorRadius, double rotation,
                              double startAngle, double endAngle, GraphUnitOpt* builder, const KcGeMatrix2d* matrix,
                              double scale);

protected:
    // The preamble: the traits' display parameters brought up to date and
    // handed to the builder.
    void prepareDisplayParam();
    // Reads `style` and draws through `target`'s TextImp (this geometry when null).
    bool TextUseStyleImp(const KcGePoint3d& position, const KcGeVector3d& normal, double rotation,
                         const char* text, const KcGiTextStyle& style, int horizontalMode, int verticalMode,
                         const KcGeMatrix2d* matrix, KcGiWorldGeometryImp* target, double scaledHeight);
    // Both radii within 1e-10 of 0: the centre drawn as a point-like line,
    // true. Otherwise nothing, false.
    bool drawDegenerateEllipse(const KcGePoint3d& center, double majorRadius, double minorRadius);
    // Samples of the 3D arc, in the geometry's own coordinates.
    std::vector<KcGePoint3d> sampleCircularArc(const KcGePoint3d& center, double radius, const KcGeVector3d& normal,
                                               const KcGeVector3d& startVector, double sweepAngle) const;
    // The texture manager's handle of `fileName`, or 0 without a manager.
    uint32_t textureHandle(const KyStringA& fileName) const;
    // 0 when the traits have a colour callback, else `mode`.
    int exDrawingMode(int mode) const;

private:
    KcGiWorldDrawImp* m_worldDraw = nullptr;
    GraphUnitOpt* m_builder;
    KcGiSubEntityTraitsImp* m_traits = nullptr;
};
