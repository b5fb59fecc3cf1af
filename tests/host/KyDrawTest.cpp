/*
 * Tests the engine's lifecycle around controls: start-up and shut-down, the host callback object
 * that makes and frees per-control extra data, which control is current, and hex escaping of text.
 * Shut-down and freeing are checked for order. A waiting command is cancelled and its end event
 * dispatched before controls go, and the uninitialised event still sees the controls. A restart
 * registers listeners and commands once again. Small command functions registered under test names
 * run on the command runner's thread. They let the tests check message-cycle waiting and listener
 * changes made away from the main thread, with pumpUntil waiting for the runner to drain.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "../database/KyDrawingFixture.h"
#include "CCmdRunDirector.h"
#include "CMessageCycleDirector.h"
#include "KcEdCommandStack.h"
#include "KyEditorHarness.h"
#include "COcxDoc.h"
#include "IKyDraw.h"
#include "KcDbDatabase.h"
#include "KcDbLine.h"
#include "KyDocumentFunctions.h"
#include "KyDraw.h"
#include "KyDrawEventManager.h"
#include "KyDrawException.h"
#include "KyFreeJsObjectManager.h"
#include "KyHostShellFixture.h"
#include "KyOcxObject.h"
#include "KySystemEventManager.h"
#include "KyUndo.h"
#include "KySystemEventReactor.h"
#include "editor/KyAppFuctionDocDataContainer.h"
#include "editor/KyDrawSelect.h"
#include "host/KyDrawData.h"

namespace
{
// Registers a listener that counts dispatches of type, runs action and returns the count. The
// listener is not removed here.
int countEvents(KyDrawEvent::Type type, std::function<void()> action)
{
    int count = 0;
    KyDrawEventManager::getInstance()->addEventListener(
        KyDrawEvent::create(type, [&count](KyDrawEventData*) { return ++count, 0; }, false, nullptr));
    action();
    return count;
}
} // namespace

TEST(KyDraw, CreatesNoControlWhileTheEngineIsDown)
{
    ScratchFolder engine;
    Ky::SetDllPath(engine.path().c_str());
    CapturedDebugOutput debug;
    // With the engine's module path pointed at an empty scratch folder, creating a control must
    // fail without leaving engine data. The same must hold after an init and uninit pair.
    EXPECT_EQ(KyDraw::CreateKyDraw(1700, 1200, "", nullptr, true, 0, 0, nullptr), nullptr);
    EXPECT_EQ(KyDrawData::existingInstance(), nullptr);

    KyDraw::InitKyDraw(nullptr);
    ASSERT_TRUE(KyDraw::UnInitKyDraw());
    EXPECT_EQ(KyDraw::CreateKyDraw(1700, 1200, "", nullptr, true, 0, 0, nullptr), nullptr);
    EXPECT_EQ(KyDrawData::existingInstance(), nullptr);
    EXPECT_EQ(Ky::ActiveDoc(), nullptr);
}

using KyDrawShell = HostShellTest;

TEST_F(KyDrawShell, WindowlessControlIsTheActiveDocumentWithItsReactorOnItsDatabase)
{
    KyOcxObject* control = windowless();
    ASSERT_NE(control, nullptr);
    ASSERT_NE(control->GetDoc(), nullptr);
    EXPECT_EQ(control->GetDoc()->GetOcxDlg(), control);
    EXPECT_EQ(control->getDatabase(), &control->GetDoc()->DataBase());
    // A windowless control has no display handle and no window.
    EXPECT_EQ(control->GetDoc()->DisplayHandle(), nullptr);
    EXPECT_FALSE(control->hasWindow());
    EXPECT_EQ(KyDraw::GetCurOcxHandle(), control);
    EXPECT_EQ(Ky::ActiveOcxDoc(), control->GetDoc());

    // The reactor empties the script hosts' id indexes on re-initialisation.
    KyFreeJsObjectManager* freed = Ky::GetFreeJsObjectManager();
    ASSERT_NE(freed, nullptr);
    freed->addFreeDatabaseidIndex(7);
    freed->addFreeDatabaseidIndex(3);
    control->getDatabase()->ReInit();
    EXPECT_TRUE(freed->databaseidIndexes().empty());

    // The engine's system-event reactor marks commands in this database.
    KyUndo* undo = control->getDatabase()->undoController();
    ASSERT_NE(undo, nullptr);
    // With undo recording on, firing a LINE command start must add exactly one undo unit, named
    // LINE.
    undo->EnableRecordUndo(true);
    KySystemEventManager::getInstance()->fireStartRunCommand(control->GetDoc(), KcEdCommandEvent(0, "LINE"));
    ASSERT_EQ(undo->UndoUnits().size(), 1u);
    EXPECT_STREQ(undo->UndoUnits().back()->name, "LINE");
}

TEST_F(KyDrawShell, HostMakesExtraDataOncePerControlAndFreesItAfterTheDocument)
{
    KyOcxObject* first = windowless();
    KyOcxObject* second = windowless();
    // The recording host logs each control it made extra data for. The extra data it returns is
    // the address of its own created list, as the next check shows.
    ASSERT_EQ(host->created, (std::vector<KyOcxObject*>{first, second}));
    EXPECT_EQ(first->getExData(), &host->created);
    EXPECT_TRUE(host->freed.empty());

    KyDraw::FreeKyDraw(first);
    ASSERT_EQ(host->freed, (std::vector<KyOcxObject*>{first}));
    // The host's flag must show that the document was already gone when freeExData ran for first.
    // The created list keeps both entries.
    EXPECT_TRUE(host->documentGoneWhenFreed[0]);
    EXPECT_EQ(host->created.size(), 2u);
}

TEST_F(KyDrawShell, DefaultCallbackGivesNoExtraData)
{
    KyDraw::InitKyDraw(nullptr);
    host = nullptr;   // deleted by the engine
    KyOcxObject* control = windowless();
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->getExData(), nullptr);
}

TEST_F(KyDrawShell, ReplacedCallbackIsDeletedAndTheSameOneIsKept)
{
    bool firstDeleted = false;
    bool secondDeleted = false;
    auto* first = new KyRecordingHost(&firstDeleted);
    KyDraw::InitKyDraw(first);
    EXPECT_FALSE(firstDeleted);
    // Passing the installed host again must not delete it. A different host deletes the old one,
    // and UnInitKyDraw deletes the current one.
    KyDraw::InitKyDraw(first);
    EXPECT_FALSE(firstDeleted);
    auto* second = new KyRecordingHost(&secondDeleted);
    KyDraw::InitKyDraw(second);
    EXPECT_TRUE(firstDeleted);
    EXPECT_FALSE(secondDeleted);
    KyDraw::UnInitKyDraw();
    EXPECT_TRUE(secondDeleted);
}

TEST(IKyDraw, EscapesTextAsPercentHexAndHostsMayOverrideIt)
{
    struct
    {
        std::string hex;
        std::string text;
    } const decodings[] = {
        {"%61%62%63", "abc"},
        {"%61%6", "a"},   // a "%" with one character after it ends the decoding
        {"%61%", "a"},
        {"", ""},
    };
    // Encoding stops at an embedded NUL, so "a\0b" gives only %61.
    EXPECT_EQ(IKyDraw::do_strToHex("abc"), "%61%62%63");
    EXPECT_EQ(IKyDraw::do_strToHex(std::string("a\0b", 3)), "%61");
    for (const auto& decoding : decodings)
        EXPECT_EQ(IKyDraw::do_hexToStr(decoding.hex), decoding.text) << decoding.hex;

    struct Shouting : KyRecordingHost
    {
        std::string strToHex(const char*) override { return "X"; }
    };
    ScratchFolder engine;
    Ky::SetDllPath(engine.path().c_str());
    CapturedDebugOutput debug;
    KyDraw::InitKyDraw(new Shouting());
    // The override applies to the const char* call only; the std::string overload keeps the
    // built-in percent-hex form. Decoding still gives A because Shouting overrides only strToHex.
    EXPECT_EQ(IKyDraw::do_strToHex("abc"), "X");
    EXPECT_EQ(IKyDraw::do_strToHex(std::string("abc")), "%61%62%63");
    EXPECT_EQ(IKyDraw::do_hexToStr("%41"), "A");
    KyDraw::UnInitKyDraw();
}

TEST_F(KyDrawShell, FreeingTheCurrentControlMakesTheFirstRemainingOneCurrent)
{
    KyOcxObject* first = windowless();
    KyOcxObject* second = windowless();
    KyOcxObject* third = windowless();
    // The most recently created control is current.
    ASSERT_EQ(KyDraw::GetCurOcxHandle(), third);

    // FreeKyDraw returns 1 for a freed control and 0 for null. Freeing the current control makes
    // the first remaining one current, and freeing a non-current one leaves the current control
    // unchanged.
    EXPECT_EQ(KyDraw::FreeKyDraw(third), 1);
    EXPECT_EQ(KyDraw::GetCurOcxHandle(), first);
    EXPECT_TRUE(KyDraw::SetCurOcxHandle(second));
    // SetCurOcxHandle rejects null and returns false.
    EXPECT_FALSE(KyDraw::SetCurOcxHandle(nullptr));
    EXPECT_EQ(KyDraw::FreeKyDraw(first), 1);   // not current
    EXPECT_EQ(KyDraw::GetCurOcxHandle(), second);
    EXPECT_EQ(KyDraw::FreeKyDraw(second), 1);
    EXPECT_EQ(KyDraw::GetCurOcxHandle(), nullptr);
    EXPECT_EQ(Ky::ActiveDoc(), nullptr);
    EXPECT_EQ(KyDraw::FreeKyDraw(nullptr), 0);
}

TEST_F(KyDrawShell, RepeatedStartUpNeitherDispatchesEventZeroNorReinstallsTheCrashHandler)
{
    KyDrawException* handler = KyDrawException::instance();
    ASSERT_NE(handler, nullptr);
    // The fixture has already started the engine, so another InitKyDraw(nullptr) must dispatch no
    // kInitialized event and must keep the same crash handler instance.
    EXPECT_EQ(countEvents(KyDrawEvent::kInitialized, [] { KyDraw::InitKyDraw(nullptr); }), 0);
    EXPECT_EQ(KyDrawException::instance(), handler);
    // InitKyDraw(nullptr) replaced the fixture's host and so deleted it, as the replacement test
    // shows. The pointer is cleared so it is not used again.
    host = nullptr;
}

TEST_F(KyDrawShell, ShutDownStopsTheRunnerAndDispatchesEventOneBeforeFreeingControls)
{
    // Outlives the engine's callback object, which shut-down deletes.
    struct Log
    {
        std::vector<KyOcxObject*> freed;
        bool deleted = false;
    } log;
    struct LoggingHost : IKyDraw
    {
        explicit LoggingHost(Log& log) : log(log) {}
        ~LoggingHost() override { log.deleted = true; }
        void* createExData(KyOcxObject*) override { return nullptr; }
        void freeExData(KyOcxObject* control) override { log.freed.push_back(control); }
        Log& log;
    };
    KyDraw::InitKyDraw(new LoggingHost(log));
    host = nullptr;
    KyOcxObject* first = windowless();
    KyOcxObject* second = windowless();

    size_t controlsAtEvent = 0;
    bool runnerExiting = false;
    bool secondCurrentAtEvent = false;
    // At kUnInitialized the listener records how many controls exist, whether the runner is
    // already exiting, and whether second is still current. The checks below then fix the order:
    // the runner stops, then the event fires, then controls are freed in creation order, then the
    // host is deleted.
    KyDrawEventManager::getInstance()->addEventListener(KyDrawEvent::create(
        KyDrawEvent::kUnInitialized,
        [&](KyDrawEventData*) {
            controlsAtEvent = KyDrawData::existingInstance()->allocator->objects().size();
            runnerExiting = CCmdRunDirector::isExitApp();
            secondCurrentAtEvent = KyDraw::GetCurOcxHandle() == second;
            return 0;
        },
        false, nullptr));

    EXPECT_TRUE(KyDraw::UnInitKyDraw());
    EXPECT_EQ(controlsAtEvent, 2u);
    EXPECT_TRUE(runnerExiting);
    EXPECT_TRUE(secondCurrentAtEvent);
    EXPECT_EQ(log.freed, (std::vector<KyOcxObject*>{first, second}));
    EXPECT_TRUE(log.deleted);
    EXPECT_EQ(CCmdRunDirector::getInstance(false), nullptr);
    EXPECT_EQ(Ky::ActiveDoc(), nullptr);
    // A second UnInitKyDraw on a stopped engine still returns true.
    EXPECT_TRUE(KyDraw::UnInitKyDraw());
}

TEST(KyDraw, RestartedEngineSetsItsModulesUpAgainAndLeavesNoSystemEventManagerBehind)
{
    ScratchFolder engine;
    Ky::SetDllPath(engine.path().c_str());
    CapturedDebugOutput debug;
    // Two rounds check that a restart sets everything up as the first start did, and that
    // shut-down leaves no engine data or system event manager behind.
    for (int round = 0; round < 2; ++round) {
        KyDraw::InitKyDraw(nullptr);
        // Each start-up sets the selection module up again on the new event
        // manager, beside the grip-edit registrar's listener.
        KyDrawEventManager& events = *KyDrawEventManager::getInstance();
        EXPECT_EQ(events.listeners(KyDrawEvent::kInitialized).size(), 2u) << round;
        for (KyDrawEvent::Type type : {KyDrawEvent::kCommandStart, KyDrawEvent::kCommandEnd, KyDrawEvent::kJigCommand})
            EXPECT_EQ(events.listeners(type).size(), 1u) << round << " " << type;
        // Grip editing is a command of its own again, registered once.
        const KcEdCommand* gripEdit = Ky::kcedRegCmds()->lookupGlobalCmd("Ky_GridEdit");
        ASSERT_NE(gripEdit, nullptr) << round;
        EXPECT_STREQ(gripEdit->groupName(), "KyCmd");
        EXPECT_EQ(gripEdit->commandFlags(), 0);
        int gripEdits = 0;
        std::unique_ptr<KcEdCommandIterator> commands(Ky::kcedRegCmds()->iterator());
        for (; !commands->done(); commands->next())
            gripEdits += std::string(commands->command()->globalName()) == "KY_GRIDEDIT";
        EXPECT_EQ(gripEdits, 1) << round;
        KyOcxObject* control = KyDraw::CreateKyDraw(10, 10, "", nullptr, false, 0, 0, nullptr);
        ASSERT_NE(control, nullptr) << round;
        // The command hooks reach the new control's pick selection.
        KyDrawSelect* select = KyDrawApp::getAppFuctionDocData(control->GetDoc()->KcApDoc())->drawSelect();
        auto selectOneLine = [&] {
            KcArray<KcDbObjectId> ids;
            ids.append(appendTo(control->getDatabase()->currentSpaceId(), new KcDbLine(KcGePoint3d(0, 0, 0), KcGePoint3d(1, 0, 0))));
            select->dynamicDraw()->addEntities(ids);
        };
        selectOneLine();
        // A KY_PAN start keeps the selection, a LINE start clears it, and a KY_PAN end clears it
        // as well.
        events.dispatchOnCommand(control->GetDoc(), "KY_PAN", KyDrawEvent::kCommandStart, false);
        EXPECT_FALSE(select->dynamicDraw()->isEmpty()) << round;
        events.dispatchOnCommand(control->GetDoc(), "LINE", KyDrawEvent::kCommandStart, false);
        EXPECT_TRUE(select->dynamicDraw()->isEmpty()) << round;
        selectOneLine();
        events.dispatchOnCommand(control->GetDoc(), "KY_PAN", KyDrawEvent::kCommandEnd, false);
        EXPECT_TRUE(select->dynamicDraw()->isEmpty()) << round;
        EXPECT_TRUE(KyDraw::UnInitKyDraw());
        EXPECT_EQ(KySystemEventManager::existingInstance(), nullptr) << round;
        EXPECT_EQ(KyDrawData::existingInstance(), nullptr) << round;
    }
}

namespace
{
// A command that waits for input until it is cancelled, as a prompt does.
std::atomic<bool> g_waitingCommandEnded{false};
std::atomic<KyOcxObject*> g_controlFreedBeforeEnd{nullptr};

// Runs on the command thread. It enters a message cycle and waits for messages until the shared
// runner data reports a cancel, then leaves the cycle so the command can end.
void waitForInputUntilCancelled()
{
    CMessageCycleDirector* cycle = CMessageCycleDirector::getInstance();
    CCmdRunDirectorSynchronizeData* shared = CCmdRunDirector::getInstance(false)->getCmdData();
    cycle->beginMessageCycle();
    while (!shared->KcEdImpJig_isCancel())
        cycle->waitMessage();
    cycle->endMessageCycle();
}
} // namespace

TEST_F(KyDrawShell, ClosingAControlOrTheEngineEndsItsWaitingCommandFirst)
{
    // Registers the waiting command in group TEST. It is started by its lower-case name through
    // SendStringToExecute.
    Ky::kcedRegCmds()->addCommand("TEST", "WAITS", 0x40000000, &waitForInputUntilCancelled);
    std::vector<std::string> log;
    KyDrawEventManager::getInstance()->addEventListener(KyDrawEvent::create(
        KyDrawEvent::kCommandEnd,
        [&](KyDrawEventData*) {
            log.push_back("command ended");
            return 0;
        },
        false, nullptr));

    // Freeing the control alone ends its command first.
    KyOcxObject* closed = windowless();
    EXPECT_TRUE(KyDraw::SendStringToExecute(closed, "waits", nullptr));
    // Being in a message cycle shows that the command is waiting for input before the control is
    // freed.
    ASSERT_TRUE(pumpUntil([] { return CMessageCycleDirector::getInstance()->isInCycle(); }));
    // Freeing must cancel the waiting command, dispatch its end event and leave the runner with no
    // running command before it returns.
    KyDraw::FreeKyDraw(closed);
    EXPECT_EQ(log, std::vector<std::string>{"command ended"});
    EXPECT_FALSE(CCmdRunDirector::getInstance(false)->isRuningCommand());

    // Shutting the engine down ends it and joins the command thread before
    // any control goes.
    KyOcxObject* kept = windowless();
    EXPECT_TRUE(KyDraw::SendStringToExecute(kept, "waits", nullptr));
    ASSERT_TRUE(pumpUntil([] { return CMessageCycleDirector::getInstance()->isInCycle(); }));
    KyDrawEventManager::getInstance()->addEventListener(KyDrawEvent::create(
        KyDrawEvent::kUnInitialized,
        [&](KyDrawEventData*) {
            // The label shows whether the kept control still existed when the event fired, which
            // proves the command ended before any control was freed.
            log.push_back(KyDrawData::existingInstance()->allocator->objects().size() == 1 ? "engine ends, control kept"
                                                                                             : "engine ends");
            return 0;
        },
        false, nullptr));
    EXPECT_TRUE(KyDraw::UnInitKyDraw());
    // Expected order: the first command's end, then the second command's end at shut-down, then
    // the uninitialised event with the control still present.
    EXPECT_EQ(log, (std::vector<std::string>{"command ended", "command ended", "engine ends, control kept"}));
}

namespace
{
// The listener a command adds and a later command removes again.
KyDrawEvent* g_commandListener = nullptr;
std::atomic<int> g_commandListenerCalls{0};

void addListenerFromTheCommandThread()
{
    // Created with true, so this code owns the listener and must delete it. It is registered from
    // the command thread, and the test checks that it takes effect on the next dispatch from the
    // main thread.
    g_commandListener = KyDrawEvent::create(
        KyDrawEvent::kViewOperation,
        [](KyDrawEventData*) {
            ++g_commandListenerCalls;
            return 0;
        },
        true, nullptr);
    g_commandListener->addListener();
}

void removeListenerFromTheCommandThread()
{
    delete g_commandListener;   // creator-owned: unregisters itself
    g_commandListener = nullptr;
}
} // namespace

TEST_F(KyDrawShell, ListenersAddedAndRemovedByACommandTakeEffectOnTheOpenGlThread)
{
    KyOcxObject* control = windowless();
    Ky::kcedRegCmds()->addCommand("TEST", "ADDLISTENER", 0x40000000, &addListenerFromTheCommandThread);
    Ky::kcedRegCmds()->addCommand("TEST", "REMOVELISTENER", 0x40000000, &removeListenerFromTheCommandThread);
    CCmdRunDirector* runner = CCmdRunDirector::getInstance(false);
    // The runner is idle when no command is queued or running. Waiting for that makes sure each
    // command's listener change is finished before the next dispatch.
    auto idle = [runner] { return !runner->getCmdData()->hasCommand(); };

    EXPECT_TRUE(KyDraw::SendStringToExecute(control, "addlistener", nullptr));
    ASSERT_TRUE(pumpUntil(idle));
    // Dispatching on the main thread must reach the listener the command added exactly once. After
    // the removal the count must stay at 1.
    KyDrawEventManager::getInstance()->dispatchOnViewOperation(control->GetDoc());
    EXPECT_EQ(g_commandListenerCalls, 1);

    EXPECT_TRUE(KyDraw::SendStringToExecute(control, "removelistener", nullptr));
    ASSERT_TRUE(pumpUntil(idle));
    KyDrawEventManager::getInstance()->dispatchOnViewOperation(control->GetDoc());
    EXPECT_EQ(g_commandListenerCalls, 1);
}
