#pragma once

// Tolerances of the intersection routines of rays, arcs and polylines.
namespace KyEntityTolerances
{
double& intersectPointTolerance();
double& intersectVectorTolerance();
} // namespace KyEntityTolerances
