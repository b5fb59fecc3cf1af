/*
 * Converts a Ky2dPoint to a KcGePoint2d by copying its x and y.
 */
#include "Ky2dPoint.h"

namespace KyT
{
KcGePoint2d Ky2dPointToKcGe(const Ky2dPoint& point)
{
    return KcGePoint2d(point.x, point.y);
}
} // namespace KyT
