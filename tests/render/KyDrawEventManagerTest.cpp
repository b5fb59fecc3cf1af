#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "KyDocBase.h"
#include "KyDrawEventManager.h"
#include "editor/KySelectionModule.h"
#include "editor/KyThreadLocal.h"

namespace
{
class EventManagerTest : public ::testing::Test
{
protected:
    void TearDown() override { KyDrawEventManager::destroyInstance(); }
    KyDrawEventManager& manager() { return *KyDrawEventManager::getInstance(); }
};
} // namespace

TEST_F(EventManagerTest, CommandEventsReachUnboundListenersAndTheirDocument)
{
    KyDocBase docA, docB;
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

    manager().dispatchOnCommand(&docA, "LINE", KyDrawEvent::kCommandStart, false);
    EXPECT_EQ(heard, (std::vector<std::string>{"any:LINE", "a:LINE"}));

    // On the command thread: dispatched when asked not to ignore, dropped otherwise.
    heard.clear();
    std::thread commandThread([&] {
        KyThreadLocal::setCommandThread(true);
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
        manager().addEventListener(listener);
    });
    commandThread.join();
    EXPECT_FALSE(manager().isAddListener(listener));
    delete listener;
}

TEST_F(EventManagerTest, DestroyInstanceLeavesEightEmptyLists)
{
    manager().addEventListener(KyDrawEvent::create(KyDrawEvent::kInitialized, [](KyDrawEventData*) { return 0; },
                                                   false, nullptr));
    KyDrawEvent* creatorOwned = KyDrawEvent::create(KyDrawEvent::kAfterPaint,
                                                    [](KyDrawEventData*) { return 0; }, true, nullptr);
    creatorOwned->addListener();
    KyDrawEventManager::destroyInstance();
    delete creatorOwned;   // the creator still owns it; the manager only forgot it
    for (int t = 0; t < KyDrawEvent::kTypeCount; ++t)
        EXPECT_TRUE(manager().listeners(KyDrawEvent::Type(t)).empty());
}

TEST_F(EventManagerTest, ListenersChangingTheListRunOnceEach)
{
    std::vector<int> calls;
    KyDrawEvent* self = nullptr;
    self = KyDrawEvent::create(KyDrawEvent::kBeforePaint, [&](KyDrawEventData*) {
        calls.push_back(1);
        manager().removeEvent(self);   // auto-release: removing deletes it
        return 0;
    }, false, nullptr);
    manager().addEventListener(self);
    manager().addEventListener(KyDrawEvent::create(KyDrawEvent::kBeforePaint, [&](KyDrawEventData*) {
        calls.push_back(2);
        if (calls.size() < 10)   // a listener added during the walk runs in the same dispatch
            manager().addEventListener(KyDrawEvent::create(KyDrawEvent::kBeforePaint, [&](KyDrawEventData*) {
                calls.push_back(3);
                return 0;
            }, false, nullptr));
        return 0;
    }, false, nullptr));

    manager().dispatch(nullptr, KyDrawEvent::kBeforePaint);
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(manager().listeners(KyDrawEvent::kBeforePaint).size(), 2u);
}

TEST_F(EventManagerTest, CreatorOwnedListenerUnregistersWhenDeleted)
{
    KyDrawEvent* listener = KyDrawEvent::create(KyDrawEvent::kViewOperation,
                                                [](KyDrawEventData*) { return 0; }, true, nullptr);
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
    manager().dispatchOnCommand(nullptr, "LINE", KyDrawEvent::kCommandStart, false);
}
