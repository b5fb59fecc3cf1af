#pragma once

#include <cstdint>

#include "Ky2dPoint.h"

// Helpers over one polygon loop, for the triangulation entry points and the
// stencil clipping. Point and index arrays that cross these functions are C-heap
// blocks (malloc/free); the caller owns what they return.
// thread: KyTriangulatePolygon uses the sweep triangulator's process-wide
// state, so triangulations run one at a time.

// Drops every point that lies within the tolerance, in x and in y, of a point
// kept before it (neighbour or not), keeping the first of each such group.
// When any point is dropped, `points` is replaced by a new block of exactly
// `count` points and the old one freed; otherwise nothing changes. Fewer than
// two points, or a null array, are left alone. A point with a coordinate that
// is not finite is never near another.
// Tolerance 1e-15 for doubles; 1e-10 for floats, with the differences taken in
// single precision.
void KyRemoveRepeatedPoints(Ky2dPoint*& points, int& count);
void KyRemoveRepeatedPoints(Ky2dPointGL*& points, int& count);

// 1 for a clockwise loop, -1 for a counterclockwise one, 0 when its signed
// area is exactly 0 (fewer than three points, points on one line, a NaN).
// The float form takes each product in single precision and sums in double.
int KyPolygonOrientation(const Ky2dPoint* points, int count);
int KyPolygonOrientation(const Ky2dPointGL* points, int count);

// 1 when every corner turns the same way or not at all (a convex loop), -1 as
// soon as corners turn both ways, 0 when no corner turns (fewer than three
// points, or all on one line).
int KyIsConvexPolygon(const Ky2dPointGL* points, int count);

// Triangulates one loop of distinct points with the sweep triangulator,
// clockwise loops being reversed first. On success `outPoints` receives the
// loop's points in the order triangulated (reversed when it was clockwise),
// `outIndices` three 16-bit indices into them per triangle (indices wrap above
// 65,535 points: callers keep loops smaller), and the counts are set. False,
// writing nothing, with fewer than three points or a loop the sweep cannot
// handle (a repeated point, a self-crossing or self-touching loop).
bool KyTriangulatePolygon(const Ky2dPoint* points, int count, Ky2dPoint*& outPoints, uint16_t*& outIndices,
                          int& outIndexCount, int& outPointCount);
bool KyTriangulatePolygon(const Ky2dPointGL* points, int count, Ky2dPointGL*& outPoints,
                          uint16_t*& outIndices, int& outIndexCount, int& outPointCount);
