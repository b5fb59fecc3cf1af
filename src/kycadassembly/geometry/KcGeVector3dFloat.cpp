/*
 * Single-precision 3D vector filled from double vectors and scales. For angles and rotation it
 * borrows the double vector code: it widens to double, computes there, and rounds back to float.
 */
#include "KcGeVector3dFloat.h"

#include "KyBase.h"
#include "KyNumeric.h"

KcGeVector3dFloat& KcGeVector3dFloat::operator=(const KcGeVector3d& vec)
{
    x = static_cast<float>(vec.x);
    y = static_cast<float>(vec.y);
    z = static_cast<float>(vec.z);
    return *this;
}

KcGeVector3dFloat& KcGeVector3dFloat::operator=(const KcGeScale3d& scale)
{
    x = static_cast<float>(scale.sx);
    y = static_cast<float>(scale.sy);
    z = static_cast<float>(scale.sz);
    return *this;
}

KcGeVector3dFloat& KcGeVector3dFloat::operator*(double scale)
{
    // Scales this object in place and returns it, rounding each product to float.
    x = static_cast<float>(x * scale);
    y = static_cast<float>(y * scale);
    z = static_cast<float>(z * scale);
    return *this;
}

bool KcGeVector3dFloat::is2d() const
{
    using KyBase::kDblEpsilon;
    // True only for a vector along the z axis: x and y are within 1e-10 of zero and z is not.
    return KyT::IsZero(double(x), kDblEpsilon) && KyT::IsZero(double(y), kDblEpsilon) &&
           !KyT::IsZero(double(z), kDblEpsilon);
}

double KcGeVector3dFloat::angleTo(const KcGeVector3dFloat& vec, const KcGeVector3dFloat& refVec) const
{
    return KcGeVector3d(*this).angleTo(KcGeVector3d(vec), KcGeVector3d(refVec));
}

KcGeVector3dFloat& KcGeVector3dFloat::rotateBy(double angle, const KcGeVector3dFloat& axis)
{
    KcGeVector3d rotated(*this);
    // The rotation is done in double, and the result is stored back through operator=, which
    // rounds each component to float.
    return *this = rotated.rotateBy(angle, KcGeVector3d(axis));
}
