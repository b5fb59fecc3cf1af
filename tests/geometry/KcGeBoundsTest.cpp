/*
 * Pins down small value types. Bound blocks sort each axis of their two corners separately. An
 * interval stores set's bounds unswapped, and its bounded flags change only through setBounded. A
 * knot vector's length, buffer size, grow length and tolerance are checked through array
 * construction, appends, copying, assignment into a larger or smaller buffer, and self-assignment.
 */
#include <gtest/gtest.h>

#include "GeometryTestSupport.h"
#include "KcGeBoundBlock2d.h"
#include "KcGeBoundBlock3d.h"
#include "KcGeInterval.h"
#include "KcGeKnotVector.h"

TEST(KcGeBoundBlock2d, SetOrdersEachAxis)
{
    KcGePoint2d lo, hi;
    // A default block is the degenerate box at the origin.
    KcGeBoundBlock2d().getMinMaxPoints(lo, hi);
    EXPECT_EQ(lo, KcGePoint2d(0, 0));
    EXPECT_EQ(hi, KcGePoint2d(0, 0));

    KcGeBoundBlock2d box;
    // set returns the block, so the read can be chained. Corners (3, -1) and (1, 2) give x from 1
    // to 3 and y from -1 to 2.
    box.set(KcGePoint2d(3, -1), KcGePoint2d(1, 2)).getMinMaxPoints(lo, hi);
    EXPECT_EQ(lo, KcGePoint2d(1, -1));
    EXPECT_EQ(hi, KcGePoint2d(3, 2));

    // From 3D points z is dropped, and x and y are sorted as before.
    box.set(KcGePoint3d(5, 6, -100), KcGePoint3d(-5, 7, 100)).getMinMaxPoints(lo, hi);
    EXPECT_EQ(lo, KcGePoint2d(-5, 6));
    EXPECT_EQ(hi, KcGePoint2d(5, 7));

    // Four numbers are two corners as x1, y1, x2, y2: (2, 9) and (-2, -9) give lo (-2, -9).
    box.set(2, 9, -2, -9).getMinMaxPoints(lo, hi);
    EXPECT_EQ(lo, KcGePoint2d(-2, -9));
    EXPECT_EQ(hi, KcGePoint2d(2, 9));

    const KcGeBoundBlock2d copy = box;
    copy.getMinMaxPoints(lo, hi);
    EXPECT_EQ(hi, KcGePoint2d(2, 9));
}

TEST(KcGeBoundBlock3d, SetOrdersEachAxis)
{
    KcGePoint3d lo, hi;
    KcGeBoundBlock3d().getMinMaxPoints(lo, hi);
    EXPECT_EQ(lo, KcGePoint3d(0, 0, 0));
    EXPECT_EQ(hi, KcGePoint3d(0, 0, 0));

    KcGeBoundBlock3d box;
    box.set(KcGePoint3d(3, -1, 0), KcGePoint3d(1, 2, -4)).getMinMaxPoints(lo, hi);
    EXPECT_EQ(lo, KcGePoint3d(1, -1, -4));
    EXPECT_EQ(hi, KcGePoint3d(3, 2, 0));
    // The six numbers are the first corner, then the second.
    box.set(1, 1, 1, 0, 0, 0).getMinMaxPoints(lo, hi);
    EXPECT_EQ(lo, KcGePoint3d(0, 0, 0));
    EXPECT_EQ(hi, KcGePoint3d(1, 1, 1));
}

TEST(KcGeInterval, SetKeepsTheOrderAndTheFlags)
{
    KcGeInterval range;
    // Reversed bounds are kept as given, and plain set leaves a fresh interval unbounded on both
    // sides.
    range.set(5, 2);
    EXPECT_EQ(range.lowerBound(), 5.0);
    EXPECT_EQ(range.upperBound(), 2.0);
    EXPECT_FALSE(range.isBoundedBelow());
    EXPECT_FALSE(range.isBoundedAbove());

    range.setBounded(0, 1);
    EXPECT_TRUE(range.isBoundedBelow());
    EXPECT_TRUE(range.isBoundedAbove());
    // Once setBounded has run, set changes only the numbers and leaves both flags true.
    range.set(0, 0);
    EXPECT_TRUE(range.isBoundedBelow());
    EXPECT_TRUE(range.isBoundedAbove());

    range.setTolerance(1e-12);
    const KcGeInterval copy = range;
    EXPECT_EQ(copy.tolerance(), 1e-12);
    EXPECT_TRUE(copy.isBoundedAbove());

    double value = 3.0;
    // With period 1.0, isPeriodicallyOn answers false and leaves `value` unchanged.
    EXPECT_FALSE(range.isPeriodicallyOn(1.0, value));
    EXPECT_EQ(value, 3.0);
}

TEST(KcGeKnotVector, DefaultAndArrayConstruction)
{
    KcGeKnotVector empty;
    EXPECT_EQ(empty.length(), 0);
    EXPECT_EQ(empty.tolerance(), 1e-9);
    EXPECT_EQ(empty.getArray().growLength(), 8);
    // append returns the new length.
    EXPECT_EQ(empty.append(0.5), 1);
    EXPECT_EQ(empty.append(0.75), 2);
    EXPECT_EQ(empty[1], 0.75);

    KcArray<double> values(20, 3);
    for (double v : {0.0, 0.0, 1.0, 2.0, 2.0})
        values.append(v);
    // Whatever capacity the source array had, the knot vector holds exactly its five values and
    // grows by 8.
    KcGeKnotVector knots(values, 1e-6);
    EXPECT_EQ(knots.length(), 5);
    EXPECT_EQ(knots.getArray().physicalLength(), 5);
    EXPECT_EQ(knots.getArray().growLength(), 8);
    EXPECT_EQ(knots.tolerance(), 1e-6);
    EXPECT_EQ(knots[3], 2.0);
    knots[3] = 1.5;
    EXPECT_EQ(static_cast<const KcGeKnotVector&>(knots)[3], 1.5);
    // Growth past the exact buffer follows the array's rule.
    EXPECT_EQ(knots.append(3.0), 6);
    // The append that overflows the full five-slot buffer grows it by the grow length: 5 + 8 = 13.
    EXPECT_EQ(knots.getArray().physicalLength(), 13);
}

TEST(KcGeKnotVector, CopyKeepsCapacityGrowLengthAndTolerance)
{
    KcArray<double> values;
    values.append(1.0);
    KcGeKnotVector source(values, 1e-4);
    for (int i = 0; i < 9; ++i)
        source.append(double(i));
    // The capacity after nine appends comes from the growth rule, so it is read here rather than
    // assumed.
    const int capacity = source.getArray().physicalLength();
    const KcGeKnotVector copy(source);
    EXPECT_EQ(copy.length(), 10);
    EXPECT_EQ(copy.getArray().physicalLength(), capacity);
    EXPECT_EQ(copy.getArray().growLength(), source.getArray().growLength());
    EXPECT_EQ(copy.tolerance(), 1e-4);
    EXPECT_EQ(copy[9], 8.0);
}

TEST(KcGeKnotVector, AssignmentReusesALargeEnoughBuffer)
{
    KcArray<double> ten(10);
    for (int i = 0; i < 10; ++i)
        ten.append(double(i));
    KcGeKnotVector target(ten, 1e-9);
    KcArray<double> three;
    for (double v : {7.0, 8.0, 9.0})
        three.append(v);
    const KcGeKnotVector small(three, 1e-3);

    // The target's 10-slot buffer is big enough for 3 values, so assignment copies into it: the
    // capacity stays 10 while the length drops to 3.
    target = small;
    EXPECT_EQ(target.getArray().physicalLength(), 10);
    EXPECT_EQ(target.length(), 3);
    EXPECT_EQ(target[2], 9.0);
    EXPECT_EQ(target.tolerance(), 1e-3);

    KcGeKnotVector tiny(three, 1e-3);
    // A 3-slot buffer cannot take 10 values, so the new buffer is exactly 10.
    tiny = KcGeKnotVector(ten, 2e-9);
    EXPECT_EQ(tiny.getArray().physicalLength(), 10);
    EXPECT_EQ(tiny.length(), 10);
    EXPECT_EQ(tiny.tolerance(), 2e-9);

    KcGeKnotVector& alias = tiny;
    // Self-assignment through a reference must leave values, tolerance and buffer as they were.
    tiny = alias;
    EXPECT_EQ(tiny.length(), 10);
    EXPECT_EQ(tiny[9], 9.0);
    EXPECT_EQ(tiny.tolerance(), 2e-9);
    EXPECT_EQ(tiny.getArray().physicalLength(), 10);
}
