#pragma once

#include <cmath>

#include "KcGeTol.h"
#include "geometry/KgeEllipArc.h"
#include "KyMathConstants.h"

// Readings of an implementation arc shared by the public circular and elliptical
// arc classes.
namespace KcGeArcFacadeRules
{
// An angle above a whole turn or below zero brought into [0, 2pi] by whole turns.
inline double intoOneTurn(double angle)
{
    if (angle > KyMath::kTwoPi)
        return std::fmod(angle, KyMath::kTwoPi);
    if (angle < 0.0)
        return std::fmod(angle, KyMath::kTwoPi) + KyMath::kTwoPi;
    return angle;
}

// The arc sweeps a whole turn (within the global vector tolerance). Folding both
// ends of such an arc into one turn separately would collapse it to a point, so
// callers keep its end a full turn after its start.
inline bool isFullTurn(const KgeEllipArc& arc)
{
    return std::fabs(arc.endAngle() - arc.startAngle()) >= KyMath::kTwoPi - KcGeContext::gTol.equalVector();
}

// The arc turns clockwise when major axis x minor axis is negative.
inline bool isClockWise(const KgeEllipArc& arc)
{
    const KcGeVector2d& a = arc.majorAxis();
    const KcGeVector2d& b = arc.minorAxis();
    return a.x * b.y - a.y * b.x < 0.0;
}

inline KcGePoint2d pointAt(const KgeEllipArc& arc, double param)
{
    KcGePoint2d pnt;
    arc.evalPoint(param, pnt);
    return pnt;
}
} // namespace KcGeArcFacadeRules
