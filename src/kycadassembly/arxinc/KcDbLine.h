#pragma once

#include "KcDbCurve.h"
#include "KcDbEntityImp.h"
#include "KcGePoint3d.h"
#include "KyExport.h"

class KcGeLineSeg2d;

// The segment from a start point S to an end point E: P(t) = S + t (E - S)
// over [0, 1], measured on its XY projection. Its fields live in the public
// object itself beside a plain KcDbEntityImp, which the line keeps as a member:
// one allocation per line. Pieces and offsets it hands out
// are new KcDbLines with default entity properties.
// thread: the thread of its database.
class KYCAD_API KcDbLine : public KcDbCurve
{
    KCRX_DECLARE_MEMBERS(KcDbLine);

public:
    // Both points at the origin.
    KcDbLine();
    KcDbLine(const KcGePoint3d& start, const KcGePoint3d& end);
    ~KcDbLine() override;

    KcGePoint3d startPoint() const;
    KcGePoint3d endPoint() const;
    // Assert write access; 0.
    Kcad::ErrorStatus setStartPoint(const KcGePoint3d& point);
    Kcad::ErrorStatus setEndPoint(const KcGePoint3d& point);

    Kcad::ErrorStatus dwgInFields(KcDbDwgFiler* filer) override;
    Kcad::ErrorStatus dwgOutFields(KcDbDwgFiler* filer) const override;
    // One line primitive from S to E; true.
    bool worldDraw(KcGiWorldDraw* worldDraw) override;
    // S, E and their midpoint.
    Kcad::ErrorStatus getGripPoints(KcArray<KcGePoint3d>& gripPoints, KcArray<int>& osnapModes,
                                    KcArray<int>& geomIds) const override;
    // The first index counts: 0 moves S, 1 E, 2 both; others nothing. 0.
    Kcad::ErrorStatus moveGripPointsAt(const KcArray<int>& indices, const KcGeVector3d& offset) override;
    // The box of S and E, whatever `useCache` says; 0.
    Kcad::ErrorStatus getGeomExtents(KcDbExtents& extents, bool useCache) const override;
    Kcad::ErrorStatus transformBy(const KcGeMatrix3d& transform) override;
    // End points (S then E), midpoint, perpendicular foot from the last point
    // and nearest point to the pick point; other modes add nothing. Always 0.
    Kcad::ErrorStatus getOsnapPoints(KcDb::OsnapMode mode, int gsSelectionMark, const KcGePoint3d& pickPoint,
                                     const KcGePoint3d& lastPoint, const KcGeMatrix3d& viewTransform,
                                     KcArray<KcGePoint3d>& snapPoints, KcArray<int>& geomIds) const override;
    // Both points through the mirror about the line first-second; 3 when the
    // two points coincide.
    Kcad::ErrorStatus Mirror(KcGePoint3d first, KcGePoint3d second) override;

    using KcDbCurve::getClosestPointTo;
    using KcDbCurve::getFirstDeriv;
    using KcDbCurve::getSplitCurves;
    // 0 and 1.
    Kcad::ErrorStatus getStartParam(double& param) const override;
    Kcad::ErrorStatus getEndParam(double& param) const override;
    // The stored 3D points.
    Kcad::ErrorStatus getStartPoint(KcGePoint3d& point) const override;
    Kcad::ErrorStatus getEndPoint(KcGePoint3d& point) const override;
    // Any parameter, extrapolated; z = 0.
    Kcad::ErrorStatus getPointAtParam(double param, KcGePoint3d& point) const override;
    // The parameter of the perpendicular foot on the infinite line, unclamped;
    // 3 for a line of zero length.
    Kcad::ErrorStatus getParamAtPoint(const KcGePoint3d& point, double& param) const override;
    // Signed: t times the XY length.
    Kcad::ErrorStatus getDistAtParam(double param, double& dist) const override;
    Kcad::ErrorStatus getParamAtDist(double dist, double& param) const override;
    // Along the segment to its point nearest to `point`.
    Kcad::ErrorStatus getDistAtPoint(const KcGePoint3d& point, double& dist) const override;
    Kcad::ErrorStatus getPointAtDist(double dist, KcGePoint3d& point) const override;
    // E - S; only x and y are written.
    Kcad::ErrorStatus getFirstDeriv(const KcGePoint3d& point, KcGeVector3d& deriv) const override;
    Kcad::ErrorStatus getFirstDeriv(double param, KcGeVector3d& deriv) const override;
    // With `extend` the segment reaches 100,000,000 of its lengths beyond each
    // end. Only x and y of `closest` are written.
    Kcad::ErrorStatus getClosestPointTo(const KcGePoint3d& given, KcGePoint3d& closest, bool extend) const override;
    // The line moved by `dist` across itself toward `sidePoint`; 157 for a
    // line of zero length.
    Kcad::ErrorStatus getOffsetCurvesEx(double dist, KcArray<void*>& curves, KcGePoint3d sidePoint) const override;
    Kcad::ErrorStatus getSplitCurves(const KcArray<KcGePoint3d>& points, KcArray<void*>& curves) const override;
    // Cuts at the parameters in ascending order, duplicates once; parameters
    // outside 0..1 are not clamped. Inner cut points have z = 0.
    Kcad::ErrorStatus getSplitCurves(const KcArray<double>& params, KcArray<void*>& curves) const override;
    // S and E with the parameters 0 and 1; `approxEps` is not used.
    Kcad::ErrorStatus getSamplePoints(double approxEps, KcArray<KcGePoint3d>& points,
                                      KcArray<double>& params) const override;

private:
    // The segment's XY projection.
    KcGeLineSeg2d segment() const;

    KcGePoint3d m_start;
    KcGePoint3d m_end;
    // Handed to the base before it is built; the base only keeps its address.
    KcDbEntityImp m_imp;
};
