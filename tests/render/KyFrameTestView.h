#pragma once

#include <gtest/gtest.h>

#include "KyCocosMat4.h"
#include "KyDispalyTable.h"
#include "KyDisplay.h"
#include "KyGlTestSupport.h"
#include "KyOpenGLRenderingManage.h"
#include "KyOpenGLWindows.h"
#include "KyRequireDisplay.h"
#include "KyTestViews.h"
#include "KyViewData.h"

// For frame tests: a view of `View` in a window of 64 x 48 pixels with its
// own display handle, current in its document, on a black background, and
// the pixel projection. Derived fixtures return from their SetUp when this
// one did not get that far (IsSkipped or HasFatalFailure).
template <class View>
class KyFrameTestView : public ::testing::Test
{
protected:
    static constexpr int kWidth = 64;
    static constexpr int kHeight = 48;

    void SetUp() override
    {
        KY_REQUIRE_DISPLAY();
        ASSERT_TRUE(harness.ready());
        ASSERT_TRUE(harness.createView(view, kWidth, kHeight));
        handle = KyDisplay::InitDisplay(view);
        ASSERT_NE(handle, nullptr);
        document.DispalyTable()->SetCurDisplayData(handle);
        auto* record = static_cast<KyDisplay::stuDisplayHandle*>(handle);
        store = record->pSpaceData;
        viewData = record->pViewData;
        viewData->SetViewColor(KyPixel(0, 0, 0, 255));
        manager = view->GetOpenGLRenderingManage();
        projection = pixelProjection(kWidth, kHeight);
    }
    // Derived fixtures drop what they drew with the view's context current
    // first.
    void TearDown() override
    {
        if (!handle)
            return;
        KyGLTmpSetCurrentContext current(view->getGLWindows());
        manager->clearDrawData();
        document.DispalyTable()->SetCurDisplayData(nullptr);
        KyDisplay::Release(handle);
    }
    bool notReady() const { return IsSkipped() || HasFatalFailure() || !handle; }
    KyOpenGLWindows* window() const { return view->getGLWindows(); }

    KyGlViewHarness harness;
    View* view = new View();
    KyGlTestDocument document{view};
    void* handle = nullptr;
    SpaceData* store = nullptr;
    KyViewData* viewData = nullptr;
    KyOpenGLRenderingManage* manager = nullptr;
    ky_cocos2d::Mat4 modelView = ky_cocos2d::Mat4::IDENTITY;
    ky_cocos2d::Mat4 projection;
};
