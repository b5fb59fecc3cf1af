/*
 * Drives the editor's command runner through a test harness and checks what each run leaves
 * behind: start and end events, the arguments and name seen inside the body, undo marks, history
 * entries, and undo of each command on its own. Bodies are registered and sent with runCommand,
 * and finish waits for the run to end. The marks and history helpers read the undo controller's
 * command marks and the runner's shared data. Later tests cover calls queued for the main thread
 * and run by callUiThreadTimerFuntion, cancelling and replacing queued commands, commands that
 * throw or are removed, and shut-down through exitApp and ExitAppFuction, after which
 * getInstance(false) gives null.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "CCmdRunDirector.h"
#include "CMessageCycleDirector.h"
#include "CTempMessageCommandManager.h"
#include "KcDbBlockTableRecord.h"
#include "KcDbDatabase.h"
#include "KcDbLine.h"
#include "KcDbObjectPointer.h"
#include "KcEdCommandStack.h"
#include "KernelData.h"
#include "KyCommandLineFunctions.h"
#include "KyDocArx.h"
#include "KyDocumentFunctions.h"
#include "KyEditorHarness.h"
#include "KyNewLog.h"
#include "KyResbufList.h"
#include "KySystemEventManager.h"
#include "KySystemEventReactor.h"
#include "KyThreadLocal.h"
#include "KyUndo.h"
#include "resbuf.h"

namespace
{
// Run flags passed to runCommand. MarksAndHistoryFollowTheFlags pins down that kNoUndoMark drops
// only the mark, kNoHistory drops only the history entry, and a command-thread run still gets
// both.
constexpr int32_t kOnCommandThread = 0x40000000;
constexpr int32_t kNoUndoMark = 0x1000000;
constexpr int32_t kNoHistory = 0x4000000;

// A temporary command that notes its end.
class KyEndNotingCommand : public CTempMessageCommand
{
public:
    // Keeps only a reference to the caller's counter, so the counter must outlive the command.
    explicit KyEndNotingCommand(std::atomic<int>& ends) : m_ends(ends) {}
    // Counts every end, whatever the flag. The unknown-command test expects a send of an unknown
    // name to end the running temporary command exactly once.
    void OnEndCommand(bool) override { ++m_ends; }

private:
    std::atomic<int>& m_ends;
};
} // namespace

// The runner as commands use it.
class CommandRunner : public KyEditorTest
{
protected:
    void SetUp() override
    {
        KyEditorTest::SetUp();
        // Undo recording is switched on before each test so that command marks are written and
        // UndoCmd has units to take back.
        undo().EnableRecordUndo(true);
    }

    // The dereference assumes a runner exists. getInstance(false) is the call the shut-down tests
    // expect to return null once the runner is gone.
    CCmdRunDirector& runner() { return *CCmdRunDirector::getInstance(false); }
    // History and the cancel flag live in this shared data. exitApp leaves getCmdData null, so
    // this helper cannot be used after an exit.
    CCmdRunDirectorSynchronizeData& shared() { return *runner().getCmdData(); }
    KyUndo& undo() { return *doc().DataBase().undoController(); }

    // The command marks recorded so far, by name.
    std::vector<std::string> marks()
    {
        // Walks every undo unit in order and keeps only command marks, so comparing whole vectors
        // also checks their order. A mark without a name becomes an empty string, so no null
        // pointer reaches std::string.
        std::vector<std::string> names;
        for (const KyUndo::stuUdUnit* unit : undo().UndoUnits())
            if (unit->kind == KyUndo::kCommandMark)
                names.emplace_back(unit->name ? unit->name : "");
        return names;
    }
    std::vector<std::string> history()
    {
        // Copies the runner's history into std::string so that whole vectors can be compared with
        // EXPECT_EQ.
        std::vector<std::string> names;
        for (const KyStringA& name : shared().history())
            names.emplace_back(name.c_str());
        return names;
    }
    // A line appended to model space.
    KcDbObjectId addLine(double x)
    {
        // EXPECT is used rather than ASSERT because ASSERT cannot be used in a function that
        // returns a value.
        KcDbObjectPointer<KcDbBlockTableRecord> space(doc().DataBase().currentSpaceId(), KcDb::kForWrite);
        EXPECT_EQ(space.m_openStatus, Kcad::eOk);
        // Each line is a unit segment at the given x, so the lines made by a loop are distinct.
        auto* line = new KcDbLine(KcGePoint3d(x, 0, 0), KcGePoint3d(x, 1, 0));
        KcDbObjectId id;
        EXPECT_EQ(space.m_pObject->appendAcDbEntity(id, line), Kcad::eOk);
        line->close();
        return id;
    }
    bool lineExists(const KcDbObjectId& id)
    {
        // An object erased by undo fails to open, so the open status alone tells whether the line
        // is in the drawing.
        KcDbObjectPointer<KcDbLine> line(id, KcDb::kForRead);
        return line.m_openStatus == Kcad::eOk;
    }
    std::vector<KyDrawEvent::Type> commandEvents()
    {
        // Keeps only start and end events, so other recorded events cannot disturb the checks on
        // their order.
        std::vector<KyDrawEvent::Type> types;
        for (const KyEventRecorder::Entry& entry : events().entries())
            if (entry.type == KyDrawEvent::kCommandStart || entry.type == KyDrawEvent::kCommandEnd)
                types.push_back(entry.type);
        return types;
    }
};

TEST_F(CommandRunner, EventsNameAndArgumentsOfACommandOnTheCommandThread)
{
    struct Seen
    {
        bool onCommandThread = false;
        // Starts at 99 so that a body that never ran cannot pass the check for one earlier event.
        size_t eventsBefore = 99;
        std::string argument;
        std::string name;
    } seen;
    EXPECT_FALSE(runner().hasCommandThread());   // none until the first command
    runCommand("MYCMD", kOnCommandThread, [&] {
        seen.onCommandThread = Ky::isCommandThread();
        seen.eventsBefore = events().entries().size();
        const resbuf* arguments = Ky::kcedGetArgs();
        if (arguments && arguments->value.string)
            seen.argument = arguments->value.string;
        seen.name = Ky::kcedRegCmds()->currentCommandName().c_str();
    });
    ASSERT_TRUE(finish());   // the first run registered the body under MYCMD
    // Cleared so that only the second run's events are counted.
    events().clear();
    // Sent with a different case from the one it was registered under. The body is expected to see
    // the name as sent, and the list built here is its argument.
    runner().runCmd(&doc(), "myCmd", false, Ky::kcutBuildList(KyRb::kString, "one", 0));
    ASSERT_TRUE(finish());
    EXPECT_TRUE(seen.onCommandThread);
    EXPECT_EQ(seen.eventsBefore, 1u);   // event 4 came first
    EXPECT_EQ(seen.argument, "one");
    EXPECT_EQ(seen.name, "myCmd");
    // Exactly one start and one end, both for this document and both under the name as sent.
    const std::vector<KyEventRecorder::Entry> entries = events().entries();
    ASSERT_EQ(entries.size(), 2u);
    for (const KyEventRecorder::Entry& entry : entries) {
        EXPECT_EQ(entry.doc, &doc());
        EXPECT_EQ(entry.name, "myCmd");
    }
    EXPECT_EQ(entries[0].type, KyDrawEvent::kCommandStart);
    EXPECT_EQ(entries[1].type, KyDrawEvent::kCommandEnd);
    EXPECT_EQ(Ky::kcedGetArgs(), nullptr);   // released once, after the function
    EXPECT_STREQ(Ky::kcedRegCmds()->currentCommandName().c_str(), "");
    EXPECT_STREQ(runner().getRuningCommandName().c_str(), "");
}

TEST_F(CommandRunner, MarksAndHistoryFollowTheFlags)
{
    struct Case
    {
        const char* name;
        int32_t flags;
        bool mark;
        bool history;
    };
    // The cases run in sequence in one test, so each expectation is built from the marks and
    // history already present.
    for (const Case& c : {Case{"PLAIN", 0, true, true}, Case{"NOMARK", kNoUndoMark, false, true},
                          Case{"NOHISTORY", kNoHistory, true, false},
                          Case{"THREADED", kOnCommandThread, true, true}}) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> marksBefore = marks();
        const std::vector<std::string> historyBefore = history();
        runCommand(c.name, c.flags, [] {});
        ASSERT_TRUE(finish());
        std::vector<std::string> expectedMarks = marksBefore;
        if (c.mark)
            expectedMarks.push_back(c.name);
        EXPECT_EQ(marks(), expectedMarks);   // one mark, not the reactor's second
        std::vector<std::string> expectedHistory = historyBefore;
        if (c.history)
            expectedHistory.push_back(c.name);
        EXPECT_EQ(history(), expectedHistory);
    }
    // Outside the runner the engine's reactor still records its mark.
    const size_t before = marks().size();
    // Firing start and end by hand, outside any run, is expected to add exactly one mark, named
    // after the event.
    KySystemEventManager::getInstance()->fireStartRunCommand(&doc(), KcEdCommandEvent(0, "OUTSIDE"));
    KySystemEventManager::getInstance()->fireEndRunCommand(&doc(), KcEdCommandEvent(0, "OUTSIDE"));
    ASSERT_EQ(marks().size(), before + 1);
    EXPECT_EQ(marks().back(), "OUTSIDE");
}

TEST_F(CommandRunner, EachCommandIsUndoneOnItsOwn)
{
    std::vector<KcDbObjectId> lines;
    for (int i = 0; i < 100; ++i) {
        // Each command adds one line in its own run, so each must get its own mark.
        runCommand("ADDLINE", kOnCommandThread, [&] { lines.push_back(addLine(i)); });
        ASSERT_TRUE(finish());
    }
    ASSERT_EQ(lines.size(), 100u);
    // Walks back from 99. After undo number i, line i is gone while line i-1, the next one to be
    // undone, is still there.
    for (int i = 99; i >= 0; --i) {
        undo().UndoCmd();
        EXPECT_FALSE(lineExists(lines[size_t(i)])) << i;
        if (i > 0) {
            EXPECT_TRUE(lineExists(lines[size_t(i) - 1])) << i;
        }
    }
}

TEST_F(CommandRunner, UndoAndRedoAsCommands)
{
    KcDbObjectId line;
    runCommand("ADDLINE", kOnCommandThread, [&] { line = addLine(1); });
    ASSERT_TRUE(finish());
    runCommand("U", 0, [&] { undo().UndoCmd(); });   // its own mark is skipped
    ASSERT_TRUE(finish());
    EXPECT_FALSE(lineExists(line));
    // The redo also runs as a command and brings the line back.
    runCommand("REDO", 0, [&] { undo().RedoCmd(); });
    ASSERT_TRUE(finish());
    EXPECT_TRUE(lineExists(line));
    undo().UndoCmd();   // takes back what the redo brought
    EXPECT_FALSE(lineExists(line));
}

TEST_F(CommandRunner, AnOpenGlThreadCommandRunsInTheTickAfterThePendingCall)
{
    std::vector<std::string> order;
    std::thread::id ranOn;
    KyLatch callQueued;
    // The command thread blocks in a synchronous callMain before HANDED is sent. The queued call
    // therefore runs first in the next tick, and the command body runs after it.
    onCommandThread([&] {
        // A synchronous call of another command-thread body waits for the tick.
        callQueued.countDown();
        runner().callMain([&] { order.push_back("call"); }, false);
    });
    // Waits until the command thread is about to block in callMain.
    ASSERT_TRUE(callQueued.wait());
    runCommand("HANDED", 0, [&] {
        order.push_back("command");
        ranOn = std::this_thread::get_id();
    });
    // The command thread hands the command over; nothing runs without a tick.
    ASSERT_TRUE(pumpUntil([&] { return order.size() == 2; }));
    ASSERT_TRUE(joinCommandThread());
    ASSERT_TRUE(finish());
    EXPECT_EQ(order, (std::vector<std::string>{"call", "command"}));
    // The body ran on the thread that pumped the ticks, not on the command thread.
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST_F(CommandRunner, ANewerCommandCancelsTheRunningOneAndReplacesTheWaitingOne)
{
    KyLatch started;
    KyLatch release;
    std::atomic<bool> sawCancel{false};
    std::atomic<int> firstRuns{0};
    std::atomic<int> secondRuns{0};
    // BLOCKING holds the command thread until it is released, so the two later sends find a
    // command running.
    runCommand("BLOCKING", kOnCommandThread, [&] {
        started.countDown();
        release.wait();
        sawCancel = shared().KcEdImpJig_isCancel();
    });
    ASSERT_TRUE(started.wait());
    // FIRST waits behind BLOCKING and is replaced by SECOND before it can start. Its argument list
    // must still be released.
    runCommand("FIRST", kOnCommandThread, [&] { ++firstRuns; }, false,
               Ky::kcutBuildList(KyRb::kString, "dropped", 0));   // ASan: released once
    runCommand("SECOND", kOnCommandThread, [&] { ++secondRuns; });
    // On release, BLOCKING reads the cancel flag that the newer sends set. Only SECOND runs after
    // that.
    release.countDown();
    ASSERT_TRUE(finish());
    EXPECT_TRUE(sawCancel);
    EXPECT_EQ(firstRuns, 0);
    EXPECT_EQ(secondRuns, 1);
    EXPECT_FALSE(shared().KcEdImpJig_isCancel());   // cleared when it ended
}

TEST_F(CommandRunner, UnknownOrRemovedCommandsEndQuietly)
{
    std::atomic<int> ends{0};
    // A temporary command is left running so that the send of an unknown name can be seen to end
    // it.
    CTempMessageCommand* temporary = new KyEndNotingCommand(ends);
    doc().GetTempMessageCommandManager()->RunCmd(temporary);
    const size_t marksBefore = marks().size();
    runner().runCmd(&doc(), "NOSUCHCOMMAND", true, Ky::kcutBuildList(KyRb::kString, "x", 0));
    // Checked before finish, so the temporary command must end during the send itself.
    EXPECT_EQ(ends, 1);   // ended by the send
    ASSERT_TRUE(finish());

    // Removed between the send and its start.
    KyLatch started;
    KyLatch release;
    bool removedRan = false;
    runCommand("HOLD", kOnCommandThread, [&] {
        started.countDown();
        release.wait();
    });
    ASSERT_TRUE(started.wait());
    // GONE is queued behind HOLD and then removed before HOLD lets go, so when its turn comes it
    // is not found.
    runCommand("GONE", kOnCommandThread, [&] { removedRan = true; });
    Ky::kcedRegCmds()->removeCmd("TEST", "GONE");
    release.countDown();
    ASSERT_TRUE(finish());
    EXPECT_FALSE(removedRan);
    EXPECT_EQ(events().count(KyDrawEvent::kCommandStart), 1);   // HOLD's only
    // Only HOLD left a mark and a history entry. The unknown command and the removed one left
    // neither.
    EXPECT_EQ(marks().size(), marksBefore + 1);
    EXPECT_EQ(history(), std::vector<std::string>{"HOLD"});

    // No document: nothing queued, the arguments released.
    runner().runCmd(nullptr, "HOLD", true, Ky::kcutBuildList(KyRb::kString, "x", 0));
    // With no document nothing starts, so the runner reports no running command.
    EXPECT_FALSE(runner().isRuningCommand());
}

TEST_F(CommandRunner, ACommandThatThrowsIsLoggedAndEndsLikeAnyOther)
{
    runCommand("THROWS", kOnCommandThread, [] { throw std::runtime_error("broken"); });
    ASSERT_TRUE(finish());
    // A throw from the body still yields one start and one end, in that order.
    EXPECT_EQ(commandEvents(), (std::vector<KyDrawEvent::Type>{KyDrawEvent::kCommandStart, KyDrawEvent::kCommandEnd}));
    bool next = false;
    // The runner still accepts and runs the next command after the throw.
    runCommand("NEXT", 0, [&] { next = true; });
    ASSERT_TRUE(finish());
    EXPECT_TRUE(next);
}

TEST_F(CommandRunner, CallsFromOtherThreads)
{
    // A tick entered from inside a tick does nothing: the synchronous call
    // queued behind the asynchronous one runs in the outer tick only.
    int inner = -1;
    int ran = 0;
    // The loop below waits for two more wakes, one from each callMain made on another thread,
    // before it runs the tick.
    const int wakesBefore = wakes();
    std::thread queue([&] {
        // Passed true, this call returns at once, so the thread can be joined before any tick. The
        // queued function itself calls a tick from inside a tick.
        runner().callMain([&] {
            runner().callUiThreadTimerFuntion();
            // Records ran at this point. A value of 0 shows the waiting call did not run inside
            // the nested tick.
            inner = ran;
        }, true);
    });
    queue.join();
    std::thread waiting([&] { runner().callMain([&] { ++ran; }, false); });
    while (wakes() < wakesBefore + 2)
        std::this_thread::yield();
    // This single outer tick runs the asynchronous call and then the synchronous one, which
    // releases the waiting thread.
    runner().callUiThreadTimerFuntion();
    waiting.join();
    EXPECT_EQ(inner, 0);
    EXPECT_EQ(ran, 1);

    // Two host threads waiting at once each get their own call run.
    std::atomic<int> results[2] = {{0}, {0}};
    std::vector<std::thread> hosts;
    for (int i = 0; i < 2; ++i)
        hosts.emplace_back([&, i] { runner().callMain([&, i] { results[i] = i + 10; }, false); });
    std::atomic<bool> joined{false};
    std::thread joiner([&] {
        for (std::thread& host : hosts)
            host.join();
        joined = true;
    });
    EXPECT_TRUE(pumpUntil([&] { return joined.load(); }));
    joiner.join();
    EXPECT_EQ(results[0], 10);
    EXPECT_EQ(results[1], 11);

    // An asynchronous call may send a command and ask the runner about it.
    bool commandRan = false;
    runCommand("BYCALL", 0, [&] { commandRan = true; });
    ASSERT_TRUE(finish());
    commandRan = false;
    // The asynchronous call runs inside a tick and sends BYCALL from there. The command body then
    // runs on a later pump.
    std::thread sender([&] {
        runner().callMain(
            [&] {
                runner().runCmd(&doc(), "BYCALL", false, nullptr);
                (void)runner().isRuningCommand();
            },
            true);
    });
    sender.join();
    ASSERT_TRUE(pumpUntil([&] { return commandRan; }));
}

TEST_F(CommandRunner, ExitWakesACommandWaitingForInputAndJoinsIt)
{
    std::atomic<bool> returned{false};
    // The body loops on the message cycle until the cancel flag is set, so it sits waiting the way
    // a command waiting for input does.
    runCommand("WAITS", kOnCommandThread, [&] {
        CMessageCycleDirector* cycle = CMessageCycleDirector::getInstance();
        cycle->beginMessageCycle();
        while (!shared().KcEdImpJig_isCancel())
            cycle->waitMessage();
        cycle->endMessageCycle();
        returned = true;
    });
    // Waits until the command is blocked in its cycle before the exit.
    ASSERT_TRUE(waitForPrompt());
    runner().exitApp();   // joins the command thread
    EXPECT_TRUE(returned);
    // After the exit the shared data is gone, and the exit flag stays set even after the instance
    // is destroyed.
    EXPECT_EQ(runner().getCmdData(), nullptr);
    EXPECT_TRUE(CCmdRunDirector::isExitApp());
    EXPECT_STREQ(runner().getRuningCommandName().c_str(), "");
    CCmdRunDirector::destroyInstance();
    EXPECT_TRUE(CCmdRunDirector::isExitApp());
    EXPECT_EQ(CCmdRunDirector::getInstance(false), nullptr);
}

TEST_F(CommandRunner, CallsRacingTheShutDownReachNoFreedRunner)
{
    std::atomic<bool> stop{false};
    std::atomic<int> calls{0};
    std::thread worker([&] {
        while (!stop) {
            // The flag is true when calls is even, so both kinds of call race the shut-down.
            CCmdRunDirector::CallMain([&] { ++calls; }, calls % 2 == 0);
        }
    });
    // Twenty ticks run queued calls while the worker keeps adding more.
    for (int i = 0; i < 20; ++i)
        runner().callUiThreadTimerFuntion();
    // Shuts down while the worker is still calling. The test expects no runner to be left
    // afterwards.
    Ky::ExitAppFuction();
    stop = true;
    worker.join();
    EXPECT_EQ(CCmdRunDirector::getInstance(false), nullptr);
    // After shut-down another thread's call is dropped and makes no runner.
    bool ran = false;
    std::thread late([&] { CCmdRunDirector::CallMain([&] { ran = true; }, false); });
    late.join();
    EXPECT_FALSE(ran);
    EXPECT_EQ(CCmdRunDirector::getInstance(false), nullptr);
    // The OpenGL thread's own call still runs.
    CCmdRunDirector::CallMain([&] { ran = true; }, false);
    EXPECT_TRUE(ran);
}

TEST_F(CommandRunner, StartAndExitWithoutARunner)
{
    Ky::ExitAppFuction();
    Ky::ExitAppFuction();   // quietly, with no runner
    EXPECT_EQ(CCmdRunDirector::getInstance(false), nullptr);
    EXPECT_TRUE(CCmdRunDirector::isExitApp());
    // A fresh runner after a stop answers for itself.
    CCmdRunDirector* fresh = CCmdRunDirector::getInstance(true);
    ASSERT_NE(fresh, nullptr);
    EXPECT_FALSE(CCmdRunDirector::isExitApp());
    EXPECT_FALSE(fresh->hasCommandThread());
}
