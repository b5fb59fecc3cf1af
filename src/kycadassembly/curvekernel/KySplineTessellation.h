#pragma once

#include <cstdint>

#include "KcGePoint3d.h"

// The arithmetic of the B-spline's own tessellation, over plain values.

// Segments a span needs for the control triple a, b, c (stored points, with
// weights wa, wb, wc; 1 for a non-rational curve) at tolerance tol: the
// square root of the triple's second difference over the tolerance, plus the
// degree; 1 for a straight triple or a tolerance that vanishes.
int spanSegmentCount(const KcGePoint3d& a, const KcGePoint3d& b, const KcGePoint3d& c, double wa, double wb,
                     double wc, int32_t degree, double tol);

// Forward differences with step h at x of one span's homogeneous polynomial
// of degree p: table[k] is the k-th difference, table[0] the point and
// weight at x. `knots` holds the 2p knots around the span (as
// KyCZSz::basisFunctions reads them) and `points` its p + 1 homogeneous
// points. The differences come from the span's derivatives rather than from
// differences of samples, so rounding does not grow with the power of the
// number of steps taken from them.
void spanForwardDifferences(int32_t degree, const double* knots, const double (*points)[4], double x, double h,
                            double (*table)[4]);
// Advances the table by one step: table[0] becomes the next sample.
void forwardDifferenceStep(int32_t degree, double (*table)[4]);
