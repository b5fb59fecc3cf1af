#pragma once

// The engine's angle constants: pi, its half and double, and the degree
// factors, each the double nearest the exact value. Every subsystem takes them
// from here, written KyMath::kPi and so on, so that no source keeps a copy of
// its own and no two copies meet in one unity batch.
//
// A family that writes one of these values with other digits keeps that value
// under its own name, because its results depend on those digits: the curve
// kernel's pi to 13 decimals (curvekernel/KyKernelConstants.h), the 11-digit
// turns of the KyT angle helpers (foundation/KyNumeric.cpp) and the quarter
// turns and thresholds of the dimension layouts, each in its layout's file.
namespace KyMath
{
inline constexpr double kPi = 3.141592653589793;
inline constexpr double kTwoPi = 6.283185307179586;
inline constexpr double kHalfPi = 1.5707963267948966;

// Radians in one degree, and degrees in one radian.
inline constexpr double kDegreesToRadians = 0.017453292519943295;
inline constexpr double kRadiansToDegrees = 57.29577951308232;
} // namespace KyMath
