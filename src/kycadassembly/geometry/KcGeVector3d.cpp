/*
 * 3D vector operations: linear transforms from the upper 3x3 of KcGeMatrix3d, rotation,
 * reflection, angles, normalisation, projection onto planes and tolerance tests. length() goes
 * through safeLength. normal(), mirror() and orthoProject() build on normalize, which yields the
 * zero vector for lengths within 1e-10. Conversions to and from the float vector and to a point
 * copy the components.
 */
#include "KcGeVector3d.h"

#include <cmath>

#include "KcGeMatrix3d.h"
#include "KcGePoint3d.h"
#include "KcGeVector3dFloat.h"
#include "KyBase.h"
#include "KyNumeric.h"
#include "geometry/KcGeValueRules.h"
#include "geometry/KgeGeometryHelpers.h"

const KcGeVector3d KcGeVector3d::kIdentity(0.0, 0.0, 0.0);
const KcGeVector3d KcGeVector3d::kXAxis(1.0, 0.0, 0.0);
const KcGeVector3d KcGeVector3d::kYAxis(0.0, 1.0, 0.0);
const KcGeVector3d KcGeVector3d::kZAxis(0.0, 0.0, 1.0);

KcGeVector3d::KcGeVector3d(const KcGeVector3dFloat& vec) : x(vec.x), y(vec.y), z(vec.z)
{
}

KcGeVector3d& KcGeVector3d::setToProduct(const KcGeMatrix3d& mat, const KcGeVector3d& vec)
{
    const auto& m = mat.entry;
    // The translation column m[i][3] is skipped. All three results are held until computed because
    // transformBy passes *this as vec.
    const double xx = m[0][0] * vec.x + m[0][1] * vec.y + m[0][2] * vec.z;
    const double yy = m[1][0] * vec.x + m[1][1] * vec.y + m[1][2] * vec.z;
    const double zz = m[2][0] * vec.x + m[2][1] * vec.y + m[2][2] * vec.z;
    return set(xx, yy, zz);
}

KcGeVector3d& KcGeVector3d::transformBy(const KcGeMatrix3d& mat)
{
    return setToProduct(mat, *this);
}

KcGeVector3d operator*(const KcGeMatrix3d& mat, const KcGeVector3d& vec)
{
    KcGeVector3d result;
    return result.setToProduct(mat, vec);
}

KcGeVector3d& KcGeVector3d::rotateBy(double angle, const KcGeVector3d& axis)
{
    return transformBy(KcGeMatrix3d::rotation(angle, axis));
}

KcGeVector3d& KcGeVector3d::mirror(const KcGeVector3d& normalToPlane)
{
    const KcGeVector3d n = normalToPlane.normal();
    // Subtracting twice the component along the unit normal reflects across the plane through the
    // origin. A zero normal makes n zero and leaves the vector unchanged.
    return *this -= n * (2.0 * dotProduct(n));
}

double KcGeVector3d::angleTo(const KcGeVector3d& vec) const
{
    KcGeVector3d u = *this;
    KcGeVector3d w = vec;
    // Working on unit copies keeps the cross and dot products near 1 in size. A length at or below
    // 1e-300 comes back as 0.
    const double uLength = u.normalizeGetLength(1e-300);
    const double wLength = w.normalizeGetLength(1e-300);
    // The angle to or from a zero-length vector is 0.
    if (KyT::IsZero(uLength, KyBase::kDblEpsilon) || KyT::IsZero(wLength, KyBase::kDblEpsilon))
        return 0.0;
    const double across = u.crossProduct(w).length();
    const double along = u.dotProduct(w);
    if (across == 0.0 && along == 0.0)
        return 0.0;
    // atan2 of |u×w| and u·w keeps precision near 0 and pi, where acos loses it; the result lies
    // in [0, pi].
    return std::atan2(across, along);
}

double KcGeVector3d::angleTo(const KcGeVector3d& vec, const KcGeVector3d& refVec) const
{
    const double unsignedAngle = angleTo(vec);
    // For example, the x axis to the y axis with refVec = -z: the cross product is +z, its dot
    // with refVec is -1, so 2pi - pi/2 = 3pi/2 is returned.
    if (crossProduct(vec).dotProduct(refVec) < -KyBase::kDblEpsilon)
        return KyBase::k2PI - unsignedAngle;
    return unsignedAngle;
}

KcGeVector3d KcGeVector3d::normal(const KcGeTol& tol) const
{
    KcGeVector3d unit = *this;
    return unit.normalize(tol);
}

KcGeVector3d& KcGeVector3d::normalize(const KcGeTol&)
{
    const double len = length();
    if (KyT::IsZero(len, KyBase::kDblEpsilon))
        return set(0.0, 0.0, 0.0);
    return *this *= 1.0 / len;
}

KcGeVector3d& KcGeVector3d::normalize(const KcGeTol& tol, KcGe::ErrorCondition&)
{
    return normalize(tol);
}

double KcGeVector3d::normalizeGetLength(double minLength)
{
    const double len = length();
    // Written as !(len > minLength) so that a NaN length also returns 0; the vector is then left
    // unchanged.
    if (!(len > minLength))
        return 0.0;
    *this *= 1.0 / len;
    return len;
}

KcGeVector3d& KcGeVector3d::setLength(double newLength)
{
    const double len = length();
    // A vector at or below 1e-300 is not normalised first, so the zero vector stays zero for any
    // newLength.
    if (len > 1e-300)
        *this *= 1.0 / len;
    return *this *= newLength;
}

double KcGeVector3d::length() const
{
    return KcGe::safeLength(x, y, z);
}

bool KcGeVector3d::isUnitLength(const KcGeTol& tol) const
{
    return KyT::IsEqual(length(), 1.0, tol.equalVector());
}

bool KcGeVector3d::isZeroLength(const KcGeTol& tol) const
{
    return KyT::IsZero(length(), tol.equalVector());
}

KcGeVector3d KcGeVector3d::orthoProject(const KcGeVector3d& planeNormal) const
{
    const KcGeVector3d u = planeNormal.normal();
    // Removes the component along the unit normal. A zero normal returns the vector unchanged.
    return *this - u * dotProduct(u);
}

KcGeVector3d KcGeVector3d::project(const KcGeVector3d& planeNormal, const KcGeVector3d& projectDirection) const
{
    bool inPlane = false;
    // Stays the origin when the direction runs parallel to the plane.
    KcGePoint3d hit;
    // Intersects the line through asPoint() along projectDirection with the plane through the
    // origin normal to planeNormal, then returns the hit as a vector.
    intersectLinePlane(KcGePoint3d::kOrigin, planeNormal, asPoint(), projectDirection, inPlane, hit,
                       KcGeContext::gTol);
    return hit.asVector();
}

bool KcGeVector3d::isEqualTo(const KcGeVector3d& vec, const KcGeTol& tol) const
{
    // Uses the squared distance against equalPoint, as the 2D vector does.
    return KcGe::withinFloorOrTolerance((*this - vec).lengthSqrd(), tol.equalPoint());
}

KcGePoint3d KcGeVector3d::asPoint() const
{
    return KcGePoint3d(x, y, z);
}
