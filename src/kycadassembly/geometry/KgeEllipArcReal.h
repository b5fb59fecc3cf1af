#pragma once

#include "geometry/KgeEllipArc.h"

// The elliptical arc behind the public elliptical arc class: KgeEllipArc with a
// radius of its own along the major axis (the radius field is the minor radius).
class KgeEllipArcReal : public KgeEllipArc
{
public:
    // The unit circle at the origin with major radius 1.
    KgeEllipArcReal();
    // Each axis is negated when its radius is negative, then normalised (floor
    // 1e-12); the radii are stored as absolute values. A start above the end moves
    // the end up by whole turns.
    KgeEllipArcReal(const KcGePoint2d& centre, const KcGeVector2d& majorAxis, const KcGeVector2d& minorAxis,
                    double majorRadius, double minorRadius, double startAngle, double endAngle);

    KgeCurve* copy() const override { return new KgeEllipArcReal(*this); }

    double majorRadius() const override { return m_majorRadius; }
    void setMajorRadius(double radius) override { m_majorRadius = radius; }

private:
    double m_majorRadius = 1.0;
};
