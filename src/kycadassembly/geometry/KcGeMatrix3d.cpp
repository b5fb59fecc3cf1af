// The 3-D transform (KcGeMatrix3d, declared in arxinc/KcGeMatrix3d.h):
// products, the affine and the single-precision 4x4 inverses, the tests
// (singular, scaled-orthogonal, equal), and the builders of translations,
// rotations, scalings, mirrorings, coordinate systems and the arbitrary-axis
// plane frame. The builders that take a KcGePlane (mirroring, plane frames,
// projection) are in KcGePlaneForms.cpp.
// Invariants: row-major, points are columns multiplied from the left, and every
// builder leaves the last row (0, 0, 0, 1); the affine inverse writes rows
// 0-2 only. A product with a factor equal to the identity (within
// KcGeContext::gTol) returns the other factor bit for bit, so multiplying by
// the identity never rounds. setToPlaneToWorld follows the DXF arbitrary-axis
// rule (1/64, strict bounds), on which the frames of entities read from files
// depend. setToAlignCoordSys and the vector form of alignCoordSys do nothing.
#include "KcGeMatrix3d.h"

#include <cmath>

#include "KyNumeric.h"
#include "geometry/KgeGeometryHelpers.h"
#include "geometry/KgeLine3d.h"

const KcGeMatrix3d KcGeMatrix3d::kIdentity;

namespace
{
// Reads rows 0-2 of column c and ignores row 3; c = 3 gives the translation.
KcGeVector3d column(const KcGeMatrix3d& mat, int c)
{
    return KcGeVector3d(mat.entry[0][c], mat.entry[1][c], mat.entry[2][c]);
}

// Writes rows 0-2 of column c and leaves row 3 untouched.
void setColumn(KcGeMatrix3d& mat, int c, double x, double y, double z)
{
    mat.entry[0][c] = x;
    mat.entry[1][c] = y;
    mat.entry[2][c] = z;
}

// The full 4x4 inverse of `m` in single precision, by 2x2 sub-determinants of
// the upper and lower row pairs. False when |det| <= 2e-37.
bool invertFloat4x4(const float m[4][4], float inv[4][4])
{
    const float s0 = m[0][0] * m[1][1] - m[1][0] * m[0][1];
    const float s1 = m[0][0] * m[1][2] - m[1][0] * m[0][2];
    const float s2 = m[0][0] * m[1][3] - m[1][0] * m[0][3];
    const float s3 = m[0][1] * m[1][2] - m[1][1] * m[0][2];
    const float s4 = m[0][1] * m[1][3] - m[1][1] * m[0][3];
    const float s5 = m[0][2] * m[1][3] - m[1][2] * m[0][3];
    const float c5 = m[2][2] * m[3][3] - m[3][2] * m[2][3];
    const float c4 = m[2][1] * m[3][3] - m[3][1] * m[2][3];
    const float c3 = m[2][1] * m[3][2] - m[3][1] * m[2][2];
    const float c2 = m[2][0] * m[3][3] - m[3][0] * m[2][3];
    const float c1 = m[2][0] * m[3][2] - m[3][0] * m[2][2];
    const float c0 = m[2][0] * m[3][1] - m[3][0] * m[2][1];
    // Each s-minor is paired with the c-minor on the complementary columns: s0 (columns 0, 1) goes
    // with c5 (columns 2, 3), and s5 goes with c0.
    const float det = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
    if (std::fabs(det) <= 2e-37f)
        return false;
    // m is still read while inv is written, so the two arrays must be distinct. inverse_new passes
    // two separate local arrays.
    const float f = 1.0f / det;
    inv[0][0] = (m[1][1] * c5 - m[1][2] * c4 + m[1][3] * c3) * f;
    inv[0][1] = (-m[0][1] * c5 + m[0][2] * c4 - m[0][3] * c3) * f;
    inv[0][2] = (m[3][1] * s5 - m[3][2] * s4 + m[3][3] * s3) * f;
    inv[0][3] = (-m[2][1] * s5 + m[2][2] * s4 - m[2][3] * s3) * f;
    inv[1][0] = (-m[1][0] * c5 + m[1][2] * c2 - m[1][3] * c1) * f;
    inv[1][1] = (m[0][0] * c5 - m[0][2] * c2 + m[0][3] * c1) * f;
    inv[1][2] = (-m[3][0] * s5 + m[3][2] * s2 - m[3][3] * s1) * f;
    inv[1][3] = (m[2][0] * s5 - m[2][2] * s2 + m[2][3] * s1) * f;
    inv[2][0] = (m[1][0] * c4 - m[1][1] * c2 + m[1][3] * c0) * f;
    inv[2][1] = (-m[0][0] * c4 + m[0][1] * c2 - m[0][3] * c0) * f;
    inv[2][2] = (m[3][0] * s4 - m[3][1] * s2 + m[3][3] * s0) * f;
    inv[2][3] = (-m[2][0] * s4 + m[2][1] * s2 - m[2][3] * s0) * f;
    inv[3][0] = (-m[1][0] * c3 + m[1][1] * c1 - m[1][2] * c0) * f;
    inv[3][1] = (m[0][0] * c3 - m[0][1] * c1 + m[0][2] * c0) * f;
    inv[3][2] = (-m[3][0] * s3 + m[3][1] * s1 - m[3][2] * s0) * f;
    inv[3][3] = (m[2][0] * s3 - m[2][1] * s1 + m[2][2] * s0) * f;
    return true;
}
} // namespace

KcGeMatrix3d& KcGeMatrix3d::setToIdentity()
{
    return *this = kIdentity;
}

KcGeMatrix3d KcGeMatrix3d::operator*(const KcGeMatrix3d& mat) const
{
    if (mat.isEqualTo(kIdentity))
        return *this;
    if (isEqualTo(kIdentity))
        return mat;
    // This is the full 4x4 product including row 3, so a last row other than (0, 0, 0, 1) carries
    // through.
    KcGeMatrix3d product;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            product.entry[r][c] = entry[r][0] * mat.entry[0][c] + entry[r][1] * mat.entry[1][c] +
                                  entry[r][2] * mat.entry[2][c] + entry[r][3] * mat.entry[3][c];
    return product;
}

KcGeMatrix3d& KcGeMatrix3d::operator*=(const KcGeMatrix3d& mat)
{
    return *this = *this * mat;
}

KcGeMatrix3d& KcGeMatrix3d::preMultBy(const KcGeMatrix3d& leftSide)
{
    return *this = leftSide * *this;
}

KcGeMatrix3d& KcGeMatrix3d::postMultBy(const KcGeMatrix3d& rightSide)
{
    return *this = *this * rightSide;
}

KcGeMatrix3d& KcGeMatrix3d::setToProduct(const KcGeMatrix3d& mat1, const KcGeMatrix3d& mat2)
{
    return *this = mat1 * mat2;
}

// Affine inverse: the 3x3 linear block is inverted by its adjugate over det(), and the translation
// is mapped through it as t = -L * translation. For a pure translation by (5, 0, 0), L is the
// identity and t is (-5, 0, 0). Row 3 of result is never written and keeps whatever result held.
// When |det| is below tolerance the method returns false and leaves result unchanged.
bool KcGeMatrix3d::inverse(KcGeMatrix3d& result, double tolerance) const
{
    const auto& m = entry;
    const double d = det();
    // det() covers only the 3x3 linear block, so row 3 plays no part in this test.
    if (std::fabs(d) < tolerance)
        return false;
    const double f = 1.0 / d;
    double l[3][3];
    l[0][0] = (m[1][1] * m[2][2] - m[1][2] * m[2][1]) * f;
    l[0][1] = (m[0][2] * m[2][1] - m[0][1] * m[2][2]) * f;
    l[0][2] = (m[0][1] * m[1][2] - m[0][2] * m[1][1]) * f;
    l[1][0] = (m[1][2] * m[2][0] - m[1][0] * m[2][2]) * f;
    l[1][1] = (m[0][0] * m[2][2] - m[0][2] * m[2][0]) * f;
    l[1][2] = (m[0][2] * m[1][0] - m[0][0] * m[1][2]) * f;
    l[2][0] = (m[1][0] * m[2][1] - m[1][1] * m[2][0]) * f;
    l[2][1] = (m[0][1] * m[2][0] - m[0][0] * m[2][1]) * f;
    l[2][2] = (m[0][0] * m[1][1] - m[0][1] * m[1][0]) * f;
    double t[3];
    for (int r = 0; r < 3; ++r)
        t[r] = -(l[r][0] * m[0][3] + l[r][1] * m[1][3] + l[r][2] * m[2][3]);
    // `result` may be this matrix: everything was read before the first write.
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c)
            result.entry[r][c] = l[r][c];
        result.entry[r][3] = t[r];
    }
    return true;
}

// On failure the default-constructed result comes back unchanged, so a singular matrix inverts to
// the identity. The 1e-300 threshold rejects only determinants that are essentially zero.
KcGeMatrix3d KcGeMatrix3d::inverse() const
{
    KcGeMatrix3d result;
    inverse(result, 1e-300);
    return result;
}

KcGeMatrix3d& KcGeMatrix3d::invert()
{
    return *this = inverse();
}

// Rounds every entry, row 3 included, to float and takes the full 4x4 inverse, so the result has
// float precision. If invertFloat4x4 fails, result receives the rounded input instead and false is
// returned.
bool KcGeMatrix3d::inverse_new(KcGeMatrix3d& result) const
{
    float rounded[4][4];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            rounded[r][c] = static_cast<float>(entry[r][c]);
    float inv[4][4];
    const bool invertible = invertFloat4x4(rounded, inv);
    // Binds whichever array is to be copied out, so both outcomes share the one write loop.
    const float(&written)[4][4] = invertible ? inv : rounded;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            result.entry[r][c] = written[r][c];
    return invertible;
}

// A non-invertible matrix comes back as its own float-rounded copy, not as the identity.
KcGeMatrix3d KcGeMatrix3d::inverse_new() const
{
    KcGeMatrix3d result;
    inverse_new(result);
    return result;
}

KcGeMatrix3d& KcGeMatrix3d::invert_new()
{
    return *this = inverse_new();
}

bool KcGeMatrix3d::isSingular(const KcGeTol& tol) const
{
    // Uses det() of the 3x3 linear block, so neither the translation nor row 3 matters.
    return KyT::IsZero(det(), tol.equalVector());
}

KcGeMatrix3d& KcGeMatrix3d::transposeIt()
{
    return *this = transpose();
}

KcGeMatrix3d KcGeMatrix3d::transpose() const
{
    KcGeMatrix3d t;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            t.entry[r][c] = entry[c][r];
    return t;
}

bool KcGeMatrix3d::isEqualTo(const KcGeMatrix3d& mat, const KcGeTol& tol) const
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (!KyT::IsEqual(entry[r][c], mat.entry[r][c], tol.equalVector()))
                return false;
    return true;
}

// Each of the first three columns must be longer than the zero-length tolerance. After
// normalising, the dot product of each pair (the cosine of their angle) must be within equalVector
// of zero. Column lengths may differ, so the scaling (1, 2, 3) passes.
bool KcGeMatrix3d::isScaledOrtho(const KcGeTol& tol) const
{
    KcGeVector3d axes[3];
    for (int c = 0; c < 3; ++c) {
        axes[c] = column(*this, c);
        if (axes[c].isZeroLength(tol))
            return false;
        axes[c].normalize();
    }
    for (int i = 0; i < 3; ++i)
        for (int j = i + 1; j < 3; ++j)
            if (!KyT::IsZero(axes[i].dotProduct(axes[j]), tol.equalVector()))
                return false;
    return true;
}

// Also requires the three column lengths to match within equalVector. x is compared with z
// directly, because two steps each within tolerance may differ by up to twice it.
bool KcGeMatrix3d::isUniScaledOrtho(const KcGeTol& tol) const
{
    if (!isScaledOrtho(tol))
        return false;
    const double xLength = column(*this, 0).length();
    const double yLength = column(*this, 1).length();
    const double zLength = column(*this, 2).length();
    return KyT::IsEqual(xLength, yLength, tol.equalVector()) && KyT::IsEqual(yLength, zLength, tol.equalVector()) &&
           KyT::IsEqual(xLength, zLength, tol.equalVector());
}

// Determinant of the upper-left 3x3 only, expanded along row 0. For a matrix whose last row is (0,
// 0, 0, 1) it equals the 4x4 determinant.
double KcGeMatrix3d::det() const
{
    const auto& m = entry;
    return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

// Returns the largest length among the three axis columns. Comparing squared lengths needs only
// one sqrt at the end. The scaling (1, 2, 3) gives 3.
double KcGeMatrix3d::scale() const
{
    double largest = 0.0;
    for (int c = 0; c < 3; ++c) {
        const double squared = column(*this, c).lengthSqrd();
        if (squared > largest)
            largest = squared;
    }
    return std::sqrt(largest);
}

// Frobenius norm over all 16 entries, so the translation and the 1 in row 3 both count; the
// identity gives 2.
double KcGeMatrix3d::norm() const
{
    double sum = 0.0;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            sum += entry[r][c] * entry[r][c];
    return std::sqrt(sum);
}

// Overwrites only the translation column and keeps the linear part, unlike setToTranslation.
KcGeMatrix3d& KcGeMatrix3d::setTranslation(const KcGeVector3d& vec)
{
    setColumn(*this, 3, vec.x, vec.y, vec.z);
    return *this;
}

KcGeVector3d KcGeMatrix3d::translation() const
{
    return column(*this, 3);
}

// Columns 0-2 take the axes as given, unnormalised, and column 3 takes the origin, so local (1, 0,
// 0) maps to origin + xAxis.
KcGeMatrix3d& KcGeMatrix3d::setCoordSystem(const KcGePoint3d& origin, const KcGeVector3d& xAxis,
                                           const KcGeVector3d& yAxis, const KcGeVector3d& zAxis)
{
    setToIdentity();
    setColumn(*this, 0, xAxis.x, xAxis.y, xAxis.z);
    setColumn(*this, 1, yAxis.x, yAxis.y, yAxis.z);
    setColumn(*this, 2, zAxis.x, zAxis.y, zAxis.z);
    setColumn(*this, 3, origin.x, origin.y, origin.z);
    return *this;
}

void KcGeMatrix3d::getCoordSystem(KcGePoint3d& origin, KcGeVector3d& xAxis, KcGeVector3d& yAxis,
                                  KcGeVector3d& zAxis) const
{
    origin = getCsOrigin();
    xAxis = column(*this, 0);
    yAxis = column(*this, 1);
    zAxis = column(*this, 2);
}

KcGePoint3d KcGeMatrix3d::getCsOrigin() const
{
    return column(*this, 3).asPoint();
}

// The axis columns come back as points holding the vector components; no origin is added.
KcGePoint3d KcGeMatrix3d::getCsXAxis() const
{
    return column(*this, 0).asPoint();
}

KcGePoint3d KcGeMatrix3d::getCsYAxis() const
{
    return column(*this, 1).asPoint();
}

KcGePoint3d KcGeMatrix3d::getCsZAxis() const
{
    return column(*this, 2).asPoint();
}

KcGeMatrix3d& KcGeMatrix3d::setToTranslation(const KcGeVector3d& vec)
{
    setToIdentity();
    return setTranslation(vec);
}

// Angles below double machine epsilon or above 1e10 in magnitude leave the identity. The three
// coordinate axes are matched by exact equality and get fixed rotation columns. Any other axis is
// normalised and used in the axis-angle form; in every case a positive angle turns right-handedly
// about the axis.
KcGeMatrix3d& KcGeMatrix3d::setToRotation(double angle, const KcGeVector3d& axis, const KcGePoint3d& center)
{
    setToIdentity();
    if (std::fabs(angle) < 2.220446049250313e-16 || std::fabs(angle) > 1e10)
        return *this;
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    if (axis == KcGeVector3d::kXAxis) {
        setColumn(*this, 1, 0.0, c, s);
        setColumn(*this, 2, 0.0, -s, c);
    } else if (axis == KcGeVector3d::kYAxis) {
        setColumn(*this, 0, c, 0.0, -s);
        setColumn(*this, 2, s, 0.0, c);
    } else if (axis == KcGeVector3d::kZAxis) {
        setColumn(*this, 0, c, s, 0.0);
        setColumn(*this, 1, -s, c, 0.0);
    } else {
        const KcGeVector3d u = axis.normal();
        const double t = 1.0 - c;
        entry[0][0] = t * u.x * u.x + c;
        entry[0][1] = t * u.x * u.y - u.z * s;
        entry[0][2] = t * u.x * u.z + u.y * s;
        entry[1][0] = t * u.x * u.y + u.z * s;
        entry[1][1] = t * u.y * u.y + c;
        entry[1][2] = t * u.y * u.z - u.x * s;
        entry[2][0] = t * u.x * u.z - u.y * s;
        entry[2][1] = t * u.y * u.z + u.x * s;
        entry[2][2] = t * u.z * u.z + c;
    }
    // Conjugating with translations keeps center fixed. For angle pi/2 about kZAxis with center
    // (1, 0, 0), the point (2, 0, 0) moves to (1, 0, 0), turns to (0, 1, 0) and returns to (1, 1,
    // 0).
    const KcGeVector3d toCenter = center.asVector();
    return *this = translation(toCenter) * *this * translation(-toCenter);
}

KcGeMatrix3d& KcGeMatrix3d::setToScaling(double scaleAll, const KcGePoint3d& center)
{
    return setToScaling(scaleAll, scaleAll, scaleAll, center);
}

// Each translation component is center - scale * center on its axis, so center stays fixed.
KcGeMatrix3d& KcGeMatrix3d::setToScaling(double scaleX, double scaleY, double scaleZ, const KcGePoint3d& center)
{
    setToIdentity();
    entry[0][0] = scaleX;
    entry[1][1] = scaleY;
    entry[2][2] = scaleZ;
    setColumn(*this, 3, center.x - scaleX * center.x, center.y - scaleY * center.y, center.z - scaleZ * center.z);
    return *this;
}

// Point reflection through pnt: scaling by -1 about the origin plus a translation of 2 * pnt gives
// x' = 2 * pnt - x. With pnt (1, 0, 0), the point (3, 0, 0) lands on (-1, 0, 0).
KcGeMatrix3d& KcGeMatrix3d::setToMirroring(const KcGePoint3d& pnt)
{
    setToScaling(-1.0);
    return setTranslation(pnt.asVector() * 2.0);
}

// Builds an orthonormal frame from the normal. helper is kYAxis when n lies within 1/64 of world Z
// in both x and y, otherwise kZAxis. Then xAxis = helper x n and yAxis = n x xAxis. For n = (0, 0,
// 1) this gives x = (1, 0, 0) and y = (0, 1, 0), which is the identity.
KcGeMatrix3d& KcGeMatrix3d::setToPlaneToWorld(const KcGeVector3d& normal)
{
    const KcGeVector3d n = normal.normal();
    // The DXF arbitrary-axis rule; both bounds are strict.
    const double limit = 1.0 / 64.0;
    const KcGeVector3d& helper =
        (std::fabs(n.x) < limit && std::fabs(n.y) < limit) ? KcGeVector3d::kYAxis : KcGeVector3d::kZAxis;
    // The normalise is needed because helper and n are not perpendicular. yAxis is already unit
    // length, since n and xAxis are orthonormal.
    const KcGeVector3d xAxis = helper.crossProduct(n).normalize();
    const KcGeVector3d yAxis = n.crossProduct(xAxis);
    return setCoordSystem(KcGePoint3d::kOrigin, xAxis, yAxis, n);
}

// Uses the affine inverse of the frame. With an orthonormal frame and zero translation, this
// equals its transpose up to rounding.
KcGeMatrix3d& KcGeMatrix3d::setToWorldToPlane(const KcGeVector3d& normal)
{
    return setToPlaneToWorld(normal).invert();
}

KcGeMatrix3d& KcGeMatrix3d::setToAlignCoordSys(const KcGePoint3d&, const KcGeVector3d&, const KcGeVector3d&,
                                               const KcGeVector3d&, const KcGePoint3d&, const KcGeVector3d&,
                                               const KcGeVector3d&, const KcGeVector3d&)
{
    return *this;
}

KcGeMatrix3d KcGeMatrix3d::translation(const KcGeVector3d& vec)
{
    return KcGeMatrix3d().setToTranslation(vec);
}

KcGeMatrix3d KcGeMatrix3d::rotation(double angle, const KcGeVector3d& axis, const KcGePoint3d& center)
{
    return KcGeMatrix3d().setToRotation(angle, axis, center);
}

KcGeMatrix3d KcGeMatrix3d::scaling(double scaleAll, const KcGePoint3d& center)
{
    return KcGeMatrix3d().setToScaling(scaleAll, center);
}

KcGeMatrix3d KcGeMatrix3d::scaling(double scaleX, double scaleY, double scaleZ, const KcGePoint3d& center)
{
    return KcGeMatrix3d().setToScaling(scaleX, scaleY, scaleZ, center);
}

KcGeMatrix3d KcGeMatrix3d::mirroring(const KcGePoint3d& pnt)
{
    return KcGeMatrix3d().setToMirroring(pnt);
}

KcGeMatrix3d KcGeMatrix3d::mirroring(const KcGePoint3d& pnt1, const KcGePoint3d& pnt2)
{
    KcGeTol tol;
    tol.setEqualPoint(1e-6);
    // Points coinciding within 1e-6 define no line, so kIdentity is returned.
    if (pnt1.isEqualTo(pnt2, tol))
        return kIdentity;
    // One half turn about a line serves this and the implementation geometry.
    return lineMirrorMatrix(KgeLine3d(pnt1, pnt2));
}

KcGeMatrix3d KcGeMatrix3d::planeToWorld(const KcGeVector3d& normal)
{
    return KcGeMatrix3d().setToPlaneToWorld(normal);
}

KcGeMatrix3d KcGeMatrix3d::worldToPlane(const KcGeVector3d& normal)
{
    return KcGeMatrix3d().setToWorldToPlane(normal);
}

// Maps pnt1 to pnt3 and the segment pnt1-pnt2 onto pnt3-pnt4. It moves pnt1 to the origin, turns
// about -Z by the angle between the two segments, scales each axis by the ratio of target extent
// to turned source extent, then moves to pnt3. If either segment has zero length, there is no
// turn.
KcGeMatrix3d KcGeMatrix3d::alignCoordSys(const KcGePoint3d& pnt1, const KcGePoint3d& pnt2, const KcGePoint3d& pnt3,
                                         const KcGePoint3d& pnt4)
{
    const KcGeVector3d from = pnt2 - pnt1;
    const KcGeVector3d to = pnt4 - pnt3;
    double turn = 0.0;
    if (!from.isZeroLength() && !to.isZeroLength())
        turn = from.angleTo(to, -KcGeVector3d::kZAxis);
    const KcGeMatrix3d moveAndTurn = rotation(turn, -KcGeVector3d::kZAxis) * translation(-pnt1.asVector());
    const KcGePoint3d start = moveAndTurn * pnt1;
    const KcGePoint3d end = moveAndTurn * pnt2;
    double factors[3];
    // An axis whose source or target extent is within 1e-10 of zero keeps factor 1 instead of
    // dividing. Example: pnt1 (0, 0, 0), pnt2 (1, 0, 0), pnt3 (5, 0, 0), pnt4 (7, 0, 0) give turn
    // 0 and factors (2, 1, 1), so pnt2 goes to (2, 0, 0) and then to (7, 0, 0).
    for (unsigned int k = 0; k < 3; ++k) {
        const double toDelta = pnt4[k] - pnt3[k];
        const double fromDelta = end[k] - start[k];
        const bool usable = !KyT::IsZero(toDelta, 1e-10) && !KyT::IsZero(fromDelta, 1e-10);
        factors[k] = usable ? toDelta / fromDelta : 1.0;
    }
    return translation(pnt3.asVector()) * scaling(factors[0], factors[1], factors[2]) * moveAndTurn;
}

KcGeMatrix3d KcGeMatrix3d::alignCoordSys(const KcGePoint3d&, const KcGeVector3d&, const KcGeVector3d&,
                                         const KcGeVector3d&, const KcGePoint3d&, const KcGeVector3d&,
                                         const KcGeVector3d&, const KcGeVector3d&)
{
    return kIdentity;
}

double KcGeMatrix3d::angleXYPlane() const
{
    // Subtracting the image of the origin removes the translation, leaving the image of the unit x
    // vector. Its angle to kXAxis is measured with -kZAxis as the reference.
    const KcGeVector3d xImage = (*this * KcGePoint3d(1.0, 0.0, 0.0)) - (*this * KcGePoint3d::kOrigin);
    return xImage.angleTo(KcGeVector3d::kXAxis, -KcGeVector3d::kZAxis);
}

// Keeps the x and y rows of the linear block and of the translation, and drops every z term. Row 2
// of the 2-D result keeps its default value.
KcGeMatrix2d KcGeMatrix3d::convertToLocalXYPlane() const
{
    KcGeMatrix2d local;
    local.entry[0][0] = entry[0][0];
    local.entry[0][1] = entry[0][1];
    local.entry[0][2] = entry[0][3];
    local.entry[1][0] = entry[1][0];
    local.entry[1][1] = entry[1][1];
    local.entry[1][2] = entry[1][3];
    return local;
}

KcGeMatrix2d KcGeMatrix3d::convertToLocal(KcGeVector3d&, double&) const
{
    return convertToLocalXYPlane();
}

// Embeds a 2-D transform: the 2-D translation column goes to column 3, and the z translation stays
// 0.
KcGeMatrix3d& KcGeMatrix3d::copyFrom(const KcGeMatrix2d& mat)
{
    const auto& a = mat.entry;
    setToIdentity();
    entry[0][0] = a[0][0];
    entry[0][1] = a[0][1];
    entry[0][3] = a[0][2];
    entry[1][0] = a[1][0];
    entry[1][1] = a[1][1];
    entry[1][3] = a[1][2];
    entry[2][2] = a[0][0];
    return *this;
}
