#include "KcGeTool.h"

#include <cmath>

namespace
{
constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;

// Whole turns in `span`, rounded half up.
double wholeTurns(double span)
{
    return std::floor(span / kTwoPi + 0.5);
}
} // namespace

double KcGeTool::paramFromAngle(double angle, double ratio)
{
    if (std::fabs(angle) <= 1e-10)
        return 0.0;
    if (std::fabs(angle - kTwoPi) <= 1e-10)
        return kTwoPi;
    const double p = std::atan2(std::sin(angle), ratio * std::cos(angle));
    if (angle > p)
        return angle - p < kPi ? p : p + kTwoPi * wholeTurns(angle - p);
    return p - angle < kPi ? p : p - kTwoPi * wholeTurns(p - angle);
}

bool KcGeTool::circularArcProc(const KcGePoint2d&, double, double, double, KcArray<KcGePoint2d>&)
{
    return true;
}
