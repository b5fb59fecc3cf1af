/*
 * Builds orthonormal frames and maps a view's centre point to the world point where the view
 * direction meets the plane z = elevation. buildOrthonormalAxes normalises x, takes z from x cross
 * y and y from z cross x, and falls back to the world axes for degenerate input.
 * computeViewCenterPointImp derives the view's x and y axes from the view direction, turns them by
 * twist, places the centre relative to target, then slides that point along the direction to the
 * elevation plane.
 */
#include "KyViewCenterPoint.h"

#include <cmath>

#include "KcGeTol.h"

namespace
{
// Lengths below this count as zero.
constexpr double kZeroLength = 1e-10;
// Axes no longer than this have no direction.
constexpr double kNoAxisLength = 1e-11;
} // namespace

namespace Ky
{
void buildOrthonormalAxes(const KcGePoint3d& origin, const KcGeVector3d& xAxis, const KcGeVector3d& yAxis,
                          KcGePoint3d* originOut, KcGeVector3d* xOut, KcGeVector3d* yOut, KcGeVector3d* zOut)
{
    KcGeVector3d x = KcGeVector3d::kXAxis;
    KcGeVector3d y = KcGeVector3d::kYAxis;
    KcGeVector3d z = KcGeVector3d::kZAxis;
    const double xLength = xAxis.length();
    const double yLength = yAxis.length();
    // For example, xAxis (2,0,0) and yAxis (1,1,0) give unitX (1,0,0), across (0,0,0.707), z
    // (0,0,1) and y (0,1,0). y is rebuilt to be perpendicular even when the input y is not.
    if (xLength > kNoAxisLength && yLength > kNoAxisLength) {
        const KcGeVector3d unitX = xAxis / xLength;
        const KcGeVector3d across = unitX.crossProduct(yAxis / yLength);
        const double acrossLength = across.length();
        // Parallel input axes leave all three outputs at the world axes.
        if (acrossLength >= kZeroLength) {
            x = unitX;
            z = across / acrossLength;
            y = z.crossProduct(x);
        }
    }
    if (originOut)
        *originOut = origin;
    if (xOut)
        *xOut = x;
    if (yOut)
        *yOut = y;
    if (zOut)
        *zOut = z;
}

KcGePoint2d computeViewCenterPointImp(const KcGePoint2d& center, const KcGeVector3d& direction, double twist,
                                      const KcGePoint3d& target, double elevation)
{
    // The computation works in the world's axes.
    KcGeVector3d worldX;
    KcGeVector3d worldY;
    KcGeVector3d worldZ;
    buildOrthonormalAxes(KcGePoint3d::kOrigin, KcGeVector3d::kXAxis, KcGeVector3d::kYAxis, nullptr, &worldX, &worldY,
                         &worldZ);

    // A zero direction means looking straight along Z.
    KcGeVector3d d = direction.isZeroLength(KcGeContext::gTol) ? worldZ : direction;
    double length = d.length();
    // A direction that hardly leaves the XY plane lies in it.
    if (std::fabs(length * kZeroLength) > std::fabs(d.z)) {
        d.z = 0.0;
        length = std::hypot(d.x, d.y);
    }
    d = KcGeVector3d(d.x / length, d.y / length, d.z / length);

    // Z cross d is horizontal and perpendicular to the view direction; it vanishes only when d is
    // along Z.
    KcGeVector3d xAxis = worldZ.crossProduct(d);
    KcGeVector3d yAxis;
    if (xAxis.length() < kZeroLength) {
        // Looking along Z: the view's axes are the world's, mirrored from below.
        xAxis = worldX;
        yAxis = worldY;
        // A direction with no positive z flips x and is taken as exactly -Z.
        if (!(d.z > 0.0)) {
            xAxis = -worldX;
            d = -worldZ;
        }
    } else {
        xAxis.normalize();
        // d cross x completes a right-handed frame for non-vertical views.
        yAxis = d.crossProduct(xAxis);
    }

    const double c = std::cos(twist);
    const double s = std::sin(twist);
    // Turning by twist: twist pi/2 makes turnedX = yAxis and turnedY = -xAxis.
    const KcGeVector3d turnedX = xAxis * c + yAxis * s;
    const KcGeVector3d turnedY = yAxis * c - xAxis * s;
    const KcGePoint3d world = target + turnedX * center.x + turnedY * center.y;
    if (std::fabs(d.z) > kZeroLength * d.length()) {
        // along solves world.z + along * d.z = elevation. For example, world (1,2,5), d (0,0,1)
        // and elevation 0 give along -5 and the result (1,2).
        const double along = (elevation - world.z) / d.z;
        return KcGePoint2d(world.x + along * d.x, world.y + along * d.y);
    }
    // A horizontal direction never meets the plane, so the unprojected x and y are returned.
    return KcGePoint2d(world.x, world.y);
}
} // namespace Ky
