#pragma once

// Numerical rules shared by the geometry value types.
namespace KcGe
{
// Length of (x, y, z) that does not overflow: above a sum of squares of 1e300 the
// components are divided by the largest of them before squaring.
double safeLength(double x, double y, double z);

// The equality rule of points and vectors: a non-negative distance (or squared
// distance) is small enough when it is within the fixed 1e-10 floor or within
// `tolerance`, both inclusive.
bool withinFloorOrTolerance(double quantity, double tolerance);
} // namespace KcGe
