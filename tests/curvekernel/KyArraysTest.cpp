/*
 * Tests three array types and one shared object through gtest: KySxXz, an array of doubles;
 * KyJhDxSz, an array of pointers that deletes its elements; and KyJhJd, the precision object. The
 * double-array tests follow capacity growth and zero-filled gaps, the ascending flag that sorting
 * sets and edits keep or drop, searches within a tolerance, index wrapping, copies and count
 * changes. The owning-array tests use CountedObject to show which calls delete elements and which
 * only hand pointers back. The fill and contents helpers put values in through append and read
 * them back through data() and count().
 */
#include <gtest/gtest.h>

#include <vector>

#include "curvekernel/KyJhDxSz.h"
#include "curvekernel/KyJhJd.h"
#include "curvekernel/KySxXz.h"

namespace
{
// Counts its own deletions so that ownership rules can be observed.
class CountedObject : public KyJhDx
{
public:
    // The counter is held by reference, so it must outlive every CountedObject; each test declares
    // it before the array that ends up deleting the objects.
    explicit CountedObject(int& deletions) : m_deletions(deletions) {}
    ~CountedObject() override { ++m_deletions; }

private:
    int& m_deletions;
};

void fill(KySxXz& a, const std::vector<double>& values)
{
    for (double v : values)
        a.append(v);
}

std::vector<double> contents(const KySxXz& a)
{
    // Reads exactly count() values from the raw buffer, so stale values beyond the count never
    // show up; an emptied array gives an empty vector.
    return std::vector<double>(a.data(), a.data() + a.count());
}
} // namespace

TEST(DoubleArray, GrowsByTenAndZeroFillsAGapBeyondTheCount)
{
    KySxXz a;
    // The first append allocates ten slots; the tenth value still fits, and the eleventh grows the
    // capacity by another ten to 20.
    a.append(1.0);
    EXPECT_EQ(a.capacity(), 10);
    for (int i = 1; i < 10; ++i)
        a.append(double(i));
    EXPECT_EQ(a.capacity(), 10);
    a.append(10.0);
    EXPECT_EQ(a.count(), 11);
    EXPECT_EQ(a.capacity(), 20);

    KySxXz b;
    b.append(7.0);
    // Removing a count that covers the whole array empties it and frees its buffer, so the next
    // append starts a fresh one.
    b.removeAt(0, 1);
    b.append(5.0);
    b.append(6.0);
    b.removeAt(0, 1); // leaves the stale 6.0 in the slot after the count
    // The count is 1 and the target index is 4, so slots 1 to 3 are a gap; they read 0.0
    // afterwards, which means the gap was zero-filled and the stale 6.0 is gone.
    ASSERT_EQ(b.insertAt(9.0, 4), 0);
    EXPECT_EQ(b.count(), 5);
    EXPECT_EQ(contents(b), (std::vector<double>{6.0, 0.0, 0.0, 0.0, 9.0}));
}

TEST(DoubleArray, AscendingFlagDropsOnlyWhenOrderBreaks)
{
    KySxXz a;
    // {3, 1} breaks the order, so the flag starts false; sort sets it, and appending 5 after the
    // largest value keeps it.
    fill(a, {3.0, 1.0});
    EXPECT_FALSE(a.isAscending());
    a.sort();
    EXPECT_TRUE(a.isAscending());
    a.append(5.0);
    EXPECT_TRUE(a.isAscending());
    a.insertAt(2.0, 2); // 1 3 2 5
    EXPECT_FALSE(a.isAscending());
    a.sort();
    // Reversing a sorted array drops the flag, even though the values are only mirrored.
    a.reverse();
    EXPECT_FALSE(a.isAscending());
    // A negative index is refused with -1.
    EXPECT_EQ(a.insertAt(1.0, -1), -1);
}

TEST(DoubleArray, SortingEachSizeClassGivesAscendingOrder)
{
    // The sizes fall on each side of 10 and 40, and also cover the empty, single and large cases.
    for (int n : {0, 1, 10, 11, 40, 41, 500}) {
        KySxXz a;
        // A scrambled sequence with repeats.
        for (int i = 0; i < n; ++i)
            a.append(double((i * 37 + 11) % 17) - 8.0);
        a.sort();
        EXPECT_TRUE(a.isAscending()) << n;
        ASSERT_EQ(a.count(), n);
        for (int i = 1; i < n; ++i)
            ASSERT_LE(a[i - 1], a[i]) << "n " << n << " at " << i;
    }
}

TEST(DoubleArray, FindIntervalReportsTheLastElementNotAboveWithinTolerance)
{
    KySxXz empty;
    int32_t index = 7;
    // Searching an empty array fails and resets the index to -1, so the 7 set above does not
    // survive.
    EXPECT_FALSE(empty.findInterval(1.0, 0.1, index));
    EXPECT_EQ(index, -1);

    KySxXz a;
    fill(a, {4.0, 1.0, 2.0, 3.0});
    struct Case
    {
        double x;
        bool found;
        int32_t index;
    };
    // Sorted, the array is 1 2 3 4. 0.9 lies within 0.1 of 1 and is found at 0. 2.5 lies within
    // 0.1 of neither 2 nor 3, so the search fails but still reports index 1, the last element not
    // above it. 9.0 fails with the last index, 3.
    const Case cases[] = {
        {0.89, false, -1}, {0.9, true, 0}, {2.0, true, 1}, {2.5, false, 1}, {3.05, true, 2}, {9.0, false, 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(a.findInterval(c.x, 0.1, index), c.found) << c.x;
        EXPECT_EQ(index, c.index) << c.x;
    }
    // The search left the array sorted, so the unsorted input {4, 1, 2, 3} was ordered in place.
    EXPECT_TRUE(a.isAscending());
}

TEST(DoubleArray, InsertSortedUniqueKeepsOneValuePerTolerance)
{
    KySxXz a;
    int32_t index = -5;
    // Each call reports the final position of the value: 1.0 goes in front, and 3.0 goes between 2
    // and 5.
    EXPECT_EQ(a.insertSortedUnique(2.0, 0.01, index), 0);
    EXPECT_EQ(index, 0);
    a.insertSortedUnique(5.0, 0.01, index);
    EXPECT_EQ(index, 1);
    a.insertSortedUnique(1.0, 0.01, index);
    EXPECT_EQ(index, 0);
    a.insertSortedUnique(3.0, 0.01, index);
    EXPECT_EQ(index, 2);
    // 2.005 lies within 0.01 of the stored 2.0, so nothing is inserted and the index points at the
    // existing value, now at position 1.
    EXPECT_EQ(a.insertSortedUnique(2.005, 0.01, index), 0);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(contents(a), (std::vector<double>{1.0, 2.0, 3.0, 5.0}));
    EXPECT_TRUE(a.isAscending());
}

TEST(DoubleArray, ContainsScansUnsortedArraysWithoutSortingThem)
{
    KySxXz a;
    fill(a, {5.0, 1.0, 3.0});
    EXPECT_TRUE(a.contains(1.05, 0.1));
    EXPECT_FALSE(a.contains(2.0, 0.1));
    // A tolerance scan of an unsorted array leaves the order untouched, unlike findInterval.
    EXPECT_EQ(contents(a), (std::vector<double>{5.0, 1.0, 3.0}));
    a.sort();
    EXPECT_TRUE(a.contains(4.95, 0.1));
    EXPECT_FALSE(a.contains(0.5, 0.1));
    EXPECT_FALSE(KySxXz().contains(0.0, 1.0));
}

TEST(DoubleArray, RemoveAtWithCountAtLeastTheSizeEmptiesWhateverTheIndex)
{
    KySxXz a;
    fill(a, {1, 2, 3, 4, 5});
    // The return value is the new count: five values minus the two at indices 1 and 2 leaves 3.
    EXPECT_EQ(a.removeAt(1, 2), 3);
    EXPECT_EQ(contents(a), (std::vector<double>{1, 4, 5}));
    // Only three values remain, so a count of 3 from index 2 reaches the whole size; the array
    // empties and frees its buffer, as with any index.
    EXPECT_EQ(a.removeAt(2, 3), 0);
    EXPECT_EQ(a.count(), 0);
    EXPECT_EQ(a.capacity(), 0);
    EXPECT_EQ(a.data(), nullptr);
}

TEST(DoubleArray, WrapIndexCountsWholeTurns)
{
    KySxXz a;
    fill(a, {1, 2, 3, 4, 5});
    struct Case
    {
        int32_t in, out, turns;
    };
    // With five elements, turns is the floor of the index divided by 5 and the index becomes the
    // remainder: -6 is -2 turns, leaving 4, and 12 is 2 turns, leaving 2.
    for (const Case& c : {Case{-1, 4, -1}, Case{12, 2, 2}, Case{5, 0, 1}, Case{-5, 0, -1}, Case{-6, 4, -2}, Case{3, 3, 0}}) {
        int32_t index = c.in;
        EXPECT_EQ(a.wrapIndex(index), c.turns) << c.in;
        EXPECT_EQ(index, c.out) << c.in;
    }
    int32_t index = 12;
    // An empty array cannot wrap, so it reports no turns and leaves the index as it was.
    EXPECT_EQ(KySxXz().wrapIndex(index), 0);
    EXPECT_EQ(index, 12);
}

TEST(DoubleArray, CopiesAssignmentsAndCountChanges)
{
    KySxXz a;
    fill(a, {1, 2, 3});
    a.sort();
    int status = -7;
    KySxXz copy(a, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(contents(copy), contents(a));
    // The copy allocates exactly the source count rather than a step of ten, and it keeps the
    // ascending flag.
    EXPECT_EQ(copy.capacity(), 3);
    EXPECT_TRUE(copy.isAscending());

    KySxXz other;
    fill(other, {9});
    EXPECT_EQ(other.assign(a), 0);
    EXPECT_EQ(contents(other), contents(a));
    // Assigning an array to itself returns 0 and keeps the contents.
    EXPECT_EQ(other.assign(other), 0);
    EXPECT_EQ(contents(other), contents(a));

    KySxXz zeros(4, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(contents(zeros), (std::vector<double>(4, 0.0)));
    // A negative size gives an empty array, still with status 0.
    KySxXz none(-3, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(none.count(), 0);

    // Growing within the current capacity of ten keeps it; growing past it sets the capacity to
    // exactly the new count, 12, and the new slots are 0.0.
    a.setCount(5);
    EXPECT_EQ(a.capacity(), 10);
    a.setCount(12);
    EXPECT_EQ(a.capacity(), 12);
    EXPECT_EQ(a[2], 3.0);
    EXPECT_EQ(a[11], 0.0);
    // A count of zero frees the buffer, after which at() returns null even for index 0.
    a.setCount(0);
    EXPECT_EQ(a.capacity(), 0);
    EXPECT_EQ(a.at(0), nullptr);
}

TEST(DoubleArray, InsertRepeatedRefusesNegativeAndOversizedCounts)
{
    KySxXz a;
    fill(a, {1, 2});
    EXPECT_EQ(a.insertRepeated(1.5, 1, 3), 0);
    EXPECT_EQ(contents(a), (std::vector<double>{1, 1.5, 1.5, 1.5, 2}));
    // The counts here fit a limit of 1640 values: the array holds 5, so adding 1636 would make
    // 1641 and is refused with 2101, while 1635 reaches exactly 1640. A negative count gives 2102.
    EXPECT_EQ(a.insertRepeated(0.0, 0, -1), 2102);
    EXPECT_EQ(a.insertRepeated(0.0, 0, 1636), 2101);
    EXPECT_EQ(a.insertRepeated(0.0, 0, 1635), 0);
    EXPECT_EQ(a.count(), 1640);
}

TEST(DoubleArray, CompactShrinksToTheCount)
{
    KySxXz a;
    fill(a, {1, 2, 3});
    EXPECT_EQ(a.capacity(), 10);
    // compact shrinks the capacity from 10 to the count of 3, and on an empty array it frees the
    // buffer.
    EXPECT_EQ(a.compact(), 0);
    EXPECT_EQ(a.capacity(), 3);
    EXPECT_EQ(contents(a), (std::vector<double>{1, 2, 3}));
    a.removeAt(0, 3);
    EXPECT_EQ(a.compact(), 0);
    EXPECT_EQ(a.data(), nullptr);
}

TEST(OwningArray, ClearingDeletesOnlyNonNullElements)
{
    int deletions = 0;
    {
        KyJhDxSz a;
        for (int i = 0; i < 3; ++i)
            ASSERT_EQ(a.append(new CountedObject(deletions)), 0);
        // deleteAt destroys the object but keeps its slot as a null entry, so the count stays 3.
        a.deleteAt(1);
        EXPECT_EQ(deletions, 1);
        EXPECT_EQ(a.count(), 3);
        EXPECT_EQ(a.at(1), nullptr);
        // Index 3 is past the end and deletes nothing; clear then deletes only the two objects
        // that are still not null, for a total of three.
        a.deleteAt(3);
        a.clear();
        EXPECT_EQ(deletions, 3);
        EXPECT_EQ(a.count(), 0);
        EXPECT_EQ(a.capacity(), 0);
        // This object is never cleared and is deleted only when the array is destroyed at the
        // closing brace, which brings the total to 4.
        a.append(new CountedObject(deletions));
    }
    EXPECT_EQ(deletions, 4);
}

TEST(OwningArray, InsertionsRemovalsAndSharedRanges)
{
    int deletions = 0;
    auto* first = new CountedObject(deletions);
    auto* second = new CountedObject(deletions);
    auto* third = new CountedObject(deletions);
    // The constructor argument sets the starting capacity; when the third element does not fit,
    // the capacity grows by ten to 12.
    KyJhDxSz a(2);
    EXPECT_EQ(a.capacity(), 2);
    EXPECT_EQ(a.insertAt(first, -1), -1);
    a.append(first);
    a.append(third);
    a.insertAt(second, 1);
    EXPECT_EQ(a.capacity(), 12);
    EXPECT_EQ(a.at(0), first);
    EXPECT_EQ(a.at(1), second);
    EXPECT_EQ(a.at(2), third);
    EXPECT_EQ(a.at(-1), nullptr);
    EXPECT_EQ(a.at(3), nullptr);

    // A pointer taken out no longer belongs to the array; its stale slot must
    // not come back when a later insertion leaves a gap.
    EXPECT_EQ(a.removeAt(2), 2);
    a.insertAt(third, 4);
    EXPECT_EQ(a.at(2), nullptr);
    EXPECT_EQ(a.at(3), nullptr);
    EXPECT_EQ(a.at(4), third);

    // The five slots are first, second, null, null, third, so reversing puts third at 0 and first
    // at 4.
    a.reverse();
    EXPECT_EQ(a.at(0), third);
    EXPECT_EQ(a.at(4), first);

    KyJhDxSz joined;
    // From index 3 only two slots remain, so asking for three is refused with 2100; asking for two
    // copies second and first.
    EXPECT_EQ(joined.appendRange(a, 3, 3), 2100);
    EXPECT_EQ(joined.appendRange(a, 3, 2), 0);
    EXPECT_EQ(joined.count(), 2);
    EXPECT_EQ(joined.at(0), second);
    EXPECT_EQ(joined.at(1), first);
    // The source gives up the shared pointers without deleting them.
    a.removeAt(4);
    a.removeAt(3);
    a.clear();
    // The two removals detach the shared pointers from a, so clear deletes only third; the
    // remaining two are deleted when joined is cleared.
    EXPECT_EQ(deletions, 1);
    joined.clear();
    EXPECT_EQ(deletions, 3);
}

TEST(PrecisionObject, ComparesWithItsFixedTolerance)
{
    // instance() returns the same object on every call.
    const KyJhJd& precision = KyJhJd::instance();
    EXPECT_EQ(&precision, &KyJhJd::instance());
    // A difference of 1e-10 counts as equal, while 2e-10 does not.
    EXPECT_TRUE(precision.isEqual(1.0, 1.0 + 0.5e-10));
    EXPECT_TRUE(precision.isEqual(0.0, -1e-10));
    EXPECT_FALSE(precision.isEqual(1.0, 1.0 + 2e-10));
}
