#pragma once

#include "KcDbCurve.h"
#include "KcDbEntityImp.h"
#include "KcGePoint3d.h"
#include "KcGeVector3d.h"
#include "KyExport.h"

// The circle about a centre C of radius r: P(t) = C + r (cos t, sin t) over
// [0, 2pi], starting on the +X side. Its geometry lives in the XY plane; the
// normal only decides whether it is drawn (only a flat circle is). Its fields
// live in the public object beside a plain KcDbEntityImp, which the circle
// keeps as a member: one allocation per circle. Pieces it hands out
// are KcDbArcs.
// thread: the thread of its database.
class KYCAD_API KcDbCircle : public KcDbCurve
{
    KCRX_DECLARE_MEMBERS(KcDbCircle);

public:
    // Radius 1 about the origin.
    KcDbCircle();
    // The normal becomes the entity's unless it is +Z within 1e-10 per component.
    KcDbCircle(const KcGePoint3d& center, const KcGeVector3d& normal, double radius);
    ~KcDbCircle() override;

    KcGePoint3d center() const;
    double radius() const;
    // Assert write access and store the value as given; 0.
    Kcad::ErrorStatus setCenter(const KcGePoint3d& center);
    Kcad::ErrorStatus setRadius(double radius);

    Kcad::ErrorStatus dwgInFields(KcDbDwgFiler* filer) override;
    Kcad::ErrorStatus dwgOutFields(KcDbDwgFiler* filer) const override;
    // A flat circle gives one circle primitive and false; any other draws
    // nothing and gives true.
    bool worldDraw(KcGiWorldDraw* worldDraw) override;
    // C + rX, C - rX, C + rY, C - rY, then C unless the radius is 0.
    Kcad::ErrorStatus getGripPoints(KcArray<KcGePoint3d>& gripPoints, KcArray<int>& osnapModes,
                                    KcArray<int>& geomIds) const override;
    // Index 4 moves the centre; any other index makes the radius the distance
    // from the moved quadrant grip (1: -X, 2: +Y, 3: -Y, else +X) to the centre.
    Kcad::ErrorStatus moveGripPointsAt(const KcArray<int>& indices, const KcGeVector3d& offset) override;
    // (cx - r, cy - r, cz) to (cx + r, cy + r, cz); 0.
    Kcad::ErrorStatus getGeomExtents(KcDbExtents& extents, bool useCache) const override;
    // The centre and C + r X go through the matrix; the radius is their new
    // distance. The normal stays. 0.
    Kcad::ErrorStatus transformBy(const KcGeMatrix3d& transform) override;
    // Centre, quadrants, perpendicular, tangent and nearest points; other modes
    // add nothing. Always 0.
    Kcad::ErrorStatus getOsnapPoints(KcDb::OsnapMode mode, int gsSelectionMark, const KcGePoint3d& pickPoint,
                                     const KcGePoint3d& lastPoint, const KcGeMatrix3d& viewTransform,
                                     KcArray<KcGePoint3d>& snapPoints, KcArray<int>& geomIds) const override;
    // The centre through the mirror; 3 for equal points.
    Kcad::ErrorStatus Mirror(KcGePoint3d first, KcGePoint3d second) override;

    using KcDbCurve::getClosestPointTo;
    using KcDbCurve::getFirstDeriv;
    using KcDbCurve::getSplitCurves;
    // 0 and 2pi.
    Kcad::ErrorStatus getStartParam(double& param) const override;
    Kcad::ErrorStatus getEndParam(double& param) const override;
    // The point at angle 0; only x and y are written.
    Kcad::ErrorStatus getStartPoint(KcGePoint3d& point) const override;
    Kcad::ErrorStatus getEndPoint(KcGePoint3d& point) const override;
    Kcad::ErrorStatus getPointAtParam(double param, KcGePoint3d& point) const override;
    // 3 at the centre.
    Kcad::ErrorStatus getParamAtPoint(const KcGePoint3d& point, double& param) const override;
    // t r and d / r for any t and d.
    Kcad::ErrorStatus getDistAtParam(double param, double& dist) const override;
    Kcad::ErrorStatus getParamAtDist(double dist, double& param) const override;
    Kcad::ErrorStatus getDistAtPoint(const KcGePoint3d& point, double& dist) const override;
    Kcad::ErrorStatus getPointAtDist(double dist, KcGePoint3d& point) const override;
    Kcad::ErrorStatus getFirstDeriv(const KcGePoint3d& point, KcGeVector3d& deriv) const override;
    Kcad::ErrorStatus getFirstDeriv(double param, KcGeVector3d& deriv) const override;
    // `extend` is not used. Only x and y are written.
    Kcad::ErrorStatus getClosestPointTo(const KcGePoint3d& given, KcGePoint3d& closest, bool extend) const override;
    // A new circle grown by `dist` toward an outside side point, else shrunk
    // (to r 1e-6 when `dist` is not below r).
    Kcad::ErrorStatus getOffsetCurvesEx(double dist, KcArray<void*>& curves, KcGePoint3d sidePoint) const override;
    // Arcs between the points' angles; the pieces cover the circle when the
    // points are given clockwise. One point gives one arc of a whole turn
    // from it. 3 for no points or a point at the centre.
    Kcad::ErrorStatus getSplitCurves(const KcArray<KcGePoint3d>& points, KcArray<void*>& curves) const override;
    Kcad::ErrorStatus getSplitCurves(const KcArray<double>& params, KcArray<void*>& curves) const override;
    // r pi r.
    Kcad::ErrorStatus getArea(double& area) const override;
    // 291 when `points` is still empty afterwards.
    Kcad::ErrorStatus getSamplePoints(double approxEps, KcArray<KcGePoint3d>& points,
                                      KcArray<double>& params) const override;

private:
    double m_radius = 1.0;
    KcGePoint3d m_center;
    // Handed to the base before it is built; the base only keeps its address.
    KcDbEntityImp m_imp;
};
