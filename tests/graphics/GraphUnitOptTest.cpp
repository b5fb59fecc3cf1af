/*
 * Tests how GraphUnitOpt builds graph units and where they go: a KeepingBuilder collects them in
 * received, a plain builder frees them, and GraphUnitOptForSearchSpace files them into the store's
 * grid or, outside its range, its static list. Further tests cover how AddOpenGLObject and the
 * free calls relink an entity's unit chain, the store lock held while a unit is handed on, the
 * clipping of wide shapes and viewports against the store, and the static helpers for extents and
 * single-line counting. Each test owns its display and a default stuDisplayParam;
 * GraphUnitOptSupport::failingRecordAllocations forces a record allocation to fail.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <limits>
#include <memory>
#include <vector>

#include "GraphUnitOpt.h"
#include "KyKeepingBuilder.h"
#include "KernelData.h"
#include "KyClipPoints.h"
#include "KyDisplay.h"
#include "KyDisplayParam.h"
#include "KySubEntityIdArray.h"
#include "KyTempSetRegneBlockInstance.h"
#include "KyTmpGraphUnitCount.h"
#include "KyVBOObject.h"
#include "KyViewData.h"
#include "SpaceData.h"
#include "graphics/GraphUnitOptSupport.h"

namespace
{
using Unit = SpaceData::stuGraphUnit;

// The store of a new display covers the drawing square +-125000 around the
// origin; a view unit is 20 drawing units.
constexpr double kStoreHalfSide = 125000.0;

// A display handle of its own for each test, released at the end.
class Builder : public ::testing::Test
{
protected:
    void TearDown() override { KyDisplay::Release(handle); }

    // The opaque handle is a stuDisplayHandle; store() and view() reach its space and view data.
    KyDisplay::stuDisplayHandle& record() { return *static_cast<KyDisplay::stuDisplayHandle*>(handle); }
    SpaceData& store() { return *record().pSpaceData; }
    KyViewData& view() { return *record().pViewData; }

    static bool inGrid(const Unit* unit)
    {
        // The static flag marks units kept on the static list, which have a search link too, so
        // both conditions are needed to tell grid filing apart.
        return unit->pSearchLink && !(unit->uiFlag & SpaceData::c_uiFlagStatic);
    }
    static int runCount(const SpaceData::stuProperyUnit* run)
    {
        int count = 0;
        for (; run; run = run->pNext)
            ++count;
        return count;
    }

    void* handle = KyDisplay::InitDisplay(nullptr);
    // The tests change this parameter block to hide primitives or set a draw order.
    Ky::stuDisplayParam param;
};


TEST_F(Builder, MaximumDashedLineNumberFollowsTheBlockInstanceScopeAtConstruction)
{
    // The default limit is 3000; an object constructed inside a KyTempSetRegneBlockInstance(2.0)
    // scope gets 300.
    EXPECT_EQ(GraphUnitOpt(handle).GetMaxDashedLineNum(), 3000);
    std::unique_ptr<GraphUnitOpt> madeInside;
    {
        KyTempSetRegneBlockInstance scope(2.0);
        madeInside.reset(new GraphUnitOptForSearchSpace(handle));
        EXPECT_EQ(madeInside->GetMaxDashedLineNum(), 300);
    }
    // The limit is fixed at construction, so it outlives the scope that set it.
    EXPECT_EQ(madeInside->GetMaxDashedLineNum(), 300);
    EXPECT_EQ(GraphUnitOpt(handle).GetMaxDashedLineNum(), 3000);
}

TEST_F(Builder, BindsToTheHandleAndCopiesTheViewUnitLength)
{
    GraphUnitOptForSearchSpace builder(handle);
    // Both accessors return pointers into the display handle, not copies of it.
    EXPECT_EQ(builder.GetSpaceData(), &store());
    EXPECT_EQ(builder.GetViewData(), &view());
    EXPECT_TRUE(builder.isUseSearchSpaceMemPool());
    EXPECT_DOUBLE_EQ(builder.GetViewUnitLength(), view().VlongToDlong(1.0));
    bool regen = false;
    view().ZoomW(KcGePoint3d(-5, -5, 0), KcGePoint3d(5, 5, 0), regen);
    // The zoom changes the view, but the builder keeps the unit length it read at construction.
    EXPECT_DOUBLE_EQ(builder.GetViewUnitLength(), 20.0) << "a copy taken at construction";

    // ReInitOpt clears the display parameters and stores its argument as ExData, while
    // ReInitOptEnt leaves the parameters in place.
    builder.ReInitOpt(7);
    builder.SetDisplayParam(&param);
    builder.ReInitOptEnt(8);
    EXPECT_EQ(builder.GetDisplayParam(), &param) << "ReInitOptEnt keeps the display parameters";
    builder.ReInitOpt(9);
    EXPECT_EQ(builder.GetDisplayParam(), nullptr);
    EXPECT_EQ(builder.GetExData(), 9);

    // A null handle gives a builder with no view data and no space data.
    GraphUnitOpt none(nullptr);
    EXPECT_EQ(none.GetViewData(), nullptr);
    EXPECT_EQ(none.GetSpaceData(), nullptr);
}

TEST_F(Builder, APlainBuilderHandsUnitsOverAndAllocatesNothing)
{
    KeepingBuilder builder(handle);
    builder.SetDisplayParam(&param);
    builder.ReInitOpt(42);
    builder.ThickLine(KcGePoint2d(0, 0), KcGePoint2d(100, 0), 2.0);
    builder.ThickLine(KcGePoint2d(0, 10), KcGePoint2d(100, 10), 2.0);
    ASSERT_EQ(builder.received.size(), 2u);
    // Units handed to a keeping builder are not from the store's pool, and they carry the entity
    // id given to ReInitOpt.
    EXPECT_FALSE(builder.received[0]->bPooled);
    EXPECT_EQ(builder.received[0]->llEntityId, 42);
    // Two units of one entity form one chain: the second one's previous link is the first.
    EXPECT_EQ(builder.received[1]->pPrevOfEntity, builder.received[0]) << "one entity, one chain";
    EXPECT_EQ(builder.GetLastGraphUnitData(), builder.received[1]);
    EXPECT_FALSE(inGrid(builder.received[0]));

    const std::deque<int64_t> ids{5, 6};
    // Only a search-space builder can allocate clip points or sub-entity paths, so these calls
    // return null here.
    EXPECT_EQ(builder.AllocClipPoints(), nullptr);
    EXPECT_EQ(builder.AllocSubEntityId(&ids), nullptr);
}

TEST_F(Builder, ASearchSpaceBuilderFilesIntoTheStoreAndAllocatesThere)
{
    GraphUnitOptForSearchSpace builder(handle);
    builder.SetDisplayParam(&param);
    builder.ReInitOpt(3);
    builder.ThickLine(KcGePoint2d(0, 0), KcGePoint2d(100, 0), 2.0);
    Unit* unit = builder.GetLastGraphUnitData();
    ASSERT_NE(unit, nullptr);
    // A search-space builder builds pooled units, files them into the grid, and stores widths in
    // logical units.
    EXPECT_TRUE(unit->bPooled);
    EXPECT_TRUE(inGrid(unit));
    EXPECT_EQ(unit->kind(), uint32_t(SpaceData::kThickLine));
    const auto* thick = static_cast<SpaceData::stuThickLinePropery*>(unit->pData);
    EXPECT_DOUBLE_EQ(thick->dWidth, 2.0 * view().DlongToLlongDouble(1.0));

    const uint32_t idsBefore = store().getClipIdCount();
    KyClipPoints* clip = builder.AllocClipPoints();
    ASSERT_NE(clip, nullptr);
    // Allocating clip points draws ids from the store, so the store's clip id count grows.
    EXPECT_GT(store().getClipIdCount(), idsBefore);
    const std::deque<int64_t> ids{5, 6};
    Ky::KySubEntityIdArray* path = builder.AllocSubEntityId(&ids);
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(path->usCount, 2);
    // The path is reference counted, and freeRef gives the test's reference back.
    path->freeRef();
}

TEST_F(Builder, AddingANullObjectLeavesTheUnitWithTheCaller)
{
    GraphUnitOptForSearchSpace builder(handle);
    builder.SetDisplayParam(&param);
    builder.ReInitOpt(3);
    Unit* unit = nullptr;
    // The tenth argument chooses pool or heap, and the eleventh is the unit to chain behind; here
    // that is none.
    ASSERT_TRUE(store().BulidGraphUnitNew(&param, 0, unit, 10, 10, 20, 20, 3, true, nullptr, false, false, 1));
    Unit* const made = unit;
    // With a null object, nothing changes: the unit stays with the caller, unfiled and of kind 0,
    // and the caller must free it.
    builder.AddOpenGLObject(nullptr, unit, true, 0x10000, false);
    EXPECT_EQ(unit, made);
    EXPECT_EQ(builder.GetLastGraphUnitData(), nullptr);
    EXPECT_FALSE(inGrid(unit));
    EXPECT_EQ(unit->kind(), 0u);
    builder.FreeGraphUnit(unit);
}

TEST_F(Builder, APlainBuilderFreesTheUnitsNoSubclassTakes)
{
    // The sanitizer build reports the units if they stay allocated.
    GraphUnitOpt builder(handle);
    builder.SetDisplayParam(&param);
    builder.ReInitOpt(3);
    builder.ThickLine(KcGePoint2d(0, 0), KcGePoint2d(100, 0), 2.0);
    // A plain builder frees each finished unit, so it never has a last unit to report.
    EXPECT_EQ(builder.GetLastGraphUnitData(), nullptr) << "no unit is kept";
    // The next unit of the entity is not chained behind the freed one.
    builder.ThickLine(KcGePoint2d(0, 10), KcGePoint2d(100, 10), 2.0);
    EXPECT_EQ(builder.GetLastGraphUnitData(), nullptr);
}

TEST_F(Builder, FreeingAUnitWithoutTheLastUnitFreesItAloneAndUnlinksItFromTheUnitBeforeIt)
{
    for (const bool pooled : {true, false}) {
        SCOPED_TRACE(pooled);
        // Pool units from a filing builder, heap units from one that keeps them.
        GraphUnitOptForSearchSpace filing(handle);
        KeepingBuilder keeping(handle);
        GraphUnitOpt& builder = pooled ? static_cast<GraphUnitOpt&>(filing) : keeping;
        builder.SetDisplayParam(&param);
        builder.ReInitOpt(3);
        builder.ThickLine(KcGePoint2d(0, 0), KcGePoint2d(100, 0), 2.0);
        Unit* const before = builder.GetLastGraphUnitData();
        ASSERT_NE(before, nullptr);
        Unit* unit = nullptr;
        // The new unit is chained behind before, which is first pooled and then from the heap.
        ASSERT_TRUE(store().BulidGraphUnitNew(&param, 0, unit, 10, 10, 20, 20, 3, pooled, before, false, false, 1));
        ASSERT_EQ(before->pNextOfEntity, unit);
        // The NoPrvGraph variant frees only this unit, cuts it from before's next link, and leaves
        // before filed as it was.
        builder.FreeGraphUnitNoPrvGraph(unit);
        EXPECT_EQ(before->pNextOfEntity, nullptr);
        EXPECT_EQ(before->kind(), uint32_t(SpaceData::kThickLine)) << "the unit before it lives on";
        EXPECT_EQ(pooled, inGrid(before));
    }
}

TEST_F(Builder, AnObjectWhoseRecordCannotBeAllocatedIsReleasedAndTheUnitStaysWithTheCaller)
{
    GraphUnitOptForSearchSpace builder(handle);
    builder.SetDisplayParam(&param);
    builder.ReInitOpt(3);
    Unit* unit = nullptr;
    ASSERT_TRUE(store().BulidGraphUnitNew(&param, 0, unit, 10, 10, 20, 20, 3, true, nullptr, false, false, 1));
    Unit* const made = unit;
    // The sanitizer build reports the object if it stays allocated.
    KyVBOObject* object = KyVBO::CreateLinesObject();
    // The next record allocation fails and the counter drops to 0, so exactly one allocation is
    // made to fail.
    GraphUnitOptSupport::failingRecordAllocations = 1;
    // The failed object is released inside the call, and the unit returns to the caller unchanged
    // and unfiled.
    builder.AddOpenGLObject(object, unit, false, 0, false);
    EXPECT_EQ(GraphUnitOptSupport::failingRecordAllocations, 0);
    EXPECT_EQ(unit, made);
    EXPECT_EQ(unit->kind(), 0u);
    EXPECT_FALSE(inGrid(unit));
    builder.FreeGraphUnit(unit);
}

TEST_F(Builder, AnObjectMakesTheUnitAnOpenGLUnitFiledBehindTheEntitysLastUnit)
{
    GraphUnitOptForSearchSpace builder(handle);
    builder.SetDisplayParam(&param);
    builder.ReInitOpt(3);
    builder.ThickLine(KcGePoint2d(0, 0), KcGePoint2d(100, 0), 2.0);
    Unit* const before = builder.GetLastGraphUnitData();
    ASSERT_NE(before, nullptr);

    for (const bool withObject : {false, true}) {
        SCOPED_TRACE(withObject);
        Unit* unit = nullptr;
        ASSERT_TRUE(store().BulidGraphUnitNew(&param, 0, unit, 10, 10, 20, 20, 3, true, before, false, false, 1));
        Unit* const made = unit;
        int object = 0;
        // With an object, the unit becomes an OpenGL-object unit, is chained behind the last unit
        // and filed, and the caller's pointer is nulled because the builder now holds the unit.
        builder.AddOpenGLObject(withObject ? &object : nullptr, unit, true, 0x10000, false);
        if (!withObject) {
            EXPECT_EQ(unit, made) << "the caller keeps the unit";
            EXPECT_EQ(builder.GetLastGraphUnitData(), before);
            builder.FreeGraphUnit(unit);
            EXPECT_EQ(before->pNextOfEntity, nullptr) << "freeing unlinks it from the chain";
            continue;
        }
        EXPECT_EQ(unit, nullptr);
        EXPECT_EQ(builder.GetLastGraphUnitData(), made);
        EXPECT_EQ(made->pPrevOfEntity, before);
        EXPECT_EQ(before->pNextOfEntity, made);
        EXPECT_TRUE(inGrid(made));
        EXPECT_EQ(made->kind(), uint32_t(SpaceData::kOpenGLObject));
        // An OpenGL-object unit gets the area flag in addition to the flags passed in.
        EXPECT_TRUE(made->uiFlag & SpaceData::c_uiFlagArea);
        EXPECT_TRUE(made->uiFlag & 0x10000u) << "the extra flags";
        auto* record = static_cast<SpaceData::stuOpenGLObjectPropery*>(made->pData);
        EXPECT_EQ(record->pObject, &object);
        record->pObject = nullptr; // the store must not release a stack object
    }
}

// A builder that notes, for each unit handed to it, whether its store's
// display lock was held by the building thread at that moment.
class LockNotingBuilder : public KeepingBuilder
{
public:
    using KeepingBuilder::KeepingBuilder;
    std::vector<bool> heldWhenHanded;

protected:
    void OnAddGraphUnitData(Unit* unit) override
    {
        // The lock is checked at the moment of handover, before the unit goes any further.
        heldWhenHanded.push_back(GetSpaceData()->displayLock()->isHeldExclusivelyHere());
        KeepingBuilder::OnAddGraphUnitData(unit);
    }
};

TEST_F(Builder, AUnitIsMadeAndHandedOnUnderItsStoresLockWhichIsThenGivenBack)
{
    // Other threads never meet a unit whose kind and record are half set.
    LockNotingBuilder builder(handle);
    builder.SetDisplayParam(&param);
    builder.SelectLine(KcGePoint3d(0, 0, 0), KcGePoint3d(10, 10, 0));
    builder.ThickLine(KcGePoint2d(0, 0), KcGePoint2d(100, 0), 2.0);
    builder.Line_VBO(KcGePoint3d(0, 0, 0), KcGePoint3d(10, 0, 0));
    // Select lines, thick lines and VBO lines each hand over one unit with the lock held, and by
    // the time each call returns the lock is released.
    EXPECT_EQ(builder.heldWhenHanded, std::vector<bool>(3, true));
    EXPECT_FALSE(store().displayLock()->isHeldExclusivelyHere());
    // A unit the store refuses leaves nothing held either.
    builder.SelectLine(KcGePoint3d(std::nan(""), 0, 0), KcGePoint3d(10, 10, 0));
    EXPECT_EQ(builder.heldWhenHanded.size(), 3u);
    EXPECT_FALSE(store().displayLock()->isHeldExclusivelyHere());
}

TEST_F(Builder, SelectLinesInsideGoToTheGridOutsideToTheStaticList)
{
    GraphUnitOptForSearchSpace builder(handle);
    builder.SetDisplayParam(&param);
    builder.SelectLine(KcGePoint3d(0, 0, 0), KcGePoint3d(10, 10, 0));
    Unit* inside = builder.GetLastGraphUnitData();
    ASSERT_NE(inside, nullptr);
    EXPECT_EQ(inside->kind(), uint32_t(SpaceData::kSelectLine));
    EXPECT_TRUE(inGrid(inside));

    // A line outside the store's square goes to the static list as the store's static object, and
    // still joins the entity chain behind the inside line.
    builder.SelectLine(KcGePoint3d(2 * kStoreHalfSide, 0, 0), KcGePoint3d(3 * kStoreHalfSide, 10, 0));
    Unit* outside = builder.GetLastGraphUnitData();
    ASSERT_NE(outside, inside);
    EXPECT_TRUE(outside->uiFlag & SpaceData::c_uiFlagStatic);
    EXPECT_EQ(store().GetStaticObject(), outside);
    EXPECT_EQ(outside->pPrevOfEntity, inside);

    // A hidden primitive builds nothing.
    param.lineGraphProperty.uiIsVisible = 0;
    builder.SelectLine(KcGePoint3d(0, 0, 0), KcGePoint3d(10, 10, 0));
    EXPECT_EQ(builder.GetLastGraphUnitData(), outside);
}

TEST_F(Builder, WidePolylinesKeepOneRunPerVisibleStretch)
{
    GraphUnitOptForSearchSpace builder(handle);
    builder.SetDisplayParam(&param);
    const double edge = kStoreHalfSide;

    KcArray<KcGePoint2d> outside;
    outside.append(KcGePoint2d(2 * edge, 0));
    outside.append(KcGePoint2d(3 * edge, 0));
    outside.append(KcGePoint2d(3 * edge, 100));
    // A polyline wholly outside the store leaves no unit behind, and its record is freed.
    builder.ThickLines(outside, 1.0);
    EXPECT_EQ(builder.GetLastGraphUnitData(), nullptr) << "nothing filed, the record freed";

    KcArray<KcGePoint2d> leaving;
    leaving.append(KcGePoint2d(edge - 1000, 0));
    leaving.append(KcGePoint2d(edge + 1000, 0));
    leaving.append(KcGePoint2d(edge + 1000, 100));
    leaving.append(KcGePoint2d(edge - 1000, 100));
    // The path leaves past the right border and comes back in, so its record holds two runs that
    // meet at the border value c_uiX2.
    builder.ThickLines(leaving, 1.0);
    Unit* unit = builder.GetLastGraphUnitData();
    ASSERT_NE(unit, nullptr);
    ASSERT_EQ(unit->kind(), uint32_t(SpaceData::kThickLines));
    const auto* wide = static_cast<SpaceData::stuThickLinesPropery*>(unit->pData);
    ASSERT_EQ(runCount(wide->pUnit), 2);
    const SpaceData::stuProperyUnit* first = wide->pUnit;
    const SpaceData::stuProperyUnit* second = first->pNext;
    ASSERT_EQ(first->uiCount, 2u);
    ASSERT_EQ(second->uiCount, 2u);
    EXPECT_EQ(first->puiX[1], SpaceData::c_uiX2) << "the first stretch ends on the border";
    EXPECT_EQ(second->puiX[0], SpaceData::c_uiX2) << "the second starts there";
    // The second run ends at the last vertex, inside the store, to within one logical unit.
    EXPECT_NEAR(double(second->puiX[1]), view().DxToLxDouble(edge - 1000), 1.0);
}

// A wide polyline or quadrilateral that pokes out at a corner of the store's
// range is filed with a box that holds what shows of it, at every corner.
TEST_F(Builder, WideShapesAtACornerOfTheRangeAreFiledWithABoxHoldingTheirVisiblePart)
{
    GraphUnitOptForSearchSpace builder(handle);
    builder.SetDisplayParam(&param);
    const double e = kStoreHalfSide;
    // covers tests a point against the unit's box with one unit of slack on every side.
    auto covers = [](const Unit* unit, double x, double y) {
        return x >= unit->dX - 1 && x <= unit->dX + unit->fWidth + 1 && y >= unit->dY - 1 &&
               y <= unit->dY + unit->fHeight + 1;
    };
    // The four sign pairs mirror the same shapes into each corner of the store.
    for (const double sx : {1.0, -1.0})
        for (const double sy : {1.0, -1.0}) {
            SCOPED_TRACE(::testing::Message() << "corner " << sx << ", " << sy);
            // (a, b) measured towards the corner (e, e) of this quadrant.
            auto at = [&](double a, double b) { return KcGePoint2d(sx * a, sy * b); };

            // Out past one side, in near the corner, out far past the other side.
            KcArray<KcGePoint2d> bend;
            bend.append(at(e + 1000, e - 100));
            bend.append(at(e - 100, e - 100));
            bend.append(at(e - 100, 6 * e));
            // A new entity id for each shape keeps the two shapes in separate chains.
            builder.ReInitOpt(1);
            builder.ThickLines(bend, 1.0);
            const Unit* wide = builder.GetLastGraphUnitData();
            ASSERT_NE(wide, nullptr) << "the stretches inside show";
            ASSERT_EQ(wide->kind(), uint32_t(SpaceData::kThickLines));
            const auto* runs = static_cast<SpaceData::stuThickLinesPropery*>(wide->pData);
            ASSERT_NE(runs->pUnit, nullptr);
            for (const SpaceData::stuProperyUnit* run = runs->pUnit; run; run = run->pNext)
                for (uint32_t i = 0; i < run->uiCount; ++i)
                    EXPECT_TRUE(covers(wide, run->puiX[i], run->puiY[i])) << i;

            // A narrow band across the corner, shown only near it, around
            // (e - 15, e - 15); its box reaches further out on one side.
            const KcGePoint2d from = at(e + 100, e - 130), to = at(e - 50, e + 20);
            const KcGePoint2d side = at(2, 2);
            builder.ReInitOpt(2);
            // The corners are the centre line from `from` to `to`, offset by ±side.
            builder.ThicksLine(KcGePoint2d(from.x - side.x, from.y - side.y), KcGePoint2d(to.x - side.x, to.y - side.y),
                               KcGePoint2d(to.x + side.x, to.y + side.y),
                               KcGePoint2d(from.x + side.x, from.y + side.y));
            const Unit* band = builder.GetLastGraphUnitData();
            ASSERT_NE(band, nullptr);
            ASSERT_EQ(band->kind(), uint32_t(SpaceData::kThicksLine));
            const KcGePoint2d shown = at(e - 15, e - 15);
            // The band shows only near the corner, and the shown point must still fall inside the
            // band's box.
            EXPECT_TRUE(covers(band, view().DxToLxDouble(shown.x), view().DyToLyDouble(shown.y)));
        }
}

TEST_F(Builder, PropertyPrimitivesMapTheirPointsAndFileTheirRecords)
{
    GraphUnitOptForSearchSpace builder(handle);
    param.dDrawOrder = 5;
    builder.SetDisplayParam(&param);

    // The grid record keeps both values as given, while the unit's position is mapped to logical
    // coordinates.
    builder.PermanentGrid(KcGePoint3d(10, 20, 0), 3, 0xABCDu);
    Unit* grid = builder.GetLastGraphUnitData();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->kind(), uint32_t(SpaceData::kPermanentGrid));
    const auto* mark = static_cast<SpaceData::stuPermanentGridPropery*>(grid->pData);
    EXPECT_EQ(mark->iGrid, 3);
    EXPECT_EQ(mark->uiGrid, 0xABCDu);
    EXPECT_NEAR(grid->dX, view().DxToLxDouble(10), 1.0);
    EXPECT_TRUE(inGrid(grid));

    builder.ThicksLine(KcGePoint2d(0, 0), KcGePoint2d(10, -5), KcGePoint2d(20, 0), KcGePoint2d(10, 5));
    Unit* quad = builder.GetLastGraphUnitData();
    ASSERT_EQ(quad->kind(), uint32_t(SpaceData::kThicksLine));
    const auto* corners = static_cast<SpaceData::stuThicksLinePropery*>(quad->pData);
    // Corners are stored in logical coordinates, and the box starts at the lowest corner.
    EXPECT_DOUBLE_EQ(corners->dX2, view().DxToLxDouble(10));
    EXPECT_DOUBLE_EQ(corners->dY2, view().DyToLyDouble(-5));
    EXPECT_NEAR(quad->dY, view().DyToLyDouble(-5), 1.0);
    EXPECT_NEAR(quad->dX + quad->fWidth, view().DxToLxDouble(20), 64.0);
}

TEST_F(Builder, ViewportsKeepAtMostTheLargestBoundaryAndOwnTheirHandle)
{
    GraphUnitOptForSearchSpace builder(handle);
    builder.SetDisplayParam(&param);
    struct Case
    {
        int points;
        uint32_t kept;
    };
    // Boundaries of up to 5120 points are kept whole, and at 5121 points none are kept.
    for (const Case c : {Case{0, 0}, Case{3, 3}, Case{5120, 5120}, Case{5121, 0}}) {
        SCOPED_TRACE(c.points);
        KcArray<KcGePoint3d> boundary;
        for (int i = 0; i < c.points; ++i)
            boundary.append(KcGePoint3d(i, -i, 0));
        // The viewport record keeps the inner display handle, and it is released with the unit.
        void* inner = KyDisplay::InitDisplay(nullptr);
        builder.ViewPort(KcGePoint3d(100, 100, 0), KcGePoint3d(-100, -50, 0), boundary, inner, 2.5);
        Unit* unit = builder.GetLastGraphUnitData();
        ASSERT_NE(unit, nullptr);
        ASSERT_EQ(unit->kind(), uint32_t(SpaceData::kViewPort));
        const auto* frame = static_cast<SpaceData::stuViewPortPropery*>(unit->pData);
        EXPECT_EQ(frame->uiCount, c.kept);
        EXPECT_EQ(frame->pDisplayHandle, inner);
        // The corners are ordered, so dX1 holds the smaller x and dY2 the larger y.
        EXPECT_DOUBLE_EQ(frame->dX1, view().DxToLxDouble(-100)) << "ordered";
        EXPECT_DOUBLE_EQ(frame->dY2, view().DyToLyDouble(100));
        if (c.kept > 1) {
            EXPECT_DOUBLE_EQ(frame->pdX[1], view().DxToLxDouble(1));
            EXPECT_DOUBLE_EQ(frame->pdY[1], view().DyToLyDouble(-1));
        }
    }
    // Refused by the store: the handle passed in is released (the sanitizer
    // build reports it otherwise).
    Unit* const last = builder.GetLastGraphUnitData();
    // A viewport outside the store is refused and its handle is released, so the last unit stays
    // as it was.
    builder.ViewPort(KcGePoint3d(3 * kStoreHalfSide, 0, 0), KcGePoint3d(4 * kStoreHalfSide, 10, 0),
                     KcArray<KcGePoint3d>(), KyDisplay::InitDisplay(nullptr), 1.0);
    EXPECT_EQ(builder.GetLastGraphUnitData(), last);
}

TEST(GraphUnitOptExtents, ListsGiveTheirBoundsAndAnEmptyListWritesNothing)
{
    double minX = -7, minY = -7, minZ = -7, maxX = 7, maxY = 7, maxZ = 7;
    // An empty list leaves the outputs as they were, so callers must seed them before the call.
    GraphUnitOpt::GetLinesExtents(KcArray<KcGePoint2d>(), minX, minY, maxX, maxY);
    GraphUnitOpt::GetLinesExtents(KcArray<KcGePoint3d>(), minX, minY, minZ, maxX, maxY, maxZ);
    EXPECT_EQ(std::vector<double>({minX, minY, minZ, maxX, maxY, maxZ}), std::vector<double>({-7, -7, -7, 7, 7, 7}));

    KcArray<KcGePoint2d> one;
    one.append(KcGePoint2d(3, 4));
    // A single point gives a box of zero size, at that point.
    GraphUnitOpt::GetLinesExtents(one, minX, minY, maxX, maxY);
    EXPECT_EQ(std::vector<double>({minX, minY, maxX, maxY}), std::vector<double>({3, 4, 3, 4}));

    KcArray<KcGePoint3d> three;
    three.append(KcGePoint3d(1, 5, 2));
    three.append(KcGePoint3d(-2, 6, -3));
    three.append(KcGePoint3d(4, -1, 9));
    // Each bound is the minimum or maximum on its own axis, which no single point in the list need
    // reach.
    GraphUnitOpt::GetLinesExtents(three, minX, minY, minZ, maxX, maxY, maxZ);
    EXPECT_EQ(std::vector<double>({minX, minY, minZ, maxX, maxY, maxZ}), std::vector<double>({-2, -1, -3, 4, 6, 9}));
}

TEST(GraphUnitOptCounting, SingleLinesStopAtTheLimitOnlyWhileCounted)
{
    KernelData& kernel = KernelData::get();
    // Without a KyTmpGraphUnitCount scope, the call always allows the line and leaves the kernel
    // count alone.
    EXPECT_TRUE(GraphUnitOpt::CountSingleLine()) << "nothing is counted without a scope";
    {
        KyTmpGraphUnitCount scope;
        EXPECT_TRUE(GraphUnitOpt::CountSingleLine());
        EXPECT_EQ(kernel.lineUnitCount, 1);
        // Starting one below the limit, one call succeeds and brings the count to the limit; the
        // next call fails and leaves the count there.
        kernel.lineUnitCount = GraphUnitOpt::c_iMaxSingleLineCount - 1;
        EXPECT_TRUE(GraphUnitOpt::CountSingleLine());
        EXPECT_FALSE(GraphUnitOpt::CountSingleLine());
        EXPECT_EQ(kernel.lineUnitCount, GraphUnitOpt::c_iMaxSingleLineCount);
    }
    // Once the scope has ended, lines are no longer counted or limited.
    EXPECT_TRUE(GraphUnitOpt::CountSingleLine());
}
} // namespace
