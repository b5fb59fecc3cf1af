#pragma once

#include "KyMathConstants.h"

// Constants of the geometry library. The angles are full double precision here;
// the curve kernel and the KyT helpers keep their own shortened values, so these
// are never to be used in their place.
namespace KyBase
{
// The fixed floor of the geometry equality tests and of the zero-length test of
// normalisation.
constexpr double kDblEpsilon = 1e-10;

constexpr double kPI = KyMath::kPi;
constexpr double kPIDiv2 = KyMath::kHalfPi;
constexpr double k2PI = KyMath::kTwoPi;
} // namespace KyBase
