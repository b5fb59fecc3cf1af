#pragma once

#include "KcArray.h"
#include "KcGePoint2d.h"
#include "KyExport.h"

namespace Ky
{
// Appends where the circle meets the bounded segment (at most two points,
// within 1e-8; a tangent gives one); true when any was found. A segment
// shorter than 1e-8 or a radius that is not positive meets nothing.
KYCAD_API bool intersectCircleAndSegment2d(const KcGePoint2d& start, const KcGePoint2d& end,
                                           const KcGePoint2d& centre, double radius, KcArray<KcGePoint2d>& points);
} // namespace Ky
