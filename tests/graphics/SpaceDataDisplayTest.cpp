/*
 * Tests the spatial store SpaceData with no view attached. The StoreDisplay fixture builds line
 * and image units and files each one into the grid or, when flagged static, into the static object
 * list. The display walks are checked for overlap, for corner order, for out-of-range rectangles
 * and for how virtual and hidden flags route units. Static objects are checked for per-entity
 * visiting, rebuilds under a matrix for moving units between grid and static list, and clipped
 * units for keeping and dropping their whole boxes. A final test collects OpenGL object units.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <vector>

#include "KcGeMatrix2d.h"
#include "KyDisplayParam.h"
#include "KyLineGraphProperty.h"
#include "KyOpenGLObjectUnits.h"
#include "KyVBOFormats.h"
#include "KyViewData.h"
#include "SpaceData.h"

namespace
{
using Unit = SpaceData::stuGraphUnit;
// The grid's upper coordinate bound as a double, so rectangles can span the whole range.
constexpr double kRange = double(SpaceData::c_uiX2);

// A store without a view and helpers that build and file units.
class StoreDisplay : public ::testing::Test
{
protected:
    // A line unit of entity `id` for the box, filed as the builders do.
    Unit* line(double x1, double y1, double x2, double y2, int64_t id, int addMode = 1, bool clipToRange = false)
    {
        // A failed build leaves the helper returning null, which callers check with ASSERT_TRUE.
        Unit* unit = nullptr;
        if (!store.BulidGraphUnitNew(&param, 0, unit, x1, y1, x2, y2, id, true, nullptr, clipToRange, false,
                                     addMode))
            return nullptr;
        // The line record uses the fixture's shown property.
        SpaceData::BulidLine(unit, &shown);
        // The static flag set by the build decides the list: static units go to the static list,
        // others into the grid.
        if (!(unit->uiFlag & SpaceData::c_uiFlagStatic))
            EXPECT_TRUE(store.AddGraphUnit(unit));
        else
            store.AddStaticObject(unit);
        return unit;
    }
    // An image unit of entity `id` for the box.
    Unit* image(double x1, double y1, double x2, double y2, int64_t id)
    {
        Unit* unit = line(x1, y1, x2, y2, id);
        // Zeroed with calloc so every field of the image record starts cleared.
        auto* record = static_cast<SpaceData::stuImagePropery*>(std::calloc(1, sizeof(SpaceData::stuImagePropery)));
        SpaceData::BulidImage(unit, &layerShown, record);
        return unit;
    }

    static std::vector<Unit*> listOf(Unit* head)
    {
        std::vector<Unit*> units;
        // The cap of 1000 stops the walk if a list ever links back on itself.
        for (Unit* unit = head; unit && units.size() < 1000; unit = unit->pNext)
            units.push_back(unit);
        return units;
    }
    static std::vector<Unit*> sorted(std::vector<Unit*> units)
    {
        std::sort(units.begin(), units.end());
        return units;
    }

    struct Walk
    {
        bool inRange;
        std::vector<Unit*> units;
        std::vector<Unit*> draw;
        std::vector<Unit*> virtuals;
    };
    Walk walk(double x1, double y1, double x2, double y2, bool allVirtual = false)
    {
        Walk result{};
        Unit* virtualHead = nullptr;
        // Starts as a single null head slot; the walk fills it to a head and three more slots.
        result.units = {nullptr};
        result.inRange = store.GetForDisplayAndVirtual(x1, y1, x2, y2, result.units, virtualHead, allVirtual);
        // The first slot heads the list of units to draw.
        result.draw = listOf(result.units.empty() ? nullptr : result.units[0]);
        result.virtuals = listOf(virtualHead);
        return result;
    }

    KyVBO::KyVBODisableAssert noContext;
    SpaceData store{nullptr};
    Ky::stuDisplayParam param;
    Ky::stuLineGraphProperty shown;
    uint32_t layerShown = 1;
};

TEST_F(StoreDisplay, TheWalkListsEachOverlappingUnitOnceInAnyCornerOrder)
{
    // The wide unit spans two root panes and sits in the public blocks of both.
    Unit* wide = line(100, 100, 2.0e8, 200, 1);
    Unit* small = line(1000, 1000, 1100, 1100, 2);
    Unit* away = line(5.0e8, 5.0e8, 5.0e8 + 10, 5.0e8 + 10, 3);
    ASSERT_TRUE(wide && small && away);

    const Walk ordered = walk(0, 0, 3.0e8, 3.0e8);
    EXPECT_TRUE(ordered.inRange);
    // Four slots: the draw list head followed by three that stay null here.
    ASSERT_EQ(ordered.units.size(), 4u);
    EXPECT_EQ(ordered.units[1], nullptr);
    EXPECT_EQ(ordered.units[2], nullptr);
    EXPECT_EQ(ordered.units[3], nullptr);
    EXPECT_EQ(sorted(ordered.draw), sorted({wide, small}));
    EXPECT_TRUE(ordered.virtuals.empty());
    // The same rectangle given from its other corners finds the same units.
    EXPECT_EQ(sorted(walk(3.0e8, 3.0e8, 0, 0).draw), sorted(ordered.draw));
    // The overlap test is strict: a rectangle that only touches a box misses it.
    EXPECT_EQ(walk(1100, 1100, 1200, 1200).draw, std::vector<Unit*>{});

    // A rectangle beside the range: false, and still the head and three nulls.
    const Walk outside = walk(-10, -10, -5, -5);
    EXPECT_FALSE(outside.inRange);
    // Even when false, the walk resets the head and fills the three null slots.
    EXPECT_EQ(outside.units, (std::vector<Unit*>{nullptr, nullptr, nullptr, nullptr}));
}

TEST_F(StoreDisplay, VirtualAndHiddenUnitsGoWhereTheirFlagsSay)
{
    Unit* picture = image(10, 10, 20, 20, 1);
    Unit* dashed = line(30, 10, 40, 20, 2);
    Unit* hidden = line(50, 10, 60, 20, 3);
    Unit* hiddenVirtual = line(70, 10, 80, 20, 4);
    Unit* plain = line(90, 10, 100, 20, 5);
    ASSERT_TRUE(picture && dashed && hidden && hiddenVirtual && plain);
    // The image and one line are virtual; one unit is hidden; one is hidden and virtual; the last
    // is plain.
    picture->uiFlag |= SpaceData::c_uiFlagVirtual;
    dashed->uiFlag |= SpaceData::c_uiFlagVirtual;
    hidden->uiFlag |= SpaceData::c_uiFlagNotDisplay;
    hiddenVirtual->uiFlag |= SpaceData::c_uiFlagNotDisplay | SpaceData::c_uiFlagVirtual;

    // While only part of the drawing shows as virtual, images stay drawn.
    const Walk some = walk(0, 0, 200, 200, false);
    EXPECT_EQ(sorted(some.draw), sorted({picture, plain}));
    EXPECT_EQ(sorted(some.virtuals), sorted({dashed, hiddenVirtual}));
    // With allVirtual true, the virtual image moves from the draw list to the virtual list.
    const Walk all = walk(0, 0, 200, 200, true);
    EXPECT_EQ(all.draw, std::vector<Unit*>{plain});
    EXPECT_EQ(sorted(all.virtuals), sorted({picture, dashed, hiddenVirtual}));

    std::vector<Unit*> units;
    // The no-virtual walk keeps only the plain unit, still in four slots.
    ASSERT_TRUE(store.GetForDisplayNoVirtual(0, 0, 200, 200, units));
    EXPECT_EQ(units.size(), 4u);
    EXPECT_EQ(listOf(units[0]), std::vector<Unit*>{plain});
    Unit* virtualHead = nullptr;
    ASSERT_TRUE(store.GetForDisplayOnlyVirtual(0, 0, 200, 200, virtualHead));
    EXPECT_EQ(sorted(listOf(virtualHead)), sorted({picture, dashed, hiddenVirtual}));
    // All virtual units end by x 80, so a rectangle from x 95 finds none, returns false and nulls
    // the head.
    EXPECT_FALSE(store.GetForDisplayOnlyVirtual(95, 0, 200, 200, virtualHead));
    EXPECT_EQ(virtualHead, nullptr);
}

TEST_F(StoreDisplay, StaticObjectsOfARectangleAreVisitedOncePerEntity)
{
    // Left of the range: static objects; two units of entity 1, one of entity 2.
    Unit* first = line(-300, 10, -200, 110, 1);
    ASSERT_TRUE(first);
    Unit* second = nullptr;
    // Linked after the first unit with the same entity id, so entity 1 has two static units.
    ASSERT_TRUE(store.BulidGraphUnitNew(&param, 0, second, -250, 10, -150, 110, 1, true, first, false, false, 1));
    SpaceData::BulidLine(second, &shown);
    store.AddStaticObject(second);
    Unit* other = line(-900, 10, -800, 110, 2);
    ASSERT_TRUE(other);

    std::vector<int64_t> seen;
    // With a new stamp, entity 1 is reported once for its two units; entity 2 at x -900 lies
    // outside this rectangle.
    EXPECT_TRUE(store.GetForStaticObject(-400, 0, -100, 200, [&](Unit* unit) { seen.push_back(unit->llEntityId); },
                                         true));
    EXPECT_EQ(seen, std::vector<int64_t>{1});
    // Without a new stamp, every unit the last walk examined (taken or not)
    // is passed over; with one, each entity is visited again.
    seen.clear();
    // No new stamp, so units the previous walk examined are skipped, which here is every unit.
    store.GetForStaticObject(-1000, 0, -100, 200, [&](Unit* unit) { seen.push_back(unit->llEntityId); }, false);
    EXPECT_TRUE(seen.empty());
    store.GetForStaticObject(-1000, 0, -100, 200, [&](Unit* unit) { seen.push_back(unit->llEntityId); }, true);
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<int64_t>{1, 2}));
}

TEST_F(StoreDisplay, RebuildingWithTheIdentityFilesGridUnitsAndStaticObjectsInsideTheRange)
{
    Unit* filed = line(100, 100, 200, 200, 1);
    Unit* wide = line(10, 10, 3.0e8, 20, 2);
    // Static because the store was asked to (as in 3D), inside the range.
    Unit* forced = line(1000, 1000, 1100, 1100, 3, 2);
    // Static because it lies outside the range.
    Unit* beside = line(-300, 10, -200, 20, 4);
    ASSERT_TRUE(filed && wide && forced && beside);
    ASSERT_NE(store.GetStaticObject(), nullptr);

    // The identity rebuild refiles by position: the forced unit moves into the grid and loses its
    // static flag, while the unit left of the range stays static.
    ASSERT_TRUE(store.reBuildSearchSpace(KcGeMatrix2d::kIdentity));
    EXPECT_EQ(sorted(walk(0, 0, kRange, kRange).draw), sorted({filed, wide, forced}));
    EXPECT_EQ(listOf(store.GetStaticObject()), std::vector<Unit*>{beside});
    EXPECT_EQ(forced->uiFlag & SpaceData::c_uiFlagStatic, 0u);
    EXPECT_NE(beside->uiFlag & SpaceData::c_uiFlagStatic, 0u);

    // A scaling maps every box; one pushed past the range becomes static.
    KcGeMatrix2d twice;
    // Scaling by 2 doubles every box: the filed unit's dX goes from 100 to 200 and its width from
    // 100 to 200.
    twice.setToScaling(2.0);
    ASSERT_TRUE(store.reBuildSearchSpace(twice));
    EXPECT_DOUBLE_EQ(filed->dX, 200);
    EXPECT_EQ(filed->fWidth, 200.0f);
    EXPECT_EQ(sorted(walk(0, 0, kRange, kRange).draw), sorted({filed, wide, forced}));
    KcGeMatrix2d far;
    // Scaling by 1.0e7 pushes the filed and forced boxes past the range, so they become static.
    far.setToScaling(1.0e7);
    ASSERT_TRUE(store.reBuildSearchSpace(far));
    // The wide unit still starts inside the range and stays in the grid.
    EXPECT_EQ(walk(0, 0, kRange, kRange).draw, std::vector<Unit*>{wide});
    EXPECT_NE(filed->uiFlag & SpaceData::c_uiFlagStatic, 0u);
    EXPECT_EQ(sorted(listOf(store.GetStaticObject())), sorted({filed, forced, beside}));
}

TEST_F(StoreDisplay, AUnitMovedOutOfTheRangeAndBackRegainsItsWholeBox)
{
    struct Case
    {
        const char* name;
        double x1, y1, x2, y2;
        bool clipToRange;
        double outBy;
    };
    // Half out moves x from 100 to -50 so the box straddles the left edge; wholly out moves it
    // past the range; the third is clipped when built.
    const Case cases[] = {
        {"moved half out", 100, 100, 200, 200, false, -150},
        {"moved wholly out", 100, 100, 200, 200, false, -kRange},
        {"built across the edge", -100, 10, 100, 110, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Unit* unit = line(c.x1, c.y1, c.x2, c.y2, 7, 1, c.clipToRange);
        ASSERT_TRUE(unit);
        if (c.outBy != 0)
            store.Move(unit, c.outBy, 0);
        EXPECT_NE(unit->uiFlag & SpaceData::c_uiFlagClipped, 0u);
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        ASSERT_TRUE(store.unclippedBox(unit, x1, y1, x2, y2));
        EXPECT_DOUBLE_EQ(x2 - x1, c.x2 - c.x1);

        // Chosen so dX ends at 1000; half out gives 1000 - (100 - 150) = 1050, which moves -50 to
        // 1000. The edge case gives 1100, which only lands at 1000 if the move starts from the
        // whole box at -100.
        const double back = 1000 - (c.x1 + c.outBy);
        store.Move(unit, back, 0);
        EXPECT_DOUBLE_EQ(unit->dX, 1000);
        EXPECT_DOUBLE_EQ(unit->dY, c.y1);
        EXPECT_EQ(unit->fWidth, float(c.x2 - c.x1));
        EXPECT_EQ(unit->fHeight, float(c.y2 - c.y1));
        EXPECT_EQ(unit->uiFlag & SpaceData::c_uiFlagClipped, 0u);
        // Once the whole box is back in range, the clipped flag and the stored whole box are gone.
        EXPECT_FALSE(store.unclippedBox(unit, x1, y1, x2, y2));
        EXPECT_EQ(walk(0, 0, 5000, 5000).draw, std::vector<Unit*>{unit});
        // Deleting the unit lets the next case reuse entity 7 from an empty store.
        store.DelGrapUnitAndPriPubConnection(unit);
    }
}

TEST_F(StoreDisplay, TheWholeBoxIsDroppedWithItsUnitAndMappedByARebuild)
{
    // Built from -100 to 100 with clipping on, so part of the box lies left of the range.
    Unit* unit = line(-100, 10, 100, 110, 1, 1, true);
    ASSERT_TRUE(unit);
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    KcGeMatrix2d shift;
    // A shift of 500 maps the whole box from -100..100 to 400..600.
    shift.setTranslation(KcGeVector2d(500, 0));
    ASSERT_TRUE(store.reBuildSearchSpace(shift));
    ASSERT_TRUE(store.unclippedBox(unit, x1, y1, x2, y2));
    EXPECT_DOUBLE_EQ(x1, 400);
    EXPECT_DOUBLE_EQ(x2, 600);
    // Deleting the unit must drop its whole box as well.
    store.DelGrapUnitAndPriPubConnection(unit);
    // The slot is reused; its new unit has no whole box of the old one.
    Unit* reused = line(10, 10, 20, 20, 2);
    ASSERT_TRUE(reused);
    EXPECT_FALSE(store.unclippedBox(reused, x1, y1, x2, y2));
    Unit* clipped = line(-100, 10, 100, 110, 3, 1, true);
    ASSERT_TRUE(clipped);
    // ReSet also discards every stored whole box.
    store.ReSet();
    EXPECT_FALSE(store.unclippedBox(clipped, x1, y1, x2, y2));
}

TEST_F(StoreDisplay, AllOpenGLObjectsAreCollectedUntilTheyAreFreed)
{
    // An 800 by 600 view whose small coordinates sit at the logic origin; OpenGL units are built
    // through it.
    KyViewData view(nullptr, 800, 600, 0);
    placeSmallOriginAtLogicOrigin(view);
    store.InitViewData(&view);
    Unit* a = fileOpenGLLines(store, view, {KcGePoint2d(10, 10), KcGePoint2d(20, 20)}, 1);
    Unit* b = fileOpenGLLines(store, view, {KcGePoint2d(30, 10), KcGePoint2d(40, 20)}, 2);
    ASSERT_TRUE(a && b);
    ASSERT_TRUE(line(50, 10, 60, 20, 3));
    // The vector already holds a null, and the collected units are appended after it.
    std::vector<Unit*> units{nullptr};
    EXPECT_TRUE(store.GetAllOpenGLObject(units));
    EXPECT_EQ(sorted(units), sorted({nullptr, a, b}));

    store.DelGrapUnitAndPriPubConnection(a);
    store.DelGrapUnitAndPriPubConnection(b);
    units.clear();
    // Once both OpenGL units are freed, none are collected and the call reports false.
    EXPECT_FALSE(store.GetAllOpenGLObject(units));
    EXPECT_TRUE(units.empty());
    store.ReSet();
    // Clears the view passed to the store, since this local view ends with the test while the
    // store lives on in the fixture.
    store.InitViewData(nullptr);
}
} // namespace
