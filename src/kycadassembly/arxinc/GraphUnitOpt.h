#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <utility>
#include <vector>

#include "KcArray.h"
#include "KcGePoint2d.h"
#include "KcGeMatrix2d.h"
#include "KcGePoint3d.h"
#include "KyExport.h"
#include "KyTrueTypeOutline.h"
#include "SpaceData.h"

class KcGeCircArc2d;
class KcGeEllipArc2d;
class KcGeMatrix2d;
class KcGeMatrix3d;
class KcGeNurbCurve2d;
class KcGeVector2d;
class KcGeVector3d;
class KyClipPoints;
class KyStringA;
class KyViewData;

namespace Ky
{
struct stuDisplayParam;
struct stuTrueTypeOutline;
struct stuLineSeg;
struct stuComplexLineTypeUnit;
class KySubEntityIdArray;
} // namespace Ky

namespace ODDRAWING
{
struct stuODDrawingEntityGLExchangeData;
struct stuODDrawingEntityGLExchangeSimplifyData2d;
} // namespace ODDRAWING

// The builder that turns the primitives of one entity into graphic units of
// one display handle's store. Drawing coordinates (D) map to the store's
// logical ones (L) through the view data's DToL; lengths scale by its logical
// length per drawing unit (the view scale). Every unit it files becomes its
// last unit, and the next unit of the same entity is chained behind it.
//
// A builder with the search-space flag (GraphUnitOptForSearchSpace) files into
// the handle's store and takes clip boundaries and id paths from it; a plain
// one hands finished units to OnAddGraphUnitData (which frees those no
// subclass takes) and serves as a measuring tool for the dispersion at the
// view's scale.
//
// The builder owns nothing and is copied member by member; it takes no lock.
// thread: the thread that regenerates or draws the entity.
class KYCAD_API GraphUnitOpt
{
public:
    // One loop of a fill: its points, its box and the kind the fill reads.
    struct stuLoop
    {
        KcArray<KcGePoint2d> aryPoints;
        double dMinX = 0.0;
        double dMinY = 0.0;
        double dMaxX = 0.0;
        double dMaxY = 0.0;
        uint32_t uiLoopKind = 0;
    };
    // One dash piece of a wide segment: four corners around it, then two
    // further point pairs.
    struct stuPlDashedFillUnit
    {
        KcGePoint2d points[8];
    };

    // A dash pattern is drawn only when its longest gap spans this many
    // logical units.
    static constexpr double c_dMinLineTypeSpace = 4096.0;
    // The largest coordinate array one record or GPU builder takes.
    static constexpr uint32_t c_uiMaxCoordArraySize = 5120;
    static constexpr uint32_t c_uiUintSize = 4;
    static constexpr uint32_t c_uiDoubleSize = 8;
    // Single lines one counted regeneration builds at most.
    static constexpr int32_t c_iMaxSingleLineCount = 3500000;

    // Sine and cosine of the whole degrees 0..360, to six decimals.
    static const double c_arySinValue[361];
    static const double c_aryCosValue[361];
    // The chord step in whole degrees for each view radius 0..1000.
    static const int16_t c_aryDisperseCircleAngle[1001];
    // Exclusive bound of view radius indices, kept within 1..1001; 1001 at
    // load. Process-wide, unsynchronised; see GraphUnitOptTempSetDisperseCircleMaxRadius.
    static int32_t kCurrentDisperseCircleMaxRadius;

    // Bound to the handle's view data and store (both null for a null
    // handle). The view unit length is copied now; the maximum dashed line
    // number is 300 inside a block-instance regeneration, else 3000.
    // lifetime of `displayHandle`: at least the builder's.
    explicit GraphUnitOpt(void* displayHandle, bool useSearchSpaceMemPool = false);
    GraphUnitOpt(const GraphUnitOpt&) = default;
    GraphUnitOpt& operator=(const GraphUnitOpt&) = default;
    virtual ~GraphUnitOpt();

    // ---- state ----
    // ex data := exData; last unit and display parameters := null.
    void ReInitOpt(int64_t exData);
    // ex data := exData; last unit := null.
    void ReInitOptEnt(int64_t exData);
    void ReSubEntityInitOpt(int64_t subEntityId);
    // lifetime of `param`: until the next call, as long as primitives are drawn.
    void SetDisplayParam(const Ky::stuDisplayParam* param) { m_pDisplayParam = param; }
    const Ky::stuDisplayParam* GetDisplayParam() const { return m_pDisplayParam; }
    void SetMaxDashedLineNum(int32_t count) { m_iMaxDashedLineNum = count; }
    int32_t GetMaxDashedLineNum() const { return m_iMaxDashedLineNum; }

    int64_t GetExData() const { return m_llExData; }
    SpaceData::stuGraphUnit* GetLastGraphUnitData() const { return m_pLastGraphUnit; }
    // The unit the next unit of the entity is chained behind (the last unit).
    SpaceData::stuGraphUnit* GePrvGraphUnitWithSameEnt() const { return m_pLastGraphUnit; }
    void* DisplayHandle() const { return m_pDisplayHandle; }
    KyViewData* GetViewData() const { return m_pViewData; }
    SpaceData* GetSpaceData() const { return m_pSpaceData; }
    int64_t GetSubEntityId() const { return m_llSubEntityId; }
    bool GetUseSearchSpaceMemPool() const { return m_bUseSearchSpaceMemPool; }
    bool isUseSearchSpaceMemPool() const { return m_bUseSearchSpaceMemPool; }
    // The drawing length of one view unit, as copied at construction.
    double GetViewUnitLength() const { return m_dViewUnitLength; }

    // ---- filing and freeing ----
    // Turns `unit` into an OpenGL-object unit owning `object`, ORs
    // `extraFlags` into its flags, files it and nulls `unit`. A null object
    // changes nothing: the caller keeps and frees the unit. When memory runs
    // out the object is released and the caller keeps and frees the unit.
    void AddOpenGLObject(void* object, SpaceData::stuGraphUnit*& unit, bool area, int32_t extraFlags,
                         bool noPoint);
    // Returns a built, unfiled unit to the store, unlinking it from the last unit.
    void FreeGraphUnit(SpaceData::stuGraphUnit* unit);
    // The same, unlinking it from the unit it was built behind (if any)
    // rather than from the last unit; null is ignored.
    void FreeGraphUnitNoPrvGraph(SpaceData::stuGraphUnit* unit);
    // Frees the property data and the memory of a heap unit.
    static void FreeGraphUnitStatic(SpaceData::stuGraphUnit* unit);
    // A new boundary or id path of the store; null for a plain builder.
    KyClipPoints* AllocClipPoints();
    Ky::KySubEntityIdArray* AllocSubEntityId(const std::deque<int64_t>* ids);

    // Counts one single line against the regeneration's limit: false, counting
    // nothing, once c_iMaxSingleLineCount lines were counted while a
    // KyTmpGraphUnitCount scope is open; otherwise true (and counted when one is).
    static bool CountSingleLine();

    // ---- primitives forwarding to the GPU builders ----
    // Each hands its arguments to the _VBO builder of the same name (Lines3d
    // drops z and goes to Lines_VBO); their bodies live with those builders.
    void Line(const KcGePoint2d& start, const KcGePoint2d& end);
    void Line(const KcGePoint3d& start, const KcGePoint3d& end);
    void Lines(const KcArray<KcGePoint2d>& points, bool complexPerSegment, bool continuous);
    void Lines3d(const KcArray<KcGePoint3d>& points, bool complexPerSegment, bool continuous);
    void Arc(const KcGePoint3d& center, double radius, double startAngle, double endAngle);
    void circle(KcGePoint3d center, double radius);
    void Ellipse(KcGePoint2d center, double majorRadius, double minorRadius, double rotation);
    void Point(const KcGePoint3d& point);
    void PatternFill(double minX, double minY, double maxX, double maxY, const KcArray<Ky::stuLineSeg>& segments);
    void SolidFill(const std::vector<stuLoop>& loops, double minX, double minY, double maxX, double maxY,
                   bool flag, uint8_t value, bool flag2, bool flag3);
    void WiepoutFill(const stuLoop& loop, double minX, double minY, double maxX, double maxY, uint32_t color,
                     bool frame);
    void PlLineFill(const KcArray<KcGePoint2d>& outline, double width, KcGePoint2d segmentStart,
                    KcGePoint2d segmentEnd, KcGePoint2d boxMin, KcGePoint2d boxMax, bool flag);
    void PlArcFill(const KcGePoint2d& center, double radius, double startAngle, double endAngle,
                   const KcArray<KcGePoint2d>& outline, double width, KcGePoint2d boxMin, KcGePoint2d boxMax,
                   bool disperse);
    void PlDashedLineFill(const std::vector<stuPlDashedFillUnit>& pieces, KcGePoint2d boxMin, KcGePoint2d boxMax,
                          double width, SpaceData::stuUnitDoubleArray* shapes);
    void drawExDrawingEntity(const std::vector<ODDRAWING::stuODDrawingEntityGLExchangeData*>& records,
                             const KcGeMatrix3d* matrix, int mode, double value);
    void drawExDrawingEntity_SimplifyData2d(
        const std::vector<ODDRAWING::stuODDrawingEntityGLExchangeSimplifyData2d*>& records,
        const KcGeMatrix3d* matrix, int mode, double value);
    void TempDrawLines(const KcArray<KcGePoint2d>& points);

    // ---- GPU geometry builders ----
    // Each builds at most one OpenGL-object unit whose vertices sit in the
    // store's vertex pools of the current layer key and colour, deciding at
    // the view scale between continuous, dashed and dispersed geometry: a
    // primitive is dashed when the display parameters carry a pattern (or
    // complex units) whose longest gap spans c_dMinLineTypeSpace logical units.
    // Nothing is built for a hidden primitive or a unit the store refuses; a
    // unit left without an object goes back to the store.
    //
    // A single line, counted against the regeneration's limit; continuous
    // lines go straight into the layer's line pool (GPU subkind 1).
    void Line_VBO(const KcGePoint3d& start, const KcGePoint3d& end);
    // A polyline of at least two points; `continuous` runs a simple pattern
    // on across its vertices, else it restarts at each one; a complex
    // pattern restarts at each vertex with `complexPerSegment`, else runs on.
    void Lines_VBO(const std::vector<KcGePoint2d>& points, bool complexPerSegment, bool continuous);
    // A 3-D polyline, never patterned.
    void Lines3d_VBO(const std::vector<KcGePoint3d>& points, bool complexPerSegment, bool continuous);
    // A counter-clockwise arc; nothing for a negative radius. Dispersed when
    // the pattern cannot walk it.
    void Arc_VBO(const KcGePoint3d& center, double radius, double startAngle, double endAngle);
    void circle_VBO(KcGePoint3d center, double radius);
    // Nothing when a radius is zero within 1e-10.
    void Ellipse_VBO(KcGePoint2d center, double majorRadius, double minorRadius, double rotation);
    // A point at z = 0.
    void Point_VBO(const KcGePoint3d& point);
    // A ray (kind 1) or construction line (kind 0); its unit covers the
    // store's whole range.
    void xLine_VBO(const KcGePoint3d& base, KcGeVector3d direction, int kind);
    // Hatch pattern segments in drawing coordinates, in blocks of 2560.
    void PatternFill_VBO(double minX, double minY, double maxX, double maxY, const KcArray<Ky::stuLineSeg>& segments);
    void SolidFill_VBO(const std::vector<stuLoop>& loops, double minX, double minY, double maxX, double maxY,
                       bool flag, uint8_t value, bool flag2, bool flag3);
    void WiepoutFill_VBO(const stuLoop& loop, double minX, double minY, double maxX, double maxY, uint32_t color,
                         bool frame);
    // Pieces of a wide polyline; widths are stored as width x view scale,
    // saturated to the signed 64-bit range.
    void PlLineFill_VBO_WebNew(const KcArray<KcGePoint2d>& outline, double width, KcGePoint2d segmentStart,
                               KcGePoint2d segmentEnd, KcGePoint2d boxMin, KcGePoint2d boxMax, bool flag);
    void PlArcFill_VBO(const KcGePoint2d& center, double radius, double startAngle, double endAngle,
                       const KcArray<KcGePoint2d>& outline, double width, KcGePoint2d boxMin, KcGePoint2d boxMax,
                       bool disperse);
    // Takes `shapes` over on every path.
    void PlDashedLineFill_VBO_WebNew(const std::vector<stuPlDashedFillUnit>& pieces, KcGePoint2d boxMin,
                                     KcGePoint2d boxMax, double width, SpaceData::stuUnitDoubleArray* shapes);
    void Image(const KcGePoint2d& insertion, double width, double height, double rotation, uint32_t textureId);
    // Cached render records; nothing when none of them has a point.
    void drawODDrawingEntity_VBO(const std::vector<ODDRAWING::stuODDrawingEntityGLExchangeData*>& records,
                                 const KcGeMatrix3d* matrix, int mode, double value);
    void drawODDrawingEntity_VBO_SimplifyData2d(
        const std::vector<ODDRAWING::stuODDrawingEntityGLExchangeSimplifyData2d*>& records,
        const KcGeMatrix3d* matrix, int mode, double value);
    // One line of text in the SHX fonts `fontId` and `bigFontId` (0: the
    // default font), placed as ComputeText places it, as one unit holding one
    // stroke object in logic coordinates; underlines and overlines switched
    // on in the text run under or over each glyph. Every point of every glyph
    // stroke is kept, however long the stroke. Nothing for an empty text.
    void ShxText_VBO(const KcGePoint2d& position, const KyStringA& text, int horizontalMode, int verticalMode,
                     int64_t fontId, int64_t bigFontId, double height, double rotation, double widthFactor,
                     double obliquingAngle, bool upsideDown, bool backward, bool vertical,
                     const KcGeMatrix2d* matrix);
    // The same line drawn through the text iterator, as ShxText draws it.
    void ShxText_VBO_New(const KcGePoint2d& position, const KyStringA& text, int horizontalMode, int verticalMode,
                         int64_t fontId, int64_t bigFontId, double height, double rotation, double widthFactor,
                         double obliquingAngle, bool upsideDown, bool backward, bool vertical,
                         const KcGeMatrix2d* matrix, double value, int codePage);

    // ---- primitives building property units ----
    // A pick-only line unit; nothing while the line graphic property is hidden.
    void SelectLine(const KcGePoint3d& start, const KcGePoint3d& end);
    // A wide line; the record holds width x view scale.
    void ThickLine(const KcGePoint2d& start, const KcGePoint2d& end, double width);
    // A wide polyline: one run of clipped logical points per stretch inside
    // the store's range; nothing when no segment shows.
    void ThickLines(const KcArray<KcGePoint2d>& points, double width);
    // A wide quadrilateral of the four mapped points.
    void ThicksLine(KcGePoint2d p1, KcGePoint2d p2, KcGePoint2d p3, KcGePoint2d p4);
    // A permanent grid mark one draw order below the current one.
    void PermanentGrid(KcGePoint3d point, int grid, uint32_t value);
    // A viewport frame unit owning `viewportHandle` from the call on: the
    // handle is released when the store refuses the unit. A boundary of
    // more than c_uiMaxCoordArraySize points is dropped.
    void ViewPort(const KcGePoint3d& corner1, const KcGePoint3d& corner2, const KcArray<KcGePoint3d>& boundary,
                  void* viewportHandle, double scale);

    // Extents of a point list; an empty list writes nothing.
    static void GetLinesExtents(const KcArray<KcGePoint2d>& points, double& minX, double& minY, double& maxX,
                                double& maxY);
    static void GetLinesExtents(const KcArray<KcGePoint3d>& points, double& minX, double& minY, double& minZ,
                                double& maxX, double& maxY, double& maxZ);

    // ---- dispersion ----
    // The view radius of a radius in drawing units: radius in view units x
    // 1.2 + the arc display density, truncated, within 0 and the bound - 1
    // (NaN and -inf give 0, +inf the bound - 1).
    int CalcDisperseViewRadius(double radius) const;
    // The step in degrees of a view radius (clamped into the table).
    static int DisperseStepOfViewRadius(int viewRadius);
    // (1 - cos(step / 2)) x radius, the sagitta of one chord.
    double CalceSamplePointsApproxPrecision(double radius) const;
    // The same for the larger of the radius and the view unit length.
    double ToolCalcDisperseApproxEps(double radius) const;
    // (end - start) x radius, the end raised by 2pi when below the start.
    static double CalcArcLen(double radius, double startAngle, double endAngle);

    // Chords of an arc in logical coordinates, clipped to the store's range
    // into runs. Never null; the caller frees it (SpaceData::FreePropDataDisperseArc).
    SpaceData::stuDisperseArcPropery* CreateDisperseArc(const KcGePoint2d& center, double radius,
                                                        double startAngle, double endAngle) const;
    // Points of an arc in drawing coordinates; null when an angle is not finite.
    SpaceData::stuUnitDoubleArray* CreateDisperseArc_WebNew(const KcGePoint2d& center, double radius,
                                                            double startAngle, double endAngle) const;
    SpaceData::stuUnitDoubleArray* CreateDisperseCircle_WebNew(const KcGePoint3d& center, double radius) const;
    // 361 points at every whole degree, z 0, whatever the view.
    void CreateDisperseCircleToPointArray(const KcGePoint3d& center, double radius,
                                          std::vector<KcGePoint3d>& points) const;
    // An ellipse given in logical coordinates, as runs. Never null.
    SpaceData::stuDisperseEllipsePropery* CreateDisperseEllipse(const KcGePoint2d& center, double majorRadius,
                                                                double minorRadius, double rotation) const;
    // Points of an ellipse in drawing coordinates; null when its start index
    // falls outside the table (zero radii included).
    SpaceData::stuUnitDoubleArray* CreateDisperseEllipse_WebNew(const KcGePoint2d& center, double majorRadius,
                                                                double minorRadius, double rotation) const;
    // One quarter turn of offsets about the logical centre. Never null.
    SpaceData::stuQuarteredDisperseCirclePropery* CreateQuarteredDisperseCircle(const KcGePoint3d& center,
                                                                                double radius) const;
    SpaceData::stuQuarteredDisperseEllipsePropery* CreateQuarteredDisperseEllipse(const KcGePoint2d& center,
                                                                                  double majorRadius,
                                                                                  double minorRadius,
                                                                                  double rotation) const;

    // ---- sampling tools (drawing coordinates; arrays are appended to) ----
    // Points of the arc from its start to its end in its own sense, and its
    // box. `step` > 0 is used in degrees, else the table step of the view
    // radius of radius x radiusScale. Always true.
    bool ToolDisperseArc(const KcGeCircArc2d& arc, KcArray<KcGePoint2d>& points, KcGePoint2d& minPoint,
                         KcGePoint2d& maxPoint, double radiusScale, double step);
    bool ToolDisperseArc(const KcGePoint2d& start, const KcGePoint2d& end, double bulge,
                         KcArray<KcGePoint2d>& points, KcGePoint2d& minPoint, KcGePoint2d& maxPoint, double step);
    // The circle walk of the view radius (-1: computed from the radius);
    // true when the array holds a point.
    bool ToolDisperseCircle(KcGePoint2d center, double radius, KcArray<KcGePoint2d>& points,
                            KcGePoint2d& minPoint, KcGePoint2d& maxPoint, int viewRadius);
    // Samples of an elliptical arc; `radius` <= 0 takes its larger radius.
    bool ToolDisperseEllipArc(const KcGeEllipArc2d& arc, KcArray<KcGePoint2d>& points, KcGePoint2d& minPoint,
                              KcGePoint2d& maxPoint, double radius);
    bool ToolDisperseEllipArc2(const KcGeEllipArc2d& arc, std::vector<KcGePoint2d>& points, double radius);
    // Samples of a NURBS curve with the spikes at its ends removed.
    bool ToolDisperseNurbCurve(const KcGeNurbCurve2d& curve, KcArray<KcGePoint2d>& points, KcGePoint2d& minPoint,
                               KcGePoint2d& maxPoint);
    // The same at a fixed 5 degree step, without a view; `dropped` tells
    // whether an end point was removed.
    static bool ToolDisperseNurbCurveStatic(const KcGeNurbCurve2d& curve, KcArray<KcGePoint2d>& points,
                                            KcGePoint2d& minPoint, KcGePoint2d& maxPoint, bool& dropped);
    // ---- simple linetypes ----
    // Point pairs of drawn pieces in drawing coordinates: start, then end.
    using PointPairList = std::vector<std::pair<double, double>>;
    // Dashes the logical segment, clipped to the store's range, with
    // `pattern` (drawing units, times the view scale), walking from the end
    // with the smaller x; pieces go into units of at most
    // c_uiMaxCoordArraySize points, two per piece. Element 0 of every
    // repetition is kept whatever its sign; the last piece ends at the
    // segment's end. Nothing visible: null. Shorter than c_dMinLineTypeSpace
    // along its walking axis: one unit of the two end points with
    // `solidWhenShort`, else null. No pattern, a zero pattern length or more
    // repetitions than the maximum dashed line number: one unit of the two
    // end points. `last`, when given, receives the last unit. The caller owns
    // the record (SpaceData::FreePropDataDashedLine).
    SpaceData::stuDashedLinePropery* CreateDashedLine(double x1, double y1, double x2, double y2,
                                                      const std::vector<double>* pattern, bool solidWhenShort,
                                                      SpaceData::stuDashedLineProperyUnit** last) const;
    // Dashes the drawing segment with `pattern` (drawing units, unscaled),
    // walking from the end with the smaller x. A segment shorter than
    // c_dMinLineTypeSpace logical units along its walking axis is appended
    // whole with `solidWhenShort`, else nothing. An empty pattern, a zero
    // pattern length, more repetitions than the maximum dashed line number or
    // input that is not finite append the whole segment. Only the walk's
    // first element is drawn whatever its sign; a walk ending inside a gap
    // ends with a zero-length piece at the end point; one stopped at the
    // repetition limit keeps what it made. True when `points` holds a point.
    bool CreateDashedLine_WebNew(double x1, double y1, double x2, double y2, const std::vector<double>* pattern,
                                 PointPairList& points, bool solidWhenShort) const;
    // Dashes every segment of the drawing polyline afresh, as
    // CreateDashedLine with solid-when-short set, all units chained into one
    // record; the extents receive the box of every mapped vertex (untouched
    // for an empty polyline). Null when no segment made a unit.
    SpaceData::stuDashedLinePropery* CreateDashedLines(const std::vector<KcGePoint2d>& polyline, double& minX,
                                                       double& minY, double& maxX, double& maxY,
                                                       const std::vector<double>* pattern);
    // The same in drawing coordinates with CreateDashedLine_WebNew, onto one
    // list; the extents are those of the given vertices. True when `points`
    // holds a point afterwards.
    bool CreateDashedLines_WebNew(const std::vector<KcGePoint2d>& polyline, double& minX, double& minY,
                                  double& maxX, double& maxY, const std::vector<double>* pattern,
                                  PointPairList& points);
    // Dashes the drawing polyline with the pattern (times the view scale)
    // running on across its vertices; segments outside the store's range are
    // skipped and leave the pattern where it was. Extents as
    // CreateDashedLines. Null for fewer than two vertices or nothing visible.
    SpaceData::stuDashedLinePropery* CreateContinueDashedLines(const std::vector<KcGePoint2d>& polyline,
                                                               double& minX, double& minY, double& maxX,
                                                               double& maxY, const std::vector<double>* pattern);
    // ---- complex linetypes ----
    using ComplexUnits = std::vector<Ky::stuComplexLineTypeUnit>;
    // Patterns the logical segment, clipped to the store's range, with the
    // complex elements (drawing units, times the view scale), walking from
    // the end with the smaller x; the first element walked is drawn whatever
    // its sign. A text or shape is drawn at its element's start when 60 % of
    // the element after it still fits before the end, turned by the angle of
    // the segment as given. The walk ends inside a plain element with a piece
    // to the end when it is a dash or dot, the element was split off a text
    // or shape, or `endGap` is set; it stops after the maximum dashed line
    // number of repetitions. Nothing visible: null. Shorter than
    // c_dMinLineTypeSpace along its walking axis: one chunk of the two end
    // points with `solidWhenShort`, else null. No elements, a zero pattern
    // length or more elements than the maximum dashed line number: one chunk
    // of the two end points. `last`, when given, receives the last chunk.
    // Input that is not finite: null. The caller owns the record.
    SpaceData::stuDashedLinePropery* CreateComplexDashedLine(double x1, double y1, double x2, double y2,
                                                             const ComplexUnits* units, bool solidWhenShort,
                                                             SpaceData::stuDashedLineProperyUnit** last,
                                                             bool endGap) const;
    // The same walk on the drawing segment, unscaled and unclipped, pieces as
    // point pairs; an end inside a plain element that is not a dash leaves a
    // zero-length piece at the end point. `texts` receives the head of the
    // stroke arrays (null first). Shorter than c_dMinLineTypeSpace logical
    // units: the two end points with `solidWhenShort`, else false. Input that
    // is not finite: false. True when `points` holds a point.
    bool CreateComplexDashedLine_WebNew(double x1, double y1, double x2, double y2, const ComplexUnits* units,
                                        SpaceData::stuUnitDoubleArray*& texts, PointPairList& points,
                                        bool solidWhenShort, bool endGap) const;
    // The drawing polyline: with `restart` each segment through
    // CreateComplexDashedLine (solid when short, no end gap), the chunks and
    // texts joined into one record; without it the pattern runs on across the
    // vertices (KyT::CalcComplexDashedLine2, texts tested for room on the last
    // segment only), each visible segment preceded by two zero-length vertex
    // marks while fewer than 5116 points are buffered, segments outside the
    // store's range skipped without moving the pattern. The extents receive
    // the box of the mapped vertices. Null for fewer than two vertices or
    // nothing made.
    SpaceData::stuDashedLinePropery* CreateComplexDashedLines(const std::vector<KcGePoint2d>& polyline,
                                                              double& minX, double& minY, double& maxX,
                                                              double& maxY, const ComplexUnits* units,
                                                              bool restart);
    // The same in drawing coordinates onto one point list, the texts' head
    // into `texts`. True when `points` holds a point.
    bool CreateComplexDashedLines_WebNew(const std::vector<KcGePoint2d>& polyline, double& minX, double& minY,
                                         double& maxX, double& maxY, const ComplexUnits* units, bool restart,
                                         SpaceData::stuUnitDoubleArray*& texts, PointPairList& points);
    // Complex patterns along curves, cut into chords as dispersion cuts them
    // and walked on from chord to chord (KyT::CalcComplexDashedLine2). The
    // record forms clip each chord to the store's range (a hidden chord
    // leaves the pattern where it was) and walk the elements times the view
    // scale; they give null when nothing is visible or the input is not
    // finite. The GPU forms walk in drawing units and give false, appending
    // nothing, for input that is not finite, a zero pattern length or more
    // repeats than the maximum dashed line number; `texts` receives the head
    // of the stroke arrays. An arc runs counter-clockwise from its start to
    // its end angle (radians), a span beyond one turn reduced by whole turns.
    // The record arc tests texts for room on every chord, the GPU arc and
    // both circles on their last chord only, where they also draw the piece
    // reaching the end; the ellipse tests them on every chord.
    SpaceData::stuDashedLinePropery* CreateComplexDashedArc(const KcGePoint2d& centre, double radius,
                                                            double startAngle, double endAngle,
                                                            const ComplexUnits& units) const;
    bool CreateComplexDashedArc_WebNew(const KcGePoint2d& centre, double radius, double startAngle, double endAngle,
                                       const ComplexUnits& units, SpaceData::stuUnitDoubleArray*& texts,
                                       PointPairList& points) const;
    // Centre and radius in logical coordinates.
    SpaceData::stuDashedLinePropery* CreateComplexDashedCircle(const KcGePoint3d& centre, double radius,
                                                               const ComplexUnits& units) const;
    bool CreateComplexDashedCircle_WebNew(const KcGePoint3d& centre, double radius, const ComplexUnits& units,
                                          SpaceData::stuUnitDoubleArray*& texts, PointPairList& points) const;
    // A full ellipse, centre and radii in logical coordinates.
    SpaceData::stuDashedLinePropery* CreateComplexDashedEllipse(const KcGePoint2d& centre, double majorRadius,
                                                                double minorRadius, double rotation,
                                                                const ComplexUnits& units) const;
    // The drawing polyline as runs of connected logical points clipped to
    // the store's range: a run ends where the polyline leaves the range.
    // The extents receive the box of every mapped vertex (untouched for an
    // empty polyline). Null when nothing is visible.
    SpaceData::stuLinesPropery* CreateLines(const std::vector<KcGePoint2d>& polyline, double& minX, double& minY,
                                            double& maxX, double& maxY);
    SpaceData::stuTempDrawLinesPropery* CreateTempDrawLines(const KcArray<KcGePoint2d>& polyline, double& minX,
                                                            double& minY, double& maxX, double& maxY);
    // Dashes the drawing circle (its z is ignored) with the unscaled pattern
    // running on over its chords (vertices from 0 degrees by the dispersion
    // step of its view radius, closing at 360), appending each piece's start
    // and end. False, appending nothing, for a zero pattern length, more
    // repetitions than the maximum dashed line number or input that is not
    // finite, so that the caller draws the circle solid; otherwise true when
    // `points` holds a point.
    bool CreateDashedCircle_WebNew(const KcGePoint3d& centre, double radius, const std::vector<double>* pattern,
                                   PointPairList& points) const;
    // Dashes the drawing arc (radians, counter-clockwise; a span beyond one
    // turn is reduced by whole turns) with the unscaled pattern running on
    // over its chords, an arc ending in a gap showing its end. False,
    // appending nothing, for a start angle that is not a number, a zero
    // pattern length or more repetitions than the maximum dashed line number;
    // otherwise true when `points` holds a point.
    bool CreateDashedArc_WebNew(const KcGePoint2d& centre, double radius, double startAngle, double endAngle,
                                const std::vector<double>* pattern, PointPairList& points) const;
    // The record forms of the dashed curves: chords clipped to the store's
    // range and dashed with the pattern times the view scale, pieces stored
    // as CreateDashedLine stores them. Null when no piece was made.
    // The arc is given in drawing coordinates and walked by the whole-degree
    // step of its view radius however short it is.
    SpaceData::stuDashedLinePropery* CreateDashedArc(const KcGePoint2d& centre, double radius, double startAngle,
                                                     double endAngle, const std::vector<double>* pattern) const;
    // The circle and the ellipse are given in logical coordinates; the
    // ellipse's walk stops where its step leaves the step table.
    SpaceData::stuDashedLinePropery* CreateDashedCircle(const KcGePoint3d& centre, double radius,
                                                        const std::vector<double>* pattern) const;
    SpaceData::stuDashedLinePropery* CreateDashedEllipse(const KcGePoint2d& centre, double majorRadius,
                                                         double minorRadius, double rotation,
                                                         const std::vector<double>* pattern) const;
    // True when the display parameters carry a simple or complex linetype
    // whose longest gap, times `factor` and the view scale, exceeds
    // c_dMinLineTypeSpace logical units.
    bool TestCurrentIsDrawDashedLine(double factor) const;

    // ---- text ----
    // The placement of a text of `width` and `height` at the alignment point
    // `position`: `start` is where its baseline starts in its own frame
    // (moved by the modes: horizontal 1 and 4 centre, 2 end; vertical 2
    // middle, 3 top), `placement` maps that frame to the drawing: rotation
    // about the point, then upside-down and backward mirrorings through it,
    // the oblique shear about `start` (none within 1e-10 of 0 or 0.001 of a
    // quarter or three-quarter turn) and last `matrix` (may be null). True.
    static bool ComputeText(const KcGePoint2d& position, double width, int horizontalMode, int verticalMode,
                            double height, double rotation, double oblique, bool upsideDown, bool backward,
                            bool vertical, const KcGeMatrix2d* matrix, KcGePoint2d& start, KcGeMatrix2d& placement);
    // One line of text in the SHX fonts `fontId` and `bigFontId` at
    // `position`, placed by the graphic text modes and by `matrix` (may be
    // null), with the current display parameters: one unit holding one
    // stroke object, whatever the length of the text.
    void ShxText(const KcGePoint2d& position, const KyStringA& text, int horizontalMode, int verticalMode,
                 int64_t fontId, int64_t bigFontId, double height, double rotation, double widthFactor,
                 double obliquingAngle, bool upsideDown, bool backward, bool vertical, const KcGeMatrix2d* matrix,
                 double value, int codePage);
    // One line of text as filled glyph outlines of the TrueType face
    // `typeface` (the default font when it cannot be loaded), placed as
    // ShxText, one unit per glyph; `ignoreOblique` draws it upright;
    // `scaledHeight` goes on to each glyph. The bold flag, charset and pitch
    // are not read. Nothing when no character has an outline.
    void TrueTypeText(const KcGePoint2d& position, const KyStringA& text, int horizontalMode, int verticalMode,
                      const KyStringA& typeface, bool bold, int charset, int pitchAndFamily, double obliquingAngle,
                      double height, double rotation, double widthFactor, bool upsideDown, bool backward,
                      bool vertical, const KcGeMatrix2d* matrix, bool ignoreOblique, double scaledHeight,
                      int codePage);
    // A shape, and a text, in the SHX fonts: both add nothing.
    void ShapText(const KcGePoint2d& position, int shape, int horizontalMode, int verticalMode, int64_t fontId,
                  int64_t bigFontId, double height, double rotation, double widthFactor, double obliquingAngle,
                  bool upsideDown, bool backward, bool vertical, const KcGeMatrix2d* matrix);
    void ShxTextEx(const KcGePoint2d& position, const KyStringA& text, int horizontalMode, int verticalMode,
                   int64_t fontId, int64_t bigFontId, double height, double rotation, double widthFactor,
                   double obliquingAngle, bool upsideDown, bool backward, bool vertical, const KcGeMatrix2d* matrix);
    // One glyph's triangles placed by `matrix` as an area unit boxed by the
    // glyph box under the matrix; `height` goes on as the outline width. No
    // show test.
    void AddTrueTypeChar(const Ky::stuTrueTypeOutline& outline, KcGeMatrix2d matrix, double height);
    // The box of the glyph box's corners through `matrix`, which holds the
    // glyph's triangles; false for an outline without a box.
    static bool TrueTypeCharBox(const Ky::stuTrueTypeOutline& outline, const KcGeMatrix2d& matrix,
                                KcGePoint2d& low, KcGePoint2d& high);
    // One glyph of a TrueType line of text and where it goes.
    struct stuPlacedGlyph
    {
        Ky::stuTrueTypeOutline outline;
        KcGeMatrix2d placement;
    };
    // The glyphs TrueTypeText draws, each with its placement: the outlines
    // the face gives for the text decoded from `codePage`, placed as
    // ComputeText places the line of their advances. False, with no glyph,
    // without the face or any outline.
    static bool LayOutTrueTypeText(const KcGePoint2d& position, const KyStringA& text, int horizontalMode,
                                   int verticalMode, const KyStringA& typeface, double obliquingAngle, double height,
                                   double rotation, double widthFactor, bool upsideDown, bool backward,
                                   bool vertical, const KcGeMatrix2d* matrix, bool ignoreOblique, int codePage,
                                   std::vector<stuPlacedGlyph>& glyphs);
    // The box of the glyphs TrueTypeText draws (not ignoring the oblique):
    // each glyph's box through its placement, descenders and all. False
    // when it draws none.
    static bool TrueTypeTextBox(const KcGePoint2d& position, const KyStringA& text, int horizontalMode,
                                int verticalMode, const KyStringA& typeface, double obliquingAngle, double height,
                                double rotation, double widthFactor, bool upsideDown, bool backward, bool vertical,
                                const KcGeMatrix2d* matrix, int codePage, KcGePoint2d& low, KcGePoint2d& high);

    // The text and shape elements of complex linetypes, at `position` along
    // `direction`: a shape when `shape` is not 0, else the text (nothing for
    // an empty one), scaled by `scale` (x by `xScale`), turned by `rotation`
    // and moved by the offsets along and across the direction. The stroke
    // lists are the caller's: in drawing units (WebNew), or clipped to the
    // store's grid. CreateComplexDashedLineText gives nothing when both font
    // ids are 0. A glyph lookup that fails ends the element with what was built.
    SpaceData::stuShxTextProperyUnit* CreateComplexDashedLineText(const KcGePoint2d& position, const KyStringA& text,
                                                                  int64_t fontId, int64_t bigFontId, double scale,
                                                                  double rotation, double xScale, double xOffset,
                                                                  double yOffset, int shape,
                                                                  const KcGeVector2d& direction) const;
    SpaceData::stuShxTextProperyUnit* CreateComplexDashedLineText_New(const KcGePoint2d& position,
                                                                      const KyStringA& text, int64_t fontId,
                                                                      int64_t bigFontId, double scale,
                                                                      double rotation, double xScale, double xOffset,
                                                                      double yOffset, int shape,
                                                                      const KcGeVector2d& direction) const;
    SpaceData::stuUnitDoubleArray* CreateComplexDashedLineText_WebNew(const KcGePoint2d& position,
                                                                      const KyStringA& text, int64_t fontId,
                                                                      int64_t bigFontId, double scale,
                                                                      double rotation, double xScale, double xOffset,
                                                                      double yOffset, int shape,
                                                                      const KcGeVector2d& direction) const;
    // Whether the text (after the SHX escape rewriting) holds a double-byte
    // character: a byte 0x81 to 0xFF followed by a byte above 0x3F.
    static bool IsHz(const KyStringA& text);

    // Whether the current primitive is shown by its display parameters.
    bool IsPrimitiveShown() const;
    // A unit for the logical box, as the GPU primitives request theirs;
    // false when the store refuses it.
    bool RequestUnit(SpaceData::stuGraphUnit*& unit, double x1, double y1, double x2, double y2)
    {
        return requestUnit(unit, x1, y1, x2, y2);
    }

    // Clips a drawing segment to the store's range: true with the visible
    // part in drawing coordinates, false (arguments then logical) when none is.
    bool ToolLineClip(double& x1, double& y1, double& x2, double& y2);

protected:
    // Receives each finished unit of a builder without the search-space
    // flag; an override takes it over. This body frees it (nobody took it)
    // and forgets it as the last unit.
    virtual void OnAddGraphUnitData(SpaceData::stuGraphUnit* unit);
    // Files a finished unit (see the class comment).
    void AddGraphUnitData(SpaceData::stuGraphUnit* unit);

private:
    // Returns an unfiled unit, unlinking it from `previous` when given.
    void freeUnit(SpaceData::stuGraphUnit* unit, SpaceData::stuGraphUnit* previous);
    // A property unit for the logical box, as every property primitive asks.
    bool buildPropertyUnit(SpaceData::stuGraphUnit*& unit, double x1, double y1, double x2, double y2,
                           bool clipAsSegment, bool marker, double drawOrderOffset);
    // The visible runs of a drawing polyline, with the mapped extents.
    SpaceData::stuProperyUnit* polylineRuns(const KcGePoint2d* points, size_t count, double& minX, double& minY,
                                            double& maxX, double& maxY) const;
    // A point mapped coordinate by coordinate through the whole DToL.
    KcGePoint2d mapPoint(double x, double y) const;
    // A point mapped by the scale and translation terms of DToL, and one
    // mapped by the whole matrix applied to (x, y, 0).
    KcGePoint2d mapByTerms(double x, double y) const;
    KcGePoint2d mapByMatrix(double x, double y) const;
    // A unit of a GPU primitive for the logical box, as the store gives it.
    // Like buildPropertyUnit, it takes the store's display lock until the
    // unit is filed or freed.
    bool requestUnit(SpaceData::stuGraphUnit*& unit, double x1, double y1, double x2, double y2);
    // Files `object` on `unit`, or returns the unit when there is no object.
    void fileObject(void* object, SpaceData::stuGraphUnit*& unit, bool area, int32_t extraFlags, bool noPoint);
    // Whether the current primitive is patterned at the view scale.
    bool dashRuleMet() const;
    // The unit of a shown wide-polyline piece for its drawing box, and its
    // record holding the mapped outline and the width at the view scale;
    // false, with nothing left, when either cannot be had.
    template <typename Record>
    bool widePieceUnit(KcGePoint2d boxMin, KcGePoint2d boxMax, const KcArray<KcGePoint2d>& outline, double width,
                       SpaceData::stuGraphUnit*& unit, Record*& record);
    // An area unit for the logical box holding the object `build` makes.
    void fileCachedRecords(const KcGePoint3d& low, const KcGePoint3d& high, const std::function<void*()>& build);
    double viewScale() const;
    // The store's display lock, taken when a unit is made and given back when
    // it is filed or freed (at the latest at the next entity or with the
    // builder), so that no other thread meets a unit whose kind and record
    // are still being set.
    void holdForMaking();
    void releaseMaking();

    int64_t m_llExData = 0;
    SpaceData::stuGraphUnit* m_pLastGraphUnit = nullptr;
    void* m_pDisplayHandle = nullptr;
    KyViewData* m_pViewData = nullptr;
    SpaceData* m_pSpaceData = nullptr;
    double m_dViewUnitLength = 1.0;
    int64_t m_llSubEntityId = 0;
    bool m_bUseSearchSpaceMemPool = false;
    const Ky::stuDisplayParam* m_pDisplayParam = nullptr;
    KyDisplayLock* m_pMakingHold = nullptr;
    int32_t m_iMaxDashedLineNum = 3000;
};

// The builder a regeneration files straight into the handle's store with.
class KYCAD_API GraphUnitOptForSearchSpace : public GraphUnitOpt
{
public:
    explicit GraphUnitOptForSearchSpace(void* displayHandle);
    ~GraphUnitOptForSearchSpace() override;
};

// Lowers GraphUnitOpt::kCurrentDisperseCircleMaxRadius (kept within 1..1001)
// for its lifetime and puts back the value it found, so that nested scopes
// keep the outer bound. Not copied. thread: the regenerating thread.
class KYCAD_API GraphUnitOptTempSetDisperseCircleMaxRadius
{
public:
    explicit GraphUnitOptTempSetDisperseCircleMaxRadius(int maxRadius);
    virtual ~GraphUnitOptTempSetDisperseCircleMaxRadius();
    GraphUnitOptTempSetDisperseCircleMaxRadius(const GraphUnitOptTempSetDisperseCircleMaxRadius&) = delete;
    GraphUnitOptTempSetDisperseCircleMaxRadius& operator=(const GraphUnitOptTempSetDisperseCircleMaxRadius&) =
        delete;

private:
    int32_t m_saved;
};
