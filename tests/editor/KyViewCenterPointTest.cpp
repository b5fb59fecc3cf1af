/*
 * Checks two view helpers against cases worked by hand. computeViewCenterPointImp places a view
 * centre around the target, turning it by the twist and the view direction and dropping it onto
 * the elevation. buildOrthonormalAxes squares two axis vectors up into a right-handed frame. Each
 * case table runs under SCOPED_TRACE so that a failure names its case.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "KyViewCenterPoint.h"
#include "KyViewFunctions.h"

namespace
{
// In plan view the result is centre plus target: (1, 2) + (10, 20) = (11, 22). Seen from below, x
// is negated: -1 + 10 = 9. A quarter turn of twist turns (1, 0) into (0, 1). A zero direction
// behaves like plan view, and in plan view the elevation has no effect.
TEST(ViewCenterPoint, TheCentreIsPlacedAboutTheTargetAndDroppedAlongTheViewOntoTheElevation)
{
    const double pi = 3.14159265358979323846;
    const double root2 = std::sqrt(2.0);
    // Each case gives the view centre, direction, twist, target and elevation, and the expected
    // plan point.
    const struct
    {
        const char* what;
        KcGePoint2d center;
        KcGeVector3d direction;
        double twist;
        KcGePoint3d target;
        double elevation;
        KcGePoint2d result;
    } cases[] = {
        {"plan view", {1, 2}, {0, 0, 1}, 0.0, {10, 20, 0}, 0.0, {11, 22}},
        {"plan view, any elevation", {1, 2}, {0, 0, 1}, 0.0, {10, 20, 0}, 55.0, {11, 22}},
        {"no direction is a plan view", {1, 2}, {0, 0, 0}, 0.0, {10, 20, 0}, 0.0, {11, 22}},
        {"seen from below, x turns round", {1, 2}, {0, 0, -3}, 0.0, {10, 20, 0}, 0.0, {9, 22}},
        {"a quarter turn of twist", {1, 0}, {0, 0, 1}, pi / 2, {0, 0, 0}, 0.0, {0, 1}},
        // Looking down at 45 degrees from the south: the view's y axis
        // rises, so its centre two units up lands 2 * sqrt 2 further north.
        {"tilted", {0, 2}, {0, -1, 1}, 0.0, {0, 0, 0}, 0.0, {0, 2 * root2}},
        {"a direction in the XY plane keeps the centre", {0, 2}, {1, 0, 0}, 0.0, {0, 0, 5}, 0.0, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const KcGePoint2d found =
            Ky::computeViewCenterPointImp(c.center, c.direction, c.twist, c.target, c.elevation);
        EXPECT_NEAR(found.x, c.result.x, 1e-12);
        EXPECT_NEAR(found.y, c.result.y, 1e-12);
        // The _Do entry point must return exactly the same point, not just one within tolerance.
        const KcGePoint2d forwarded =
            Ky::ZORUVIComputeViewCenterPoint_Do(c.center, c.direction, c.twist, c.target, c.elevation);
        EXPECT_EQ(forwarded, found);
    }
}

// x is the normalised x axis, y is the y axis made perpendicular to x and normalised, and z is x
// cross y. A zero axis or parallel axes give the identity frame. For example, turned axes give Y
// and -X, and Y cross -X = Z.
TEST(ViewCenterPoint, OrthonormalAxesAreRightHandedOrTheIdentity)
{
    const KcGeVector3d X(1, 0, 0), Y(0, 1, 0), Z(0, 0, 1);
    const struct
    {
        const char* what;
        KcGeVector3d xAxis;
        KcGeVector3d yAxis;
        KcGeVector3d x, y, z;
    } cases[] = {
        {"a slanted y is made square to x", {2, 0, 0}, {1, 1, 0}, X, Y, Z},
        {"turned axes", {0, 3, 0}, {-1, 0, 0}, Y, -X, Z},
        {"seen from below", {1, 0, 0}, {0, -1, 0}, X, -Y, -Z},
        {"an upright plane", {1, 0, 0}, {0, 0, 1}, X, Z, -Y},
        {"a zero x axis", {0, 0, 0}, {0, 1, 0}, X, Y, Z},
        {"a zero y axis", {1, 0, 0}, {1e-12, 0, 0}, X, Y, Z},
        {"parallel axes", {1, 1, 0}, {-2, -2, 0}, X, Y, Z},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        KcGePoint3d origin;
        KcGeVector3d x, y, z;
        // The origin is passed through unchanged.
        Ky::buildOrthonormalAxes(KcGePoint3d(1, 2, 3), c.xAxis, c.yAxis, &origin, &x, &y, &z);
        EXPECT_EQ(origin, KcGePoint3d(1, 2, 3));
        EXPECT_NEAR((x - c.x).length(), 0.0, 1e-12);
        EXPECT_NEAR((y - c.y).length(), 0.0, 1e-12);
        EXPECT_NEAR((z - c.z).length(), 0.0, 1e-12);
    }
    // Every output is optional.
    KcGeVector3d z;
    // Null output pointers are skipped, so a caller can ask for z alone.
    Ky::buildOrthonormalAxes(KcGePoint3d(), X, Y, nullptr, nullptr, nullptr, &z);
    EXPECT_EQ(z, Z);
}
} // namespace
