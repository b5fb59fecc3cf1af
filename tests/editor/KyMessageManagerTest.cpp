/*
 * Drives the editor's message manager through the KyEditorTest harness and checks who receives
 * each input event: a temporary command installed in the document's CTempMessageCommandManager,
 * tools registered on the wait strategy, or an open message cycle. Two journaling doubles append
 * "name:event" strings to one shared Journal vector, so each test compares the exact order of
 * handler calls, command ends and deletions. Handlers can run a `during` hook, which lets a test
 * change the manager from inside a dispatch. Repaint counts from the harness show that repaint
 * requests made within one dispatch lead to a single repaint, and a last test pins the cursor
 * precision rules.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "CCmdRunDirector.h"
#include "CKyMessage.h"
#include "CMessageCycleDirector.h"
#include "CTempMessageCommandManager.h"
#include "KyCursorPosPrecisionMag.h"
#include "KyDocArx.h"
#include "KyEditorHarness.h"
#include "KyMessageManager.h"
#include "KyViewData.h"

namespace
{
// A tool that logs what it sees into a shared journal and answers `result`;
// `during` runs inside each handler.
class KyJournalTool : public IIntelliCmd
{
public:
    // Holds the journal by reference, so the vector must outlive the tool; `result` is what every
    // handler answers, and the move test shows that a nonzero answer stops the walk before tools
    // registered earlier are reached.
    KyJournalTool(std::string name, std::vector<std::string>& journal, int64_t result = 0)
        : m_name(std::move(name)), m_journal(journal), m_result(result)
    {
    }
    // Each handler only records its tag through note; these tags are what the expected journals
    // compare against.
    int64_t mouseMove(KyTouchSet*, KyEvent*) override { return note("move"); }
    int64_t mouseEvent(KyTouchSet*, KyEvent*) override { return note("button"); }
    int64_t mouseScroll(KyTouchSet*, KyEvent*) override { return note("wheel"); }
    int64_t keyCallback(KyTouchSet*, KyEvent*) override { return note("key"); }
    int64_t TouchesBegan(KyTouchSet*, KyEvent*) override { return note("began"); }
    int64_t TouchesMoved(KyTouchSet*, KyEvent*) override { return note("moved"); }

    // Runs after the journal entry is written, so the entry exists even when the hook unregisters
    // the tool mid-dispatch.
    std::function<void()> during;

private:
    // Appends "name:what" before running the hook and returns the fixed result, so the journal
    // order matches the dispatch order.
    int64_t note(const char* what)
    {
        m_journal.push_back(m_name + ":" + what);
        if (during)
            during();
        return m_result;
    }

    std::string m_name;
    std::vector<std::string>& m_journal;
    int64_t m_result;
};

} // namespace

// A temporary command that logs into a journal, answers `result` and counts
// how it ended.
class KyJournalCommand : public CTempMessageCommand
{
public:
    KyJournalCommand(std::vector<std::string>& journal, int64_t result) : m_journal(journal), m_result(result) {}
    // Logs "deleted" so tests can see that the manager freed the command, and that this happened
    // after its "end(...)" entry.
    ~KyJournalCommand() override { m_journal.push_back("deleted"); }
    int64_t mouseMove(KyTouchSet*, KyEvent*) override { return note("move"); }
    // Logs the key code and action of the first touch; key 256 with action 2 becomes
    // "command:key256/2". It dereferences begin(), so a key message reaching it must carry at
    // least one touch.
    int64_t keyCallback(KyTouchSet* touches, KyEvent*) override
    {
        return note("key" + std::to_string((*touches->begin())->key()) + "/" +
                    std::to_string(int((*touches->begin())->keyAction())));
    }
    void OnBeginCommand() override { m_journal.push_back("begin"); }
    // The flag is written out so tests can tell an end by key, exit request or a later command
    // ("end(false)") from the end a manager gives its command on destruction ("end(true)").
    void OnEndCommand(bool destroyed) override { m_journal.push_back(destroyed ? "end(true)" : "end(false)"); }

    // Receives the command itself, so a test can call SetExitCmd or NotifyUpDisplay from inside a
    // handler.
    std::function<void(KyJournalCommand&)> during;

private:
    int64_t note(const std::string& what)
    {
        m_journal.push_back("command:" + what);
        if (during)
            during(*this);
        return m_result;
    }

    std::vector<std::string>& m_journal;
    int64_t m_result;
};

using Journal = std::vector<std::string>;

class MessageDispatch : public KyEditorTest
{
protected:
    // Passes a heap command to RunCmd through a pointer variable; RunCmd must clear that variable,
    // taking ownership, and bind the command to the document. The returned pointer is valid only
    // until the command logs "deleted".
    KyJournalCommand* install(int64_t result)
    {
        auto* command = new KyJournalCommand(journal, result);
        CTempMessageCommand* handed = command;
        doc().GetTempMessageCommandManager()->RunCmd(handed);
        EXPECT_EQ(handed, nullptr);
        EXPECT_EQ(command->GetDoc(), &doc());
        return command;
    }

    // Shared by every double in a test; the doubles hold it by reference.
    Journal journal;
};

// Key code 256 with actions 0, 2 and 1: action 0 is swallowed with answer 1, action 2 reaches the
// command and returns its 0, and action 1 ends and deletes the command with exactly one repaint.
TEST_F(MessageDispatch, EscapeEndsATemporaryCommandWithOneRepaint)
{
    install(0);
    // Drops the "begin" entry written by install so only dispatch entries are compared.
    journal.clear();
    // Released: swallowed without reaching the command.
    EXPECT_EQ(messages().keyCallback(256, 0), 1);
    // Repeated: reaches it.
    EXPECT_EQ(messages().keyCallback(256, 2), 0);
    EXPECT_EQ(journal, Journal({"command:key256/2"}));
    EXPECT_EQ(repaints(), 0);
    // Pressed: ends it, once repainted.
    EXPECT_EQ(messages().keyCallback(256, 1), 1);
    EXPECT_EQ(journal, Journal({"command:key256/2", "end(false)", "deleted"}));
    EXPECT_FALSE(doc().GetTempMessageCommandManager()->IsRuningCommand());
    EXPECT_EQ(repaints(), 1);
}

TEST_F(MessageDispatch, ACommandThatAsksToExitEndsAfterItsHandler)
{
    // install(1) makes every handler answer 1, so the move below is taken by the command.
    KyJournalCommand* command = install(1);
    // Asks to exit and requests two repaints from inside the handler; the handler still completes
    // and its entry comes before "end(false)".
    command->during = [](KyJournalCommand& self) {
        self.SetExitCmd(true);
        self.NotifyUpDisplay();
        self.NotifyUpDisplay();
    };
    journal.clear();
    EXPECT_EQ(move(1, 1), 1);
    EXPECT_EQ(journal, Journal({"command:move", "end(false)", "deleted"}));
    EXPECT_EQ(repaints(), 1);   // two requests in one dispatch, one repaint
}

// Installing a second command ends and deletes the first before beginning the new one.
TEST_F(MessageDispatch, ALaterCommandEndsTheFormerAndTheManagerEndsTheLast)
{
    install(0);
    install(0);
    EXPECT_EQ(journal, Journal({"begin", "end(false)", "deleted", "begin"}));
    journal.clear();
    {
        // A separate manager bound to the same document; its destructor at the closing brace
        // writes "end(true)" and "deleted".
        CTempMessageCommandManager manager(&doc());
        CTempMessageCommand* command = new KyJournalCommand(journal, 0);
        manager.RunCmd(command);
    }
    EXPECT_EQ(journal, Journal({"begin", "end(true)", "deleted"}));
}

TEST_F(MessageDispatch, ReceiversInTurnUntilOneTakesTheEvent)
{
    KyJournalTool first("first", journal);
    KyJournalTool taking("taking", journal, 7);
    // RegistIntelliCmd answers 1 for a new tool and 0 for one already listed, so the list holds
    // two entries.
    EXPECT_EQ(messages().WaitStrategy()->RegistIntelliCmd(&first), 1);
    EXPECT_EQ(messages().WaitStrategy()->RegistIntelliCmd(&taking), 1);
    EXPECT_EQ(messages().WaitStrategy()->RegistIntelliCmd(&taking), 0);
    EXPECT_EQ(messages().WaitStrategy()->intelliCmds().size(), 2u);

    // No command waits: the last registered tool sees it first, and takes it.
    EXPECT_EQ(move(5, 5), 1);
    EXPECT_EQ(journal, Journal({"taking:move"}));

    // A taking temporary command hides it from the cycle and the strategy,
    // and the strategy is the running one while it is installed.
    install(1);
    // While a command is installed the current strategy is the running one.
    EXPECT_EQ(messages().CurStrategy(), messages().RuningStrategy());
    // An open cycle lets queuedCount show whether an event got past the command.
    CMessageCycleDirector::getInstance()->beginMessageCycle();
    journal.clear();
    EXPECT_EQ(move(5, 5), 1);
    EXPECT_EQ(journal, Journal({"command:move"}));
    EXPECT_EQ(CMessageCycleDirector::getInstance()->queuedCount(), 0u);

    // Without it, a waiting jig's cycle takes the event.
    doc().GetTempMessageCommandManager()->EndCmd();
    EXPECT_EQ(messages().CurStrategy(), messages().WaitStrategy());
    journal.clear();
    EXPECT_EQ(move(6, 6), 1);
    EXPECT_TRUE(journal.empty());
    // The move is queued to the open cycle, which answers 1, and no tool sees it.
    EXPECT_EQ(CMessageCycleDirector::getInstance()->queuedCount(), 1u);
    CMessageCycleDirector::getInstance()->endMessageCycle();

    // Keys never reach the tools through a strategy.
    EXPECT_EQ(messages().keyCallback(65, 1), 0);
    EXPECT_TRUE(journal.empty());
    // The tools live on the stack, so they are removed before the test returns; the strategy lists
    // them by pointer.
    messages().WaitStrategy()->RemoveIntelliCmd(&taking);
    messages().WaitStrategy()->RemoveIntelliCmd(&first);
}

// A tool that unregisters itself inside its own handler must not break the walk over the
// registered list.
TEST_F(MessageDispatch, AToolMayUnregisterItselfWhileHandling)
{
    KyJournalTool stays("stays", journal);
    KyJournalTool leaves("leaves", journal);
    // Registered through the manager, which also binds each tool to the document.
    messages().RegistIntelliCmd(&stays);
    messages().RegistIntelliCmd(&leaves);
    EXPECT_EQ(leaves.GetDoc(), &doc());
    leaves.during = [&] { messages().unRegistIntelliCmd(&leaves); };
    EXPECT_EQ(move(1, 2), 0);
    // The walk goes on without skipping past the end: the list shrank under it.
    EXPECT_EQ(journal.front(), "leaves:move");
    EXPECT_EQ(messages().WaitStrategy()->intelliCmds(), std::vector<IIntelliCmd*>({&stays}));
    // A second removal answers 0 because the tool is already gone.
    EXPECT_EQ(messages().RuningStrategy()->RemoveIntelliCmd(&leaves), 0);
    journal.clear();
    move(1, 2);
    EXPECT_EQ(journal, Journal({"stays:move"}));
    messages().unRegistIntelliCmd(&stays);
}

// Messages posted straight to the manager skip the installed command, even though it answers 1,
// and reach the strategy's tools.
TEST_F(MessageDispatch, PostedMessagesReachTheStrategyOnly)
{
    KyJournalTool tool("tool", journal);
    messages().RegistIntelliCmd(&tool);
    install(1);
    journal.clear();
    CMessageCycleDirector::getInstance()->beginMessageCycle();

    KyTouchSet touches;
    touches.insert(new KyTouch());
    for (CKyMessage::Type type : {CKyMessage::kTouchesBegan, CKyMessage::kTouchesMoved, CKyMessage::kTouchesEvent,
                                  CKyMessage::kMouseEvent, CKyMessage::kMouseMove, CKyMessage::kMouseScroll,
                                  CKyMessage::kKeyCallback}) {
        CKyMessage message(type, touches, nullptr);
        messages().postMessage(&message);
    }
    // Seven types give five entries: kTouchesEvent and kKeyCallback reach no tool, and the rest
    // arrive in posting order.
    EXPECT_EQ(journal, Journal({"tool:began", "tool:moved", "tool:button", "tool:move", "tool:wheel"}));
    // Posting bypasses the open cycle, so nothing is queued and no repaint was requested.
    EXPECT_EQ(CMessageCycleDirector::getInstance()->queuedCount(), 0u);
    EXPECT_EQ(repaints(), 0);
    CMessageCycleDirector::getInstance()->endMessageCycle();
    messages().unRegistIntelliCmd(&tool);
}

// Zero or negative counts, null arrays and non-finite or huge coordinates are refused with 0
// before any tool or the view changes.
TEST_F(MessageDispatch, BadInputDispatchesNothing)
{
    KyJournalTool tool("tool", journal, 1);
    messages().RegistIntelliCmd(&tool);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    int ids[2] = {1, 2};
    float xs[2] = {1, 2};
    float ys[2] = {3, 4};
    float nanXs[2] = {1, float(nan)};
    // Captured so the test can show that refused scrolls and events left the view scale and
    // mapping untouched.
    const double scaleBefore = viewData().VlongToDlong(1.0);
    const KcGePoint3d cornerBefore = viewData().VToD(KcGePoint3d(0, 0, 0));

    messages().notifyUpDisplay();   // a request pending from elsewhere stays pending
    EXPECT_EQ(messages().handleTouchesBegin(0, ids, xs, ys), 0);
    EXPECT_EQ(messages().handleTouchesBegin(-1, ids, xs, ys), 0);
    EXPECT_EQ(messages().handleTouchesBegin(2, ids, nullptr, ys), 0);
    EXPECT_EQ(messages().handleTouchesMove(2, nullptr, xs, ys), 0);
    EXPECT_EQ(messages().handleTouchesEnd(2, ids, xs, nullptr), 0);
    // One NaN among two x values refuses the whole move.
    EXPECT_EQ(messages().handleTouchesMove(2, ids, nanXs, ys), 0);
    EXPECT_EQ(messages().mouseMove(nan, 1), 0);
    EXPECT_EQ(messages().mouseEvent(2, 1, 1, inf), 0);
    EXPECT_EQ(messages().mouseScroll(nan, 1, 1), 0);
    // A finite but huge coordinate is refused like a non-finite one.
    EXPECT_EQ(messages().mouseScroll(120, 1e300, 1), 0);
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(viewData().VlongToDlong(1.0), scaleBefore);
    EXPECT_EQ(viewData().VToD(KcGePoint3d(0, 0, 0)), cornerBefore);
    // The pending request is acted on by the next real dispatch only.
    EXPECT_EQ(repaints(), 0);
    EXPECT_EQ(move(1, 1), 1);
    EXPECT_EQ(repaints(), 0);   // a real dispatch starts with a clear flag
    // Unknown codes pass through unchanged.
    EXPECT_EQ(messages().mouseEvent(17, 5, 1, 1), 1);
    messages().unRegistIntelliCmd(&tool);
}

// SetCursorPos keeps an exact 3d point that later pixels resolve to while they stay on its pixel.
// Here (10.75, -3.5) belongs to pixel (10, -3). A move to (12, 4) replaces it with (12, 4, 0), and
// returning to (10, -3) gives only the pixel point.
TEST_F(KyEditorTest, CursorPrecisionKeepsTheExactPointOnItsPixel)
{
    KyCursorPosPrecisionMag& cursor = *doc().CursorPosPrecision();
    // Before any position is set the cursor pixel starts at (-100, -100) and the real point at the
    // origin.
    EXPECT_EQ(cursor.GetCurCursorPos(), KcGePoint2d(-100, -100));
    EXPECT_EQ(cursor.GetReal3dPoint(), KcGePoint3d(0, 0, 0));
    cursor.SetCursorPos(KcGePoint3d(10.75, -3.5, 2));
    EXPECT_EQ(cursor.GetReal3dPoint(), KcGePoint3d(10.75, -3.5, 2));
    EXPECT_EQ(cursor.GetRealPoint(KyPoint(10, -3)), KcGePoint2d(10.75, -3.5));
    EXPECT_EQ(cursor.GetRealPoint(KyPoint(11, -3)), KcGePoint2d(11, -3));
    cursor.OnViewMouseMove(KyPoint(10, -3));
    EXPECT_EQ(cursor.GetReal3dPoint(), KcGePoint3d(10.75, -3.5, 2));
    cursor.OnViewMouseMove(KyPoint(12, 4));
    EXPECT_EQ(cursor.GetReal3dPoint(), KcGePoint3d(12, 4, 0));
    cursor.OnViewMouseMove(KyPoint(10, -3));   // dropped for good
    EXPECT_EQ(cursor.GetReal3dPoint(), KcGePoint3d(10, -3, 0));
    // With a NaN x, the y of 1e300 is still stored as given.
    cursor.SetCursorPos(KcGePoint2d(std::nan(""), 1e300));
    EXPECT_EQ(cursor.GetReal3dPoint().y, 1e300);
}
