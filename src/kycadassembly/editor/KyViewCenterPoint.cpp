#include "KyViewCenterPoint.h"

#include <cmath>

#include "KcGeTol.h"

namespace
{
// Lengths below this count as zero.
constexpr double kZeroLength = 1e-10;
} // namespace

namespace Ky
{
KcGePoint2d computeViewCenterPointImp(const KcGePoint2d& center, const KcGeVector3d& direction, double twist,
                                      const KcGePoint3d& target, double elevation)
{
    KcGeVector3d d = direction.isZeroLength(KcGeContext::gTol) ? KcGeVector3d::kZAxis : direction;
    double length = d.length();
    // A direction that hardly leaves the XY plane lies in it.
    if (std::fabs(length * kZeroLength) > std::fabs(d.z)) {
        d.z = 0.0;
        length = std::hypot(d.x, d.y);
    }
    d = KcGeVector3d(d.x / length, d.y / length, d.z / length);

    KcGeVector3d xAxis = KcGeVector3d::kZAxis.crossProduct(d);
    KcGeVector3d yAxis;
    if (xAxis.length() < kZeroLength) {
        // Looking along Z: the view's axes are the world's, mirrored from below.
        xAxis = KcGeVector3d::kXAxis;
        yAxis = KcGeVector3d::kYAxis;
        if (!(d.z > 0.0)) {
            xAxis = -KcGeVector3d::kXAxis;
            d = -KcGeVector3d::kZAxis;
        }
    } else {
        xAxis.normalize();
        yAxis = d.crossProduct(xAxis);
    }

    const double c = std::cos(twist);
    const double s = std::sin(twist);
    const KcGeVector3d turnedX = xAxis * c + yAxis * s;
    const KcGeVector3d turnedY = yAxis * c - xAxis * s;
    const KcGePoint3d world = target + turnedX * center.x + turnedY * center.y;
    if (std::fabs(d.z) > kZeroLength * d.length()) {
        const double along = (elevation - world.z) / d.z;
        return KcGePoint2d(world.x + along * d.x, world.y + along * d.y);
    }
    return KcGePoint2d(world.x, world.y);
}
} // namespace Ky
