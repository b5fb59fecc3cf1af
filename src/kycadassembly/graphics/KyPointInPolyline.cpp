/*
 * Tests whether a point lies inside a polygon of 2D or 3D vertices by even-odd ray casting, with z
 * ignored for 3D vertices; fewer than three vertices counts as outside.
 */
#include "KyPointInPolyline.h"

#include <cstddef>

#include "KyBase.h"
#include "KyNumeric.h"

namespace
{
template <typename Point>
bool pointInPolygon(const std::vector<Point>& polygon, double x, double y)
{
    const std::size_t count = polygon.size();
    if (count < 3)
        return false;
    bool inside = false;
    for (std::size_t i = 0, j = count - 1; i < count; j = i++) {
        const double xi = polygon[i].x;
        const double yi = polygon[i].y;
        const double xj = polygon[j].x;
        const double yj = polygon[j].y;
        // Only edges that straddle the horizontal line through y count; the half-open test counts
        // a vertex exactly at y once and skips horizontal edges.
        if (!((y >= yi && y < yj) || (y >= yj && y < yi)))
            continue;
        double dy = yj - yi;
        if (KyT::IsZero(dy, KyBase::kDblEpsilon))
            dy = KyBase::kDblEpsilon;
        // Toggles when the edge crosses that line right of x; e.g. edge (2,0)-(2,4) with point
        // (1,1) gives 1*0/4 = 0 > -1, so it toggles.
        if ((y - yi) * (xj - xi) / dy > x - xi)
            inside = !inside;
    }
    return inside;
}
} // namespace

namespace KyT
{
bool PointInPolyline(const std::vector<KcGePoint2d>& polygon, double x, double y)
{
    return pointInPolygon(polygon, x, y);
}

bool PointInPolyline(const std::vector<KcGePoint3d>& polygon, double x, double y)
{
    return pointInPolygon(polygon, x, y);
}
} // namespace KyT
