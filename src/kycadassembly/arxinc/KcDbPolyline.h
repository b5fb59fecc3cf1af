#pragma once

#include <cstdint>
#include <vector>

#include "KcArray.h"
#include "KcDbCurve.h"
#include "KcGePoint2d.h"
#include "KcGePoint3d.h"
#include "KcGeVector3d.h"
#include "KcadErrorStatus.h"
#include "KyExport.h"

class KcDbPolylineImp;

// The lightweight polyline: a chain of vertices V0 ... Vn-1, each joined to
// the next by a straight segment or, when the vertex has a bulge b, by the
// circular arc of included angle 4 atan(b) (counter-clockwise for b > 0); a
// closed polyline also joins Vn-1 to V0. Each segment has a start and an end
// width. The vertices live in KcDbPolylineImp, which does the work of every
// operation here.
//
// The curve queries measure the XY projection of the chain as one 2D curve
// whose parameter is 0 at V0 and grows by 1 over each straight segment and
// by the included angle over each arc. Vertex z values and widths take no
// part in them. Indices count from 0. Statuses: 3 failure or bad input,
// 24 vertex index out of range, 291 not available, 157 no offset curve.
// thread: the thread that has it open; queries of different polylines may
// run on different threads at once.
class KYCAD_API KcDbPolyline : public KcDbCurve
{
    KCRX_DECLARE_MEMBERS(KcDbPolyline);

public:
    // Stored and filed only; nothing depends on it.
    enum PolylineType : int32_t
    {
        kSimplePoly = 0,
        kFitCurvePoly = 1,
        kQuadSplinePoly = 2,
        kCubicSplinePoly = 3,
    };

    // Empty and open: constant width 0, elevation 0, type 0.
    KcDbPolyline();
    ~KcDbPolyline() override;

    // Appends a vertex (z = 0 for a 2D point). A width of exactly -1.0 takes
    // the constant width when that is above 0. Always 0.
    Kcad::ErrorStatus addVertexAt(const KcGePoint2d& point, double bulge = 0.0, double startWidth = -1.0,
                                  double endWidth = -1.0);
    Kcad::ErrorStatus addVertexAt(const KcGePoint3d& point, double bulge = 0.0, double startWidth = -1.0,
                                  double endWidth = -1.0);
    // Inserts the vertex at `index` (numVerts() appends); 24 beyond numVerts().
    Kcad::ErrorStatus addVertexAt(uint32_t index, const KcGePoint2d& point, double bulge = 0.0,
                                  double startWidth = -1.0, double endWidth = -1.0);
    Kcad::ErrorStatus addVertexAt(uint32_t index, const KcGePoint3d& point, double bulge = 0.0,
                                  double startWidth = -1.0, double endWidth = -1.0);
    // 24 for a bad index.
    Kcad::ErrorStatus removeVertexAt(uint32_t index);
    uint32_t numVerts() const;
    // 24 for a bad index.
    Kcad::ErrorStatus getPointAt(uint32_t index, KcGePoint2d& point) const;
    Kcad::ErrorStatus getPointAt(uint32_t index, KcGePoint3d& point) const;
    // The 2D form sets z to 0; bulge and widths stay. 24 for a bad index.
    Kcad::ErrorStatus setPointAt(uint32_t index, const KcGePoint2d& point);
    Kcad::ErrorStatus setPointAt(uint32_t index, const KcGePoint3d& point);
    // 0 when the vertex has none; 3 for a bad index.
    Kcad::ErrorStatus getBulgeAt(uint32_t index, double& bulge) const;
    // 24 for a bad index.
    Kcad::ErrorStatus setBulgeAt(uint32_t index, double bulge);
    // 0 and 0 when the vertex has none; 3 for a bad index.
    Kcad::ErrorStatus getWidthsAt(uint32_t index, double& startWidth, double& endWidth) const;
    // -1.0 is stored as 0 here; 24 for a bad index.
    Kcad::ErrorStatus setWidthsAt(uint32_t index, double startWidth, double endWidth);
    Kcad::ErrorStatus getConstantWidth(double& width) const;
    // Stored as a float; above 0 every vertex gets it as both widths, else
    // every vertex loses its widths. Always 0.
    Kcad::ErrorStatus setConstantWidth(double width);
    // Multiplies the constant width and every vertex width; 3, changing
    // nothing, for a factor below 1e-7 or not a number.
    Kcad::ErrorStatus sclaeWidth(double factor);
    bool isClosed() const;
    void setClosed(bool closed);
    PolylineType getType() const;
    // Only the low 8 bits are kept.
    void setType(PolylineType type);
    // The vertices in the other order; every segment keeps its shape and
    // widths, run the other way. 0.
    Kcad::ErrorStatus reverse();
    // Appends every vertex's point, bulge and widths (0 where it has none).
    // True.
    bool getAllData(std::vector<KcGePoint3d>& points, std::vector<double>& bulges, std::vector<double>& startWidths,
                    std::vector<double>& endWidths) const;

    // The curve's fields, then the closed flag, constant width, elevation,
    // the vertex records and, after entity file version 6, the type. Reading
    // from a drawing file stops at the first failed read and answers it.
    Kcad::ErrorStatus dwgInFields(KcDbDwgFiler* filer) override;
    Kcad::ErrorStatus dwgOutFields(KcDbDwgFiler* filer) const override;
    // Through the world geometry's polyline primitive.
    bool worldDraw(KcGiWorldDraw* worldDraw) override;
    // Drops the cached 2D curve and extents.
    void modified(const KcDbObject* object) override;
    // The first vertex, then for every following vertex the middle point of
    // the arc that reaches it (when it is an arc) and the vertex, all at
    // z = 0; the closing segment has no grip. Nothing for fewer than two
    // vertices. Always 0.
    Kcad::ErrorStatus getGripPoints(KcArray<KcGePoint3d>& gripPoints, KcArray<int>& osnapModes,
                                    KcArray<int>& geomIds) const override;
    // The first index counts: a vertex grip moves the vertex and keeps the
    // arcs on either side through their old middle points, an arc-middle grip
    // bends its arc through the moved point. Vertex z values stay. Always 0.
    Kcad::ErrorStatus moveGripPointsAt(const KcArray<int>& indices, const KcGeVector3d& offset) override;
    // The box of what the polyline draws, its widths included, at z = 0 for
    // the normal +Z, else in the plane of its normal (KcDbPolylineImp::
    // computeGeomExtents), kept until it changes. 3 for fewer than two
    // vertices.
    Kcad::ErrorStatus getGeomExtents(KcDbExtents& extents, bool useCache) const override;
    // Every vertex's (x, y, 0) through the matrix, keeping its own z; bulges,
    // widths, elevation and normal stay. 0.
    Kcad::ErrorStatus transformBy(const KcGeMatrix3d& transform) override;
    // One new line or arc per segment at z = 0, without the polyline's
    // properties; `pieces` is emptied first. 3 for fewer than two vertices.
    Kcad::ErrorStatus explode(KcArray<void*>& pieces) const override;
    // End (1): the vertices; mid (2): the middle of every segment; near (10):
    // the closest point to the pick point; perpendicular (8): the foot from
    // the last point. Other modes add nothing. Always 0.
    Kcad::ErrorStatus getOsnapPoints(KcDb::OsnapMode mode, int gsSelectionMark, const KcGePoint3d& pickPoint,
                                     const KcGePoint3d& lastPoint, const KcGeMatrix3d& viewTransform,
                                     KcArray<KcGePoint3d>& snapPoints, KcArray<int>& geomIds) const override;
    // Reflects the vertices about the line through the points' x and y; arcs
    // keep their shape, so their bulges change sign. 3 for fewer than two
    // vertices or coincident points.
    Kcad::ErrorStatus Mirror(KcGePoint3d first, KcGePoint3d second) override;

    using KcDbCurve::getClosestPointTo;
    using KcDbCurve::getFirstDeriv;
    using KcDbCurve::getSplitCurves;
    Kcad::ErrorStatus getStartParam(double& param) const override;
    Kcad::ErrorStatus getEndParam(double& param) const override;
    // Only x and y are written.
    Kcad::ErrorStatus getStartPoint(KcGePoint3d& point) const override;
    Kcad::ErrorStatus getEndPoint(KcGePoint3d& point) const override;
    // z = 0.
    Kcad::ErrorStatus getPointAtParam(double param, KcGePoint3d& point) const override;
    // 3 when (x, y) is not on the curve.
    Kcad::ErrorStatus getParamAtPoint(const KcGePoint3d& point, double& param) const override;
    Kcad::ErrorStatus getDistAtParam(double param, double& dist) const override;
    Kcad::ErrorStatus getParamAtDist(double dist, double& param) const override;
    // The length to the curve point nearest to (x, y).
    Kcad::ErrorStatus getDistAtPoint(const KcGePoint3d& point, double& dist) const override;
    // z = 0.
    Kcad::ErrorStatus getPointAtDist(double dist, KcGePoint3d& point) const override;
    // Only x and y are written; 3 when the point is not on the curve.
    Kcad::ErrorStatus getFirstDeriv(const KcGePoint3d& point, KcGeVector3d& deriv) const override;
    Kcad::ErrorStatus getFirstDeriv(double param, KcGeVector3d& deriv) const override;
    // The nearer of the curve's closest point and the vertices; `extend`
    // runs an open polyline on beyond its ends (straight ends as lines, arc
    // ends round their circles). Only x and y are written.
    Kcad::ErrorStatus getClosestPointTo(const KcGePoint3d& given, KcGePoint3d& closest, bool extend) const override;
    // New open polylines offset by `dist` toward the side of `sidePoint`,
    // without the source's properties, widths or z values. 3 when none.
    Kcad::ErrorStatus getOffsetCurvesEx(double dist, KcArray<void*>& curves, KcGePoint3d sidePoint) const override;
    // New polylines between the points (parameters), widths interpolated,
    // z = 0. 3 when a point is off the curve or nothing results.
    Kcad::ErrorStatus getSplitCurves(const KcArray<KcGePoint3d>& points, KcArray<void*>& curves) const override;
    Kcad::ErrorStatus getSplitCurves(const KcArray<double>& params, KcArray<void*>& curves) const override;
    // The enclosed area, arcs included; an open polyline is closed by its
    // chord. 291 when the curve has fewer than two points.
    Kcad::ErrorStatus getArea(double& area) const override;
    // Points along the curve within `approxEps` at z = 0; `params` is not
    // touched. 291 when the curve has fewer than two points.
    Kcad::ErrorStatus getSamplePoints(double approxEps, KcArray<KcGePoint3d>& points,
                                      KcArray<double>& params) const override;

    // lifetime: as long as the polyline.
    KcDbPolylineImp* getKcDbPolylineImp() const;
};

// Fast vertex access for code that already holds a polyline open: no undo
// record, no change notification, no open check. It keeps an index of the
// vertex records, built at construction and by reInit (needed after the
// vertex list changed by other means) and by setWidthsAt.
// lifetime: no longer than the polyline.
class KYCAD_API KcDbPolylineCompute
{
public:
    explicit KcDbPolylineCompute(KcDbPolyline* polyline);
    ~KcDbPolylineCompute();
    KcDbPolylineCompute(const KcDbPolylineCompute&) = delete;
    KcDbPolylineCompute& operator=(const KcDbPolylineCompute&) = delete;

    void reInit();
    uint32_t numVerts() const;
    // 24 for a bad index.
    Kcad::ErrorStatus getPointAt(uint32_t index, KcGePoint3d& point) const;
    // 3 for a bad index.
    Kcad::ErrorStatus getBulgeAt(uint32_t index, double& bulge) const;
    Kcad::ErrorStatus getWidthsAt(uint32_t index, double& startWidth, double& endWidth) const;
    // Writes x, y and z in place and drops the cached 2D curve; 24 for a bad
    // index.
    Kcad::ErrorStatus setPointAt(uint32_t index, const KcGePoint3d& point);
    // -1.0 has no meaning of its own here; 24 for a bad index.
    Kcad::ErrorStatus setWidthsAt(int32_t index, double startWidth, double endWidth);

private:
    struct Data;
    Data* m_data;
};
