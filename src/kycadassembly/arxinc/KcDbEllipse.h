#pragma once

#include "KcDbCurve.h"
#include "KcGePoint3d.h"
#include "KcGeVector3d.h"
#include "KyExport.h"

class KcDbEllipseImp;
class KcGeEllipArc2d;

// A full ellipse or an elliptical arc about a centre C with major radius R
// along the major axis and minor radius r across it:
// P(t) = C + R cos(t) a + r sin(t) b in the XY plane, a the major direction,
// b a turned a quarter counter-clockwise. The stored start and end angles are
// geometric angles, not parameters; each query turns them into parameters.
// When the entity normal is -Z the arc runs the other way round: its angles
// are read as 2pi - end and 2pi - start. The fields live in KcDbEllipseImp;
// nothing ties them together (a zero radius or an unnormalised angle is
// stored as given and only shows in later queries).
// thread: the thread of its database.
class KYCAD_API KcDbEllipse : public KcDbCurve
{
    KCRX_DECLARE_MEMBERS(KcDbEllipse);

public:
    // The closed unit circle about the origin, major axis X.
    KcDbEllipse();
    // The major radius is the major axis's length, the minor radius that times
    // `radiusRatio`; then the entity normal becomes `normal`.
    KcDbEllipse(const KcGePoint3d& center, const KcGeVector3d& normal, const KcGeVector3d& majorAxis,
                double radiusRatio, double startAngle, double endAngle);
    ~KcDbEllipse() override;

    // As the constructor, without touching the normal. 0.
    Kcad::ErrorStatus set(const KcGePoint3d& center, const KcGeVector3d& majorAxis, double radiusRatio,
                          double startAngle, double endAngle);
    KcGePoint3d center() const;
    Kcad::ErrorStatus setCenter(const KcGePoint3d& center);
    // The unit major direction times the major radius.
    KcGeVector3d majorAxis() const;
    // The unit major direction times the minor radius, turned a quarter
    // counter-clockwise about +Z.
    KcGeVector3d minorAxis() const;
    // Direction and major radius from the vector; the minor radius stays. 0.
    Kcad::ErrorStatus setMajorAxis(const KcGeVector3d& majorAxis);
    // Minor radius from the vector's length; the major direction becomes the
    // vector turned a quarter clockwise about +Z. The major radius stays. 0.
    Kcad::ErrorStatus setMinorAxis(const KcGeVector3d& minorAxis);
    // minor / major; 1.0 for a major radius within 1e-10 of 0.
    double radiusRatio() const;
    // The minor radius becomes `ratio` times the major radius. 0.
    Kcad::ErrorStatus setRadiusRatio(double ratio);
    double startAngle() const;
    double endAngle() const;
    // Store the angle as given. 0.
    Kcad::ErrorStatus setStartAngle(double angle);
    Kcad::ErrorStatus setEndAngle(double angle);
    // The span from the start to the end angle sweeps a whole turn within
    // 0.00001 (KyT::IsWholeTurnSpan): 0 to 2pi, and also -pi to pi or pi/2 to
    // 5pi/2, which every query then takes as the whole ellipse.
    bool isClosed() const;

    Kcad::ErrorStatus dwgInFields(KcDbDwgFiler* filer) override;
    Kcad::ErrorStatus dwgOutFields(KcDbDwgFiler* filer) const override;
    // With flag bit 0 a line from the current position to the centre first;
    // then, for a flat ellipse, one Ellipse primitive. True.
    bool worldDraw(KcGiWorldDraw* worldDraw) override;
    // The centre, then for a closed ellipse the two major and two minor axis
    // ends, for an arc its start and end point as drawn (when they differ):
    // with the normal -Z these are the points of the end and start angles.
    Kcad::ErrorStatus getGripPoints(KcArray<KcGePoint3d>& gripPoints, KcArray<int>& osnapModes,
                                    KcArray<int>& geomIds) const override;
    // The first index counts: 0 moves the centre; on a closed ellipse 1 and 2
    // set the major radius, 3 and 4 the minor radius, to the moved grip's
    // distance from the centre; on an arc 1 and 2 turn the angle of that drawn
    // end toward the moved end point. 0.
    Kcad::ErrorStatus moveGripPointsAt(const KcArray<int>& indices, const KcGeVector3d& offset) override;
    // The arc's box at z = 0; 0.
    Kcad::ErrorStatus getGeomExtents(KcDbExtents& extents, bool useCache) const override;
    // Centre, radii and major direction through the XY part of the matrix;
    // the angles and the normal stay. 0.
    Kcad::ErrorStatus transformBy(const KcGeMatrix3d& transform) override;
    // No snap points; 0.
    Kcad::ErrorStatus getOsnapPoints(KcDb::OsnapMode mode, int gsSelectionMark, const KcGePoint3d& pickPoint,
                                     const KcGePoint3d& lastPoint, const KcGeMatrix3d& viewTransform,
                                     KcArray<KcGePoint3d>& snapPoints, KcArray<int>& geomIds) const override;
    // Centre and major axis through the mirror; an arc's angles become
    // 2pi - end and 2pi - start. 3 for equal points.
    Kcad::ErrorStatus Mirror(KcGePoint3d first, KcGePoint3d second) override;

    Kcad::ErrorStatus getStartParam(double& param) const override;
    Kcad::ErrorStatus getEndParam(double& param) const override;
    // Only x and y are written.
    Kcad::ErrorStatus getStartPoint(KcGePoint3d& point) const override;
    Kcad::ErrorStatus getEndPoint(KcGePoint3d& point) const override;
    Kcad::ErrorStatus getPointAtParam(double param, KcGePoint3d& point) const override;
    Kcad::ErrorStatus getParamAtPoint(const KcGePoint3d& point, double& param) const override;
    // The length along the arc from its start parameter.
    Kcad::ErrorStatus getDistAtParam(double param, double& dist) const override;
    // The parameter reached `dist` along the arc from its start parameter.
    Kcad::ErrorStatus getParamAtDist(double dist, double& param) const override;
    Kcad::ErrorStatus getDistAtPoint(const KcGePoint3d& point, double& dist) const override;
    Kcad::ErrorStatus getPointAtDist(double dist, KcGePoint3d& point) const override;
    // Only x and y are written.
    Kcad::ErrorStatus getFirstDeriv(const KcGePoint3d& point, KcGeVector3d& deriv) const override;
    Kcad::ErrorStatus getFirstDeriv(double param, KcGeVector3d& deriv) const override;
    // `normal` and `extend` are not used; only x and y are written.
    Kcad::ErrorStatus getClosestPointTo(const KcGePoint3d& given, const KcGeVector3d& normal, KcGePoint3d& closest,
                                        bool extend) const override;
    Kcad::ErrorStatus getClosestPointTo(const KcGePoint3d& given, KcGePoint3d& closest, bool extend) const override;
    // A new ellipse with both radii grown by `dist` toward an outside point,
    // or shrunk toward an inside one; 157 when `dist` reaches a radius inward
    // or the point cannot be projected. The new ellipse keeps this one's normal.
    Kcad::ErrorStatus getOffsetCurvesEx(double dist, KcArray<void*>& curves, KcGePoint3d sidePoint) const override;
    // Closed: pi r R. Open: the area between the arc and its chord,
    // R r / 2 (dt - sin dt) over its parameter range dt.
    Kcad::ErrorStatus getArea(double& area) const override;
    // Points of the arc as drawn; 291 when `points` is still empty afterwards.
    Kcad::ErrorStatus getSamplePoints(double approxEps, KcArray<KcGePoint3d>& points,
                                      KcArray<double>& params) const override;

    // lifetime: as long as the ellipse.
    KcDbEllipseImp* getKcDbEllipsemp() const;

private:
    // The 2D arc of the fields; with `followNormal` a normal of -Z reads the
    // angles the other way round.
    KcGeEllipArc2d arc2d(bool followNormal) const;
    bool isFlipped() const;
};
