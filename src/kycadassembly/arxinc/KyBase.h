#pragma once

// Constants of the geometry library. The angles are full double precision here;
// the curve kernel and the KyT helpers keep their own shortened values, so these
// are never to be used in their place.
namespace KyBase
{
// The fixed floor of the geometry equality tests and of the zero-length test of
// normalisation.
constexpr double kDblEpsilon = 1e-10;

constexpr double kPI = 3.141592653589793;
constexpr double kPIDiv2 = 1.5707963267948966;
constexpr double k2PI = 6.283185307179586;
} // namespace KyBase
