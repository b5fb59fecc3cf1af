#pragma once

// Flattening of glyph outlines: Bezier evaluation over Bernstein coefficients
// and the walk that turns one contour of on-curve and control points into a
// closed polyline.

#include "KcArray.h"
#include "KcGePoint3d.h"

#include <cstdint>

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

// Appends one contour, closed and flattened with five samples per curve, as
// (x + 10, y, 0); returns how many points were appended (0 for fewer than 3 points).
int flattenOutlineContour(const KYPOINT* points, int count, KcArray<KcGePoint3d>& out);
} // namespace KyTTF
