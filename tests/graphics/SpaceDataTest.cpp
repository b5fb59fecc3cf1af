#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <deque>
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
constexpr double kRootPane = 134217728.0; // 2^27

// A store without a view, with helpers that build and file units.
class Store : public ::testing::Test
{
protected:
    // A pool unit of its own entity for the box, filed as the builders do.
    Unit* file(double x1, double y1, double x2, double y2, int64_t id = 1, int mode = 1)
    {
        Unit* unit = nullptr;
        if (!store.BulidGraphUnitNew(&param, 0, unit, x1, y1, x2, y2, id, true, nullptr, false, false, mode))
            return nullptr;
        if (unit->uiFlag & SpaceData::c_uiFlagStatic)
            store.AddStaticObject(unit);
        else
            EXPECT_TRUE(store.AddGraphUnit(unit));
        return unit;
    }

    // The level a private slot's bucket belongs to.
    static const SpaceData::stuSearchPane* paneOfPrivate(const Unit* unit)
    {
        auto* slot = static_cast<const SpaceData::stuPriUnit*>(unit->pSearchLink);
        const auto* bucket = reinterpret_cast<const SpaceData::stuPrivateData*>(
            reinterpret_cast<const char*>(slot - slot->uiIndex) - SpaceData::PriUnitToPrivateDataSize);
        return bucket->pPane;
    }

    static const SpaceData::stuPublicData* blockOfPublic(const SpaceData::stuPubUnit* slot)
    {
        return reinterpret_cast<const SpaceData::stuPublicData*>(
            reinterpret_cast<const char*>(slot - slot->uiIndex) - SpaceData::PubUnitToPublicDataSize);
    }

    static bool paneOnLevel(const SpaceData::stuSearchPane* pane, const SpaceData::stuSearchSpaceUnit* level)
    {
        return pane >= &level->panes[0] && pane <= &level->panes[63];
    }

    static const SpaceData::stuSearchSpaceUnit* childOf(const SpaceData::stuSearchPane& pane)
    {
        return pane.uiPrivateKind == SpaceData::kPrivateLevel
                   ? static_cast<const SpaceData::stuSearchSpaceUnit*>(pane.pPrivate)
                   : nullptr;
    }

    // True when no pane of the level or any level below holds anything.
    static bool levelEmpty(const SpaceData::stuSearchSpaceUnit& level)
    {
        for (const SpaceData::stuSearchPane& pane : level.panes) {
            if (pane.pPublic || pane.pPublicFree || pane.uiPrivateKind == SpaceData::kPrivateBucket)
                return false;
            if (const SpaceData::stuSearchSpaceUnit* child = childOf(pane); child && !levelEmpty(*child))
                return false;
        }
        return true;
    }

    SpaceData store{nullptr};
    Ky::stuDisplayParam param;
};

TEST_F(Store, ASinglePaneUnitSitsInOnePrivateBucket)
{
    Unit* unit = file(100, 100, 200, 200);
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->uiFlag & SpaceData::c_uiFlagPublic, 0u);
    const SpaceData::stuSearchPane& pane = store.rootSearchSpace().panes[0];
    ASSERT_EQ(pane.uiPrivateKind, SpaceData::kPrivateBucket);
    auto* bucket = static_cast<SpaceData::stuPrivateData*>(pane.pPrivate);
    EXPECT_EQ(bucket->uiMask, 1u);
    EXPECT_EQ(unit->pSearchLink, &bucket->units[0]);
    EXPECT_EQ(bucket->units[0].pGraphUnit, unit);
    EXPECT_EQ(paneOfPrivate(unit), &pane);
    EXPECT_EQ(unit->dX, 100.0);
    EXPECT_EQ(unit->fWidth, 100.0f);
}

TEST_F(Store, AUnitEndingOnARootPaneBorderIsListedInBothPanes)
{
    Unit* unit = file(kRootPane - 10, 100, kRootPane, 200);
    ASSERT_NE(unit, nullptr);
    EXPECT_NE(unit->uiFlag & SpaceData::c_uiFlagPublic, 0u);
    const auto* first = static_cast<const SpaceData::stuPubUnit*>(unit->pSearchLink);
    ASSERT_NE(first, nullptr);
    const SpaceData::stuPubUnit* second = first->pNextOfGraphUnit;
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->pNextOfGraphUnit, nullptr);
    EXPECT_EQ(first->pGraphUnit, unit);
    EXPECT_EQ(second->pGraphUnit, unit);
    // Panes are filed column by column, each new slot going first.
    const SpaceData::stuSearchSpaceUnit& root = store.rootSearchSpace();
    EXPECT_EQ(blockOfPublic(first)->pPane, &root.panes[1]);
    EXPECT_EQ(blockOfPublic(second)->pPane, &root.panes[0]);
    EXPECT_EQ(root.panes[0].uiPrivateKind, SpaceData::kPrivateNone);

    store.DelGrapUnitAndPriPubConnection(unit);
    EXPECT_EQ(unit, nullptr);
    EXPECT_TRUE(levelEmpty(root));
}

struct SplitCase
{
    const char* name;
    // Units are 10 wide at (x0 + i * step, y0); crowding ones share a child pane.
    double step;
    uint32_t expectedByteNum;
};

class BucketSplit : public Store, public ::testing::WithParamInterface<SplitCase>
{
};

TEST_P(BucketSplit, The33rdUnitOfAPaneMovesAllOfThemDown)
{
    const SplitCase& c = GetParam();
    std::vector<Unit*> units;
    for (int i = 0; i < 33; ++i) {
        units.push_back(file(100 + i * c.step, 100, 110 + i * c.step, 110, i + 1));
        ASSERT_NE(units.back(), nullptr);
    }
    const SpaceData::stuSearchPane& pane = store.rootSearchSpace().panes[0];
    const SpaceData::stuSearchSpaceUnit* child = childOf(pane);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->uiByteNum, 24u);
    EXPECT_EQ(child->uiX1, 0u);
    EXPECT_EQ(child->uiY1, 0u);
    EXPECT_EQ(child->uiX2, uint32_t(kRootPane));
    EXPECT_EQ(child->uiY2, uint32_t(kRootPane));
    EXPECT_EQ(child->uiIsLeaf, 0u);
    // Follow pane 0 down to the level that holds the units.
    const SpaceData::stuSearchSpaceUnit* level = child;
    while (level->uiByteNum > c.expectedByteNum)
        level = childOf(level->panes[0]);
    ASSERT_NE(level, nullptr);
    for (const Unit* unit : units) {
        EXPECT_EQ(unit->uiFlag & SpaceData::c_uiFlagPublic, 0u);
        EXPECT_TRUE(paneOnLevel(paneOfPrivate(unit), level)) << c.name;
    }

    for (Unit* unit : units)
        store.DelGrapUnitAndPriPubConnection(unit);
    EXPECT_TRUE(levelEmpty(store.rootSearchSpace()));
    EXPECT_EQ(store.freePrivateBucketCount(), store.privateBucketCount());
}

INSTANTIATE_TEST_SUITE_P(Store, BucketSplit,
                         ::testing::Values(SplitCase{"spread over child panes", 16777216.0 / 8, 24},
                                           SplitCase{"crowding one child pane", 16777216.0 / 64, 21}),
                         [](const ::testing::TestParamInfo<SplitCase>& info) {
                             return info.param.expectedByteNum == 24 ? std::string("Spread")
                                                                     : std::string("Crowded");
                         });

TEST_F(Store, AUnitFiledAfterAnotherOneReservesAgainForTheSplitItCauses)
{
    for (int i = 0; i < 31; ++i)
        ASSERT_NE(file(100 + i * 2097152.0, 100, 110 + i * 2097152.0, 110, i + 1), nullptr);
    const double lateX = 100 + 32 * 2097152.0, earlyX = 100 + 31 * 2097152.0;
    Unit* late = nullptr;
    ASSERT_TRUE(store.BulidGraphUnitNew(&param, 0, late, lateX, 100, lateX + 10, 110, 40, true, nullptr, false,
                                        false, 1));
    Unit* early = nullptr;
    ASSERT_TRUE(store.BulidGraphUnitNew(&param, 0, early, earlyX, 100, earlyX + 10, 110, 41, true, nullptr, false,
                                        false, 1));
    EXPECT_TRUE(store.AddGraphUnit(early));
    // The bucket is full now: filing the first-built unit splits it.
    EXPECT_TRUE(store.AddGraphUnit(late));
    const SpaceData::stuSearchSpaceUnit* child = childOf(store.rootSearchSpace().panes[0]);
    ASSERT_NE(child, nullptr);
    EXPECT_TRUE(paneOnLevel(paneOfPrivate(late), child));
    EXPECT_TRUE(paneOnLevel(paneOfPrivate(early), child));
}

TEST_F(Store, OnALeafLevelEveryUnitGoesToPublicBlocksWithoutLimit)
{
    // Tiny units in one spot push the grid down to its 4096-wide leaf panes.
    std::vector<Unit*> units;
    for (int i = 0; i < 73; ++i)
        units.push_back(file(100, 100, 110, 110, i + 1));
    const SpaceData::stuSearchSpaceUnit* level = &store.rootSearchSpace();
    while (const SpaceData::stuSearchSpaceUnit* child = childOf(level->panes[0]))
        level = child;
    EXPECT_EQ(level->uiByteNum, 12u);
    EXPECT_EQ(level->uiIsLeaf, 1u);
    int blocks = 0;
    for (const SpaceData::stuPublicData* block = level->panes[0].pPublic; block; block = block->pNext)
        ++blocks;
    EXPECT_EQ(blocks, 3);
    for (const Unit* unit : units) {
        ASSERT_NE(unit->uiFlag & SpaceData::c_uiFlagPublic, 0u);
        const auto* slot = static_cast<const SpaceData::stuPubUnit*>(unit->pSearchLink);
        EXPECT_EQ(blockOfPublic(slot)->pPane, &level->panes[0]);
        EXPECT_EQ(slot->pNextOfGraphUnit, nullptr);
    }
    // Emptying a full block and then others leaves the lists consistent.
    for (Unit* unit : units)
        store.DelGrapUnitAndPriPubConnection(unit);
    EXPECT_TRUE(levelEmpty(store.rootSearchSpace()));
}

TEST_F(Store, AddModesDecideBetweenGridStaticListAndNothing)
{
    Unit* unit = reinterpret_cast<Unit*>(1);
    EXPECT_FALSE(store.BulidGraphUnitNew(&param, 0, unit, -20, 5, -10, 8, 7, true, nullptr, false, false, 0));
    EXPECT_EQ(unit, nullptr);

    Unit* outside = file(-20, 5, -10, 8, 7, 1);
    ASSERT_NE(outside, nullptr);
    EXPECT_NE(outside->uiFlag & SpaceData::c_uiFlagStatic, 0u);
    EXPECT_EQ(store.GetStaticObject(), outside);
    Unit* inside3d = file(100, 100, 200, 200, 8, 2);
    ASSERT_NE(inside3d, nullptr);
    EXPECT_NE(inside3d->uiFlag & SpaceData::c_uiFlagStatic, 0u);
    EXPECT_EQ(store.GetStaticObject(), inside3d);
    EXPECT_EQ(inside3d->pNext, outside);
    EXPECT_TRUE(levelEmpty(store.rootSearchSpace()));

    // Corners passed right to left across x = 0 still reach into the range.
    for (int mode : {0, 1}) {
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
    EXPECT_EQ(store.GetStaticObject(), outside);
    store.DelGrapUnitAndPriPubConnection(outside);
    EXPECT_EQ(store.GetStaticObject(), nullptr);
}

TEST_F(Store, ClippingToTheRangeMarksTheUnitAndLinksTheChain)
{
    Unit* first = nullptr;
    ASSERT_TRUE(store.BulidGraphUnitNew(&param, 0, first, -10, 5, 10, 5, 3, true, nullptr, true, false, 0));
    EXPECT_EQ(first->dX, 0.0);
    EXPECT_EQ(first->fWidth, 10.0f);
    EXPECT_NE(first->uiFlag & SpaceData::c_uiFlagClipped, 0u);
    param.bVirtual = true;
    Unit* second = nullptr;
    ASSERT_TRUE(store.BulidGraphUnitNew(&param, 0, second, 1, 1, 2, 2, 3, true, first, true, false, 0));
    EXPECT_EQ(second->uiFlag & SpaceData::c_uiFlagClipped, 0u);
    EXPECT_NE(second->uiFlag & SpaceData::c_uiFlagVirtual, 0u);
    EXPECT_EQ(first->pNextOfEntity, second);
    EXPECT_EQ(second->pPrevOfEntity, first);
    EXPECT_EQ(SpaceData::getStart(second), first);
    EXPECT_EQ(SpaceData::getEnd(first), second);
    EXPECT_TRUE(store.AddGraphUnit(first));
    EXPECT_TRUE(store.AddGraphUnit(second));
    // Removing any unit of the chain removes the whole entity.
    Unit* any = second;
    store.DelGrapUnitAndPriPubConnection(any);
    EXPECT_TRUE(levelEmpty(store.rootSearchSpace()));
    // Both slots went back to the pool: the next two units reuse them.
    Unit* again = file(5, 5, 6, 6);
    Unit* againToo = file(7, 7, 8, 8);
    EXPECT_TRUE((again == first && againToo == second) || (again == second && againToo == first));
}

struct PropertyUnitCase
{
    double x1, y1, x2, y2;
    bool asSegment;
    bool built;
    uint32_t dX, dY;
    float width, height;
    uint32_t flags;
};

TEST_F(Store, PropertyUnitsAreClippedToTheRangeInWholeUnits)
{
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
        const bool built = store.BulidGraphUnit(&param, true, nullptr, 0, nullptr, nullptr, 0, unit, c.x1, c.y1,
                                                c.x2, c.y2, 4, true, nullptr, c.asSegment, 0, false, false);
        ASSERT_EQ(built, c.built) << c.x1 << " " << c.y1;
        if (!built) {
            EXPECT_EQ(unit, nullptr);
            continue;
        }
        EXPECT_EQ(unit->dX, c.dX);
        EXPECT_EQ(unit->dY, c.dY);
        EXPECT_EQ(unit->fWidth, c.width);
        EXPECT_EQ(unit->fHeight, c.height);
        EXPECT_EQ(unit->uiFlag, c.flags | SpaceData::c_uiFlagNotDisplay) << c.x1 << " " << c.y1;
        store.Free(unit, true, nullptr);
    }
}

// A boundary whose outline box (its last two points) spans `low` to `high`
// in drawing coordinates.
KyClipPoints* outlineClip(SpaceData& store, double low, double high)
{
    KyClipPoints* clip = store.AllocClipPoints();
    KcArray<KcGePoint2d>* loop = clip->allocData(false);
    for (const KcGePoint2d& point : {KcGePoint2d(low, low), KcGePoint2d(high, low), KcGePoint2d(high, high),
                                     KcGePoint2d(low, high), KcGePoint2d(low, low), KcGePoint2d(high, high)})
        loop->append(point);
    return clip;
}

TEST_F(Store, AUnitInsideItsBoundarysOutlineBoxNeedsNoClipping)
{
    KyViewData viewData(nullptr, 1000, 1000, 0);
    KyClipPoints* around = outlineClip(store, -1e12, 1e12);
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
        EXPECT_EQ(unit->pClipPoints, c.kept ? c.clip : nullptr);
        EXPECT_NE(unit->uiFlag & SpaceData::c_uiFlagMarker, 0u);
        EXPECT_EQ((unit->uiFlag & SpaceData::c_uiFlagKeepClip) != 0, c.keep);
        store.Free(unit, true, nullptr);
    }
}

TEST_F(Store, ResetEmptiesTheStoreAndRefillingReusesItsBlocks)
{
    auto fileAll = [this] {
        for (int i = 0; i < 1000; ++i) {
            const double x = (i * 7919 % 1000) * 1000000.0;
            const double y = (i * 104729 % 1000) * 1000000.0;
            ASSERT_NE(file(x, y, x + 5000.0 * (i % 50), y + 300, i + 1), nullptr);
        }
    };
    fileAll();
    ASSERT_NE(file(-20, 5, -10, 8, 5000), nullptr);
    store.AllocClipPoints();
    store.AllocClipPoints();
    const size_t blocks = store.dataBlockCount();
    EXPECT_GE(blocks, 1000u / 32);

    EXPECT_TRUE(store.ReSet());
    EXPECT_TRUE(levelEmpty(store.rootSearchSpace()));
    EXPECT_EQ(store.rootSearchSpace().uiByteNum, SpaceData::c_uiSpaceByteNum);
    EXPECT_EQ(store.rootSearchSpace().uiX2, SpaceData::c_uiX2);
    EXPECT_EQ(store.GetStaticObject(), nullptr);
    EXPECT_EQ(store.getClipIdCount(), 2u);
    EXPECT_EQ(store.AllocClipPoints()->getId(), 3u);

    fileAll();
    EXPECT_EQ(store.dataBlockCount(), blocks);
}

TEST_F(Store, HeapUnitsAreFreedOnlyByFree)
{
    Unit* unit = nullptr;
    ASSERT_TRUE(store.BulidGraphUnitNew(&param, 0, unit, 1, 1, 5, 5, 2, false, nullptr, false, false, 1));
    EXPECT_FALSE(unit->bPooled);
    EXPECT_EQ(unit->uiIndex, 0u);
    auto* record = static_cast<SpaceData::stuLinesPropery*>(std::calloc(1, SpaceData::c_uiLinesProperySize));
    record->pUnit = static_cast<SpaceData::stuProperyUnit*>(std::calloc(1, sizeof(SpaceData::stuProperyUnit)));
    record->pUnit->uiCount = 2;
    record->pUnit->puiX = static_cast<uint32_t*>(std::calloc(2, sizeof(uint32_t)));
    record->pUnit->puiY = static_cast<uint32_t*>(std::calloc(2, sizeof(uint32_t)));
    SpaceData::BulidLines(unit, nullptr, record);
    EXPECT_EQ(unit->kind(), uint32_t(SpaceData::kLines));

    Unit* same = unit;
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
    param.pSubEntityIdArray = path;

    Unit* owner = file(1, 1, 2, 2, 40);
    SpaceData::BulidOwnerDrawPropery(owner, nullptr, &ownerDraw);
    Unit* line = file(3, 3, 4, 4, 40);
    SpaceData::BulidLine(line, &lineProperty);
    EXPECT_EQ(path->uiRefCount, 3u);
    EXPECT_EQ(owner->pSubEntityIds, path);
    EXPECT_EQ(SpaceData::getMainEntityId(owner), 40);

    Unit* viewport = file(5, 5, 6, 6, 41);
    auto* record = static_cast<SpaceData::stuViewPortPropery*>(std::calloc(1, SpaceData::c_uiViewPortProperySize));
    record->pDisplayHandle = KyDisplay::InitDisplay(nullptr);
    SpaceData::BulidViewPort(viewport, nullptr, record);

    store.DelGrapUnitAndPriPubConnection(owner);
    EXPECT_EQ(path->uiRefCount, 2u);
    EXPECT_EQ(lineProperty.uiColor, 0x00FF00u);
    path->freeRef();
    // The last unit holding the path deletes it; the viewport unit releases
    // its display handle although its boundary count is 0.
    store.DelGrapUnitAndPriPubConnection(line);
    EXPECT_EQ(lineProperty.uiColor, 0x00FF00u);
    EXPECT_EQ(lineProperty.puiColor, &lineProperty.uiColor);
    store.DelGrapUnitAndPriPubConnection(viewport);
}

TEST_F(Store, RecordsWithoutAUnitAreFreedByKind)
{
    auto* arc = static_cast<SpaceData::stuPlArcFillPropery*>(std::calloc(1, SpaceData::c_uiPlArcFillProperySize));
    arc->uiCount = 3;
    arc->pdX = static_cast<double*>(std::calloc(3, sizeof(double)));
    arc->pdY = static_cast<double*>(std::calloc(3, sizeof(double)));
    SpaceData::FreePropDataEx(arc, SpaceData::kPlArcFill);

    auto* dashed = static_cast<SpaceData::stuPlDashedLineFillPropery*>(
        std::calloc(1, SpaceData::c_uiPlDashedLineFillProperySize));
    dashed->pDoubleArray =
        static_cast<SpaceData::stuUnitDoubleArray*>(std::calloc(1, sizeof(SpaceData::stuUnitDoubleArray)));
    dashed->pDoubleArray->pdX = static_cast<double*>(std::calloc(1, sizeof(double)));
    dashed->pDoubleArray->pdY = static_cast<double*>(std::calloc(1, sizeof(double)));
    SpaceData::FreePropDataEx(dashed, SpaceData::kPlDashedLineFill);
    SpaceData::FreeUnitDoubleArray(nullptr);
}

TEST_F(Store, VirtualMarksCoverTheWholeChain)
{
    Unit* a = file(1, 1, 2, 2, 9);
    Unit* b = nullptr;
    ASSERT_TRUE(store.BulidGraphUnitNew(&param, 0, b, 3, 3, 4, 4, 9, true, a, false, false, 1));
    Unit* c = nullptr;
    ASSERT_TRUE(store.BulidGraphUnitNew(&param, 0, c, 5, 5, 6, 6, 9, true, b, false, false, 1));
    SpaceData::SetEntityDisplayDataVirtualFalg(b, true);
    for (const Unit* unit : {a, b, c})
        EXPECT_NE(unit->uiFlag & SpaceData::c_uiFlagVirtual, 0u);
    SpaceData::SetEntityDisplayDataVirtualFalg(c, false);
    for (const Unit* unit : {a, b, c})
        EXPECT_EQ(unit->uiFlag & SpaceData::c_uiFlagVirtual, 0u);
}

// ---------------------------------------------------------------- clip boundaries

class ClipIdStore : public SpaceData
{
public:
    ClipIdStore() : SpaceData(nullptr) {}
    using SpaceData::setClipIdCount;
};

TEST(StoreClipBoundaries, IdsRunOnPast65536AndSkipLiveOnesAfterAWrap)
{
    ClipIdStore store;
    KyClipPoints* last = nullptr;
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
    wrapping.setClipIdCount(0xFFFFFFFFu);
    EXPECT_EQ(wrapping.AllocClipPoints()->getId(), 3u);
    EXPECT_EQ(wrapping.AllocClipPoints()->getId(), 4u);
}

// ---------------------------------------------------------------- sub-entity paths

TEST(SubEntityPaths, PathsHoldTheIdsInnermostFirst)
{
    const std::deque<int64_t> empty;
    const std::deque<int64_t> withZero{5, 0, 9};
    EXPECT_EQ(SpaceData::AllocSubEntityId(&empty), nullptr);
    EXPECT_EQ(SpaceData::AllocSubEntityId(&withZero), nullptr);
    EXPECT_EQ(SpaceData::AllocSubEntityId(nullptr), nullptr);

    const std::deque<int64_t> ids{5, 0x7000000000000009};
    Ky::KySubEntityIdArray* path = SpaceData::AllocSubEntityId(&ids);
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(path->uiRefCount, 1u);
    ASSERT_EQ(path->usCount, 2u);
    EXPECT_EQ(path->pIds[0], 0x7000000000000009);
    EXPECT_EQ(path->pIds[1], 5);
    EXPECT_TRUE(path->isValid(5));
    EXPECT_FALSE(path->isValid(0x7000000000000009));

    SpaceData::stuGraphUnit unit{};
    unit.llEntityId = 0x6000000000000077;
    Ky::KySubEntityIdArrayGetSubEntityIdsMap decoded;
    const Ky::KySubEntityIdArrayGetSubEntityIds* none = decoded.get(&unit);
    EXPECT_EQ(none->usPathLength, 0u);
    EXPECT_EQ(none->pPath, nullptr);
    EXPECT_EQ(none->llSubEntityId, 0);
    EXPECT_EQ(none->llMainEntityId, 0x6000000000000077);
    EXPECT_EQ(decoded.get(&unit), none);

    SpaceData::stuGraphUnit nested{};
    nested.llEntityId = 77;
    nested.pSubEntityIds = path;
    const Ky::KySubEntityIdArrayGetSubEntityIds* full = decoded.get(&nested);
    ASSERT_EQ(full->usPathLength, 3u);
    EXPECT_EQ(full->pPath[0], 77);
    EXPECT_EQ(full->pPath[1], 0x7000000000000009);
    EXPECT_EQ(full->pPath[2], 5);
    EXPECT_EQ(full->llSubEntityId, 77);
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
    bool kept;
    double ox1, oy1, ox2, oy2;
    uint8_t code1, code2;
};

TEST(StoreSegmentClipping, EveryFormClipsToTheRange)
{
    const double invalid = 4294967295.0;
    const ClipCase cases[] = {
        {"inside", 1.5, 2.5, 30.25, 40.75, true, 1.5, 2.5, 30.25, 40.75, 0, 0},
        {"first end left", -10, 5, 10, 5, true, 0, 5, 10, 5, 1, 0},
        {"both ends left", -10, 5, -1, 8, false, invalid, invalid, invalid, invalid, 1, 1},
        {"across a corner", -1, 2, 2, -1, true, 0, 1, 1, 0, 1, 4},
        {"past a corner", -2, 1, 1, -2, false, invalid, invalid, invalid, invalid, 1, 4},
        {"on the border", 0, 1073741824, 1073741824, 0, true, 0, 1073741824, 1073741824, 0, 0, 0},
        {"beyond the top right", 1073741800, 1073741800, 1073741900, 1073741850, true, 1073741800, 1073741800,
         1073741824, 1073741812, 0, 10},
    };
    SpaceData store(nullptr);
    for (const ClipCase& c : cases) {
        SCOPED_TRACE(c.name);
        double x1 = c.x1, y1 = c.y1, x2 = c.x2, y2 = c.y2;
        double d[4];
        uint8_t code1 = 9, code2 = 9;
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
        EXPECT_EQ(store.LineClip(x1, y1, x2, y2, u[0], u[1], u[2], u[3], code1, code2), c.kept);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(u[i], uint32_t(expected[i] + 1e-9)) << i;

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
    uint32_t x1 = 0, y1 = 0, x2 = SpaceData::c_uiX2, y2 = SpaceData::c_uiY2, byteNum = 27;
    for (const auto& c : cases) {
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
} // namespace
