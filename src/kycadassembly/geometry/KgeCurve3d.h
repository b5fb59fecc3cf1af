#pragma once

#include "KcArray.h"
#include "KcGeInterval.h"
#include "KcGeMatrix3d.h"
#include "KcGePoint3d.h"
#include "KcGeTol.h"
#include "KcGeVector3d.h"
#include "geometry/KgeBox.h"
#include "geometry/KgeObjectBase.h"

// The interface of the 3D implementation curves. The base answers every
// operation with its neutral value (null, this, the empty box, false, nothing
// written, 0.0) except sampling, which subdivides adaptively through evalPoint.
class KgeCurve3d : public KgeObject3d
{
public:
    KgeCurve3d* copy() const override { return nullptr; }

    virtual KgeCurve3d* transformBy(const KcGeMatrix3d& mat);
    virtual KgeBox3d& boundBlock(KgeBox3d& box) const;
    virtual bool evalPoint(double param, KcGePoint3d& pnt) const;
    virtual bool evalDeriv(double param, int order, KcGeVector3d& deriv) const;
    virtual bool closestParam(const KcGePoint3d& pnt, const KcGeInterval* range, double& param) const;
    virtual bool paramOf(const KcGePoint3d& pnt, double& param) const;
    virtual void getInterval(KcGeInterval& interval) const;
    virtual bool setInterval(const KcGeInterval& interval);
    virtual bool isEqualTo(const KgeCurve3d& other, const KcGeTol& tol) const;
    virtual bool isClosed(const KcGeTol& tol) const;
    virtual double length(double fromParam, double toParam) const;
    // length over the interval that getInterval writes (bounds 0 when it writes
    // nothing).
    virtual double totalLength() const;
    virtual double paramAtLength(double fromParam, double length, bool forward) const;
    // Appends the point at `fromParam`, the points of an adaptive subdivision, and
    // the point at `toParam` (with their parameters when `params` is given). A
    // piece is split until its middle and its two points at 0.3102637 and
    // 0.6897363 lie within `approxEps` of the chord, at most 21 levels deep. With
    // `approxEps` 0 the bound is 1e-15, so one call may append about two million
    // points. A curve that cannot evaluate samples to points at the origin.
    // False, with both arrays as they were, for a NaN, infinite or negative
    // `approxEps`, and as soon as a sample point is not finite.
    virtual bool getSamplePoints(double fromParam, double toParam, double approxEps, KcArray<KcGePoint3d>& points,
                                 KcArray<double>* params) const;

protected:
    KgeCurve3d() = default;
    KgeCurve3d(const KgeCurve3d&) = default;
    KgeCurve3d& operator=(const KgeCurve3d&) = default;

private:
    // False at the first sample point that is not finite.
    bool subdivide(double a, double b, int depth, double tol, KcArray<KcGePoint3d>& points,
                   KcArray<double>* params) const;
    // The point at `param`; false when it is not finite.
    bool finitePoint(double param, KcGePoint3d& pnt) const;
};
