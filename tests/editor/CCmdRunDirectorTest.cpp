/*
 * Checks how the command runner handles callMain. On the OpenGL thread the function runs at once.
 * From any other thread it is queued until the next timer tick on the OpenGL thread, and the host
 * is woken once per queued call. The fixture marks the test thread as the OpenGL thread, replaces
 * the wake hook with a counter and makes a fresh runner; TearDown destroys the runner and restores
 * the hook and thread flag in the opposite order. A second thread's call either returns at once
 * when async, or blocks until a tick runs it or the runner is destroyed.
 */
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
        // Destroying any runner left by earlier tests makes getInstance(true) build a new one with
        // an empty queue.
        CCmdRunDirector::destroyInstance();
        runner = CCmdRunDirector::getInstance(true);
    }
    void TearDown() override
    {
        // The runner is destroyed while the counting hook, which captures this fixture, is still
        // the one installed.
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
    // getInstance(false) returns the existing runner and does not create one; after
    // destroyInstance it returns null.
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
        // On the OpenGL thread both the waiting and the async form run the function before
        // callMain returns, and no wake is requested.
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
    // The join returns, so neither async call blocked the caller, yet neither function has run
    // before a tick.
    caller.join();
    EXPECT_TRUE(order.empty());
    // One wake per queued call, 2 here.
    EXPECT_EQ(wakes, 2);
    runner->callUiThreadTimerFuntion();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    // A second tick with an empty queue runs nothing again.
    runner->callUiThreadTimerFuntion();
    EXPECT_EQ(order.size(), 2u) << "each call runs once";
}

TEST_F(CmdRunDirector, ACallThatThrowsIsLoggedAndTheRestRunInTheSameTick)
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
    // The exception from the second call does not leave the tick, and calls 3 and 4 still run
    // within that same tick.
    EXPECT_NO_THROW(runner->callUiThreadTimerFuntion());
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4})) << "the rest in order, none lost";
    runner->callUiThreadTimerFuntion();
    EXPECT_EQ(order.size(), 4u);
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
    // No tick has been pumped, so the waiting caller must still be blocked after 50 ms.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(returned) << "no tick has run yet";
    EXPECT_TRUE(pumpUntil([&] { return returned.load(); }));
    caller.join();
    EXPECT_TRUE(returned);
    // The function ran on this thread, the OpenGL thread, not on the caller's thread.
    EXPECT_EQ(ranOn, openGlThread);
}

TEST_F(CmdRunDirector, DestroyingTheRunnerReleasesAWaitingCallerFirst)
{
    std::atomic<bool> returned{false};
    bool ran = false;
    std::thread caller([&] {
        runner->callMain([&] { ran = true; }, false);
        returned = true;
    });
    // Waiting for the first wake makes sure the call is queued before the runner is destroyed.
    while (wakes == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    CCmdRunDirector::destroyInstance();
    caller.join();
    EXPECT_TRUE(returned);
    // The queued function is dropped without running, and the waiting caller is still released.
    EXPECT_FALSE(ran);
    // The exit flag stays set until getInstance(true) makes a new runner, which clears it.
    EXPECT_TRUE(CCmdRunDirector::isExitApp());
    runner = CCmdRunDirector::getInstance(true);
    EXPECT_FALSE(CCmdRunDirector::isExitApp());
}

} // namespace
