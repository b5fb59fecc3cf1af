#pragma once

#include "KcGePoint2d.h"
#include "KcGePoint3d.h"
#include "KcGeVector3d.h"
#include "KyExport.h"

namespace Ky
{
// Where the 2D centre `center` of a view looking along `direction` (a zero
// vector looks along +Z), turned by `twist` about it and placed about
// `target`, meets the plane at `elevation`: the x and y of that point. A view
// whose direction lies in the XY plane gives the x and y of the centre
// itself.
KYCAD_API KcGePoint2d computeViewCenterPointImp(const KcGePoint2d& center, const KcGeVector3d& direction,
                                                double twist, const KcGePoint3d& target, double elevation);
} // namespace Ky
