/*
 * 2D vector arithmetic: linear transforms, rotation, reflection about a line, angles,
 * normalisation and tolerance tests. Unlike points, vectors ignore the matrix's translation
 * column. length() goes through safeLength, and normal(), mirror(), angleTo() and the unit, zero
 * and parallel tests all build on it. normalize ignores its tolerance and uses a fixed 1e-10 zero
 * floor. Converting a vector to KcGeMatrix2d gives a translation by that vector.
 */
#include "KcGeVector2d.h"

#include <cmath>

#include "KcGeMatrix2d.h"
#include "KyBase.h"
#include "KyNumeric.h"
#include "geometry/KcGeValueRules.h"

namespace
{
// The smallest normal single-precision value: the floor of the length product in
// angleTo, which makes the angle to a zero vector pi/2.
constexpr double kSmallestNormalFloat = 1.1754943508222875e-38;
} // namespace

const KcGeVector2d KcGeVector2d::kIdentity(0.0, 0.0);
const KcGeVector2d KcGeVector2d::kXAxis(1.0, 0.0);
const KcGeVector2d KcGeVector2d::kYAxis(0.0, 1.0);

KcGeVector2d& KcGeVector2d::setToProduct(const KcGeMatrix2d& mat, const KcGeVector2d& vec)
{
    // There is no entry[i][2] term because a direction is not moved by translation. Both results
    // are formed before assignment because transformBy passes *this as vec.
    const double xx = mat.entry[0][0] * vec.x + mat.entry[0][1] * vec.y;
    const double yy = mat.entry[1][0] * vec.x + mat.entry[1][1] * vec.y;
    x = xx;
    y = yy;
    return *this;
}

KcGeVector2d& KcGeVector2d::transformBy(const KcGeMatrix2d& mat)
{
    return setToProduct(mat, *this);
}

KcGeVector2d operator*(const KcGeMatrix2d& mat, const KcGeVector2d& vec)
{
    KcGeVector2d result;
    return result.setToProduct(mat, vec);
}

KcGeVector2d& KcGeVector2d::rotateBy(double angle)
{
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    // Counter-clockwise rotation, with xx and yy held until both exist. For example, (1, 0)
    // rotated by pi/2 becomes (0, 1) up to rounding.
    const double xx = x * c - y * s;
    const double yy = x * s + y * c;
    x = xx;
    y = yy;
    return *this;
}

KcGeVector2d& KcGeVector2d::mirror(const KcGeVector2d& line)
{
    const KcGeVector2d u = line.normal();
    // A zero line direction leaves the vector unchanged.
    if (u.x == 0.0 && u.y == 0.0)
        return *this;
    // Reflects across the line through the origin along u as 2(v·u)u - v. For example, v = (1, 0)
    // with line (1, 1) gives along = sqrt 2 and the result (0, 1).
    const double along = 2.0 * dotProduct(u);
    x = along * u.x - x;
    y = along * u.y - y;
    return *this;
}

double KcGeVector2d::angle() const
{
    using KyBase::kDblEpsilon;
    using KyBase::kPI;
    using KyBase::kPIDiv2;
    // Gives the counter-clockwise angle from +x in [0, 2pi), one quadrant per branch, each using
    // the atan of a positive ratio. For example, (-1, 1) takes the second branch: atan(1) + pi/2 =
    // 3pi/4.
    if (x > 0.0 && y > 0.0)
        return std::atan(y / x);
    if (x < 0.0 && y > 0.0)
        return std::atan(-x / y) + kPIDiv2;
    if (x < 0.0 && y < 0.0)
        return std::atan(y / x) + kPI;
    if (x > 0.0 && y < 0.0)
        return std::atan(-x / y) + 3.0 * kPIDiv2;
    if (KyT::IsZero(x, kDblEpsilon) && y > 0.0)
        return kPIDiv2;
    if (x < 0.0 && KyT::IsZero(y, kDblEpsilon))
        return kPI;
    if (KyT::IsZero(x, kDblEpsilon) && y < 0.0)
        return 3.0 * kPIDiv2;
    // Also reached for the zero vector and for x > 0 with y exactly 0.
    return 0.0;
}

double KcGeVector2d::angleTo(const KcGeVector2d& vec) const
{
    double lengths = length() * vec.length();
    if (std::fabs(lengths) < kSmallestNormalFloat)
        lengths = lengths < 0.0 ? -kSmallestNormalFloat : kSmallestNormalFloat;
    double cosine = dotProduct(vec) / lengths;
    // Rounding can push the quotient slightly past ±1, where acos would return NaN.
    if (cosine > 1.0)
        cosine = 1.0;
    else if (cosine < -1.0)
        cosine = -1.0;
    return std::acos(cosine);
}

KcGeVector2d KcGeVector2d::normal(const KcGeTol& tol) const
{
    KcGeVector2d unit = *this;
    return unit.normalize(tol);
}

KcGeVector2d& KcGeVector2d::normalize(const KcGeTol&)
{
    const double len = length();
    if (KyT::IsZero(len, KyBase::kDblEpsilon))
        return set(0.0, 0.0);
    return *this *= 1.0 / len;
}

KcGeVector2d& KcGeVector2d::normalize(const KcGeTol& tol, KcGe::ErrorCondition&)
{
    return normalize(tol);
}

double KcGeVector2d::length() const
{
    return KcGe::safeLength(x, y, 0.0);
}

bool KcGeVector2d::isUnitLength(const KcGeTol& tol) const
{
    return KyT::IsEqual(length(), 1.0, tol.equalVector());
}

bool KcGeVector2d::isZeroLength(const KcGeTol& tol) const
{
    return KyT::IsZero(length(), tol.equalVector());
}

bool KcGeVector2d::isParallelTo(const KcGeVector2d& vec, const KcGeTol& tol) const
{
    // The angle in radians is compared with equalVector. Opposite vectors have angleTo = pi, so
    // they fail this test.
    return angleTo(vec) <= tol.equalVector();
}

bool KcGeVector2d::isParallelTo(const KcGeVector2d& vec, const KcGeTol& tol, KcGe::ErrorCondition&) const
{
    return isParallelTo(vec, tol);
}

bool KcGeVector2d::isCodirectionalTo(const KcGeVector2d& vec, const KcGeTol& tol) const
{
    // Uses the same test as isParallelTo.
    return isParallelTo(vec, tol);
}

bool KcGeVector2d::isCodirectionalTo(const KcGeVector2d& vec, const KcGeTol& tol, KcGe::ErrorCondition&) const
{
    return isParallelTo(vec, tol);
}

bool KcGeVector2d::isPerpendicularTo(const KcGeVector2d& vec, const KcGeTol& tol) const
{
    // The dot product is not normalised, so its size grows with both vector lengths.
    return KyT::IsZero(dotProduct(vec), tol.equalVector());
}

bool KcGeVector2d::isPerpendicularTo(const KcGeVector2d& vec, const KcGeTol& tol, KcGe::ErrorCondition&) const
{
    return isPerpendicularTo(vec, tol);
}

bool KcGeVector2d::isEqualTo(const KcGeVector2d& vec, const KcGeTol& tol) const
{
    // The squared distance is compared with equalPoint. For example, equalPoint = 1e-6 accepts
    // vectors up to 1e-3 apart.
    return KcGe::withinFloorOrTolerance((*this - vec).lengthSqrd(), tol.equalPoint());
}

KcGeVector2d::operator KcGeMatrix2d() const
{
    return KcGeMatrix2d::translation(*this);
}
