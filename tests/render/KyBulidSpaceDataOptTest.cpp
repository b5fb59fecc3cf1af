/*
 * Tests KyBulidSpaceDataOpt's walk over a block's entities, the entity-list form DoEntitys, the
 * viewport xdata check and the two temporary flag guards. The Regeneration fixture builds a fresh
 * database with a frozen layer and appends probe or other entities to model space or to extra
 * blocks. It then calls Do through regenerate, which passes noteSetUp as the set-up callback. Each
 * test compares what the probes drew (drawnProbes), what the callback saw (g_setUp) and which
 * entity ids the display handle stored (stored). KyProbeEntity::s_seen and g_setUp are static, so
 * SetUp and regenerate clear them before each use.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "../database/KyDrawingFixture.h"
#include "KcDbAttributeDefinition.h"
#include "KcDbBlockTableRecordImp.h"
#include "KcDbDwgBackground.h"
#include "KcDbLayerTable.h"
#include "KcDbLayerTableRecord.h"
#include "KcDbLayerTableRecordImp.h"
#include "KcDbViewport.h"
#include "KyBulidSpaceDataOpt.h"
#include "KyDisplay.h"
#include "KyIdList.h"
#include "KyProbeEntity.h"
#include "KyResbufList.h"
#include "KyTempDisableInstanceWorldDraw.h"
#include "KyTempFreezeLayers.h"
#include "KyUndo.h"
#include "KyStoredUnits.h"

namespace
{
// The entities the walk set up for drawing, in order.
std::vector<KcDbObjectId> g_setUp;

// Set-up callback handed to Do by regenerate: records each entity's id in call order and returns
// 0; the colour and integer arguments are ignored.
int noteSetUp(const KcDbEntity* entity, KcCmColor*, int64_t)
{
    g_setUp.push_back(entity->objectId());
    return 0;
}

// A default drawing with a frozen layer "Frozen", drawn into a display
// handle without a view.
class Regeneration : public EngineTest
{
protected:
    // registerClass runs before any probe is built, and s_seen is cleared because it is static and
    // would otherwise carry draws from the previous test.
    void SetUp() override
    {
        EngineTest::SetUp();
        KyProbeEntity::registerClass();
        KyProbeEntity::s_seen.clear();
        database = std::make_unique<KcDbDatabase>(true, true);
        auto* layer = new KcDbLayerTableRecord();
        layer->setIsFrozen(true);
        frozenLayer = addSymbolRecord<KcDbLayerTable>(database.get(), "Frozen", layer);
        model = database->modelSpace();
    }
    void TearDown() override
    {
        // The display handle is released before the database is destroyed, and the static s_hook
        // is reset so a hook set by one test never runs in the next.
        KyDisplay::Release(handle);
        database.reset();
        KyProbeEntity::s_hook = nullptr;
        EngineTest::TearDown();
    }

    // A probe entity appended to the block, on `layer` (the current layer
    // when null), made invisible when asked.
    KcDbObjectId addProbe(const KcDbObjectId& blockId, KcDbObjectId layer = KcDbObjectId::kNull,
                          bool invisible = false, KyProbeEntity* probe = nullptr)
    {
        // A caller-built probe (for example one already carrying xdata) is appended in place of a
        // new one; layer and visibility are set afterwards through a write-opened pointer.
        KcDbEntity* entity = probe ? probe : new KyProbeEntity();
        const KcDbObjectId id = appendTo(blockId, entity);
        KcDbObjectPointer<KcDbEntity> open(id, KcDb::kForWrite);
        if (!layer.isNull())
            open.m_pObject->setLayer(layer);
        if (invisible)
            open.m_pObject->setVisibility(KcDb::kInvisible);
        return id;
    }
    template <class Entity>
    KcDbObjectId addOther(const KcDbObjectId& blockId, const KcDbObjectId& layer, bool invisible = false)
    {
        // Unlike addProbe, the layer is always set, so callers must pass a real layer id.
        const KcDbObjectId id = appendTo(blockId, new Entity());
        KcDbObjectPointer<KcDbEntity> open(id, KcDb::kForWrite);
        open.m_pObject->setLayer(layer);
        if (invisible)
            open.m_pObject->setVisibility(KcDb::kInvisible);
        return id;
    }
    KcDbObjectId addBlock()
    {
        // Names run B1, B2, … from the per-fixture counter, so every added block name is unique.
        const std::string name = "B" + std::to_string(++blocks);
        return addSymbolRecord<KcDbBlockTable>(database.get(), name.c_str(), new KcDbBlockTableRecord());
    }
    void setDrawOrder(const KcDbObjectId& id, int32_t order)
    {
        KcDbObjectPointer<KcDbEntity> open(id, KcDb::kForWrite);
        open.m_pObject->SetDrawOrder(order);
    }

    bool regenerate(const KcDbObjectId& blockId, const KcDbObjectId& ownerId, bool unsorted,
                    KcArray<KcDbObjectId>* backgrounds = nullptr)
    {
        g_setUp.clear();
        // Only the block, its owner, the unsorted switch and the background list vary; g_setUp is
        // cleared first so it holds just this call's entities.
        return KyBulidSpaceDataOpt::Do(handle, blockId, ownerId, true, nullptr, false, -1.0, nullptr, 1,
                                       backgrounds, &noteSetUp, unsorted, false);
    }

    // The probes in the order they drew.
    static std::vector<KcDbObjectId> drawnProbes()
    {
        std::vector<KcDbObjectId> ids;
        for (const KyProbeEntity::Seen& seen : KyProbeEntity::s_seen)
            ids.push_back(seen.id);
        return ids;
    }
    std::vector<int64_t> stored() const { return storedEntityIds(handle); }

    std::unique_ptr<KcDbDatabase> database;
    KcDbObjectId frozenLayer;
    KcDbObjectId model;
    // Initialised before SetUp runs, so every test starts with its own display handle.
    void* handle = KyDisplay::InitDisplay(nullptr);
    int blocks = 0;
};

// A layer id or a null id is no block table record: Do returns false and the stored ids stay as
// they were; once the probe is erased, both walks succeed and leave the store empty.
TEST_F(Regeneration, ErasedEntitiesLeaveAnEmptyStoreAndANonRecordLeavesItAlone)
{
    const KcDbObjectId probe = addProbe(model);
    ASSERT_TRUE(regenerate(model, model, true));
    EXPECT_EQ(stored(), std::vector<int64_t>{probe.asOldId()});

    // An id that is no block table record: false, the store as it was.
    EXPECT_FALSE(regenerate(frozenLayer, frozenLayer, true));
    EXPECT_FALSE(regenerate(KcDbObjectId::kNull, KcDbObjectId::kNull, false));
    EXPECT_EQ(stored(), std::vector<int64_t>{probe.asOldId()});

    {
        KcDbObjectPointer<KcDbEntity> open(probe, KcDb::kForWrite);
        open.m_pObject->erase();
    }
    for (bool unsorted : {true, false}) {
        EXPECT_TRUE(regenerate(model, model, unsorted));
        EXPECT_TRUE(stored().empty());
    }
}

// Across both walks only the visible probe on layer "0" draws, while both viewports still reach
// the set-up callback though one is frozen and one invisible.
TEST_F(Regeneration, FrozenInvisibleAndViewportEntitiesInBothWalks)
{
    const KcDbObjectId zero = database->zeroLayerId();
    const KcDbObjectId plain = addProbe(model, zero);
    addProbe(model, frozenLayer);
    addProbe(model, zero, true);
    const KcDbObjectId viewport = addOther<KcDbViewport>(model, frozenLayer, false);
    const KcDbObjectId hiddenViewport = addOther<KcDbViewport>(model, zero, true);
    for (bool unsorted : {true, false}) {
        KyProbeEntity::s_seen.clear();
        g_setUp.clear();
        ASSERT_TRUE(regenerate(model, model, unsorted));
        EXPECT_EQ(drawnProbes(), std::vector<KcDbObjectId>{plain});
        EXPECT_NE(std::find(g_setUp.begin(), g_setUp.end(), viewport), g_setUp.end())
            << "a viewport draws even on a frozen layer";
        EXPECT_NE(std::find(g_setUp.begin(), g_setUp.end(), hiddenViewport), g_setUp.end())
            << "and even invisible";
        // A viewport in the model space shows nothing and has no outline of its own.
        EXPECT_EQ(stored(), std::vector<int64_t>{plain.asOldId()});
    }
}

// Drawn from model space, the block skips the attribute definition and the probe on "Frozen", yet
// still draws the probe on the frozen layer "0"; drawn as its own space, neither probe draws.
TEST_F(Regeneration, ABlockSeenFromAnotherSpaceHidesAttributeDefinitionsAndShowsFrozenLayerZero)
{
    const KcDbObjectId block = addBlock();
    const KcDbObjectId zero = database->zeroLayerId();
    const KcDbObjectId onZero = addProbe(block, zero);
    addProbe(block, frozenLayer);
    addOther<KcDbAttributeDefinition>(block, zero);
    {
        KcDbObjectPointer<KcDbLayerTableRecord> layer(zero, KcDb::kForWrite);
        layer.m_pObject->setIsFrozen(true);
    }
    ASSERT_TRUE(regenerate(block, model, true));
    EXPECT_EQ(drawnProbes(), std::vector<KcDbObjectId>{onZero});
    EXPECT_EQ(stored(), std::vector<int64_t>{onZero.asOldId()});

    // Drawn as a space, layer "0" is frozen like any other.
    KyProbeEntity::s_seen.clear();
    ASSERT_TRUE(regenerate(block, block, true));
    EXPECT_TRUE(drawnProbes().empty());
}

// Order trace: the walk meets d(2), c(5), b(5), a(5); a stable sort keeps d, c, b, a, and each
// probe draws with its 1-based place in that list, so d=1, c=2, a=4 while frozen b's place 3 goes
// unused.
TEST_F(Regeneration, DrawOrderWalkSortsStablyAndCountsSkippedEntities)
{
    // Appended a, b, c, d; the block walks them newest first.
    const KcDbObjectId a = addProbe(model);
    const KcDbObjectId b = addProbe(model, frozenLayer);
    const KcDbObjectId c = addProbe(model);
    const KcDbObjectId d = addProbe(model);
    for (const KcDbObjectId& id : {a, b, c})
        setDrawOrder(id, 5);
    setDrawOrder(d, 2);

    ASSERT_TRUE(regenerate(model, model, false));
    // d has the lowest order; c, b, a keep the block's order among equals;
    // frozen b is skipped but still takes its place: a draws with 4.
    EXPECT_EQ(drawnProbes(), (std::vector<KcDbObjectId>{d, c, a}));
    ASSERT_EQ(KyProbeEntity::s_seen.size(), 3u);
    EXPECT_EQ(KyProbeEntity::s_seen[0].drawOrder, 1.0);
    EXPECT_EQ(KyProbeEntity::s_seen[1].drawOrder, 2.0);
    EXPECT_EQ(KyProbeEntity::s_seen[2].drawOrder, 4.0);

    // Unsorted, the block's order and each entity's own draw order.
    KyProbeEntity::s_seen.clear();
    // Unsorted, the newest-first block order d, c, a still holds; after d's order is set to 9 it
    // still draws first, carrying 9 as its draw order.
    ASSERT_TRUE(regenerate(model, model, true));
    EXPECT_EQ(drawnProbes(), (std::vector<KcDbObjectId>{d, c, a}));
    KyProbeEntity::s_seen.clear();
    setDrawOrder(d, 9);
    ASSERT_TRUE(regenerate(model, model, true));
    EXPECT_EQ(drawnProbes(), (std::vector<KcDbObjectId>{d, c, a}));
    EXPECT_EQ(KyProbeEntity::s_seen[0].drawOrder, 9.0);
}

// The background list mixes a drawing background, a null id, a layer id and a probe in another
// block; only that probe draws, after the model space probe, and without the list only the model
// probe draws.
TEST_F(Regeneration, BackgroundsDrawAfterTheRecordExceptEmptyDrawingBackgrounds)
{
    const KcDbObjectId block = addBlock();
    const KcDbObjectId probe = addProbe(model);
    const KcDbObjectId background = addProbe(block);
    const KcDbObjectId dwgBackground = appendTo(block, new KcDbDwgBackground());
    for (bool unsorted : {true, false}) {
        KcArray<KcDbObjectId> backgrounds;
        backgrounds.append(dwgBackground);
        backgrounds.append(KcDbObjectId::kNull);
        backgrounds.append(frozenLayer);
        backgrounds.append(background);
        KyProbeEntity::s_seen.clear();
        ASSERT_TRUE(regenerate(model, model, unsorted, &backgrounds));
        EXPECT_EQ(drawnProbes(), (std::vector<KcDbObjectId>{probe, background}));
        KyProbeEntity::s_seen.clear();
        ASSERT_TRUE(regenerate(model, model, unsorted, nullptr));
        EXPECT_EQ(drawnProbes(), (std::vector<KcDbObjectId>{probe}));
    }
}

// An empty id list empties the store filled by the first walk; a list draws its entities in list
// order, skipping frozen ones but not invisible ones, and a layer id in place of a block makes
// DoEntitys return false.
TEST_F(Regeneration, DrawingChosenEntitiesSkipsOnlyFrozenLayersAndDefinitionsOfBlocks)
{
    const KcDbObjectId block = addBlock();
    const KcDbObjectId first = addProbe(block);
    const KcDbObjectId frozen = addProbe(block, frozenLayer);
    const KcDbObjectId hidden = addProbe(block, database->zeroLayerId(), true);
    addProbe(model);
    ASSERT_TRUE(regenerate(model, model, true));
    ASSERT_FALSE(stored().empty());

    EXPECT_TRUE(KyBulidSpaceDataOpt::DoEntitys(handle, KcArray<KcDbObjectId>(), block, model, true, 1.0, -1.0));
    EXPECT_TRUE(stored().empty());

    KyProbeEntity::s_seen.clear();
    KcArray<KcDbObjectId> ids;
    for (const KcDbObjectId& id : {hidden, frozen, first})
        ids.append(id);
    EXPECT_TRUE(KyBulidSpaceDataOpt::DoEntitys(handle, ids, block, model, true, 1.0, -1.0));
    EXPECT_EQ(drawnProbes(), (std::vector<KcDbObjectId>{hidden, first})) << "no visibility test here";
    EXPECT_FALSE(KyBulidSpaceDataOpt::DoEntitys(handle, ids, frozenLayer, model, true, 1.0, -1.0));
}

TEST_F(Regeneration, ViewportsFreezeLayersOnlyWithANonEmptyEntry)
{
    const KcDbObjectId paper = addBlock();
    const auto addViewport = [&](const char* layer, bool nullText = false) {
        auto* viewport = new KcDbViewport();
        // Builds an xdata chain of application name "ACAD" (1001) followed by one 1003 string
        // entry, ended by 0.
        resbuf* xdata = Ky::kcutBuildList(1001, "ACAD", 1003, layer, 0);
        // With nullText the 1003 entry's string is freed, giving a viewport whose entry holds no
        // text.
        if (nullText)
            Ky::kcutDelString(xdata->next->value.string);
        EXPECT_EQ(viewport->setXData(xdata), Kcad::eOk);
        Ky::kcutRelRb(xdata);
        appendTo(paper, viewport);
    };
    // The check is true only once a viewport carries a non-empty 1003 entry; empty or freed text,
    // the same xdata on a probe, or a non-block id all give false.
    EXPECT_FALSE(KyBulidSpaceDataOpt::IsViewportHaveFreezeLaye(paper));
    addViewport("");
    addViewport("", true);
    EXPECT_FALSE(KyBulidSpaceDataOpt::IsViewportHaveFreezeLaye(paper));
    // The same entry on another entity class does not count.
    auto* probe = new KyProbeEntity();
    resbuf* xdata = Ky::kcutBuildList(1001, "ACAD", 1003, "Frozen", 0);
    probe->setXData(xdata);
    Ky::kcutRelRb(xdata);
    addProbe(paper, KcDbObjectId::kNull, false, probe);
    EXPECT_FALSE(KyBulidSpaceDataOpt::IsViewportHaveFreezeLaye(paper));
    addViewport("Frozen");
    EXPECT_TRUE(KyBulidSpaceDataOpt::IsViewportHaveFreezeLaye(paper));
    EXPECT_FALSE(KyBulidSpaceDataOpt::IsViewportHaveFreezeLaye(frozenLayer));
}

TEST_F(Regeneration, FlagGuardsRestoreWhatTheyChangedWithoutUndoRecords)
{
    const KcDbObjectId shared = addBlock();
    const KcDbObjectId plain = addBlock();
    // Only the first block gets the instance-world-draw flag, so the guard's restore can be told
    // apart from simply setting every block.
    KcDbBlockTableRecord::cast(KyIdList::GetObjectPointer(shared))->getBlockTableRecordImp()->setIsInstanceworldDraw(true);
    const auto instanced = [](const KcDbObjectId& id) {
        return KcDbBlockTableRecord::cast(KyIdList::GetObjectPointer(id))->getBlockTableRecordImp()->isInstanceworldDraw();
    };
    const auto frozen = [](const KcDbObjectId& id) {
        return KcDbLayerTableRecord::cast(KyIdList::GetObjectPointer(id))->getLayerTableRecordImp()->flags() & 1;
    };
    const KcDbObjectId zero = database->zeroLayerId();
    addProbe(model, zero);
    ASSERT_NE(database->undoController(), nullptr);
    // Undo recording is switched on so that the unchanged unit count after the guards shows they
    // recorded nothing.
    database->undoController()->EnableRecordUndo(true);
    database->undoController()->UndoCmdFlagIndexAddOne();
    const auto undoUnits = [&] { return database->undoController()->UndoUnits().size(); };
    const size_t unitsBefore = undoUnits();
    {
        KyTempDisableInstanceWorldDraw instances(database.get());
        // The list holds a thawed layer, an already frozen layer, a null id and a block id;
        // afterwards only layer "0" is thawed again, and "Frozen" stays frozen.
        KyTempFreezeLayers layers({zero, frozenLayer, KcDbObjectId::kNull, model});
        EXPECT_FALSE(instanced(shared));
        EXPECT_TRUE(frozen(zero));
        EXPECT_TRUE(frozen(frozenLayer));
        KyProbeEntity::s_seen.clear();
        ASSERT_TRUE(regenerate(model, model, true));
        EXPECT_TRUE(KyProbeEntity::s_seen.empty()) << "layer 0 frozen for the guard's life";
    }
    EXPECT_TRUE(instanced(shared));
    EXPECT_FALSE(instanced(plain));
    EXPECT_FALSE(frozen(zero));
    EXPECT_TRUE(frozen(frozenLayer));
    EXPECT_EQ(undoUnits(), unitsBefore);
    // Whereas thawing the layer through its record is recorded.
    {
        KcDbObjectPointer<KcDbLayerTableRecord> layer(frozenLayer, KcDb::kForWrite);
        layer.m_pObject->setIsFrozen(false);
    }
    EXPECT_GT(undoUnits(), unitsBefore);
}
} // namespace
