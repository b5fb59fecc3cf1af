/*
 * Tests KgePlane built from the coefficients a, b, c, d: its origin, normal, axes and ranges,
 * including a zero normal. It also checks that copy, transformBy and boundBlock change nothing.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "geometry/KgePlane.h"

namespace
{
void expectVector(const KcGeVector3d& v, double x, double y, double z)
{
    EXPECT_NEAR(v.x, x, 1e-15);
    EXPECT_NEAR(v.y, y, 1e-15);
    EXPECT_NEAR(v.z, z, 1e-15);
}
} // namespace

TEST(KgePlane, BuiltFromTheFourCoefficients)
{
    // The origin is d times the given normal: (0, 0, 1) and 5 give (0, 0, 5).
    const KgePlane level(0, 0, 1, 5);
    expectVector(level.origin().asVector(), 0, 0, 5);
    expectVector(level.normal(), 0, 0, 1);
    expectVector(level.uAxis(), 1, 0, 0);
    expectVector(level.vAxis(), 0, 1, 0);

    // The origin is scaled by the normal as given, before normalising.
    const KgePlane unnormalised(0, 0, 2, 1);
    expectVector(unnormalised.origin().asVector(), 0, 0, 2);
    expectVector(unnormalised.normal(), 0, 0, 1);

    // A zero normal fails quietly, leaving every vector at zero.
    const KgePlane degenerate(0, 0, 0, 3);
    expectVector(degenerate.origin().asVector(), 0, 0, 0);
    expectVector(degenerate.normal(), 0, 0, 0);
    expectVector(degenerate.uAxis(), 0, 0, 0);
    expectVector(degenerate.vAxis(), 0, 0, 0);

    // The normal (1, 1, 0) normalises to √½ in x and y; the u axis lies in the xy plane and the v
    // axis is z.
    const KgePlane slanted(1, 1, 0, 0);
    expectVector(slanted.uAxis(), -std::sqrt(0.5), std::sqrt(0.5), 0);
    expectVector(slanted.vAxis(), 0, 0, 1);
    EXPECT_FALSE(slanted.uRange().isBoundedBelow());
    EXPECT_DOUBLE_EQ(slanted.vRange().tolerance(), 1e-12);
}

TEST(KgePlane, SurfaceOperationsAreNeutral)
{
    KgePlane plane(0, 1, 0, 2);
    EXPECT_EQ(plane.copy(), nullptr);
    KcGeMatrix3d shift;
    shift(0, 3) = 4.0;
    // transformBy returns the plane itself; a shift of 4 in x leaves the origin at (0, 2, 0).
    EXPECT_EQ(plane.transformBy(shift), &plane);
    expectVector(plane.origin().asVector(), 0, 2, 0);
    KgeBox3d box;
    box.addPoint(1, 1, 1);
    // boundBlock resets the box to its empty markers and drops the point added before.
    plane.boundBlock(box);
    EXPECT_EQ(box.minX, 1e20);
    EXPECT_EQ(box.maxZ, -1e20);
}
