/*
 * Tests KcEdJig drags that run as commands on the harness's command thread while the test thread
 * pumps events and reads results. KyRecordingLineJig records each (status, point) its sampler
 * returns under a mutex, so the test can poll the samples with pumpUntil while the drag goes on.
 * dragInCommand stores the drag's result in an atomic that is read after finish. Other tests check
 * the shared snap settings' guards and how the private part's GetAcqurePoint reports input kinds
 * and sets LASTPOINT.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "CCmdRunDirector.h"
#include "CMessageCycleDirector.h"
#include "IntelliPanTool3d.h"
#include "KcDbLine.h"
#include "KcEdImpJig.h"
#include "KcEdImpJigGlobalData.h"
#include "KcEdJig.h"
#include "CKySysVar.h"
#include "KyDocArx.h"
#include "resbuf.h"
#include "KyDocumentFunctions.h"
#include "KyDrawEventManager.h"
#include "KyEditorHarness.h"
#include "KyMessageManager.h"
#include "KyViewData.h"
#include "editor/KyArxInit.h"

// A jig dragging the end of a line; it records every (status, point) its
// sampler gives, under a lock since the test thread reads them.
class KyRecordingLineJig : public KcEdJig
{
public:
    // With useAcquirePoint false the sampler never asks for input and reports kDragNoChange, which
    // shows escape alone can end a drag.
    explicit KyRecordingLineJig(int touchType = 6, bool useAcquirePoint = true)
        : m_line(new KcDbLine(KcGePoint3d(0, 0, 0), KcGePoint3d(1, 0, 0))), m_touchType(touchType),
          m_useAcquirePoint(useAcquirePoint)
    {
    }

    // Copies share the jig's private part, each with a line of its own.
    KyRecordingLineJig(const KyRecordingLineJig& other)
        : KcEdJig(other), m_line(new KcDbLine(KcGePoint3d(0, 0, 0), KcGePoint3d(1, 0, 0))),
          m_touchType(other.m_touchType), m_useAcquirePoint(other.m_useAcquirePoint)
    {
    }
    // The base assignment shares the other's private part, while this jig keeps its own line.
    KyRecordingLineJig& operator=(const KyRecordingLineJig& other)
    {
        KcEdJig::operator=(other);
        m_touchType = other.m_touchType;
        m_useAcquirePoint = other.m_useAcquirePoint;
        return *this;
    }

    DragStatus sampler() override
    {
        // A sample taken without acquirePoint keeps this initial point in the record.
        KcGePoint3d point(-1, -1, -1);
        const DragStatus status = m_useAcquirePoint ? acquirePoint(point, m_touchType) : kDragNoChange;
        // The lock is taken only after acquirePoint returns, so it is held just while recording.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_samples.emplace_back(status, point);
        // update later writes this point into the line's end.
        m_point = point;
        return status;
    }
    bool update() override
    {
        m_line->setEndPoint(m_point);
        return true;
    }
    KcDbEntity* entity() const override { return m_line.get(); }

    // Returns a copy taken under the lock, so callers can index it without holding the mutex.
    std::vector<std::pair<DragStatus, KcGePoint3d>> samples() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_samples;
    }

private:
    std::unique_ptr<KcDbLine> m_line;
    int m_touchType;
    bool m_useAcquirePoint;
    KcGePoint3d m_point;
    mutable std::mutex m_mutex;
    std::vector<std::pair<DragStatus, KcGePoint3d>> m_samples;
};

// A jig without an entity.
class KyEmptyJig : public KcEdJig
{
public:
    DragStatus sampler() override { return kDragNormal; }
    bool update() override { return false; }
    // Without an entity, drag answers kDragNull (see the first test).
    KcDbEntity* entity() const override { return nullptr; }
};

class JigDrag : public KyEditorTest
{
protected:
    // Runs a drag of `jig` as a command on the command thread; its result
    // lands in `result`.
    void dragInCommand(KcEdJig& jig)
    {
        // Reset so a value left by an earlier drag is not mistaken for this one's result.
        result = 99;
        runCommand("JIG", 0x40000000, [this, &jig] { result = jig.drag(); });
    }
    // Compared before and after to check that a drag which never starts leaves no after-paint
    // listener registered.
    size_t paintListeners() { return KyDrawEventManager::getInstance()->listeners(KyDrawEvent::kAfterPaint).size(); }

    std::atomic<int> result{99};
};

TEST_F(JigDrag, ADragNeedsTheCommandThreadAndAnActiveDocument)
{
    KyRecordingLineJig jig;
    CommandScope commands;
    const size_t listeners = paintListeners();
    // Called on the test thread, drag refuses with kDragCancel without entering the message cycle
    // or sampling.
    EXPECT_EQ(jig.drag(), KcEdJig::kDragCancel);   // on the OpenGL thread
    EXPECT_FALSE(CMessageCycleDirector::getInstance()->isInCycle());
    EXPECT_EQ(paintListeners(), listeners);
    EXPECT_TRUE(jig.samples().empty());

    // With no active document the drag on the command thread is cancelled as well; the document is
    // restored before the next case.
    Ky::SetActiveDoc(nullptr);
    onCommandThread([&] { result = jig.drag(); });
    ASSERT_TRUE(joinCommandThread());
    EXPECT_EQ(result, KcEdJig::kDragCancel);
    Ky::SetActiveDoc(&doc());

    KyEmptyJig empty;
    onCommandThread([&] { result = empty.drag(); });
    ASSERT_TRUE(joinCommandThread());
    EXPECT_EQ(result, KcEdJig::kDragNull);
    EXPECT_EQ(paintListeners(), listeners);
}

TEST_F(JigDrag, MovesSampleAndALeftPressIsAccepted)
{
    KyRecordingLineJig jig(6);
    CommandScope commands;
    dragInCommand(jig);
    ASSERT_TRUE(waitForPrompt());
    // The first sample, idle, comes once the cycle is on.
    ASSERT_TRUE(pumpUntil([&] { return jig.samples().size() == 1; }));
    // Before any input the sampler already reports kDragNoChange.
    EXPECT_EQ(jig.samples()[0].first, KcEdJig::kDragNoChange);

    move(500, 300);
    ASSERT_TRUE(pumpUntil([&] { return jig.samples().size() == 2; }));
    EXPECT_EQ(jig.samples()[1].first, KcEdJig::kDragNormal);
    // The expected drag point is the view-to-drawing conversion of the pixel; x is compared within
    // 1e-3.
    const KcGePoint3d moved = viewData().VToD(KcGePoint3d(500, 300, 0));
    EXPECT_NEAR(jig.samples()[1].second.x, moved.x, 1e-3);
    move(500.4, 300);   // under one pixel: not sampled
    move(510, 300);
    ASSERT_TRUE(pumpUntil([&] { return jig.samples().size() == 3; }));

    // Arguments here are button (0 left, 1 right), press (1) or release (0), then x and y.
    messages().mouseEvent(0, 0, 520, 300);   // a release: not accepted with 6
    ASSERT_TRUE(pumpUntil([&] { return jig.samples().size() == 4; }));
    EXPECT_EQ(jig.samples()[3].first, KcEdJig::kDragNoChange);
    messages().mouseEvent(0, 1, 530, 300);   // a press: accepted
    ASSERT_TRUE(finish());
    // The drag returns the accepted press's status, and the point it sampled has z 0.
    EXPECT_EQ(result, KcEdJig::kDragNormal);
    EXPECT_EQ(jig.samples().back().second.z, 0.0);
    EXPECT_FALSE(CMessageCycleDirector::getInstance()->isInCycle());
}

TEST_F(JigDrag, EnterAndEscapeEndTheDrag)
{
    {
        KyRecordingLineJig jig(6);
        CommandScope commands;
        dragInCommand(jig);
        ASSERT_TRUE(waitForPrompt());
        messages().mouseEvent(1, 1, 10, 10);   // right press: nothing
        // Only the right release ends the drag, as Enter, so drag answers kDragNull.
        messages().mouseEvent(1, 0, 10, 10);   // right release: Enter
        ASSERT_TRUE(finish());
        EXPECT_EQ(result, KcEdJig::kDragNull);
    }
    {
        // Escape ends it even when the sampler never asks for a point.
        KyRecordingLineJig jig(6, false);
        CommandScope commands;
        dragInCommand(jig);
        ASSERT_TRUE(waitForPrompt());
        escape();
        ASSERT_TRUE(finish());
        // Escape ends the drag with kDragCancel.
        EXPECT_EQ(result, KcEdJig::kDragCancel);
    }
}

TEST_F(JigDrag, AWheelTurnGoesBackToThePanToolWhileTheDragGoesOn)
{
    IntelliPanTool3d pan;
    // The pan tool gets wheel input while the drag runs; it is unregistered at the end so later
    // tests are unaffected.
    messages().RegistIntelliCmd(&pan);
    KyRecordingLineJig jig(6);
    CommandScope commands;
    dragInCommand(jig);
    ASSERT_TRUE(waitForPrompt());
    const double before = viewData().VlongToDlong(1.0);
    wheel(120, 400, 300);
    ASSERT_TRUE(pumpUntil([&] { return viewData().VlongToDlong(1.0) != before; }));
    // One wheel notch of 120 makes one pixel cover 1.5 times fewer drawing units, while the drag
    // stays in its cycle.
    EXPECT_NEAR(before / viewData().VlongToDlong(1.0), 1.5, 1e-9);
    EXPECT_TRUE(CMessageCycleDirector::getInstance()->isInCycle());   // still dragging
    escape();
    ASSERT_TRUE(finish());
    messages().unRegistIntelliCmd(&pan);
}

TEST_F(JigDrag, OtherAcquisitionsChangeNothing)
{
    KyRecordingLineJig jig;
    CommandScope commands;
    char text[8] = "x";
    double value = 3;
    int number = 4;
    // Outside a drag, each non-point acquisition answers kDragNoChange and leaves its argument
    // untouched, as checked below.
    EXPECT_EQ(jig.acquireString(text), KcEdJig::kDragNoChange);
    EXPECT_EQ(jig.acquireAngle(value), KcEdJig::kDragNoChange);
    EXPECT_EQ(jig.acquireAngle(value, KcGePoint3d(1, 1, 0)), KcEdJig::kDragNoChange);
    EXPECT_EQ(jig.acquireDist(value), KcEdJig::kDragNoChange);
    EXPECT_EQ(jig.acquireDist(value, KcGePoint3d(1, 1, 0)), KcEdJig::kDragNoChange);
    EXPECT_EQ(jig.acquireInt(number), KcEdJig::kDragNoChange);
    EXPECT_EQ(jig.acquireKeyword(), KcEdJig::kDragNoChange);
    EXPECT_STREQ(text, "x");
    EXPECT_EQ(value, 3);
    EXPECT_EQ(number, 4);
}

TEST_F(JigDrag, CopiesShareThePrivatePartAndFreeItOnce)
{
    auto* first = new KyRecordingLineJig();
    // Set on the first jig and read through the second, since copies share the private part.
    first->setSpecialCursorType(1);
    auto* second = new KyRecordingLineJig(*first);
    EXPECT_EQ(second->imp(), first->imp());
    EXPECT_EQ(second->specialCursorType(), 1);
    KyRecordingLineJig third;
    third = *second;
    // First deleted, second deleted next; the third still reads the shared cursor type afterward.
    delete first;
    EXPECT_EQ(third.imp(), second->imp());
    delete second;   // the third still holds it: AddressSanitizer sees no use after free
    EXPECT_EQ(third.specialCursorType(), 1);
}

TEST_F(JigDrag, TheExitDestroysTheDirectorsAndALaterDragMakesThemAgain)
{
    // Calling the exit twice in a row must not fail, and a drag started afterward still runs and
    // cancels on escape.
    Ky::ExitAppFuction();
    Ky::ExitAppFuction();   // no runner: still quiet
    KyRecordingLineJig jig(6);
    CommandScope commands;
    CCmdRunDirector::getInstance(true);
    dragInCommand(jig);
    ASSERT_TRUE(waitForPrompt());
    escape();
    ASSERT_TRUE(finish());
    EXPECT_EQ(result, KcEdJig::kDragCancel);
}

TEST(KcEdImpJigGlobalData, NestedSnapGuardsRestoreInReverseOrder)
{
    // The shared settings are a singleton; destroyInstance at the end keeps this state from
    // reaching other tests.
    KcEdImpJigGlobalData* shared = KcEdImpJigGlobalData::getInstance();
    shared->setOsmode(1);
    EXPECT_TRUE(shared->isOsnapActive());
    {
        // Guards nest: the inner one's release leaves snap disabled while the outer one holds.
        KcEdImpJigOsnapTmpDisable outer;
        EXPECT_FALSE(shared->isOsnapActive());
        {
            KcEdImpJigOsnapTmpDisable inner;
            EXPECT_TRUE(shared->isSnapDisabled());
        }
        EXPECT_TRUE(shared->isSnapDisabled());   // the outer guard still holds
    }
    EXPECT_FALSE(shared->isSnapDisabled());
    shared->setOsmode(1 | 0x4000);   // switched off in drags
    EXPECT_FALSE(shared->isOsnapActive());
    shared->setBasePoint(KcGePoint3d(1, 2, 0));
    shared->setSnapDisabled(true);
    // startCommand drops the base point and the snap-disabled flag set just before.
    shared->startCommand();
    EXPECT_FALSE(shared->hasBasePoint());
    EXPECT_FALSE(shared->isSnapDisabled());
    KcEdImpJigGlobalData::destroyInstance();
}

TEST_F(JigDrag, ASecondFingerCancelsTheTouchAndADoubleTapEndsWithTheLastSample)
{
    {
        KyRecordingLineJig jig(KcEdJig::kAcceptTouchEnded);
        CommandScope commands;
        dragInCommand(jig);
        ASSERT_TRUE(waitForPrompt());
        // The touch gives the second sample, after the idle first one.
        touchBegin({{1, 300, 200}});
        ASSERT_TRUE(pumpUntil([&] { return jig.samples().size() == 2; }));
        touchBegin({{2, 320, 220}});   // a second finger
        ASSERT_TRUE(pumpUntil([&] { return jig.samples().size() == 3; }));
        // A second finger's sample is kDragNoChange.
        EXPECT_EQ(jig.samples()[2].first, KcEdJig::kDragNoChange);
        escape();
        ASSERT_TRUE(finish());
    }
    {
        KyRecordingLineJig jig(KcEdJig::kAcceptTouchEnded);
        CommandScope commands;
        // With double-click exit, the double tap ends the drag and it returns the status of the
        // last sample, the move's kDragNormal.
        jig.setDoubleClickeExit(true);
        dragInCommand(jig);
        ASSERT_TRUE(waitForPrompt());
        move(300, 200);
        ASSERT_TRUE(pumpUntil([&] { return jig.samples().size() == 2; }));
        EXPECT_EQ(gesture(1, 300, 200), 1);
        ASSERT_TRUE(finish());
        EXPECT_EQ(result, KcEdJig::kDragNormal);   // the move's status
    }
}

TEST_F(JigDrag, APointFromOutsideBecomesTheLastPoint)
{
    KyRecordingLineJig jig;
    CommandScope commands;
    resbuf status{};
    ASSERT_EQ(Ky::kcedGetVar("GETPOINTESTATUS", &status), 5100);
    ASSERT_EQ(status.type, 5010);
    // Setting 3 turns bit 0x1 on, so the check at the end shows the external point turned it off.
    status.value.longValue = 3;
    ASSERT_EQ(Ky::kcedSetVar("GETPOINTESTATUS", &status), 5100);
    std::atomic<int> kinds[3] = {{0}, {0}, {0}};
    KcGePoint3d got;
    onCommandThread([&] {
        // Setting the director's acquired input by hand drives GetAcqurePoint without real input;
        // it is done on the command thread.
        KcEdImpJigMessageDirector::stuAcquirePoint& acquired = KcEdImpJigMessageDirector::getInstance()->AcqurePoint();
        KcGePoint3d point(9, 9, 9);
        acquired.inputType = KcEdImpJigMessageDirector::kInputIdle;
        // Idle, move and external input yield kinds 1, 2 and 3; only the external call's point (5,
        // 6, 0) is checked, in got and in LASTPOINT.
        kinds[0] = jig.imp()->GetAcqurePoint(point);
        acquired.point = KcGePoint3d(5, 6, 0);
        acquired.inputType = KcEdImpJigMessageDirector::kInputMove;
        kinds[1] = jig.imp()->GetAcqurePoint(point);
        acquired.inputType = KcEdImpJigMessageDirector::kInputExternal;
        kinds[2] = jig.imp()->GetAcqurePoint(got);
    });
    ASSERT_TRUE(joinCommandThread());
    EXPECT_EQ(kinds[0], 1);
    EXPECT_EQ(kinds[1], 2);
    EXPECT_EQ(kinds[2], 3);
    EXPECT_EQ(got, KcGePoint3d(5, 6, 0));
    resbuf last{};
    ASSERT_EQ(Ky::kcedGetVar("LASTPOINT", &last), 5100);
    EXPECT_EQ(KcGePoint3d(last.value.point[0], last.value.point[1], last.value.point[2]), KcGePoint3d(5, 6, 0));
    ASSERT_EQ(Ky::kcedGetVar("GETPOINTESTATUS", &status), 5100);
    EXPECT_EQ(status.value.longValue, 2);   // bit 0x1 cleared
}
