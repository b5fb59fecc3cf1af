/*
 * Exercises the document manager through windowless controls from the shared host-shell fixture.
 * The tests cover command-return text, command strings sent to a control's document, the reactor
 * list that hears document creation and destruction, and how the active control maps to its
 * document interface. Commands run on a separate command thread, so the recorder writes into a
 * mutex-guarded list and the tests pump until the expected number of runs has arrived.
 */
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "CCmdRunDirector.h"
#include "COcxDoc.h"
#include "KcApDocManagerImp.h"
#include "KcApDocument.h"
#include "KcDbDatabase.h"
#include "KcEdCommandStack.h"
#include "KyCommandLineFunctions.h"
#include "KyDocumentFunctions.h"
#include "KyDrawEventManager.h"
#include "KyEditorHarness.h"
#include "KyHostShellFixture.h"
#include "KyResbufList.h"
#include "resbuf.h"

namespace
{
// Records the documents of the two events the engine fires.
class RecordingReactor : public KcApDocManagerReactor
{
public:
    void documentCreated(KcApDocument* doc) override
    {
        created.push_back(doc);
        // The optional hook runs inside the notification itself, so a test can change the
        // manager's reactor list while the manager is still delivering the event.
        if (onCreated)
            onCreated();
    }
    void documentToBeDestroyed(KcApDocument* doc) override { destroyed.push_back(doc); }

    std::vector<KcApDocument*> created;
    std::vector<KcApDocument*> destroyed;
    std::function<void()> onCreated;
};

// What a command run through the document manager saw: its name as sent and
// its first string argument.
struct DocManagerRun
{
    std::string name;
    std::string argument;
};
// Written on the command thread, read on the test's.
std::mutex g_docManagerRunsMutex;
std::vector<DocManagerRun> g_docManagerRuns;

// Serves as the body of the test commands and runs on the command thread. It keeps the name the
// command was invoked by, and it keeps the first argument only when that argument is a non-null
// string, so a command sent without arguments records an empty argument.
void recordDocManagerCommand()
{
    DocManagerRun run;
    run.name = Ky::kcedRegCmds()->currentCommandName().c_str();
    const resbuf* arguments = Ky::kcedGetArgs();
    if (arguments && arguments->type == KyRb::kString && arguments->value.string)
        run.argument = arguments->value.string;
    std::lock_guard<std::mutex> lock(g_docManagerRunsMutex);
    g_docManagerRuns.push_back(run);
}

// Returns a copy taken under the lock, so the test thread can read it while further runs are still
// arriving.
std::vector<DocManagerRun> docManagerRuns()
{
    std::lock_guard<std::mutex> lock(g_docManagerRunsMutex);
    return g_docManagerRuns;
}

using DocManager = HostShellTest;
} // namespace

TEST_F(DocManager, CommandReturnTurnsDoubleQuotesIntoSingleOnes)
{
    KcApDocManager* manager = KcApDocManager::kcDocManager();
    ASSERT_NE(manager, nullptr);
    manager->setCommandReturn("a\"b\"c");
    EXPECT_STREQ(manager->getCommandReturn().c_str(), "a'b'c");
    EXPECT_EQ(manager->getCommandParam(), nullptr);
}

TEST_F(DocManager, CommandsGoToTheRunnerForTheDocumentOrFailWithoutOne)
{
    KcApDocManager* manager = KcApDocManager::kcDocManager();
    resbuf* params = Ky::kcutBuildList(KyRb::kString, "A", 0);
    // With no document the call fails and records nothing, and the later wait for exactly one run
    // relies on that.
    EXPECT_EQ(manager->sendStringToExecute(nullptr, "line", true, false, params, false), Kcad::eNoDocument);

    KcEdCommandStack* commands = Ky::kcedRegCmds();
    // CIRCLE is registered before the command-start listener exists and ZOOM after it. Both starts
    // are still seen, in the order they were sent.
    commands->addCommand("TEST", "CIRCLE", 0, &recordDocManagerCommand);
    std::mutex startedMutex;
    std::vector<KyDocBase*> started;
    std::unique_ptr<KyDrawEvent> listener(KyDrawEvent::create(
        KyDrawEvent::kCommandStart,
        [&](KyDrawEventData* data) {
            std::lock_guard<std::mutex> lock(startedMutex);
            started.push_back(data->doc);
            return 0;
        },
        true, nullptr));
    listener->addListener();
    commands->addCommand("TEST", "ZOOM", 0, &recordDocManagerCommand);
    KyOcxObject* first = windowless();
    KyOcxObject* second = windowless();
    params = Ky::kcutBuildList(KyRb::kString, "B", 0);
    // Sending to the first control's document also makes that control current. The recorded name
    // is the lower-case text that was sent, not the registered spelling.
    EXPECT_EQ(manager->sendStringToExecute(first->GetDoc()->KcApDoc(), "circle", true, false, params, true),
              Kcad::eOk);
    EXPECT_EQ(KyDraw::GetCurOcxHandle(), first);
    // The command runs on its own thread, so the test pumps until the recorder has seen it.
    ASSERT_TRUE(pumpUntil([] { return docManagerRuns().size() == 1; }));
    // The second command goes through the control-level entry with no argument list, so its
    // recorded argument is empty.
    EXPECT_TRUE(KyDraw::SendStringToExecute(second, "zoom", nullptr));
    EXPECT_EQ(KyDraw::GetCurOcxHandle(), second);
    ASSERT_TRUE(pumpUntil([] { return docManagerRuns().size() == 2; }));

    {
        std::lock_guard<std::mutex> lock(startedMutex);
        EXPECT_EQ(started, (std::vector<KyDocBase*>{first->GetDoc(), second->GetDoc()}));
    }
    const std::vector<DocManagerRun> runs = docManagerRuns();
    EXPECT_EQ(runs[0].name, "circle");
    EXPECT_EQ(runs[0].argument, "B");
    EXPECT_EQ(runs[1].name, "zoom");
    EXPECT_EQ(runs[1].argument, "");
    commands->removeGroup("TEST");
}


TEST_F(DocManager, ReactorsHearCreationAndDestructionOnceEach)
{
    KcApDocManager* manager = KcApDocManager::kcDocManager();
    RecordingReactor reactor;
    manager->addReactor(&reactor);
    // Adding the same reactor twice still gives one notification per document, as the two-entry
    // list below shows.
    manager->addReactor(&reactor);

    KyOcxObject* first = windowless();
    KyOcxObject* second = windowless();
    ASSERT_EQ(reactor.created.size(), 2u);
    EXPECT_EQ(reactor.created[0], first->GetDoc()->KcApDoc());
    EXPECT_EQ(reactor.created[1], second->GetDoc()->KcApDoc());
    KyDraw::FreeKyDraw(first);
    EXPECT_EQ(reactor.destroyed, (std::vector<KcApDocument*>{reactor.created[0]}));

    manager->removeReactor(&reactor);
    // A second removal of a reactor that is already gone is accepted, and from then on new
    // documents are no longer reported.
    manager->removeReactor(&reactor);
    windowless();
    EXPECT_EQ(reactor.created.size(), 2u);
}

TEST_F(DocManager, HookThatRemovesItsOwnReactorLeavesTheOthersUndisturbed)
{
    KcApDocManager* manager = KcApDocManager::kcDocManager();
    RecordingReactor leaving;
    RecordingReactor staying;
    // The leaving reactor removes itself while it is being notified, and the staying one must
    // still hear both creations.
    leaving.onCreated = [&] { manager->removeReactor(&leaving); };
    manager->addReactor(&leaving);
    manager->addReactor(&staying);
    windowless();
    windowless();
    EXPECT_EQ(leaving.created.size(), 1u);
    EXPECT_EQ(staying.created.size(), 2u);
    // The reactor lives on this test's stack, so it is taken off the manager before it goes out of
    // scope.
    manager->removeReactor(&staying);
}

TEST_F(DocManager, CurrentDocumentIsTheActiveControlsInterface)
{
    KcApDocManager* manager = KcApDocManager::kcDocManager();
    EXPECT_EQ(manager->curDocument(), nullptr);
    KyOcxObject* control = windowless();
    KcApDocument* doc = manager->curDocument();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->arxDoc(), control->GetDoc());
    EXPECT_EQ(doc->database(), control->getDatabase());
    EXPECT_EQ(doc->GetDocBase(), control->GetDoc());
    // A database maps back to the document that holds it, and a null database maps to no document.
    EXPECT_EQ(manager->document(control->getDatabase()), doc);
    EXPECT_EQ(manager->document(nullptr), nullptr);

    EXPECT_EQ(KcApDocument::cast(doc), doc);
    KcRxObject plain;
    EXPECT_EQ(KcApDocument::cast(&plain), nullptr);
    EXPECT_EQ(KcApDocument::cast(nullptr), nullptr);

    EXPECT_STREQ(doc->name(), "");
    doc->setName("plan.dwg");
    EXPECT_STREQ(doc->name(), "plan.dwg");
    doc->setName(nullptr);
    EXPECT_STREQ(doc->name(), "");
}
