/*
 * Angle helpers. paramFromAngle turns an angle into the atan2 angle of (ratio·cos, sin), kept in
 * the same turn as the input.
 */
#include "KcGeTool.h"

#include <cmath>

#include "KyMathConstants.h"

namespace
{

// Whole turns in `span`, rounded half up.
double wholeTurns(double span)
{
    return std::floor(span / KyMath::kTwoPi + 0.5);
}
} // namespace

double KcGeTool::paramFromAngle(double angle, double ratio)
{
    // Inputs within 1e-10 of 0 or 2pi are returned exactly, so a full turn keeps its end value
    // rather than folding back to 0.
    if (std::fabs(angle) <= 1e-10)
        return 0.0;
    if (std::fabs(angle - KyMath::kTwoPi) <= 1e-10)
        return KyMath::kTwoPi;
    const double p = std::atan2(std::sin(angle), ratio * std::cos(angle));
    // p is shifted by whole turns when it lands more than pi away from angle. For example, angle =
    // 3pi/2 with ratio 1 gives p = -pi/2; angle - p = 2pi is one turn, so 3pi/2 is returned.
    if (angle > p)
        return angle - p < KyMath::kPi ? p : p + KyMath::kTwoPi * wholeTurns(angle - p);
    return p - angle < KyMath::kPi ? p : p - KyMath::kTwoPi * wholeTurns(p - angle);
}

bool KcGeTool::circularArcProc(const KcGePoint2d&, double, double, double, KcArray<KcGePoint2d>&)
{
    return true;
}
