// KcDbSpline and KcDbSplineImp: the spline entity over its planar NURBS
// curve (KcGeNurbCurve2d): definition and fit data, record, drawing, grips,
// extents, transform, snaps and the curve queries. The record itself is
// KyNurbCurveRecord's (KyNurbCurveRecord.cpp), shared with hatch edges.
//
// The curve lives in the drawing's XY plane: points handed in lose their z,
// points handed out have only x and y written. Every change goes through
// changingImp (write access asserted, cached extents dropped), or clears the
// cache itself before it touches the curve. A spline with fit data is
// edited by its fit points (grips move them and the curve is refitted);
// without, by its control points. The distance-based queries (intersection,
// split) work on a polyline through sample points of the curve; a split
// makes splines fitted through the pieces. A record that fails to read
// leaves the empty curve.
#include "KcDbSpline.h"

#include <memory>

#include "GraphUnitOpt.h"
#include "KcDbDwgFiler.h"
#include "KcDbExtents.h"
#include "KcDbPolyline.h"
#include "KcDbSplineImp.h"
#include "KcGeLine2d.h"
#include "KcGeMatrix2d.h"
#include "KcGeMatrix3d.h"
#include "KcGiWorldDrawImp.h"
#include "KcGiWorldGeometryImp.h"
#include "KcRxClass.h"
#include "KyGeometryFunctions.h"
#include "complexentities/KyNurbCurveRecord.h"

namespace
{
// Factory passed to the class registration below; each call returns a new spline whose curve stays
// empty until data is set or read.
KcRxObject* newSpline()
{
    return new KcDbSpline();
}

// The sample tolerances of the distance-based queries.
constexpr double kSplineQuerySampling = 0.05;
// A smaller tolerance than the general queries use, so the polyline whose vertices become the fit
// points of the split pieces is sampled more finely.
constexpr double kSplineSplitSampling = 0.01;
// Returned when the curve yields nothing to report: no control points for the NURBS data or the
// extents, no grips, no samples, a grip index out of range, or a failed sampling during a split or
// an intersection.
constexpr Kcad::ErrorStatus kSplineNothing = Kcad::ErrorStatus(291);
// Returned only by getFitData, when the curve carries no fit data; the output arguments are then
// left untouched.
constexpr Kcad::ErrorStatus kSplineNoFitData = Kcad::ErrorStatus(22);
constexpr Kcad::ErrorStatus kSplineNoOffset = Kcad::ErrorStatus(157);

// Drops z: for example (1, 2, 5) becomes (1, 2).
KcGePoint2d splineXY(const KcGePoint3d& point)
{
    return KcGePoint2d(point.x, point.y);
}

// Writes x and y only: the caller's z stays.
void setSplineXY(KcGePoint3d& into, const KcGePoint2d& from)
{
    into.x = from.x;
    into.y = from.y;
}

// The vector form of setSplineXY: the caller's z component is kept, so a derivative handed out
// keeps whatever z the caller's vector held.
void setSplineXY(KcGeVector3d& into, const KcGeVector2d& from)
{
    into.x = from.x;
    into.y = from.y;
}

// Keeps the order of the points and drops each z; used for every array of points that goes into
// the curve.
KcArray<KcGePoint2d> splinePointsXY(const KcArray<KcGePoint3d>& points)
{
    KcArray<KcGePoint2d> planar(points.length());
    for (int32_t i = 0; i < points.length(); ++i)
        planar.append(splineXY(points[i]));
    return planar;
}

// Gathers the out-parameters of KcGeNurbCurve2d::getFitData so that they can be taken by value;
// tol.equalPoint() is what getFitData reports as the fit tolerance.
struct SplineFitData
{
    KcArray<KcGePoint2d> points;
    KcGeTol tol;
    bool tangentsExist = false;
    KcGeVector2d startTangent;
    KcGeVector2d endTangent;
};

// Every caller checks hasFitData() first; a moveGripPointsAt edit hands the whole bundle, tangents
// and tolerance included, straight back to setFitData.
SplineFitData splineFitDataOf(const KcGeNurbCurve2d& curve)
{
    SplineFitData data;
    curve.getFitData(data.points, data.tol, data.tangentsExist, data.startTangent, data.endTangent);
    return data;
}

// Gathers the out-parameters of getDefinitionData; getNurbsData reports knotTol as both the
// control-point and the knot tolerance.
struct SplineDefinition
{
    int degree = 0;
    bool rational = false;
    bool periodic = false;
    KcArray<double> knots;
    KcArray<KcGePoint2d> points;
    KcArray<double> weights;
    double knotTol = 0.0;
};

SplineDefinition splineDefinitionOf(const KcGeNurbCurve2d& curve)
{
    SplineDefinition data;
    curve.getDefinitionData(data.degree, data.rational, data.periodic, data.knots, data.points, data.weights,
                            data.knotTol);
    return data;
}

// Runs a curve query that reports success through its `ok` flag: the
// query's value in `result` and eOk, or `result` untouched and
// eInvalidInput.
template <class Result, class Query>
Kcad::ErrorStatus splineQuery(const Query& query, Result& result)
{
    bool ok = false;
    const Result value = query(&ok);
    if (!ok)
        return Kcad::eInvalidInput;
    result = value;
    return Kcad::eOk;
}
} // namespace

// Registers KcDbSpline under KcDbCurve, with newSpline as the factory used to create instances by
// class.
KCRX_DEFINE_MEMBERS(KcDbSpline, "KcDbCurve", &newSpline, true)

// ---------------------------------------------------------------- imp

KcDbSplineImp::KcDbSplineImp(KcDbSpline* spline) : KcDbEntityImp(spline) {}

KcDbSplineImp::~KcDbSplineImp() = default;

// The builder breaks the curve into points; with a transform, each point goes through the planar
// part of the matrix; the points are then passed to the builder as a line run. The bounds reported
// by the disperse call are not used here.
bool KcDbSplineImp::drawToGraphUnits(GraphUnitOpt* builder, const KcGeMatrix3d* transform) const
{
    KcArray<KcGePoint2d> points;
    KcGePoint2d low;
    KcGePoint2d high;
    builder->ToolDisperseNurbCurve(curve, points, low, high);
    if (transform) {
        KcGeVector3d normal;
        double elevation = 0.0;
        // convertToLocal also yields a normal and an elevation, which are discarded: only the
        // in-plane part applies to a curve that has no z.
        const KcGeMatrix2d planar = transform->convertToLocal(normal, elevation);
        for (int32_t i = 0; i < points.length(); ++i)
            points[i].transformBy(planar);
    }
    builder->Lines(points, true, true);
    return true;
}

// ---------------------------------------------------------------- entity

KcDbSpline::KcDbSpline() : KcDbCurve(new KcDbSplineImp(this)) {}

KcDbSpline::~KcDbSpline() = default;

KcDbSplineImp* KcDbSpline::getKcDbSplineImp() const
{
    // The static_cast relies on the constructor, which always installs a KcDbSplineImp.
    return static_cast<KcDbSplineImp*>(getImpObject());
}

KcDbSplineImp* KcDbSpline::changingImp()
{
    // Write access is asserted before the cached extents are dropped, and both happen before the
    // caller edits the curve, so the next getGeomExtents recomputes from the new curve.
    assertWriteEnabled();
    KcDbSplineImp* imp = getKcDbSplineImp();
    imp->ExtentsCache_clear();
    return imp;
}

// Only the degree, periodic flag, knots, control points and weights reach the curve; the unnamed
// flags and tolerances are not read, and each control point loses its z.
Kcad::ErrorStatus KcDbSpline::setNurbsData(int degree, bool, bool, bool periodic,
                                           const KcArray<KcGePoint3d>& controlPoints, const KcArray<double>& knots,
                                           const KcArray<double>& weights, double, double)
{
    changingImp()->curve.set(degree, knots, splinePointsXY(controlPoints), weights, periodic);
    return Kcad::eOk;
}

// Appends to the output arrays instead of replacing their contents. closed is always reported
// false, and both tolerances carry the curve's knot tolerance. With no control points, the scalar
// outputs are still set, but the call returns kSplineNothing.
Kcad::ErrorStatus KcDbSpline::getNurbsData(int& degree, bool& rational, bool& closed, bool& periodic,
                                           KcArray<KcGePoint3d>& controlPoints, KcArray<double>& knots,
                                           KcArray<double>& weights, double& controlPtTol, double& knotTol) const
{
    assertReadEnabled();
    const SplineDefinition data = splineDefinitionOf(getKcDbSplineImp()->curve);
    for (int32_t i = 0; i < data.points.length(); ++i)
        controlPoints.append(KcGePoint3d(data.points[i].x, data.points[i].y, 0.0));
    knots.append(data.knots);
    weights.append(data.weights);
    degree = data.degree;
    rational = data.rational;
    periodic = data.periodic;
    closed = false;
    controlPtTol = data.knotTol;
    knotTol = data.knotTol;
    return controlPoints.isEmpty() ? kSplineNothing : Kcad::eOk;
}

// fitTolerance serves as both the equal-point and the equal-vector tolerance. The int argument and
// the last bool are not read. The tangents lose z, and flag is passed on unchanged.
Kcad::ErrorStatus KcDbSpline::setFitData(const KcArray<KcGePoint3d>& fitPoints, int, double fitTolerance,
                                         const KcGeVector3d& startTangent, const KcGeVector3d& endTangent, bool flag,
                                         bool)
{
    KcGeTol tol;
    tol.setEqualPoint(fitTolerance);
    tol.setEqualVector(fitTolerance);
    changingImp()->curve.setFitData(splinePointsXY(fitPoints), KcGeVector2d(startTangent.x, startTangent.y),
                                    KcGeVector2d(endTangent.x, endTangent.y), tol, flag, true);
    return Kcad::eOk;
}

// The fit points are appended, and the degree comes from the definition data, since the fit data
// does not carry it.
Kcad::ErrorStatus KcDbSpline::getFitData(KcArray<KcGePoint3d>& fitPoints, int& degree, double& fitTolerance,
                                         bool& tangentsExist, KcGeVector3d& startTangent,
                                         KcGeVector3d& endTangent) const
{
    assertReadEnabled();
    const KcGeNurbCurve2d& curve = getKcDbSplineImp()->curve;
    if (!curve.hasFitData())
        return kSplineNoFitData;
    const SplineFitData data = splineFitDataOf(curve);
    for (int32_t i = 0; i < data.points.length(); ++i)
        fitPoints.append(KcGePoint3d(data.points[i].x, data.points[i].y, 0.0));
    fitTolerance = data.tol.equalPoint();
    tangentsExist = data.tangentsExist;
    startTangent = KcGeVector3d(data.startTangent.x, data.startTangent.y, 0.0);
    endTangent = KcGeVector3d(data.endTangent.x, data.endTangent.y, 0.0);
    degree = splineDefinitionOf(curve).degree;
    return Kcad::eOk;
}

bool KcDbSpline::hasFitData() const
{
    assertReadEnabled();
    return getKcDbSplineImp()->curve.hasFitData();
}

// ---------------------------------------------------------------- filing and drawing

Kcad::ErrorStatus KcDbSpline::dwgInFields(KcDbDwgFiler* filer)
{
    // The base fields are read first, so a base failure leaves the curve and the cache as they
    // were.
    const Kcad::ErrorStatus status = KcDbCurve::dwgInFields(filer);
    if (status != Kcad::eOk)
        return status;
    KcDbSplineImp* imp = changingImp();
    const Kcad::ErrorStatus read = KyNurbCurveRecord::read(filer, imp->curve);
    // A partly read record is replaced by the empty curve, and the read status is still returned
    // to the caller.
    if (read != Kcad::eOk)
        imp->curve = KcGeNurbCurve2d();
    return read;
}

Kcad::ErrorStatus KcDbSpline::dwgOutFields(KcDbDwgFiler* filer) const
{
    // The order mirrors dwgInFields: base fields, then the NURBS record.
    const Kcad::ErrorStatus status = KcDbCurve::dwgOutFields(filer);
    if (status != Kcad::eOk)
        return status;
    return KyNurbCurveRecord::write(filer, getKcDbSplineImp()->curve);
}

bool KcDbSpline::worldDraw(KcGiWorldDraw* worldDraw)
{
    assertReadEnabled();
    // Returns false without drawing when the context is not the concrete draw implementation or
    // has no geometry; otherwise the implementation is handed over whole, curve included.
    KcGiWorldDrawImp* draw = KcGiWorldDrawImp::cast(worldDraw);
    KcGiWorldGeometryImp* geometry = draw ? draw->GetGeometry() : nullptr;
    if (!geometry)
        return false;
    geometry->Spline(getKcDbSplineImp());
    return true;
}

// ---------------------------------------------------------------- grips, extents, snaps

Kcad::ErrorStatus KcDbSpline::getGripPoints(KcArray<KcGePoint3d>& gripPoints, KcArray<int>&, KcArray<int>&) const
{
    assertReadEnabled();
    const KcGeNurbCurve2d& curve = getKcDbSplineImp()->curve;
    // Grips are appended after any already in the array. A return of kSplineNothing means that
    // none were added.
    const int32_t before = gripPoints.length();
    if (curve.hasFitData()) {
        const SplineFitData data = splineFitDataOf(curve);
        for (int32_t i = 0; i < data.points.length(); ++i)
            gripPoints.append(KcGePoint3d(data.points[i].x, data.points[i].y, 0.0));
    } else {
        const SplineDefinition data = splineDefinitionOf(curve);
        int32_t count = data.points.length();
        // A closed, non-periodic curve does not offer its last control point: moving grip 0 moves
        // that point too. For example, 5 control points give 4 grips.
        if (count > 0 && curve.isClosed() && !data.periodic)
            --count;
        for (int32_t i = 0; i < count; ++i)
            gripPoints.append(KcGePoint3d(data.points[i].x, data.points[i].y, 0.0));
    }
    return gripPoints.length() == before ? kSplineNothing : Kcad::eOk;
}

// Only the first index is used, and the z of the offset is ignored.
Kcad::ErrorStatus KcDbSpline::moveGripPointsAt(const KcArray<int>& indices, const KcGeVector3d& offset)
{
    assertWriteEnabled();
    if (indices.isEmpty())
        return Kcad::eOk;
    const int index = indices[0];
    KcDbSplineImp* imp = getKcDbSplineImp();
    KcGeNurbCurve2d& curve = imp->curve;
    if (curve.hasFitData()) {
        SplineFitData data = splineFitDataOf(curve);
        // Out-of-range indices return before the cache is dropped, so a rejected move leaves both
        // the curve and the cached extents as they were.
        if (index < 0 || index >= data.points.length())
            return kSplineNothing;
        data.points[index] += KcGeVector2d(offset.x, offset.y);
        imp->ExtentsCache_clear();
        // The moved fit point is refitted with the stored tangents and tolerance; the cache was
        // dropped just before, because this path does not use changingImp.
        curve.setFitData(data.points, data.startTangent, data.endTangent, data.tol, false, true);
        return Kcad::eOk;
    }
    const int count = curve.numControlPoints();
    if (index < 0 || index >= count)
        return kSplineNothing;
    // Closure is tested before any edit, because moving point 0 on its own could make isClosed
    // false.
    const bool closed = curve.isClosed();
    const KcGeVector2d shift(offset.x, offset.y);
    imp->ExtentsCache_clear();
    curve.setControlPointAt(index, curve.getControlPointAt(index) + shift);
    // Keeps a closed curve closed. With count 5, grip 0 shifts both control point 0 and control
    // point 4 by the same offset.
    if (closed && index == 0 && count > 1)
        curve.setControlPointAt(count - 1, curve.getControlPointAt(count - 1) + shift);
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbSpline::getGeomExtents(KcDbExtents& extents, bool useCache) const
{
    assertReadEnabled();
    KcDbSplineImp* imp = getKcDbSplineImp();
    // The cache helper runs this lambda whenever it needs fresh extents. An empty curve gives
    // kSplineNothing; otherwise the box is the curve's axis-aligned bound block, at z 0.
    return imp->ExtentsCache_getGeomExtents(extents, useCache, [imp](KcDbExtents& computed) {
        if (imp->curve.numControlPoints() == 0)
            return kSplineNothing;
        const KcGeBoundBlock2d block = imp->curve.orthoBoundBlock();
        KcGePoint2d low;
        KcGePoint2d high;
        block.getMinMaxPoints(low, high);
        computed.set(KcGePoint3d(low.x, low.y, 0.0), KcGePoint3d(high.x, high.y, 0.0));
        return Kcad::eOk;
    });
}

Kcad::ErrorStatus KcDbSpline::intersectWith(const KcDbEntity* other, KcDb::Intersect type,
                                            KcArray<KcGePoint3d>& points, int thisGsMarker, int otherGsMarker,
                                            int extendMask) const
{
    assertReadEnabled();
    int count = 0;
    // The intersection is taken against the polyline sampled at 0.05, so the points returned lie
    // on that polyline and not exactly on the curve. The unique_ptr frees the temporary polyline
    // on every path.
    std::unique_ptr<KcDbPolyline> polyline(samplePolyline(kSplineQuerySampling, count));
    if (!polyline || count < 2)
        return kSplineNothing;
    return polyline->intersectWith(other, type, points, thisGsMarker, otherGsMarker, extendMask);
}

Kcad::ErrorStatus KcDbSpline::transformBy(const KcGeMatrix3d& transform)
{
    KcDbSplineImp* imp = changingImp();
    KcGeVector3d normal;
    double elevation = 0.0;
    // Only the planar part of the matrix is applied; the normal and elevation that convertToLocal
    // reports are discarded.
    imp->curve.transformBy(transform.convertToLocal(normal, elevation));
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbSpline::getOsnapPoints(KcDb::OsnapMode mode, int, const KcGePoint3d& pickPoint,
                                             const KcGePoint3d&, const KcGeMatrix3d&,
                                             KcArray<KcGePoint3d>& snapPoints, KcArray<int>&) const
{
    assertReadEnabled();
    // Only the end and nearest modes produce points. Any other mode returns eOk with nothing
    // added, and an end point that cannot be found is skipped.
    if (mode == KcDb::kOsModeEnd) {
        KcGePoint3d start;
        KcGePoint3d end;
        if (getStartPoint(start) == Kcad::eOk)
            snapPoints.append(start);
        if (getEndPoint(end) == Kcad::eOk)
            snapPoints.append(end);
    } else if (mode == KcDb::kOsModeNear) {
        KcGePoint3d closest;
        if (getClosestPointTo(pickPoint, closest, false) == Kcad::eOk)
            snapPoints.append(closest);
    }
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbSpline::Mirror(KcGePoint3d first, KcGePoint3d second)
{
    assertWriteEnabled();
    // Two coincident points define no mirror line, so the call is rejected before the cache or the
    // curve is touched.
    if (first.isEqualTo(second, KcGeContext::gTol))
        return Kcad::eInvalidInput;
    KcDbSplineImp* imp = changingImp();
    imp->curve.transformBy(KcGeMatrix2d::mirroring(KcGeLine2d(splineXY(first), splineXY(second))));
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbSpline::explode(KcArray<void*>&) const
{
    assertReadEnabled();
    return Kcad::eInvalidInput;
}

// ---------------------------------------------------------------- curve queries

Kcad::ErrorStatus KcDbSpline::getStartParam(double& param) const
{
    assertReadEnabled();
    param = getKcDbSplineImp()->curve.startParam();
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbSpline::getEndParam(double& param) const
{
    assertReadEnabled();
    param = getKcDbSplineImp()->curve.endParam();
    return Kcad::eOk;
}

// On failure the output is left untouched; on success only x and y are written, and the caller's z
// is kept.
Kcad::ErrorStatus KcDbSpline::getStartPoint(KcGePoint3d& point) const
{
    assertReadEnabled();
    KcGePoint2d start;
    if (!getKcDbSplineImp()->curve.hasStartPoint(start))
        return Kcad::eInvalidInput;
    setSplineXY(point, start);
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbSpline::getEndPoint(KcGePoint3d& point) const
{
    assertReadEnabled();
    KcGePoint2d end;
    if (!getKcDbSplineImp()->curve.hasEndPoint(end))
        return Kcad::eInvalidInput;
    setSplineXY(point, end);
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbSpline::getPointAtParam(double param, KcGePoint3d& point) const
{
    assertReadEnabled();
    const KcGeNurbCurve2d& curve = getKcDbSplineImp()->curve;
    KcGePoint2d at;
    // The point is written only if evaluation succeeds; its z stays as the caller set it.
    const Kcad::ErrorStatus status = splineQuery([&](bool* ok) { return curve.evalPoint(param, ok); }, at);
    if (status == Kcad::eOk)
        setSplineXY(point, at);
    return status;
}

Kcad::ErrorStatus KcDbSpline::getParamAtPoint(const KcGePoint3d& point, double& param) const
{
    assertReadEnabled();
    const KcGeNurbCurve2d& curve = getKcDbSplineImp()->curve;
    // The point's z is ignored, and the lookup uses the global tolerance.
    return splineQuery([&](bool* ok) { return curve.paramOf(splineXY(point), KcGeContext::gTol, ok); }, param);
}

Kcad::ErrorStatus KcDbSpline::getDistAtParam(double param, double& dist) const
{
    assertReadEnabled();
    const KcGeNurbCurve2d& curve = getKcDbSplineImp()->curve;
    return splineQuery([&](bool* ok) { return curve.distanceOfParam(param, ok); }, dist);
}

Kcad::ErrorStatus KcDbSpline::getDistAtPoint(const KcGePoint3d& point, double& dist) const
{
    assertReadEnabled();
    const KcGeNurbCurve2d& curve = getKcDbSplineImp()->curve;
    return splineQuery([&](bool* ok) { return curve.distanceTo(splineXY(point), KcGeContext::gTol, ok); }, dist);
}

// The distance is measured along the sampled polyline, whose chords are no longer than the arcs
// they replace. The point found there is then projected onto the curve, so the result lies on the
// curve.
Kcad::ErrorStatus KcDbSpline::getPointAtDist(double dist, KcGePoint3d& point) const
{
    assertReadEnabled();
    int count = 0;
    std::unique_ptr<KcDbPolyline> polyline(samplePolyline(kSplineQuerySampling, count));
    if (!polyline)
        return Kcad::eInvalidInput;
    KcGePoint3d onPolyline;
    if (polyline->getPointAtDist(dist, onPolyline) != Kcad::eOk)
        return Kcad::eInvalidInput;
    return getClosestPointTo(onPolyline, point, false);
}

Kcad::ErrorStatus KcDbSpline::getFirstDeriv(double param, KcGeVector3d& deriv) const
{
    assertReadEnabled();
    const KcGeNurbCurve2d& curve = getKcDbSplineImp()->curve;
    KcGeVector2d at;
    const Kcad::ErrorStatus status = splineQuery([&](bool* ok) { return curve.getFirstDeriv(param, ok); }, at);
    if (status == Kcad::eOk)
        setSplineXY(deriv, at);
    return status;
}

Kcad::ErrorStatus KcDbSpline::getFirstDeriv(const KcGePoint3d& point, KcGeVector3d& deriv) const
{
    assertReadEnabled();
    double param = 0.0;
    // A point that is not on the curve within tolerance gives eInvalidInput, and no derivative is
    // evaluated.
    if (getParamAtPoint(point, param) != Kcad::eOk)
        return Kcad::eInvalidInput;
    return getFirstDeriv(param, deriv);
}

// The extend flag is not read, and the search uses the global tolerance.
Kcad::ErrorStatus KcDbSpline::getClosestPointTo(const KcGePoint3d& given, KcGePoint3d& closest, bool) const
{
    assertReadEnabled();
    const KcGeNurbCurve2d& curve = getKcDbSplineImp()->curve;
    KcGePoint2d at;
    const Kcad::ErrorStatus status =
        splineQuery([&](bool* ok) { return curve.closestPointTo(splineXY(given), KcGeContext::gTol, ok); }, at);
    if (status == Kcad::eOk)
        setSplineXY(closest, at);
    return status;
}

Kcad::ErrorStatus KcDbSpline::getOffsetCurvesEx(double, KcArray<void*>&, KcGePoint3d) const
{
    assertReadEnabled();
    return kSplineNoOffset;
}

Kcad::ErrorStatus KcDbSpline::getSplitCurves(const KcArray<KcGePoint3d>& points, KcArray<void*>& curves) const
{
    assertReadEnabled();
    // The output is emptied first, so any failure below returns an empty array.
    curves.setLogicalLength(0);
    int count = 0;
    std::unique_ptr<KcDbPolyline> polyline(samplePolyline(kSplineSplitSampling, count));
    if (!polyline)
        return kSplineNothing;
    // A single sample cannot be cut into pieces.
    if (count == 1)
        return Kcad::eInvalidInput;
    // Each requested cut is replaced by its nearest point on the sampled polyline, so the cuts
    // fall on vertices or segments that the polyline can split.
    KcArray<KcGePoint3d> onPolyline(points.length());
    for (int32_t i = 0; i < points.length(); ++i) {
        KcGePoint3d closest;
        if (polyline->getClosestPointTo(points[i], closest, false) != Kcad::eOk)
            return Kcad::eInvalidInput;
        onPolyline.append(closest);
    }
    KcArray<void*> pieces;
    if (polyline->getSplitCurves(onPolyline, pieces) != Kcad::eOk)
        return Kcad::eInvalidInput;
    // The pieces must meet exactly where the cut was asked for.
    if (!onPolyline.isEmpty() && pieces.length() == onPolyline.length() + 1) {
        for (int32_t j = 0; j < onPolyline.length(); ++j) {
            auto* before = static_cast<KcDbPolyline*>(pieces[j]);
            auto* after = static_cast<KcDbPolyline*>(pieces[j + 1]);
            if (before->numVerts() > 0)
                before->setPointAt(before->numVerts() - 1, onPolyline[j]);
            if (after->numVerts() > 0)
                after->setPointAt(0, onPolyline[j]);
        }
    }
    for (int32_t i = 0; i < pieces.length(); ++i) {
        // Each polyline piece is freed after use. Its vertices become the fit points of a new
        // spline, with zero tangents and the global vector tolerance. The new splines belong to
        // the caller through curves.
        std::unique_ptr<KcDbPolyline> piece(static_cast<KcDbPolyline*>(pieces[i]));
        KcArray<KcGePoint3d> vertices(int32_t(piece->numVerts()));
        for (uint32_t v = 0; v < piece->numVerts(); ++v) {
            KcGePoint3d vertex;
            piece->getPointAt(v, vertex);
            vertices.append(vertex);
        }
        auto* spline = new KcDbSpline();
        spline->setFitData(vertices, 3, KcGeContext::gTol.equalVector(), KcGeVector3d(), KcGeVector3d(), false, true);
        curves.append(spline);
    }
    return curves.isEmpty() ? Kcad::eInvalidInput : Kcad::eOk;
}

// Each parameter becomes a point on the curve. A failure returns before the point-based overload
// runs, so in that case curves is left as passed in.
Kcad::ErrorStatus KcDbSpline::getSplitCurves(const KcArray<double>& params, KcArray<void*>& curves) const
{
    assertReadEnabled();
    KcArray<KcGePoint3d> points(params.length());
    for (int32_t i = 0; i < params.length(); ++i) {
        KcGePoint3d point;
        if (getPointAtParam(params[i], point) != Kcad::eOk)
            return Kcad::eInvalidInput;
        points.append(point);
    }
    return getSplitCurves(points, curves);
}

Kcad::ErrorStatus KcDbSpline::getSamplePoints(double approxEps, KcArray<KcGePoint3d>& points,
                                              KcArray<double>& params) const
{
    assertReadEnabled();
    KcArray<KcGePoint2d> samples;
    KcArray<double> sampleParams;
    getKcDbSplineImp()->curve.getSamplePoints(approxEps, samples, sampleParams);
    // With more than four samples, KyT::ProcNurbCurveDispersePoint is applied first at index
    // length - 4 and then at index 0, before the samples are converted to 3D points.
    if (samples.length() > 4) {
        KyT::ProcNurbCurveDispersePoint(samples.length() - 4, samples, sampleParams);
        KyT::ProcNurbCurveDispersePoint(0, samples, sampleParams);
    }
    for (int32_t i = 0; i < samples.length(); ++i)
        points.append(KcGePoint3d(samples[i].x, samples[i].y, 0.0));
    params.append(sampleParams);
    // Points and parameters are appended to the caller's arrays; an empty result gives
    // kSplineNothing.
    return points.isEmpty() ? kSplineNothing : Kcad::eOk;
}

// The caller owns the returned polyline. count is set to 0 before sampling, so on a nullptr return
// it is 0; otherwise it equals the number of vertices, one per sample point in curve order.
KcDbPolyline* KcDbSpline::samplePolyline(double approxEps, int& count) const
{
    KcArray<KcGePoint3d> points;
    KcArray<double> params;
    count = 0;
    if (getSamplePoints(approxEps, points, params) != Kcad::eOk)
        return nullptr;
    count = points.length();
    auto* polyline = new KcDbPolyline();
    for (int32_t i = 0; i < points.length(); ++i)
        polyline->addVertexAt(points[i], 0.0, -1.0, -1.0);
    return polyline;
}
