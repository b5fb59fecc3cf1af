/*
 * Fixture for tests that need a real windowed control. SetUp requires a display, points the engine
 * at a scratch folder and starts it, retrying while the GL windows do not come up. It then builds
 * a GL view harness for a parent window and creates a 200 x 100 control that must have a window
 * and a display handle. TearDown frees the control, drops the harness and stops the engine. view()
 * reaches the view data of the control's display.
 */
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "COcxDoc.h"
#include "KyGlTestSupport.h"
#include "KyHostShellFixture.h"
#include "KyLayoutViewport.h"
#include "KyOpenGLWindows.h"
#include "KyRequireDisplay.h"
#include "KyViewData.h"

// A started engine with one control of 200 x 100 pixels in a parent window.
class WindowedControlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KY_REQUIRE_DISPLAY();
        Ky::SetDllPath(engineFolder.path().c_str());
        // Xvfb refuses a connection now and then right after another closed.
        for (int attempt = 0; attempt < 50; ++attempt) {
            // Each failed start is undone before the 20 ms pause, so every attempt starts from a
            // stopped engine; 50 attempts bound the sleeping to about one second.
            KyDraw::InitKyDraw(nullptr);
            if (KyOpenGLWindows::isInitialized())
                break;
            KyDraw::UnInitKyDraw();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        // If no attempt brought the GL windows up, the test stops here.
        ASSERT_TRUE(KyOpenGLWindows::isInitialized());
        harness.reset(new KyGlViewHarness());
        ASSERT_TRUE(harness->ready());
        control = KyDraw::CreateKyDraw(200, 100, "", harness->parentWindow(), false, 0, 0, nullptr);
        ASSERT_NE(control, nullptr);
        ASSERT_TRUE(control->hasWindow());
        ASSERT_NE(control->GetDoc()->DisplayHandle(), nullptr);
    }
    void TearDown() override
    {
        // The control is freed before the harness that supplies its parent window, and the engine
        // is stopped last.
        KyDraw::FreeKyDraw(control);
        harness.reset();
        KyDraw::UnInitKyDraw();
    }

    KyViewData* view() const { return KyLayoutViewport::ViewDataOf(control->GetDoc()->DisplayHandle()); }

    ScratchFolder engineFolder;
    CapturedDebugOutput debug;
    std::unique_ptr<KyGlViewHarness> harness;
    KyOcxObject* control = nullptr;
};
