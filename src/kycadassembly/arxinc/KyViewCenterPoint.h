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

// A right-handed set of unit axes from `xAxis` and `yAxis`: x is `xAxis`
// normalised, z = x cross y normalised and y = z cross x. The identity axes
// (X, Y, Z) when either axis has a length within 1e-11 of zero or the two
// are parallel (|z| < 1e-10). `origin` is passed through. Each output is
// written when given.
KYCAD_API void buildOrthonormalAxes(const KcGePoint3d& origin, const KcGeVector3d& xAxis, const KcGeVector3d& yAxis,
                                    KcGePoint3d* originOut, KcGeVector3d* xOut, KcGeVector3d* yOut,
                                    KcGeVector3d* zOut);
} // namespace Ky
