#pragma once

#include <cstdint>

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

// The names the entity code uses for the same two tests: -tol <= a - b <= tol
// and -tol <= a <= tol.
inline bool IsEqualInline(const double& a, const double& b, const double& tol)
{
    return IsEqual(a, b, tol);
}

inline bool IsZeroInline(const double& a, const double& tol)
{
    return IsZero(a, tol);
}

// False for infinities, NaNs and subnormal numbers; true for +-0 and every
// normal number.
KYCAD_API bool IsValidReal(double value);
// The same test under the name the text and dimension code use.
KYCAD_API bool isFiniteReal(double value);

// The largest float not above `value`, and the smallest float not below it,
// so that a box kept in floats, its low corner rounded down and its high
// corner up, still holds what the doubles held. Beyond the float range they
// give an infinity of the value's sign; NaN stays NaN.
KYCAD_API float FloatBelow(double value);
KYCAD_API float FloatAbove(double value);

// True when the text (null counts as empty) is a plain decimal number as
// isNumericText judges it.
KYCAD_API bool IsNumerical(const char* text);

// The value of one hexadecimal digit of either case; -1 for anything else.
inline int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The value of the four hexadecimal digits of either case at `text` (the
// digits of "\U+XXXX"); false, reading no further than the first byte that
// is not one (a zero byte included), when fewer follow.
inline bool FourHexDigits(const char* text, uint16_t& value)
{
    uint32_t result = 0;
    for (int k = 0; k < 4; ++k) {
        const int digit = HexDigitValue(text[k]);
        if (digit < 0)
            return false;
        result = result << 4 | uint32_t(digit);
    }
    value = uint16_t(result);
    return true;
}

// Truncated toward zero, saturating at the int32 range; NaN gives 0.
inline int32_t TruncatedInt32(double value)
{
    if (!(value == value))
        return 0;
    if (value >= 2147483647.0)
        return INT32_MAX;
    if (value <= -2147483648.0)
        return INT32_MIN;
    return int32_t(value);
}

// Truncated toward zero, saturating at the int64 range; NaN gives 0.
inline int64_t TruncatedInt64(double value)
{
    if (!(value == value))
        return 0;
    if (value >= 9223372036854775807.0)
        return INT64_MAX;
    if (value <= -9223372036854775808.0)
        return INT64_MIN;
    return int64_t(value);
}
} // namespace KyT

// Angles in radians. These functions write 2pi as 6.28318530716 and pi as
// 3.14159265358; those values are part of their results.
namespace KyT
{
// Brings *start into [0, 2pi) and then *end (when not null) to at most one turn
// after it. A start that is not a valid real or exceeds 1e6 in magnitude becomes
// 0 and *end is left alone; such an end becomes 0 (and is not raised above start).
KYCAD_API void NormalizerAng(double* start, double* end);

// Brings `angle` into [0, 2pi) (2pi = KyMath::kTwoPi) with a tolerance of
// 1e-10 at both ends, so that 2pi itself stays 2pi. Then, when `second` is
// given, brings it into [0, 2pi) the same way and raises it by 2pi when it is
// below `angle`. An angle that is NaN, an infinity or subnormal becomes 0 and
// the answer is false; a finite angle above 1e6 in magnitude becomes 0 and the
// answer is true; either ends the call, leaving `second` as it is when `angle`
// ended it. Otherwise true.
KYCAD_API bool NormalizeAngPrecise(double& angle, double* second = nullptr);

// `angle` brought into [0, 2pi) as NormalizeAngPrecise does, where an angle it
// leaves within its tolerance of 0 or of 2pi is 0: a result never reaches a
// whole turn. Rotations stored by mirrors go through it.
KYCAD_API double NormalizeAngWithinTurn(double angle);

// Whether the counter-clockwise span from `start` to `end` covers a whole turn,
// 2pi taken to the precision of a double: the sweep brought into one turn
// lies within `tolerance` of a turn, or within `tolerance` of nothing after
// at least a whole turn forward (-pi to pi, pi/2 to 5pi/2). Equal angles span
// nothing. False for an angle that is NaN or infinite.
KYCAD_API bool IsWholeTurnSpan(double start, double end, double tolerance);

// The parameter angle of the ellipse point seen at polar angle `angle` from the
// centre. With `flag` non-zero `radius2` lies along the angle's zero direction
// and `radius1` across it; with `flag` 0 the reverse.
KYCAD_API void ComputerEllipseArcAng(double angle, double& result, double radius1, double radius2, int16_t flag);

// The two points where the circles of two arcs meet, stored in (x1, y1) and
// (x2, y2) (tangent circles give two equal points), and which arcs' spans hold
// them: bit 1 point 1 on arc 1, 2 point 1 on arc 2, 4 point 2 on arc 1, 8 point 2
// on arc 2. Returns -1, leaving the outputs untouched, for a radius below 1e-10,
// circles apart, one inside the other, or the same centre.
KYCAD_API int ComputerIntersectArcAndArc(double centerX1, double centerY1, double radius1, double startAngle1,
    double endAngle1, double centerX2, double centerY2, double radius2, double startAngle2, double endAngle2,
    double& x1, double& y1, double& x2, double& y2);
} // namespace KyT

// Angle of the vector (x, y) in radians, in -pi..pi, guarded against zero and
// extreme ratios. Uses pi and pi/2 written to 11 decimals.
KYCAD_API double safeAtan2(double y, double x);
