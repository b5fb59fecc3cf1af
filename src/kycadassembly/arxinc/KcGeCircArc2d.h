#pragma once

#include "KcGeCurve2d.h"

// A public 2D circular arc over a KgeCircArc implementation.
class KYCAD_API KcGeCircArc2d : public KcGeCurve2d
{
public:
    // The unit circle at the origin.
    KcGeCircArc2d();
    // From `startPoint` through `pnt` to `endPoint`.
    KcGeCircArc2d(const KcGePoint2d& startPoint, const KcGePoint2d& pnt, const KcGePoint2d& endPoint);
    // From `startPoint` to `endPoint` with a bulge, or an arc height over the chord
    // when `isHeight`. A value within 1e-9 of 0 becomes 1e-9 and an end equal to
    // the start moves to start + (1e-9, 1e-9), so the arc is never left undefined.
    KcGeCircArc2d(const KcGePoint2d& startPoint, const KcGePoint2d& endPoint, double value, bool isHeight);
    // The full circle.
    KcGeCircArc2d(const KcGePoint2d& cent, double radius);
    KcGeCircArc2d(const KcGePoint2d& cent, double radius, double startAngle, double endAngle,
                  const KcGeVector2d& refVec, bool isClockWise);
    // Adopts `imp`, which must be a KgeCircArc made with new.
    explicit KcGeCircArc2d(void* imp);

    KcGeBoundBlock2d orthoBoundBlock() const override;
    KcGeCurve2d& transformBy(const KcGeMatrix2d& mat) override;
    KgeCurve* cloneImpObject() const override;

    KcGePoint2d center() const;
    double radius() const;
    // The zero-angle direction.
    KcGeVector2d refVec() const;
    double startAng() const;
    double endAng() const;
    KcGePoint2d startPoint() const;
    KcGePoint2d endPoint() const;
    bool isClockWise() const;

    // Crossings with another arc, as up to two points; `count` is 0 when they do
    // not meet. Circles that miss or touch by no more than tol.equalPoint() are
    // tried again with radii moved by it.
    bool intersectWith(const KcGeCircArc2d& arc, int& count, KcGePoint2d& p1, KcGePoint2d& p2,
                       const KcGeTol& tol = KcGeContext::gTol) const;
    // Crossings with a line, ray or segment facade; any other curve answers false
    // and leaves the outputs untouched.
    bool intersectWith(const KcGeCurve2d* curve, int& count, KcGePoint2d& p1, KcGePoint2d& p2,
                       const KcGeTol& tol = KcGeContext::gTol) const;
};
