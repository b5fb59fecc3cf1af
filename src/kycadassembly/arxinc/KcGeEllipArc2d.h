#pragma once

#include "KcGeCurve2d.h"

// A public 2D elliptical arc over a KgeEllipArcReal implementation.
class KYCAD_API KcGeEllipArc2d : public KcGeCurve2d
{
public:
    // The unit circle at the origin.
    KcGeEllipArc2d();
    KcGeEllipArc2d(const KcGePoint2d& cent, const KcGeVector2d& majorAxis, const KcGeVector2d& minorAxis,
                   double majorRadius, double minorRadius, double startAngle, double endAngle);
    // Adopts `imp`, which must be a KgeEllipArcReal made with new.
    explicit KcGeEllipArc2d(void* imp);

    // The box of the arc over its interval.
    KcGeBoundBlock2d orthoBoundBlock() const override;
    KgeCurve* cloneImpObject() const override;

    KcGePoint2d center() const;
    double majorRadius() const;
    double minorRadius() const;
    KcGeVector2d majorAxis() const;
    KcGeVector2d minorAxis() const;
    double startAng() const;
    double endAng() const;
    KcGePoint2d startPoint() const;
    KcGePoint2d endPoint() const;
    bool isClockWise() const;
};
