/*
 * Tests an axis-aligned box type (KyFw) and a plane type (KyPm) through their public calls. The
 * box tests cover growing the box from points, boxes and transformed points, plus the overlap
 * slack and strict containment. The plane tests cover axis-plane codes, projection along a
 * direction, how the X axis is built from the given direction, and transformed copies. boxOf
 * builds a box from two corners. expectUsablePlane checks that a plane's frame has unit,
 * perpendicular axes and that projecting a point and evaluating it again rebuilds that point.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "KyKernelTestHelpers.h"
#include "curvekernel/KyFS.h"
#include "curvekernel/KyFw.h"
#include "curvekernel/KyKernelVectors.h"
#include "curvekernel/KyPm.h"

namespace
{
KyFw boxOf(const KcGePoint3d& a, const KcGePoint3d& b)
{
    // Starts empty, so the two addPoint calls leave the box spanning exactly both points on each
    // axis.
    KyFw box;
    box.addPoint(a);
    box.addPoint(b);
    return box;
}

// A usable plane: unit axes, perpendicular, and a frame that round-trips.
void expectUsablePlane(const KyPm& plane)
{
    const KcGeVector3d n = plane.normal();
    const KcGeVector3d x = plane.xAxis();
    EXPECT_NEAR(vecLength3(x), 1.0, 1e-12);
    EXPECT_NEAR(vecLength3(n), 1.0, 1e-12);
    EXPECT_NEAR(x.dotProduct(n), 0.0, 1e-12);
    KcGePoint3d foot;
    double u = 0, v = 0, w = 0;
    const KcGePoint3d p(3, -2, 5);
    // Returns 0 on success and gives the foot point, the in-plane coordinates u and v, and the
    // offset w along the normal.
    ASSERT_EQ(plane.projectPoint(p, foot, u, v, w), 0);
    KcGePoint3d back;
    plane.evalPoint(u, v, back);
    // Adding w times the unit normal to the evaluated foot must land back on p, so u, v and w
    // together fully locate the point.
    const KcGePoint3d rebuilt(back.x + w * n.x, back.y + w * n.y, back.z + w * n.z);
    expectPoint(rebuilt, p.x, p.y, p.z, 1e-9);
}
} // namespace

TEST(Box, FirstPointSetsBothExtremes)
{
    KyFw box;
    // An empty box holds the largest double as its minimum and its negation as its maximum, so the
    // first point overwrites both extremes.
    EXPECT_EQ(box.xmin, 1.7976931348623157e308);
    EXPECT_EQ(box.zmax, -1.7976931348623157e308);
    box.addPoint(KcGePoint3d(1, 2, 3));
    EXPECT_EQ(box.xmin, 1.0);
    EXPECT_EQ(box.xmax, 1.0);
    EXPECT_EQ(box.ymin, 2.0);
    EXPECT_EQ(box.ymax, 2.0);
    EXPECT_EQ(box.zmin, 3.0);
    EXPECT_EQ(box.zmax, 3.0);
    box.reset();
    EXPECT_EQ(box.xmin, 1.7976931348623157e308);

    KyFw other = boxOf(KcGePoint3d(-1, 5, 0), KcGePoint3d(0, 6, 1));
    box.addPoint(KcGePoint3d(1, 2, 3));
    // The merge takes each extreme from either box: xmin -1 and ymax 6 come from other, and zmax 3
    // comes from the point.
    box.addBox(other);
    EXPECT_EQ(box.xmin, -1.0);
    EXPECT_EQ(box.ymax, 6.0);
    EXPECT_EQ(box.zmax, 3.0);

    KyFw shifted;
    // Origin (0,0,10) with unit X and Y axes shifts points by +10 in z, so (1,1,1) is recorded at
    // z 11.
    const KyFS moveUp(KcGePoint3d(0, 0, 10), KcGeVector3d(1, 0, 0), KcGeVector3d(0, 1, 0), nullptr);
    EXPECT_EQ(shifted.addPointTransformed(KcGePoint3d(1, 1, 1), &moveUp), 0);
    // A null transform adds the point unchanged, so z spans 2 to 11.
    EXPECT_EQ(shifted.addPointTransformed(KcGePoint3d(2, 2, 2), nullptr), 0);
    EXPECT_EQ(shifted.zmax, 11.0);
    EXPECT_EQ(shifted.zmin, 2.0);
}

TEST(Box, OverlapHasASlackAndContainmentIsStrict)
{
    const KyFw a = boxOf(KcGePoint3d(0, 0, 0), KcGePoint3d(1, 1, 1));
    EXPECT_TRUE(a.intersects(boxOf(KcGePoint3d(1 + 5e-7, 0, 0), KcGePoint3d(2, 1, 1)), false));
    EXPECT_FALSE(a.intersects(boxOf(KcGePoint3d(1 + 2e-6, 0, 0), KcGePoint3d(2, 1, 1)), false));
    EXPECT_FALSE(a.intersects(boxOf(KcGePoint3d(0, -2, 0), KcGePoint3d(1, -2e-6, 1)), false));
    const KyFw above = boxOf(KcGePoint3d(0, 0, 3), KcGePoint3d(1, 1, 4));
    EXPECT_FALSE(a.intersects(above, false));
    // With true, a box that is apart only in z is reported as intersecting.
    EXPECT_TRUE(a.intersects(above, true));

    // A corner and a face point (y = 0) are rejected; only interior points pass, and z is ignored
    // when the flag is true.
    EXPECT_FALSE(a.containsStrictly(KcGePoint3d(1, 1, 1), false));
    EXPECT_FALSE(a.containsStrictly(KcGePoint3d(0.5, 0, 0.5), false));
    EXPECT_TRUE(a.containsStrictly(KcGePoint3d(0.5, 0.5, 0.5), false));
    EXPECT_FALSE(a.containsStrictly(KcGePoint3d(0.5, 0.5, 7), false));
    EXPECT_TRUE(a.containsStrictly(KcGePoint3d(0.5, 0.5, 7), true));
}

TEST(Plane, AxisPlaneRecognisesTheCoordinatePlanesThroughTheOrigin)
{
    EXPECT_EQ(KyPm(KcGeVector3d(0, 0, 1)).axisPlane(), 0);
    EXPECT_EQ(KyPm(KcGePoint3d(0, 0, 1), KcGeVector3d(0, 0, 1), nullptr).axisPlane(), 3);
    // With the origin at zero, a normal along X, Y or Z gives 1, 2 or 3.
    EXPECT_EQ(KyPm(KcGePoint3d(0, 0, 0), KcGeVector3d(1, 0, 0), KcGeVector3d(0, 1, 0)).axisPlane(), 1);
    EXPECT_EQ(KyPm(KcGePoint3d(0, 0, 0), KcGeVector3d(0, 1, 0), KcGeVector3d(0, 0, 1)).axisPlane(), 2);
    EXPECT_EQ(KyPm(KcGePoint3d(0, 0, 0), KcGeVector3d(0, 0, 1), KcGeVector3d(0, 1, 0)).axisPlane(), 3);
    EXPECT_EQ(KyPm(KcGePoint3d(0, 0, 0.5e-9), KcGeVector3d(0, 0, 1), nullptr).axisPlane(), 0);
}

TEST(Plane, ProjectAlongADirectionEitherWay)
{
    const KyPm plane(KcGeVector3d(0, 0, 1));
    KcGePoint3d out;
    // From (0,0,1), direction (1,0,-1) meets z = 0 at (1,0,0). The reversed slope (1,0,1) is
    // followed backwards to (-1,0,0). A direction parallel to the plane returns -1.
    ASSERT_EQ(plane.projectAlong(KcGePoint3d(0, 0, 1), KcGeVector3d(1, 0, -1), out, false), 0);
    expectPoint(out, 1, 0, 0);
    ASSERT_EQ(plane.projectAlong(KcGePoint3d(0, 0, 1), KcGeVector3d(1, 0, 1), out, false), 0);
    expectPoint(out, -1, 0, 0);
    EXPECT_EQ(plane.projectAlong(KcGePoint3d(0, 0, 1), KcGeVector3d(1, 0, 0), out, false), -1);
    // The direction's length does not matter: (0,0,-2) drops straight down to (2,3,0).
    ASSERT_EQ(plane.projectAlong(KcGePoint3d(2, 3, 4), KcGeVector3d(0, 0, -2), out, false), 0);
    expectPoint(out, 2, 3, 0);

    // A tilted, shifted plane: the result lies on the plane and on the line.
    const KyPm tilted(KcGePoint3d(1, 2, 3), KcGeVector3d(1, 1, 1), KcGeVector3d(1, -1, 0));
    const KcGePoint3d p(5, -4, 2);
    const KcGeVector3d d(0.3, 0.1, -1);
    ASSERT_EQ(tilted.projectAlong(p, d, out, false), 0);
    EXPECT_NEAR(tilted.heightBelow(out), 0.0, 1e-12);
    const KcGeVector3d toHit(out.x - p.x, out.y - p.y, out.z - p.z);
    EXPECT_NEAR(vecLength3(vecCross3(toHit, d)), 0.0, 1e-9);
    KcGePoint3d local;
    // With true, the result is given in plane coordinates, z is exactly 0, and evalPoint maps it
    // back to the world hit point.
    ASSERT_EQ(tilted.projectAlong(p, d, local, true), 0);
    EXPECT_EQ(local.z, 0.0);
    KcGePoint3d world;
    tilted.evalPoint(local.x, local.y, world);
    expectPoint(world, out.x, out.y, out.z, 1e-12);

    double distance = 0;
    // Height 2 divided by the 0.8 downward component of the unit direction gives 2.5. A parallel
    // direction returns false.
    EXPECT_TRUE(plane.hitDistanceAlong(KcGePoint3d(0, 0, 2), KcGeVector3d(0.6, 0, -0.8), distance));
    EXPECT_NEAR(distance, 2.5, 1e-12);
    EXPECT_FALSE(plane.hitDistanceAlong(KcGePoint3d(0, 0, 2), KcGeVector3d(1, 0, 0), distance));

    KcGeVector3d v;
    // Vectors project like points, and a direction lying in the plane returns -1.
    ASSERT_EQ(plane.projectVectorAlong(KcGeVector3d(0, 0, 1), KcGeVector3d(1, 0, -1), v, false), 0);
    expectVector(v, 1, 0, 0);
    EXPECT_EQ(plane.projectVectorAlong(KcGeVector3d(0, 0, 1), KcGeVector3d(0, 1, 0), v, false), -1);
}

TEST(Plane, XDirectionIsMadeToLieInThePlane)
{
    // The normal part of (1,0,1) is removed and the rest is normalised, giving (1,0,0).
    const KyPm plane(KcGePoint3d(0, 0, 0), KcGeVector3d(0, 0, 1), KcGeVector3d(1, 0, 1));
    expectVector(plane.xAxis(), 1, 0, 0);
    // Both inputs are normalised: (0,0,3) becomes (0,0,1) and (0,4,0) becomes (0,1,0).
    const KyPm scaled(KcGePoint3d(0, 0, 0), KcGeVector3d(0, 0, 3), KcGeVector3d(0, 4, 0));
    expectVector(scaled.normal(), 0, 0, 1);
    expectVector(scaled.xAxis(), 0, 1, 0);
    // X direction equal to the normal: the Y axis takes over.
    const KyPm same(KcGePoint3d(0, 0, 0), KcGeVector3d(1, 0, 0), KcGeVector3d(2, 0, 0));
    expectVector(same.xAxis(), 0, 1, 0);
    expectUsablePlane(same);
}

TEST(Plane, XDirectionParallelToTheNormalStillGivesAUsableFrame)
{
    struct Case
    {
        KcGeVector3d normal, xDirection;
    };
    // Each X direction is parallel, antiparallel or zero relative to its normal, yet every case
    // must still give a usable frame.
    const Case cases[] = {
        {{0, 0, 1}, {0, 0, -1}},
        {{0, 1, 0}, {0, 1, 0}},
        {{0, 1, 0}, {0, -3, 0}},
        {{1, 1, 1}, {-2, -2, -2}},
        {{0, 0, 1}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.normal.x << c.normal.y << c.normal.z << " / " << c.xDirection.x
                                        << c.xDirection.y << c.xDirection.z);
        const KyPm plane(KcGePoint3d(1, 1, 1), c.normal, c.xDirection);
        expectUsablePlane(plane);
    }
}

TEST(Plane, TransformCopyAndEquality)
{
    const KyPm plane(KcGePoint3d(1, 2, 3), KcGeVector3d(0, 0, 1), nullptr);
    // The caller owns the clone; a plane reports kind 0.
    std::unique_ptr<KySufe> copy(plane.clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->kind(), 0);
    EXPECT_TRUE(plane.isEqual(*copy));

    // A quarter turn about Z with a shift: the plane moves with it.
    KyFS turn;
    const KcGeVector3d z(0, 0, 1);
    // Maps local (x,y,z) to (10,0,0) + x(0,1,0) + y(-1,0,0) + z(0,0,1). So origin (1,2,3) becomes
    // (10-2, 1, 3) = (8,1,3), and X (1,0,0) becomes (0,1,0).
    turn.setFrame(KcGePoint3d(10, 0, 0), KcGeVector3d(0, 1, 0), KcGeVector3d(-1, 0, 0), &z, true);
    KySufe* moved = nullptr;
    ASSERT_EQ(plane.transformedCopy(turn, moved), 0);
    std::unique_ptr<KySufe> owner(moved);
    // The cast relies on the copy of a plane being a KyPm.
    const KyPm& m = static_cast<const KyPm&>(*moved);
    expectPoint(m.origin(), 8, 1, 3);
    expectVector(m.xAxis(), 0, 1, 0);
    EXPECT_FALSE(plane.isEqual(m));
    expectUsablePlane(m);
    // The normal stays along Z and the plane sits at z 3, so a point at z 1 is 2 below it.
    EXPECT_DOUBLE_EQ(m.heightBelow(KcGePoint3d(0, 0, 1)), 2.0);

    // A transform that cannot map vectors: its error comes back, no copy.
    class PointsOnly : public KyBianH
    {
    public:
        // Only points are overridden, so the vector mapping of KyBianH stays in force and
        // transformedCopy must report -1.
        int transformPoint(const KcGePoint3d& in, KcGePoint3d& out) const override
        {
            out = in;
            return 0;
        }
    };
    KySufe* failed = moved; // any non-null value; the call must clear it
    EXPECT_EQ(plane.transformedCopy(PointsOnly(), failed), -1);
    EXPECT_EQ(failed, nullptr);

    KyFS frame;
    // The filled frame maps the plane's origin (1,2,3) to (0,0,0).
    plane.getFrame(frame);
    KcGePoint3d local;
    frame.transformPoint(KcGePoint3d(1, 2, 3), local);
    expectPoint(local, 0, 0, 0);
}
