#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "GraphUnitOpt.h"
#include "KcArray.h"
#include "KcDbEntityImp.h"
#include "KcDbEntityImpExtentsCache.h"
#include "KcDbPolyline.h"
#include "KcGePoint2d.h"
#include "KcGePoint3d.h"
#include "KcadErrorStatus.h"
#include "KyExport.h"

class KcDbExtents;
class KcDbLine;
class KcGeCircArc2d;
class KcGeMatrix2d;
class KcGeMatrix3d;
class KcGePolyline2d;
class KcGiWorldDrawImp;

// The vertex store of a lightweight polyline and every operation on it. The
// vertices form a singly linked list of records that hold only what their
// kind needs; the closed flag is bit 0x800 of the object flag word.
//
// The 2D curve of the vertices is built on demand and, for the default
// options, cached in the engine's side tables until the next change. The
// cache map is shared by all polylines and guarded by one mutex held only
// for each find, insert or erase; a cached curve is used only by the thread
// that has its polyline open.
class KYCAD_API KcDbPolylineImp : public KcDbEntityImp, public KcDbEntityImpExtentsCache
{
public:
    // Bit of the object flag word: the polyline is closed.
    static constexpr uint16_t kClosed = 0x0800;

    // One vertex. Kind 1: point only; 2: point and widths; 3: point and
    // bulge; 4: point, bulge and widths. The bulge and the widths follow the
    // record in that order; what a record lacks reads as 0.
    struct stuVertex
    {
        int32_t kind;
        stuVertex* next;
        double x;
        double y;
        double z;

        bool hasBulge() const { return kind >= 3; }
        bool hasWidths() const { return kind == 2 || kind == 4; }
        double bulge() const { return hasBulge() ? trailing()[0] : 0.0; }
        double startWidth() const { return hasWidths() ? trailing()[kind == 4 ? 1 : 0] : 0.0; }
        double endWidth() const { return hasWidths() ? trailing()[kind == 4 ? 2 : 1] : 0.0; }
        KcGePoint2d point2d() const { return KcGePoint2d(x, y); }
        KcGePoint3d point3d() const { return KcGePoint3d(x, y, z); }
        // Changes the widths of a record that has them; the kind stays.
        void scaleWidths(double factor);

    private:
        const double* trailing() const { return reinterpret_cast<const double*>(this + 1); }
        double* trailing() { return reinterpret_cast<double*>(this + 1); }
        friend class KcDbPolylineImp;
    };

    explicit KcDbPolylineImp(KcDbPolyline* polyline);
    // Frees the vertices, the cached curve and the cached extents.
    ~KcDbPolylineImp() override;
    KcDbPolylineImp(const KcDbPolylineImp&) = delete;
    KcDbPolylineImp& operator=(const KcDbPolylineImp&) = delete;

    // The only way records are made: a bulge within 1e-10 of 0 is none;
    // widths are kept when either is above 1e-5, each that is not above 0
    // (NaN included) as 0. lifetime: until freeVertex.
    static stuVertex* newVertex(double x, double y, double z, double bulge, double startWidth, double endWidth);
    static void freeVertex(stuVertex* vertex);

    const stuVertex* firstVertex() const { return m_firstVertex; }
    const stuVertex* lastVertex() const { return m_lastVertex; }
    // The record at `index`, walking the list; null beyond the end.
    const stuVertex* vertexAt(uint32_t index) const;
    double elevation() const { return m_elevation; }
    void setElevation(double elevation) { m_elevation = float(elevation); }

    // The operations of KcDbPolyline, with its statuses.
    Kcad::ErrorStatus addVertexAt(const KcGePoint3d& point, double bulge, double startWidth, double endWidth);
    Kcad::ErrorStatus addVertexAt(uint32_t index, const KcGePoint3d& point, double bulge, double startWidth,
                                  double endWidth);
    Kcad::ErrorStatus removeVertexAt(uint32_t index);
    uint32_t numVerts() const;
    Kcad::ErrorStatus getPointAt(uint32_t index, KcGePoint3d& point) const;
    Kcad::ErrorStatus setPointAt(uint32_t index, const KcGePoint3d& point);
    Kcad::ErrorStatus getBulgeAt(uint32_t index, double& bulge) const;
    Kcad::ErrorStatus setBulgeAt(uint32_t index, double bulge);
    Kcad::ErrorStatus getWidthsAt(uint32_t index, double& startWidth, double& endWidth) const;
    Kcad::ErrorStatus setWidthsAt(uint32_t index, double startWidth, double endWidth);
    Kcad::ErrorStatus getConstantWidth(double& width) const;
    Kcad::ErrorStatus setConstantWidth(double width);
    Kcad::ErrorStatus sclaeWidth(double factor);
    bool isClosed() const { return (flags() & kClosed) != 0; }
    void setClosed(bool closed);
    KcDbPolyline::PolylineType getType() const { return KcDbPolyline::PolylineType(m_polylineType); }
    void setType(KcDbPolyline::PolylineType type);
    Kcad::ErrorStatus reverse();
    bool getAllData(std::vector<KcGePoint3d>& points, std::vector<double>& bulges, std::vector<double>& startWidths,
                    std::vector<double>& endWidths) const;
    Kcad::ErrorStatus transformBy(const KcGeMatrix3d& transform);
    Kcad::ErrorStatus Mirror(const KcGePoint3d& first, const KcGePoint3d& second);
    // The polyline's fields after the curve's.
    Kcad::ErrorStatus dwgInFields(KcDbDwgFiler* filer);
    Kcad::ErrorStatus dwgOutFields(KcDbDwgFiler* filer) const;
    // Frees every vertex and drops the cached curve.
    void clearVertices();
    // Draws the segments into `builder`, in the plane of the normal and
    // through `matrix` when there is one (`uniform`: it keeps circles
    // circles): runs of plain straight segments as one line unit each, arcs
    // as arcs, an arc between coincident points as a dot, segments with
    // widths as filled outlines (one piece per dash when the linetype is
    // drawn dashed) mitred against wide neighbours; `scale` multiplies fill
    // widths drawn through a matrix. The per-regeneration limits of
    // KyTmpGraphUnitCount turn further wide segments thin and further dashed
    // ones solid. In 3D mode the runs keep their z (worldDrawWide3d, given
    // the placing matrix). `flag` changes nothing. Always false.
    bool worldDrawWide(KcGiWorldDrawImp* worldDraw, GraphUnitOpt* builder, bool flag, const KcGeMatrix3d* matrix,
                       bool uniform, double scale) const;
    bool worldDrawWide3d(KcGiWorldDrawImp* worldDraw, GraphUnitOpt* builder, bool flag, const KcGeMatrix3d* matrix,
                         bool uniform, double scale) const;
    // A filled outline of one wide segment, in drawing coordinates.
    struct stuWideOutline
    {
        KcArray<KcGePoint2d> outline;
        KcGePoint2d boxMin;
        KcGePoint2d boxMax;
        KcGePoint2d segmentStart;
        KcGePoint2d segmentEnd;
        double width = 0.0;
    };
    // The dash pieces of one wide segment and the box of them all.
    struct stuWideDashes
    {
        std::vector<GraphUnitOpt::stuPlDashedFillUnit> pieces;
        KcGePoint2d boxMin;
        KcGePoint2d boxMax;
        // The texts and shapes of a complex linetype as drawing-unit stroke
        // arrays, owned until takeShapes hands them on.
        SpaceData::stuUnitDoubleArray* shapes = nullptr;

        stuWideDashes() = default;
        stuWideDashes(const stuWideDashes&) = delete;
        stuWideDashes& operator=(const stuWideDashes&) = delete;
        ~stuWideDashes() { SpaceData::FreeUnitDoubleArray(shapes); }
        SpaceData::stuUnitDoubleArray* takeShapes()
        {
            SpaceData::stuUnitDoubleArray* taken = shapes;
            shapes = nullptr;
            return taken;
        }
    };
    // The outline of the wide straight segment from `d` to `p3`, cut against
    // the previous segment's start vertex `previous` and the successor `next`
    // of `p3` (either may be null), through `m2` when there is one; false
    // for a zero-length segment or fewer than three outline points.
    static bool buildWideLineOutline(const stuVertex& d, const stuVertex& p3, const stuVertex* previous,
                                     const stuVertex* next, const KcGeMatrix2d* m2, double scale,
                                     stuWideOutline& result);
    // The band of `arc` with widths running from `startWidth` to `endWidth`
    // (each at most the diameter), sampled within `approxEps`.
    static bool buildWideArcOutline(const KcGeCircArc2d& arc, double startWidth, double endWidth, double approxEps,
                                    const KcGeMatrix2d* m2, stuWideOutline& result);
    // One filled piece per dash of the builder's current simple linetype.
    static bool buildDashedWideLine(const KcGePoint2d& start, const KcGePoint2d& end, double startWidth,
                                    double endWidth, const GraphUnitOpt& builder, const KcGeMatrix2d* m2,
                                    stuWideDashes& result);
    static bool buildDashedWideArc(const KcGeCircArc2d& arc, double startWidth, double endWidth, double approxEps,
                                   const GraphUnitOpt& builder, const KcGeMatrix2d* m2, stuWideDashes& result);

    // Drops the cached 2D curve and the cached extents.
    void modified();

    // The curve queries of KcDbPolyline.
    Kcad::ErrorStatus getStartParam(double& param) const;
    Kcad::ErrorStatus getEndParam(double& param) const;
    Kcad::ErrorStatus getStartPoint(KcGePoint3d& point) const;
    Kcad::ErrorStatus getEndPoint(KcGePoint3d& point) const;
    Kcad::ErrorStatus getPointAtParam(double param, KcGePoint3d& point) const;
    Kcad::ErrorStatus getParamAtPoint(const KcGePoint3d& point, double& param) const;
    Kcad::ErrorStatus getDistAtParam(double param, double& dist) const;
    Kcad::ErrorStatus getParamAtDist(double dist, double& param) const;
    Kcad::ErrorStatus getDistAtPoint(const KcGePoint3d& point, double& dist) const;
    Kcad::ErrorStatus getPointAtDist(double dist, KcGePoint3d& point) const;
    Kcad::ErrorStatus getFirstDeriv(const KcGePoint3d& point, KcGeVector3d& deriv) const;
    Kcad::ErrorStatus getFirstDeriv(double param, KcGeVector3d& deriv) const;
    Kcad::ErrorStatus getClosestPointTo(const KcGePoint3d& given, KcGePoint3d& closest, bool extend) const;
    Kcad::ErrorStatus getArea(double& area) const;
    // Through the extents cache; computeGeomExtents fills it.
    Kcad::ErrorStatus getGeomExtents(KcDbExtents& extents, bool useCache);
    // The box of what the drawing fills: the vertices, the arcs of bulged
    // segments and the bands of wide ones (mitred as they are filled), in the
    // plane of the normal as the drawing places it (z = 0 for +Z). 3 for
    // fewer than two vertices.
    Kcad::ErrorStatus computeGeomExtents(KcDbExtents& extents) const;
    Kcad::ErrorStatus getGripPoints(KcArray<KcGePoint3d>& gripPoints) const;
    Kcad::ErrorStatus moveGripPointsAt(const KcArray<int>& indices, const KcGeVector3d& offset);
    Kcad::ErrorStatus getOsnapPoints(KcDb::OsnapMode mode, const KcGePoint3d& pickPoint,
                                     const KcGePoint3d& lastPoint, KcArray<KcGePoint3d>& snapPoints) const;
    Kcad::ErrorStatus getSamplePoints(double approxEps, KcArray<KcGePoint3d>& points) const;

    // The points (x, y) and bulges of the 2D curve, the first point repeated
    // at the end when closed. Points equal to the previous one within
    // `mergeTolerance` (1e-7 when not above 1e-8) are merged; with
    // `minArcSweep` above 1e-7 shallower arcs become straight. False when
    // fewer than two points are listed.
    bool getPointsAndBulges(KcArray<KcGePoint2d>& points, KcArray<double>& bulges, double minArcSweep = 0.0,
                            double mergeTolerance = 0.0) const;
    // The 2D curve of the vertices, or null for fewer than two listed points
    // (and, for the default options, while the engine has no side tables).
    // `extend` runs an open polyline on 1e10 beyond straight ends and round
    // the circle of arc ends; `reverse` runs it backwards. With every option
    // off the curve is the cached one. lifetime: the cached curve until the
    // polyline changes; any other belongs to the caller, who deletes it.
    KcGePolyline2d* getGePolyline2d(bool extend = false, double minArcSweep = 0.0, double mergeTolerance = 0.0,
                                    bool reverse = false) const;

    // New polylines offset toward `sidePoint` (away from it with
    // `oppositeSide`), trying coarser and reversed curves when the first
    // offset fails; with `keepZ` their vertices take the z of the source.
    // 3 when every attempt fails.
    Kcad::ErrorStatus getOffsetCurvesEx(double dist, KcArray<void*>& curves, const KcGePoint3d& sidePoint,
                                        bool oppositeSide, bool keepZ) const;
    // KcDbPolyline::getOffsetCurvesEx: the offset on the side point's side.
    Kcad::ErrorStatus getOffsetCurvesOnSide(double dist, KcArray<void*>& curves, const KcGePoint3d& sidePoint) const;
    Kcad::ErrorStatus getSplitCurves(const KcArray<double>& params, KcArray<void*>& curves, bool keepZ) const;
    Kcad::ErrorStatus getSplitCurves(const KcArray<KcGePoint3d>& points, KcArray<void*>& curves, bool keepZ) const;
    Kcad::ErrorStatus explode(KcArray<void*>& pieces) const;
    // The z of the source at (x, y) of `point`, interpolated by length along
    // the curve between the vertices; the elevation when it cannot be had.
    // `compute` is not needed: the vertex list is walked.
    double getZAtPoint(const KcGePoint3d& point, const KcDbPolylineCompute* compute = nullptr) const;

    // Intersection with one other curve, in the XY plane (the vertices' x
    // and y). `type` and `extendMask` read as for KcDbEntity::intersectWith,
    // this polyline being this entity; only the first and last segments of an
    // open polyline are extended. `self`: the other curve is a piece of this
    // polyline, whose shared vertices are not reported. `startExtendable` and
    // `endExtendable` (`extendable` for an arc): the other curve may be
    // extended there. Points are appended after what `points` holds; 0 when
    // this call appended any, else 3 (also for fewer than two vertices). The
    // sub-entity markers are not used.
    Kcad::ErrorStatus intersectWithLine(const KcDbLine* line, KcDb::Intersect type, KcArray<KcGePoint3d>& points,
                                        int thisGsMarker, int otherGsMarker, bool self, bool startExtendable,
                                        bool endExtendable, int extendMask) const;
    // `arc` is a bounded counter-clockwise arc or a full circle.
    Kcad::ErrorStatus intersectWithArc2d(const KcGeCircArc2d& arc, KcDb::Intersect type,
                                         KcArray<KcGePoint3d>& points, int thisGsMarker, int otherGsMarker,
                                         bool self, bool extendable, int extendMask) const;
    Kcad::ErrorStatus intersectWithPolyline(const KcDbPolylineImp* other, KcDb::Intersect type,
                                            KcArray<KcGePoint3d>& points, int thisGsMarker, int otherGsMarker,
                                            int extendMask) const;
    // The segment from `start` to `end` with `bulge` as a counter-clockwise
    // arc, its angles in [0, 2pi], widened at each end by the engine's angle
    // tolerance. `isHeight` must be false: the value is the bulge.
    static std::unique_ptr<KcGeCircArc2d> segmentArc2d(const KcGePoint2d& start, const KcGePoint2d& end,
                                                       double bulge, bool isHeight = false);
    // Whether `point`, found on the extended segment from `start` to `end`,
    // lies where that segment may reach: `thisBits` selects mask bits 1 and 2,
    // else bits 4 and 8, beside the two extendable facts.
    static bool isIntersectPointKept(bool startExtendable, bool endExtendable, const KcGePoint2d& point,
                                     const KcGePoint2d& start, const KcGePoint2d& end, int extendMask,
                                     bool thisBits);
    // Whether `point` equals `first` or `second` (the global point tolerance).
    static bool isPointAtEnds(const KcGePoint2d& first, const KcGePoint2d& second, const KcGePoint2d& point);

private:
    friend class KcDbPolylineCompute;

    // The write protocol of every change.
    void beginChange();
    // Links a factory record at the end.
    void appendRecord(stuVertex* record);
    // Replaces `old` (found after `previous`, null for the first) by
    // `replacement` and frees it.
    void replaceRecord(stuVertex* previous, stuVertex* old, stuVertex* replacement);
    // The record and its predecessor at `index`; false beyond the end.
    bool findRecord(uint32_t index, stuVertex*& previous, stuVertex*& record) const;
    // Replaces the record at `index` by a factory record with new values.
    Kcad::ErrorStatus remakeAt(uint32_t index, const KcGePoint3d& point, double bulge, double startWidth,
                               double endWidth);
    // A width of exactly -1.0 becomes the constant width when that is above 0.
    double widthOrConstant(double width) const;
    // Drops the cached 2D curve only.
    void dropCachedCurve() const;
    // One offset try with the given curve options; 0, 157 or 3.
    Kcad::ErrorStatus offsetAttempt(double dist, KcArray<void*>& curves, const KcGePoint3d& sidePoint,
                                    bool oppositeSide, double minArcSweep, double mergeTolerance,
                                    bool reverse) const;
    // The walk of the drawing: runs, arcs, dots and wide segments.
    void drawSegments(GraphUnitOpt* builder, const KcGeMatrix3d* matrix, bool uniform, double scale,
                      bool in3d) const;
    // Gives the vertices of the polylines appended from `from` on the z of
    // the source at their points.
    void giveSourceZ(KcArray<void*>& curves, int32_t from, bool nearestOnSource) const;

    stuVertex* m_firstVertex = nullptr;
    stuVertex* m_lastVertex = nullptr;
    float m_constantWidth = 0.0f;
    float m_elevation = 0.0f;
    int8_t m_polylineType = 0;
    // Set while the side tables may hold a curve of this polyline.
    mutable bool m_mayHaveCachedCurve = false;
};
