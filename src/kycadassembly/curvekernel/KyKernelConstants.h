#pragma once

#include <cstdint>

// Status codes and fixed tolerances shared by every curve-kernel class. The
// kernel never uses the geometry library's tolerance pair: these values are
// absolute and do not change at run time.
namespace KyKernel
{
// Statuses are plain ints so that callers can pass them straight through.
constexpr int kOk = 0;
constexpr int kNoMemory = 2;
constexpr int kNoResult = 14;
constexpr int kInvalidInput = 2100;
constexpr int kTooManyEntries = 2101;
constexpr int kBadSizeOrDegree = 2102;
constexpr int kZeroVector = 2103;
constexpr int kDegenerate = 2104;
constexpr int kOffsetBeyondRadius = 2105;
constexpr int kFailed = -1;

// Equality of parameters, coordinates, knots and pivots; zero vectors.
constexpr double kParamTol = 1e-9;
// Lengths and distances that count as zero in geometric tests.
constexpr double kLengthTol = 1e-6;
// Whether a unit normal is the Z axis; the smallest speed a length search divides by.
constexpr double kUnitNormalTol = 5e-6;
// A squared length below this gives length 0.
constexpr double kSquaredLengthFloor = 1e-15;
// The kernel's infinity: unbounded ends, "no distance", infinite curvature.
constexpr double kInfinity = 1e30;
// The extremes of an empty box and the start of squared-distance searches.
constexpr double kLargestDouble = 1.7976931348623157e308;
// Tolerance of the precision object KyJhJd.
constexpr double kPrecisionTol = 1e-10;

// Angles use pi written to 13 decimals, not the full double value, so that
// results match the kernel's reference figures digit for digit.
constexpr double kPi = 3.1415926535898;
constexpr double kTwoPi = 6.2831853071796;
constexpr double kHalfPi = 1.5707963267949;

// Largest number of knots a knot vector may hold.
constexpr int32_t kMaxKnots = 1640;
// Grow step of the kernel arrays unless a subclass sets another.
constexpr int32_t kDefaultGrowStep = 10;
} // namespace KyKernel
