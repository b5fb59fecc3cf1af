/*
 * Tests the display-handle facade. InitDisplay builds a handle record that holds a space-data
 * store and a view data, with or without a view, and Release frees both. The first fixture swaps
 * the kernel's default background colour around each test, so a handle made without a view takes a
 * known colour. The second fixture makes a handle without a view and files line units into its
 * store in drawing coordinates. Its tests cover point queries, rectangle selection, entry points
 * that check for null, and which transform a query uses on and off the OpenGL thread.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <vector>

#include "KernelData.h"
#include "KcGeMatrix3d.h"
#include "KyCADApp.h"
#include "KyDisplayParam.h"
#include "KyLineGraphProperty.h"
#include "KyVBOFormats.h"
#include "KyDisplay.h"
#include "KyLayoutViewport.h"
#include "KyTestViews.h"
#include "KyViewBase.h"
#include "KyViewData.h"
#include "SpaceData.h"

namespace
{
// Sets the kernel's default background colour for the test and puts it back.
class DisplayHandles : public ::testing::Test
{
protected:
    // The current default is saved before it is replaced so that TearDown can put it back and
    // later tests see the kernel's own value.
    void SetUp() override
    {
        saved = Ky::GetDefBkColor();
        Ky::SetDefBkColor(0x00123456u);
    }
    void TearDown() override { Ky::SetDefBkColor(saved); }

    // Runs a colour through a throwaway KyViewData, so expectations compare with whatever
    // conversion GetViewColor applies rather than with the raw value.
    static uint32_t viewColorOf(uint32_t color) { return KyViewData(nullptr, 1, 1, color).GetViewColor(); }

    uint32_t saved = 0;
};

TEST_F(DisplayHandles, AHandleWithoutViewOwnsAStoreAndADefaultViewData)
{
    // With a null view the handle makes its own store and view data; the checks below show a 1000
    // by 1000 view data in the default colour set by SetUp.
    void* handle = KyDisplay::InitDisplay(nullptr);
    ASSERT_NE(handle, nullptr);
    auto* record = static_cast<KyDisplay::stuDisplayHandle*>(handle);
    ASSERT_NE(record->pSpaceData, nullptr);
    ASSERT_NE(record->pViewData, nullptr);
    // The store and the record share one view-data object, and there is no view behind either.
    EXPECT_EQ(record->pSpaceData->getViewData(), record->pViewData);
    EXPECT_EQ(record->pSpaceData->getView(), nullptr);
    EXPECT_EQ(record->pViewData->GetVxlong(), 1000.0);
    EXPECT_EQ(record->pViewData->GetVylong(), 1000.0);
    EXPECT_EQ(uint32_t(record->pViewData->GetViewColor()), viewColorOf(0x00123456u));
    EXPECT_EQ(record->pViewData->getViewBase(), nullptr);
    // TraitsView and ViewDataOf both answer null for a null handle.
    EXPECT_EQ(KyDisplay::TraitsView(handle), nullptr);
    EXPECT_EQ(KyDisplay::TraitsView(nullptr), nullptr);
    EXPECT_EQ(KyLayoutViewport::ViewDataOf(handle), record->pViewData);
    EXPECT_EQ(KyLayoutViewport::ViewDataOf(nullptr), nullptr);

    // The store works through the handle; releasing frees its units too.
    SpaceData::stuGraphUnit* unit = nullptr;
    ASSERT_TRUE(record->pSpaceData->BulidGraphUnitNew(nullptr, 0, unit, 1, 1, 2, 2, 3, true, nullptr, false, false,
                                                      1));
    EXPECT_TRUE(record->pSpaceData->AddGraphUnit(unit));
    // No delete of the unit follows, because Release is relied on to free units still filed in the
    // store.
    KyDisplay::Release(handle);
}

TEST_F(DisplayHandles, AHandleForAViewTakesItsSizeAndColour)
{
    // KyTestView starts at 1000 by 1000 in the default colour. Changing its colour before
    // InitDisplay shows that the handle takes the view's colour and not the kernel default.
    KyTestView view(nullptr);
    EXPECT_EQ(view.getWidth(), 1000);
    EXPECT_EQ(view.getHeight(), 1000);
    EXPECT_EQ(view.GetViewColor(), 0x00123456u);
    view.SetViewColor(0x00ABCDEFu);
    void* handle = KyDisplay::InitDisplay(&view);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(KyDisplay::TraitsView(handle), &view);
    KyViewData* viewData = KyLayoutViewport::ViewDataOf(handle);
    ASSERT_NE(viewData, nullptr);
    EXPECT_EQ(viewData->GetVxlong(), 1000.0);
    EXPECT_EQ(uint32_t(viewData->GetViewColor()), viewColorOf(0x00ABCDEFu));
    // The view data and the store both refer back to the view that was passed in.
    EXPECT_EQ(viewData->getViewBase(), &view);
    EXPECT_EQ(static_cast<KyDisplay::stuDisplayHandle*>(handle)->pSpaceData->getView(), &view);
    KyDisplay::Release(handle);
}

TEST_F(DisplayHandles, TheTemporaryLinePropertyIsADefaultOneOfTheHandle)
{
    void* handle = KyDisplay::InitDisplay(nullptr);
    // The temporary property lives inside the handle record, so the pointer is only good until
    // Release.
    Ky::stuLineGraphProperty* property = KyDisplay::TraitsTempOpenGLLineGraphProperty(handle);
    ASSERT_NE(property, nullptr);
    EXPECT_EQ(property, &static_cast<KyDisplay::stuDisplayHandle*>(handle)->tempLineGraphProperty);
    // A default property's colour pointer aims at its own uiColor field, so a write to uiColor is
    // what a reader sees through the pointer.
    EXPECT_EQ(property->puiColor, &property->uiColor);
    EXPECT_EQ(property->uiColor, 0u);
    EXPECT_EQ(property->uiIsVisible, 1u);
    KyDisplay::Release(handle);
}
} // namespace

namespace
{
using Unit = SpaceData::stuGraphUnit;

// A handle without a view whose store gets line units placed in drawing
// coordinates through the handle's view data.
class DisplayFacade : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A handle without a view. The record is cast once so tests can read and swap its fields
        // directly.
        handle = KyDisplay::InitDisplay(nullptr);
        ASSERT_NE(handle, nullptr);
        record = static_cast<KyDisplay::stuDisplayHandle*>(handle);
    }
    void TearDown() override { KyDisplay::Release(handle); }

    // A unit of entity `id` over the drawing box, filed in the grid or, for
    // a box beside the range, as a static object.
    Unit* file(double x1, double y1, double x2, double y2, int64_t id, Unit* previous = nullptr)
    {
        const KyViewData& view = *record->pViewData;
        Unit* unit = nullptr;
        // Corners are turned from drawing into logical coordinates through the handle's view data,
        // so callers give positions in drawing units. A null return means the build refused.
        if (!record->pSpaceData->BulidGraphUnitNew(&param, 0, unit, view.DxToLxDouble(x1), view.DyToLyDouble(y1),
                                                   view.DxToLxDouble(x2), view.DyToLyDouble(y2), id, true, previous,
                                                   false, false, 1))
            return nullptr;
        SpaceData::BulidLine(unit, &shown);
        // The build sets the static flag for a box beside the store's range. Such units go to the
        // static list, and the rest go to the grid, where filing must succeed.
        if (unit->uiFlag & SpaceData::c_uiFlagStatic)
            record->pSpaceData->AddStaticObject(unit);
        else
            EXPECT_TRUE(record->pSpaceData->AddGraphUnit(unit));
        return unit;
    }
    // The drawing length of one view unit, so tests can place boxes a given number of view units
    // from a point whatever the view's scale.
    double pixel() const { return record->pViewData->VlongToDlong(1.0); }

    std::vector<int64_t> fastExitIds(double x, double y, double tolerance)
    {
        std::vector<int64_t> ids;
        // Gathers the entity id of each unit the callback reports. The ids are sorted so results
        // compare regardless of the order of visits.
        EXPECT_TRUE(KyDisplay::GetDataFromPointForFastExitWhenMessage(
            x, y, handle, nullptr, [&](Unit* unit) { ids.push_back(unit->llEntityId); }, tolerance, false, 0,
            SpaceData::kGetBox));
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    KyVBO::KyVBODisableAssert noContext;
    void* handle = nullptr;
    KyDisplay::stuDisplayHandle* record = nullptr;
    Ky::stuDisplayParam param;
    Ky::stuLineGraphProperty shown;
};

TEST_F(DisplayFacade, APointQueryWithoutToleranceSearchesTenViewUnitsAround)
{
    const double p = pixel();
    ASSERT_GT(p, 0.0);
    // Unit 1 starts 9 view units to the right, unit 2 starts 11 to the right, and unit 3 ends 9
    // down and 9 to the left.
    ASSERT_TRUE(file(9 * p, 0, 9.5 * p, 0.5 * p, 1));
    ASSERT_TRUE(file(11 * p, 0, 11.5 * p, 0.5 * p, 2));
    ASSERT_TRUE(file(-9.5 * p, -9.5 * p, -9 * p, -9 * p, 3));
    // A zero or negative tolerance falls back to a ten-view-unit reach: units 1 and 3 lie within
    // it, unit 2 does not.
    EXPECT_EQ(fastExitIds(0, 0, 0), (std::vector<int64_t>{1, 3}));
    EXPECT_EQ(fastExitIds(0, 0, -1), (std::vector<int64_t>{1, 3}));
    // A positive tolerance replaces that reach: twelve view units take in all three units, two
    // view units take in none.
    EXPECT_EQ(fastExitIds(0, 0, 12 * p), (std::vector<int64_t>{1, 2, 3}));
    EXPECT_EQ(fastExitIds(0, 0, 2 * p), std::vector<int64_t>{});
}

TEST_F(DisplayFacade, FastSelectGivesTheOwnerIdsOfGridAndStaticUnits)
{
    Unit* inner = file(10, 10, 20, 20, 7);
    ASSERT_TRUE(inner);
    // Drawn for an outer object 42 (the path holds the outermost id last).
    const std::deque<int64_t> path{42, 7};
    // Fast selection reports 42 in place of 7, the last and outermost id of the unit's path.
    inner->setSubEntityIds(SpaceData::AllocSubEntityId(&path));
    ASSERT_TRUE(file(30, 10, 40, 20, 8));
    // Far beside the store's range: a static object.
    const double beside = -1.0e9 * pixel();
    Unit* farAway = file(beside, 10, beside + 10, 20, 9);
    ASSERT_TRUE(farAway);
    ASSERT_NE(farAway->uiFlag & SpaceData::c_uiFlagStatic, 0u);

    std::vector<int64_t> ids;
    // The rectangle runs from left of the static unit to 100 across and 0 to 100 up. It takes in
    // both grid units and the static one, so the result is 8, 9, and 42 in place of 7.
    EXPECT_TRUE(KyDisplay::GetFastSelect(ids, beside - 100, 0, 100, 100, handle, SpaceData::kGetBox, false));
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<int64_t>{8, 9, 42}));
    ids.clear();
    // A rectangle holding no unit makes the call return false.
    EXPECT_FALSE(KyDisplay::GetFastSelect(ids, 500, 500, 600, 600, handle, SpaceData::kGetBox, false));
}

TEST_F(DisplayFacade, MissingViewDataOrStoreGivesNothing)
{
    ASSERT_TRUE(file(10, 10, 20, 20, 1));
    std::vector<Unit*> units;
    // A non-null dummy address, used only so the test can see the call reset the head to null.
    Unit* virtualHead = reinterpret_cast<Unit*>(&units);
    Unit* staticHead = nullptr;
    KyViewData* viewData = record->pViewData;
    // Without view data the list form returns false, the corner form returns 0, fast select
    // returns null, and each clears the head.
    record->pViewData = nullptr;
    EXPECT_FALSE(KyDisplay::GetDisplayDataAndVirtual(units, virtualHead, staticHead, handle));
    EXPECT_EQ(virtualHead, nullptr);
    virtualHead = reinterpret_cast<Unit*>(&units);
    EXPECT_EQ(KyDisplay::GetDisplayDataAndVirtual(KcGePoint3d(0, 0, 0), KcGePoint3d(1.0e9, 1.0e9, 0), units,
                                                  virtualHead, handle),
              0);
    EXPECT_EQ(virtualHead, nullptr);
    EXPECT_EQ(KyDisplay::GetFastSelectData(0, 0, 100, 100, handle, SpaceData::kGetBox, false, 0), nullptr);
    record->pViewData = viewData;

    // With both, the corner form takes logical coordinates as they are.
    EXPECT_EQ(KyDisplay::GetDisplayDataAndVirtual(KcGePoint3d(0, 0, 0), KcGePoint3d(1.0e9, 1.0e9, 0), units,
                                                  virtualHead, handle),
              1);
    ASSERT_EQ(units.size(), 4u);
    EXPECT_NE(units[0], nullptr);
    // A box covering the filed unit gives 1 and four entries, the first non-null. A box from -9 to
    // -1, clear of the unit, gives 0.
    EXPECT_EQ(KyDisplay::GetDisplayDataAndVirtual(KcGePoint3d(-9, -9, 0), KcGePoint3d(-1, -1, 0), units, virtualHead,
                                                  handle),
              0);
    // The visible rectangle of a new view lies inside the range: no static list.
    EXPECT_TRUE(KyDisplay::GetDisplayDataAndVirtual(units, virtualHead, staticHead, handle));
    EXPECT_EQ(staticHead, nullptr);

    // With the store detached, reset, rebuild and the static query all return false. The pointer
    // is restored so that TearDown's Release frees it.
    SpaceData* store = record->pSpaceData;
    record->pSpaceData = nullptr;
    EXPECT_FALSE(KyDisplay::ReSetSpaceData(handle));
    EXPECT_FALSE(KyDisplay::RebuildSearchSpace(handle, KcGeMatrix2d::kIdentity));
    EXPECT_FALSE(KyDisplay::GetAllStaticObjectDisplayData(staticHead, handle));
    record->pSpaceData = store;
    // Null handles are refused too: reset fails, the property is null, and Release does nothing
    // visible.
    EXPECT_FALSE(KyDisplay::ReSetSpaceData(nullptr));
    EXPECT_EQ(KyDisplay::TraitsTempOpenGLLineGraphProperty(nullptr), nullptr);
    KyDisplay::Release(nullptr);
}

// A view data whose drawing-to-logical transform a test can change without
// refreshing the snapshot other threads read.
class UnpublishedViewData : public KyViewData
{
public:
    // A 1000 by 1000 view data in colour 0 with the handle as its owner.
    explicit UnpublishedViewData(void* handle) : KyViewData(handle, 1000, 1000, 0) {}
    void moveLogicQuietly(double dx)
    {
        // Adds dx to the x translation of the drawing-to-logical matrix and writes the matrix back
        // with SetDToL.
        KcGeMatrix3d moved = GetMatDToL();
        moved.entry[0][3] += dx;
        SetDToL(moved);
    }
};

TEST_F(DisplayFacade, QueriesOffTheOpenGLThreadMapThroughTheSnapshot)
{
    // The old view data is deleted and the store is pointed at the new one with InitViewData, so
    // both share it and Release frees it.
    auto* view = new UnpublishedViewData(handle);
    delete record->pViewData;
    record->pViewData = view;
    record->pSpaceData->InitViewData(view);
    // The unit is filed before the move, so the snapshot still places it under the rectangle,
    // while the live view data maps the rectangle 1e6 away.
    ASSERT_TRUE(file(10, 10, 20, 20, 1));
    view->moveLogicQuietly(1.0e6);

    auto idsOf = [&] {
        std::vector<int64_t> ids;
        // The result is owned by the caller and freed by unique_ptr; its units are walked along
        // pNext.
        std::unique_ptr<SpaceDataForGet> result(
            KyDisplay::GetFastSelectData(0, 0, 30, 30, handle, SpaceData::kGetBox, false, 0));
        for (Unit* unit = result ? result->Data() : nullptr; unit; unit = unit->pNext)
            ids.push_back(unit->llEntityId);
        return ids;
    };
    // This thread is not the OpenGL thread: the snapshot still maps the
    // rectangle onto the unit.
    ASSERT_FALSE(Ky::isOpenGlThread());
    EXPECT_EQ(idsOf(), std::vector<int64_t>{1});
    // The OpenGL thread reads the live view data, moved away.
    KyCADApp::SetOpenGlThread(true);
    EXPECT_EQ(idsOf(), std::vector<int64_t>{});
    KyCADApp::SetOpenGlThread(false);
}
} // namespace
