#pragma once

#include "KcGeMatrix3d.h"
#include "KcGePoint3d.h"

// Matrix steps of the camera and the view data in double precision.
namespace KyViewMatrixMath
{
// a x b, points going through b first. Unlike KcGeMatrix3d::operator*, no
// factor near the identity is dropped: a translation of 1e-8 still counts
// when the next matrix scales it up to pixels.
KcGeMatrix3d product(const KcGeMatrix3d& a, const KcGeMatrix3d& b);
KcGeMatrix3d product(const KcGeMatrix3d& a, const KcGeMatrix3d& b, const KcGeMatrix3d& c);

// The inverse of any invertible 4x4 matrix, projective ones included; false,
// with `result` untouched, when it is singular.
bool generalInverse(const KcGeMatrix3d& m, KcGeMatrix3d& result);

// The inverse: KcGeMatrix3d's affine one when the last row is (0, 0, 0, 1),
// else the general one. The identity when `m` is singular.
KcGeMatrix3d inverse(const KcGeMatrix3d& m);

// m (p, 1) with the homogeneous division.
KcGePoint3d transformHomogeneous(const KcGeMatrix3d& m, const KcGePoint3d& p);
} // namespace KyViewMatrixMath
