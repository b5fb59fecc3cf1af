/*
 * Pins down how the KcArray container grows, copies and handles references to its own elements. It
 * keeps a logical length (elements in use) apart from a physical length (allocated slots). The
 * growth tests fill an array until both lengths are equal and then append one element, so the new
 * physical length shows the growth step directly. Other tests check that elements taken from the
 * array itself survive the reallocation that an insert or append may trigger.
 */
#include <gtest/gtest.h>

#include "KcArray.h"

namespace
{
// A 24-byte element with a default constructor and member-wise equality, used to check the growth
// step for that element size and that new slots are value-constructed.
struct Point3
{
    double x = 0, y = 0, z = 0;
    bool operator==(const Point3& o) const { return x == o.x && y == o.y && z == o.z; }
};
static_assert(sizeof(Point3) == 24, "a 24-byte element like KcGePoint3d");
} // namespace

// For doubles, an empty array first gets 8 slots and then doubles to 16. At 8192 slots (65536
// bytes) the doubling stops, so each later growth adds 8192 slots, giving 16384 and then 24576.
TEST(KcArray, GrowsByDoublingThenBySixtyFourKilobytes)
{
    KcArray<double> values;
    EXPECT_EQ(values.physicalLength(), 0);
    EXPECT_EQ(values.growLength(), 8);
    values.append(1.0);
    EXPECT_EQ(values.physicalLength(), 8);
    for (int i = 1; i < 9; ++i)
        values.append(double(i));
    EXPECT_EQ(values.physicalLength(), 16);

    KcArray<double> big;
    big.setLogicalLength(8192);
    big.setPhysicalLength(8192);
    big.append(0.0);
    EXPECT_EQ(big.physicalLength(), 8192 + 8192);
    big.setLogicalLength(big.physicalLength());
    big.append(0.0);
    EXPECT_EQ(big.physicalLength(), 8192 * 3);
}

// The step for 24-byte elements is 2730 slots, the most that fit in 65536 bytes (2730 × 24 =
// 65520), the same byte budget as the 8192 doubles above.
TEST(KcArray, TwentyFourByteElementsGrowBy2730)
{
    KcArray<Point3> points;
    points.setPhysicalLength(3000);
    points.setLogicalLength(3000);
    points.append(Point3{1, 2, 3});
    EXPECT_EQ(points.physicalLength(), 3000 + 2730);
    EXPECT_EQ(points.at(3000), (Point3{1, 2, 3}));
    // new slots of a type with a constructor are constructed
    points.setLogicalLength(3002);
    EXPECT_EQ(points.at(3001), Point3{});
}

// With the array full, append(values.at(3)) passes a reference into the block that the append
// reallocates. The test expects 103 in the new slot, so the value has to survive that
// reallocation. insertAt(0, values.at(8)) likewise has to insert the value as it was before the
// elements shift.
TEST(KcArray, AppendOfOwnElementWhenFull)
{
    KcArray<double> values;
    for (int i = 0; i < 8; ++i)
        values.append(double(i + 100));
    ASSERT_EQ(values.logicalLength(), values.physicalLength());
    values.append(values.at(3));
    EXPECT_EQ(values.at(8), 103.0);
    values.insertAt(0, values.at(8));
    EXPECT_EQ(values.at(0), 103.0);
    EXPECT_EQ(values.at(1), 100.0);
}

TEST(KcArray, AssignmentKeepsStorageWhenItFits)
{
    KcArray<int> longer;
    for (int i = 0; i < 20; ++i)
        longer.append(i);
    const int32_t physical = longer.physicalLength();
    const int* storage = longer.asArrayPtr();

    KcArray<int> shorter;
    shorter.append(7);
    shorter.append(8);
    longer = shorter;
    EXPECT_EQ(longer.logicalLength(), 2);
    EXPECT_EQ(longer.physicalLength(), physical);
    EXPECT_EQ(longer.asArrayPtr(), storage);
    EXPECT_EQ(longer.at(1), 8);

    // Self-assignment has to leave both elements in place.
    longer = longer;
    EXPECT_EQ(longer.logicalLength(), 2);
    EXPECT_EQ(longer.at(0), 7);

    KcArray<int> small;
    // Assigning into an empty array allocates exactly the source's logical length, while the copy
    // constructor below keeps the source's physical length.
    small = KcArray<int>(longer);
    EXPECT_EQ(small.physicalLength(), 2);   // exactly the other's logical length

    KcArray<int> copy(longer);
    EXPECT_EQ(copy.physicalLength(), longer.physicalLength());
    EXPECT_TRUE(copy == longer);
}

TEST(KcArray, InsertAndRemoveAtTheEnds)
{
    KcArray<int> a;
    a.insertAt(0, 1);
    a.insertAt(a.logicalLength(), 3);   // behaves as append
    a.insertAt(1, 2);
    ASSERT_EQ(a.logicalLength(), 3);
    EXPECT_EQ(a.at(0), 1);
    EXPECT_EQ(a.at(1), 2);
    EXPECT_EQ(a.at(2), 3);

    const int32_t physical = a.physicalLength();
    a.removeAt(2);
    EXPECT_EQ(a.logicalLength(), 2);
    EXPECT_EQ(a.physicalLength(), physical);
    EXPECT_EQ(a.at(1), 2);
    a.removeAt(0);
    EXPECT_EQ(a.at(0), 2);
    EXPECT_TRUE(a.contains(2));
    EXPECT_FALSE(a.contains(1));
}

// Setting the physical length below the logical length cuts the logical length to match, and
// setting it to zero frees the buffer, leaving a null pointer.
TEST(KcArray, PhysicalLengthZeroFreesAndCutsTheLogicalLength)
{
    KcArray<int> a;
    for (int i = 0; i < 5; ++i)
        a.append(i);
    a.setPhysicalLength(3);
    EXPECT_EQ(a.logicalLength(), 3);
    EXPECT_EQ(a.at(2), 2);
    a.setPhysicalLength(0);
    EXPECT_EQ(a.asArrayPtr(), nullptr);
    EXPECT_EQ(a.logicalLength(), 0);
    EXPECT_EQ(a.physicalLength(), 0);
}

TEST(KcArray, AppendingAnArrayToItself)
{
    KcArray<int> a;
    a.append(1);
    a.append(2);
    // Appending the array to itself has to copy only the two original elements, giving 1, 2, 1, 2,
    // and must not read back the slots it is filling.
    a.append(a);
    ASSERT_EQ(a.logicalLength(), 4);
    EXPECT_EQ(a.at(2), 1);
    EXPECT_EQ(a.at(3), 2);
}
