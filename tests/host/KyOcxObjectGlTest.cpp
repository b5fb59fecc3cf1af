#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "../database/KyDrawingFixture.h"
#include "CCmdRunDirector.h"
#include "COcxDoc.h"
#include "KcDbBlockTableRecord.h"
#include "KcDbDatabase.h"
#include "KcDbDatabaseImp.h"
#include "KcDbEntityImp.h"
#include "KcDbLayerTable.h"
#include "KcDbLayerTableRecord.h"
#include "KcDbLine.h"
#include "KyArxAppFunction.h"
#include "KyDrawEntityDynmicDraw.h"
#include "KyIdList.h"
#include "KyIdListDirectObject.h"
#include "KyProbeEntity.h"
#include "KyStoredUnits.h"
#include "KyUndo.h"
#include "KyThreadLocal.h"
#include "KyDisplay.h"
#include "KyGlTestSupport.h"
#include "KyHostShellFixture.h"
#include "KyWindowedControlFixture.h"
#include "KyLayoutViewport.h"
#include "KyLayoutViewportComponent.h"
#include "KyOpenGLWindows.h"
#include "KyRequireDisplay.h"
#include "KyViewArx.h"
#include "KyViewBase.h"
#include "KyViewData.h"

// A windowed control with helpers to change its drawing.
class KyOcxObjectGl : public WindowedControlTest
{
protected:
    KcDbDatabase& database() const { return *control->getDatabase(); }
    KcDbDatabaseImp* databaseImp() const { return control->getDatabase()->getImpDatabase(); }
    void* handle() const { return control->GetDoc()->DisplayHandle(); }

    // Appends `entity` to the current space and closes it (which queues it).
    KcDbObjectId append(KcDbEntity* entity)
    {
        KcDbObjectPointer<KcDbBlockTableRecord> space(database().currentSpaceId(), KcDb::kForWrite);
        KcDbObjectId id;
        EXPECT_EQ(space.m_pObject->appendAcDbEntity(id, entity), Kcad::eOk);
        entity->close();
        return id;
    }
    // Opens the entity for write, hands it to `change` and closes it.
    static void change(const KcDbObjectId& id, const std::function<void(KcDbEntity&)>& change)
    {
        KcDbObjectPointer<KcDbEntity> entity(id, KcDb::kForWrite);
        ASSERT_EQ(entity.m_openStatus, Kcad::eOk);
        change(*entity.m_pObject);
    }
    // The same on a command thread of its own.
    static void changeOnCommandThread(const KcDbObjectId& id, const std::function<void(KcDbEntity&)>& what)
    {
        std::thread command([&] {
            KyThreadLocal::setCommandThread(true);
            change(id, what);
        });
        command.join();
    }
    static SpaceData::stuGraphUnit* unitOf(const KcDbObjectId& id)
    {
        KyIdListDirectReadObject read(id);
        return KcDbEntity::cast(read.object())->getKcDbEntityImp()->GetGraphUnit();
    }
    // The engine's main-thread task, or null.
    static KyArxAppMainThreadTask* mainThreadTask()
    {
        KyArxAppFunction* hooks = KyArxAppFunction::getInstance();
        return hooks ? hooks->getMainThreadTask() : nullptr;
    }
    // Runs the task on a command thread of its own, serving the OpenGL
    // thread's ticks until it is done (a task that never ends meets the
    // test's time-out).
    void runMainThreadTaskOnCommandThread()
    {
        std::atomic<bool> done{false};
        KyDocArx* doc = control->GetDoc();
        std::thread command([&] {
            KyThreadLocal::setCommandThread(true);
            mainThreadTask()->callMainThreadTask(doc);
            done = true;
        });
        while (!done) {
            CCmdRunDirector::getInstance(true)->callUiThreadTimerFuntion();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        command.join();
    }
    // How often the probe entity `id` drew since s_seen was emptied.
    static int drawsOf(const KcDbObjectId& id)
    {
        return int(std::count_if(KyProbeEntity::s_seen.begin(), KyProbeEntity::s_seen.end(),
                                 [&](const KyProbeEntity::Seen& seen) { return seen.id == id; }));
    }
    size_t storedCount(const KcDbObjectId& id) const
    {
        const std::vector<int64_t> ids = storedEntityIds(handle());
        return size_t(std::count(ids.begin(), ids.end(), id.asOldId()));
    }
};

TEST_F(KyOcxObjectGl, ControlInAParentWindowShowsTheCurrentLayout)
{
    double width = 0;
    double height = 0;
    KyDraw::GetViewSize(control, width, height);
    EXPECT_EQ(width, 200.0);
    EXPECT_EQ(height, 100.0);
    EXPECT_EQ(KyDraw::GetCurOcxHandle(), control);
    KyLayoutViewportComponent* model = control->GetDoc()->GetModelSpaceViewprotComponent();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->DisplayHandle(), control->GetDoc()->DisplayHandle());
    EXPECT_TRUE(control->GetDoc()->IsModelSpace());

    control->getDatabase()->ReInit();
    model = control->GetDoc()->GetModelSpaceViewprotComponent();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->DisplayHandle(), control->GetDoc()->DisplayHandle());
}

TEST_F(KyOcxObjectGl, LineWeightDisplayAnswersThePreviousValue)
{
    const bool initial = view()->IsShowWidth();
    KyViewBase* drawing = control->GetDoc()->GetView();
    drawing->SetStatusDirtyForOpenGLDraw(false);
    EXPECT_EQ(control->showLineWeight(initial), initial);
    EXPECT_EQ(view()->IsShowWidth(), initial);
    EXPECT_FALSE(drawing->isDirtyStatusForOpenGLDraw());

    EXPECT_EQ(control->showLineWeight(!initial), initial);
    EXPECT_EQ(view()->IsShowWidth(), !initial);
    EXPECT_TRUE(drawing->isDirtyStatusForOpenGLDraw());
}

TEST_F(KyOcxObjectGl, LengthsAndPointsConvertThroughTheView)
{
    const double perPixel = KyDraw::ViewLongToDocCoord(control, 1.0);
    ASSERT_GT(perPixel, 0.0);
    EXPECT_DOUBLE_EQ(KyDraw::ViewLongToDocCoord(control, 4.0), 4.0 * perPixel);
    EXPECT_EQ(KyDraw::DocLongToViewCoord(control, 2.9 * perPixel), 2);
    EXPECT_EQ(KyDraw::DocLongToViewCoord(control, -2.9 * perPixel), -2);

    const KcGePoint3d left = KyDraw::ViewToDocCoord(control, KcGePoint3d(10, 50, 0));
    const KcGePoint3d right = KyDraw::ViewToDocCoord(control, KcGePoint3d(110, 50, 0));
    EXPECT_EQ(left.z, 0.0);
    EXPECT_NEAR(right.distanceTo(left), 100.0 * perPixel, 1e-6 * perPixel);

    // The colour word has red in its low byte.
    KyDraw::SetViewColor(control, 0x00336699);
    EXPECT_EQ(KyDraw::GetViewColor(control), 0x00336699u);
    const KyPixel colour = view()->GetViewColor();
    EXPECT_EQ(colour.r, 0x99);
    EXPECT_EQ(colour.g, 0x66);
    EXPECT_EQ(colour.b, 0x33);
}

TEST_F(KyOcxObjectGl, ImmediateRedrawDrawsTheWaitingEntitiesFirst)
{
    const KcDbObjectId line = append(new KcDbLine(KcGePoint3d(0, 0, 0), KcGePoint3d(10, 0, 0)));
    const KcDbObjectId gone = append(new KcDbLine(KcGePoint3d(0, 1, 0), KcGePoint3d(10, 1, 0)));
    change(gone, [](KcDbEntity& e) { e.erase(); });
    EXPECT_TRUE(control->GetDoc()->IsNeedWordDrawWaitDisplayEntity());
    KyDraw::UpdateDisplay(nullptr, true);
    EXPECT_FALSE(control->GetDoc()->IsNeedWordDrawWaitDisplayEntity());
    EXPECT_EQ(storedCount(line), 1u);
    EXPECT_NE(unitOf(line), nullptr);
    EXPECT_EQ(storedCount(gone), 0u) << "erased while queued";
    for (const KcDbObjectId& id : {line, gone})
        EXPECT_FALSE(KyIdList::TestFlags(id, KyIdFlag::kDisplayUpdateQueued));

    // The view's refresh paint draws them first too.
    const KcDbObjectId painted = append(new KcDbLine(KcGePoint3d(0, 2, 0), KcGePoint3d(10, 2, 0)));
    EXPECT_TRUE(control->GetDoc()->IsNeedWordDrawWaitDisplayEntity());
    control->GetDoc()->GetViewArx()->KyOpenGlWindows_OnPaint();
    EXPECT_FALSE(control->GetDoc()->IsNeedWordDrawWaitDisplayEntity());
    EXPECT_EQ(storedCount(painted), 1u);
}

// Queued entities are drawn again at the next display update: an entity whose
// layer was frozen loses its old units and is not drawn; the undo marks and
// the undo record of the command stay as they were.
TEST_F(KyOcxObjectGl, QueuedEntitiesAreRedrawnAtTheNextUpdateApartFromUndo)
{
    auto* frozenLayer = new KcDbLayerTableRecord();
    const KcDbObjectId layer = addSymbolRecord<KcDbLayerTable>(&database(), "Frozen", frozenLayer);
    const KcDbObjectId line = append(new KcDbLine(KcGePoint3d(0, 0, 0), KcGePoint3d(10, 0, 0)));
    const KcDbObjectId onLayer = append(new KcDbLine(KcGePoint3d(0, 2, 0), KcGePoint3d(10, 2, 0)));
    change(onLayer, [&](KcDbEntity& e) { e.setLayer(layer); });
    KyDraw::UpdateDisplay(control, true);
    ASSERT_EQ(storedCount(onLayer), 1u);
    {
        KcDbObjectPointer<KcDbLayerTableRecord> record(layer, KcDb::kForWrite);
        record.m_pObject->setIsFrozen(true);
    }

    KyUndo* undo = database().undoController();
    undo->EnableRecordUndo(true);
    undo->InCmdFlag("CHANGE", 0);
    const size_t before = undo->UndoUnits().size();
    KyIdList::SetFlags(line, KyIdFlag::kUndoRecorded, true);
    change(line, [](KcDbEntity& e) { e.setColorIndex(1); });
    change(onLayer, [](KcDbEntity& e) { e.setColorIndex(1); });
    EXPECT_EQ(unitOf(line), nullptr);
    EXPECT_EQ(storedCount(line), 0u) << "the stale unit went at the change";
    EXPECT_TRUE(KyIdList::TestFlags(line, KyIdFlag::kDisplayUpdateQueued));
    EXPECT_GE(undo->UndoUnits().size(), before);
    EXPECT_FALSE(undo->UndoDataIsEmpty()) << "the queued change is recorded for undo";

    KyDraw::UpdateDisplay(control, true);
    EXPECT_EQ(storedCount(line), 1u);
    EXPECT_EQ(storedCount(onLayer), 0u);
    EXPECT_EQ(unitOf(onLayer), nullptr);
    EXPECT_TRUE(KyIdList::TestFlags(line, KyIdFlag::kUndoRecorded)) << "the redraw clears no undo mark";
    EXPECT_FALSE(KyIdList::TestFlags(line, KyIdFlag::kDisplayUpdateQueued));
    KyIdList::SetFlags(line, KyIdFlag::kUndoRecorded, false);
}

// A regeneration draws the waiting entities as they are now, so the next
// update does not draw them a second time.
TEST_F(KyOcxObjectGl, ARegenerationDrawsTheWaitingEntitiesOnlyOnce)
{
    KyProbeEntity::registerClass();
    const KcDbObjectId probe = append(new KyProbeEntity());
    ASSERT_TRUE(control->GetDoc()->IsNeedWordDrawWaitDisplayEntity());
    KyProbeEntity::s_seen.clear();
    control->Regen(nullptr);
    EXPECT_EQ(drawsOf(probe), 1);
    EXPECT_FALSE(control->GetDoc()->IsNeedWordDrawWaitDisplayEntity());
    EXPECT_FALSE(KyIdList::TestFlags(probe, KyIdFlag::kDisplayUpdateQueued));
    KyDraw::UpdateDisplay(control, true);
    EXPECT_EQ(drawsOf(probe), 1);
    EXPECT_EQ(storedCount(probe), 1u);

    // A change after the regeneration waits for the next update as before.
    change(probe, [](KcDbEntity& e) { e.setColorIndex(2); });
    EXPECT_TRUE(control->GetDoc()->IsNeedWordDrawWaitDisplayEntity());
    KyDraw::UpdateDisplay(control, true);
    EXPECT_EQ(drawsOf(probe), 2);
    EXPECT_EQ(storedCount(probe), 1u);
    KyProbeEntity::s_seen.clear();
}

// On the command thread the view is not touched: the old unit stays shown and
// the id waits in the hooks' task. A paint meanwhile draws the changes made
// elsewhere but none of the command's, not even one made while it draws; the
// task, run while the command thread waits, takes the old unit out and draws
// the entity again, once.
TEST_F(KyOcxObjectGl, ChangesOnTheCommandThreadWaitForTheMainThreadTask)
{
    KyProbeEntity::registerClass();
    const KcDbObjectId target = append(new KyProbeEntity());
    const KcDbObjectId trigger = append(new KyProbeEntity());
    KyDraw::UpdateDisplay(control, true);
    ASSERT_EQ(storedCount(target), 1u);
    KyArxAppMainThreadTask* task = mainThreadTask();
    ASSERT_NE(task, nullptr);

    changeOnCommandThread(target, [](KcDbEntity& e) { e.setColorIndex(3); });
    EXPECT_EQ(unitOf(target), nullptr);
    EXPECT_EQ(storedCount(target), 1u) << "the old unit is still shown";
    EXPECT_FALSE(control->GetDoc()->IsNeedWordDrawWaitDisplayEntity());
    EXPECT_TRUE(task->hasRecordedWork());

    change(trigger, [](KcDbEntity& e) { e.setColorIndex(2); });
    KyProbeEntity::s_seen.clear();
    bool changedWhilePainting = false;
    KyProbeEntity::s_hook = [&] {
        if (changedWhilePainting || KyProbeEntity::s_seen.back().id != trigger)
            return;
        changeOnCommandThread(target, [](KcDbEntity& e) { e.setColorIndex(4); });
        changedWhilePainting = true;
    };
    KyDraw::UpdateDisplay(control, true);
    KyProbeEntity::s_hook = nullptr;
    ASSERT_TRUE(changedWhilePainting);
    EXPECT_EQ(drawsOf(trigger), 1) << "the paint draws what changed elsewhere";
    EXPECT_EQ(drawsOf(target), 0) << "but nothing the command changed";
    EXPECT_EQ(storedCount(target), 1u);
    EXPECT_EQ(unitOf(target), nullptr);
    EXPECT_TRUE(task->hasRecordedWork());

    KyProbeEntity::s_seen.clear();
    runMainThreadTaskOnCommandThread();
    EXPECT_FALSE(task->hasRecordedWork());
    EXPECT_EQ(drawsOf(target), 1);
    EXPECT_EQ(storedCount(target), 1u);
    EXPECT_NE(unitOf(target), nullptr);
    EXPECT_FALSE(KyIdList::TestFlags(target, KyIdFlag::kDisplayUpdateQueued));
    KyProbeEntity::s_seen.clear();
}

// A control closed before the task runs leaves no work behind: the unit
// taken out on the command thread would otherwise be taken out later from a
// display handle that is gone.
TEST_F(KyOcxObjectGl, ClosingAControlLeavesNoCommandThreadWorkBehind)
{
    const KcDbObjectId line = append(new KcDbLine(KcGePoint3d(0, 0, 0), KcGePoint3d(10, 0, 0)));
    KyDraw::UpdateDisplay(control, true);
    ASSERT_NE(unitOf(line), nullptr);
    KyArxAppMainThreadTask* task = mainThreadTask();
    ASSERT_NE(task, nullptr);

    changeOnCommandThread(line, [](KcDbEntity& e) { e.setColorIndex(3); });
    ASSERT_TRUE(task->hasRecordedWork());
    KyDraw::FreeKyDraw(control);
    control = nullptr;
    EXPECT_FALSE(task->hasRecordedWork());
    task->runPushedCalls();
}

TEST_F(KyOcxObjectGl, EachDynamicDrawingPassStartsWithTheViewOfItsMoment)
{
    KyDrawEntityDynmicDraw* draw = control->GetDoc()->getEntityDynmicDraw();
    KcDbLine line(KcGePoint3d(0, 0, 0), KcGePoint3d(5, 5, 0));
    draw->worldDrawEntity(&line, false, 0);
    EXPECT_FALSE(draw->isDrawn()) << "no pass prepared";
    EXPECT_FALSE(draw->updateDisplay());

    draw->readyWorldDraw(0, 0, 0);
    void* first = draw->displayHandle();
    ASSERT_NE(first, nullptr);
    draw->worldDrawEntity(&line, false, 0);
    EXPECT_TRUE(draw->isDrawn());
    EXPECT_EQ(line.textStyle(), database().textstyle()) << "an entity without style takes the current one";
    EXPECT_FALSE(storedUnits(first).empty());
    draw->readyWorldDraw(0, 0, 0);
    EXPECT_EQ(draw->displayHandle(), first) << "later passes keep the handle";
    EXPECT_FALSE(draw->isDrawn());

    ASSERT_TRUE(view()->ZoomOffset(40, 10));
    draw->onCommandStart();
    EXPECT_EQ(draw->displayHandle(), nullptr);
    draw->readyWorldDraw(0, 0, 0);
    ASSERT_NE(draw->displayHandle(), nullptr);
    EXPECT_EQ(KyLayoutViewport::ViewDataOf(draw->displayHandle())->getModleViewMat(), view()->getModleViewMat());
    EXPECT_TRUE(storedUnits(draw->displayHandle()).empty());
}
