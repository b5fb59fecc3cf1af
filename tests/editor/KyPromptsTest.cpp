/*
 * Drives the command-line prompts (entity pick, point pick and the KrxDbgUiPrPoint object) from a
 * test thread that plays the user. Each prompt body runs as a command on the harness's command
 * thread; the test waits until it waits for input, feeds mouse events, moves or Escape through the
 * message manager, then joins with finish before checking the result. The fixture draws one line
 * centred under pixel (420, 280) and regenerates the display, so a press there hits it and presses
 * elsewhere hit nothing. Results are atomics because the command thread writes them and the test
 * thread reads them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>

#include "CEntSelJig.h"
#include "KcEdImpJigDrawDirector.h"
#include "KcGePoint2d.h"
#include "KyDrawEventManager.h"
#include "KyLayoutViewport.h"
#include "KyStoredUnits.h"
#include "SpaceData.h"
#include "KcDbBlockTableRecord.h"
#include "KcDbDatabase.h"
#include "KcDbLayerTableRecord.h"
#include "KcDbLine.h"
#include "KyRegeneratedSpace.h"
#include "KcDbObjectPointer.h"
#include "KrxDbgUtils.h"
#include "KyCommandLineFunctions.h"
#include "KyDocArx.h"
#include "KyDocumentFunctions.h"
#include "KyEditorHarness.h"
#include "KyMessageManager.h"
#include "KyDispalyTable.h"
#include "KyTestSupport.h"
#include "KrxDbgUiPrPoint.h"
#include "KyPointPrompt.h"
#include "KyResbufList.h"
#include "KyViewData.h"
#include "resbuf.h"

// Prompts driven by a scripted user through real drags: a drawing with one
// line through the drawing point under pixel (420, 280), far from the other
// pixels the tests press, regenerated into the document's display.
class Prompts : public KyEditorTest
{
protected:
    // Maps pixel (420, 280) to drawing space with z cleared and adds a line from 10 units
    // below-left to 10 above-right of it, so its midpoint lies under that pixel.
    void SetUp() override
    {
        KyEditorTest::SetUp();
        onLine = viewData().VToD(KcGePoint3d(420, 280, 0));
        onLine.z = 0.0;
        {
            KcDbObjectPointer<KcDbBlockTableRecord> space(doc().DataBase().currentSpaceId(), KcDb::kForWrite);
            auto* entity = new KcDbLine(onLine - KcGeVector3d(10, 10, 0), onLine + KcGeVector3d(10, 10, 0));
            space.m_pObject->appendAcDbEntity(line, entity);
            entity->close();
        }
        // A pick finds the line only after the current space is regenerated into the display.
        ASSERT_TRUE(regenerateCurrentSpace(doc()));
    }

    // Runs `body` as a command on the command thread and waits until it
    // waits for input.
    void prompt(std::function<void()> body)
    {
        // A failed wait is reported here but returns from this helper only; the caller goes on.
        runCommand("PROMPT", 0x40000000, std::move(body));
        ASSERT_TRUE(waitForPrompt());
    }

    KcDbObjectId line;
    KcGePoint3d onLine;
    std::atomic<int> result{0};
};

// Each case starts a fresh entity pick, plays one user action and checks the result code; only a
// successful pick writes the outputs, so the -7 and -9 sentinels survive every other outcome.
TEST_F(Prompts, EntityPickFollowsTheUser)
{
    enum User
    {
        kPressOnLine,
        kPressElsewhere,
        kEscape,
        kRightRelease
    };
    struct Case
    {
        const char* what;
        User user;
        int result;
    };
    const Case cases[] = {
        {"a press on the line", kPressOnLine, KyRb::kNorm},
        {"a press on empty space", kPressElsewhere, KyRb::kError},
        {"Escape", kEscape, KyRb::kCancel},
        {"a right release", kRightRelease, KyRb::kNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ads_name name = {-7, -7};
        double point[3] = {-9, -9, -9};
        CommandScope commands;
        prompt([&] { result = Ky::kcedEntSel("Select:", name, point); });
        switch (c.user) {
        case kPressOnLine:
            // Button 0 with action 1 at the line's pixel is the press case, which answers kNorm.
            messages().mouseEvent(0, 1, 420, 280);
            break;
        case kPressElsewhere:
            messages().mouseEvent(0, 1, 100, 100);
            break;
        case kEscape:
            escape();
            break;
        case kRightRelease:
            // Button 1 with action 0 is the release case, which ends the prompt with kNone and no
            // output.
            messages().mouseEvent(1, 0, 100, 100);
            break;
        }
        ASSERT_TRUE(finish());
        EXPECT_EQ(result, c.result);
        if (c.result == KyRb::kNorm) {
            // The picked point is the drawing point under the pressed pixel, within 1e-3 in x.
            EXPECT_NEAR(point[0], onLine.x, 1e-3);
            KcDbObjectId named;
            // The returned name converts back to the id of the fixture's line.
            Ky::kcdbGetObjectId(named, name);
            EXPECT_EQ(named, line);
        } else {
            EXPECT_EQ(point[0], -9.0);
            EXPECT_EQ(name[0], -7);
        }
    }
}

// kcedEntSel takes a resbuf filter and a switch for locked layers: a filter naming another layer
// finds nothing, and a locked layer hides the line only when skipping is asked for.
TEST_F(Prompts, TheSearchTakesTheFilterAndTheLockedSwitch)
{
    struct Case
    {
        const char* what;
        const char* layer; // of the filter
        bool locked;       // layer 0
        bool skipLocked;
        int result;
    };
    const Case cases[] = {
        {"a filter on the line's layer", "0", false, true, KyRb::kNorm},
        {"a filter on another layer", "OTHER", false, false, KyRb::kError},
        {"the line's layer locked, skipped", "0", true, true, KyRb::kError},
        {"the line's layer locked, not skipped", "0", true, false, KyRb::kNorm},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            // Locks or unlocks layer 0, which holds the line, and releases the layer at the
            // closing brace before the pick runs.
            KcDbObjectPointer<KcDbLayerTableRecord> zero(doc().DataBase().zeroLayerId(), KcDb::kForWrite);
            ASSERT_EQ(zero.m_openStatus, Kcad::eOk);
            zero.m_pObject->setIsLocked(c.locked);
        }
        // A layer name filter (group 8), released after the result is checked.
        resbuf* filter = Ky::kcutBuildList(8, c.layer, 0);
        ads_name name;
        double point[3];
        {
            CommandScope commands;
            prompt([&] { result = Ky::kcedEntSel(nullptr, name, point, filter, c.skipLocked, false); });
            messages().mouseEvent(0, 1, 420, 280);
            ASSERT_TRUE(finish());
        }
        EXPECT_EQ(result, c.result);
        Ky::kcutRelRb(filter);
    }
}

// With no current display data, and then with no active document, the entity pick answers kError
// at once on the test thread; a point prompt with no document answers kCancel.
TEST_F(Prompts, WithoutADocumentOrADisplayNothingIsFound)
{
    ads_name name;
    double point[3];
    doc().DispalyTable()->SetCurDisplayData(nullptr);
    EXPECT_EQ(Ky::kcedEntSel(nullptr, name, point), KyRb::kError);
    Ky::SetActiveDoc(nullptr);
    EXPECT_EQ(Ky::kcedEntSel(nullptr, name, point), KyRb::kError);
    // With no document a point prompt is cancelled.
    double result3[3] = {0, 0, 0};
    // Run without waiting for a prompt, since none is expected to wait.
    onCommandThread([&] { result = Ky::kcedGetPoint(nullptr, "Point:", result3); });
    ASSERT_TRUE(joinCommandThread());
    EXPECT_EQ(result, KyRb::kCancel);
}

// The prompt text is printed as given: the "%s" reaches the debug output literally instead of
// being used as a format.
TEST_F(Prompts, APromptIsPrintedAsText)
{
    CapturedDebugOutput output;
    ads_name name;
    double point[3];
    CommandScope commands;
    prompt([&] { result = Ky::kcedEntSel("50%s done", name, point); });
    escape();
    ASSERT_TRUE(finish());
    ASSERT_FALSE(output.lines().empty());
    EXPECT_NE(output.lines().front().find("50%s done"), std::string::npos);
}

// A press after a move answers kNorm with the point under pixel (300, 200) and z 0, even though
// the base point has z 3. A release answers kNone, Escape kCancel, and a null output kError
// without waiting.
TEST_F(Prompts, PointPromptAnswers)
{
    double point[3] = {-9, -9, -9};
    const double base[3] = {1, 2, 3};
    CommandScope commands;
    prompt([&] { result = Ky::kcedGetPoint(base, "Point:", point); });
    move(300, 200);
    messages().mouseEvent(0, 1, 300, 200);
    ASSERT_TRUE(finish());
    EXPECT_EQ(result, KyRb::kNorm);
    const KcGePoint3d expected = viewData().VToD(KcGePoint3d(300, 200, 0));
    EXPECT_NEAR(point[0], expected.x, 1e-3);
    EXPECT_NEAR(point[1], expected.y, 1e-3);
    EXPECT_EQ(point[2], 0.0);

    prompt([&] { result = Ky::kcedGetPoint(nullptr, "Point:", point); });
    messages().mouseEvent(1, 0, 300, 200);
    ASSERT_TRUE(finish());
    EXPECT_EQ(result, KyRb::kNone);

    prompt([&] { result = Ky::kcedGetPoint(nullptr, "Point:", point); });
    escape();
    ASSERT_TRUE(finish());
    EXPECT_EQ(result, KyRb::kCancel);

    // A null output is refused before any prompt waits, so the thread is joined directly.
    onCommandThread([&] { result = Ky::kcedGetPoint(nullptr, "Point:", nullptr); });
    ASSERT_TRUE(joinCommandThread());
    EXPECT_EQ(result, KyRb::kError);
}

// A prompt whose picked keyword a test sets.
class KyKeywordPrompt : public KrxDbgUiPrBase
{
public:
    // Sets the protected picked keyword directly; go cancels at once, so the object serves only
    // the keyword check.
    explicit KyKeywordPrompt(const char* picked) : KrxDbgUiPrBase("Pick", "Close Undo") { m_keywordPicked = picked; }
    Status go() override { return kPrCancel; }
};

// A KrxDbgUiPrPoint pushes its settings into the document while it waits and maps the answer to
// its own status codes.
TEST_F(Prompts, APointPromptSetsItsInputOptionsAndMapsTheAnswer)
{
    std::atomic<int> status{-1};
    {
        KrxDbgUiPrPoint point("Point:", nullptr, KcGePoint3d(1, 2, 3));
        CommandScope commands;
        point.setAllowNone(false);
        point.setInitFlag(0);
        point.setDoubleClickExit(true);
        prompt([&] { status = point.go(); });
        EXPECT_EQ(doc().GetKcedInitFlags(), 0);   // the init flag replaces the derived ones
        EXPECT_EQ(doc().GetKcedTouchType(), 2);   // double-click exit
        messages().mouseEvent(1, 0, 300, 200);
        ASSERT_TRUE(finish());
        EXPECT_EQ(status, KrxDbgUiPrBase::kPrNone);
        EXPECT_EQ(doc().GetKcedInitFlags(), 512);   // reset for the next prompt
    }
    {
        KrxDbgUiPrPoint point("Point:", nullptr);
        CommandScope commands;
        point.setAllowNone(false);
        point.setUseDashedLine(true);
        // initFlags derives its bits from the setters; setInitFlag(0) in the first block replaced
        // them outright.
        EXPECT_EQ(point.initFlags(), 0x1 | 0x20);
        prompt([&] { status = point.go(); });
        escape();
        ASSERT_TRUE(finish());
        EXPECT_EQ(status, KrxDbgUiPrBase::kPrCancel);
    }
    {
        KrxDbgUiPrPoint point("Point:", nullptr);
        CommandScope commands;
        prompt([&] { status = point.go(); });
        messages().mouseEvent(0, 1, 300, 200);   // touch type 16: a press is accepted
        ASSERT_TRUE(finish());
        EXPECT_EQ(status, KrxDbgUiPrBase::kPrOk);
        // The accepted point is flattened to z 0.
        EXPECT_EQ(point.value().z, 0.0);
    }
    // With no active document go cancels without waiting.
    Ky::SetActiveDoc(nullptr);
    KrxDbgUiPrPoint orphan("Point:", nullptr);
    onCommandThread([&] { status = orphan.go(); });
    ASSERT_TRUE(joinCommandThread());
    EXPECT_EQ(status, KrxDbgUiPrBase::kPrCancel);

    const KyKeywordPrompt picked("Close");
    // Keyword matching is exact: case and length must match, and null never matches.
    EXPECT_TRUE(picked.isKeyWordPicked("Close"));
    EXPECT_FALSE(picked.isKeyWordPicked("CLOSE"));
    EXPECT_FALSE(picked.isKeyWordPicked("Clos"));
    EXPECT_FALSE(picked.isKeyWordPicked(nullptr));
}

// While a point prompt with a base point runs, painting the view makes the jig draw director store
// a unit spanning from the base point's x to the cursor's x.
TEST_F(Prompts, ThePaintDuringAPromptShowsTheRubberBandFromTheBasePoint)
{
    // Base at pixel (300, 300) and cursor at (500, 300), both mapped to drawing space.
    const KcGePoint3d base = viewData().VToD(KcGePoint3d(300, 300, 0));
    const double basePoint[3] = {base.x, base.y, 0.0};
    double point[3];
    CommandScope commands;
    prompt([&] { result = Ky::kcedGetPoint(basePoint, "Point:", point); });
    move(500, 300);
    const KcGePoint3d moved = viewData().VToD(KcGePoint3d(500, 300, 0));
    KcEdImpJigDrawDirector* director = KcEdImpJigDrawDirector::getInstance();
    // Each paint of the view rebuilds what the drag shows once it changed.
    auto bandShown = [&] {
        KyDrawEventManager::getInstance()->dispatchOnPaint(&doc(), nullptr);
        // The director is locked while its stored graph units are read, so no rebuild changes them
        // during the walk.
        std::lock_guard<std::recursive_mutex> lock(director->mutex());
        if (!director->isReady() || !director->displayHandle())
            return false;
        const KyViewData* view = KyLayoutViewport::ViewDataOf(director->displayHandle());
        // Each unit's rectangle is mapped from layout to drawing space; one whose left edge lies
        // within 1 of the base x and right edge within 1 of the cursor x is the band.
        for (const SpaceData::stuGraphUnit* unit : storedUnits(director->displayHandle())) {
            const KcGePoint2d a = view->LToD(KcGePoint2d(unit->dX, unit->dY));
            const KcGePoint2d b = view->LToD(KcGePoint2d(unit->dX + unit->fWidth, unit->dY + unit->fHeight));
            if (std::fabs(std::min(a.x, b.x) - base.x) < 1.0 && std::fabs(std::max(a.x, b.x) - moved.x) < 1.0)
                return true;
        }
        return false;
    };
    // pumpUntil repeats the paint and check, so the band may appear only after several paints.
    EXPECT_TRUE(pumpUntil(bandShown));
    escape();
    ASSERT_TRUE(finish());
}
