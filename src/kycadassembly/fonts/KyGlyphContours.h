#pragma once

// Glyph contours made fit for filling whatever the font's winding: synthetic
// slant, splitting of self-crossing contours, even-odd containment, and the
// grouping of contours into outer contours with their direct holes.
//
// Contour index list: per outer contour its point count n then n point indices,
// followed by each of its holes as -m then m point indices.

#include "KcArray.h"
#include "KcGePoint3d.h"

#include <vector>

namespace KyTTF
{
struct TriangulationContext;

// The extents of the points of the contours that were looked at.
struct GlyphExtents
{
    double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
    bool isValid() const { return minX <= maxX; }
    void add(const KcGePoint3d& p);
};

// Shears every point by the synthetic italic slant of 20 degrees: x' = x + tan(20°) y.
void slantGlyphPoints(KcArray<KcGePoint3d>& points);

// Splits the contour of `count` points at `start` at each crossing of two of its
// segments by inserting the crossing after both, until the contour has doubled
// (only a damaged outline crosses itself that often); returns the new point count.
int insertSelfIntersections(KcArray<KcGePoint3d>& points, int start, int count);

// Even-odd containment in a closed contour whose last point repeats its first; a
// point on an edge is inside.
bool isPointInClosedContour(int count, const KcGePoint3d* points, const KcGePoint3d& point);

// Splits self-crossings (updating `contourSizes`), leaves out contours without area
// and fills `indexList` with the outer contours and their holes. `extents` grows
// by the points of every contour when there are several; returns the total point count.
int groupGlyphContours(KcArray<KcGePoint3d>& points, KcArray<int>& contourSizes, std::vector<int>& indexList,
                       GlyphExtents& extents);

// Triangulates each group of the index list into `triangles` (emptied first), in the plane z = 0.
void triangulateContourGroups(const std::vector<int>& indexList, const KcGePoint3d* points, int pointCount,
                              std::vector<int>& triangles);
} // namespace KyTTF
