#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "../database/KyDrawingFixture.h"
#include "CCmdRunDirector.h"
#include "KcDbBlockTable.h"
#include "KcDbBlockTableRecord.h"
#include "KcDbDatabase.h"
#include "KcDbDatabaseImp.h"
#include "KcDbEntityImp.h"
#include "KcDbLayerTable.h"
#include "KcDbLayerTableRecord.h"
#include "KcDbLayout.h"
#include "KyArxAppFunction.h"
#include "KyDispalyTable.h"
#include "KyDocArx.h"
#include "KyEditorHarness.h"
#include "KyIdList.h"
#include "KyIdListDirectObject.h"
#include "KyLayoutViewportComponent.h"
#include "KyProbeEntity.h"
#include "KyRegen.h"
#include "KyStoredUnits.h"

// The editor harness with the engine's application hooks installed in place
// of whatever was there, and probe entities drawn into the document's
// current display.
class ApplicationHooks : public KyEditorTest
{
protected:
    void SetUp() override
    {
        KyEditorTest::SetUp();
        m_previousHooks = KyAppFunctionAbstract::getInstance();
        m_previousArxHooks = KyArxAppFunctionAbstract::getIntance();
        KyAppFunctionAbstract::Init(&hooks);
        KyArxAppFunctionAbstract::Init(&hooks);
        KyProbeEntity::registerClass();
        KyProbeEntity::s_seen.clear();
    }
    void TearDown() override
    {
        // The document goes through these hooks.
        KyEditorTest::TearDown();
        KyAppFunctionAbstract::Init(m_previousHooks);
        KyArxAppFunctionAbstract::Init(m_previousArxHooks);
        KyProbeEntity::s_seen.clear();
    }

    KcDbDatabase& database() { return doc().DataBase(); }
    void* handle() { return doc().DisplayHandle(); }
    KyArxAppMainThreadTask& task() { return *hooks.getMainThreadTask(); }

    // A probe appended to `owner` (null: the current space) and, there,
    // drawn as a paint would; what probes saw so far is forgotten.
    KcDbObjectId addProbe(KcDbObjectId owner = KcDbObjectId::kNull, const KcDbObjectId& layer = KcDbObjectId::kNull)
    {
        auto* probe = new KyProbeEntity();
        if (!layer.isNull())
            probe->setLayer(layer);
        const KcDbObjectId id = appendTo(owner.isNull() ? database().currentSpaceId() : owner, probe);
        doc().RedrawEntities(database().getImpDatabase()->takeNeedUpDisplay());
        KyProbeEntity::s_seen.clear();
        return id;
    }
    static void change(const KcDbObjectId& id, const std::function<void(KcDbEntity&)>& what)
    {
        KcDbObjectPointer<KcDbEntity> entity(id, KcDb::kForWrite);
        ASSERT_EQ(entity.m_openStatus, Kcad::eOk);
        what(*entity.m_pObject);
    }
    // Runs `body` on the command thread and waits for it, serving ticks.
    void commandThread(std::function<void()> body)
    {
        onCommandThread(std::move(body));
        ASSERT_TRUE(joinCommandThread());
    }
    // The task as the runner runs it after a command of the document.
    void runTask()
    {
        commandThread([this] { task().callMainThreadTask(&doc()); });
    }

    size_t stored(const KcDbObjectId& id)
    {
        const std::vector<int64_t> ids = storedEntityIds(handle());
        return size_t(std::count(ids.begin(), ids.end(), id.asOldId()));
    }
    static int draws(const KcDbObjectId& id)
    {
        return int(std::count_if(KyProbeEntity::s_seen.begin(), KyProbeEntity::s_seen.end(),
                                 [&](const KyProbeEntity::Seen& seen) { return seen.id == id; }));
    }
    static KcDbEntityImp* imp(const KcDbObjectId& id)
    {
        KyIdListDirectReadObject read(id);
        return KcDbEntity::cast(read.object())->getKcDbEntityImp();
    }
    static bool queued(const KcDbObjectId& id) { return KyIdList::TestFlags(id, KyIdFlag::kDisplayUpdateQueued); }

    KyArxAppFunction hooks;

private:
    KyAppFunctionAbstract* m_previousHooks = nullptr;
    KyArxAppFunctionAbstract* m_previousArxHooks = nullptr;
};

// What a command changed is drawn by the task alone, once per entity, and
// only where the drawing shows it: an entity changed then erased, or on a
// layer frozen meanwhile, only loses its old units; one of a block
// definition is not drawn. Every id loses its queued mark (0x0010), and the
// undo mark (0x8000) is left alone.
TEST_F(ApplicationHooks, TheTaskRedrawsEachChangedEntityOfTheCurrentSpaceOnce)
{
    const KcDbObjectId layer = addSymbolRecord<KcDbLayerTable>(&database(), "Frozen", new KcDbLayerTableRecord());
    KcDbObjectId definition;
    {
        auto* record = new KcDbBlockTableRecord();
        record->setName("Definition");
        KcDbObjectPointer<KcDbBlockTable> table(database().blockTableId(), KcDb::kForWrite);
        ASSERT_EQ(table.m_pObject->add(definition, record), Kcad::eOk);
        record->close();
    }
    KcDbDatabaseImp* databaseImp = database().getImpDatabase();
    auto recolour = [](KcDbEntity& e) { e.setColorIndex(uint16_t(e.colorIndex() % 6 + 1)); };
    struct Case
    {
        const char* what;
        KcDbObjectId id;
        std::function<void(const KcDbObjectId&)> command;
        size_t storedBefore;
        int draws;
        size_t stored;
    };
    const std::vector<Case> cases = {
        {"changed twice and recorded twice", addProbe(),
         [&](const KcDbObjectId& id) {
             change(id, recolour);
             change(id, recolour);
             hooks.addNeedUpDisplay(id, databaseImp);
         },
         1, 1, 1},
        {"changed, then erased", addProbe(),
         [&](const KcDbObjectId& id) {
             change(id, recolour);
             change(id, [](KcDbEntity& e) { e.erase(); });
         },
         1, 0, 0},
        {"changed on a layer frozen meanwhile", addProbe(KcDbObjectId::kNull, layer),
         [&](const KcDbObjectId& id) { change(id, recolour); }, 1, 0, 0},
        {"recorded in a block definition", addProbe(definition),
         [&](const KcDbObjectId& id) {
             change(id, recolour);
             hooks.addNeedUpDisplay(id, databaseImp);
         },
         0, 0, 0},
    };
    {
        KcDbObjectPointer<KcDbLayerTableRecord> record(layer, KcDb::kForWrite);
        record.m_pObject->setIsFrozen(true);
    }
    for (const Case& c : cases)
        KyIdList::SetFlags(c.id, KyIdFlag::kUndoRecorded, true);

    commandThread([&] {
        for (const Case& c : cases)
            c.command(c.id);
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(draws(c.id), 0) << "nothing is drawn before the task";
        EXPECT_EQ(stored(c.id), c.storedBefore) << "the old units stay shown until then";
        EXPECT_TRUE(queued(c.id));
    }
    EXPECT_FALSE(doc().IsNeedWordDrawWaitDisplayEntity()) << "the document's own set stays empty";

    runTask();
    EXPECT_FALSE(task().hasRecordedWork());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(draws(c.id), c.draws);
        EXPECT_EQ(stored(c.id), c.stored);
        EXPECT_FALSE(queued(c.id));
        EXPECT_TRUE(KyIdList::TestFlags(c.id, KyIdFlag::kUndoRecorded));
        KyIdList::SetFlags(c.id, KyIdFlag::kUndoRecorded, false);
    }
}

// A unit taken out on the command thread is taken out at once as far as the
// caller knows, and stays shown through the ticks and paints of the command
// until the task runs.
TEST_F(ApplicationHooks, AUnitTakenOutOnTheCommandThreadLeavesTheStoreWithTheTask)
{
    const KcDbObjectId id = addProbe();
    SpaceData::stuGraphUnit* unit = imp(id)->GetGraphUnit();
    ASSERT_NE(unit, nullptr);
    void* display = handle();
    KyLatch removed;
    KyLatch painted;
    bool answer = false;
    onCommandThread([&] {
        answer = KyAppFunctionAbstract::getInstance()->RemoveSpaceData(unit, display);
        removed.countDown();
        if (painted.wait())
            task().callMainThreadTask(&doc());
    });
    ASSERT_TRUE(removed.wait()) << "the removal waited for the OpenGL thread";
    EXPECT_TRUE(answer);
    int ticks = 0;
    pumpUntil([&] {
        doc().WordDrawWaitDisplayEntity();
        return ++ticks == 5;
    });
    EXPECT_EQ(stored(id), 1u);
    painted.countDown();
    ASSERT_TRUE(joinCommandThread());
    EXPECT_EQ(stored(id), 0u);
    EXPECT_FALSE(task().hasRecordedWork());
    // The unit went behind its entity's back.
    imp(id)->SetGraphUnit(nullptr);
}

// With nothing recorded the task returns without a tick and leaves the view
// alone; with work recorded it invalidates the view and needs a tick.
TEST_F(ApplicationHooks, WithNothingRecordedTheTaskNeitherInvalidatesNorWaits)
{
    for (const bool recorded : {false, true}) {
        SCOPED_TRACE(recorded ? "work recorded" : "nothing recorded");
        if (recorded)
            hooks.pushCall([] {});
        const int repaintsBefore = repaints();
        KyLatch returned;
        onCommandThread([&] {
            task().callMainThreadTask(&doc());
            returned.countDown();
        });
        EXPECT_EQ(returned.wait(std::chrono::milliseconds(recorded ? 50 : 5000)), !recorded);
        ASSERT_TRUE(joinCommandThread());
        EXPECT_EQ(repaints() > repaintsBefore, recorded);
        EXPECT_FALSE(task().hasRecordedWork());
    }
}

// On the OpenGL thread, and on any other thread that is not the command
// thread, the hooks do their work at once and the task records nothing.
TEST_F(ApplicationHooks, OffTheCommandThreadEveryHookActsAtOnce)
{
    KcDbDatabaseImp* databaseImp = database().getImpDatabase();
    struct Case
    {
        const char* hook;
        std::function<void(const KcDbObjectId&)> call;
        std::function<bool(const KcDbObjectId&)> done;
    };
    const std::vector<Case> cases = {
        {"addNeedUpDisplay", [&](const KcDbObjectId& id) { hooks.addNeedUpDisplay(id, databaseImp); },
         [&](const KcDbObjectId& id) { return doc().IsNeedWordDrawWaitDisplayEntity() && queued(id); }},
        {"RemoveSpaceData",
         [&](const KcDbObjectId& id) {
             EXPECT_TRUE(hooks.RemoveSpaceData(imp(id)->GetGraphUnit(), handle()));
             imp(id)->SetGraphUnit(nullptr);
         },
         [&](const KcDbObjectId& id) { return stored(id) == 0; }},
        {"deleteBlockRefForOpenGLInstance",
         [&](const KcDbObjectId& id) {
             KyIdListDirectReadObject read(id);
             hooks.deleteBlockRefForOpenGLInstance(&doc(), KcDbEntity::cast(read.object()));
         },
         [](const KcDbObjectId&) { return true; }},
    };
    for (const bool openGlThread : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.hook) + (openGlThread ? " on the OpenGL thread" : " on another thread"));
            const KcDbObjectId id = addProbe();
            if (openGlThread) {
                c.call(id);
            } else {
                std::thread other([&] { c.call(id); });
                other.join();
            }
            EXPECT_TRUE(c.done(id));
            EXPECT_FALSE(task().hasRecordedWork());
            databaseImp->clearNeedUpDisplay(true);
        }
    }
    bool ran = false;
    hooks.callMain([&] { ran = true; }, true);
    EXPECT_TRUE(ran) << "callMain runs at once on the OpenGL thread, asynchronous or not";
    EXPECT_FALSE(hooks.isRuningThreadCommand());
}

// The hooks answer whether a command runs on the command thread from the
// runner's flag, and false once the runner has shut down.
TEST_F(ApplicationHooks, ACommandRunsOnTheCommandThreadWhileTheRunnersFlagSaysSo)
{
    CCmdRunDirector* runner = CCmdRunDirector::getInstance(true);
    ASSERT_NE(runner->getCmdData(), nullptr);
    runner->getCmdData()->setRuningThreadCommand(true);
    EXPECT_TRUE(hooks.isRuningThreadCommand());
    runner->getCmdData()->setRuningThreadCommand(false);
    EXPECT_FALSE(hooks.isRuningThreadCommand());
    runner->exitApp();
    EXPECT_FALSE(hooks.isRuningThreadCommand());

    // Once the runner exits, recorded work is not run and the view is left
    // alone.
    bool ran = false;
    hooks.pushCall([&] { ran = true; });
    const int repaintsBefore = repaints();
    KyLatch returned;
    onCommandThread([&] {
        task().callMainThreadTask(&doc());
        returned.countDown();
    });
    EXPECT_TRUE(returned.wait());
    ASSERT_TRUE(joinCommandThread());
    EXPECT_FALSE(ran);
    EXPECT_EQ(repaints(), repaintsBefore);
    EXPECT_TRUE(task().hasRecordedWork());
    task().runPushedCalls();
}

// A regeneration between a change on the command thread and the task first
// runs the removals the command left, then builds the store anew; its ids
// stay, and the task draws the entity again over the regeneration's unit,
// leaving one. The store hands its units out again in order, so a removal
// left for later would take out whichever entity's unit then sits where the
// old one was: the changed entity is drawn first in one run and last in the
// other, so that one of them puts another entity there, whichever way the
// regeneration walks the space.
class RegenerationBeforeTheTask : public ApplicationHooks, public ::testing::WithParamInterface<bool>
{
};

TEST_P(RegenerationBeforeTheTask, ReachesNoUnitTheCommandTookOut)
{
    // A regeneration builds the store of the current layout's own handle.
    KyLayoutViewportComponent* layout = KcDbLayoutImp::GetViewprotComponent(doc().GetCurLayoutId());
    ASSERT_NE(layout, nullptr);
    layout->CreateDisplayHandle();
    ASSERT_NE(layout->DisplayHandle(), nullptr);
    doc().DispalyTable()->SetCurDisplayData(layout->DisplayHandle());
    const KcDbObjectId kept = appendTo(database().currentSpaceId(), new KyProbeEntity());
    const KcDbObjectId changed = appendTo(database().currentSpaceId(), new KyProbeEntity());
    database().getImpDatabase()->clearNeedUpDisplay(true);
    const bool changedFirst = GetParam();
    doc().RedrawEntities({changedFirst ? changed : kept});
    doc().RedrawEntities({changedFirst ? kept : changed});

    commandThread([&] { change(changed, [](KcDbEntity& e) { e.setColorIndex(5); }); });
    ASSERT_EQ(stored(changed), 1u);
    // Runs after the command's removal, which is pushed first.
    bool ranBeforeTheRebuild = false;
    hooks.pushCall([&] { ranBeforeTheRebuild = KyProbeEntity::s_seen.empty() && stored(changed) == 0; });
    KyProbeEntity::s_seen.clear();
    Ky::Regen(doc().KcApDoc(), -1.0, KcDbObjectId::kNull, true, nullptr);
    EXPECT_TRUE(ranBeforeTheRebuild);
    EXPECT_EQ(draws(changed), 1) << "the regeneration drew it";
    EXPECT_TRUE(queued(changed)) << "its id stays for the task";

    KyProbeEntity::s_seen.clear();
    runTask();
    EXPECT_EQ(draws(changed), 1);
    EXPECT_EQ(draws(kept), 0);
    const std::vector<SpaceData::stuGraphUnit*> units = storedUnits(handle());
    for (const KcDbObjectId& id : {kept, changed}) {
        EXPECT_EQ(stored(id), 1u);
        EXPECT_NE(std::find(units.begin(), units.end(), imp(id)->GetGraphUnit()), units.end());
    }
}

INSTANTIATE_TEST_SUITE_P(ChangedEntityDrawnFirstOrLast, RegenerationBeforeTheTask, ::testing::Bool());
