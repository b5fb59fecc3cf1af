#pragma once

#include <cstdint>

#include "KcGePoint3d.h"

// Plane geometry shared by the dimension layouts, their text placement and the
// surveyor's angle format. Intersections are found in x and y; z is
// interpolated along one of the lines. Angles are radians, counter-clockwise
// from the x axis.

// Crossing of the lines A1-A2 and B1-B2. -1 when they are parallel (|cross| below
// 1e-10), `out` untouched; otherwise 0 to 3: bit 1 when the crossing lies on
// the segment A1-A2, bit 2 when it lies on B1-B2 (within 1e-7). z follows A1-A2
// when the code is exactly 1, else B1-B2.
int16_t DimIntersectLines(const KcGePoint3d& a1, const KcGePoint3d& a2, const KcGePoint3d& b1,
                          const KcGePoint3d& b2, KcGePoint3d& out);

// Whether `a` and `b` are equal within `tolerance` once each is brought into
// [0, 2pi]. An angle just below 2pi is not equal to 0: callers meaning the same
// direction test against both.
bool DimAnglesEqual(double a, double b, double tolerance);

// Direction of q - p in [0, 2pi); 0 when either point is null or the two are
// within 1e-11 of each other in x and in y.
double DimVectorAngle(const KcGePoint3d* p, const KcGePoint3d* q);

// p moved by `distance` in the direction `angle`, keeping its z.
void DimPolarPoint(const KcGePoint3d& p, double angle, double distance, KcGePoint3d& out);

// The 3D distance from p to q; 0 when either point is null.
double DimPointDistance(const KcGePoint3d* p, const KcGePoint3d* q);

// The dominant axis of (dx, dy, dz): 0 for x, 1 for y, 2 for z (x wins ties
// against z, y wins ties against x and z).
int DimDominantAxis(double dx, double dy, double dz);

// Whether b - q points the same way as a - p along the dominant axis of a - p.
bool DimSameDirection(const KcGePoint3d& p, const KcGePoint3d& a, const KcGePoint3d& q, const KcGePoint3d& b);

// Whether p equals q coordinate by coordinate within the relative tolerance
// `tolerance` (absolute where q's coordinate is within the tolerance of 0).
bool DimPointsEqualRelative(const KcGePoint3d& p, const KcGePoint3d& q, double tolerance);

// atan2 guarded against overflow: 0 when both are below 1e-300, +-pi/2 when x
// is negligible against y; otherwise in (-pi, pi].
double DimSafeAtan2(double y, double x);
