#pragma once

#include "KcArray.h"
#include "KcDbCurve.h"
#include "KcGePoint3d.h"
#include "KcGeVector3d.h"
#include "KyExport.h"

class KcDbPolyline;
class KcDbSplineImp;

// A NURBS spline in the XY plane of the drawing. The curve, a
// KcGeNurbCurve2d held by KcDbSplineImp, carries the definition (degree,
// knots, control points, weights, periodic) and, for a spline made from fit
// points, the fit data that rebuilds it. Every point or vector handed in is
// projected to XY; every point or vector handed out has only its x and y
// written, the caller's z staying as it was. Curve queries are the curve's;
// the distance-based ones (point at a distance, intersection, split) work on
// a polyline through sample points of the curve.
//
// Statuses, unless a line says otherwise: 0, 3 when the curve operation
// fails, 291 when there is nothing to return (a spline without definition has
// no sample, grip or control point).
// thread: the thread of its database.
class KYCAD_API KcDbSpline : public KcDbCurve
{
    KCRX_DECLARE_MEMBERS(KcDbSpline);

public:
    // Without definition.
    KcDbSpline();
    ~KcDbSpline() override;

    // The definition from the degree, the knots, the control points projected
    // to XY, the weights (empty: not rational) and the periodic flag; the
    // rational and closed flags and the tolerances are not used. A definition
    // the curve refuses (a NaN or infinite value) leaves it as it was. 0.
    Kcad::ErrorStatus setNurbsData(int degree, bool rational, bool closed, bool periodic,
                                   const KcArray<KcGePoint3d>& controlPoints, const KcArray<double>& knots,
                                   const KcArray<double>& weights, double controlPtTol, double knotTol);
    // Appends the control points (z 0), knots and weights; `closed` is always
    // false, both tolerances receive the definition's knot tolerance. 291 when
    // `controlPoints` is still empty afterwards.
    Kcad::ErrorStatus getNurbsData(int& degree, bool& rational, bool& closed, bool& periodic,
                                   KcArray<KcGePoint3d>& controlPoints, KcArray<double>& knots,
                                   KcArray<double>& weights, double& controlPtTol, double& knotTol) const;
    // The curve becomes the cubic fit through the points projected to XY,
    // with the tangents' x and y and a tolerance of `fitTolerance` in both
    // values; `degree` and `unused` are not read, `flag` is passed to the
    // curve. A fit the curve refuses leaves it as it was. 0.
    Kcad::ErrorStatus setFitData(const KcArray<KcGePoint3d>& fitPoints, int degree, double fitTolerance,
                                 const KcGeVector3d& startTangent, const KcGeVector3d& endTangent, bool flag,
                                 bool unused);
    // Appends the fit points (z 0); the degree of the curve, the fit
    // tolerance's equal-point value, the tangents flag and the tangents
    // (x, y, 0). 22 when the curve has no fit data.
    Kcad::ErrorStatus getFitData(KcArray<KcGePoint3d>& fitPoints, int& degree, double& fitTolerance,
                                 bool& tangentsExist, KcGeVector3d& startTangent, KcGeVector3d& endTangent) const;
    // Whether the curve keeps fit data.
    bool hasFitData() const;

    // The curve record after the curve's fields. Reading: a record the NURBS
    // record refuses gives its status and leaves the spline without
    // definition.
    Kcad::ErrorStatus dwgInFields(KcDbDwgFiler* filer) override;
    // 3 when a list of the curve holds more items than the record can count.
    Kcad::ErrorStatus dwgOutFields(KcDbDwgFiler* filer) const override;
    // Through the world geometry's Spline primitive: one polyline of the
    // dispersed curve. False for another kind of world geometry.
    bool worldDraw(KcGiWorldDraw* worldDraw) override;
    // With fit data the fit points; otherwise the control points, the last
    // one left out for a closed curve that is not periodic.
    Kcad::ErrorStatus getGripPoints(KcArray<KcGePoint3d>& gripPoints, KcArray<int>& osnapModes,
                                    KcArray<int>& geomIds) const override;
    // The first index counts. With fit data fit point i moves by the
    // offset's x and y and the curve is fitted again (291 without that fit
    // point); otherwise control point i moves, and with it the last one when
    // i is 0 and the curve is closed (291 without that control point). An
    // empty index list changes nothing. 0.
    Kcad::ErrorStatus moveGripPointsAt(const KcArray<int>& indices, const KcGeVector3d& offset) override;
    // The box of the curve's control hull over its interval, z 0, through
    // the extents cache. 291 without definition.
    Kcad::ErrorStatus getGeomExtents(KcDbExtents& extents, bool useCache) const override;
    // The points where the sample polyline (0.05) meets `other`; 291 with
    // fewer than two samples, else the polyline's answer.
    Kcad::ErrorStatus intersectWith(const KcDbEntity* other, KcDb::Intersect type, KcArray<KcGePoint3d>& points,
                                    int thisGsMarker = 0, int otherGsMarker = 0,
                                    int extendMask = 0) const override;
    using KcDbEntity::intersectWith;
    // Through the matrix's XY form (convertToLocal). 0.
    Kcad::ErrorStatus transformBy(const KcGeMatrix3d& transform) override;
    // Mode 1 the start and then the end point, mode 10 the closest point to
    // `pickPoint`; other modes nothing. 0.
    Kcad::ErrorStatus getOsnapPoints(KcDb::OsnapMode mode, int gsSelectionMark, const KcGePoint3d& pickPoint,
                                     const KcGePoint3d& lastPoint, const KcGeMatrix3d& viewTransform,
                                     KcArray<KcGePoint3d>& snapPoints, KcArray<int>& geomIds) const override;
    // The reflection across the line through the two points' x and y; 3,
    // changing nothing, for equal points.
    Kcad::ErrorStatus Mirror(KcGePoint3d first, KcGePoint3d second) override;
    // A spline does not explode: 3.
    Kcad::ErrorStatus explode(KcArray<void*>& pieces) const override;

    using KcDbCurve::getClosestPointTo;
    using KcDbCurve::getFirstDeriv;
    using KcDbCurve::getSplitCurves;
    // The bounds of the curve's interval. 0.
    Kcad::ErrorStatus getStartParam(double& param) const override;
    Kcad::ErrorStatus getEndParam(double& param) const override;
    // 3 when the curve has no such point.
    Kcad::ErrorStatus getStartPoint(KcGePoint3d& point) const override;
    Kcad::ErrorStatus getEndPoint(KcGePoint3d& point) const override;
    Kcad::ErrorStatus getPointAtParam(double param, KcGePoint3d& point) const override;
    Kcad::ErrorStatus getParamAtPoint(const KcGePoint3d& point, double& param) const override;
    Kcad::ErrorStatus getDistAtParam(double param, double& dist) const override;
    Kcad::ErrorStatus getDistAtPoint(const KcGePoint3d& point, double& dist) const override;
    // The sample polyline's (0.05) point at `dist`, projected onto the curve.
    Kcad::ErrorStatus getPointAtDist(double dist, KcGePoint3d& point) const override;
    Kcad::ErrorStatus getFirstDeriv(const KcGePoint3d& point, KcGeVector3d& deriv) const override;
    Kcad::ErrorStatus getFirstDeriv(double param, KcGeVector3d& deriv) const override;
    // `extend` is not used.
    Kcad::ErrorStatus getClosestPointTo(const KcGePoint3d& given, KcGePoint3d& closest, bool extend) const override;
    // No offset of a spline: 157, nothing produced.
    Kcad::ErrorStatus getOffsetCurvesEx(double dist, KcArray<void*>& curves, KcGePoint3d sidePoint) const override;
    // `curves` is emptied first. New fitted splines through the pieces of the
    // sample polyline (0.01) cut at its points closest to the given ones;
    // neighbouring pieces meet exactly at those points. 291 without samples,
    // 3 with a single sample, a failed cut or no piece.
    Kcad::ErrorStatus getSplitCurves(const KcArray<KcGePoint3d>& points, KcArray<void*>& curves) const override;
    // The same at the curve points of the parameters (3 when one fails).
    Kcad::ErrorStatus getSplitCurves(const KcArray<double>& params, KcArray<void*>& curves) const override;
    // The curve's sample points within `approxEps` (z 0) with their
    // parameters, the four at each end refined against spikes. 291 when
    // `points` is still empty afterwards.
    Kcad::ErrorStatus getSamplePoints(double approxEps, KcArray<KcGePoint3d>& points,
                                      KcArray<double>& params) const override;

    // lifetime: as long as the spline.
    KcDbSplineImp* getKcDbSplineImp() const;

private:
    // Asserts write access and forgets the cached extents.
    KcDbSplineImp* changingImp();
    // A polyline through the samples at `approxEps`; null without samples.
    // `count` receives the number of samples.
    KcDbPolyline* samplePolyline(double approxEps, int& count) const;
};
