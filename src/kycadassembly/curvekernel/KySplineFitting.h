#pragma once

#include <cstdint>

class KyCZSz;
class KyDSz;
class KyJz;
class KyQx;
class KyYtx;

// Control-point computations of the B-spline: fitting a spline to another
// curve, periodic interpolation of a closed point sequence, knot refinement
// and splitting. Every object handed back belongs to the caller; on failure
// nothing is handed back.

// The Oslo refinement matrix from `oldKnots` to `refinedKnots` (a refinement
// of them) for splines of the given order p + 1: one row per refined control
// point, column 0 the index f of the first old control point involved and
// columns 1 .. p + 1 the factors of old control points f .. f + p. A refined
// knot at or beyond the end of the old range takes the last old span. 2 when
// the matrix cannot be had.
int refinementMatrix(const KyCZSz& oldKnots, const KyCZSz& refinedKnots, int32_t order, KyJz*& matrix);

// Recomputes the control points first .. first + n - 1 (cyclic) of `spline`
// so that it interpolates `curve` at their Greville abscissae, the other
// control points held fixed. A rational spline fits the homogeneous points
// and weights of the curve. -1 for a singular system.
int fitControlPoints(KyYtx& spline, const KyQx& curve, int32_t first, int32_t n);

// The periodic cubic spline through the closed sequence `points` (its last
// point repeats the first) on `knots`, a periodic cubic knot vector of one
// knot fewer than the points with no empty span: the curve passes through
// point j at knot j. `kInvalidInput` for knots that do not fit the points.
int interpolateSpline(const KyCZSz& knots, const KyDSz& points, KyYtx*& result);

// Splits the spline at t into the piece before it (side -1), the piece after
// it (side 1) or both (side 2). A t within 1e-6 of an end of the knot range
// gives a copy on the side that exists. The pieces are clamped at t and
// together reproduce the spline.
int splitAt(const KyYtx& spline, double t, int side, KyYtx*& left, KyYtx*& right);
