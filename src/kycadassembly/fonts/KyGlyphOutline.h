#pragma once

// Flattening of glyph outlines: Bezier evaluation over Bernstein coefficients
// and the walk that turns one contour of on-curve and control points into a
// closed polyline.

#include "KcArray.h"
#include "KcGePoint3d.h"

#include <cstdint>
#include <vector>

namespace KyTTF
{
// An outline point in font units with its tag: low two bits 0 mark a control point.
struct KYPOINT
{
    double x;
    double y;
    uint16_t tag;
};

// The highest degree the coefficient array of AllBernstein holds.
constexpr int kMaxBezierDegree = 49;

// Fills b[0..n] with the Bernstein coefficients B(i, n)(t); 0 <= n <= kMaxBezierDegree.
void AllBernstein(int n, double t, double* b);

// The point at t of the Bezier curve of degree n over the control points p[0..n] (x and y only).
void PointOnBez(const KYPOINT* p, int n, double t, KYPOINT* result);

// The contour rotated to start at its first point that `isStart` accepts (point 0
// when none does) and closed by repeating that point when its ends differ.
std::vector<KYPOINT> closedContourFrom(const KYPOINT* points, int count, bool (*isStart)(const KYPOINT&));

// Appends one contour, closed and flattened with five samples per curve, as
// (x + 10, y, 0); returns how many points were appended (0 for fewer than 3 points).
int flattenOutlineContour(const KYPOINT* points, int count, KcArray<KcGePoint3d>& out);

// Appends one contour (closed, started at its first point tagged 1) with its
// quadratic control points kept, as (x + 10, y, 0): on-curve points unless they
// repeat the last one appended, each control point after recording the index
// of the point before it in `curveStarts`, and the midpoint of two control
// points in a row. Returns how many points were appended (0 for fewer than 3).
int appendSmoothOutlineContour(const KYPOINT* points, int count, KcArray<KcGePoint3d>& out, KcArray<int>& curveStarts);
} // namespace KyTTF
