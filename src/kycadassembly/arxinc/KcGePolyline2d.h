#pragma once

#include "KcGePoint2d.h"
#include "KyExport.h"

namespace KyT
{
// The bulge of the circular arc from `start` through `middle` to `end`: the
// tangent of a quarter of its included angle, negated when the arc runs
// clockwise. Three collinear points give the half circle on start-end (bulge 1),
// as the three-point arc construction does. Returns false with bulge 0 when
// any two of the points are equal under KcGeContext::gTol.
KYCAD_API bool GetArcBulge(KcGePoint2d start, KcGePoint2d middle, KcGePoint2d end, double& bulge);
} // namespace KyT
