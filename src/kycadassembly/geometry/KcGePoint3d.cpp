/*
 * Affine transforms, distance and tolerance-based equality for 3D points. setToProduct uses the
 * top three rows of a 4x4 KcGeMatrix3d as an affine map, and rotation and scaling build such a
 * matrix about a pivot point. transformBy_new also reads the fourth row and divides by it as a
 * homogeneous coordinate. Equality compares distance with the shared floor-or-tolerance rule.
 */
#include "KcGePoint3d.h"

#include "KcGeMatrix3d.h"
#include "geometry/KcGeValueRules.h"

const KcGePoint3d KcGePoint3d::kOrigin(0.0, 0.0, 0.0);

KcGePoint3d& KcGePoint3d::setToProduct(const KcGeMatrix3d& mat, const KcGePoint3d& pnt)
{
    const auto& m = mat.entry;
    // All three results are formed before set() because transformBy passes *this as pnt.
    const double xx = m[0][0] * pnt.x + m[0][1] * pnt.y + m[0][2] * pnt.z + m[0][3];
    const double yy = m[1][0] * pnt.x + m[1][1] * pnt.y + m[1][2] * pnt.z + m[1][3];
    const double zz = m[2][0] * pnt.x + m[2][1] * pnt.y + m[2][2] * pnt.z + m[2][3];
    return set(xx, yy, zz);
}

KcGePoint3d& KcGePoint3d::transformBy(const KcGeMatrix3d& mat)
{
    return setToProduct(mat, *this);
}

KcGePoint3d operator*(const KcGeMatrix3d& mat, const KcGePoint3d& pnt)
{
    KcGePoint3d result;
    return result.setToProduct(mat, pnt);
}

KcGePoint3d& KcGePoint3d::transformBy_new(const KcGeMatrix3d& mat)
{
    const auto& m = mat.entry;
    // w must be read from the original coordinates before transformBy overwrites x, y and z. For
    // example, a bottom row of (0, 0, 0, 2) gives w = 2, so the transformed point is halved.
    const double w = m[3][0] * x + m[3][1] * y + m[3][2] * z + m[3][3];
    transformBy(mat);
    return *this *= 1.0 / w;
}

KcGePoint3d& KcGePoint3d::rotateBy(double angle, const KcGeVector3d& vec, const KcGePoint3d& wrtPoint)
{
    return transformBy(KcGeMatrix3d::rotation(angle, vec, wrtPoint));
}

KcGePoint3d& KcGePoint3d::scaleBy(double scaleFactor, const KcGePoint3d& wrtPoint)
{
    return transformBy(KcGeMatrix3d::scaling(scaleFactor, wrtPoint));
}

double KcGePoint3d::distanceTo(const KcGePoint3d& pnt) const
{
    return (*this - pnt).length();
}

bool KcGePoint3d::isEqualTo(const KcGePoint3d& pnt, const KcGeTol& tol) const
{
    return KcGe::withinFloorOrTolerance(distanceTo(pnt), tol.equalPoint());
}
