#pragma once

#include "geometry/KgeCurve.h"

// Line-like 2D implementation curves: the point at parameter t is
// origin + t * direction. The direction is the step per unit of parameter and is
// not normalised. The class itself is unbounded in its parameter; the segment
// adds a parameter range.
class KgeLinear : public KgeCurve
{
public:
    KgeLinear();
    KgeLinear(const KcGePoint2d& origin, const KcGeVector2d& direction);

    // Lines, rays and the plain linear curve cannot copy themselves: null. The
    // facades clone them through their own constructors.
    KgeCurve* copy() const override { return nullptr; }

    KgeCurve* transformBy(const KcGeMatrix2d& mat) override;
    // The box of the points at the bounds of getInterval (the origin alone for
    // the unbounded classes); `range` is not used.
    KgeBox2d& boundBlock(KgeBox2d& box, const KcGeInterval* range) const override;
    bool evalPoint(double param, KcGePoint2d& pnt) const override;
    // Order 1 gives the direction, every other order the zero vector.
    bool evalDeriv(double param, int order, KcGeVector2d& deriv) const override;
    bool closestParam(const KcGePoint2d& pnt, const KcGeInterval* range, double& param) const override;
    // Projection parameter of the point. A zero direction has none: the answer is
    // then false with parameter 0.
    bool paramOf(const KcGePoint2d& pnt, double& param) const override;
    bool isEqualTo(const KgeCurve& other, const KcGeTol& tol) const override;
    // An unbounded curve has no length: 0.0.
    double length(double fromParam, double toParam) const override;
    double totalLength() const override;
    // A zero direction walks nowhere: `fromParam`.
    double paramAtLength(double fromParam, double length, bool forward) const override;
    // Appends the points at both parameters (and the parameters). False,
    // appending nothing, when either point is not finite.
    bool getSamplePoints(double fromParam, double toParam, double approxEps, KcArray<KcGePoint2d>& points,
                         KcArray<double>* params) const override;

    // Answers 0.0 and does nothing else; not to be relied on.
    virtual double reservedMeasure() const { return 0.0; }
    // Meant as the parameter of this curve closest to `curve`; answers 0.0 and
    // computes nothing, so nothing may rely on it. The two pointers pass through.
    virtual double closestParamToCurve(const KgeCurve& curve, const KcGeTol& tol, void* passA, void* passB) const;
    // Writes the point at `param` into values[0] and, for n >= 1, the direction
    // into values[1] and zero vectors into values[2..n]. `values` holds n + 1.
    virtual void evaluate(double param, int n, KcGeVector2d* values) const;
    // Answers false and does nothing else; not to be relied on.
    virtual bool reservedTest() const { return false; }
    // The unit directions coincide or are opposite within tol.equalVector().
    virtual bool isParallelTo(const KgeLinear& other, const KcGeTol& tol) const;
    // |d1 . d2| / (|d1| |d2|) <= tol.equalVector().
    virtual bool isPerpendicularTo(const KgeLinear& other, const KcGeTol& tol) const;
    // The same test as isParallelTo.
    virtual bool isParallelToLinear(const KgeLinear& other, const KcGeTol& tol) const;
    // `line` becomes the line through `pnt` along this direction turned clockwise.
    virtual void getPerpLine(const KcGePoint2d& pnt, KgeLinear& line) const;
    // The origin.
    virtual KcGePoint2d pointOnLine() const;
    // The unit direction; a zero direction stays zero.
    virtual KcGeVector2d direction() const;
    // Copies origin and direction into `line`.
    virtual void getLine(KgeLinear& line) const;
    using KgeCurve::closestPointTo;
    // Built on closestParamToCurve, so `param` is always 0 and the answer the
    // origin; not to be relied on.
    virtual KcGePoint2d closestPointTo(const KgeCurve& curve, const KcGeTol& tol, double& param, void* passA,
                                       void* passB) const;
    // Within equalPoint of the curve: of the infinite line and of its interval.
    // With a zero direction, within equalPoint of the origin.
    virtual bool isOn(const KcGePoint2d& pnt, const KcGeTol& tol) const;

    // Where this and `other` cross, both within their intervals. Nearly parallel
    // lines (the sine of their angle not above equalVector) answer false and leave
    // `pnt` untouched; otherwise `pnt` gets the crossing of the infinite lines
    // even when it falls outside an interval.
    bool intersectWith(const KgeLinear& other, KcGePoint2d& pnt, const KcGeTol& tol) const;
    // True when the parameter of `pnt` lies within the bounded ends, or `pnt` is
    // within equalPoint of the point at a bounded end.
    bool isOnInterval(const KcGePoint2d& pnt, const KcGeTol& tol) const;

    // The raw direction: the step per unit of parameter.
    const KcGeVector2d& rawDirection() const { return m_direction; }

protected:
    void setOriginDirection(const KcGePoint2d& origin, const KcGeVector2d& direction)
    {
        m_origin = origin;
        m_direction = direction;
    }
    bool sameLine(const KgeLinear& other, const KcGeTol& tol) const;

private:
    KcGePoint2d m_origin;
    KcGeVector2d m_direction;
};
