#pragma once

#include "KcArray.h"
#include "KcGePoint2d.h"
#include "KyExport.h"

namespace Ky
{
// Appends where the circle meets the bounded segment, by the curve kernel's
// intersection of a full circle and the segment at tolerance 1e-8: at most
// two points in their order along the segment, answers within 1e-8 of each
// other counting once (a tangent gives one); true when any was found. A segment shorter than 1e-8, a radius
// that is not positive or a value that is not finite meets nothing.
KYCAD_API bool intersectCircleAndSegment2d(const KcGePoint2d& start, const KcGePoint2d& end,
                                           const KcGePoint2d& centre, double radius, KcArray<KcGePoint2d>& points);
} // namespace Ky
