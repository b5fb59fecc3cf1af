#pragma once

#include "KcDbCurve.h"
#include "KcDbEntityImp.h"
#include "KcGePoint3d.h"
#include "KyExport.h"
#include "KyMathConstants.h"

class KcGeCircArc2d;

// The circular arc about a centre C of radius r, running counter-clockwise
// from the start angle s to the end angle e (radians from +X):
// P(t) = C + r (cos t, sin t), t from s to e', e' being e raised by whole
// turns until it is not below s (equal angles: an empty range). Its geometry
// lives in the XY plane (the normal only decides how it is drawn); its fields
// live in the public object beside a plain KcDbEntityImp, which the arc keeps
// as a member: one allocation per arc. Angles set through
// the constructor and the setters are kept in [0, 2pi]; angles read from a
// filer are kept as read.
// thread: the thread of its database.
class KYCAD_API KcDbArc : public KcDbCurve
{
    KCRX_DECLARE_MEMBERS(KcDbArc);

public:
    // Radius 1 about the origin from 0 to pi/2.
    KcDbArc();
    KcDbArc(const KcGePoint3d& center, double radius, double startAngle, double endAngle);
    ~KcDbArc() override;

    KcGePoint3d center() const;
    double radius() const;
    double startAngle() const;
    double endAngle() const;
    // Assert write access and store the value as given; 0.
    Kcad::ErrorStatus setCenter(const KcGePoint3d& center);
    Kcad::ErrorStatus setRadius(double radius);
    // Assert write access and store the angle brought into [0, 2pi]; 0.
    Kcad::ErrorStatus setStartAngle(double angle);
    Kcad::ErrorStatus setEndAngle(double angle);
    // Makes this the counter-clockwise arc through the three points (XY,
    // centre at z = 0): from p1 to p3 when they turn counter-clockwise, from
    // p3 to p1 otherwise. 3 when two points coincide or the three lie on a line.
    Kcad::ErrorStatus computeArc(KcGePoint3d p1, KcGePoint3d p2, KcGePoint3d p3);

    Kcad::ErrorStatus dwgInFields(KcDbDwgFiler* filer) override;
    Kcad::ErrorStatus dwgOutFields(KcDbDwgFiler* filer) const override;
    // An Arc primitive for the normal +Z, else a circularArc in the plane of
    // the normal; true.
    bool worldDraw(KcGiWorldDraw* worldDraw) override;
    // Start, end and mid point, at z = 0.
    Kcad::ErrorStatus getGripPoints(KcArray<KcGePoint3d>& gripPoints, KcArray<int>& osnapModes,
                                    KcArray<int>& geomIds) const override;
    // Moves the start (0), end (1) or mid point (other indices) and rebuilds
    // the arc through the three; 3, unchanged, when they would coincide or lie
    // on a line.
    Kcad::ErrorStatus moveGripPointsAt(const KcArray<int>& indices, const KcGeVector3d& offset) override;
    // Both forms: the box of the arc as drawn, z = 0 for the normal +Z; under
    // another normal the box of the arc in the plane of the normal. 0.
    Kcad::ErrorStatus getGeomExtents(KcDbExtents& extents, bool useCache) const override;
    // Through the XY part of the matrix; under unequal scaling the arc stays
    // circular. The centre ends at z = 0. 0.
    Kcad::ErrorStatus transformBy(const KcGeMatrix3d& transform) override;
    // End points, mid point, centre, perpendicular, tangent and nearest
    // points; other modes add nothing. Always 0.
    Kcad::ErrorStatus getOsnapPoints(KcDb::OsnapMode mode, int gsSelectionMark, const KcGePoint3d& pickPoint,
                                     const KcGePoint3d& lastPoint, const KcGeMatrix3d& viewTransform,
                                     KcArray<KcGePoint3d>& snapPoints, KcArray<int>& geomIds) const override;
    // 3 for equal points or an arc whose mirrored grip points do not span one.
    Kcad::ErrorStatus Mirror(KcGePoint3d first, KcGePoint3d second) override;

    using KcDbCurve::getClosestPointTo;
    using KcDbCurve::getFirstDeriv;
    using KcDbCurve::getSplitCurves;
    // s and e'.
    Kcad::ErrorStatus getStartParam(double& param) const override;
    Kcad::ErrorStatus getEndParam(double& param) const override;
    // Only x and y are written.
    Kcad::ErrorStatus getStartPoint(KcGePoint3d& point) const override;
    Kcad::ErrorStatus getEndPoint(KcGePoint3d& point) const override;
    // Any parameter; z = 0.
    Kcad::ErrorStatus getPointAtParam(double param, KcGePoint3d& point) const override;
    // The polar angle of the point brought onto the range; 3 at the centre.
    Kcad::ErrorStatus getParamAtPoint(const KcGePoint3d& point, double& param) const override;
    // (t - s) r; 3 for t outside s..e' by more than 1e-10.
    Kcad::ErrorStatus getDistAtParam(double param, double& dist) const override;
    // d / r + s, written before the range test; 3 for d < 0 or beyond e'.
    Kcad::ErrorStatus getParamAtDist(double dist, double& param) const override;
    Kcad::ErrorStatus getDistAtPoint(const KcGePoint3d& point, double& dist) const override;
    Kcad::ErrorStatus getPointAtDist(double dist, KcGePoint3d& point) const override;
    // r (-sin t, cos t); only x and y are written.
    Kcad::ErrorStatus getFirstDeriv(const KcGePoint3d& point, KcGeVector3d& deriv) const override;
    Kcad::ErrorStatus getFirstDeriv(double param, KcGeVector3d& deriv) const override;
    // With `extend` the full circle answers. Only x and y are written.
    Kcad::ErrorStatus getClosestPointTo(const KcGePoint3d& given, KcGePoint3d& closest, bool extend) const override;
    // A new arc with the same angles, its radius grown by `dist` toward an
    // outside side point, else shrunk (to r 1e-6 when `dist` is not below r);
    // 157 when the side point cannot be projected.
    Kcad::ErrorStatus getOffsetCurvesEx(double dist, KcArray<void*>& curves, KcGePoint3d sidePoint) const override;
    // 3 for a point at the centre.
    Kcad::ErrorStatus getSplitCurves(const KcArray<KcGePoint3d>& points, KcArray<void*>& curves) const override;
    // The pieces between the ascending parameters and the arc's ends; pieces
    // too small to span an arc are left out. 3, with the array as it was, when
    // an evaluation fails.
    Kcad::ErrorStatus getSplitCurves(const KcArray<double>& params, KcArray<void*>& curves) const override;
    // The area between the arc and its chord, r^2 / 2 (theta - sin theta) for
    // theta = e' - s; 0 for a radius within 1e-10 of 0.
    Kcad::ErrorStatus getArea(double& area) const override;
    // 291 when `points` is still empty afterwards.
    Kcad::ErrorStatus getSamplePoints(double approxEps, KcArray<KcGePoint3d>& points,
                                      KcArray<double>& params) const override;

private:
    friend class KcDbCircle;

    // The arc's 2D form in the XY plane.
    KcGeCircArc2d arc2d() const;
    // Takes radius, centre (z = 0) and angles from a 2D arc.
    void setFromArc2d(const KcGeCircArc2d& arc);
    // Start, end and mid point at z = 0.
    void threeGrips(KcGePoint3d& start, KcGePoint3d& end, KcGePoint3d& mid) const;
    // How the arc is drawn under `normal`: false for +Z (the Arc primitive
    // in XY); else true with the start vector carried into the plane of the
    // normal and the sweep (below 0 raised by a turn, at most one turn).
    bool inPlaneOf(const KcGeVector3d& normal, KcGeVector3d& startVector, double& sweep) const;

    double m_radius = 1.0;
    KcGePoint3d m_center;
    double m_startAngle = 0.0;
    double m_endAngle = KyMath::kHalfPi;
    // Handed to the base before it is built; the base only keeps its address.
    KcDbEntityImp m_imp;
};
