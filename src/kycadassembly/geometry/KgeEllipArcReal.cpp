/*
 * Builds the elliptical arc that keeps its own major radius. The full constructor turns the sign
 * of each radius into the direction of its axis before it stores the radii.
 */
#include "geometry/KgeEllipArcReal.h"

#include <cmath>

KgeEllipArcReal::KgeEllipArcReal()
{
    setKind(Kge::kKindEllipArc);
}

KgeEllipArcReal::KgeEllipArcReal(const KcGePoint2d& centre, const KcGeVector2d& majorAxis,
                                 const KcGeVector2d& minorAxis, double majorRadius, double minorRadius,
                                 double startAngle, double endAngle)
{
    setKind(Kge::kKindEllipArc);
    setCentre(centre);
    // A negative radius flips its axis, so the stored radius can be its absolute value while the
    // curve traces the same points.
    setAxes(majorRadius < 0.0 ? -majorAxis : majorAxis, minorRadius < 0.0 ? -minorAxis : minorAxis);
    m_majorRadius = std::fabs(majorRadius);
    setRadius(std::fabs(minorRadius));
    setAngles(startAngle, endAngle);
}
