#pragma once

#include <cmath>

#include "KcGeTol.h"
#include "geometry/KgeEllipArc.h"

// Readings of an implementation arc shared by the public circular and elliptical
// arc classes.
namespace KcGeArcFacadeRules
{
constexpr double kTwoPi = 6.283185307179586;

// An angle above a whole turn or below zero brought into [0, 2pi] by whole turns.
inline double intoOneTurn(double angle)
{
    if (angle > kTwoPi)
        return std::fmod(angle, kTwoPi);
    if (angle < 0.0)
        return std::fmod(angle, kTwoPi) + kTwoPi;
    return angle;
}

// The arc sweeps a whole turn (within the global vector tolerance). Folding both
// ends of such an arc into one turn separately would collapse it to a point, so
// callers keep its end a full turn after its start.
inline bool isFullTurn(const KgeEllipArc& arc)
{
    return std::fabs(arc.endAngle() - arc.startAngle()) >= kTwoPi - KcGeContext::gTol.equalVector();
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
