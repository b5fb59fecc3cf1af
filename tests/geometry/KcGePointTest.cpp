/*
 * Checks the point value types: they stay trivially copyable, combine with vectors and scalars,
 * index and convert between 2d and 3d, rotate and scale about a centre, and fill KcArray slots
 * with zeros as it grows.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <type_traits>

#include "GeometryTestSupport.h"
#include "KcArray.h"
#include "KcGePoint2d.h"
#include "KcGePoint3d.h"
#include "KyBase.h"

using KyBase::kPI;

// The build fails if either type gains a user-defined copy, move or destructor.
static_assert(std::is_trivially_copyable<KcGePoint2d>::value, "KcGePoint2d must stay a plain value");
static_assert(std::is_trivially_copyable<KcGePoint3d>::value, "KcGePoint3d must stay a plain value");

TEST(KcGePoint, ArithmeticWithVectorsAndScalars)
{
    KcGePoint3d p(1, 2, 3);
    EXPECT_EQ(p + KcGeVector3d(1, 1, 1), KcGePoint3d(2, 3, 4));
    EXPECT_EQ(p - KcGeVector3d(1, 1, 1), KcGePoint3d(0, 1, 2));
    const KcGeVector3d d = KcGePoint3d(4, 6, 3) - p;
    EXPECT_EQ(d, KcGeVector3d(3, 4, 0));
    EXPECT_EQ(p.distanceTo(KcGePoint3d(4, 6, 3)), 5.0);
    EXPECT_EQ(p * 2.0, KcGePoint3d(2, 4, 6));
    EXPECT_EQ(p / 2.0, KcGePoint3d(0.5, 1, 1.5));
    // (1,2,3) becomes (2,2,3), then (2,1,3), then (4,2,6) after doubling and (1,0.5,1.5) after
    // dividing by 4.
    p += KcGeVector3d(1, 0, 0);
    p -= KcGeVector3d(0, 1, 0);
    p *= 2.0;
    p /= 4.0;
    EXPECT_EQ(p, KcGePoint3d(1, 0.5, 1.5));
    EXPECT_EQ(KcGePoint3d().setToSum(KcGePoint3d(1, 1, 1), KcGeVector3d(0, 0, 1)), KcGePoint3d(1, 1, 2));
    EXPECT_EQ(KcGePoint3d(1, 2, 2).lengthSqrd(), 9.0);
    EXPECT_EQ(p.asVector(), KcGeVector3d(1, 0.5, 1.5));
    EXPECT_EQ(KcGeVector3d(7, 8, 9).asPoint(), KcGePoint3d(7, 8, 9));

    KcGePoint2d q(3, 4);
    EXPECT_EQ(q.distanceTo(KcGePoint2d::kOrigin), 5.0);
    EXPECT_EQ(q - KcGePoint2d(1, 1), KcGeVector2d(2, 3));
    // setToSum gives (3,4)+(1,0) = (4,4), and doubling gives (8,8).
    EXPECT_EQ(KcGePoint2d().setToSum(q, KcGeVector2d(1, 0)) * 2.0, KcGePoint2d(8, 8));
}

TEST(KcGePoint, IndexingAndConversions)
{
    KcGePoint3d p(1, 2, 3);
    p[2] = 9;
    EXPECT_EQ(p.z, 9.0);
    EXPECT_EQ(p[0] + p[1], 3.0);
    EXPECT_EQ(p.convertXYPlanar2d(), KcGePoint2d(1, 2));
    EXPECT_EQ(KcGePoint3d(KcGePoint2d(5, 6)), KcGePoint3d(5, 6, 0));
    const KcGePoint3d lifted = KcGePoint2d(5, 6).Point3d();
    EXPECT_EQ(lifted.z, 0.0);
    EXPECT_EQ(lifted.x, 5.0);

    KcGePoint2d q(1, 2);
    q[1] = 4;
    EXPECT_EQ(q.y, 4.0);
    // asVector reads the point's own storage, so it follows later changes.
    const KcGeVector2d& view = q.asVector();
    // The change shows through the reference taken earlier, and the addresses match, so the vector
    // is the point's own storage.
    q.x = 7;
    EXPECT_EQ(view.x, 7.0);
    EXPECT_EQ(static_cast<const void*>(&view), static_cast<const void*>(&q));
}

TEST(KcGePoint3d, PlanarEntityConstructorGivesZeroZ)
{
    // Any planar entity gives the same answer; the constructor never reads it.
    alignas(std::max_align_t) unsigned char storage[64] = {};
    const KcGePlanarEnt& plane = *reinterpret_cast<const KcGePlanarEnt*>(storage);
    // Both the point and the vector overload copy the 2d coordinates and set z to 0.
    const KcGePoint3d p(plane, KcGePoint2d(3, -4));
    EXPECT_EQ(p.x, 3.0);
    EXPECT_EQ(p.y, -4.0);
    EXPECT_EQ(p.z, 0.0);
    const KcGeVector3d v(plane, KcGeVector2d(1, 2));
    EXPECT_EQ(v.z, 0.0);
    EXPECT_EQ(v.y, 2.0);
}

TEST(KcGePoint2d, RotateAndScaleAboutACentre)
{
    // A quarter turn about (1,0) takes the offset (1,0) to (0,1), giving (1,1); scaling by 2
    // doubles that offset, giving (3,0). Without a centre the origin is used.
    EXPECT_TRUE(near(KcGePoint2d(2, 0).rotateBy(kPI / 2, KcGePoint2d(1, 0)), KcGePoint2d(1, 1), 1e-15));
    EXPECT_TRUE(near(KcGePoint2d(2, 0).scaleBy(2, KcGePoint2d(1, 0)), KcGePoint2d(3, 0), 1e-15));
    EXPECT_TRUE(near(KcGePoint2d(1, 0).rotateBy(kPI), KcGePoint2d(-1, 0), 1e-15));
    EXPECT_TRUE(near(KcGePoint2d(1, 2).scaleBy(3), KcGePoint2d(3, 6), 1e-15));
}

TEST(KcGePoint3d, RotateAndScaleAboutACentre)
{
    EXPECT_TRUE(
        near(KcGePoint3d(2, 0, 0).rotateBy(kPI / 2, KcGeVector3d::kZAxis, KcGePoint3d(1, 0, 0)), KcGePoint3d(1, 1, 0),
             1e-15));
    // A quarter turn about x maps (y, z) to (y cos − z sin, y sin + z cos), so (1,5) becomes
    // (−5,1).
    EXPECT_TRUE(near(KcGePoint3d(0, 1, 5).rotateBy(kPI / 2, KcGeVector3d::kXAxis), KcGePoint3d(0, -5, 1), 1e-14));
    EXPECT_TRUE(near(KcGePoint3d(2, 2, 2).scaleBy(0.5, KcGePoint3d(0, 0, 2)), KcGePoint3d(1, 1, 2), 1e-15));
}

TEST(KcGePoint, ArraysGrowAtTheirCapAndNewSlotsReadAsZero)
{
    KcArray<KcGePoint3d> points3;
    points3.setLogicalLength(3);
    for (const KcGePoint3d& p : points3) {
        EXPECT_EQ(p.x, 0.0);
        EXPECT_EQ(p.y, 0.0);
        EXPECT_EQ(p.z, 0.0);
    }
    // Logical length is raised to the full capacity so the next append must grow the storage; the
    // test pins the new capacity for each element type.
    points3.setPhysicalLength(3000);
    points3.setLogicalLength(3000);
    points3.append(KcGePoint3d(1, 2, 3));
    EXPECT_EQ(points3.physicalLength(), 3000 + 2730);
    // Slots exposed after the growth read zero, just like those at the start.
    points3.setLogicalLength(3002);
    EXPECT_EQ(points3[3001].x, 0.0);
    EXPECT_EQ(points3[3001].z, 0.0);

    KcArray<KcGePoint2d> points2;
    points2.setLogicalLength(2);
    EXPECT_EQ(points2[1].x, 0.0);
    EXPECT_EQ(points2[1].y, 0.0);
    points2.setPhysicalLength(5000);
    points2.setLogicalLength(5000);
    points2.append(KcGePoint2d(1, 2));
    EXPECT_EQ(points2.physicalLength(), 5000 + 4096);
    points2.setLogicalLength(5002);
    EXPECT_EQ(points2[5001].y, 0.0);
}
