#pragma once

#include <cmath>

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
