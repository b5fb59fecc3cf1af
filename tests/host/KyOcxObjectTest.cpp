/*
 * Host tests for a windowless control and the KyDraw and KyDrawApp functions around it. They cover
 * keyword input, cursor state, undo switching, display and coordinate calls with no view, the
 * cross-thread call queue, per-document vector shapes, deferred display of entities, dimension
 * drag status and string helpers. Most tests take a control from the shared fixture. The free
 * functions also accept a null control and then act on the current control, which in these tests
 * is the one made last. Tests that change process-wide state, such as the default background
 * colour or the command runner, restore or end it themselves.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "CCmdRunDirector.h"
#include "COcxDoc.h"
#include "KcDbDatabase.h"
#include "KernelData.h"
#include "KyDocumentFunctions.h"
#include "KyDrawEntityDynmicDraw.h"
#include "KyEditorHarness.h"
#include "KyHostShellFixture.h"
#include "KyUndo.h"
#include "KyViewBase.h"
#include "KyArxAppFunction.h"
#include "RabinHashBuffer.h"
#include "editor/KyAppFuctionDocDataContainer.h"
#include "editor/KyDynamicDrawVectorLine.h"
#include "KyThreadLocal.h"
#include "KcDbDatabaseImp.h"
#include "KcDbLine.h"
#include "KcDbBlockTableRecord.h"
#include "KcDbDimension.h"
#include "KcDbDwgCopyFiler.h"
#include "KernelData.h"
#include "ArxData.h"
#include "KyArxScopeGuards.h"
#include "KcDbEntityImp.h"
#include <memory>
#include "KyIdList.h"

namespace
{
using KyOcxObjectState = HostShellTest;
using KyDrawHostApi = HostShellTest;

} // namespace

TEST_F(KyOcxObjectState, KeywordInputCursorAndEventNamesKeepTheirRules)
{
    KyOcxObject* control = windowless();
    COcxDoc* doc = control->GetDoc();
    EXPECT_EQ(doc->GetKcedInitFlags(), 512);
    EXPECT_EQ(doc->GetKcedCursorType(), 4);
    EXPECT_EQ(doc->GetKcedTouchType(), 7);
    // Reading the keyword input consumes it: the first read returns "Close" and the second an
    // empty string.
    doc->SetKcedInput("Close");
    EXPECT_STREQ(doc->KcedGetInput().c_str(), "Close");
    EXPECT_STREQ(doc->KcedGetInput().c_str(), "");

    KcGePoint3d cursor(9, 9, 9);
    bool valid = true;
    // Before any set, both out arguments are overwritten: (9, 9, 9) becomes the origin and true
    // becomes false.
    doc->getCursorPostion(cursor, valid);
    EXPECT_EQ(cursor, KcGePoint3d(0, 0, 0));
    EXPECT_FALSE(valid);
    doc->setCursorPostion(KcGePoint3d(1, 2, 3));
    doc->getCursorPostion(cursor, valid);
    EXPECT_EQ(cursor, KcGePoint3d(1, 2, 3));
    EXPECT_TRUE(valid);

    // Null names are stored as the empty string and repeats collapse, so four calls leave two
    // names.
    control->addSystemVarNameForEvent(nullptr);
    control->addSystemVarNameForEvent(nullptr);
    control->addSystemVarNameForEvent("OSMODE");
    control->addSystemVarNameForEvent("OSMODE");
    EXPECT_EQ(control->getReactor()->systemVarNames(), (std::set<std::string>{"", "OSMODE"}));
}

TEST_F(KyOcxObjectState, EnablingUndoWithTheCurrentValueLeavesTheRecorderAlone)
{
    KyOcxObject* control = windowless();
    KyUndo* undo = control->getDatabase()->undoController();
    undo->EnableRecordUndo(true);
    // Entering a command while recording makes exactly one undo unit, which the next steps watch.
    undo->InCmdFlag("LINE", 0);
    ASSERT_EQ(undo->UndoUnits().size(), 1u);
    control->EnableUndo(true);
    EXPECT_EQ(undo->UndoUnits().size(), 1u);   // a change of the switch would release it
    // Switching off both stops recording and drops the recorded data.
    control->EnableUndo(false);
    EXPECT_FALSE(undo->IsRecordUndo());
    EXPECT_TRUE(undo->UndoDataIsEmpty());
}

TEST_F(KyOcxObjectState, WindowlessControlDrawsAndConvertsNothingBeforeAndAfterANewDrawing)
{
    KyOcxObject* control = windowless();
    // Two rounds are run. The second follows the NewFile at the end of the first, so every answer
    // must also hold for a new drawing.
    for (int round = 0; round < 2; ++round) {
        control->Regen(nullptr);
        EXPECT_FALSE(control->showLineWeight(true)) << round;
        EXPECT_FALSE(control->showLineWeight(true)) << round;   // nothing was stored
        const double matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        EXPECT_FALSE(control->updateDisplay(matrix, matrix)) << round;
        bool regen = false;
        // The matrix variant succeeds where updateDisplay fails, and it reports no regeneration
        // for identity matrices.
        EXPECT_TRUE(control->updateDisplayMatrixData(matrix, matrix, &regen)) << round;
        EXPECT_FALSE(regen);
        KyDraw::UpdateDisplay(control, true);

        double width = -1;
        double height = -1;
        KyDraw::GetViewSize(control, width, height);
        EXPECT_EQ(width, 0.0);
        EXPECT_EQ(height, 0.0);
        // With no view, a length is returned unchanged. The doc-to-view direction truncates toward
        // zero: -2.9 gives -2, and 3.7 gives 3 further down.
        EXPECT_EQ(KyDraw::ViewLongToDocCoord(control, 2.5), 2.5);
        EXPECT_EQ(KyDraw::DocLongToViewCoord(control, -2.9), -2);
        // Point conversion keeps x and y and zeroes z, so (4, 5, 6) becomes (4, 5, 0).
        EXPECT_EQ(KyDraw::ViewToDocCoord(control, KcGePoint3d(4, 5, 6)), KcGePoint3d(4, 5, 0));
        EXPECT_TRUE(KyDraw::NewFile(control));
    }
    // A null control is answered the same way.
    double width = -1;
    double height = -1;
    KyDraw::GetViewSize(nullptr, width, height);
    EXPECT_EQ(width, 0.0);
    EXPECT_EQ(KyDraw::ViewLongToDocCoord(nullptr, 3.0), 3.0);
    EXPECT_EQ(KyDraw::DocLongToViewCoord(nullptr, 3.7), 3);
    EXPECT_EQ(KyDraw::ViewToDocCoord(nullptr, KcGePoint3d(1, 2, 3)), KcGePoint3d(1, 2, 0));
}

TEST_F(KyOcxObjectState, DynamicDrawSurfaceShowsNothingUntilSomethingIsDrawn)
{
    KyDrawEntityDynmicDraw* draw = windowless()->GetDoc()->getEntityDynmicDraw();
    ASSERT_NE(draw, nullptr);
    // Before anything is drawn, updateDisplay fails and there is no handle. Clearing the display
    // and the data on that empty state is allowed.
    EXPECT_FALSE(draw->updateDisplay());
    draw->clearDisplay();
    draw->clearData();
    EXPECT_EQ(draw->displayHandle(), nullptr);
    EXPECT_FALSE(draw->isDrawn());
}

TEST_F(KyDrawHostApi, ZoomRefusesOtherThreadsAndConversionsKeepTheirInputWithoutAControl)
{
    // With no control made yet, a length comes back as given, there is no current handle and ZoomE
    // refuses.
    EXPECT_EQ(KyDrawApp::ViewLongToDoc(5.0, nullptr), 5.0);
    EXPECT_EQ(KyDrawApp::GetCurOcxHandle(), nullptr);
    EXPECT_FALSE(KyDrawApp::ZoomE(nullptr));

    KyOcxObject* control = windowless();
    bool fromWorker = true;
    // Both zoom calls are expected to return false off the UI thread, whichever control they name.
    std::thread worker([&] { fromWorker = KyDrawApp::ZoomE(control) || KyDrawApp::ZoomScale(2.0, nullptr); });
    worker.join();
    EXPECT_FALSE(fromWorker);
    EXPECT_EQ(KyDrawApp::GetDatabase(nullptr), control->getDatabase());
    // Null reaches the current control, so the black-and-white switch shows on this control's
    // document.
    EXPECT_TRUE(KyDraw::SetBlackWhiteDisplay(true, nullptr));
    EXPECT_TRUE(control->GetDoc()->getIsBlackWhiteDisplay());
}

TEST_F(KyDrawHostApi, ViewColourOfANullControlIsTheDefaultForLaterControls)
{
    const uint32_t before = Ky::GetDefBkColor();
    KyOcxObject* existing = windowless();
    const uint32_t existingColour = KyDraw::GetViewColor(existing);
    KyDraw::SetViewColor(nullptr, 0x00336699);
    EXPECT_EQ(KyDraw::GetViewColor(nullptr), 0x00336699u);
    EXPECT_EQ(KyDraw::GetViewColor(existing), existingColour);
    // Only a control made after the change starts with 0x00336699, while the earlier one kept its
    // own colour.
    EXPECT_EQ(KyDraw::GetViewColor(windowless()), 0x00336699u);
    KyDraw::SetViewColor(existing, 0x00112233);
    EXPECT_EQ(KyDraw::GetViewColor(existing), 0x00112233u);
    // The default is process-wide, so it is put back for later tests.
    Ky::SetDefBkColor(before);
}

TEST_F(KyDrawHostApi, CallMainFromAWorkerRunsAtTheNextTickAndIsDroppedOnceTheRunnerExits)
{
    std::atomic<int> ran{0};
    std::atomic<bool> returned{false};
    std::thread waiting([&] {
        // false makes the worker wait until the UI thread runs the call. pumpUntil drives the UI
        // loop, so ran is already 1 once the worker returns.
        KyDraw::CallMain([&] { ++ran; }, false);
        returned = true;
    });
    EXPECT_TRUE(pumpUntil([&] { return returned.load(); }));
    waiting.join();
    EXPECT_EQ(ran, 1);

    // true queues the call and returns at once. The call runs only at the next timer tick, driven
    // here by callUiThreadTimerFuntion.
    std::thread async([&] { KyDraw::CallMain([&] { ++ran; }, true); });
    async.join();   // returned at once
    EXPECT_EQ(ran, 1);
    CCmdRunDirector::getInstance(false)->callUiThreadTimerFuntion();
    EXPECT_EQ(ran, 2);

    // A caller left waiting is released by the exit, and later calls drop.
    returned = false;
    std::thread released([&] {
        KyDraw::CallMain([&] { ++ran; }, false);
        returned = true;
    });
    // The pause gives the worker time to queue its call and start waiting before the runner exits.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    CCmdRunDirector::getInstance(false)->exitApp();
    released.join();
    // The waiting worker returns although its call never ran: ran is still 2 until the UI thread's
    // own call makes it 3.
    EXPECT_TRUE(returned);
    std::thread dropped([&] { KyDraw::CallMain([&] { ++ran; }, false); });
    dropped.join();
    KyDraw::CallMain([&] { ++ran; }, false);   // the UI thread's own call still runs, at once
    EXPECT_EQ(ran, 3);
    // The tick after the exit runs nothing, so the call from the dropped worker was not kept.
    CCmdRunDirector::getInstance(false)->callUiThreadTimerFuntion();
    EXPECT_EQ(ran, 3);
    EXPECT_TRUE(KyDraw::StopAllCommand());
    EXPECT_TRUE(KyDraw::ExitApp());
    // Once ExitApp has run, getInstance(false) returns null.
    EXPECT_EQ(CCmdRunDirector::getInstance(false), nullptr);
}

TEST_F(KyDrawHostApi, VectorShapesGoToTheDocumentsOwnData)
{
    KyOcxObject* first = windowless();
    KyOcxObject* second = windowless();
    KyDrawApp::DrawVectorLine(KcGePoint3d(0, 0, 0), KcGePoint3d(1, 1, 0), 0xFF, true, first);
    // Null goes to the current document, which is the second control's, as the check on secondData
    // shows.
    KyDrawApp::DrawVectorCircle(KcGePoint3d(2, 2, 0), 3.0, 0xFF00, false, nullptr);
    KyAppFuctionDocData* firstData = KyDrawApp::getAppFuctionDocData(first->GetDoc()->KcApDoc());
    KyAppFuctionDocData* secondData = KyDrawApp::getAppFuctionDocData(nullptr);
    ASSERT_NE(firstData, nullptr);
    ASSERT_NE(secondData, nullptr);
    EXPECT_EQ(secondData->document(), second->GetDoc()->KcApDoc());
    // The line drawn with true lands in keptLines. The circle drawn with false lands in
    // plainLines.
    ASSERT_EQ(firstData->vectorLine()->keptLines().size(), 1u);
    EXPECT_EQ(firstData->vectorLine()->keptLines()[0].color, 0xFFu);
    EXPECT_TRUE(firstData->vectorLine()->plainLines().empty());
    // The circle is kept as its 23 plain lines.
    EXPECT_EQ(secondData->vectorLine()->plainLines().size(), 23u);
    EXPECT_TRUE(secondData->vectorLine()->keptLines().empty());
    KyDrawApp::DrawVectorLine(KcGePoint3d(0, 0, 0), KcGePoint3d(1, 0, 0), 0xFF, true, nullptr);
    // ClearVectorLine empties both lists of the current document only, so the first control's kept
    // line survives.
    KyDrawApp::ClearVectorLine(nullptr);
    EXPECT_TRUE(secondData->vectorLine()->plainLines().empty());
    EXPECT_TRUE(secondData->vectorLine()->keptLines().empty());
    EXPECT_EQ(firstData->vectorLine()->keptLines().size(), 1u);

    // Freeing a control drops its data (the document is only compared).
    KcApDocument* firstDoc = first->GetDoc()->KcApDoc();
    KyDraw::FreeKyDraw(first);
    EXPECT_EQ(KyAppFuctionDocDataContainer::current()->find(firstDoc), nullptr);
}

TEST_F(KyOcxObjectState, WaitingEntitiesAreSeenThroughAFlag)
{
    KyOcxObject* control = windowless();
    KcDbDatabase* database = control->getDatabase();
    auto* line = new KcDbLine(KcGePoint3d(0, 0, 0), KcGePoint3d(1, 0, 0));
    KcDbObjectId id;
    ASSERT_EQ(database->addKcDbObject(id, line), Kcad::eOk);
    line->close();
    // Start from an empty deferred set, since appending the line may already have queued it.
    database->getImpDatabase()->clearNeedUpDisplay(true);
    EXPECT_FALSE(control->GetDoc()->IsNeedWordDrawWaitDisplayEntity());
    // Off the command thread the engine's hooks queue it in the database.
    KyArxAppFunctionAbstract::getIntance()->addNeedUpDisplay(id, database->getImpDatabase());
    EXPECT_TRUE(control->GetDoc()->IsNeedWordDrawWaitDisplayEntity());
    database->getImpDatabase()->clearNeedUpDisplay(true);
    EXPECT_FALSE(control->GetDoc()->IsNeedWordDrawWaitDisplayEntity());
}

// A windowless control paints nothing, but its display updates let the
// waiting entities go, also after a new drawing.
TEST_F(KyOcxObjectState, WindowlessUpdatesEmptyTheDeferredSetWithoutPainting)
{
    KyOcxObject* control = windowless();
    for (const bool afterNewFile : {false, true}) {
        SCOPED_TRACE(afterNewFile);
        if (afterNewFile) {
            ASSERT_TRUE(KyDraw::NewFile(control));
        }
        // NewFile gives the control a new database, so the database is fetched again inside the
        // loop.
        KcDbDatabase* database = control->getDatabase();
        KcDbObjectId id;
        auto* line = new KcDbLine(KcGePoint3d(0, 0, 0), KcGePoint3d(1, 0, 0));
        {
            KcDbObjectPointer<KcDbBlockTableRecord> space(database->currentSpaceId(), KcDb::kForWrite);
            // Appending to the current space queues the line for display, which the flag check
            // below sees.
            ASSERT_EQ(space.m_pObject->appendAcDbEntity(id, line), Kcad::eOk);
            line->close();
        }
        EXPECT_TRUE(control->GetDoc()->IsNeedWordDrawWaitDisplayEntity());
        // The update empties the queue and clears the per-id queued flag, yet no graphics unit is
        // made because nothing is painted.
        KyDraw::UpdateDisplay(control, true);
        EXPECT_FALSE(control->GetDoc()->IsNeedWordDrawWaitDisplayEntity());
        EXPECT_FALSE(KyIdList::TestFlags(id, KyIdFlag::kDisplayUpdateQueued));
        EXPECT_EQ(line->getKcDbEntityImp()->GetGraphUnit(), nullptr);
    }
}

TEST_F(KyOcxObjectState, DimensionDragStatusFollowsTheKindAndTheTextPosition)
{
    KcDbAlignedDimension aligned;
    KcDbRotatedDimension rotated;
    KcDb2LineAngularDimension angular;
    KcDb2LineAngularDimension movedText;
    // Only the text position separates movedText from angular, and it changes which status pair
    // the drag sets.
    movedText.useSetTextPosition();
    KcDbDimension plain;
    KcDbLine line;
    // Each case gives the entity, the status passed, whether a guard comes back and the two values
    // set while it lives. Aligned gives 4 or 5 for status 0 or 1. Rotated gives 2. Angular gives
    // 4, or 5 with sub-status 1 for status 1. Moved text gives 2. Status -1 or 4, a plain
    // dimension and a line get no guard.
    const struct
    {
        const char* what;
        KcDbEntity* entity;
        int status;
        bool made;
        int first;
        int second;
    } cases[] = {
        {"aligned, 0", &aligned, 0, true, 4, 0},   {"aligned, 1", &aligned, 1, true, 5, 0},
        {"rotated, 2", &rotated, 2, true, 2, 0},   {"rotated, 3", &rotated, 3, true, 2, 0},
        {"angular, 1", &angular, 1, true, 5, 1},   {"angular, 0", &angular, 0, true, 4, 0},
        {"moved text, 1", &movedText, 1, true, 2, 1}, {"moved text, 0", &movedText, 0, true, 2, 0},
        {"aligned, -1", &aligned, -1, false, 0, 0}, {"aligned, 4", &aligned, 4, false, 0, 0},
        {"other dimension", &plain, 1, false, 0, 0}, {"line", &line, 1, false, 0, 0},
    };
    ArxData& data = Ky::arxData();
    // The starting values 7 and 8 show that each guard restores the earlier status when it is
    // destroyed.
    data.dimDragStatus = 7;
    data.dimDragSubStatus = 8;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The returned guard owns the status change, and reset runs its destructor, which puts the
        // starting values back.
        std::unique_ptr<CSetDimDragStatus> guard(KyDrawEntityDynmicDraw::ProcDimEntityDragStatus(c.entity, c.status));
        ASSERT_EQ(guard != nullptr, c.made);
        if (!c.made)
            continue;
        EXPECT_EQ(data.dimDragStatus, c.first);
        EXPECT_EQ(data.dimDragSubStatus, c.second);
        guard.reset();
        EXPECT_EQ(data.dimDragStatus, 7) << "put back";
        EXPECT_EQ(data.dimDragSubStatus, 8);
    }

    // Copies keep where the text stands.
    KcDbDwgCopyFiler filer;
    movedText.dwgOutFields(&filer);
    // The filer must be rewound to offset 0 before the fresh dimension reads back what was
    // written.
    filer.seek(0, 0);
    KcDb2LineAngularDimension copy;
    ASSERT_EQ(copy.dwgInFields(&filer), Kcad::eOk);
    EXPECT_FALSE(copy.isUsingDefaultTextPosition());
}

TEST(KyDrawApp, StringHashKeepsTheSignOfTheStoredFingerprint)
{
    // Up to 1000 suffixed strings are tried to find one whose stored fingerprint is negative.
    // getStringHash must return that same signed value.
    RabinHashBuffer* hashes = RabinHashBuffer::getInstance();
    std::string negative;
    // Names in UTF-8 carry bytes with the top bit set.
    for (int i = 0; i < 1000 && negative.empty(); ++i) {
        const std::string text = "\xE5\x9B\xBE\xE5\xB1\x82" + std::to_string(i);
        if (hashes->hash(text) < 0)
            negative = text;
    }
    ASSERT_FALSE(negative.empty());
    EXPECT_LT(KyDrawApp::getStringHash(negative.c_str()), 0);
    EXPECT_EQ(KyDrawApp::getStringHash(negative.c_str()), hashes->hash(negative));
    // SplitFileName accepts both separator kinds. false drops the extension and true keeps it.
    EXPECT_STREQ(KyDrawApp::SplitFileName("C:\\plans/site.dwg", false).c_str(), "site");
    EXPECT_STREQ(KyDrawApp::SplitFileName("C:\\plans\\site.dwg", true).c_str(), "site.dwg");
    EXPECT_EQ(KyDraw::GetVersionString(), "0:7.0(2026-01-11 20:17)(64bit)");
}
