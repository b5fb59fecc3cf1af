/*
 * Drives pick selection, grip display, grip editing and vector-line drawing through a document's
 * message manager on a windowless control. It then inspects the selection's grip map, the computed
 * grip squares and the line in the database. The fixture converts drawing coordinates into view
 * coordinates before each mouse or touch event, so test points are in drawing units. Each press
 * helper sends one event, and click pairs a press with a release. Grip-edit tests depend on the
 * temporary command manager's running state and on the command runner draining, so they pump
 * messages until those change.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "CCmdRunDirector.h"
#include "COcxDoc.h"
#include "CTempMessageCommandManager.h"
#include "KcApDocManagerImp.h"
#include "KyDocumentFunctions.h"
#include "KyDraw.h"
#include "KyDrawEventManager.h"
#include "KyEditorHarness.h"
#include "KyHostShellFixture.h"
#include "KyMessageManager.h"
#include "KyShownControl.h"
#include "editor/KyAppFuctionDocDataContainer.h"
#include "editor/KyDrawSelect.h"
#include "editor/KyDynamicDrawVectorLine.h"

// A windowless control with a display of its own (one drawing unit a pixel,
// the origin in the middle of 800 x 600 pixels) holding a line from (-100, 0)
// to (100, 0); the user clicks and touches it through the document's message
// manager.
class PickAndGrips : public HostShellTest
{
protected:
    void SetUp() override
    {
        HostShellTest::SetUp();
        control = windowless();
        view = showControl(control);
        line = addControlLine(control, KcGePoint3d(-100, 0, 0), KcGePoint3d(100, 0, 0));
        ASSERT_TRUE(regenerateCurrentSpace(*control->GetDoc()));
        Ky::SetActiveDoc(control->GetDoc());
        // Each document's selection is reached through its per-document app data, and the tests
        // read the selection through its dynamic draw's grip map.
        select = KyDrawApp::getAppFuctionDocData(control->GetDoc()->KcApDoc())->drawSelect();
    }
    void TearDown() override
    {
        // No command may outlive the control.
        Ky::ExitAppFuction();
        HostShellTest::TearDown();
    }

    KyMessageManager& messages() { return *control->GetDoc()->MsgManager(); }
    KcGePoint3d inView(double x, double y) const { return view->DToV(KcGePoint3d(x, y, 0)); }
    // Action 1 is a press and 0 a release. The tests expect 1 when a press starts or feeds grip
    // editing and 0 for plain picking.
    int64_t press(double x, double y, int action = 1)
    {
        const KcGePoint3d at = inView(x, y);
        return messages().mouseEvent(0, action, at.x, at.y);
    }
    int64_t click(double x, double y)
    {
        const int64_t used = press(x, y);
        press(x, y, 0);
        return used;
    }
    int64_t moveTo(double x, double y)
    {
        const KcGePoint3d at = inView(x, y);
        return messages().mouseMove(at.x, at.y);
    }
    template <class Entry>
    int64_t touch(Entry entry, double x, double y)
    {
        const KcGePoint3d at = inView(x, y);
        int ids[1] = {1};
        float xs[1] = {float(at.x)};
        float ys[1] = {float(at.y)};
        return (messages().*entry)(1, ids, xs, ys);
    }
    std::vector<KcDbObjectId> selected() const
    {
        std::vector<KcDbObjectId> ids;
        // The grip map is keyed by entity id, so its keys are the current selection in map order.
        for (const auto& entry : select->dynamicDraw()->grips())
            ids.push_back(entry.first);
        return ids;
    }
    bool gripEditRuns() const { return control->GetDoc()->GetTempMessageCommandManager()->IsRuningCommand(); }
    // No command of the runner runs or waits any more.
    static bool runnerIdle()
    {
        CCmdRunDirector* runner = CCmdRunDirector::getInstance(false);
        // A missing runner counts as idle, so this also holds before any command has created one.
        return !runner || !runner->getCmdData()->hasCommand();
    }
    KcGePoint3d lineEnd() const
    {
        KcDbObjectPointer<KcDbLine> opened(line, KcDb::kForRead);
        // Returns (-1, -1, -1) when the line cannot be opened. No expected end in these tests
        // equals that point, so a failed open also fails the comparison.
        return opened.m_openStatus == Kcad::eOk ? opened.m_pObject->endPoint() : KcGePoint3d(-1, -1, -1);
    }

    KyOcxObject* control = nullptr;
    KyViewData* view = nullptr;
    KcDbObjectId line;
    KyDrawSelect* select = nullptr;
};

TEST_F(PickAndGrips, ClickSelectsAndShowsGripSquaresAndEmptySpaceClears)
{
    // (0, 50) is 50 pixels off the line, which is a miss. (30, 1) is one pixel off the line and
    // away from all three grips, which is a hit.
    EXPECT_EQ(click(0, 50), 0);
    EXPECT_TRUE(selected().empty());
    EXPECT_EQ(click(30, 1), 0);
    ASSERT_EQ(selected(), std::vector<KcDbObjectId>{line});

    // A filled square of 20 pixels half size on each grip, in small
    // coordinates, in the grip colour.
    const auto squares = KyDrawSelectDynamicDraw::gripSquares(*view, select->dynamicDraw()->grips());
    // A line has three grips: the two ends and then the midpoint, in that order.
    ASSERT_EQ(squares.size(), 3u);
    // h is 20 view pixels converted into small-coordinate units and is the half size of each
    // square. Corners 0 and 2 are offset in x by -h and +h, and corners 1 and 3 are offset in y by
    // +h and -h.
    const double h = view->DlongToSDlong(view->VlongToDlong(20.0));
    const KcGePoint3d grips[3] = {KcGePoint3d(-100, 0, 0), KcGePoint3d(100, 0, 0), KcGePoint3d(0, 0, 0)};
    for (int i = 0; i < 3; ++i) {
        const KcGePoint3d at = view->getDocToSmallCoordinates() * grips[i];
        EXPECT_EQ(squares[size_t(i)].color, 0xc8ff0000u);
        EXPECT_DOUBLE_EQ(squares[size_t(i)].x[0], at.x - h) << i;
        EXPECT_DOUBLE_EQ(squares[size_t(i)].y[1], at.y + h) << i;
        EXPECT_DOUBLE_EQ(squares[size_t(i)].x[2], at.x + h) << i;
        EXPECT_DOUBLE_EQ(squares[size_t(i)].y[3], at.y - h) << i;
    }

    // A miss with a selection clears it.
    EXPECT_EQ(click(0, 150), 0);
    EXPECT_TRUE(selected().empty());
}

TEST_F(PickAndGrips, GripsAreDrawnForTwentyEntitiesAtMost)
{
    // 25 lines give 25 grip entries but only 60 squares, which is 3 for each of the first 20
    // entities. Squares are capped by entity count, but the selection is not.
    KcArray<KcDbObjectId> ids;
    for (int i = 0; i < 25; ++i)
        ids.append(addControlLine(control, KcGePoint3d(-200, 10.0 * i, 0), KcGePoint3d(-150, 10.0 * i, 0)));
    select->dynamicDraw()->addEntities(ids);
    EXPECT_EQ(select->dynamicDraw()->grips().size(), 25u);
    EXPECT_EQ(KyDrawSelectDynamicDraw::gripSquares(*view, select->dynamicDraw()->grips()).size(), 60u);
}

TEST_F(PickAndGrips, TapOnEmptySpaceWithinSixPixelsClears)
{
    struct Case
    {
        double releaseOffset;
        bool cleared;
    };
    // Each case selects the line by a tap, then taps empty space and releases 5 or 7 pixels to the
    // right of where the touch began. At 5 the release is within the 6-pixel tolerance and clears
    // the selection. At 7 it does not, and the selection stays.
    for (const Case& test : {Case{5.0, true}, Case{7.0, false}}) {
        EXPECT_EQ(touch(&KyMessageManager::handleTouchesBegin, 30, 1), 1);
        touch(&KyMessageManager::handleTouchesEnd, 30, 1);
        ASSERT_EQ(selected().size(), 1u);
        EXPECT_EQ(touch(&KyMessageManager::handleTouchesBegin, 0, 150), 0);
        touch(&KyMessageManager::handleTouchesEnd, test.releaseOffset, 150);
        EXPECT_EQ(selected().empty(), test.cleared) << test.releaseOffset;
    }
}

TEST_F(PickAndGrips, GripEditByMouseMovesTheGripAndSelectsAgain)
{
    click(30, 1);
    // A press within 20 pixels of the end grip starts grip editing.
    EXPECT_EQ(press(110, 5), 1);
    // The grip-edit command starts asynchronously after the release, so the test pumps messages
    // until it runs.
    press(110, 5, 0);
    ASSERT_TRUE(pumpUntil([&] { return gripEditRuns(); }));
    // The command's end cleared the selection: no grips during the drag.
    ASSERT_TRUE(pumpUntil([&] { return selected().empty(); }));
    // The move and the next press both feed the running grip edit and return 1. The press at (150,
    // 40) ends the edit, moves the end point there and selects the line again with its end grip,
    // at index 1, at the new position.
    EXPECT_EQ(moveTo(150, 40), 1);
    EXPECT_EQ(press(150, 40), 1);
    EXPECT_FALSE(gripEditRuns());
    EXPECT_EQ(lineEnd(), KcGePoint3d(150, 40, 0));
    ASSERT_EQ(selected(), std::vector<KcDbObjectId>{line});
    EXPECT_EQ((*select->dynamicDraw()->grips().begin()->second)[1], KcGePoint3d(150, 40, 0));
    press(150, 40, 0);

    // Accepted within 2 pixels of the grip: nothing changes, nothing selected.
    ASSERT_TRUE(pumpUntil(&runnerIdle));
    // (151, 41) is within 20 pixels of the moved end grip at (150, 40), so it starts a new edit.
    // The accepting press at (151.5, 40.5) is within 2 pixels of the grip, so the edit leaves the
    // line unchanged and selects nothing.
    EXPECT_EQ(press(151, 41), 1);
    ASSERT_TRUE(pumpUntil([&] { return gripEditRuns() && selected().empty(); }));
    press(151.5, 40.5);
    EXPECT_FALSE(gripEditRuns());
    EXPECT_EQ(lineEnd(), KcGePoint3d(150, 40, 0));
    EXPECT_TRUE(selected().empty());
}

TEST_F(PickAndGrips, GripEditByTouchTakesTheTouchAsItsFirstInput)
{
    touch(&KyMessageManager::handleTouchesBegin, 30, 1);
    touch(&KyMessageManager::handleTouchesEnd, 30, 1);
    ASSERT_EQ(selected().size(), 1u);
    // (-95, -3) is near the start grip at (-100, 0). With touch, the begin itself starts grip
    // editing and is taken as its first input, so the move and the end at (-120, -30) finish the
    // edit without another press.
    EXPECT_EQ(touch(&KyMessageManager::handleTouchesBegin, -95, -3), 1);
    ASSERT_TRUE(pumpUntil([&] { return gripEditRuns(); }));
    touch(&KyMessageManager::handleTouchesMove, -120, -30);
    touch(&KyMessageManager::handleTouchesEnd, -120, -30);
    EXPECT_FALSE(gripEditRuns());
    KcDbObjectPointer<KcDbLine> opened(line, KcDb::kForRead);
    ASSERT_EQ(opened.m_openStatus, Kcad::eOk);
    EXPECT_EQ(opened.m_pObject->startPoint(), KcGePoint3d(-120, -30, 0));
}

TEST_F(PickAndGrips, GripEditOfAnErasedEntityChangesNothing)
{
    click(30, 1);
    EXPECT_EQ(press(100, 0), 1);
    press(100, 0, 0);
    ASSERT_TRUE(pumpUntil([&] { return gripEditRuns(); }));
    {
        KcDbObjectPointer<KcDbLine> opened(line, KcDb::kForWrite);
        ASSERT_EQ(opened.m_pObject->erase(true), Kcad::eOk);
    }
    moveTo(150, 40);
    press(150, 40);
    EXPECT_FALSE(gripEditRuns());
    EXPECT_TRUE(selected().empty());
    // The third argument true lets the erased line still be opened, so its unchanged end point can
    // be read.
    KcDbObjectPointer<KcDbLine> opened(line, KcDb::kForRead, true);
    ASSERT_EQ(opened.m_openStatus, Kcad::eOk);
    EXPECT_EQ(opened.m_pObject->endPoint(), KcGePoint3d(100, 0, 0));
}

TEST_F(PickAndGrips, VectorLinesKeepCirclesAsLinesAndLosePlainLinesOnAZoom)
{
    KyAppFuctionDocData* data = KyDrawApp::getAppFuctionDocData(control->GetDoc()->KcApDoc());
    // Made once, whoever asks first.
    EXPECT_EQ(KyAppFuctionDocDataContainer::current()->getOrCreate(control->GetDoc()->KcApDoc()), data);
    // A later documentCreated notification for the same document must keep the existing data and
    // not replace it.
    KyAppFuctionDocDataContainer::current()->documentCreated(control->GetDoc()->KcApDoc());
    EXPECT_EQ(KyDrawApp::getAppFuctionDocData(control->GetDoc()->KcApDoc()), data);

    KyDynamicDrawVectorLine* lines = data->vectorLine();
    // A circle of radius 50 at (10, 20) with z 5 becomes 23 plain lines at z 0. The first line
    // runs from the centre at 45 degrees, and the second ends 9 units from the centre. The fourth
    // starts at x 60, centre plus radius, and the last ends there.
    KyDrawApp::DrawVectorCircle(KcGePoint3d(10, 20, 5), 50.0, 0xff00ff00u, false, control);
    ASSERT_EQ(lines->plainLines().size(), 23u);
    EXPECT_EQ(lines->plainLines()[0].start, KcGePoint3d(10, 20, 0));
    EXPECT_NEAR(lines->plainLines()[0].end.x, 10 + 50 * std::cos(3.14159265358979323846 / 4), 1e-9);
    EXPECT_NEAR(lines->plainLines()[1].end.distanceTo(KcGePoint3d(10, 20, 0)), 9.0, 1e-9);
    EXPECT_NEAR(lines->plainLines()[3].start.x, 60.0, 1e-9);
    EXPECT_NEAR(lines->plainLines()[22].end.x, 60.0, 1e-9);
    // The final argument true keeps this line. drawnLines returns the 23 plain lines and the 1
    // kept line in small coordinates, with the kept line last.
    KyDrawApp::DrawVectorLine(KcGePoint3d(0, 0, 0), KcGePoint3d(5, 5, 0), 0xff0000ffu, true, control);
    const auto drawn = lines->drawnLines(*view);
    ASSERT_EQ(drawn.size(), 24u);
    const KcGePoint3d keptEnd = view->getDocToSmallCoordinates() * KcGePoint3d(5, 5, 0);
    EXPECT_DOUBLE_EQ(drawn.back().x2, keptEnd.x);
    EXPECT_EQ(drawn.back().color, 0xff0000ffu);

    // Another document's view operation leaves them; this one's drops the
    // plain lines.
    KyOcxObject* other = windowless();
    KyDrawEventManager::getInstance()->dispatchOnViewOperation(other->GetDoc());
    EXPECT_EQ(lines->plainLines().size(), 23u);
    KyDrawEventManager::getInstance()->dispatchOnViewOperation(control->GetDoc());
    EXPECT_TRUE(lines->plainLines().empty());
    EXPECT_EQ(lines->keptLines().size(), 1u);
}
