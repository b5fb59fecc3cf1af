/*
 * Affine transforms, distance and tolerance-based equality for 2D points. Rotation and scaling
 * build a KcGeMatrix2d about the pivot point, and transformBy applies it through setToProduct.
 * Equality compares the distance between the points with the shared floor-or-tolerance rule.
 */
#include "KcGePoint2d.h"

#include "KcGeMatrix2d.h"
#include "KcGePoint3d.h"
#include "geometry/KcGeValueRules.h"

const KcGePoint2d KcGePoint2d::kOrigin(0.0, 0.0);

KcGePoint2d& KcGePoint2d::setToProduct(const KcGeMatrix2d& mat, const KcGePoint2d& pnt)
{
    const auto& m = mat.entry;
    // Both coordinates are computed before set() because transformBy passes *this as pnt, so yy
    // must still read the old x. The third column is the translation: with an identity linear part
    // and m[0][2] = 5, the point (1, 2) becomes (6, 2).
    const double xx = m[0][0] * pnt.x + m[0][1] * pnt.y + m[0][2];
    const double yy = m[1][0] * pnt.x + m[1][1] * pnt.y + m[1][2];
    return set(xx, yy);
}

KcGePoint2d& KcGePoint2d::transformBy(const KcGeMatrix2d& mat)
{
    return setToProduct(mat, *this);
}

KcGePoint2d operator*(const KcGeMatrix2d& mat, const KcGePoint2d& pnt)
{
    KcGePoint2d result;
    return result.setToProduct(mat, pnt);
}

KcGePoint2d& KcGePoint2d::rotateBy(double angle, const KcGePoint2d& wrtPoint)
{
    return transformBy(KcGeMatrix2d::rotation(angle, wrtPoint));
}

KcGePoint2d& KcGePoint2d::scaleBy(double scaleFactor, const KcGePoint2d& wrtPoint)
{
    return transformBy(KcGeMatrix2d::scaling(scaleFactor, wrtPoint));
}

double KcGePoint2d::distanceTo(const KcGePoint2d& pnt) const
{
    return (*this - pnt).length();
}

bool KcGePoint2d::isEqualTo(const KcGePoint2d& pnt, const KcGeTol& tol) const
{
    // Distances within 1e-10, or within tol.equalPoint() when that is larger, count as equal.
    return KcGe::withinFloorOrTolerance(distanceTo(pnt), tol.equalPoint());
}

KcGePoint3d KcGePoint2d::Point3d() const
{
    return KcGePoint3d(x, y, 0.0);
}
