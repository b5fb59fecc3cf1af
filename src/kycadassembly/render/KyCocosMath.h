#pragma once

#include <cmath>

// Tolerances and small steps shared by the renderer's single-precision value
// types.
namespace KyCocosMath
{
// The least length that is still normalised.
constexpr float kTolerance = 2e-37f;
// Added to the sine term of the angle functions so that atan2 never sees
// (0, 0).
constexpr float kAngleBias = 1e-37f;

// The factor that normalises a vector whose squared length is `sumOfSquares`,
// or 0 when the vector must stay as it is (exactly unit length, or too short).
inline float normalizingFactor(float sumOfSquares)
{
    if (sumOfSquares == 1.0f)
        return 0.0f;
    const float length = std::sqrt(sumOfSquares);
    if (length < kTolerance)
        return 0.0f;
    return 1.0f / length;
}

// Raised to low, then lowered to high, in that order.
inline float clampComponent(float value, float low, float high)
{
    if (value < low)
        value = low;
    if (value > high)
        value = high;
    return value;
}
} // namespace KyCocosMath
