#pragma once

#include "KcArray.h"
#include "KcGePoint3d.h"
#include "KcGeVector3d.h"

// The clamped cubic B-spline through `fitPoints`, with chord-length parameters.
// Points within max(1e-9, fitTolerance) of the last kept point are dropped first.
// A tangent longer than 1e-9 fixes the first (last) control leg; otherwise the end
// condition is natural. With `closed`, both end tangents come from the periodic
// spline through the kept points (whose last point repeats the first).
//
// Always fits a cubic: there is no degree to choose. Both outputs are emptied
// first; on success they hold m + 2 control points and m + 6 knots, m being the
// number of kept points. False for fewer than two distinct points, a singular
// system or a failed kernel validation.
bool fitKernelSpline(const KcArray<KcGePoint3d>& fitPoints, double fitTolerance, const KcGeVector3d& startTangent,
                     const KcGeVector3d& endTangent, bool closed, KcArray<KcGePoint3d>& controlPoints,
                     KcArray<double>& knots);
