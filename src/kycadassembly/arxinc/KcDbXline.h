#pragma once

#include "KcDbCurve.h"
#include "KcGePoint3d.h"
#include "KcGeVector3d.h"
#include "KyExport.h"

class KcDbLine;

// The construction line through a base point B along a direction U, infinite
// both ways. Its curve queries are those of the finite line from
// B - 1,000,000 U (parameter 0) to B + 1,000,000 U (parameter 1), which it
// builds for each query; closest points always use that line extended. U is
// stored as given; a transform may change its length.
// thread: the thread of its database.
class KYCAD_API KcDbXline : public KcDbCurve
{
    KCRX_DECLARE_MEMBERS(KcDbXline);

public:
    // Base point at the origin, direction (1, 0, 0).
    KcDbXline();
    ~KcDbXline() override;

    KcGePoint3d basePoint() const;
    KcGeVector3d unitDir() const;
    // Assert write access.
    void setBasePoint(const KcGePoint3d& point);
    void setUnitDir(const KcGeVector3d& direction);

    Kcad::ErrorStatus dwgInFields(KcDbDwgFiler* filer) override;
    Kcad::ErrorStatus dwgOutFields(KcDbDwgFiler* filer) const override;
    // One xline primitive of kind 0; true.
    bool worldDraw(KcGiWorldDraw* worldDraw) override;
    // The base point.
    Kcad::ErrorStatus getGripPoints(KcArray<KcGePoint3d>& gripPoints, KcArray<int>& osnapModes,
                                    KcArray<int>& geomIds) const override;
    // The first index counts: 0 moves the base point; others nothing. 0.
    Kcad::ErrorStatus moveGripPointsAt(const KcArray<int>& indices, const KcGeVector3d& offset) override;
    using KcDbEntity::intersectWith;
    // The intersection of the finite line with both operands extended (flags 15).
    Kcad::ErrorStatus intersectWith(const KcDbEntity* other, KcDb::Intersect type, KcArray<KcGePoint3d>& points,
                                    int thisGsMarker = 0, int otherGsMarker = 0,
                                    int extendMask = 0) const override;
    // B and B + 100 U go through the matrix; the direction becomes their
    // difference over 100, not normalised. 0.
    Kcad::ErrorStatus transformBy(const KcGeMatrix3d& transform) override;

    using KcDbCurve::getClosestPointTo;
    using KcDbCurve::getFirstDeriv;
    using KcDbCurve::getSplitCurves;
    Kcad::ErrorStatus getStartParam(double& param) const override;
    Kcad::ErrorStatus getEndParam(double& param) const override;
    Kcad::ErrorStatus getStartPoint(KcGePoint3d& point) const override;
    Kcad::ErrorStatus getEndPoint(KcGePoint3d& point) const override;
    Kcad::ErrorStatus getPointAtParam(double param, KcGePoint3d& point) const override;
    Kcad::ErrorStatus getParamAtPoint(const KcGePoint3d& point, double& param) const override;
    Kcad::ErrorStatus getDistAtParam(double param, double& dist) const override;
    Kcad::ErrorStatus getParamAtDist(double dist, double& param) const override;
    Kcad::ErrorStatus getDistAtPoint(const KcGePoint3d& point, double& dist) const override;
    Kcad::ErrorStatus getPointAtDist(double dist, KcGePoint3d& point) const override;
    Kcad::ErrorStatus getFirstDeriv(const KcGePoint3d& point, KcGeVector3d& deriv) const override;
    Kcad::ErrorStatus getFirstDeriv(double param, KcGeVector3d& deriv) const override;
    // `extend` is not used: the line is always extended.
    Kcad::ErrorStatus getClosestPointTo(const KcGePoint3d& given, KcGePoint3d& closest, bool extend) const override;
    // A new construction line through the offset of the line B to B + 100 U;
    // 3 when this call appended nothing.
    Kcad::ErrorStatus getOffsetCurvesEx(double dist, KcArray<void*>& curves, KcGePoint3d sidePoint) const override;
    // The pieces are finite KcDbLines.
    Kcad::ErrorStatus getSplitCurves(const KcArray<KcGePoint3d>& points, KcArray<void*>& curves) const override;
    Kcad::ErrorStatus getSplitCurves(const KcArray<double>& params, KcArray<void*>& curves) const override;

protected:
    // The finite line the queries use. lifetime: owned by the caller.
    KcDbLine* getTmpLine() const;

private:
    KcGePoint3d m_basePoint;
    KcGeVector3d m_direction = KcGeVector3d::kXAxis;
};
