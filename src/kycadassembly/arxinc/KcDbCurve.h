#pragma once

#include "KcArray.h"
#include "KcDbEntity.h"
#include "KcDbObjectPointer.h"
#include "KcGePoint3d.h"
#include "KcGeVector3d.h"
#include "KcadErrorStatus.h"
#include "KyExport.h"

// The base of every entity that is a curve (line, ray, construction line, arc,
// circle, ellipse, polyline, spline) and the curve protocol that editing
// commands, object snap and extension code use without knowing the class.
//
// The base answers none of the queries: the parameter, point, distance,
// derivative, closest-point, area and sampling queries answer 291 (not
// provided), the offset and split queries 3, and no output is touched. A
// derived curve overrides what it can answer; 3 from a derived curve also
// reports a failed evaluation. Queries work on the curve's projection into
// the XY plane; they never change the entity and need no write open.
// Curves handed out through a KcArray<void*> are new heap entities outside any
// database, owned by the caller; those arrays are appended to, never cleared.
// thread: the thread of its database.
class KYCAD_API KcDbCurve : public KcDbEntity
{
    KCRX_DECLARE_MEMBERS(KcDbCurve);

public:
    KcDbCurve();
    ~KcDbCurve() override;

    // Asserts write access, then reads the entity's fields; a curve adds none.
    Kcad::ErrorStatus dwgInFields(KcDbDwgFiler* filer) override;
    Kcad::ErrorStatus dwgOutFields(KcDbDwgFiler* filer) const override;

    virtual Kcad::ErrorStatus getStartParam(double& param) const;
    virtual Kcad::ErrorStatus getEndParam(double& param) const;
    virtual Kcad::ErrorStatus getStartPoint(KcGePoint3d& point) const;
    virtual Kcad::ErrorStatus getEndPoint(KcGePoint3d& point) const;
    virtual Kcad::ErrorStatus getPointAtParam(double param, KcGePoint3d& point) const;
    // The point need not lie on the curve.
    virtual Kcad::ErrorStatus getParamAtPoint(const KcGePoint3d& point, double& param) const;
    // The curve length from the start parameter to `param`.
    virtual Kcad::ErrorStatus getDistAtParam(double param, double& dist) const;
    virtual Kcad::ErrorStatus getParamAtDist(double dist, double& param) const;
    virtual Kcad::ErrorStatus getDistAtPoint(const KcGePoint3d& point, double& dist) const;
    virtual Kcad::ErrorStatus getPointAtDist(double dist, KcGePoint3d& point) const;
    // The derivative with respect to the curve's own parameter.
    virtual Kcad::ErrorStatus getFirstDeriv(const KcGePoint3d& point, KcGeVector3d& deriv) const;
    virtual Kcad::ErrorStatus getFirstDeriv(double param, KcGeVector3d& deriv) const;
    // The point of the curve nearest to `given` seen along `normal`.
    virtual Kcad::ErrorStatus getClosestPointTo(const KcGePoint3d& given, const KcGeVector3d& normal,
                                                KcGePoint3d& closest, bool extend) const;
    // The point of the curve nearest to `given`; `extend` lets the curve run
    // on beyond its ends where the curve says so.
    virtual Kcad::ErrorStatus getClosestPointTo(const KcGePoint3d& given, KcGePoint3d& closest, bool extend) const;
    virtual Kcad::ErrorStatus getOffsetCurves(double dist, KcArray<void*>& curves) const;
    // One new curve offset by `dist` toward the side of `sidePoint`.
    virtual Kcad::ErrorStatus getOffsetCurvesEx(double dist, KcArray<void*>& curves, KcGePoint3d sidePoint) const;
    // The pieces between the given points, or parameters, in ascending order.
    virtual Kcad::ErrorStatus getSplitCurves(const KcArray<KcGePoint3d>& points, KcArray<void*>& curves) const;
    virtual Kcad::ErrorStatus getSplitCurves(const KcArray<double>& params, KcArray<void*>& curves) const;
    virtual Kcad::ErrorStatus getArea(double& area) const;
    // Points along the curve (z = 0) within `approxEps`, with their parameters.
    virtual Kcad::ErrorStatus getSamplePoints(double approxEps, KcArray<KcGePoint3d>& points,
                                              KcArray<double>& params) const;

protected:
    // Takes ownership of a derived implementation object.
    explicit KcDbCurve(KcDbEntityImp* imp);
};

extern template class KcDbObjectPointerBase<KcDbCurve>;
extern template class KcDbObjectPointer<KcDbCurve>;
