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

// Turns the p + 1 homogeneous samples f(0), f(h), ..., f(p h) of a polynomial
// of degree p into the forward differences at the last sample: table[k] is
// the k-th difference there, table[0] the sample itself.
void forwardDifferencesAtEnd(int32_t degree, double (*table)[4]);
// Advances the table by one step: table[0] becomes the next sample.
void forwardDifferenceStep(int32_t degree, double (*table)[4]);
