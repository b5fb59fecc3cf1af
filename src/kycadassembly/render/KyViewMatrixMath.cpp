/*
 * Double-precision 4x4 matrix helpers for the camera and view steps: a row-by-column product that
 * keeps every term, an inverse and a homogeneous point transform. All functions are free and
 * stateless. The inverse sends matrices whose last row is exactly (0, 0, 0, 1) to
 * KcGeMatrix3d::inverse() and all others to a cofactor expansion below a fixed singularity
 * threshold. inverse() relies on generalInverse() leaving its output alone when it fails.
 */
#include "render/KyViewMatrixMath.h"

#include <cmath>

namespace KyViewMatrixMath
{
namespace
{
// Below this a determinant counts as zero, as in KcGeMatrix3d::inverse().
constexpr double kSingularDeterminant = 1e-300;

// Exact comparisons: a last row off by any rounding sends the matrix down the general path, which
// still inverts it.
bool isAffine(const KcGeMatrix3d& m)
{
    return m.entry[3][0] == 0.0 && m.entry[3][1] == 0.0 && m.entry[3][2] == 0.0 && m.entry[3][3] == 1.0;
}
} // namespace

KcGeMatrix3d product(const KcGeMatrix3d& a, const KcGeMatrix3d& b)
{
    KcGeMatrix3d result;
    // Row r of a times column c of b, all four terms summed even when tiny: a scale of 1e6 times a
    // translation of 1e-8 keeps a translation of 0.01.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            result.entry[r][c] = a.entry[r][0] * b.entry[0][c] + a.entry[r][1] * b.entry[1][c] +
                                 a.entry[r][2] * b.entry[2][c] + a.entry[r][3] * b.entry[3][c];
    return result;
}

KcGeMatrix3d product(const KcGeMatrix3d& a, const KcGeMatrix3d& b, const KcGeMatrix3d& c)
{
    // Grouped as (a b) c, so c acts on points first.
    return product(product(a, b), c);
}

bool generalInverse(const KcGeMatrix3d& m, KcGeMatrix3d& result)
{
    // Laplace expansion by the 2x2 minors of the upper (s) and lower (c) two
    // rows: the adjugate over the determinant.
    const auto& a = m.entry;
    // sK are the six 2x2 minors of rows 0-1 over the column pairs (0,1), (0,2), (0,3), (1,2),
    // (1,3), (2,3); cK are the same pairs over rows 2-3.
    const double s0 = a[0][0] * a[1][1] - a[0][1] * a[1][0];
    const double s1 = a[0][0] * a[1][2] - a[0][2] * a[1][0];
    const double s2 = a[0][0] * a[1][3] - a[0][3] * a[1][0];
    const double s3 = a[0][1] * a[1][2] - a[0][2] * a[1][1];
    const double s4 = a[0][1] * a[1][3] - a[0][3] * a[1][1];
    const double s5 = a[0][2] * a[1][3] - a[0][3] * a[1][2];
    const double c0 = a[2][0] * a[3][1] - a[2][1] * a[3][0];
    const double c1 = a[2][0] * a[3][2] - a[2][2] * a[3][0];
    const double c2 = a[2][0] * a[3][3] - a[2][3] * a[3][0];
    const double c3 = a[2][1] * a[3][2] - a[2][2] * a[3][1];
    const double c4 = a[2][1] * a[3][3] - a[2][3] * a[3][1];
    const double c5 = a[2][2] * a[3][3] - a[2][3] * a[3][2];
    // For the identity only s0 and c5 are non-zero, so det = 1 * 1 = 1.
    const double det = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
    // The negated test also rejects a NaN determinant, since every comparison with NaN is false.
    if (!(std::fabs(det) > kSingularDeterminant))
        return false;
    const double f = 1.0 / det;
    KcGeMatrix3d inverse;
    auto& inv = inverse.entry;
    // Each entry is a transposed cofactor already scaled by 1/det; rows of the inverse draw on the
    // minors of the opposite pair of rows.
    inv[0][0] = (a[1][1] * c5 - a[1][2] * c4 + a[1][3] * c3) * f;
    inv[0][1] = (-a[0][1] * c5 + a[0][2] * c4 - a[0][3] * c3) * f;
    inv[0][2] = (a[3][1] * s5 - a[3][2] * s4 + a[3][3] * s3) * f;
    inv[0][3] = (-a[2][1] * s5 + a[2][2] * s4 - a[2][3] * s3) * f;
    inv[1][0] = (-a[1][0] * c5 + a[1][2] * c2 - a[1][3] * c1) * f;
    inv[1][1] = (a[0][0] * c5 - a[0][2] * c2 + a[0][3] * c1) * f;
    inv[1][2] = (-a[3][0] * s5 + a[3][2] * s2 - a[3][3] * s1) * f;
    inv[1][3] = (a[2][0] * s5 - a[2][2] * s2 + a[2][3] * s1) * f;
    inv[2][0] = (a[1][0] * c4 - a[1][1] * c2 + a[1][3] * c0) * f;
    inv[2][1] = (-a[0][0] * c4 + a[0][1] * c2 - a[0][3] * c0) * f;
    inv[2][2] = (a[3][0] * s4 - a[3][1] * s2 + a[3][3] * s0) * f;
    inv[2][3] = (-a[2][0] * s4 + a[2][1] * s2 - a[2][3] * s0) * f;
    inv[3][0] = (-a[1][0] * c3 + a[1][1] * c1 - a[1][2] * c0) * f;
    inv[3][1] = (a[0][0] * c3 - a[0][1] * c1 + a[0][2] * c0) * f;
    inv[3][2] = (-a[3][0] * s3 + a[3][1] * s1 - a[3][2] * s0) * f;
    inv[3][3] = (a[2][0] * s3 - a[2][1] * s1 + a[2][2] * s0) * f;
    // Filled in a local first, so `result` is only written on success and may be the same object
    // as `m`.
    result = inverse;
    return true;
}

KcGeMatrix3d inverse(const KcGeMatrix3d& m)
{
    if (isAffine(m))
        return m.inverse();
    // On a singular general matrix generalInverse leaves this default-constructed value in place.
    KcGeMatrix3d result;
    generalInverse(m, result);
    return result;
}

KcGePoint3d transformHomogeneous(const KcGeMatrix3d& m, const KcGePoint3d& p)
{
    KcGePoint3d result = p;
    return result.transformBy_new(m);
}
} // namespace KyViewMatrixMath
