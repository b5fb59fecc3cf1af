#pragma once

#include <vector>

#include "KcGePoint2d.h"
#include "KyExport.h"

// Clipping of segments and polygons against axis-aligned rectangles, and
// point-on-line tests. A rectangle is minimum x, minimum y, maximum x,
// maximum y unless said otherwise; its border counts as inside for segments.
namespace KyT
{
// Outcode clipping of the segment: true with the part inside in the outs,
// false (outs untouched) when nothing of it lies in the rectangle.
KYCAD_API bool Clip(double minX, double minY, double maxX, double maxY, double x1, double y1, double x2, double y2,
                    double& outX1, double& outY1, double& outX2, double& outY2);
// True when the infinite line through (x3, y3) and (x4, y4) touches or crosses
// the rectangle of the opposite corners (x1, y1) and (x2, y2); a line whose
// two points coincide counts as touching.
KYCAD_API bool LineIntersectsRectangle(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                                       double y4);
// True when (x, y) lies within `tolerance` of the segment.
KYCAD_API bool PointOnLine(double x1, double y1, double x2, double y2, double x, double y, double tolerance);
// True when (x, y) lies on the infinite line through the two points (to a
// sine of 1e-10); a degenerate line holds only its own point.
KYCAD_API bool PointOnXLine(double x1, double y1, double x2, double y2, double x, double y);
// Clips the polygon to the rectangle's inside (its border counts as outside),
// one edge at a time. True, replacing the polygon, when at least three points
// remain; otherwise false with the polygon unchanged.
KYCAD_API bool RegionClip(std::vector<KcGePoint2d>& polygon, double minX, double minY, double maxX, double maxY);
} // namespace KyT
