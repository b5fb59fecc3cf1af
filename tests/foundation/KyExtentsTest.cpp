/*
 * Tests of KyExtents cover several behaviours of the box. The constructor and set keep the corners
 * in the order given. Points widen each axis starting from those stored corners. The x and y
 * ranges become valid separately, and addExt merges a box only when both of its ranges are valid.
 */
#include <gtest/gtest.h>

#include "KyExtents.h"

namespace
{
void expectCorners(const KyExtents& box, double minX, double minY, double maxX, double maxY)
{
    EXPECT_EQ(box.minPoint().x, minX);
    EXPECT_EQ(box.minPoint().y, minY);
    EXPECT_EQ(box.maxPoint().x, maxX);
    EXPECT_EQ(box.maxPoint().y, maxY);
}
} // namespace

TEST(Extents, CornersStayInTheOrderGivenAndAPointBetweenMovesTheMaximum)
{
    KyExtents box(KcGePoint2d(5, 5), KcGePoint2d(1, 1));
    EXPECT_TRUE(box.isValid());
    expectCorners(box, 5, 5, 1, 1);
    // Min stays (5,5) because 3 is not below 5, and max becomes (3,3) because 3 is above 1.
    box.addPoint(KcGePoint2d(3, 3));
    expectCorners(box, 5, 5, 3, 3);
}

TEST(Extents, AddingWidensASortedBox)
{
    KyExtents box;
    box.set(KcGePoint2d(0, 0), KcGePoint2d(2, 2));
    box.addPoint(KcGePoint2d(-1, 4));
    box.addPoint(KcGePoint3d(3, -2, 99));
    expectCorners(box, -1, -2, 3, 4);
}

TEST(Extents, RangesBecomeValidSeparately)
{
    KyExtents box;
    EXPECT_FALSE(box.isValid());
    expectCorners(box, 0, 0, 0, 0);
    box.addX(2);
    EXPECT_FALSE(box.isValid());
    box.addY(-7);
    EXPECT_TRUE(box.isValid());
    expectCorners(box, 2, -7, 2, -7);

    // setInValid keeps the stored corners; only the next add replaces them.
    box.setInValid();
    EXPECT_FALSE(box.isValid());
    expectCorners(box, 2, -7, 2, -7);
    box.addPoint(KcGePoint3d(1, 1, 5));   // invalid ranges restart at the point, z dropped
    expectCorners(box, 1, 1, 1, 1);
}

TEST(Extents, AddingABoxNeedsBothItsRangesValid)
{
    KyExtents box(KcGePoint2d(0, 0), KcGePoint2d(1, 1));
    box.addExt(KyExtents());
    expectCorners(box, 0, 0, 1, 1);

    KyExtents halfValid;
    // A box with only its x range valid is skipped by addExt, just like a fully empty one.
    halfValid.addX(10);
    box.addExt(halfValid);
    expectCorners(box, 0, 0, 1, 1);

    box.addExt(KyExtents(KcGePoint2d(-3, 0.5), KcGePoint2d(4, 6)));
    expectCorners(box, -3, 0, 4, 6);

    KyExtents empty;
    // An empty box simply takes the added box's corners.
    empty.addExt(KyExtents(KcGePoint2d(2, 3), KcGePoint2d(4, 5)));
    EXPECT_TRUE(empty.isValid());
    expectCorners(empty, 2, 3, 4, 5);
}
