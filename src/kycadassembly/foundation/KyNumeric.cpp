#include "KyNumeric.h"

#include <cmath>

namespace
{
// pi and pi/2 as this family writes them, to 11 decimals.
constexpr double kPi11 = 3.14159265358;
constexpr double kHalfPi11 = 1.57079632679;
} // namespace

double safeAtan2(double y, double x)
{
    const double ax = std::fabs(x);
    const double ay = std::fabs(y);
    if (ax < 1e-300) {
        if (ay < 1e-300)
            return 0.0;
        return y > 0 ? kHalfPi11 : -kHalfPi11;
    }
    if (ay >= 1e-300 && std::log10(ay) - std::log10(ax) > 300)
        return y > 0 ? kHalfPi11 : -kHalfPi11;
    double a = std::atan(y / x);
    if (x < 0)
        a += (y >= 0) ? kPi11 : -kPi11;
    return a;
}
