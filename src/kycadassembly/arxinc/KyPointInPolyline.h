#pragma once

#include <vector>

#include "KcGePoint2d.h"
#include "KcGePoint3d.h"
#include "KyExport.h"

namespace KyT
{
// True when (x, y) lies inside the closed polygon by the crossing-number rule:
// an edge counts when y lies in its half-open y range [lower, upper), so a
// point on a lower edge is inside and one on an upper edge outside; likewise
// a point on a left edge is inside and one on a right edge outside. False for
// fewer than 3 vertices. The 3D form ignores z.
KYCAD_API bool PointInPolyline(const std::vector<KcGePoint2d>& polygon, double x, double y);
KYCAD_API bool PointInPolyline(const std::vector<KcGePoint3d>& polygon, double x, double y);
} // namespace KyT
