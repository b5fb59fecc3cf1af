#include <gtest/gtest.h>

#include "KernelData.h"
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
    void SetUp() override
    {
        saved = Ky::GetDefBkColor();
        Ky::SetDefBkColor(0x00123456u);
    }
    void TearDown() override { Ky::SetDefBkColor(saved); }

    static uint32_t viewColorOf(uint32_t color) { return KyViewData(nullptr, 1, 1, color).GetViewColor(); }

    uint32_t saved = 0;
};

TEST_F(DisplayHandles, AHandleWithoutViewOwnsAStoreAndADefaultViewData)
{
    void* handle = KyDisplay::InitDisplay(nullptr);
    ASSERT_NE(handle, nullptr);
    auto* record = static_cast<KyDisplay::stuDisplayHandle*>(handle);
    ASSERT_NE(record->pSpaceData, nullptr);
    ASSERT_NE(record->pViewData, nullptr);
    EXPECT_EQ(record->pSpaceData->getViewData(), record->pViewData);
    EXPECT_EQ(record->pSpaceData->getView(), nullptr);
    EXPECT_EQ(record->pViewData->GetVxlong(), 1000.0);
    EXPECT_EQ(record->pViewData->GetVylong(), 1000.0);
    EXPECT_EQ(uint32_t(record->pViewData->GetViewColor()), viewColorOf(0x00123456u));
    EXPECT_EQ(record->pViewData->getViewBase(), nullptr);
    EXPECT_EQ(KyDisplay::TraitsView(handle), nullptr);
    EXPECT_EQ(KyDisplay::TraitsView(nullptr), nullptr);
    EXPECT_EQ(KyLayoutViewport::ViewDataOf(handle), record->pViewData);
    EXPECT_EQ(KyLayoutViewport::ViewDataOf(nullptr), nullptr);

    // The store works through the handle; releasing frees its units too.
    SpaceData::stuGraphUnit* unit = nullptr;
    ASSERT_TRUE(record->pSpaceData->BulidGraphUnitNew(nullptr, 0, unit, 1, 1, 2, 2, 3, true, nullptr, false, false,
                                                      1));
    EXPECT_TRUE(record->pSpaceData->AddGraphUnit(unit));
    KyDisplay::Release(handle);
}

TEST_F(DisplayHandles, AHandleForAViewTakesItsSizeAndColour)
{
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
    EXPECT_EQ(viewData->getViewBase(), &view);
    EXPECT_EQ(static_cast<KyDisplay::stuDisplayHandle*>(handle)->pSpaceData->getView(), &view);
    KyDisplay::Release(handle);
}

TEST_F(DisplayHandles, TheTemporaryLinePropertyIsADefaultOneOfTheHandle)
{
    void* handle = KyDisplay::InitDisplay(nullptr);
    Ky::stuLineGraphProperty* property = KyDisplay::TraitsTempOpenGLLineGraphProperty(handle);
    ASSERT_NE(property, nullptr);
    EXPECT_EQ(property, &static_cast<KyDisplay::stuDisplayHandle*>(handle)->tempLineGraphProperty);
    EXPECT_EQ(property->puiColor, &property->uiColor);
    EXPECT_EQ(property->uiColor, 0u);
    EXPECT_EQ(property->uiIsVisible, 1u);
    KyDisplay::Release(handle);
}
} // namespace
