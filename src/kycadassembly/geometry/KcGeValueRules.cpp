/*
 * Numeric helpers shared by the geometry value types: an overflow-guarded vector length and the
 * common equality test.
 */
#include "geometry/KcGeValueRules.h"

#include <cmath>

#include "KyBase.h"
#include "KyNumeric.h"

namespace KcGe
{
double safeLength(double x, double y, double z)
{
    const double sum = x * x + y * y + z * z;
    if (sum <= 1e300)
        return std::sqrt(sum);
    // Dividing by the largest magnitude keeps each squared term at most 1. For example, (1e200,
    // 1e200, 0) gives sqrt(2)·1e200 instead of overflowing to infinity.
    const double m = std::fmax(std::fabs(x), std::fmax(std::fabs(y), std::fabs(z)));
    const double sx = x / m;
    const double sy = y / m;
    const double sz = z / m;
    return std::sqrt(sx * sx + sy * sy + sz * sz) * m;
}

bool withinFloorOrTolerance(double quantity, double tolerance)
{
    return KyT::IsZero(quantity, KyBase::kDblEpsilon) || KyT::IsZero(quantity, tolerance);
}
} // namespace KcGe
