/*
 * Holds a 2D axis-aligned box as a min corner and a max corner. Every set overload ends in the
 * four-coordinate form, which sorts each axis, so the corners come out ordered whatever order the
 * points arrive in.
 */
#include "KcGeBoundBlock2d.h"

#include <algorithm>

KcGeBoundBlock2d::~KcGeBoundBlock2d() = default;

KcGeBoundBlock2d& KcGeBoundBlock2d::set(const KcGePoint2d& point1, const KcGePoint2d& point2)
{
    return set(point1.x, point1.y, point2.x, point2.y);
}

// The z values are dropped, so the box is the footprint of the two points in the xy plane.
KcGeBoundBlock2d& KcGeBoundBlock2d::set(const KcGePoint3d& point1, const KcGePoint3d& point2)
{
    return set(point1.x, point1.y, point2.x, point2.y);
}

KcGeBoundBlock2d& KcGeBoundBlock2d::set(double x1, double y1, double x2, double y2)
{
    // For example, (3, 1) and (0, 5) give min (0, 1) and max (3, 5).
    mMin.set(std::min(x1, x2), std::min(y1, y2));
    mMax.set(std::max(x1, x2), std::max(y1, y2));
    return *this;
}

void KcGeBoundBlock2d::getMinMaxPoints(KcGePoint2d& minPoint, KcGePoint2d& maxPoint) const
{
    minPoint = mMin;
    maxPoint = mMax;
}
