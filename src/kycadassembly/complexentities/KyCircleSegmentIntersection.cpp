#include "complexentities/KyCircleSegmentIntersection.h"

#include <cmath>

namespace
{
constexpr double kTolerance = 1e-8;
}

namespace Ky
{
bool intersectCircleAndSegment2d(const KcGePoint2d& start, const KcGePoint2d& end, const KcGePoint2d& centre,
                                 double radius, KcArray<KcGePoint2d>& points)
{
    const double dx = end.x - start.x;
    const double dy = end.y - start.y;
    const double length = std::sqrt(dx * dx + dy * dy);
    if (!(length > kTolerance) || !(radius > 0.0) || !std::isfinite(radius))
        return false;
    // The foot of the centre on the segment's line, as a distance from the
    // start along the unit direction, and the centre's distance from the line.
    const double ux = dx / length;
    const double uy = dy / length;
    const double foot = (centre.x - start.x) * ux + (centre.y - start.y) * uy;
    const double offset = (centre.x - start.x) * -uy + (centre.y - start.y) * ux;
    const double distance = std::fabs(offset);
    if (distance > radius + kTolerance)
        return false;
    const double half = distance >= radius ? 0.0 : std::sqrt(radius * radius - distance * distance);
    const double along[2] = {foot - half, foot + half};
    const int count = half <= kTolerance ? 1 : 2;
    bool found = false;
    for (int i = 0; i < count; ++i) {
        const double t = count == 1 ? foot : along[i];
        if (t < -kTolerance || t > length + kTolerance)
            continue;
        points.append(KcGePoint2d(start.x + ux * t, start.y + uy * t));
        found = true;
    }
    return found;
}
} // namespace Ky
