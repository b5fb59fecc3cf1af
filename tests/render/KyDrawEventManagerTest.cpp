/*
 * Tests for the draw-event singleton: registering listeners, who owns and frees them, and how
 * dispatches behave when callbacks change the list or dispatch again. Listeners created with false
 * are manager-owned (auto-release) and freed by removal or by destroyInstance. Listeners created
 * with true belong to their creator and unregister themselves when deleted. Thread rules are
 * covered too: adds from the command thread are ignored, and listener changes off the OpenGL
 * thread go through application hooks that QueueingHooks replays on the test thread. Each test
 * ends with destroyInstance, so the next manager() call starts from an empty manager.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "KyAppFunctionAbstract.h"
#include "KyDocBase.h"
#include "KyDrawEventManager.h"
#include "KyTestViews.h"
#include "editor/KySelectionModule.h"
#include "KyThreadLocal.h"

class EventManagerTest : public ::testing::Test
{
protected:
    // Destroying the singleton after every test frees the manager-owned listeners, so no listener
    // carries over into the next test.
    void TearDown() override { KyDrawEventManager::destroyInstance(); }
    // Several tests call this again after destroyInstance; the loop at 591 needs that call to
    // yield a new manager.
    KyDrawEventManager& manager() { return *KyDrawEventManager::getInstance(); }

    // Registers a manager-owned listener of `type` that logs `name` with the
    // type being dispatched, then runs `act`.
    KyDrawEvent* listen(KyDrawEvent::Type type, std::string name, std::function<void()> act = {})
    {
        // Each entry reads name@type, the type being dispatched as an integer; the expectations
        // below read kBeforePaint as 2, kAfterPaint as 3, kCommandStart as 4 and kJigCommand as 6.
        KyDrawEvent* listener = KyDrawEvent::create(type, [this, name, act](KyDrawEventData*) {
            calls.push_back(name + "@" + std::to_string(manager().currentType()));
            if (act)
                act();
            return 0;
        }, false, nullptr);
        manager().addEventListener(listener);
        return listener;
    }

    std::vector<std::string> calls;
};

// Application hooks whose callMain hands the work to the test's thread, as a
// host's message loop would: a caller on another thread waits until the test
// thread has run it.
class QueueingHooks : public KyAppFunctionAbstract
{
public:
    bool RemoveSpaceData(SpaceData::stuGraphUnit*, void*) override { return false; }
    bool isRuningThreadCommand() override { return false; }
    void callMain(const std::function<void()>& work, bool async) override
    {
        // Work asked for on the OpenGL thread runs at once, and nothing is queued or counted.
        if (KyThreadLocal::isOpenGlThread()) {
            work();
            return;
        }
        std::unique_lock<std::mutex> lock(m_mutex);
        // Tickets number the calls 1, 2, 3...; runCall runs them oldest first, so m_ran reaching a
        // caller's ticket means that caller's own work has run.
        const size_t ticket = ++m_queued;
        m_queue.push_back(work);
        m_changed.notify_all();
        if (!async)
            m_changed.wait(lock, [&] { return m_ran >= ticket; });
    }

    // Waits until a call is queued; false when none comes within ten seconds.
    bool awaitCall()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // wait_for with a predicate returns the predicate's value, so a timeout with an empty
        // queue gives false.
        return m_changed.wait_for(lock, std::chrono::seconds(10), [&] { return !m_queue.empty(); });
    }
    // Runs the oldest queued call on this thread and releases its caller.
    void runCall()
    {
        std::function<void()> work;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Call only after awaitCall returned true: front() on an empty deque is undefined.
            work = std::move(m_queue.front());
            m_queue.pop_front();
        }
        // Runs without the mutex held; its caller is released only after m_ran is raised below.
        work();
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_ran;
        m_changed.notify_all();
    }
    size_t queued()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Every call queued since the hooks were made, including ones already run.
        return m_queued;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::function<void()>> m_queue;
    size_t m_queued = 0;
    size_t m_ran = 0;
};

class EventHooksTest : public EventManagerTest
{
protected:
    void SetUp() override
    {
        // Marks the test thread as the OpenGL thread, so listener changes made here run directly
        // and changes from other threads reach the queue.
        KyThreadLocal::setOpenGlThread(true);
        hooks = new QueueingHooks;
        KyAppFunctionAbstract::Init(hooks);
    }
    void TearDown() override
    {
        // The hooks are torn down before the manager is destroyed, and the thread flag is reset so
        // later tests start off the OpenGL thread.
        KyAppFunctionAbstract::destroyInstance();
        KyThreadLocal::setOpenGlThread(false);
        EventManagerTest::TearDown();
    }

    QueueingHooks* hooks = nullptr;
};

namespace
{

// Shared with a listener's callback, so a test sees when the listener is freed.
struct Lifetime
{
    std::shared_ptr<int> token = std::make_shared<int>(0);
    std::weak_ptr<int> watch = token;
    KyDrawEvent::Callback callback()
    {
        // std::exchange moves the only owning pointer into the callback, so watch expires exactly
        // when the listener holding it is freed. Call this once: a second call would capture a
        // null pointer.
        return [held = std::exchange(token, nullptr)](KyDrawEventData*) { return *held; };
    }
    bool freed() const { return watch.expired(); }
};
} // namespace

TEST_F(EventManagerTest, CommandEventsReachUnboundListenersAndTheirDocument)
{
    KyTestDocBase docA(nullptr), docB(nullptr);
    std::vector<std::string> heard;
    auto record = [&heard](const char* who) {
        return [&heard, who](KyDrawEventData* data) {
            heard.push_back(std::string(who) + ":" + static_cast<KyDrawEventCommandData*>(data)->commandName);
            return 0;
        };
    };
    manager().addEventListener(KyDrawEvent::create(KyDrawEvent::kCommandStart, record("any"), false, nullptr));
    manager().addEventListener(KyDrawEvent::create(KyDrawEvent::kCommandStart, record("a"), false, &docA));
    manager().addEventListener(KyDrawEvent::create(KyDrawEvent::kCommandStart, record("b"), false, &docB));
    manager().addEventListener(KyDrawEvent::create(KyDrawEvent::kCommandEnd, record("end"), false, nullptr));

    // docA's dispatch reaches the unbound listener and docA's listener; docB's listener and the
    // kCommandEnd listener stay silent.
    manager().dispatchOnCommand(&docA, "LINE", KyDrawEvent::kCommandStart, false);
    EXPECT_EQ(heard, (std::vector<std::string>{"any:LINE", "a:LINE"}));

    // On the command thread: dispatched when asked not to ignore, dropped otherwise.
    heard.clear();
    std::thread commandThread([&] {
        KyThreadLocal::setCommandThread(true);
        // Passing true on the command thread drops this dispatch, so MOVE is never heard.
        manager().dispatchOnCommand(&docA, "MOVE", KyDrawEvent::kCommandStart, true);
        manager().dispatchOnCommand(&docB, "COPY", KyDrawEvent::kCommandEnd, false);
    });
    commandThread.join();
    EXPECT_EQ(heard, (std::vector<std::string>{"end:COPY"}));
}

TEST_F(EventManagerTest, AddingFromTheCommandThreadIsIgnored)
{
    KyDrawEvent* listener = KyDrawEvent::create(KyDrawEvent::kAfterPaint, [](KyDrawEventData*) { return 0; },
                                                true, nullptr);
    std::thread commandThread([&] {
        KyThreadLocal::setCommandThread(true);
        // The add is ignored, so the listener remains the test's to delete.
        manager().addEventListener(listener);
    });
    commandThread.join();
    EXPECT_FALSE(manager().isAddListener(listener));
    delete listener;
}

TEST_F(EventManagerTest, CreatorOwnedListenerDeletedAfterShutDownMakesNoNewManager)
{
    manager().addEventListener(KyDrawEvent::create(KyDrawEvent::kInitialized, [](KyDrawEventData*) { return 0; },
                                                   false, nullptr));
    KyDrawEvent* creatorOwned = KyDrawEvent::create(KyDrawEvent::kAfterPaint,
                                                    [](KyDrawEventData*) { return 0; }, true, nullptr);
    creatorOwned->addListener();
    // The shutdown frees the manager-owned listener; deleting the creator-owned one afterwards
    // must not make a new manager just to unregister it.
    KyDrawEventManager::destroyInstance();
    delete creatorOwned;   // the creator still owns it; the manager only forgot it
    EXPECT_FALSE(KyDrawEventManager::hasInstance());
}

TEST_F(EventManagerTest, ListenersChangingTheListRunOnceEach)
{
    std::vector<int> calls;
    KyDrawEvent* self = nullptr;
    // self is captured by reference and set before dispatch, so the callback removes the right
    // object; removal deletes it because it is auto-release.
    self = KyDrawEvent::create(KyDrawEvent::kBeforePaint, [&](KyDrawEventData*) {
        calls.push_back(1);
        manager().removeEvent(self);   // auto-release: removing deletes it
        return 0;
    }, false, nullptr);
    manager().addEventListener(self);
    manager().addEventListener(KyDrawEvent::create(KyDrawEvent::kBeforePaint, [&](KyDrawEventData*) {
        calls.push_back(2);
        // The guard keeps the newly added listener count bounded if an added listener ever led
        // back here; this dispatch appends 3 exactly once.
        if (calls.size() < 10)   // a listener added during the walk runs in the same dispatch
            manager().addEventListener(KyDrawEvent::create(KyDrawEvent::kBeforePaint, [&](KyDrawEventData*) {
                calls.push_back(3);
                return 0;
            }, false, nullptr));
        return 0;
    }, false, nullptr));

    manager().dispatch(nullptr, KyDrawEvent::kBeforePaint);
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 3}));
    // Listener 1 is gone and listeners 2 and 3 remain.
    EXPECT_EQ(manager().listeners(KyDrawEvent::kBeforePaint).size(), 2u);
}

TEST_F(EventManagerTest, CreatorOwnedListenerUnregistersWhenDeleted)
{
    KyDrawEvent* listener = KyDrawEvent::create(KyDrawEvent::kViewOperation,
                                                [](KyDrawEventData*) { return 0; }, true, nullptr);
    // Creator-owned (true) means removed on destroy and not auto-released.
    EXPECT_TRUE(listener->isRemoveOnDestroy());
    EXPECT_FALSE(listener->isAutoRelease());
    listener->addListener();
    EXPECT_TRUE(manager().isAddListener(listener));
    delete listener;
    EXPECT_TRUE(manager().listeners(KyDrawEvent::kViewOperation).empty());
}

TEST_F(EventManagerTest, SelectionModuleListensToCommandsAndJigs)
{
    selectionModuleSetUp();
    EXPECT_EQ(manager().listeners(KyDrawEvent::kCommandStart).size(), 1u);
    EXPECT_EQ(manager().listeners(KyDrawEvent::kCommandEnd).size(), 1u);
    EXPECT_EQ(manager().listeners(KyDrawEvent::kJigCommand).size(), 1u);
    // The dispatch runs the module's command-start listener with a null document.
    manager().dispatchOnCommand(nullptr, "LINE", KyDrawEvent::kCommandStart, false);
}

TEST_F(EventHooksTest, ListenerChangesOffTheOpenGlThreadRunOnItAndAreAwaited)
{
    KyDrawEvent* listener = KyDrawEvent::create(KyDrawEvent::kAfterPaint, [](KyDrawEventData*) { return 0; },
                                                true, nullptr);
    bool registeredOnReturn = false;
    std::thread adder([&] {
        // The add goes through the hooks because this thread is not the OpenGL thread; it returns
        // only after the test thread has run it.
        listener->addListener();
        registeredOnReturn = manager().isAddListener(listener);
    });
    const bool addArrived = hooks->awaitCall();
    const bool registeredBeforeRun = manager().isAddListener(listener);
    // runCall only when a call arrived, so the queue is never empty there; the threads are joined
    // before any ASSERT can return early and leave a joinable std::thread behind.
    if (addArrived)
        hooks->runCall();
    const bool registeredAfterRun = manager().isAddListener(listener);
    adder.join();
    ASSERT_TRUE(addArrived);
    EXPECT_FALSE(registeredBeforeRun);
    EXPECT_TRUE(registeredAfterRun);
    EXPECT_TRUE(registeredOnReturn);

    // Deleting off the OpenGL thread sends the removal through the hooks as well; the listener is
    // still listed until runCall.
    std::thread deleter([&] { delete listener; });
    const bool removeArrived = hooks->awaitCall();
    const size_t listedBeforeRun = manager().listeners(KyDrawEvent::kAfterPaint).size();
    if (removeArrived)
        hooks->runCall();
    deleter.join();
    ASSERT_TRUE(removeArrived);
    EXPECT_EQ(listedBeforeRun, 1u);
    EXPECT_TRUE(manager().listeners(KyDrawEvent::kAfterPaint).empty());

    // On the OpenGL thread itself nothing is handed over.
    KyDrawEvent* local = KyDrawEvent::create(KyDrawEvent::kAfterPaint, [](KyDrawEventData*) { return 0; }, true,
                                             nullptr);
    local->addListener();
    EXPECT_TRUE(manager().isAddListener(local));
    delete local;
    EXPECT_TRUE(manager().listeners(KyDrawEvent::kAfterPaint).empty());
    // Two calls queued: the add and the removal from the other threads; the local add and delete
    // went straight through.
    EXPECT_EQ(hooks->queued(), 2u);
}

TEST_F(EventManagerTest, ListenerRemovedByAnEarlierOneIsNotCalled)
{
    // Two rounds: removal while the walk is on the list itself, and removal after first has added
    // a listener, so the walk goes on over a copy. In both rounds victim must be skipped, and in
    // the second round added runs last.
    for (bool listChangedFirst : {false, true}) {
        SCOPED_TRACE(listChangedFirst ? "on the copy after the list changed" : "on the list");
        calls.clear();
        KyDrawEvent* victim = nullptr;
        listen(KyDrawEvent::kBeforePaint, "first", [&] {
            if (listChangedFirst)
                listen(KyDrawEvent::kBeforePaint, "added");
        });
        listen(KyDrawEvent::kBeforePaint, "remover", [&] { manager().removeEvent(victim); });
        victim = listen(KyDrawEvent::kBeforePaint, "victim");

        manager().dispatch(nullptr, KyDrawEvent::kBeforePaint);
        const std::vector<std::string> expected =
            listChangedFirst ? std::vector<std::string>{"first@2", "remover@2", "added@2"}
                             : std::vector<std::string>{"first@2", "remover@2"};
        EXPECT_EQ(calls, expected);
        EXPECT_FALSE(manager().isAddListener(victim));
        // Starts the next round with an empty list.
        KyDrawEventManager::destroyInstance();
    }
}

TEST_F(EventManagerTest, NestedDispatchLeavesTheOuterWalkAsItWas)
{
    struct Case
    {
        const char* name;
        KyDrawEvent::Type innerType;
        uint32_t stampBefore;   // 999998: the inner dispatch wraps the stamp
        bool addAfterInner;     // the outer walk then finishes on a copy of its list
        std::vector<std::string> expected;
    };
    // The inner dispatch of the same type calls first, nester (its guard stops a second nesting)
    // and last. Back in the outer walk, last runs once more, plus added if it was added.
    const std::vector<std::string> sameType = {"first@2", "nester@2", "first@2", "nester@2", "last@2", "back@2"};
    auto then = [](std::vector<std::string> head, std::vector<std::string> tail) {
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    };
    // In the other-type case the inner kAfterPaint walk runs remover, which takes out first after
    // the outer walk has already called it; the outer walk still finishes with last.
    const Case cases[] = {
        {"same type", KyDrawEvent::kBeforePaint, 0, false, then(sameType, {"last@2"})},
        {"same type, list changed", KyDrawEvent::kBeforePaint, 0, true, then(sameType, {"last@2", "added@2"})},
        {"same type across the stamp's wrap", KyDrawEvent::kBeforePaint, 999998, true,
         then(sameType, {"last@2", "added@2"})},
        // The inner listener takes out an outer one that was already called.
        {"other type", KyDrawEvent::kAfterPaint, 0, false, {"first@2", "nester@2", "remover@3", "back@2", "last@2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        // Sets the dispatch counter so the third case crosses the wrap point inside the nested
        // dispatch.
        manager().placeStamp(c.stampBefore);
        KyDrawEvent* first = listen(KyDrawEvent::kBeforePaint, "first");
        bool nested = false;
        listen(KyDrawEvent::kBeforePaint, "nester", [&] {
            if (std::exchange(nested, true))
                return;
            manager().dispatch(nullptr, c.innerType);
            calls.push_back("back@" + std::to_string(manager().currentType()));
            if (c.addAfterInner)
                listen(KyDrawEvent::kBeforePaint, "added");
        });
        listen(KyDrawEvent::kBeforePaint, "last");
        listen(KyDrawEvent::kAfterPaint, "remover", [&] { manager().removeEvent(first); });

        manager().dispatch(nullptr, KyDrawEvent::kBeforePaint);
        EXPECT_EQ(calls, c.expected);
        // After all nesting unwinds, no dispatch is in progress on this thread, which reads as
        // kTypeCount.
        EXPECT_EQ(manager().currentType(), KyDrawEvent::kTypeCount);
        KyDrawEventManager::destroyInstance();
    }
}

TEST_F(EventManagerTest, ListenerLastCalledAtStampOneIsCalledAfterTheStampWraps)
{
    listen(KyDrawEvent::kJigCommand, "jig");
    // With the counter at 0 the first dispatch marks the listener with stamp 1. From 999999 the
    // next dispatch wraps to 1 again, the same stamp the listener holds, and it must still be
    // called.
    manager().placeStamp(0);
    manager().dispatch(nullptr, KyDrawEvent::kJigCommand);
    manager().placeStamp(999999);
    manager().dispatch(nullptr, KyDrawEvent::kJigCommand);
    EXPECT_EQ(calls, (std::vector<std::string>{"jig@6", "jig@6"}));
}

TEST_F(EventManagerTest, RemovingAnUnregisteredAutoReleaseListenerDeletesIt)
{
    Lifetime life;
    KyDrawEvent* listener = KyDrawEvent::create(KyDrawEvent::kViewOperation, life.callback(), false, nullptr);
    // Removing an auto-release listener that was never added still deletes it, which the expired
    // watch shows.
    manager().removeEvent(listener);
    EXPECT_TRUE(life.freed());
}

TEST_F(EventManagerTest, CreatorOwnedListenerAddedToTheNextManagerIsCalledThere)
{
    int calls = 0;
    std::unique_ptr<KyDrawEvent> kept(KyDrawEvent::create(KyDrawEvent::kInitialized,
                                                          [&calls](KyDrawEventData*) { return ++calls, 0; },
                                                          true, nullptr));
    for (int round = 0; round < 2; ++round) {
        // A creator-owned listener survives destroyInstance and can be added to the next manager;
        // kept deletes it after the last manager is gone.
        manager().addEventListener(kept.get());
        manager().dispatch(nullptr, KyDrawEvent::kInitialized);
        EXPECT_EQ(calls, round + 1);
        KyDrawEventManager::destroyInstance();
    }
}

TEST_F(EventManagerTest, ShutDownFreesManagerOwnedListenersOnceAndLeavesCreatorOwnedOnes)
{
    Lifetime managerOwned, creatorOwned;
    KyDrawEvent* autoRelease = KyDrawEvent::create(KyDrawEvent::kAfterPaint, managerOwned.callback(), false, nullptr);
    manager().addEventListener(autoRelease);
    // Added twice, yet the shutdown must delete it exactly once.
    manager().addEventListener(autoRelease);   // held twice, freed once
    KyDrawEvent* owned = KyDrawEvent::create(KyDrawEvent::kAfterPaint, creatorOwned.callback(), true, nullptr);
    owned->addListener();

    KyDrawEventManager::destroyInstance();
    EXPECT_TRUE(managerOwned.freed());
    EXPECT_FALSE(creatorOwned.freed());
    delete owned;
    EXPECT_TRUE(creatorOwned.freed());
    EXPECT_FALSE(KyDrawEventManager::hasInstance());
}

namespace
{
// Steps two threads through an agreed order.
class Stages
{
public:
    void reach(int stage)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stage = std::max(m_stage, stage);
        m_changed.notify_all();
    }
    // False when the stage is not reached within ten seconds.
    bool await(int stage)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // Returns the predicate's result, so false means the timeout passed first.
        return m_changed.wait_for(lock, std::chrono::seconds(10), [&] { return m_stage >= stage; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_stage = 0;
};

// A manager-owned listener that appends the type being dispatched, as its
// own thread sees it, to `seen`, then runs `act`.
KyDrawEvent* listenOnThread(KyDrawEvent::Type type, std::vector<int32_t>& seen, std::function<void()> act = {})
{
    // seen is held by reference and must outlive every dispatch that can reach this listener. The
    // free function reaches the singleton directly because it has no fixture.
    KyDrawEvent* listener = KyDrawEvent::create(type, [&seen, act](KyDrawEventData*) {
        seen.push_back(KyDrawEventManager::getInstance()->currentType());
        if (act)
            act();
        return 0;
    }, false, nullptr);
    KyDrawEventManager::getInstance()->addEventListener(listener);
    return listener;
}
} // namespace

TEST_F(EventManagerTest, DispatchesOnTwoThreadsEachKeepTheirOwnType)
{
    // A paint dispatch on this thread ends while a command dispatch on the
    // command thread is inside a callback; the command dispatch ends after it.
    Stages stages;
    std::vector<int32_t> seenHere, seenThere;
    std::thread commandThread;
    listenOnThread(KyDrawEvent::kBeforePaint, seenHere, [&] {
        // The thread object is assigned inside the callback, which is why joinability is asserted
        // before the join.
        commandThread = std::thread([&] {
            KyThreadLocal::setCommandThread(true);
            manager().dispatchOnCommand(nullptr, "LINE", KyDrawEvent::kCommandStart, false);
            seenThere.push_back(manager().currentType());
        });
        stages.await(1);
    });
    listenOnThread(KyDrawEvent::kCommandStart, seenThere, [&] {
        stages.reach(1);
        stages.await(2);
    });
    listenOnThread(KyDrawEvent::kCommandStart, seenThere);

    manager().dispatch(nullptr, KyDrawEvent::kBeforePaint);
    seenHere.push_back(manager().currentType());
    stages.reach(2);
    ASSERT_TRUE(commandThread.joinable());
    commandThread.join();
    seenHere.push_back(manager().currentType());

    const int32_t none = KyDrawEvent::kTypeCount;
    EXPECT_EQ(seenHere, (std::vector<int32_t>{KyDrawEvent::kBeforePaint, none, none}));
    EXPECT_EQ(seenThere, (std::vector<int32_t>{KyDrawEvent::kCommandStart, KyDrawEvent::kCommandStart, none}));
}

TEST_F(EventManagerTest, NestedDispatchesOnTwoThreadsAtOnceStayApart)
{
    // Paints on this thread and commands on the command thread, each with a
    // dispatch nested in a callback, run side by side. Every listener must see
    // its own type and run once per dispatch.
    constexpr int kRounds = 20000;
    struct Side
    {
        std::vector<int32_t> seen;
        int wrongType = 0;
    };
    Side paint, command;
    // check builds a closure that counts a mismatch between the current type and the expected one.
    // It runs before and after each nested dispatch, so a nested dispatch that failed to restore
    // the outer type would show up.
    auto check = [](Side& side, int32_t type) {
        return [&side, type] {
            if (KyDrawEventManager::getInstance()->currentType() != type)
                ++side.wrongType;
        };
    };
    listenOnThread(KyDrawEvent::kBeforePaint, paint.seen, [&] {
        check(paint, KyDrawEvent::kBeforePaint)();
        manager().dispatchOnPaint(nullptr, nullptr);
        check(paint, KyDrawEvent::kBeforePaint)();
    });
    listenOnThread(KyDrawEvent::kAfterPaint, paint.seen, check(paint, KyDrawEvent::kAfterPaint));
    listenOnThread(KyDrawEvent::kCommandStart, command.seen, [&] {
        check(command, KyDrawEvent::kCommandStart)();
        manager().dispatchOnCommand(nullptr, "LINE", KyDrawEvent::kCommandEnd, false);
        check(command, KyDrawEvent::kCommandStart)();
    });
    listenOnThread(KyDrawEvent::kCommandEnd, command.seen, check(command, KyDrawEvent::kCommandEnd));

    Stages start;
    std::thread commandThread([&] {
        KyThreadLocal::setCommandThread(true);
        // The command thread announces itself only after marking its thread, so the two loops
        // overlap from their first round.
        start.reach(1);
        for (int i = 0; i < kRounds; ++i)
            manager().dispatchOnCommand(nullptr, "LINE", KyDrawEvent::kCommandStart, false);
    });
    start.await(1);
    for (int i = 0; i < kRounds; ++i)
        manager().dispatchOnBackGroundPaint(nullptr, nullptr);
    commandThread.join();

    EXPECT_EQ(paint.wrongType, 0);
    EXPECT_EQ(command.wrongType, 0);
    // Two listener calls per round on each side: the outer listener and the one reached by its
    // nested dispatch.
    EXPECT_EQ(paint.seen.size(), 2u * kRounds);
    EXPECT_EQ(command.seen.size(), 2u * kRounds);
    EXPECT_EQ(manager().currentType(), KyDrawEvent::kTypeCount);
}

TEST_F(EventHooksTest, ListenerDeletedThroughTheHooksDuringACommandDispatchSkipsNoOther)
{
    // The command thread deletes a creator-owned listener from a callback; the
    // removal runs on this thread while the command dispatch waits for it.
    KyDrawEvent* victim = KyDrawEvent::create(KyDrawEvent::kCommandStart, [this](KyDrawEventData*) {
        calls.push_back("victim");
        return 0;
    }, true, nullptr);
    manager().addEventListener(victim);
    // The command thread deletes victim from this callback; the removal goes through the hooks to
    // the test thread while the command dispatch waits in callMain.
    listen(KyDrawEvent::kCommandStart, "deleter", [&] { delete victim; });
    listen(KyDrawEvent::kCommandStart, "last");

    std::thread commandThread([&] {
        KyThreadLocal::setCommandThread(true);
        manager().dispatchOnCommand(nullptr, "ERASE", KyDrawEvent::kCommandStart, false);
    });
    const bool removeArrived = hooks->awaitCall();
    if (removeArrived)
        hooks->runCall();
    commandThread.join();
    ASSERT_TRUE(removeArrived);
    // last still runs after victim is removed mid-walk, and deleter and last remain registered.
    EXPECT_EQ(calls, (std::vector<std::string>{"victim", "deleter@4", "last@4"}));
    EXPECT_EQ(manager().listeners(KyDrawEvent::kCommandStart).size(), 2u);
}
