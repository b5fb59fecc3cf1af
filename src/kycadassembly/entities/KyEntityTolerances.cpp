/*
 * Two intersection tolerances, each 1e-7 at first, live as function statics returned by reference,
 * so callers may change them.
 */
#include "entities/KyEntityTolerances.h"

namespace KyEntityTolerances
{
double& intersectPointTolerance()
{
    static double tolerance = 1e-7;
    return tolerance;
}

double& intersectVectorTolerance()
{
    static double tolerance = 1e-7;
    return tolerance;
}
} // namespace KyEntityTolerances
