/*
 * Exercises SpaceData, a store that files graph units into levels of 8 by 8 panes. Each pane holds
 * a private bucket for units that lie in that pane alone, a child level, or public blocks for
 * units that touch several panes. The Store fixture builds units with BulidGraphUnitNew and files
 * them with AddGraphUnit or AddStaticObject. Its helpers walk back from a slot to its bucket,
 * block and pane by pointer arithmetic. Targeted tests pin down bucket growth and splitting,
 * public block classes, add modes, clipping, property records and reuse after ReSet. GridAudit
 * checks the grid's invariants after random filing and removal driven by a fixed-seed generator.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <map>
#include <set>
#include <vector>

#include "KyClipPoints.h"
#include "KyDisplay.h"
#include "KyDisplayParam.h"
#include "KySubEntityIdArray.h"
#include "KyViewData.h"
#include "SpaceData.h"

namespace
{
using Unit = SpaceData::stuGraphUnit;
// Pane width at the root level, where uiByteNum is 27; eight columns of it end at 8 * 2^27 =
// 1073741824, the coordinate the clipping and geometry cases treat as the range's upper edge.
constexpr double kRootPane = 134217728.0; // 2^27

// A store without a view, with helpers that build and file units.
class Store : public ::testing::Test
{
protected:
    // A pool unit of its own entity for the box, filed as the builders do.
    Unit* file(double x1, double y1, double x2, double y2, int64_t id = 1, int mode = 1)
    {
        // Stays null unless the builder succeeds, so callers can ASSERT on the result before they
        // use it.
        Unit* unit = nullptr;
        // The mode argument decides what happens to a box outside the range: the AddModes case
        // shows that mode 0 rejects such a box, mode 1 marks it static, and mode 2 marks even a
        // box inside the range static.
        if (!store.BulidGraphUnitNew(&param, 0, unit, x1, y1, x2, y2, id, true, nullptr, false, false, mode))
            return nullptr;
        // Static units never enter the grid and go to the store's static list instead, so
        // AddGraphUnit only ever sees grid units.
        if (unit->uiFlag & SpaceData::c_uiFlagStatic)
            store.AddStaticObject(unit);
        else
            EXPECT_TRUE(store.AddGraphUnit(unit));
        // The unit is already filed here, so callers may read pSearchLink at once.
        return unit;
    }

    // The level a private slot's bucket belongs to.
    static const SpaceData::stuSearchPane* paneOfPrivate(const Unit* unit)
    {
        // For a private unit pSearchLink points at its own slot, and ucPrivateSlot holds that
        // slot's index.
        auto* slot = static_cast<const SpaceData::stuPriUnit*>(unit->pSearchLink);
        // Stepping back by the index reaches slot 0, and the slot array starts
        // PriUnitToPrivateDataSize bytes into the bucket, so subtracting that offset lands on the
        // bucket header. This walk only works if every move of a bucket keeps each unit at the
        // same slot index.
        const auto* bucket = reinterpret_cast<const SpaceData::stuPrivateData*>(
            reinterpret_cast<const char*>(slot - unit->ucPrivateSlot) - SpaceData::PriUnitToPrivateDataSize);
        return bucket->pPane;
    }

    // The same walk for a public slot, except that the index is read from the slot itself rather
    // than from the unit, since one unit can own slots in several blocks.
    static const SpaceData::stuPublicData* blockOfPublic(const SpaceData::stuPubUnit* slot)
    {
        return reinterpret_cast<const SpaceData::stuPublicData*>(
            reinterpret_cast<const char*>(slot - slot->index()) - SpaceData::PubUnitToPublicDataSize);
    }

    // The pane of the level whose list holds the public block, or null.
    static const SpaceData::stuSearchPane* paneListing(const SpaceData::stuPublicData* block,
                                                       const SpaceData::stuSearchSpaceUnit& level)
    {
        // Linear search over all 64 panes and the block list of each, which is enough for the few
        // blocks these cases create.
        for (const SpaceData::stuSearchPane& pane : level.panes)
            for (const SpaceData::stuPublicData* each = pane.pPublic; each; each = each->pNext)
                if (each == block)
                    return &pane;
        return nullptr;
    }

    // Compares pointers against the level's own 64-pane array, so a pane of any other level, a
    // child included, gives false.
    static bool paneOnLevel(const SpaceData::stuSearchPane* pane, const SpaceData::stuSearchSpaceUnit* level)
    {
        return pane >= &level->panes[0] && pane <= &level->panes[63];
    }

    static const SpaceData::stuSearchSpaceUnit* childOf(const SpaceData::stuSearchPane& pane)
    {
        // Only a pane of kind kPrivateLevel has a child level; for the other kinds the pane holds
        // a bucket or nothing.
        return pane.privateKind() == SpaceData::kPrivateLevel ? pane.childLevel() : nullptr;
    }

    // True when no pane of the level or any level below holds anything.
    static bool levelEmpty(const SpaceData::stuSearchSpaceUnit& level)
    {
        for (const SpaceData::stuSearchPane& pane : level.panes) {
            // A block still on the open chain pPublicFree counts as content too, so a block left
            // there after its last unit went would show up here.
            if (pane.pPublic || pane.pPublicFree || pane.privateKind() == SpaceData::kPrivateBucket)
                return false;
            // A child level makes the pane nonempty only if the child, or a level below it, holds
            // something.
            if (const SpaceData::stuSearchSpaceUnit* child = childOf(pane); child && !levelEmpty(*child))
                return false;
        }
        return true;
    }

    // A store with no view behind it; every case works on the data structures alone.
    SpaceData store{nullptr};
    // Default display parameters, which some cases copy or change (bVirtual, pSubEntityIdArray)
    // before building.
    Ky::stuDisplayParam param;
};

TEST_F(Store, ASinglePaneUnitSitsInOnePrivateBucket)
{
    // A 100 by 100 box at (100,100) lies wholly inside root pane 0, which spans 0 to 2^27, so it
    // takes one private slot and no public ones.
    Unit* unit = file(100, 100, 200, 200);
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->uiFlag & SpaceData::c_uiFlagPublic, 0u);
    const SpaceData::stuSearchPane& pane = store.rootSearchSpace().panes[0];
    ASSERT_EQ(pane.privateKind(), SpaceData::kPrivateBucket);
    SpaceData::stuPrivateData* bucket = pane.bucket();
    // Only mask bit 0 is set: the first unit takes slot 0.
    EXPECT_EQ(bucket->uiMask, 1u);
    EXPECT_EQ(unit->pSearchLink, &bucket->units[0]);
    EXPECT_EQ(bucket->units[0].pGraphUnit, unit);
    EXPECT_EQ(paneOfPrivate(unit), &pane);
    // The box is stored as an origin plus a size: x1 goes to dX, and x2 - x1 = 100 goes to fWidth.
    EXPECT_EQ(unit->dX, 100.0);
    EXPECT_EQ(unit->fWidth, 100.0f);
}

TEST_F(Store, AUnitEndingOnARootPaneBorderIsListedInBothPanes)
{
    // Ending exactly on x = 2^27 counts as touching both column 0 and column 1 (see the geometry
    // case), so the unit needs public slots in two panes.
    Unit* unit = file(kRootPane - 10, 100, kRootPane, 200);
    ASSERT_NE(unit, nullptr);
    EXPECT_NE(unit->uiFlag & SpaceData::c_uiFlagPublic, 0u);
    // For a public unit, pSearchLink heads a chain of its slots linked through nextOfGraphUnit.
    const auto* first = static_cast<const SpaceData::stuPubUnit*>(unit->pSearchLink);
    ASSERT_NE(first, nullptr);
    const SpaceData::stuPubUnit* second = first->nextOfGraphUnit();
    ASSERT_NE(second, nullptr);
    // Exactly two slots, one for each pane the box touches.
    EXPECT_EQ(second->nextOfGraphUnit(), nullptr);
    EXPECT_EQ(first->pGraphUnit, unit);
    EXPECT_EQ(second->pGraphUnit, unit);
    // Panes are filed column by column, each new slot going first.
    const SpaceData::stuSearchSpaceUnit& root = store.rootSearchSpace();
    EXPECT_EQ(paneListing(blockOfPublic(first), root), &root.panes[1]);
    EXPECT_EQ(paneListing(blockOfPublic(second), root), &root.panes[0]);
    // A pane that holds only public blocks stays of kind none and needs neither a bucket nor a
    // child level.
    EXPECT_EQ(root.panes[0].privateKind(), SpaceData::kPrivateNone);

    // Takes the pointer by reference, drops both slots and nulls it; the emptied blocks must leave
    // both panes.
    store.DelGrapUnitAndPriPubConnection(unit);
    EXPECT_EQ(unit, nullptr);
    EXPECT_TRUE(levelEmpty(root));
}

struct SplitCase
{
    const char* name;
    // Units are 10 wide at (x0 + i * step, y0); crowding ones share a child pane.
    double step;
    // uiByteNum of the level that should hold all 33 units once splitting is done.
    uint32_t expectedByteNum;
};

class BucketSplit : public Store, public ::testing::WithParamInterface<SplitCase>
{
};

TEST_P(BucketSplit, The33rdUnitOfAPaneMovesAllOfThemDown)
{
    const SplitCase& c = GetParam();
    std::vector<Unit*> units;
    // Thirty-three units are one more than the largest bucket class (32 slots, see the growth
    // case), so pane 0's bucket must split.
    for (int i = 0; i < 33; ++i) {
        // Unit i sits at 100 + i * step. With step 2^21 the last unit ends near 2^26 + 110, still
        // below 2^27 and so inside root pane 0.
        units.push_back(file(100 + i * c.step, 100, 110 + i * c.step, 110, i + 1));
        ASSERT_NE(units.back(), nullptr);
    }
    const SpaceData::stuSearchPane& pane = store.rootSearchSpace().panes[0];
    const SpaceData::stuSearchSpaceUnit* child = childOf(pane);
    ASSERT_NE(child, nullptr);
    // The first split creates a level of 2^24-wide panes whose box is exactly root pane 0, as the
    // next checks show.
    EXPECT_EQ(child->uiByteNum, 24u);
    EXPECT_EQ(child->uiX1, 0u);
    EXPECT_EQ(child->uiY1, 0u);
    EXPECT_EQ(child->uiX2, uint32_t(kRootPane));
    EXPECT_EQ(child->uiY2, uint32_t(kRootPane));
    EXPECT_EQ(child->uiIsLeaf, 0u);
    // Follow pane 0 down to the level that holds the units.
    const SpaceData::stuSearchSpaceUnit* level = child;
    // Spread: 2^24 / 2^21 = 8 units per child pane over five panes, none above 32, so the units
    // stay on level 24. Crowded: step 2^18 keeps all 33 inside child pane 0 (32 * 2^18 = 2^23 <
    // 2^24), so that pane splits again down to level 21, where 2^21 / 2^18 = 8 units share a pane.
    while (level->uiByteNum > c.expectedByteNum)
        level = childOf(level->panes[0]);
    ASSERT_NE(level, nullptr);
    for (const Unit* unit : units) {
        EXPECT_EQ(unit->uiFlag & SpaceData::c_uiFlagPublic, 0u);
        // Units stay private after moving, because each one still fits inside one pane of its new
        // level.
        EXPECT_TRUE(paneOnLevel(paneOfPrivate(unit), level)) << c.name;
    }

    for (Unit* unit : units)
        store.DelGrapUnitAndPriPubConnection(unit);
    EXPECT_TRUE(levelEmpty(store.rootSearchSpace()));
    // Every bucket that the splits created or outgrew must be back on the free list.
    EXPECT_EQ(store.freePrivateBucketCount(), store.privateBucketCount());
}

INSTANTIATE_TEST_SUITE_P(Store, BucketSplit,
                         ::testing::Values(SplitCase{"spread over child panes", 16777216.0 / 8, 24},
                                           SplitCase{"crowding one child pane", 16777216.0 / 64, 21}),
                         [](const ::testing::TestParamInfo<SplitCase>& info) {
                             // The expected level picks the instance's name suffix.
                             return info.param.expectedByteNum == 24 ? std::string("Spread")
                                                                     : std::string("Crowded");
                         });

// A pane's bucket starts with four slots and moves to 8, 16 and 32 as it
// fills, every unit keeping its slot number.
TEST_F(Store, PublicBlocksGrowThroughTheirClassesAndKeepTheOrderOfTheirSlots)
{
    // Units spanning root panes 0 and 1, filed (n) and removed (-n) in turn;
    // then pane 1's blocks in list order, each slot's unit by index (0 free),
    // as many slots as the block holds. That order is the order queries visit.
    struct Case
    {
        std::vector<int> steps;
        std::vector<std::vector<int>> blocks;
    };
    // Case {1,2,-1,3,4}: the 2-slot block holds 1 and 2; removing 1 frees slot 0, which 3 takes; 4
    // finds the block full, so the block moves to four slots with 3 and 2 kept in slots 0 and 1,
    // and 4 takes slot 2. Case {1..5,-2,6,7}: 6 takes the freed slot 1 of the open 4-slot block,
    // and 7 grows the 1-slot block that holds 5 to two slots, which stays first in the list.
    const Case cases[] = {
        {{1}, {{1}}},
        {{1, 2}, {{1, 2}}},
        {{1, 2, 3}, {{1, 2, 3, 0}}},
        {{1, 2, 3, 4, 5}, {{5}, {1, 2, 3, 4}}},
        {{1, 2, 3, -2, 4, 5}, {{1, 4, 3, 5}}},
        {{1, 2, -1, 3, 4}, {{3, 2, 4, 0}}},
        {{1, 2, 3, 4, 5, -5}, {{1, 2, 3, 4}}},
        {{1, 2, 3, 4, 5, -2, 6, 7}, {{5, 7}, {1, 6, 3, 4}}},
    };
    const SpaceData::stuSearchSpaceUnit& root = store.rootSearchSpace();
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.steps));
        // ReSet empties the grid between cases, so every case starts from empty panes.
        ASSERT_TRUE(store.ReSet());
        std::map<int, Unit*> units;
        for (int step : c.steps) {
            if (step > 0) {
                // x1 differs per unit so that the boxes differ, while every box still crosses x =
                // 2^27 and touches panes 0 and 1.
                units[step] = file(kRootPane - 10 - step, 100, kRootPane + 10, 200, step);
                ASSERT_NE(units[step], nullptr);
            } else {
                // Removal frees the unit's slots in both panes and nulls the map's pointer through
                // the reference; the entry is erased right after.
                store.DelGrapUnitAndPriPubConnection(units[-step]);
                units.erase(-step);
            }
        }
        std::vector<std::vector<int>> listed;
        // Blocks are read in list order from pPublic. A full block pushed aside by a new one comes
        // after it: case {1,2,3,4,5} gives {5} and then {1,2,3,4}.
        for (const SpaceData::stuPublicData* block = root.panes[1].pPublic; block; block = block->pNext) {
            listed.emplace_back();
            // All ucCapacity slots are listed, with free ones as 0, so each case also pins down
            // the block's capacity class.
            for (uint32_t i = 0; i < block->ucCapacity; ++i)
                listed.back().push_back((block->uiMask & (1u << i)) ? int(block->units[i].pGraphUnit->llEntityId) : 0);
        }
        EXPECT_EQ(listed, c.blocks);
        // Every unit still reaches its two slots, moved or not.
        for (const auto& [id, unit] : units) {
            const auto* first = static_cast<const SpaceData::stuPubUnit*>(unit->pSearchLink);
            ASSERT_NE(first, nullptr);
            const SpaceData::stuPubUnit* second = first->nextOfGraphUnit();
            ASSERT_NE(second, nullptr) << id;
            EXPECT_EQ(second->nextOfGraphUnit(), nullptr) << id;
            EXPECT_EQ(first->pGraphUnit, unit) << id;
            EXPECT_EQ(second->pGraphUnit, unit) << id;
            EXPECT_EQ(paneListing(blockOfPublic(first), root), &root.panes[1]) << id;
            EXPECT_EQ(paneListing(blockOfPublic(second), root), &root.panes[0]) << id;
        }
        for (auto& [id, unit] : units)
            store.DelGrapUnitAndPriPubConnection(unit);
        // Removing the remaining units must drop every block from both panes, including the blocks
        // on the open chain.
        EXPECT_TRUE(levelEmpty(root));
    }
}

TEST_F(Store, ABucketGrowsThroughItsClassesKeepingEveryUnitInItsSlot)
{
    // For a private unit, pSearchLink is its slot.
    auto slotOf = [](const Unit* unit) { return static_cast<const SpaceData::stuPriUnit*>(unit->pSearchLink); };
    // The same header walk as paneOfPrivate, inlined here.
    auto bucketOf = [&slotOf](const Unit* unit) {
        const SpaceData::stuPriUnit* slot = slotOf(unit);
        return reinterpret_cast<const SpaceData::stuPrivateData*>(
            reinterpret_cast<const char*>(slot - unit->ucPrivateSlot) - SpaceData::PriUnitToPrivateDataSize);
    };
    std::vector<Unit*> units;
    for (uint32_t i = 0; i < SpaceData::c_uiPrivateSlots; ++i) {
        // The units are 10 wide and 2^21 apart, so unit i lies at 100 + i * 2^21, never crosses a
        // border of root pane 0, and all of them land in one bucket.
        units.push_back(file(100 + i * 2097152.0, 100, 110 + i * 2097152.0, 110, int(i) + 1));
        ASSERT_NE(units.back(), nullptr);
        // The bucket is looked up through the first unit, which must follow its bucket through
        // every move.
        const SpaceData::stuPrivateData* bucket = bucketOf(units.front());
        const uint32_t held = i + 1;
        // Worked example: the fifth unit (held = 5) finds four slots full and moves the bucket to
        // the 8-slot class.
        EXPECT_EQ(bucket->ucCapacity, held <= 4 ? 4u : held <= 8 ? 8u : held <= 16 ? 16u : 32u) << held;
        EXPECT_EQ(bucket->pPane, &store.rootSearchSpace().panes[0]);
        for (uint32_t j = 0; j <= i; ++j) {
            EXPECT_EQ(bucketOf(units[j]), bucket);
            // After every move, each unit keeps the slot number it was first given.
            EXPECT_EQ(units[j]->ucPrivateSlot, j);
            EXPECT_EQ(slotOf(units[j]), &bucket->units[j]);
            EXPECT_EQ(slotOf(units[j])->pGraphUnit, units[j]);
        }
    }
    // The buckets it outgrew wait on the free lists.
    EXPECT_EQ(store.privateBucketCount(), 4u);
    // One bucket of each class was made in turn; only the 32-slot bucket still holds units.
    EXPECT_EQ(store.freePrivateBucketCount(), 3u);
}

TEST_F(Store, AUnitFiledAfterAnotherOneReservesAgainForTheSplitItCauses)
{
    // Thirty-one units fill all but one slot of pane 0's bucket.
    for (int i = 0; i < 31; ++i)
        ASSERT_NE(file(100 + i * 2097152.0, 100, 110 + i * 2097152.0, 110, i + 1), nullptr);
    // lateX lies at 100 + 32 * 2^21 and earlyX one step to its left, both still in pane 0, and
    // neither unit is filed yet.
    const double lateX = 100 + 32 * 2097152.0, earlyX = 100 + 31 * 2097152.0;
    Unit* late = nullptr;
    // Built first but filed last.
    ASSERT_TRUE(store.BulidGraphUnitNew(&param, 0, late, lateX, 100, lateX + 10, 110, 40, true, nullptr, false,
                                        false, 1));
    Unit* early = nullptr;
    ASSERT_TRUE(store.BulidGraphUnitNew(&param, 0, early, earlyX, 100, earlyX + 10, 110, 41, true, nullptr, false,
                                        false, 1));
    // This 32nd unit fills the bucket.
    EXPECT_TRUE(store.AddGraphUnit(early));
    // The bucket is full now: filing the first-built unit splits it.
    EXPECT_TRUE(store.AddGraphUnit(late));
    // Whichever unit was built first, both must sit on the child level after the split.
    const SpaceData::stuSearchSpaceUnit* child = childOf(store.rootSearchSpace().panes[0]);
    ASSERT_NE(child, nullptr);
    EXPECT_TRUE(paneOnLevel(paneOfPrivate(late), child));
    EXPECT_TRUE(paneOnLevel(paneOfPrivate(early), child));
}

TEST_F(Store, OnALeafLevelEveryUnitGoesToPublicBlocksWithoutLimit)
{
    // Tiny units in one spot push the grid down to its 4096-wide leaf panes.
    std::vector<Unit*> units;
    // Seventy-three identical 10 by 10 boxes at (100,100): every split leaves them all in one
    // child pane, so splitting repeats down to a leaf level.
    for (int i = 0; i < 73; ++i)
        units.push_back(file(100, 100, 110, 110, i + 1));
    const SpaceData::stuSearchSpaceUnit* level = &store.rootSearchSpace();
    // Follow pane 0 down to the deepest level.
    while (const SpaceData::stuSearchSpaceUnit* child = childOf(level->panes[0]))
        level = child;
    // Each level down shifts by 3 fewer bits, giving 27, 24, 21, 18, 15 and then 12; 2^12 = 4096
    // is the width of a leaf pane.
    EXPECT_EQ(level->uiByteNum, 12u);
    EXPECT_EQ(level->uiIsLeaf, 1u);
    int blocks = 0;
    for (const SpaceData::stuPublicData* block = level->panes[0].pPublic; block; block = block->pNext)
        ++blocks;
    // Ceiling division: the blocks hold all 73 units in as few blocks of c_uiPublicSlots slots as
    // possible.
    EXPECT_EQ(blocks, int((73 + SpaceData::c_uiPublicSlots - 1) / SpaceData::c_uiPublicSlots));
    for (const Unit* unit : units) {
        // On a leaf level even a unit inside one pane is public, since a leaf pane never holds a
        // private bucket.
        ASSERT_NE(unit->uiFlag & SpaceData::c_uiFlagPublic, 0u);
        const auto* slot = static_cast<const SpaceData::stuPubUnit*>(unit->pSearchLink);
        EXPECT_EQ(paneListing(blockOfPublic(slot), *level), &level->panes[0]);
        // The box touches only one pane, so the slot chain has a single entry.
        EXPECT_EQ(slot->nextOfGraphUnit(), nullptr);
    }
    // Emptying a full block and then others leaves the lists consistent.
    for (Unit* unit : units)
        store.DelGrapUnitAndPriPubConnection(unit);
    EXPECT_TRUE(levelEmpty(store.rootSearchSpace()));
}

TEST_F(Store, AddModesDecideBetweenGridStaticListAndNothing)
{
    // A non-null placeholder that is never dereferenced; it shows that the builder writes null
    // when it fails.
    Unit* unit = reinterpret_cast<Unit*>(1);
    // Mode 0 with a box wholly left of x = 0 fails.
    EXPECT_FALSE(store.BulidGraphUnitNew(&param, 0, unit, -20, 5, -10, 8, 7, true, nullptr, false, false, 0));
    EXPECT_EQ(unit, nullptr);

    // The same box in mode 1 is built and marked static.
    Unit* outside = file(-20, 5, -10, 8, 7, 1);
    ASSERT_NE(outside, nullptr);
    EXPECT_NE(outside->uiFlag & SpaceData::c_uiFlagStatic, 0u);
    EXPECT_EQ(store.GetStaticObject(), outside);
    // Mode 2 marks a box inside the range static as well.
    Unit* inside3d = file(100, 100, 200, 200, 8, 2);
    ASSERT_NE(inside3d, nullptr);
    EXPECT_NE(inside3d->uiFlag & SpaceData::c_uiFlagStatic, 0u);
    EXPECT_EQ(store.GetStaticObject(), inside3d);
    // A new static object goes to the front of the list and links to the one filed before it
    // through pNext.
    EXPECT_EQ(inside3d->pNext, outside);
    // Static objects leave the grid untouched.
    EXPECT_TRUE(levelEmpty(store.rootSearchSpace()));

    // Corners passed right to left across x = 0 still reach into the range.
    for (int mode : {0, 1}) {
        // x1 = 10 and x2 = -5: the builder puts the corners in order, giving dX -5 and width 15.
        // With the clip argument false, as file passes it, the part left of 0 is kept.
        Unit* crossing = file(10, 50, -5, 60, 9, mode);
        ASSERT_NE(crossing, nullptr) << mode;
        EXPECT_EQ(crossing->uiFlag & SpaceData::c_uiFlagStatic, 0u);
        EXPECT_NE(crossing->pSearchLink, nullptr);
        EXPECT_EQ(crossing->dX, -5.0);
        EXPECT_EQ(crossing->fWidth, 15.0f);
        store.DelGrapUnitAndPriPubConnection(crossing);
    }

    // Freeing a static object unlinks it from the list.
    store.DelGrapUnitAndPriPubConnection(inside3d);
    // Only the freed unit leaves the list; the older one becomes its head.
    EXPECT_EQ(store.GetStaticObject(), outside);
    store.DelGrapUnitAndPriPubConnection(outside);
    EXPECT_EQ(store.GetStaticObject(), nullptr);
}

TEST_F(Store, ClippingToTheRangeMarksTheUnitAndLinksTheChain)
{
    Unit* first = nullptr;
    // With the clip argument true, the segment from x = -10 to 10 is cut at x = 0, leaving dX 0
    // and width 10, and the clipped flag is set.
    ASSERT_TRUE(store.BulidGraphUnitNew(&param, 0, first, -10, 5, 10, 5, 3, true, nullptr, true, false, 0));
    EXPECT_EQ(first->dX, 0.0);
    EXPECT_EQ(first->fWidth, 10.0f);
    EXPECT_NE(first->uiFlag & SpaceData::c_uiFlagClipped, 0u);
    // With bVirtual set in the parameters, units built from them get the virtual flag.
    param.bVirtual = true;
    Unit* second = nullptr;
    // Passing first as the previous unit links second after it in the same entity chain; its box
    // lies inside the range, so it gets no clipped flag.
    ASSERT_TRUE(store.BulidGraphUnitNew(&param, 0, second, 1, 1, 2, 2, 3, true, first, true, false, 0));
    EXPECT_EQ(second->uiFlag & SpaceData::c_uiFlagClipped, 0u);
    EXPECT_NE(second->uiFlag & SpaceData::c_uiFlagVirtual, 0u);
    EXPECT_EQ(first->pNextOfEntity, second);
    EXPECT_EQ(second->pPrevOfEntity, first);
    EXPECT_EQ(SpaceData::getStart(second), first);
    EXPECT_EQ(SpaceData::getEnd(first), second);
    // The units are filed only after the chain is built, in build order.
    EXPECT_TRUE(store.AddGraphUnit(first));
    EXPECT_TRUE(store.AddGraphUnit(second));
    // Removing any unit of the chain removes the whole entity.
    Unit* any = second;
    store.DelGrapUnitAndPriPubConnection(any);
    EXPECT_TRUE(levelEmpty(store.rootSearchSpace()));
    // Both slots went back to the pool: the next two units reuse them.
    Unit* again = file(5, 5, 6, 6);
    Unit* againToo = file(7, 7, 8, 8);
    // The pool may hand the two freed units back in either order.
    EXPECT_TRUE((again == first && againToo == second) || (again == second && againToo == first));
}

struct PropertyUnitCase
{
    // Corners as passed to the builder.
    double x1, y1, x2, y2;
    // true builds a segment, false builds a box.
    bool asSegment;
    // Whether the builder should succeed at all.
    bool built;
    // Expected origin after truncation to whole units.
    uint32_t dX, dY;
    float width, height;
    // Flags expected besides c_uiFlagNotDisplay, which every built unit carries.
    uint32_t flags;
};

TEST_F(Store, PropertyUnitsAreClippedToTheRangeInWholeUnits)
{
    // First row worked: x from 10.7 to 30.9 becomes 10 to 30 (width 20) and y from 5.5 to 20.2
    // becomes 5 to 20 (height 15). y falls as x rises, so the segment is descending. The reversed
    // segment gives the same unit, and a box with these corners gets no descending flag. Segments
    // wholly left of 0, and a box ending exactly at x = 0, are not built.
    const PropertyUnitCase cases[] = {
        {10.7, 20.2, 30.9, 5.5, true, true, 10, 5, 20, 15, SpaceData::c_uiFlagDescending},
        {30.9, 5.5, 10.7, 20.2, true, true, 10, 5, 20, 15, SpaceData::c_uiFlagDescending},
        {-10, 5, 10, 5, true, true, 0, 5, 10, 0, SpaceData::c_uiFlagClipped},
        {-10, -5, -1, -2, true, false, 0, 0, 0, 0, 0},
        {30.9, 20.2, 10.7, 5.5, false, true, 10, 5, 20, 15, 0},
        {-10, 5, 10, 8, false, true, 0, 5, 10, 3, SpaceData::c_uiFlagClipped},
        {-10, 5, 0, 8, false, false, 0, 0, 0, 0, 0},
    };
    for (const PropertyUnitCase& c : cases) {
        Unit* unit = nullptr;
        // Entity id 4 and no previous unit; only the corners and asSegment vary from case to case.
        const bool built = store.BulidGraphUnit(&param, true, nullptr, 0, nullptr, nullptr, 0, unit, c.x1, c.y1,
                                                c.x2, c.y2, 4, true, nullptr, c.asSegment, 0, false, false);
        ASSERT_EQ(built, c.built) << c.x1 << " " << c.y1;
        if (!built) {
            // A failed build leaves the output null.
            EXPECT_EQ(unit, nullptr);
            continue;
        }
        EXPECT_EQ(unit->dX, c.dX);
        EXPECT_EQ(unit->dY, c.dY);
        EXPECT_EQ(unit->fWidth, c.width);
        EXPECT_EQ(unit->fHeight, c.height);
        EXPECT_EQ(unit->uiFlag, c.flags | SpaceData::c_uiFlagNotDisplay) << c.x1 << " " << c.y1;
        // The unit was never filed, so Free releases it directly.
        store.Free(unit, true, nullptr);
    }
}

// A boundary whose outline box (its last two points) spans `low` to `high`
// in drawing coordinates.
KyClipPoints* outlineClip(SpaceData& store, double low, double high)
{
    // The id comes from the store's counter; see the clip boundary cases.
    KyClipPoints* clip = store.AllocClipPoints();
    KcArray<KcGePoint2d>* loop = clip->allocData(false);
    // The first five points close the square; the last two, (low,low) and (high,high), are the
    // corners of the box.
    for (const KcGePoint2d& point : {KcGePoint2d(low, low), KcGePoint2d(high, low), KcGePoint2d(high, high),
                                     KcGePoint2d(low, high), KcGePoint2d(low, low), KcGePoint2d(high, high)})
        loop->append(point);
    return clip;
}

TEST_F(Store, AUnitInsideItsBoundarysOutlineBoxNeedsNoClipping)
{
    KyViewData viewData(nullptr, 1000, 1000, 0);
    // A box from -1e12 to 1e12 contains the unit at (1,1) to (2,2).
    KyClipPoints* around = outlineClip(store, -1e12, 1e12);
    // A box from 1e12 to 2e12 does not contain it.
    KyClipPoints* elsewhere = outlineClip(store, 1e12, 2e12);
    const struct
    {
        KyClipPoints* clip;
        KyViewData* viewData;
        bool keep;
        bool kept;
    } cases[] = {
        {around, &viewData, false, false},
        {around, &viewData, true, true},
        {around, nullptr, false, true},
        {elsewhere, &viewData, false, true},
    };
    for (const auto& c : cases) {
        Unit* unit = nullptr;
        ASSERT_TRUE(store.BulidGraphUnit(&param, false, nullptr, 0, c.clip, c.viewData, 0, unit, 1, 1, 2, 2, 5,
                                         true, nullptr, false, 0, true, c.keep));
        EXPECT_EQ(unit->clipPoints(), c.kept ? c.clip : nullptr);
        EXPECT_NE(unit->uiFlag & SpaceData::c_uiFlagMarker, 0u);
        // The keep argument is recorded as c_uiFlagKeepClip in every case.
        EXPECT_EQ((unit->uiFlag & SpaceData::c_uiFlagKeepClip) != 0, c.keep);
        store.Free(unit, true, nullptr);
    }
}

TEST_F(Store, AUnitKeepsItsPathWhileItsBoundaryComesAndGoes)
{
    // Given outermost first; the path stores them innermost first (see the path cases).
    const std::deque<int64_t> ids{5, 0x7000000000000009};
    // The new path starts with one reference, the one this case holds.
    Ky::KySubEntityIdArray* path = SpaceData::AllocSubEntityId(&ids);
    ASSERT_NE(path, nullptr);
    KyClipPoints* first = outlineClip(store, 0, 10);
    KyClipPoints* second = outlineClip(store, 0, 20);
    Ky::stuDisplayParam withPath = param;
    withPath.pSubEntityIdArray = path;
    withPath.pClipPoints = first;
    Unit* unit = nullptr;
    // The unit's llEntityId comes out as 77, the second argument, and not as the later id argument
    // 5.
    ASSERT_TRUE(store.BulidGraphUnitNew(&withPath, 77, unit, 1, 1, 2, 2, 5, true, nullptr, false, false, 0));
    // Building with the path in the parameters adds a reference for the unit.
    EXPECT_EQ(path->uiRefCount, 2u);
    EXPECT_EQ(unit->llEntityId, 77);
    const struct
    {
        KyClipPoints* clip;
        Ky::KySubEntityIdArray* path;
    } steps[] = {{first, path}, {second, path}, {nullptr, path}, {second, path}, {second, nullptr},
                 {nullptr, nullptr}, {first, nullptr}, {first, path}};
    for (const auto& step : steps) {
        unit->setSubEntityIds(step.path);
        unit->setClipPoints(step.clip);
        EXPECT_EQ(unit->clipPoints(), step.clip);
        EXPECT_EQ(unit->subEntityIds(), step.path);
    }
    store.Free(unit, true, nullptr);
    // Free drops only the unit's reference.
    EXPECT_EQ(path->uiRefCount, 1u);
    // Releases the reference this case holds, which is the last one.
    path->freeRef();
}

TEST_F(Store, ResetEmptiesTheStoreAndRefillingReusesItsBlocks)
{
    auto fileAll = [this] {
        for (int i = 0; i < 1000; ++i) {
            // i * 7919 % 1000 scatters x over 1000 positions 1e6 apart, all below 2^30; y is
            // scattered the same way with another multiplier.
            const double x = (i * 7919 % 1000) * 1000000.0;
            const double y = (i * 104729 % 1000) * 1000000.0;
            // Widths run from 0 to 5000 * 49 = 245000, so some units cross pane borders and take
            // public slots.
            ASSERT_NE(file(x, y, x + 5000.0 * (i % 50), y + 300, i + 1), nullptr);
        }
    };
    fileAll();
    // A box left of x = 0, which file marks static.
    ASSERT_NE(file(-20, 5, -10, 8, 5000), nullptr);
    // Two boundaries, with ids 1 and 2.
    store.AllocClipPoints();
    store.AllocClipPoints();
    const size_t blocks = store.dataBlockCount();
    // At least one data block per 32 units.
    EXPECT_GE(blocks, 1000u / 32);
    const size_t buckets = store.privateBucketCount();

    // ReSet empties the grid and the static list but keeps the memory the store has allocated.
    EXPECT_TRUE(store.ReSet());
    EXPECT_TRUE(levelEmpty(store.rootSearchSpace()));
    // Every bucket is free again, whichever allocation it came with.
    EXPECT_EQ(store.freePrivateBucketCount(), buckets);
    EXPECT_EQ(store.rootSearchSpace().uiByteNum, SpaceData::c_uiSpaceByteNum);
    EXPECT_EQ(store.rootSearchSpace().uiX2, SpaceData::c_uiX2);
    EXPECT_EQ(store.GetStaticObject(), nullptr);
    // Boundary ids are not reset: the count stays at 2 and the next id is 3.
    EXPECT_EQ(store.getClipIdCount(), 2u);
    EXPECT_EQ(store.AllocClipPoints()->getId(), 3u);

    // The same boxes again.
    fileAll();
    // Refilling draws only on freed memory, so neither count grows.
    EXPECT_EQ(store.dataBlockCount(), blocks);
    EXPECT_EQ(store.privateBucketCount(), buckets);
}

TEST_F(Store, AfterResetRecordsAreHandedOutInTheOrderOfTheirLists)
{
    // Each list of all records starts with the newest record, and so does
    // each free list after a reset.
    auto bucketOf = [](const Unit* unit) {
        // A slot minus its index gives the bucket's slot 0, which identifies the bucket without
        // reading its header.
        auto* slot = static_cast<const SpaceData::stuPriUnit*>(unit->pSearchLink);
        return reinterpret_cast<const char*>(slot - unit->ucPrivateSlot);
    };
    // Pane 0's bucket, made first.
    const char* olderBucket = bucketOf(file(100, 100, 200, 200));
    // Pane 1's bucket, made second.
    const char* newerBucket = bucketOf(file(kRootPane + 100, 100, kRootPane + 200, 200));
    // Crosses x = 3 * 2^27, so it touches panes 2 and 3.
    Unit* spanning = file(kRootPane * 3 - 10, 100, kRootPane * 3 + 10, 200);
    // Pane 3's slot heads the chain and pane 2's slot follows, because panes are filed column by
    // column with each new slot going first.
    const auto* lastSlot = static_cast<const SpaceData::stuPubUnit*>(spanning->pSearchLink);
    const SpaceData::stuPublicData* rightBlock = blockOfPublic(lastSlot);
    const SpaceData::stuPublicData* leftBlock = blockOfPublic(lastSlot->nextOfGraphUnit());

    ASSERT_TRUE(store.ReSet());
    // The newest bucket comes off the free list first, so pane 0 now gets the bucket that pane 1
    // used before.
    EXPECT_EQ(bucketOf(file(100, 100, 200, 200)), newerBucket);
    EXPECT_EQ(bucketOf(file(kRootPane + 100, 100, kRootPane + 200, 200)), olderBucket);
    spanning = file(kRootPane * 3 - 10, 100, kRootPane * 3 + 10, 200);
    lastSlot = static_cast<const SpaceData::stuPubUnit*>(spanning->pSearchLink);
    // The public blocks come back in the same arrangement.
    EXPECT_EQ(blockOfPublic(lastSlot), rightBlock);
    EXPECT_EQ(blockOfPublic(lastSlot->nextOfGraphUnit()), leftBlock);
}

TEST_F(Store, HeapUnitsAreFreedOnlyByFree)
{
    Unit* unit = nullptr;
    // With false in the argument after the id, the unit is not pooled and has index 0.
    ASSERT_TRUE(store.BulidGraphUnitNew(&param, 0, unit, 1, 1, 5, 5, 2, false, nullptr, false, false, 1));
    EXPECT_FALSE(unit->bPooled);
    EXPECT_EQ(unit->uiIndex, 0u);
    // Zeroed heap records, since freeing the unit releases its record and the record's arrays, as
    // the comment below says.
    auto* record = static_cast<SpaceData::stuLinesPropery*>(std::calloc(1, SpaceData::c_uiLinesProperySize));
    record->pUnit = static_cast<SpaceData::stuProperyUnit*>(std::calloc(1, sizeof(SpaceData::stuProperyUnit)));
    // Two points, with one entry per point in puiX and in puiY.
    record->pUnit->uiCount = 2;
    record->pUnit->puiX = static_cast<uint32_t*>(std::calloc(2, sizeof(uint32_t)));
    record->pUnit->puiY = static_cast<uint32_t*>(std::calloc(2, sizeof(uint32_t)));
    // Attaches the record as the unit's data and sets its kind.
    SpaceData::BulidLines(unit, nullptr, record);
    EXPECT_EQ(unit->kind(), uint32_t(SpaceData::kLines));

    Unit* same = unit;
    // DelGrapUnit leaves a heap unit alone: the pointer is not nulled and pData is still the
    // record.
    store.DelGrapUnit(same);
    EXPECT_EQ(same, unit);
    EXPECT_EQ(unit->pData, record);
    // The sanitizer build sees the unit, its record and its run go.
    store.Free(unit, false, nullptr);
}

TEST_F(Store, FreeingAUnitReleasesWhatItsKindOwns)
{
    // A record that stays with its maker; freeing it from here would be
    // freeing stack memory.
    SpaceData::stuOwnerDrawPropery ownerDraw{};
    Ky::stuLineGraphProperty lineProperty;
    lineProperty.uiColor = 0x00FF00u;

    std::deque<int64_t> ids{40, 30};
    Ky::KySubEntityIdArray* path = SpaceData::AllocSubEntityId(&ids);
    ASSERT_NE(path, nullptr);
    // Units built from param now carry the path.
    param.pSubEntityIdArray = path;

    Unit* owner = file(1, 1, 2, 2, 40);
    SpaceData::BulidOwnerDrawPropery(owner, nullptr, &ownerDraw);
    Unit* line = file(3, 3, 4, 4, 40);
    SpaceData::BulidLine(line, &lineProperty);
    // One reference held by this case plus one for each unit built with the path.
    EXPECT_EQ(path->uiRefCount, 3u);
    EXPECT_EQ(owner->subEntityIds(), path);
    // The main entity id is 40, the path's outermost id and the first one given.
    EXPECT_EQ(SpaceData::getMainEntityId(owner), 40);

    Unit* viewport = file(5, 5, 6, 6, 41);
    // Zeroed, so its boundary count is 0.
    auto* record = static_cast<SpaceData::stuViewPortPropery*>(std::calloc(1, SpaceData::c_uiViewPortProperySize));
    record->pDisplayHandle = KyDisplay::InitDisplay(nullptr);
    SpaceData::BulidViewPort(viewport, nullptr, record);

    // Deleting owner drops its path reference and leaves the stack record in place.
    store.DelGrapUnitAndPriPubConnection(owner);
    EXPECT_EQ(path->uiRefCount, 2u);
    // Deleting owner did not touch the line's record.
    EXPECT_EQ(lineProperty.uiColor, 0x00FF00u);
    path->freeRef();
    // The last unit holding the path deletes it; the viewport unit releases
    // its display handle although its boundary count is 0.
    store.DelGrapUnitAndPriPubConnection(line);
    // Deleting line does not change its record either; the record belongs to this case.
    EXPECT_EQ(lineProperty.uiColor, 0x00FF00u);
    EXPECT_EQ(lineProperty.puiColor, &lineProperty.uiColor);
    // Frees the calloc'd viewport record and its display handle.
    store.DelGrapUnitAndPriPubConnection(viewport);
}

TEST_F(Store, RecordsWithoutAUnitAreFreedByKind)
{
    // A zeroed heap record with three-entry arrays.
    auto* arc = static_cast<SpaceData::stuPlArcFillPropery*>(std::calloc(1, SpaceData::c_uiPlArcFillProperySize));
    arc->uiCount = 3;
    arc->pdX = static_cast<double*>(std::calloc(3, sizeof(double)));
    arc->pdY = static_cast<double*>(std::calloc(3, sizeof(double)));
    // Frees the arrays and then the record, according to the kind passed.
    SpaceData::FreePropDataEx(arc, SpaceData::kPlArcFill);

    auto* dashed = static_cast<SpaceData::stuPlDashedLineFillPropery*>(
        std::calloc(1, SpaceData::c_uiPlDashedLineFillProperySize));
    dashed->pDoubleArray =
        static_cast<SpaceData::stuUnitDoubleArray*>(std::calloc(1, sizeof(SpaceData::stuUnitDoubleArray)));
    dashed->pDoubleArray->pdX = static_cast<double*>(std::calloc(1, sizeof(double)));
    dashed->pDoubleArray->pdY = static_cast<double*>(std::calloc(1, sizeof(double)));
    SpaceData::FreePropDataEx(dashed, SpaceData::kPlDashedLineFill);
    // A null array is accepted.
    SpaceData::FreeUnitDoubleArray(nullptr);
}

TEST_F(Store, VirtualMarksCoverTheWholeChain)
{
    Unit* a = file(1, 1, 2, 2, 9);
    Unit* b = nullptr;
    // Naming a as the previous unit puts b in a's entity; c then follows b.
    ASSERT_TRUE(store.BulidGraphUnitNew(&param, 0, b, 3, 3, 4, 4, 9, true, a, false, false, 1));
    Unit* c = nullptr;
    ASSERT_TRUE(store.BulidGraphUnitNew(&param, 0, c, 5, 5, 6, 6, 9, true, b, false, false, 1));
    // Setting the flag from the middle of the chain reaches both ends.
    SpaceData::SetEntityDisplayDataVirtualFalg(b, true);
    for (const Unit* unit : {a, b, c})
        EXPECT_NE(unit->uiFlag & SpaceData::c_uiFlagVirtual, 0u);
    // Clearing it from the tail reaches the head.
    SpaceData::SetEntityDisplayDataVirtualFalg(c, false);
    for (const Unit* unit : {a, b, c})
        EXPECT_EQ(unit->uiFlag & SpaceData::c_uiFlagVirtual, 0u);
}

// ---------------------------------------------------------------- clip boundaries

class ClipIdStore : public SpaceData
{
public:
    // No view, as in the fixture.
    ClipIdStore() : SpaceData(nullptr) {}
    using SpaceData::setClipIdCount;
};

TEST(StoreClipBoundaries, IdsRunOnPast65536AndSkipLiveOnesAfterAWrap)
{
    ClipIdStore store;
    KyClipPoints* last = nullptr;
    // Ids count up from 1, and the loop runs one past 65536 to show that they do not wrap at 16
    // bits.
    for (uint32_t expected = 1; expected <= 65537; ++expected) {
        last = store.AllocClipPoints();
        if (expected <= 3) {
            EXPECT_EQ(last->getId(), expected);
        }
    }
    EXPECT_EQ(last->getId(), 65537u);
    EXPECT_EQ(store.getClipIdCount(), 65537u);

    ClipIdStore wrapping;
    wrapping.AllocClipPoints();
    wrapping.AllocClipPoints();
    // Forces the counter to the largest 32-bit value while ids 1 and 2 are still held by live
    // boundaries.
    wrapping.setClipIdCount(0xFFFFFFFFu);
    // The next id wraps and steps over the live ones, giving 3.
    EXPECT_EQ(wrapping.AllocClipPoints()->getId(), 3u);
    EXPECT_EQ(wrapping.AllocClipPoints()->getId(), 4u);
}

// ---------------------------------------------------------------- sub-entity paths

TEST(SubEntityPaths, PathsHoldTheIdsInnermostFirst)
{
    const std::deque<int64_t> empty;
    const std::deque<int64_t> withZero{5, 0, 9};
    // An empty list, a list that contains 0, or null all give no path.
    EXPECT_EQ(SpaceData::AllocSubEntityId(&empty), nullptr);
    EXPECT_EQ(SpaceData::AllocSubEntityId(&withZero), nullptr);
    EXPECT_EQ(SpaceData::AllocSubEntityId(nullptr), nullptr);

    const std::deque<int64_t> ids{5, 0x7000000000000009};
    Ky::KySubEntityIdArray* path = SpaceData::AllocSubEntityId(&ids);
    ASSERT_NE(path, nullptr);
    // One reference, the caller's.
    EXPECT_EQ(path->uiRefCount, 1u);
    ASSERT_EQ(path->usCount, 2u);
    // Stored reversed: the last id given comes first.
    EXPECT_EQ(path->pIds[0], 0x7000000000000009);
    EXPECT_EQ(path->pIds[1], 5);
    // isValid accepts the first id given and rejects the last.
    EXPECT_TRUE(path->isValid(5));
    EXPECT_FALSE(path->isValid(0x7000000000000009));

    SpaceData::stuGraphUnit unit{};
    unit.llEntityId = 0x6000000000000077;
    Ky::KySubEntityIdArrayGetSubEntityIdsMap decoded;
    const Ky::KySubEntityIdArrayGetSubEntityIds* none = decoded.get(&unit);
    // Without a path, the decoded entry has an empty path, sub id 0, and the unit's own id as main
    // id.
    EXPECT_EQ(none->usPathLength, 0u);
    EXPECT_EQ(none->pPath, nullptr);
    EXPECT_EQ(none->llSubEntityId, 0);
    EXPECT_EQ(none->llMainEntityId, 0x6000000000000077);
    // The map keeps one entry per unit, so a second get returns the same entry.
    EXPECT_EQ(decoded.get(&unit), none);

    SpaceData::stuGraphUnit nested{};
    nested.llEntityId = 77;
    nested.setSubEntityIds(path);
    const Ky::KySubEntityIdArrayGetSubEntityIds* full = decoded.get(&nested);
    // The decoded path is the unit's own id followed by the stored ids: 77, then the last id
    // given, then 5.
    ASSERT_EQ(full->usPathLength, 3u);
    EXPECT_EQ(full->pPath[0], 77);
    EXPECT_EQ(full->pPath[1], 0x7000000000000009);
    EXPECT_EQ(full->pPath[2], 5);
    EXPECT_EQ(full->llSubEntityId, 77);
    // The main id is the outermost id, 5, and the sub id is the unit's own.
    EXPECT_EQ(full->llMainEntityId, 5);
    {
        Ky::KySubEntityIdArrayAutoPtr holder(path);
    }
}

// ---------------------------------------------------------------- segment clipping

struct ClipCase
{
    const char* name;
    double x1, y1, x2, y2;
    // Whether any part of the segment lies in the range.
    bool kept;
    // Expected clipped ends, or the invalid marker when the segment is rejected.
    double ox1, oy1, ox2, oy2;
    // Expected codes of the original ends.
    uint8_t code1, code2;
};

TEST(StoreSegmentClipping, EveryFormClipsToTheRange)
{
    // Largest 32-bit value, written to every output of a rejected segment.
    const double invalid = 4294967295.0;
    // The codes these cases pin down are 1 for x < 0, 2 for x beyond 1073741824, 4 for y < 0 and 8
    // for y beyond it, ORed together, so -1e200 on both axes gives 5. Across a corner, the line y
    // = 1 - x meets x = 0 at y = 1 and y = 0 at x = 1. Past a corner, y = -1 - x is still below 0
    // at x = 0. Beyond the top right, the slope is 0.5, so 24 past the edge y is 1073741812.
    const ClipCase cases[] = {
        {"inside", 1.5, 2.5, 30.25, 40.75, true, 1.5, 2.5, 30.25, 40.75, 0, 0},
        {"first end left", -10, 5, 10, 5, true, 0, 5, 10, 5, 1, 0},
        {"both ends left", -10, 5, -1, 8, false, invalid, invalid, invalid, invalid, 1, 1},
        {"across a corner", -1, 2, 2, -1, true, 0, 1, 1, 0, 1, 4},
        {"past a corner", -2, 1, 1, -2, false, invalid, invalid, invalid, invalid, 1, 4},
        {"on the border", 0, 1073741824, 1073741824, 0, true, 0, 1073741824, 1073741824, 0, 0, 0},
        {"beyond the top right", 1073741800, 1073741800, 1073741900, 1073741850, true, 1073741800, 1073741800,
         1073741824, 1073741812, 0, 10},
        {"far-out ends across the range", -1e200, -1e200, 1e200, 1e200, true, 0, 0, 1073741824, 1073741824, 5, 10},
        {"far-out ends past the range", -3e300, 1e300, 1e300, -3e300, false, invalid, invalid, invalid, invalid, 9,
         6},
    };
    SpaceData store(nullptr);
    for (const ClipCase& c : cases) {
        SCOPED_TRACE(c.name);
        double x1 = c.x1, y1 = c.y1, x2 = c.x2, y2 = c.y2;
        double d[4];
        // The codes start at 9, so a case that expects 0 shows they were written.
        uint8_t code1 = 9, code2 = 9;
        // The double form clips its reference arguments as well as filling d.
        EXPECT_EQ(store.LineClipDouble(x1, y1, x2, y2, d[0], d[1], d[2], d[3], code1, code2), c.kept);
        EXPECT_EQ(code1, c.code1);
        EXPECT_EQ(code2, c.code2);
        const double expected[4] = {c.ox1, c.oy1, c.ox2, c.oy2};
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(d[i], expected[i], 1e-9) << i;
        if (c.kept) {
            EXPECT_NEAR(x1, c.ox1, 1e-9) << "the reference form leaves the clipped end";
        }

        x1 = c.x1, y1 = c.y1, x2 = c.x2, y2 = c.y2;
        uint32_t u[4];
        // The integer form truncates, so 1.5 gives 1 and 30.25 gives 30.
        EXPECT_EQ(store.LineClip(x1, y1, x2, y2, u[0], u[1], u[2], u[3], code1, code2), c.kept);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(u[i], uint32_t(expected[i] + 1e-9)) << i;

        // Same results when the function works on copies of the corners.
        EXPECT_EQ(store.LineClipNoModifyParam(c.x1, c.y1, c.x2, c.y2, u[0], u[1], u[2], u[3], code1, code2),
                  c.kept);
        EXPECT_EQ(u[0], uint32_t(c.ox1 + 1e-9));
        EXPECT_EQ(code1, c.code1);
    }
    // The no-modify form works on copies.
    const double x1 = -10;
    uint32_t u[4];
    uint8_t code1, code2;
    store.LineClipNoModifyParam(x1, 5, 10, 5, u[0], u[1], u[2], u[3], code1, code2);
    EXPECT_EQ(x1, -10.0);
    double nan = std::nan(""), y = 0, x2 = 1, y2 = 1, d[4];
    // A NaN corner is rejected, and the outputs are set to the invalid marker.
    EXPECT_FALSE(store.LineClipDouble(nan, y, x2, y2, d[0], d[1], d[2], d[3], code1, code2));
    EXPECT_EQ(d[0], invalid);
}

TEST(StoreGridGeometry, PaneRangesCountBorderEdgesInBothPanes)
{
    struct
    {
        double x1, x2;
        uint32_t first, last;
    } cases[] = {
        {100, 200, 0, 0},
        {kRootPane - 10, kRootPane, 0, 1},
        {kRootPane, kRootPane + 10, 0, 1},
        {kRootPane + 1, kRootPane + 10, 1, 1},
        {-5, 2e9, 0, 7},
        {1073741824, 1073741824, 7, 7},
    };
    // The root level's box, with panes 2^27 wide.
    uint32_t x1 = 0, y1 = 0, x2 = SpaceData::c_uiX2, y2 = SpaceData::c_uiY2, byteNum = 27;
    // The expected columns follow the rule that GridAudit::paneSpan restates. A start at 2^27
    // gives column (2^27 - 1) >> 27 = 0, since a left edge on a border belongs to both panes. An
    // end at 2^27 gives 2^27 >> 27 = 1. Ends beyond the range clamp to columns 0 and 7.
    for (const auto& c : cases) {
        // Only x varies; y runs from 5 to 6 and stays in row 0.
        double a = c.x1, b = 5, d = c.x2, e = 6;
        uint32_t firstRow, firstColumn, lastRow, lastColumn;
        SpaceData::CalcPosAtSearchSpace(a, b, d, e, x1, y1, x2, y2, byteNum, firstRow, firstColumn, lastRow,
                                        lastColumn);
        EXPECT_EQ(firstColumn, c.first) << c.x1;
        EXPECT_EQ(lastColumn, c.last) << c.x2;
        EXPECT_EQ(firstRow, 0u);
        EXPECT_EQ(lastRow, 0u);
    }
}

// ---------------------------------------------------------------- randomized filing

// The engine's generator; two draws make a 30-bit value.
struct Draws
{
    // Seeded by the caller, so every run draws the same sequence.
    uint32_t state;
    uint32_t next()
    {
        // A linear congruential step.
        state = state * 214013u + 2531011u;
        // Bits 16 to 30 of the state, a value from 0 to 32767.
        return (state >> 16) & 0x7FFF;
    }
    // Fifteen bits and then fifteen more, a value from 0 to 2^30 - 1.
    uint32_t wide() { return next() << 15 | next(); }
    // Reduces by modulo to the range 0 to bound - 1; a bound of 0 would divide by zero.
    uint32_t below(uint32_t bound) { return wide() % bound; }
};

// Checks the whole grid and the static-object list against the units that
// should be filed: every slot's unit is live, every live unit is found
// exactly in the panes its box touches on the level that holds it, masks,
// back links and free chains agree, and nothing else is listed.
class GridAudit
{
public:
    // Holds a reference, so the store must outlive the audit.
    explicit GridAudit(const SpaceData& store) : m_store(store) {}

    // entities lists the chain of each live entity in link order, statics included; nothing else
    // may be filed in the store.
    void run(const std::vector<std::vector<Unit*>>& entities)
    {
        // Cleared on each run, so one audit object can run more than once.
        m_found.clear();
        m_bucketsInUse = 0;
        // Fills m_found with every grid slot and counts the buckets in use.
        walkLevel(m_store.rootSearchSpace(), nullptr);
        std::set<const Unit*> statics;
        size_t live = 0;
        for (const std::vector<Unit*>& chain : entities) {
            for (size_t i = 0; i < chain.size(); ++i) {
                const Unit* unit = chain[i];
                ++live;
                // Each chain must be linked exactly as recorded, with null at both ends.
                ASSERT_EQ(unit->pPrevOfEntity, i ? chain[i - 1] : nullptr);
                ASSERT_EQ(unit->pNextOfEntity, i + 1 < chain.size() ? chain[i + 1] : nullptr);
                if (unit->uiFlag & SpaceData::c_uiFlagStatic) {
                    statics.insert(unit);
                    ASSERT_EQ(m_found.count(unit), 0u) << "a static object in the grid";
                    continue;
                }
                checkPlace(unit);
                // An ASSERT inside a helper returns only from the helper, so the loop stops here
                // on a fatal failure.
                if (::testing::Test::HasFatalFailure())
                    return;
            }
        }
        // Each live grid unit was found, so any extra unit in m_found is a slot that removal left
        // behind.
        ASSERT_EQ(m_found.size() + statics.size(), live) << "a freed unit is still listed";
        const Unit* previous = nullptr;
        size_t listed = 0;
        for (const Unit* unit = m_store.GetStaticObject(); unit; unit = unit->pNext, ++listed) {
            ASSERT_TRUE(statics.count(unit)) << "the static list holds a unit that is not live";
            // The first one points back at the list's head node.
            ASSERT_TRUE(previous ? unit->pSearchLink == previous : unit->pSearchLink != nullptr);
            previous = unit;
        }
        ASSERT_EQ(listed, statics.size());
        // Every bucket not seen in a pane must be on the free list.
        ASSERT_EQ(m_store.privateBucketCount() - m_bucketsInUse, m_store.freePrivateBucketCount());
    }

    // The smallest pane size exponent of any level the audits walked.
    static uint32_t deepestByteNum() { return s_deepest; }

private:
    // Shared by every audit in the process, so a later reader sees the minimum over all audits run
    // so far.
    static inline uint32_t s_deepest = SpaceData::c_uiSpaceByteNum;

    struct Place
    {
        const SpaceData::stuSearchSpaceUnit* level;
        uint32_t pane;
        // The slot's address, compared against pSearchLink and the slot chain.
        const void* slot;
        // true for a slot in a public block, false for a slot in a private bucket.
        bool isPublic;
    };

    // Written as negated comparisons so that NaN clamps to low.
    static uint32_t clampTo(double value, uint32_t low, uint32_t high)
    {
        if (!(value > low))
            return low;
        if (!(value < high))
            return high;
        return uint32_t(value);
    }

    // Finds the columns and rows of the level's panes that the unit's box touches, clamped to the
    // level's box.
    static void paneSpan(const Unit* unit, const SpaceData::stuSearchSpaceUnit& level, uint32_t& c1, uint32_t& r1,
                         uint32_t& c2, uint32_t& r2)
    {
        const uint32_t x1 = clampTo(unit->dX, level.uiX1, level.uiX2);
        const uint32_t x2 = clampTo(unit->dX + double(unit->fWidth), level.uiX1, level.uiX2);
        const uint32_t y1 = clampTo(unit->dY, level.uiY1, level.uiY2);
        const uint32_t y2 = clampTo(unit->dY + double(unit->fHeight), level.uiY1, level.uiY2);
        const uint32_t s = level.uiByteNum;
        // A left edge on a border also counts in the pane to its left: x1 = X1 + 2^s gives (2^s -
        // 1) >> s = 0. At the level's own left edge the column is 0.
        c1 = x1 > level.uiX1 ? (x1 - level.uiX1 - 1) >> s : 0;
        // A right edge on a border counts in the pane to its right: x2 = X1 + 2^s gives column 1,
        // and reaching the level's right edge gives the last column, 7.
        c2 = x2 < level.uiX2 ? (x2 - level.uiX1) >> s : 7;
        r1 = y1 > level.uiY1 ? (y1 - level.uiY1 - 1) >> s : 0;
        r2 = y2 < level.uiY2 ? (y2 - level.uiY1) >> s : 7;
    }

    // A free slot holds the next free slot where a used one holds its unit.
    template <typename Slot>
    static void checkFreeChain(const Slot* first, const Slot* slots, uint32_t count, uint32_t mask)
    {
        uint32_t freeSeen = 0;
        for (const Slot* slot = first; slot; slot = slot->pNextFree) {
            // Every free slot lies inside the block.
            ASSERT_TRUE(slot >= slots && slot < slots + count);
            const uint32_t at = uint32_t(slot - slots);
            ASSERT_EQ(mask & (1u << at), 0u);
            ASSERT_EQ(freeSeen & (1u << at), 0u) << "a slot twice on the free chain";
            freeSeen |= 1u << at;
        }
        // 1u << 32 is undefined, so the mask for a 32-slot class is written out in full.
        const uint32_t all = count == 32 ? 0xFFFFFFFFu : (1u << count) - 1;
        // Used slots and free slots together must cover every slot.
        ASSERT_EQ(freeSeen | mask, all) << "a free slot off the free chain";
    }

    void walkLevel(const SpaceData::stuSearchSpaceUnit& level, const SpaceData::stuSearchSpaceUnit* parent)
    {
        s_deepest = std::min(s_deepest, level.uiByteNum);
        if (parent) {
            ASSERT_EQ(level.pNextFree, nullptr) << "a level in use on the free list";
            // Each level down splits a pane into 8 columns, so its shift drops by 3.
            ASSERT_EQ(level.uiByteNum, parent->uiByteNum - 3);
            // Levels with a shift of 12 or less are leaves.
            ASSERT_EQ(level.uiIsLeaf, level.uiByteNum <= 12 ? 1u : 0u);
            // A child level spans exactly one pane of its parent.
            ASSERT_EQ(level.uiX2 - level.uiX1, 1u << parent->uiByteNum);
        }
        for (uint32_t index = 0; index < 64; ++index) {
            const SpaceData::stuSearchPane& pane = level.panes[index];
            const SpaceData::stuPublicData* before = nullptr;
            std::set<const SpaceData::stuPublicData*> withFree;
            for (const SpaceData::stuPublicData* block = pane.pPublic; block; block = block->pNext) {
                // ppPrev points at the link that points to this block, which is the pane's head
                // for the first block.
                ASSERT_EQ(block->ppPrev, before ? &before->pNext : &pane.pPublic);
                ASSERT_NE(block->uiMask, 0u) << "an empty block stays listed";
                // Public blocks come in classes of 1, 2 and 4 slots.
                ASSERT_TRUE(block->ucCapacity == 1 || block->ucCapacity == 2 || block->ucCapacity == 4);
                ASSERT_EQ(block->uiMask >> block->ucCapacity, 0u) << "a slot beyond the block's capacity";
                for (uint32_t i = 0; i < block->ucCapacity; ++i) {
                    const SpaceData::stuPubUnit& slot = block->units[i];
                    ASSERT_EQ(slot.index(), i) << "a slot's index is its place in its block";
                    if (!(block->uiMask & (1u << i)))
                        continue;
                    ASSERT_NE(slot.pGraphUnit, nullptr);
                    // A unit may appear in many panes, and every place it appears is kept.
                    m_found[slot.pGraphUnit].push_back({&level, index, &slot, true});
                }
                // A block with a free slot must be on the open chain, and a full block must still
                // know its pane.
                if (block->uiMask != SpaceData::c_uiPublicFullMask)
                    withFree.insert(block);
                else
                    ASSERT_EQ(block->pPane, &pane) << "a full block without its pane";
                checkFreeChain(block->freeUnit(), block->units, block->ucCapacity, block->uiMask);
                if (::testing::Test::HasFatalFailure())
                    return;
                before = block;
            }
            before = nullptr;
            for (const SpaceData::stuPublicData* block = pane.pPublicFree; block; block = block->pNextFree) {
                ASSERT_EQ(block->ppPrevFree, before ? &before->pNextFree : &pane.pPublicFree);
                // Each open block appears once on the open chain, and no other block appears
                // there.
                ASSERT_EQ(withFree.erase(block), 1u) << "a full or foreign block on the open chain";
                before = block;
            }
            ASSERT_TRUE(withFree.empty()) << "an open block is off the open chain";
            switch (pane.privateKind()) {
            case SpaceData::kPrivateNone:
                // kPrivateNone leaves uiPrivate at zero.
                ASSERT_EQ(pane.uiPrivate, 0u);
                break;
            case SpaceData::kPrivateBucket: {
                // Leaf levels hold units only in public blocks.
                ASSERT_FALSE(level.uiIsLeaf) << "a private bucket on a leaf level";
                const SpaceData::stuPrivateData* bucket = pane.bucket();
                ++m_bucketsInUse;
                ASSERT_EQ(bucket->pPane, &pane);
                ASSERT_NE(bucket->uiMask, 0u);
                ASSERT_TRUE(bucket->ucCapacity == 4 || bucket->ucCapacity == 8 || bucket->ucCapacity == 16 ||
                            bucket->ucCapacity == 32);
                for (uint32_t i = 0; i < bucket->ucCapacity; ++i) {
                    const SpaceData::stuPriUnit& slot = bucket->units[i];
                    if (!(bucket->uiMask & (1u << i)))
                        continue;
                    ASSERT_NE(slot.pGraphUnit, nullptr);
                    // ucPrivateSlot must match, since paneOfPrivate walks back with it.
                    ASSERT_EQ(slot.pGraphUnit->ucPrivateSlot, i) << "a unit's slot index is its place in its bucket";
                    m_found[slot.pGraphUnit].push_back({&level, index, &slot, false});
                }
                checkFreeChain(bucket->freeUnit(), bucket->units, bucket->ucCapacity, bucket->uiMask);
                break;
            }
            case SpaceData::kPrivateLevel: {
                ASSERT_FALSE(level.uiIsLeaf);
                const SpaceData::stuSearchSpaceUnit* child = pane.childLevel();
                // Pane index = row * 8 + column, so the child's corner lies that many parent pane
                // widths in from the level's corner.
                ASSERT_EQ(child->uiX1, level.uiX1 + ((index % 8) << level.uiByteNum));
                ASSERT_EQ(child->uiY1, level.uiY1 + ((index / 8) << level.uiByteNum));
                // Recurses into the child level; a fatal failure there stops this loop through the
                // check below.
                walkLevel(*child, &level);
                break;
            }
            default:
                FAIL() << "unknown pane kind";
            }
            if (::testing::Test::HasFatalFailure())
                return;
        }
    }

    void checkPlace(const Unit* unit)
    {
        auto found = m_found.find(unit);
        ASSERT_NE(found, m_found.end()) << "a live unit is missing from the grid";
        const std::vector<Place>& places = found->second;
        // The unit's level is the one where its first place was found; the public case below
        // checks that every other place shares it.
        const SpaceData::stuSearchSpaceUnit& level = *places.front().level;
        // Below the root a unit lies in its level's box, once the parts of it
        // beyond the range are cut off.
        const double high = SpaceData::c_uiX2;
        // The box is first cut to the range, since a unit reaching out of the range keeps its
        // unclipped box.
        ASSERT_TRUE(std::max(unit->dX, 0.0) >= level.uiX1 && std::max(unit->dY, 0.0) >= level.uiY1 &&
                    std::min(unit->dX + double(unit->fWidth), high) <= level.uiX2 &&
                    std::min(unit->dY + double(unit->fHeight), high) <= level.uiY2)
            << "a unit outside its level's box";
        uint32_t c1, r1, c2, r2;
        paneSpan(unit, level, c1, r1, c2, r2);
        // A unit is private only when its level is not a leaf and its box lies inside one pane.
        const bool single = !level.uiIsLeaf && c1 == c2 && r1 == r2;
        const bool isPublic = (unit->uiFlag & SpaceData::c_uiFlagPublic) != 0;
        ASSERT_EQ(isPublic, !single) << "a unit filed in the wrong kind of list";
        if (single) {
            ASSERT_EQ(places.size(), 1u);
            ASSERT_FALSE(places[0].isPublic);
            // r1 * 8 + c1 is the pane index.
            ASSERT_EQ(places[0].pane, r1 * 8 + c1);
            ASSERT_EQ(unit->pSearchLink, places[0].slot);
            return;
        }
        std::set<uint32_t> expected, listed;
        // Every pane of the span, by row and then column.
        for (uint32_t row = r1; row <= r2; ++row)
            for (uint32_t column = c1; column <= c2; ++column)
                expected.insert(row * 8 + column);
        std::set<const void*> slots;
        for (const Place& place : places) {
            ASSERT_TRUE(place.isPublic);
            ASSERT_EQ(place.level, &level) << "public slots on two levels";
            ASSERT_TRUE(listed.insert(place.pane).second) << "a unit twice in one pane";
            slots.insert(place.slot);
        }
        ASSERT_EQ(listed, expected);
        size_t chained = 0;
        // The slot chain from pSearchLink must reach each of the unit's slots exactly once.
        for (auto* slot = static_cast<const SpaceData::stuPubUnit*>(unit->pSearchLink); slot;
             slot = slot->nextOfGraphUnit(), ++chained)
            ASSERT_TRUE(slots.count(slot)) << "the slot chain leaves the unit's slots";
        ASSERT_EQ(chained, slots.size());
    }

    const SpaceData& m_store;
    // Every slot seen in the grid, keyed by the unit it holds.
    std::map<const Unit*, std::vector<Place>> m_found;
    // Buckets seen in panes, compared against the store's free bucket count.
    size_t m_bucketsInUse = 0;
};

TEST_F(Store, RandomFilingRemovalAndRefilingKeepTheGridConsistent)
{
    // A fixed seed makes every run the same.
    Draws draws{20261212};
    std::vector<std::vector<Unit*>> entities;
    int64_t nextId = 1;
    // Pane width at shift 24, the first child level.
    const double pane24 = 16777216.0;

    auto drawBox = [&](double& x1, double& y1, double& x2, double& y2) {
        // Eight shapes, each aimed at a case the grid handles differently.
        const uint32_t shape = draws.below(8);
        double w = draws.below(100), h = draws.below(100);
        switch (shape) {
        case 0: // anywhere, small
            x1 = draws.below(SpaceData::c_uiX2);
            y1 = draws.below(SpaceData::c_uiY2);
            break;
        case 1: // one crowded spot: splits down to the leaf level
        case 2:
            // The crowded spot lies in child pane column 5, row 3 of root pane 0; the many units
            // filed there force splits down to the leaf level.
            x1 = 5 * pane24 + draws.below(20000);
            y1 = 3 * pane24 + draws.below(20000);
            w = draws.below(3000);
            h = draws.below(50);
            break;
        case 3: // starting on a pane border of some level
            // Multiples of 2^24, or of 4096 * 8 = 2^15, the pane width at shift 15.
            x1 = draws.below(64) * (draws.next() % 2 ? pane24 : 4096.0 * 8);
            y1 = draws.below(64) * pane24;
            break;
        case 4: // wide
            x1 = draws.below(SpaceData::c_uiX2);
            y1 = draws.below(SpaceData::c_uiY2);
            // Up to 2^29 wide, so such a box can span several root panes.
            w = draws.below(1u << 29);
            h = draws.below(1u << 28);
            break;
        case 5: // reaching out of the range
            // Starts left of x = 0 and near the top of the range, so the box can reach beyond
            // both.
            x1 = -double(draws.below(1000));
            y1 = SpaceData::c_uiY2 - double(draws.below(1000));
            w = draws.below(5000);
            h = draws.below(5000);
            break;
        case 6: // wholly out of the range
            // Always out of range: x2 stays below -9900.
            x1 = -10000.0 - draws.below(1000);
            y1 = draws.below(1000);
            break;
        default: // near the crowded spot, crossing its child panes
            // Around x = 5 * 2^24, so many of these boxes cross that child pane border.
            x1 = 5 * pane24 - draws.below(300000);
            y1 = 3 * pane24 + draws.below(300000);
            w = draws.below(600000);
            break;
        }
        x2 = x1 + w;
        y2 = y1 + h;
        // One box in four has its x corners reversed, and the builders must put them in order.
        if (draws.next() % 4 == 0)
            std::swap(x1, x2);
    };

    // A unit of either builder; null when a property unit misses the range.
    auto build = [&](Unit* previous, int64_t id) -> Unit* {
        double x1, y1, x2, y2;
        drawBox(x1, y1, x2, y2);
        Unit* unit = nullptr;
        // One unit in four comes from the property builder, and half of those are built as
        // segments.
        if (draws.next() % 4 == 0) {
            // Leaves unit null when the box misses the range; the caller skips such units.
            store.BulidGraphUnit(&param, false, nullptr, 0, nullptr, nullptr, 0, unit, x1, y1, x2, y2, id, true,
                                 previous, draws.next() % 2 == 0, 0, false, false);
            return unit;
        }
        // Mode 1 always builds; a unit outside the range becomes static.
        EXPECT_TRUE(store.BulidGraphUnitNew(&param, 0, unit, x1, y1, x2, y2, id, true, previous, false, false, 1));
        return unit;
    };
    auto fileOne = [&](Unit* unit) {
        if (unit->uiFlag & SpaceData::c_uiFlagStatic)
            store.AddStaticObject(unit);
        else
            EXPECT_TRUE(store.AddGraphUnit(unit));
    };

    for (int step = 1; step <= 30000; ++step) {
        const uint32_t op = draws.below(100);
        // Out of 100 draws, 55 build an entity, 35 remove one and 9 delete a list; a draw of 99
        // resets the store one time in eight, so about once in 800 steps.
        if (op < 55) {
            // An entity of one to four units, filed as built or all at the end
            // in another order.
            std::vector<Unit*> chain;
            const uint32_t count = 1 + draws.below(4);
            // One entity in three is filed only after all its units are built, tail first.
            const bool late = draws.next() % 3 == 0;
            const int64_t id = nextId++;
            for (uint32_t i = 0; i < count; ++i) {
                Unit* unit = build(chain.empty() ? nullptr : chain.back(), id);
                if (!unit)
                    continue;
                chain.push_back(unit);
                if (!late)
                    fileOne(unit);
            }
            if (late)
                for (auto unit = chain.rbegin(); unit != chain.rend(); ++unit)
                    fileOne(*unit);
            // One entity in five gets an extra unit built onto its tail and then freed with the
            // tail passed. The audit's link checks show the unit is gone from the chain.
            if (!chain.empty() && draws.next() % 5 == 0) {
                // One more unit that the builder drops without filing.
                if (Unit* dropped = build(chain.back(), id))
                    store.Free(dropped, true, chain.back());
            }
            if (!chain.empty())
                entities.push_back(std::move(chain));
        } else if (op < 90 && !entities.empty()) {
            // Any unit of any entity is picked; deleting it removes the whole entity.
            const size_t which = draws.below(uint32_t(entities.size()));
            std::vector<Unit*>& chain = entities[which];
            Unit* any = chain[draws.below(uint32_t(chain.size()))];
            store.DelGrapUnitAndPriPubConnection(any);
            ASSERT_EQ(any, nullptr);
            // Swap with the last entity and pop it.
            entities[which] = std::move(entities.back());
            entities.pop_back();
        } else if (op < 99 && entities.size() > 3) {
            // A list of entity chains whose heads are in the grid.
            Unit* list = nullptr;
            // Up to three heads are picked; a static head is skipped and stays in entities.
            for (int pick = 0; pick < 3; ++pick) {
                const size_t which = draws.below(uint32_t(entities.size()));
                Unit* head = entities[which].front();
                if (head->uiFlag & SpaceData::c_uiFlagStatic)
                    continue;
                // pNext strings the heads into a list for Del.
                head->pNext = list;
                list = head;
                entities[which] = std::move(entities.back());
                entities.pop_back();
            }
            // Del deletes every entity on the list and nulls the list pointer.
            store.Del(list);
            ASSERT_EQ(list, nullptr);
        } else if (op == 99 && draws.next() % 8 == 0) {
            // After ReSet no unit is live.
            ASSERT_TRUE(store.ReSet());
            entities.clear();
        }
        // Audit every 500 steps.
        if (step % 500 == 0) {
            SCOPED_TRACE(step);
            GridAudit(store).run(entities);
            if (HasFatalFailure())
                return;
        }
    }
    // Deleting each head removes the rest of its chain.
    for (std::vector<Unit*>& chain : entities)
        store.DelGrapUnitAndPriPubConnection(chain.front());
    entities.clear();
    GridAudit(store).run(entities);
    // With everything removed, no pane may hold anything.
    EXPECT_TRUE(levelEmpty(store.rootSearchSpace()));
    EXPECT_EQ(store.GetStaticObject(), nullptr);
    // The crowded spot took the grid down to its leaf levels.
    EXPECT_EQ(GridAudit::deepestByteNum(), 12u);
}
} // namespace
