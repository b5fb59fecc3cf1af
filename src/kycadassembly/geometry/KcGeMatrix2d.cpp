/*
 * Implements the 2-D affine transform as a row-major 3x3 matrix applied to column points, so
 * entry[0][2] and entry[1][2] hold the translation and the upper-left 2x2 block holds the linear
 * part. The in-place forms (invert, transposeIt, operator*=, preMultBy, postMultBy, setToProduct)
 * assign the result of their value-returning counterpart. The static builders start from a fresh
 * matrix and run the matching setTo method on it. Each setTo builder starts from setToIdentity, so
 * the last row stays (0, 0, 1).
 */
#include "KcGeMatrix2d.h"

#include <cmath>

#include "KyNumeric.h"

const KcGeMatrix2d KcGeMatrix2d::kIdentity;

KcGeMatrix2d& KcGeMatrix2d::setToIdentity()
{
    return *this = kIdentity;
}

// A factor equal to kIdentity within the default tolerance of isEqualTo returns the other factor
// unchanged, without recomputing it with rounding. A factor within tolerance of the identity is
// therefore treated as exactly the identity.
KcGeMatrix2d KcGeMatrix2d::operator*(const KcGeMatrix2d& mat) const
{
    if (mat.isEqualTo(kIdentity))
        return *this;
    if (isEqualTo(kIdentity))
        return mat;
    // Entry (r, c) is row r of this matrix times column c of mat, so on a point mat acts first and
    // this matrix second.
    KcGeMatrix2d product;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            product.entry[r][c] =
                entry[r][0] * mat.entry[0][c] + entry[r][1] * mat.entry[1][c] + entry[r][2] * mat.entry[2][c];
    return product;
}

KcGeMatrix2d& KcGeMatrix2d::operator*=(const KcGeMatrix2d& mat)
{
    return *this = *this * mat;
}

KcGeMatrix2d& KcGeMatrix2d::preMultBy(const KcGeMatrix2d& leftSide)
{
    return *this = leftSide * *this;
}

KcGeMatrix2d& KcGeMatrix2d::postMultBy(const KcGeMatrix2d& rightSide)
{
    return *this = *this * rightSide;
}

KcGeMatrix2d& KcGeMatrix2d::setToProduct(const KcGeMatrix2d& mat1, const KcGeMatrix2d& mat2)
{
    return *this = mat1 * mat2;
}

KcGeMatrix2d& KcGeMatrix2d::invert()
{
    return *this = inverse();
}

KcGeMatrix2d KcGeMatrix2d::inverse() const
{
    const auto& m = entry;
    // The full adjugate keeps the inverse right for a matrix whose last row is not
    // (0, 0, 1); c00, c10 and c20 are the cofactors of row 0.
    const double c00 = m[1][1] * m[2][2] - m[1][2] * m[2][1];
    const double c10 = m[1][2] * m[2][0] - m[1][0] * m[2][2];
    const double c20 = m[1][0] * m[2][1] - m[1][1] * m[2][0];
    const double det = m[0][0] * c00 + m[0][1] * c10 + m[0][2] * c20;
    // A determinant within 1e-100 of zero returns kIdentity instead of failing, so a singular
    // input gets the identity as its inverse.
    if (KyT::IsZero(det, 1e-100))
        return kIdentity;
    // Each entry below is a cofactor divided by det, which is the adjugate scaled by 1/det.
    const double f = 1.0 / det;
    KcGeMatrix2d inv;
    inv.entry[0][0] = c00 * f;
    inv.entry[0][1] = (m[0][2] * m[2][1] - m[0][1] * m[2][2]) * f;
    inv.entry[0][2] = (m[0][1] * m[1][2] - m[0][2] * m[1][1]) * f;
    inv.entry[1][0] = c10 * f;
    inv.entry[1][1] = (m[0][0] * m[2][2] - m[0][2] * m[2][0]) * f;
    inv.entry[1][2] = (m[0][2] * m[1][0] - m[0][0] * m[1][2]) * f;
    inv.entry[2][0] = c20 * f;
    inv.entry[2][1] = (m[0][1] * m[2][0] - m[0][0] * m[2][1]) * f;
    inv.entry[2][2] = (m[0][0] * m[1][1] - m[0][1] * m[1][0]) * f;
    return inv;
}

bool KcGeMatrix2d::isSingular(const KcGeTol& tol) const
{
    // Only the 2x2 linear block is tested, so the translation never affects singularity.
    const double det = entry[0][0] * entry[1][1] - entry[0][1] * entry[1][0];
    return KyT::IsZero(det, tol.equalVector());
}

KcGeMatrix2d& KcGeMatrix2d::transposeIt()
{
    return *this = transpose();
}

KcGeMatrix2d KcGeMatrix2d::transpose() const
{
    KcGeMatrix2d t;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            t.entry[r][c] = entry[c][r];
    return t;
}

bool KcGeMatrix2d::isEqualTo(const KcGeMatrix2d& mat, const KcGeTol& tol) const
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            if (!KyT::IsEqual(entry[r][c], mat.entry[r][c], tol.equalVector()))
                return false;
    return true;
}

double KcGeMatrix2d::scale() const
{
    // These are the lengths of the images of the unit x and y axes, and the larger is returned: a
    // matrix that stretches x by 2 and y by 3 gives 3.
    const double xLength = KcGeVector2d(entry[0][0], entry[1][0]).length();
    const double yLength = KcGeVector2d(entry[0][1], entry[1][1]).length();
    return xLength > yLength ? xLength : yLength;
}

KcGeMatrix2d& KcGeMatrix2d::setTranslation(const KcGeVector2d& vec)
{
    entry[0][2] = vec.x;
    entry[1][2] = vec.y;
    return *this;
}

KcGeVector2d KcGeMatrix2d::translation() const
{
    return KcGeVector2d(entry[0][2], entry[1][2]);
}

KcGeMatrix2d& KcGeMatrix2d::setCoordSystem(const KcGePoint2d& origin, const KcGeVector2d& xAxis,
                                           const KcGeVector2d& yAxis)
{
    // Columns 0 and 1 take the axes and column 2 takes the origin, so local (1, 0) maps to origin
    // + xAxis. The axes are stored as given and are not normalised.
    setToIdentity();
    entry[0][0] = xAxis.x;
    entry[1][0] = xAxis.y;
    entry[0][1] = yAxis.x;
    entry[1][1] = yAxis.y;
    entry[0][2] = origin.x;
    entry[1][2] = origin.y;
    return *this;
}

void KcGeMatrix2d::getCoordSystem(KcGePoint2d& origin, KcGeVector2d& xAxis, KcGeVector2d& yAxis) const
{
    origin.set(entry[0][2], entry[1][2]);
    xAxis.set(entry[0][0], entry[1][0]);
    yAxis.set(entry[0][1], entry[1][1]);
}

KcGeMatrix2d& KcGeMatrix2d::setToTranslation(const KcGeVector2d& vec)
{
    setToIdentity();
    return setTranslation(vec);
}

// Rotates counter-clockwise by angle radians about center, using translation center - R * center
// so center stays fixed. For angle pi/2 and center (1, 0): c = 0, s = 1, the translation is (1,
// -1), and (2, 0) maps to (0, 2) + (1, -1) = (1, 1).
KcGeMatrix2d& KcGeMatrix2d::setToRotation(double angle, const KcGePoint2d& center)
{
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    setToIdentity();
    entry[0][0] = c;
    entry[0][1] = -s;
    entry[0][2] = center.x - c * center.x + s * center.y;
    entry[1][0] = s;
    entry[1][1] = c;
    entry[1][2] = center.y - s * center.x - c * center.y;
    return *this;
}

// The translation center - s * center keeps center fixed. With s = 2 and center (1, 1) the
// translation is (-1, -1), and (2, 2) maps to (3, 3).
KcGeMatrix2d& KcGeMatrix2d::setToScaling(double scaleFactor, const KcGePoint2d& center)
{
    setToIdentity();
    entry[0][0] = scaleFactor;
    entry[1][1] = scaleFactor;
    entry[0][2] = center.x - scaleFactor * center.x;
    entry[1][2] = center.y - scaleFactor * center.y;
    return *this;
}

KcGeMatrix2d KcGeMatrix2d::translation(const KcGeVector2d& vec)
{
    return KcGeMatrix2d().setToTranslation(vec);
}

KcGeMatrix2d KcGeMatrix2d::rotation(double angle, const KcGePoint2d& center)
{
    return KcGeMatrix2d().setToRotation(angle, center);
}

KcGeMatrix2d KcGeMatrix2d::scaling(double scaleFactor, const KcGePoint2d& center)
{
    return KcGeMatrix2d().setToScaling(scaleFactor, center);
}

// slant gives x' = x + shearX * y and y' = shearY * x + y. Conjugating it with the two
// translations keeps center fixed.
KcGeMatrix2d KcGeMatrix2d::shear(double shearX, double shearY, const KcGePoint2d& center)
{
    KcGeMatrix2d slant;
    slant.entry[0][1] = shearX;
    slant.entry[1][0] = shearY;
    const KcGeVector2d toCenter = center.asVector();
    return translation(toCenter) * slant * translation(-toCenter);
}

// Measures how much a 100-unit segment along x is stretched. A translation cancels out because
// both ends move by it.
double KcGeMatrix2d::getMatrixScale(const KcGeMatrix2d& mat)
{
    const KcGePoint2d origin = mat * KcGePoint2d(0.0, 0.0);
    const KcGePoint2d end = mat * KcGePoint2d(100.0, 0.0);
    return origin.distanceTo(end) / 100.0;
}

double KcGeMatrix2d::getMatrixAngle(const KcGeMatrix2d& mat)
{
    // Read from the untransformed origin on purpose: the image of the origin is
    // not subtracted, so a translation takes part in the answer.
    const KcGePoint2d end = mat * KcGePoint2d(100.0, 0.0);
    // For a pure translation by (0, 100), end is (100, 100), so the angle is pi/4.
    return end.asVector().angle();
}
