#pragma once

#include "KcArray.h"
#include "KcGeInterval.h"
#include "KcGeMatrix2d.h"
#include "KcGePoint2d.h"
#include "KcGeTol.h"
#include "KcGeVector2d.h"
#include "geometry/KgeBox.h"
#include "geometry/KgeObjectBase.h"

// The interface of the 2D implementation curves.
//
// Failures are reported through the boolean results, by leaving an output
// untouched, or by neutral answers (0.0, null, the object itself); nothing throws.
// The base answers every operation with its neutral value, so a class implements
// only what it supports.
//
// Intervals: getInterval writes both bounds and sets both flags, or writes nothing
// for a curve without a bounded range; it never writes the tolerance. Callers
// start from kgeUnboundedInterval().
class KgeCurve : public KgeObject2d
{
public:
    // A new object of the same concrete class, owned by the caller, or null for
    // the classes that cannot copy themselves.
    KgeCurve* copy() const override { return nullptr; }

    virtual KgeCurve* transformBy(const KcGeMatrix2d& mat);
    // Box of the curve over its own interval; `range` is not used by any class.
    virtual KgeBox2d& boundBlock(KgeBox2d& box, const KcGeInterval* range) const;
    virtual bool evalPoint(double param, KcGePoint2d& pnt) const;
    virtual bool evalDeriv(double param, int order, KcGeVector2d& deriv) const;
    // Parameter of the closest point, kept inside `range` (the own interval when
    // null).
    virtual bool closestParam(const KcGePoint2d& pnt, const KcGeInterval* range, double& param) const;
    // Parameter of the point, or of its projection onto the curve.
    virtual bool paramOf(const KcGePoint2d& pnt, double& param) const;
    virtual void getInterval(KcGeInterval& interval) const;
    // Back to the natural interval (arcs 0 to 2pi, segments 0 to 1).
    virtual KgeCurve* resetInterval();
    virtual bool setInterval(const KcGeInterval& interval);
    // Same kind code and equal defining fields.
    virtual bool isEqualTo(const KgeCurve& other, const KcGeTol& tol) const;
    virtual bool isClosed(const KcGeTol& tol) const;
    // Curve length between two parameters.
    virtual double length(double fromParam, double toParam) const;
    virtual double totalLength() const;
    // Parameter reached by walking `length` from `fromParam`.
    virtual double paramAtLength(double fromParam, double length, bool forward) const;
    // Appends points (and their parameters when `params` is given) that follow the
    // curve within `approxEps`.
    virtual bool getSamplePoints(double fromParam, double toParam, double approxEps, KcArray<KcGePoint2d>& points,
                                 KcArray<double>* params) const;
    // No class computes areas: always false.
    virtual bool area(double fromParam, double toParam, double& value, const KcGeTol& tol) const;

    // closestParam with no range, then evalPoint; the zero point when that fails.
    KcGePoint2d closestPointTo(const KcGePoint2d& pnt) const;
    // Clears `points`; for a curve bounded at both ends and n > 1, n points at
    // equal parameter steps, the last left out when the curve is closed.
    void getUniformPoints(int n, KcArray<KcGePoint2d>& points) const;
    // Empties both arrays, then getSamplePoints.
    bool getSampleRange(double fromParam, double toParam, double approxEps, KcArray<KcGePoint2d>& points,
                        KcArray<double>* params) const;
    // The point at parameter (1 - f) * lower + f * upper of the own interval.
    KcGePoint2d pointAtFraction(double f) const;

    // The own interval, read into kgeUnboundedInterval(): unbounded with bounds 0
    // for a curve that writes nothing.
    KcGeInterval ownInterval() const;

protected:
    KgeCurve() = default;
    KgeCurve(const KgeCurve&) = default;
    KgeCurve& operator=(const KgeCurve&) = default;
};
