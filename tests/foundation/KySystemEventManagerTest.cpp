/*
 * Checks the reactor list and the system event manager that passes document and command
 * notifications on to registered reactors. RecordingReactor appends "<name>:<operation>" strings
 * to a log it shares by reference. One vector comparison therefore shows which callbacks ran and
 * in what order. The fixture's command listeners write to the same log, which places engine events
 * among the reactor calls.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "KyDocBase.h"
#include "KyTestViews.h"
#include "KyDrawEventManager.h"
#include "KySystemEventManager.h"

namespace
{
// Records every notification as "<name>:<operation>[:detail]".
class RecordingReactor : public KySystemEventReactor
{
public:
    // The log is held by reference, so it must outlive the reactor.
    RecordingReactor(std::string name, std::vector<std::string>& log) : m_name(std::move(name)), m_log(log) {}

    // It is called after the entry is logged, so whatever it does to the manager happens in the
    // middle of a fire.
    std::function<void()> onStart;   // runs inside startRunCommand

protected:
    void databaseModify(KyDocBase*) override { m_log.push_back(m_name + ":modify"); }
    void startRunCommand(KyDocBase*, const KcEdCommandEvent* event) override
    {
        m_log.push_back(m_name + ":start:" + event->name);
        if (onStart)
            onStart();
    }
    void endRunCommand(KyDocBase*, const KcEdCommandEvent* event) override
    {
        m_log.push_back(m_name + ":end:" + event->name);
    }
    void dragWillEnd(KyDocBase*) override { m_log.push_back(m_name + ":drag"); }
    void objectModified_Erase_Add(KyDocBase*, const char* reason, KyHandleKindArray* objects) override
    {
        std::string entry = m_name + ":objects:" + reason;
        // Each object adds ":handle/kind" to the entry; for example, handle 0x1F with kind 1 gives
        // ":31/1".
        for (int32_t i = 0; i < objects->length(); ++i)
            entry += ":" + std::to_string(objects->at(i).handle) + "/" + std::to_string(objects->at(i).kind);
        m_log.push_back(entry);
    }

private:
    std::string m_name;
    std::vector<std::string>& m_log;
};

} // namespace

class SystemEventTest : public ::testing::Test
{
protected:
    // Fresh singletons for each test mean that reactors on one test's stack, and listeners
    // capturing this fixture, are not reached by the next test.
    void TearDown() override
    {
        KySystemEventManager::destroyInstance();
        KyDrawEventManager::destroyInstance();
    }
    KySystemEventManager& manager() { return *KySystemEventManager::getInstance(); }

    // Listens to the command engine events and records "<type>:<name>".
    void listenToCommandEvents()
    {
        for (KyDrawEvent::Type type : {KyDrawEvent::kCommandStart, KyDrawEvent::kCommandEnd}) {
            KyDrawEventManager::getInstance()->addEventListener(KyDrawEvent::create(
                type,
                [this, type](KyDrawEventData* data) {
                    // Types are logged as integers, which the expectations show as 4 for
                    // kCommandStart and 5 for kCommandEnd.
                    log.push_back("event" + std::to_string(int(type)) + ":" +
                                  static_cast<KyDrawEventCommandData*>(data)->commandName);
                    return 0;
                },
                false, nullptr));
        }
    }

    std::vector<std::string> log;
};

namespace
{

// Exposes the list so that entries can be placed and seen directly.
class OpenReactorList : public CReactorControl<int>
{
public:
    // Returns the protected list by reference, so a test can insert entries that RegisterReactor
    // would refuse.
    std::vector<int*>& list() { return m_reactors; }
};
} // namespace

TEST(ReactorControl, RegisteringTwiceKeepsOneEntryAndRemovingTakesEveryEqualEntry)
{
    int a = 0, b = 0;
    OpenReactorList reactors;
    reactors.RegisterReactor(&a);
    reactors.RegisterReactor(&b);
    reactors.RegisterReactor(&a);
    reactors.RegisterReactor(nullptr);
    // The repeated &a and the nullptr were both ignored.
    EXPECT_EQ(reactors.list(), (std::vector<int*>{&a, &b}));

    // A duplicate is placed behind RegisterReactor's back, to show that RemoveReactor erases every
    // equal entry.
    reactors.list().push_back(&a);
    reactors.RemoveReactor(&a);
    EXPECT_EQ(reactors.list(), (std::vector<int*>{&b}));
    EXPECT_FALSE(reactors.IsRegister(&a));
    EXPECT_TRUE(reactors.IsRegister(&b));
}

TEST_F(SystemEventTest, CommandFiresReachEngineListenersFirstThenReactorsInOrder)
{
    KyTestDocBase doc(nullptr);
    listenToCommandEvents();
    manager().fireStartRunCommand(&doc, {0, "LINE"});
    EXPECT_EQ(log, (std::vector<std::string>{"event4:LINE"}));

    RecordingReactor first("first", log), second("second", log);
    manager().RegisterReactor(&first);
    manager().RegisterReactor(&second);
    // The repeated registration must not make first run twice per fire.
    manager().RegisterReactor(&first);
    log.clear();
    manager().fireStartRunCommand(&doc, {0, "LINE"});
    manager().fireEndRunCommand(&doc, {0, "CIRCLE"});
    // In each fire the engine listener comes first, and then the reactors run in registration
    // order.
    EXPECT_EQ(log, (std::vector<std::string>{"event4:LINE", "first:start:LINE", "second:start:LINE",
                                             "event5:CIRCLE", "first:end:CIRCLE", "second:end:CIRCLE"}));
}

TEST_F(SystemEventTest, EveryFireReachesEachReactorWithItsArguments)
{
    KyTestDocBase doc(nullptr);
    RecordingReactor reactor("r", log);
    manager().RegisterReactor(&reactor);

    KyHandleKindArray objects;
    objects.append(KyHandleKind{0x1F, 1});
    // 0x1F is logged as 31 and 1 << 40 as 1099511627776, so wide handles and negative kinds pass
    // through unchanged.
    objects.append(KyHandleKind{int64_t(1) << 40, -2});
    manager().fireDatabaseModify(&doc);
    manager().fireDragWillEnd(&doc);
    manager().fireObjectModified_Erase_Add(&doc, "erase", &objects);
    EXPECT_EQ(log, (std::vector<std::string>{"r:modify", "r:drag", "r:objects:erase:31/1:1099511627776/-2"}));

    manager().RemoveReactor(&reactor);
    log.clear();
    manager().fireDatabaseModify(&doc);
    manager().fireDragWillEnd(&doc);
    EXPECT_TRUE(log.empty());
}

TEST_F(SystemEventTest, ReactorsRemovedDuringAFireAreNotCalledAndAddedOnesWaitForTheNext)
{
    KyTestDocBase doc(nullptr);
    auto* first = new RecordingReactor("first", log);
    auto* second = new RecordingReactor("second", log);
    auto* third = new RecordingReactor("third", log);
    RecordingReactor late("late", log);
    manager().RegisterReactor(first);
    manager().RegisterReactor(second);
    manager().RegisterReactor(third);

    // The first removes itself, removes and deletes the third (the fire must not
    // touch it again), and adds a new reactor.
    first->onStart = [&] {
        manager().RemoveReactor(third);
        delete third;
        manager().RegisterReactor(&late);
        // third is removed before it is deleted, and first removes itself only after its own call
        // has already run.
        manager().RemoveReactor(first);
    };
    manager().fireStartRunCommand(&doc, {0, "MOVE"});
    // third is skipped because it left the list before its turn, and late waits for the next fire.
    EXPECT_EQ(log, (std::vector<std::string>{"first:start:MOVE", "second:start:MOVE"}));
    delete first;

    log.clear();
    manager().fireStartRunCommand(&doc, {0, "COPY"});
    // late runs after second, in registration order.
    EXPECT_EQ(log, (std::vector<std::string>{"second:start:COPY", "late:start:COPY"}));

    manager().RemoveReactor(second);
    delete second;
    manager().RemoveReactor(&late);
}

TEST_F(SystemEventTest, DestroyingTheManagerForgetsItsReactors)
{
    std::vector<std::string> unused;
    RecordingReactor reactor("r", unused);
    manager().RegisterReactor(&reactor);
    // manager() then builds a new instance whose list is empty.
    KySystemEventManager::destroyInstance();
    EXPECT_FALSE(manager().IsRegister(&reactor));
}
