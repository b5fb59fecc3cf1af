/*
 * Holds a 3D axis-aligned box as min and max corners. The point overload forwards to the
 * six-coordinate set, which sorts each axis independently.
 */
#include "KcGeBoundBlock3d.h"

#include <algorithm>

KcGeBoundBlock3d::~KcGeBoundBlock3d() = default;

KcGeBoundBlock3d& KcGeBoundBlock3d::set(const KcGePoint3d& point1, const KcGePoint3d& point2)
{
    return set(point1.x, point1.y, point1.z, point2.x, point2.y, point2.z);
}

KcGeBoundBlock3d& KcGeBoundBlock3d::set(double x1, double y1, double z1, double x2, double y2, double z2)
{
    // For example, (2, 0, 4) and (1, 3, -1) give min (1, 0, -1) and max (2, 3, 4).
    mMin.set(std::min(x1, x2), std::min(y1, y2), std::min(z1, z2));
    mMax.set(std::max(x1, x2), std::max(y1, y2), std::max(z1, z2));
    return *this;
}

void KcGeBoundBlock3d::getMinMaxPoints(KcGePoint3d& minPoint, KcGePoint3d& maxPoint) const
{
    minPoint = mMin;
    maxPoint = mMax;
}
