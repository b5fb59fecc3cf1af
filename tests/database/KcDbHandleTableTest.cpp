/*
 * Tests the handle table that maps handles to object ids, including how it hands out new handles
 * and when it rescans for the highest one. They also cover the hex text and unsigned comparison of
 * KcDbHandle, and how a KcDbExtents box grows. The ids come from one store that the whole program
 * shares through handleTableIds. enter maps every listed handle to someId and fails the test at
 * the first handle the table refuses. Each test builds its own table, so the tests can run in any
 * order.
 */
#include <gtest/gtest.h>

#include <malloc.h>

#include <cstring>

#include "KcDbExtents.h"
#include "KcDbHandle.h"
#include "KcDbHandleTable.h"
#include "KyDbTestObjects.h"
#include "KyIdList.h"
#include "database/KyUncheckedObjectId.h"

namespace
{
// Ids of entries of a store, which the table keeps by their index. Made once
// and never freed, so they stay valid for every test of the program.
struct HandleTableIds
{
    // Owns the two test objects; some and other are filled in as out parameters by AddObject.
    KyIdList store;
    KcDbObjectId some;
    KcDbObjectId other;

    HandleTableIds()
    {
        // Each call takes a new KyTestObject and writes its id into the last argument.
        store.AddObject(new KyTestObject(), nullptr, nullptr, some);
        store.AddObject(new KyTestObject(), nullptr, nullptr, other);
    }
};

const HandleTableIds& handleTableIds()
{
    // The local static is initialised on the first call only and the pointer is never deleted, so
    // no static destructor runs for it at exit.
    static const HandleTableIds* ids = new HandleTableIds();
    return *ids;
}

const KcDbObjectId& someId()
{
    return handleTableIds().some;
}

const KcDbObjectId& otherId()
{
    return handleTableIds().other;
}

// ASSERT_TRUE in a void helper returns from enter alone; the test is still marked failed but the
// caller runs on. The streamed value names the refused handle.
void enter(KcDbHandleTable& table, std::initializer_list<uint64_t> handles)
{
    for (uint64_t handle : handles)
        ASSERT_TRUE(table.AddHandle(KcDbHandle(handle), someId())) << handle;
}

// Traced: 0x30, 0x31 and 0x32 are accepted, so the next allocation is 0x33. A second add of 0x30
// or 0x32 is refused even though 0x32 maps to the null id, and that leaves the first value in
// place. After erasing 0x30, the handle is free to be added again.
TEST(KcDbHandleTable, KeepsIdsThatAreNoEntryOfAStoreAsWell)
{
    // Values a host made up, and the null id, are found as any other.
    const KcDbObjectId madeUp = KyUncheckedObjectId(0x1000);
    KcDbHandleTable table;
    EXPECT_TRUE(table.AddHandle(KcDbHandle(0x30), madeUp));
    EXPECT_TRUE(table.AddHandle(KcDbHandle(0x31), someId()));
    EXPECT_TRUE(table.AddHandle(KcDbHandle(0x32), KcDbObjectId::kNull));
    EXPECT_FALSE(table.AddHandle(KcDbHandle(0x30), otherId()));
    EXPECT_FALSE(table.AddHandle(KcDbHandle(0x32), otherId()));
    EXPECT_EQ(table.GetObjectId(KcDbHandle(0x30)), madeUp);
    EXPECT_EQ(table.GetObjectId(KcDbHandle(0x31)), someId());
    // The highest entered handle is 0x32, so allocation continues one above it.
    EXPECT_EQ(table.AllocHandle().value(), 0x33u);
    table.EraseHandle(KcDbHandle(0x30));
    EXPECT_TRUE(table.GetObjectId(KcDbHandle(0x30)).isNull());
    EXPECT_TRUE(table.AddHandle(KcDbHandle(0x30), otherId()));
    EXPECT_EQ(table.GetObjectId(KcDbHandle(0x30)), otherId());
}

TEST(KcDbHandleTable, NewTableHandsOutTwoFirst)
{
    KcDbHandleTable table;
    // A fresh table with nothing entered starts at 2 and counts up by one.
    EXPECT_EQ(table.AllocHandle().value(), 2u);
    EXPECT_EQ(table.AllocHandle().value(), 3u);
}

TEST(KcDbHandleTable, PendingRescanStartsAboveTheHighestEnteredHandleDespiteTheReset)
{
    KcDbHandleTable table;
    // No allocation has run yet, so after ResetSeed the next handle is 0x17, one above the highest
    // entered 0x16.
    enter(table, {1, 2, 3, 4, 5, 6, 0x16});
    table.ResetSeed();
    EXPECT_EQ(table.AllocHandle().value(), 0x17u);
}

TEST(KcDbHandleTable, ResetSeedCountsFrom300OnceTheRescanHappened)
{
    KcDbHandleTable table;
    // This first allocation performs the pending rescan, so the later ResetSeed takes effect and
    // the next handle is 301.
    table.AllocHandle();
    enter(table, {1, 2, 3, 4, 5, 6, 0x16});
    table.ResetSeed();
    EXPECT_EQ(table.AllocHandle().value(), 301u);
}

TEST(KcDbHandleTable, SmallEnteredHandlesRaiseTheSeedAndLargeOnesDoNot)
{
    KcDbHandleTable table;
    table.AllocHandle();
    // After the first allocation (2), entering 10 and 5000 lifts the seed, so the next handle is
    // 5001. Entering 20000000 leaves the seed alone, so the one after is 5002.
    enter(table, {10, 5000});
    EXPECT_EQ(table.AllocHandle().value(), 5001u);
    enter(table, {20000000});
    EXPECT_EQ(table.AllocHandle().value(), 5002u);
}

TEST(KcDbHandleTable, SeedRunningIntoALargeEnteredHandleRescans)
{
    KcDbHandleTable table;
    table.AllocHandle();
    // 9999999 lifts the seed, so the next handle is 10000000. The seed then meets the entered
    // 10000001 and 10000002 and skips them, giving 10000003.
    enter(table, {9999999, 10000001, 10000002});
    EXPECT_EQ(table.AllocHandle().value(), 10000000u);
    EXPECT_EQ(table.AllocHandle().value(), 10000003u);
}

TEST(KcDbHandleTable, RefusesTheNullHandleAndHandlesInUse)
{
    KcDbHandleTable table;
    // The first mapping wins; the refused add at 0x30 leaves someId in place.
    EXPECT_TRUE(table.AddHandle(KcDbHandle(0x30), someId()));
    EXPECT_FALSE(table.AddHandle(KcDbHandle(0x30), otherId()));
    EXPECT_EQ(table.GetObjectId(KcDbHandle(0x30)), someId());
    // The default handle is the null handle: adding it is refused and looking it up finds the null
    // id.
    EXPECT_FALSE(table.AddHandle(KcDbHandle(), otherId()));
    EXPECT_TRUE(table.GetObjectId(KcDbHandle()).isNull());
}

TEST(KcDbHandleTable, AcceptsTheUnenteredHandleWithoutEnteringIt)
{
    KcDbHandleTable table;
    // AddHandle reports success for kUnenteredHandle.
    EXPECT_TRUE(table.AddHandle(KcDbHandle(KcDbHandleTable::kUnenteredHandle), someId()));
    EXPECT_TRUE(table.GetObjectId(KcDbHandle(0xfffffffffffff0)).isNull());
    EXPECT_TRUE(table.AddHandle(KcDbHandle(0xfffffffffffff0), otherId()));
}

TEST(KcDbHandleTable, ErasedHandleNoLongerFindsItsObject)
{
    KcDbHandleTable table;
    enter(table, {0x40});
    table.EraseHandle(KcDbHandle(0x40));
    EXPECT_TRUE(table.GetObjectId(KcDbHandle(0x40)).isNull());
    EXPECT_TRUE(table.AddHandle(KcDbHandle(0x40), otherId()));
}

TEST(KcDbHandleTable, AHandleFarBeyondTheOthersTakesNoSlotForEveryHandleBelowIt)
{
    // A hostile file may name handles just below and far above the bound of
    // the small handles; neither may cost memory for the handles between.
    const size_t before = mallinfo2().uordblks;
    KcDbHandleTable table;
    enter(table, {1, 2, KcDbHandleTable::kCheckedHandleStart - 1, uint64_t(1) << 50});
    const size_t grown = mallinfo2().uordblks - before;
    // A slot per handle below the first far one alone would be 80 MB.
    EXPECT_LT(grown, size_t(1) << 20);

    EXPECT_EQ(table.GetObjectId(KcDbHandle(KcDbHandleTable::kCheckedHandleStart - 1)), someId());
    EXPECT_EQ(table.GetObjectId(KcDbHandle(uint64_t(1) << 50)), someId());
    // Handles between the entered ones find the null id, both among the small handles and just
    // below the far one.
    EXPECT_TRUE(table.GetObjectId(KcDbHandle(3)).isNull());
    EXPECT_TRUE(table.GetObjectId(KcDbHandle((uint64_t(1) << 50) - 1)).isNull());
    // The far handle is the highest entered, so allocation goes one above it.
    EXPECT_EQ(table.AllocHandle().value(), (uint64_t(1) << 50) + 1);

    table.EraseHandle(KcDbHandle(uint64_t(1) << 50));
    EXPECT_TRUE(table.GetObjectId(KcDbHandle(uint64_t(1) << 50)).isNull());
    // A copy keeps its own pages.
    KcDbHandleTable copy(table);
    copy.EraseHandle(KcDbHandle(2));
    EXPECT_TRUE(copy.GetObjectId(KcDbHandle(2)).isNull());
    EXPECT_EQ(table.GetObjectId(KcDbHandle(2)), someId());
}

TEST(KcDbHandleTable, RescanFindsTheHighestHandleAcrossPagesAndSkipsEnteredOnes)
{
    KcDbHandleTable table;
    // The entries straddle 4095/4096 and lie far above them. Erasing 70002 leaves 70000 as the
    // highest entered handle.
    enter(table, {5, 4095, 4096, 70000, 70002});
    table.EraseHandle(KcDbHandle(70002));
    table.ResetSeed();
    // The pending rescan starts above the highest handle still entered.
    EXPECT_EQ(table.AllocHandle().value(), 70001u);
    // With 70002 entered again, the next allocation skips it and gives 70003.
    table.AddHandle(KcDbHandle(70002), otherId());
    EXPECT_EQ(table.AllocHandle().value(), 70003u);
    EXPECT_EQ(table.GetObjectId(KcDbHandle(70002)), otherId());
    EXPECT_EQ(table.GetObjectId(KcDbHandle(4096)), someId());
}

TEST(KcDbHandle, HexTextReadsInEitherCaseAndStopsAtTheFirstNonDigit)
{
    // Digits read case-blind. Reading stops at the first non-hex character: "2Ag" gives 0x2a, and
    // "zz" or a null pointer gives 0.
    EXPECT_EQ(KcDbHandle("1f"), KcDbHandle("1F"));
    EXPECT_EQ(KcDbHandle("1f").value(), 0x1fu);
    EXPECT_EQ(KcDbHandle("zz").value(), 0u);
    EXPECT_EQ(KcDbHandle("2Ag").value(), 0x2au);
    EXPECT_EQ(KcDbHandle(static_cast<const char*>(nullptr)).value(), 0u);

    KcDbHandle wide;
    // The wide text stops at the CJK character, so only "aB" counts (0xab). Empty text gives the
    // null handle.
    wide = KyStringW(u"aB\u4E2D1");
    EXPECT_EQ(wide.value(), 0xabu);
    wide = KyStringW(u"");
    EXPECT_TRUE(wide.isNull());
}

TEST(KcDbHandle, TextIsUpperCaseHexWithoutLeadingZeros)
{
    EXPECT_EQ(KcDbHandle("1f").getString(), "1F");
    // 17 chars hold the 16 digits of the largest value plus the terminator. The 'x' fill proves
    // that getIntoAsciiBuffer writes its own terminator, even for the single "0".
    char buffer[17];
    std::memset(buffer, 'x', sizeof(buffer));
    KcDbHandle().getIntoAsciiBuffer(buffer);
    EXPECT_STREQ(buffer, "0");
    KcDbHandle(0xFFFFFFFFFFFFFFFFull).getIntoAsciiBuffer(buffer);
    EXPECT_STREQ(buffer, "FFFFFFFFFFFFFFFF");
}

TEST(KcDbHandle, ComparesAsUnsignedValues)
{
    // A value with only the top bit set is greater than 1, which a signed comparison would
    // reverse.
    EXPECT_GT(KcDbHandle(0x8000000000000000ull), KcDbHandle(1));
    EXPECT_LT(KcDbHandle(1), KcDbHandle(0x8000000000000000ull));
    KcDbHandle handle;
    // Assigning int64 -1 keeps its bit pattern, all ones.
    handle = int64_t(-1);
    EXPECT_EQ(handle.value(), 0xFFFFFFFFFFFFFFFFull);
}

TEST(KcDbExtents, DefaultBoxAlwaysKeepsTheOrigin)
{
    // A default box already holds the origin, so after adding (5,5,5) its minimum stays at
    // (0,0,0).
    KcDbExtents box;
    box.addPoint(KcGePoint3d(5, 5, 5));
    EXPECT_EQ(box.minPoint(), KcGePoint3d(0, 0, 0));
    EXPECT_EQ(box.maxPoint(), KcGePoint3d(5, 5, 5));

    // Corners given out of order end up as per-axis minimum and maximum: (1,4,2) and (3,6,5).
    // Adding (5,5,5) then raises x and z only.
    box.set(KcGePoint3d(3, 4, 5), KcGePoint3d(1, 6, 2));
    box.addPoint(KcGePoint3d(5, 5, 5));
    EXPECT_EQ(box.minPoint(), KcGePoint3d(1, 4, 2));
    EXPECT_EQ(box.maxPoint(), KcGePoint3d(5, 6, 5));
}

TEST(KcDbExtents, AddExtGrowsToBothCornersOfTheOtherBox)
{
    KcDbExtents box(KcGePoint3d(0, 0, 0), KcGePoint3d(1, 1, 1));
    // The other box's corners are out of order too. Growing takes the per-axis extremes of both
    // boxes: min (-2,-1,0) and max (1,1,3).
    box.addExt(KcDbExtents(KcGePoint3d(-2, 0.5, 3), KcGePoint3d(0.5, -1, 0.5)));
    EXPECT_EQ(box.minPoint(), KcGePoint3d(-2, -1, 0));
    EXPECT_EQ(box.maxPoint(), KcGePoint3d(1, 1, 3));
}
} // namespace
