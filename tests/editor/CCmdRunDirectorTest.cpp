#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

#include "CCmdRunDirector.h"
#include "KyEditorHarness.h"
#include "KyResbufList.h"
#include "resbuf.h"
#include "KyThreadLocal.h"
#include "platform/KyPlatformWindow.h"

namespace
{
// The test thread as the OpenGL thread, a counted wake hook and a runner of
// its own.
class CmdRunDirector : public ::testing::Test
{
protected:
    void SetUp() override
    {
        wasOpenGlThread = KyThreadLocal::isOpenGlThread();
        KyThreadLocal::setOpenGlThread(true);
        previousHook = KyPlatform::SetOpenGlThreadWakeHook([this] { ++wakes; });
        CCmdRunDirector::destroyInstance();
        runner = CCmdRunDirector::getInstance(true);
    }
    void TearDown() override
    {
        CCmdRunDirector::destroyInstance();
        KyPlatform::SetOpenGlThreadWakeHook(previousHook);
        KyThreadLocal::setOpenGlThread(wasOpenGlThread);
    }

    bool wasOpenGlThread = false;
    KyPlatform::OpenGlThreadWakeHook previousHook;
    std::atomic<int> wakes{0};
    CCmdRunDirector* runner = nullptr;
};

TEST_F(CmdRunDirector, OneInstanceMadeOnlyWhenAskedFor)
{
    EXPECT_EQ(CCmdRunDirector::getInstance(false), runner);
    EXPECT_EQ(CCmdRunDirector::getInstance(true), runner);
    CCmdRunDirector::destroyInstance();
    EXPECT_EQ(CCmdRunDirector::getInstance(false), nullptr);
    runner = CCmdRunDirector::getInstance(true);
    EXPECT_NE(runner, nullptr);
}

TEST_F(CmdRunDirector, OnTheOpenGlThreadACallRunsAtOnce)
{
    for (bool async : {false, true}) {
        int runs = 0;
        runner->callMain([&] { ++runs; }, async);
        EXPECT_EQ(runs, 1);
    }
    EXPECT_EQ(wakes, 0);
}

TEST_F(CmdRunDirector, AnAsyncCallFromAnotherThreadWaitsForTheNextTickInOrder)
{
    std::vector<int> order;
    std::thread caller([&] {
        runner->callMain([&] { order.push_back(1); }, true);
        runner->callMain([&] { order.push_back(2); }, true);
    });
    caller.join();
    EXPECT_TRUE(order.empty());
    EXPECT_EQ(wakes, 2);
    runner->callUiThreadTimerFuntion();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    runner->callUiThreadTimerFuntion();
    EXPECT_EQ(order.size(), 2u) << "each call runs once";
}

TEST_F(CmdRunDirector, CallsQueuedAfterOneThatThrowsRunAtTheNextTick)
{
    std::vector<int> order;
    std::thread caller([&] {
        runner->callMain([&] { order.push_back(1); }, true);
        runner->callMain(
            [&] {
                order.push_back(2);
                throw std::runtime_error("call failed");
            },
            true);
        runner->callMain([&] { order.push_back(3); }, true);
        runner->callMain([&] { order.push_back(4); }, true);
    });
    caller.join();
    EXPECT_THROW(runner->callUiThreadTimerFuntion(), std::runtime_error);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    runner->callUiThreadTimerFuntion();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4})) << "the rest in order, none lost";
}

TEST_F(CmdRunDirector, AWaitingCallerReturnsOnlyAfterATickRanItOnTheOpenGlThread)
{
    const std::thread::id openGlThread = std::this_thread::get_id();
    std::thread::id ranOn;
    std::atomic<bool> returned{false};
    std::thread caller([&] {
        runner->callMain([&] { ranOn = std::this_thread::get_id(); }, false);
        returned = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(returned) << "no tick has run yet";
    EXPECT_TRUE(pumpUntil([&] { return returned.load(); }));
    caller.join();
    EXPECT_TRUE(returned);
    EXPECT_EQ(ranOn, openGlThread);
}

TEST_F(CmdRunDirector, CommandsAreQueuedUpperCasedAndStoppingDropsThoseOfTheDocument)
{
    auto* first = reinterpret_cast<KyDocArx*>(0x10);
    auto* second = reinterpret_cast<KyDocArx*>(0x20);
    runner->runCmd(first, "line", true, Ky::kcutBuildList(KyRb::kString, "A", 0), false);
    runner->runCmd(second, nullptr, false, nullptr, true);
    runner->runCmd(first, "Zoom", false, nullptr, false);
    ASSERT_EQ(runner->queuedCommands().size(), 3u);
    EXPECT_STREQ(runner->queuedCommands()[0].command.c_str(), "LINE");
    EXPECT_STREQ(runner->queuedCommands()[1].command.c_str(), "");
    EXPECT_TRUE(runner->queuedCommands()[1].last);

    // Off the OpenGL thread nothing is stopped.
    std::thread other([&] { runner->stopCommand(nullptr); });
    other.join();
    EXPECT_EQ(runner->queuedCommands().size(), 3u);

    int ran = 0;
    std::thread async([&] { runner->callMain([&] { ++ran; }, true); });
    async.join();
    runner->stopCommand(first);   // runs the pending call, frees the dropped parameters
    EXPECT_EQ(ran, 1);
    ASSERT_EQ(runner->queuedCommands().size(), 1u);
    EXPECT_EQ(runner->queuedCommands()[0].doc, second);
    runner->stopCommand(nullptr);
    EXPECT_TRUE(runner->queuedCommands().empty());
}

TEST_F(CmdRunDirector, DestroyingTheRunnerReleasesAWaitingCallerFirst)
{
    std::atomic<bool> returned{false};
    bool ran = false;
    std::thread caller([&] {
        runner->callMain([&] { ran = true; }, false);
        returned = true;
    });
    while (wakes == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    CCmdRunDirector::destroyInstance();
    caller.join();
    EXPECT_TRUE(returned);
    EXPECT_FALSE(ran);
    runner = CCmdRunDirector::getInstance(true);
    EXPECT_FALSE(runner->isExiting());
}

} // namespace
