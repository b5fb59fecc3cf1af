#pragma once

#include "KyExport.h"

// Tolerant comparisons shared by the whole engine; both bounds are inclusive.
namespace KyT
{
inline bool IsEqual(const double& a, const double& b, const double& tolerance)
{
    const double d = a - b;
    return -tolerance <= d && d <= tolerance;
}

inline bool IsZero(const double& x, const double& tolerance)
{
    return -tolerance <= x && x <= tolerance;
}
} // namespace KyT

// Angle of the vector (x, y) in radians, in -pi..pi, guarded against zero and
// extreme ratios. Uses pi and pi/2 written to 11 decimals.
KYCAD_API double safeAtan2(double y, double x);
