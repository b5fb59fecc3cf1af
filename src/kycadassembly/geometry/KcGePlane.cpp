/*
 * Defines the three coordinate-plane tag constants and an equality that compares a, b, c and d
 * each within 1e-10. getKgePlane allocates a new implementation plane on every call.
 */
#include "KcGePlane.h"

#include <cmath>

#include "geometry/KgePlane.h"

const KcGePlane KcGePlane::kXYPlane(1.0, 1.0, 0.0, 0.0);
const KcGePlane KcGePlane::kYZPlane(0.0, 1.0, 1.0, 0.0);
const KcGePlane KcGePlane::kZXPlane(1.0, 0.0, 1.0, 0.0);

bool KcGePlane::operator==(const KcGePlane& plane) const
{
    constexpr double kTol = 1e-10;
    return std::fabs(a - plane.a) <= kTol && std::fabs(b - plane.b) <= kTol && std::fabs(c - plane.c) <= kTol &&
           std::fabs(d - plane.d) <= kTol;
}

KgePlane* KcGePlane::getKgePlane() const
{
    return new KgePlane(a, b, c, d);
}
