/*
 * Per-axis scale factors. They compare equal component by component within a fixed absolute 1e-10,
 * and they convert to a 3D scaling matrix.
 */
#include "KcGeScale3d.h"

#include "KcGeMatrix3d.h"
#include "KyBase.h"
#include "KyNumeric.h"

const KcGeScale3d KcGeScale3d::kIdentity(1.0, 1.0, 1.0);

bool KcGeScale3d::operator==(const KcGeScale3d& scale) const
{
    using KyBase::kDblEpsilon;
    return KyT::IsEqual(sx, scale.sx, kDblEpsilon) && KyT::IsEqual(sy, scale.sy, kDblEpsilon) &&
           KyT::IsEqual(sz, scale.sz, kDblEpsilon);
}

KcGeScale3d::operator KcGeMatrix3d() const
{
    return KcGeMatrix3d::scaling(sx, sy, sz);
}
