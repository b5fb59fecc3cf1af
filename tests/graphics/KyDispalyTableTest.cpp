/*
 * Checks how KyDispalyTable keeps track of display handles. View handles are listed in creation
 * order, and block-record handles are kept by key and come back unchanged when created again. One
 * handle may be current, and removing or clearing releases handles and drops the current one when
 * it goes.
 */
#include <gtest/gtest.h>

#include <vector>

#include "KyDispalyTable.h"
#include "KyDisplay.h"
#include "KyTestViews.h"
#include "KyVBOFormats.h"

namespace
{
TEST(DisplayTable, ViewHandlesAreListedInCreationOrderAndBlockHandlesKeptByKey)
{
    KyTestView view;
    KyDispalyTable table;
    void* first = table.CreateRecord(&view);
    void* second = table.CreateRecord(nullptr);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(KyDisplay::TraitsView(first), &view);
    EXPECT_EQ(table.DisplayHandle(), nullptr) << "a new handle does not become current";

    void* block = table.CreateBlockRecordDisplayHandle(0x2A, &view);
    ASSERT_NE(block, nullptr);
    // A second create with the same key returns the existing handle, whatever view is passed.
    EXPECT_EQ(table.CreateBlockRecordDisplayHandle(0x2A, nullptr), block);
    EXPECT_EQ(table.GetBlockRecordDisplayHandle(0x2A), block);
    EXPECT_EQ(table.GetBlockRecordDisplayHandle(0x2B), nullptr);

    std::vector<void*> handles{nullptr};
    // GetAllDisplayHandle appends to what the vector already holds. It lists view handles only,
    // not the block one.
    table.GetAllDisplayHandle(handles);
    EXPECT_EQ(handles, (std::vector<void*>{nullptr, first, second}));

    // SetCurDisplayData returns the handle that was current before.
    EXPECT_EQ(table.SetCurDisplayData(second), nullptr);
    EXPECT_EQ(table.SetCurDisplayData(first), second);
    EXPECT_EQ(table.DisplayHandle(), first);
}

TEST(DisplayTable, RemovingAHandleReleasesItAndClearsItWhenCurrent)
{
    KyDispalyTable table;
    void* view = table.CreateRecord(nullptr);
    void* other = table.CreateRecord(nullptr);
    void* block = table.CreateBlockRecordDisplayHandle(7, nullptr);
    table.SetCurDisplayData(view);

    table.RemoveRcord(view);
    EXPECT_EQ(table.DisplayHandle(), nullptr);
    std::vector<void*> handles;
    table.GetAllDisplayHandle(handles);
    EXPECT_EQ(handles, std::vector<void*>{other});

    // A block-record handle is found in the map; the current one stays.
    table.SetCurDisplayData(other);
    table.RemoveRcord(block);
    EXPECT_EQ(table.GetBlockRecordDisplayHandle(7), nullptr);
    EXPECT_EQ(table.DisplayHandle(), other);
    // A handle in neither container is released all the same.
    table.RemoveRcord(KyDisplay::InitDisplay(nullptr));
    table.RemoveRcord(nullptr);
}

TEST(DisplayTable, ClearReleasesEveryHandleWithItsUnits)
{
    KyVBO::KyVBODisableAssert noContext;
    KyDispalyTable table;
    for (int i = 0; i < 3; ++i) {
        // The third handle is a block-record handle keyed 1, so Clear is shown to empty both
        // containers.
        void* handle = i == 2 ? table.CreateBlockRecordDisplayHandle(1, nullptr) : table.CreateRecord(nullptr);
        SpaceData* store = static_cast<KyDisplay::stuDisplayHandle*>(handle)->pSpaceData;
        SpaceData::stuGraphUnit* unit = nullptr;
        // Each handle gets one filed unit, so Clear has units to release along with it.
        ASSERT_TRUE(store->BulidGraphUnitNew(nullptr, 0, unit, 1, 1, 2, 2, 3, true, nullptr, false, false, 1));
        ASSERT_TRUE(store->AddGraphUnit(unit));
        table.SetCurDisplayData(handle);
    }
    table.Clear();
    EXPECT_EQ(table.DisplayHandle(), nullptr);
    std::vector<void*> handles;
    table.GetAllDisplayHandle(handles);
    EXPECT_TRUE(handles.empty());
    EXPECT_EQ(table.GetBlockRecordDisplayHandle(1), nullptr);
    // The table goes on working after a clear; its destructor releases the rest.
    EXPECT_NE(table.CreateRecord(nullptr), nullptr);
}
} // namespace
