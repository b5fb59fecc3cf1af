#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "KernelData.h"
#include "KyRequireDisplay.h"
#include "KyDraw.h"
#include "KyDrawEventManager.h"
#include "KyKernel.h"
#include "KyNewLog.h"
#include "KyOpenGLWindows.h"
#include "KyShxFilesManage.h"
#include "KyTestSupport.h"

namespace
{
bool contains(const std::vector<std::string>& lines, const std::string& text)
{
    return std::find(lines.begin(), lines.end(), text) != lines.end();
}

// Ky::InitKernel, stopped and started again while GLFW could not reach the
// display: Xvfb refuses a connection now and then right after another one
// closed. Every try is the kernel's own start; true once GLFW runs, false
// (with the kernel started) after the last try.
bool initKernelReachingDisplay()
{
    constexpr int kTries = 50;
    for (int attempt = 1;; ++attempt) {
        Ky::InitKernel();
        if (KyOpenGLWindows::isInitialized() || attempt == kTries)
            return KyOpenGLWindows::isInitialized();
        Ky::UnInitKernel();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}
} // namespace

TEST(KernelStartUpGl, FillsTheWorkFolderAndReportsMissingData)
{
    KY_REQUIRE_DISPLAY();
    ScratchFolder engine;
    Ky::SetDllPath(engine.path().c_str());
    Ky::InitWorkDir("");
    CapturedDebugOutput debug;
    EXPECT_TRUE(initKernelReachingDisplay());
    EXPECT_EQ(std::string(Ky::getWorkDir()), engine.path());
    EXPECT_TRUE(contains(debug.lines(), engine.path() + "/kyiconv.data"));
    EXPECT_TRUE(contains(debug.lines(), "ky: load kyiconv failed!"));
    EXPECT_TRUE(contains(debug.lines(), "error:load syadobe.otf font failed"));
    EXPECT_NE(KernelData::get().trueTypeFontManager, nullptr);
    Ky::UnInitKernel();

    Ky::InitWorkDir("/preset/work");
    Ky::InitKernel();
    EXPECT_EQ(Ky::getWorkDir(), "/preset/work");
    Ky::UnInitKernel();
}

TEST(KernelStartUpGl, StartsAndStopsTwiceInOneProcess)
{
    KY_REQUIRE_DISPLAY();
    ScratchFolder engine;
    Ky::SetDllPath(engine.path().c_str());
    CapturedDebugOutput debug;
    for (int round = 0; round < 2; ++round) {
        EXPECT_TRUE(initKernelReachingDisplay()) << round;
        EXPECT_NE(KernelData::get().shxFilesManager, nullptr) << round;
        KyDrawEventManager::getInstance()->addEventListener(
            KyDrawEvent::create(KyDrawEvent::kAfterPaint, [](KyDrawEventData*) { return 0; }, false, nullptr));
        Ky::UnInitKernel();
        // The SHX manager is a new one, never started, as at load.
        ASSERT_NE(KernelData::get().shxFilesManager, nullptr);
        EXPECT_EQ(KernelData::get().shxFilesManager->getDefTxtShxObj(), nullptr);
        EXPECT_EQ(KernelData::get().trueTypeFontManager, nullptr);
        EXPECT_FALSE(KyOpenGLWindows::isInitialized());
        EXPECT_TRUE(KyDrawEventManager::getInstance()->listeners(KyDrawEvent::kAfterPaint).empty());
        EXPECT_TRUE(KyNewLog::instance().filePath().empty());
    }
}
