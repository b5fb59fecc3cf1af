/*
 * Tests how entity changes reach a view's store of graphic units. They cover which write checks
 * take an entity's units out through the application hooks and when cached render data are
 * dropped. They also cover how closing a written entity either queues it in the database's
 * deferred display set or draws it at once. The EntityDisplay fixture installs one RecordingHooks
 * object into both hook singletons in SetUp and puts the previous ones back in TearDown, so every
 * removal in a test is logged in hooks.calls. Its append helper clears the deferred set, the log
 * and the probe record, so each step is measured on its own. A last test checks that copying or
 * assigning an implementation carries no unit across.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../database/KyDbTestObjects.h"
#include "../database/KyDocumentFixture.h"
#include "KcDbBlockTable.h"
#include "KcDbBlockTableRecord.h"
#include "KcDbBlockTableRecordImp.h"
#include "KcDbDatabase.h"
#include "KcDbDatabaseImp.h"
#include "KcDbEntity.h"
#include "KcDbEntityImp.h"
#include "KcDbLayerTable.h"
#include "KcDbLayerTableRecord.h"
#include "KcGeMatrix3d.h"
#include "KyAppFunctionAbstract.h"
#include "KyArxAppFunction.h"
#include "KyArxScopeGuards.h"
#include "KyEntityDisplayDataControl.h"
#include "KyEntityTestSupport.h"
#include "KyIdList.h"
#include "KyIdListDirectObject.h"
#include "KyProbeEntity.h"
#include "KyStoredUnits.h"
#include "KyUndo.h"

namespace
{
// Stands in for a graphic unit of a view's store; never looked into.
int g_unitStorage[2];
// Only the address matters: RecordingHooks compares each unit against it, so kUnit is never handed
// to the base hooks and is never drawn or freed.
SpaceData::stuGraphUnit* const kUnit = reinterpret_cast<SpaceData::stuGraphUnit*>(&g_unitStorage[0]);

// Every unit of the store, the highlighted (virtual) ones included.
std::vector<SpaceData::stuGraphUnit*> everyUnit(void* handle)
{
    // Starts from what storedUnits reports for the handle, then appends the virtual chain walked
    // through pNext from virtualHead; heads and staticHead are filled by the call but not used.
    std::vector<SpaceData::stuGraphUnit*> units = storedUnits(handle);
    std::vector<SpaceData::stuGraphUnit*> heads;
    SpaceData::stuGraphUnit* virtualHead = nullptr;
    SpaceData::stuGraphUnit* staticHead = nullptr;
    KyDisplay::GetAllDisplayDataAndVirtual(heads, virtualHead, staticHead, handle);
    for (SpaceData::stuGraphUnit* unit = virtualHead; unit; unit = unit->pNext)
        units.push_back(unit);
    return units;
}

// Application hooks that act at once and note each unit removal asked of
// them; a stand-in unit is only noted.
class RecordingHooks : public KyArxNoAppFunction
{
public:
    // Each call logs one string in call order. kUnit counts as removed without reaching the base
    // hooks, while any other unit goes to KyArxNoAppFunction and its result is returned.
    bool RemoveSpaceData(SpaceData::stuGraphUnit* unit, void* handle) override
    {
        calls.push_back(unit == kUnit ? "remove" : "remove a drawn unit");
        return unit == kUnit || KyArxNoAppFunction::RemoveSpaceData(unit, handle);
    }

    // Cleared by append and by tests just before the step they check, so its contents are the
    // removals of that step only.
    std::vector<std::string> calls;
};

// An entity that keeps the flag words of its write checks.
class KyCheckedEntity : public KcDbEntity
{
public:
    // The word is stored before the base runs, so a test sees exactly the words one change
    // produced, even if the base reacts further.
    void OnObjectAttributeModiftEvent(uint32_t flags) override
    {
        words.push_back(flags);
        KcDbEntity::OnObjectAttributeModiftEvent(flags);
    }

    std::vector<uint32_t> words;
};

// An entity whose implementation keeps cached render data; it counts how
// often the display control has it drop them.
class KyCachedRenderEntityImp : public KcDbEntityImp
{
public:
    using KcDbEntityImp::KcDbEntityImp;
    // Only counts; it does not call the base, so nothing is actually cleared.
    void clearODDrawingOpenGLData() override { ++drops; }

    int drops = 0;
};

class KyCachedRenderEntity : public KcDbEntity
{
public:
    // The base is given the counting implementation, which is why drops() may cast
    // getKcDbEntityImp() back to KyCachedRenderEntityImp.
    KyCachedRenderEntity() : KcDbEntity(new KyCachedRenderEntityImp(this)) {}
    int drops() const { return static_cast<const KyCachedRenderEntityImp*>(getKcDbEntityImp())->drops; }
};

// The drawing of a control document whose current display handle is a
// store of its own, with recording application hooks installed.
class EntityDisplay : public DocumentTest
{
protected:
    // Both previous hook objects are saved before the same RecordingHooks object is installed as
    // both, so TearDown can restore them in the same pairing.
    void SetUp() override
    {
        DocumentTest::SetUp();
        space = database().currentSpaceId();
        // The current space is the default block for append, so a null id would stop every test
        // here.
        ASSERT_FALSE(space.isNull());
        previousHooks = KyAppFunctionAbstract::getInstance();
        previousArxHooks = KyArxAppFunctionAbstract::getIntance();
        KyAppFunctionAbstract::Init(&hooks);
        KyArxAppFunctionAbstract::Init(&hooks);
    }
    void TearDown() override
    {
        KyAppFunctionAbstract::Init(previousHooks);
        KyArxAppFunctionAbstract::Init(previousArxHooks);
        DocumentTest::TearDown();
    }

    // With no document attached, the tests show that units stay and nothing is queued. Every test
    // that detaches attaches again with setDocument(true) before its next case.
    void setDocument(bool withDocument)
    {
        database().getImpDatabase()->SetDocument(withDocument ? doc->KcApDoc() : nullptr);
    }
    // Appends the entity to the block and closes it; the deferred display
    // set, the recorded calls and the drawings seen start empty afterwards.
    KcDbObjectId append(KcDbEntity* entity, KcDbObjectId block = KcDbObjectId::kNull)
    {
        // A null block id means the current space.
        KcDbObjectPointer<KcDbBlockTableRecord> record(block.isNull() ? space : block, KcDb::kForWrite);
        EXPECT_EQ(record.m_openStatus, Kcad::eOk);
        KcDbObjectId id;
        EXPECT_EQ(record.m_pObject->appendAcDbEntity(id, entity), Kcad::eOk);
        entity->close();
        // Appending and closing may already queue or draw the new entity. Clearing here lets a
        // test's expectations count only what its own change does.
        database().getImpDatabase()->clearNeedUpDisplay(true);
        hooks.calls.clear();
        forgetProbes();
        return id;
    }
    // Opens the entity for write, hands it to `change` and closes it.
    void change(const KcDbObjectId& id, const std::function<void(KcDbEntity&)>& change)
    {
        KcDbObject* opened = nullptr;
        // An ASSERT in a void helper returns only from the helper, so on a failed open the change
        // is skipped and the test goes on with a failure recorded.
        ASSERT_EQ(Ky::kcdbOpenKcDbObject(opened, id, KcDb::kForWrite), Kcad::eOk);
        change(*KcDbEntity::cast(opened));
        opened->close();
    }
    KcDbObjectId addLayer(const char* name, bool frozen)
    {
        auto* record = new KcDbLayerTableRecord();
        record->setIsFrozen(frozen);
        return addSymbolRecord<KcDbLayerTable>(&database(), name, record);
    }
    KcDbObjectId addBlock(const char* name)
    {
        return addSymbolRecord<KcDbBlockTable>(&database(), name, new KcDbBlockTableRecord());
    }
    std::set<KcDbObjectId> deferred()
    {
        // Returned as a set so tests can ask count(id) without caring about order or duplicates.
        const std::vector<KcDbObjectId>& ids = database().getImpDatabase()->needUpDisplayIds().ids;
        return std::set<KcDbObjectId>(ids.begin(), ids.end());
    }
    // The probe entities drawn since the last call.
    static std::vector<KcDbObjectId> drawn()
    {
        std::vector<KcDbObjectId> ids;
        for (const KyProbeEntity::Seen& seen : KyProbeEntity::s_seen)
            ids.push_back(seen.id);
        // s_seen is shared by all probe entities. Clearing it makes each call report only the
        // drawings since the previous call.
        KyProbeEntity::s_seen.clear();
        return ids;
    }
    // The unit the entity keeps, after it was drawn into the store.
    SpaceData::stuGraphUnit* drawnUnit(const KcDbObjectId& id)
    {
        SpaceData::stuGraphUnit* unit = nullptr;
        change(id, [&](KcDbEntity& e) {
            // Drawing inside the write open puts a unit into the store, and the unit is read
            // before close.
            e.callUpdateGraphics();
            unit = e.getKcDbEntityImp()->GetGraphUnit();
        });
        // The drawing made here is forgotten, so the test's next drawn() check starts empty.
        forgetProbes();
        return unit;
    }

    // The current space id, read once in SetUp.
    KcDbObjectId space;
    RecordingHooks hooks;
    KyAppFunctionAbstract* previousHooks = nullptr;
    KyArxAppFunctionAbstract* previousArxHooks = nullptr;
};

// Every change runs one of three write checks; those that make the graphics
// stale take the units of an entity of the current space out of the display.
TEST_F(EntityDisplay, EachWriteCheckTellsTheDisplayControlWhatChanged)
{
    // Created first so that both setLayer cases, by id and by name "Walls", find an existing
    // layer.
    const KcDbObjectId layer = addLayer("Walls", false);
    const KcArray<int> noGrips;
    const struct
    {
        const char* what;
        std::function<void(KcDbEntity&)> run;
        uint32_t word;
    } cases[] = {
        {"setColor", [](KcDbEntity& e) { e.setColor(KcCmColor()); }, 0x16},
        {"setColorIndex", [](KcDbEntity& e) { e.setColorIndex(3); }, 0x16},
        {"setLayer by id", [&](KcDbEntity& e) { e.setLayer(layer); }, 0x16},
        {"setLayer by name", [](KcDbEntity& e) { e.setLayer("Walls"); }, 0x16},
        {"setLinetype by id", [](KcDbEntity& e) { e.setLinetype(KcDbObjectId::kNull); }, 0x16},
        {"setLinetype by name", [](KcDbEntity& e) { e.setLinetype("Continuous"); }, 0x16},
        {"setLinetypeScale", [](KcDbEntity& e) { e.setLinetypeScale(2.0); }, 0x16},
        {"setLineWeight", [](KcDbEntity& e) { e.setLineWeight(KcDb::kLnWt050); }, 0x16},
        {"setNormal", [](KcDbEntity& e) { e.setNormal(KcGeVector3d(0, 0, -1)); }, 0x16},
        {"setTextStyle", [](KcDbEntity& e) { e.setTextStyle(KcDbObjectId::kNull); }, 0x16},
        {"SetDrawOrder", [](KcDbEntity& e) { e.SetDrawOrder(5); }, 0x16},
        {"Ky::SetEnityDrawOrder", [](KcDbEntity& e) { Ky::SetEnityDrawOrder(&e, 6); }, 0x16},
        {"applyDatabaseCurrentyProperties", [](KcDbEntity& e) { e.applyDatabaseCurrentyProperties(); }, 0x16},
        {"endTempDisableUpdateGraphics", [](KcDbEntity& e) { e.endTempDisableUpdateGraphics(); }, 0x16},
        {"moveGripPointsAt", [&](KcDbEntity& e) { e.moveGripPointsAt(noGrips, KcGeVector3d(1, 0, 0)); }, 0x16},
        {"transformBy", [](KcDbEntity& e) { e.transformBy(KcGeMatrix3d()); }, 0x16},
        {"Mirror", [](KcDbEntity& e) { e.Mirror(KcGePoint3d(0, 0, 0), KcGePoint3d(1, 0, 0)); }, 0x16},
        {"setVisibility", [](KcDbEntity& e) { e.setVisibility(KcDb::kInvisible); }, 0x06},
        {"highlight", [](KcDbEntity& e) { e.highlight(KcDbFullSubentPath::kNullSubent, false); }, 0x18},
        {"unhighlight", [](KcDbEntity& e) { e.unhighlight(KcDbFullSubentPath::kNullSubent, false); }, 0x18},
    };
    // A fresh entity per case keeps the flag words, the modified mark and the unit of one case
    // from reaching the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto* entity = new KyCheckedEntity();
        const KcDbObjectId id = append(entity);
        change(id, [&](KcDbEntity&) {
            // The unit is set inside this write open, after append, so only c.run can take it
            // away.
            entity->getKcDbEntityImp()->SetGraphUnit(kUnit);
            entity->words.clear();
            // Cleared so the check below sees only the mark that c.run sets.
            KyIdList::SetFlags(id, KyIdFlag::kChanged, false);
            c.run(*entity);
            // Each change runs exactly one write check.
            ASSERT_EQ(entity->words, std::vector<uint32_t>{c.word});
            // Bit 2 of the word decides. For 0x16 & 2 = 2 and 0x06 & 2 = 2 the unit goes to the
            // hooks and the mark is set; for 0x18 & 2 = 0 kUnit stays and the mark stays clear.
            const bool graphics = (c.word & 2) != 0;
            EXPECT_EQ(KyIdList::TestFlags(id, KyIdFlag::kChanged), graphics) << "the modified mark";
            EXPECT_EQ(hooks.calls, graphics ? std::vector<std::string>{"remove"} : std::vector<std::string>{});
            EXPECT_EQ(entity->getKcDbEntityImp()->GetGraphUnit(), graphics ? nullptr : kUnit);
            // Cleared before close so the entity is closed without a unit.
            entity->getKcDbEntityImp()->SetGraphUnit(nullptr);
        });
    }
}

// A unit leaves only when the entity is in the current space and the database has a document; in
// another block or without a document, a color change leaves kUnit in place and calls no hook.
TEST_F(EntityDisplay, UnitsOutsideTheDocumentsCurrentSpaceStay)
{
    const KcDbObjectId other = addBlock("Other");
    const struct
    {
        const char* what;
        bool inCurrentSpace;
        bool withDocument;
    } cases[] = {
        {"current space", true, true},
        {"another block", false, true},
        {"no document", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto* entity = new KcDbEntity();
        const KcDbObjectId id = append(entity, c.inCurrentSpace ? space : other);
        // Applied after append, which always runs with the document attached.
        setDocument(c.withDocument);
        change(id, [&](KcDbEntity& e) {
            e.getKcDbEntityImp()->SetGraphUnit(kUnit);
            e.setColorIndex(1);
            // Both conditions must hold; either one false keeps the unit.
            const bool removed = c.inCurrentSpace && c.withDocument;
            EXPECT_EQ(hooks.calls, removed ? std::vector<std::string>{"remove"} : std::vector<std::string>{});
            EXPECT_EQ(e.getKcDbEntityImp()->GetGraphUnit(), removed ? nullptr : kUnit);
            e.getKcDbEntityImp()->SetGraphUnit(nullptr);
        });
        // Reattached so the next case's append runs as usual.
        setDocument(true);
    }
}

// Cached render data go with every change that makes the graphics stale,
// wherever the entity lies and whether or not it has units; a visibility
// change or a highlight keeps them.
TEST_F(EntityDisplay, StaleGraphicsDropCachedRenderDataWhereverTheEntityLies)
{
    const KcDbObjectId other = addBlock("Other");
    const struct
    {
        const char* what;
        std::function<void(KcDbEntity&)> run;
        bool dropped;
    } changes[] = {
        {"setColorIndex", [](KcDbEntity& e) { e.setColorIndex(3); }, true},
        {"transformBy", [](KcDbEntity& e) { e.transformBy(KcGeMatrix3d()); }, true},
        {"setVisibility", [](KcDbEntity& e) { e.setVisibility(KcDb::kInvisible); }, false},
        {"highlight", [](KcDbEntity& e) { e.highlight(KcDbFullSubentPath::kNullSubent, false); }, false},
    };
    const struct
    {
        const char* where;
        bool inCurrentSpace;
        bool withDocument;
        bool withUnits;
    } places[] = {
        {"current space with units", true, true, true},
        {"current space", true, true, false},
        {"another block with units", false, true, true},
        {"no document with units", true, false, true},
    };
    // Every change is tried in every place, 4 × 4 = 16 cases, each with a fresh entity.
    for (const auto& place : places) {
        for (const auto& c : changes) {
            SCOPED_TRACE(std::string(place.where) + ", " + c.what);
            auto* entity = new KyCachedRenderEntity();
            const KcDbObjectId id = append(entity, place.inCurrentSpace ? space : other);
            setDocument(place.withDocument);
            change(id, [&](KcDbEntity& e) {
                // Units present or absent per place, to show the drop count does not depend on
                // them.
                e.getKcDbEntityImp()->SetGraphUnit(place.withUnits ? kUnit : nullptr);
                // Taken as a difference so only drops caused by c.run count, whatever append or
                // the open did earlier.
                const int before = entity->drops();
                c.run(e);
                EXPECT_EQ(entity->drops() - before, c.dropped ? 1 : 0);
                e.getKcDbEntityImp()->SetGraphUnit(nullptr);
            });
            setDocument(true);
        }
    }
}

// Highlighting in a write open neither redraws the entity nor removes its unit. The
// kHighlightChanged mark is applied at close, which flips the unit's virtual flag and clears the
// mark. No modified mark is set and no undo unit is added.
TEST_F(EntityDisplay, HighlightReachesTheUnitsAtCloseWithoutRedrawUndoOrModifiedMark)
{
    KyUndo* undo = database().undoController();
    // Undo recording is on, so the unchanged size at the end shows the highlight truly added no
    // undo unit.
    undo->EnableRecordUndo(true);
    const KcDbObjectId id = append(new KyProbeEntity());
    // A real drawn unit is needed because the virtual flag is read from it after close.
    SpaceData::stuGraphUnit* unit = drawnUnit(id);
    ASSERT_NE(unit, nullptr);
    undo->InCmdFlag("HIGHLIGHT", 0);
    // Taken after the drawing and the command flag, so only the highlight steps could add to it.
    const size_t units = undo->UndoUnits().size();
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on);
        // Cleared so the check after close shows the highlight did not set it.
        KyIdList::SetFlags(id, KyIdFlag::kChanged, false);
        change(id, [&](KcDbEntity& e) {
            if (on)
                e.highlight(KcDbFullSubentPath::kNullSubent, true);
            else
                e.unhighlight(KcDbFullSubentPath::kNullSubent, true);
            // Inside the open, only the pending mark and the highlighted state are set; the unit
            // is not touched yet.
            EXPECT_TRUE(KyIdList::TestFlags(id, KyIdFlag::kHighlightChanged));
            EXPECT_EQ(KyIdList::TestFlags(id, KyIdFlag::kHighlighted), on);
        });
        // After close the flag follows on: set after highlight, cleared after unhighlight.
        EXPECT_EQ((unit->uiFlag & SpaceData::c_uiFlagVirtual) != 0, on);
        EXPECT_TRUE(drawn().empty()) << "not drawn again";
        EXPECT_TRUE(hooks.calls.empty());
        // Still the one unit, now either in the virtual chain or not, and no second unit was
        // added.
        EXPECT_EQ(everyUnit(display.handle), std::vector<SpaceData::stuGraphUnit*>{unit});
        EXPECT_FALSE(KyIdList::TestFlags(id, KyIdFlag::kHighlightChanged)) << "applied";
        EXPECT_FALSE(KyIdList::TestFlags(id, KyIdFlag::kChanged));
        EXPECT_EQ(undo->UndoUnits().size(), units);
    }
}

// Closing after a write open draws an entity without units again: queued for
// the next display update, or at once inside a CTempOnCloseImpUpdateGraphics
// scope.
TEST_F(EntityDisplay, ClosingAfterAWriteQueuesOrDrawsTheEntity)
{
    const KcDbObjectId frozen = addLayer("Frozen", true);
    const KcDbObjectId thawed = addLayer("Thawed", false);
    const KcDbObjectId other = addBlock("Other");
    // Exactly one of these per case: not drawn and not queued, queued in the deferred set, or
    // drawn at close.
    enum Outcome
    {
        kNothing,
        kQueued,
        kDrawn
    };
    const struct
    {
        const char* what;
        std::function<void(KcDbEntity&)> prepare; // in the write open, before the change
        bool atOnce;
        Outcome outcome;
    } cases[] = {
        {"plain", [](KcDbEntity&) {}, false, kQueued},
        {"plain at once", [](KcDbEntity&) {}, true, kDrawn},
        {"thawed layer at once", [&](KcDbEntity& e) { e.setLayer(thawed); }, true, kDrawn},
        {"frozen layer queued", [&](KcDbEntity& e) { e.setLayer(frozen); }, false, kQueued},
        {"frozen layer at once", [&](KcDbEntity& e) { e.setLayer(frozen); }, true, kNothing},
        {"invisible", [](KcDbEntity& e) { e.setVisibility(KcDb::kInvisible); }, true, kNothing},
        {"erased", [](KcDbEntity& e) { e.erase(); }, true, kNothing},
        {"suspended", [](KcDbEntity& e) { e.startTempDisableUpdateGraphics(); }, true, kNothing},
        {"already queued",
         [](KcDbEntity& e) { KyIdList::SetFlags(e.objectId(), KyIdFlag::kDisplayUpdateQueued, true); }, false,
         kNothing},
        {"already queued at once",
         [](KcDbEntity& e) { KyIdList::SetFlags(e.objectId(), KyIdFlag::kDisplayUpdateQueued, true); }, true,
         kDrawn},
        {"has units", [](KcDbEntity& e) { e.getKcDbEntityImp()->SetGraphUnit(kUnit); }, true, kNothing},
    };
    // Each case appends its own probe entity, which append leaves unqueued and undrawn.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const KcDbObjectId id = append(new KyProbeEntity());
        {
            // Bound to a null id the scope leaves the close to queue; bound to the entity's id the
            // close draws it. The inner block ends the scope right after change has closed the
            // entity.
            CTempOnCloseImpUpdateGraphics atOnce(c.atOnce ? id : KcDbObjectId::kNull);
            change(id, c.prepare);
        }
        // A frozen layer still queues but is not drawn at once. A manually set
        // kDisplayUpdateQueued flag stops a second queueing but not an immediate drawing.
        EXPECT_EQ(drawn(), c.outcome == kDrawn ? std::vector<KcDbObjectId>{id} : std::vector<KcDbObjectId>{});
        EXPECT_EQ(deferred().count(id), c.outcome == kQueued ? 1u : 0u);
        EXPECT_FALSE(KyIdList::TestFlags(id, KyIdFlag::kUndoRecorded)) << "0x8000 is the undo mark";
        // The deferred set is cleared and any unit is dropped through a direct read, with no write
        // open, so the "has units" case leaves nothing for the next one.
        database().getImpDatabase()->clearNeedUpDisplay(true);
        KyIdListDirectReadObject read(id);
        KcDbEntity::cast(read.object())->getKcDbEntityImp()->SetGraphUnit(nullptr);
    }

    // Only the current space of a database whose document follows its changes.
    const KcDbObjectId elsewhere = append(new KyProbeEntity(), other);
    // An entity in another block: closing after a write queues nothing.
    change(elsewhere, [](KcDbEntity&) {});
    const KcDbObjectId resident = append(new KyProbeEntity());
    {
        // Inside this scope, closing the written entity queues nothing.
        CNoAutoUpdateGraphicsManager noUpdates(&database());
        change(resident, [](KcDbEntity&) {});
    }
    setDocument(false);
    // Without a document, closing the written entity queues nothing either.
    change(resident, [](KcDbEntity&) {});
    setDocument(true);
    // None of the three closes above queued or drew anything.
    EXPECT_TRUE(deferred().empty());
    EXPECT_TRUE(drawn().empty());
}

TEST_F(EntityDisplay, SuspendedUpdatesResumeAfterTheWriteThatEndsThem)
{
    for (const bool atOnce : {false, true}) {
        SCOPED_TRACE(atOnce ? "at once" : "queued");
        const KcDbObjectId id = append(new KyProbeEntity());
        // The scope lives for the whole iteration, so it covers both writes.
        CTempOnCloseImpUpdateGraphics scope(atOnce ? id : KcDbObjectId::kNull);
        change(id, [](KcDbEntity& e) {
            // Once updates are suspended, the color change in the same open leads to neither a
            // drawing nor a queue entry at close.
            e.startTempDisableUpdateGraphics();
            e.setColorIndex(2);
        });
        EXPECT_TRUE(drawn().empty());
        EXPECT_TRUE(deferred().empty());

        // Ending the suspension is a write of its own. At its close the entity is drawn inside an
        // atOnce scope, otherwise queued with kDisplayUpdateQueued set.
        change(id, [](KcDbEntity& e) { e.endTempDisableUpdateGraphics(); });
        EXPECT_FALSE(KyIdList::TestFlags(id, KyIdFlag::kGraphicsUpdateSuspended));
        EXPECT_EQ(drawn(), atOnce ? std::vector<KcDbObjectId>{id} : std::vector<KcDbObjectId>{});
        EXPECT_EQ(deferred().count(id), atOnce ? 0u : 1u);
        EXPECT_EQ(KyIdList::TestFlags(id, KyIdFlag::kDisplayUpdateQueued), !atOnce);
        EXPECT_FALSE(KyIdList::TestFlags(id, KyIdFlag::kUndoRecorded));
    }
}

// A change that needs new graphics hands the units to the hooks; the entity
// draws again at close, through the deferred set or at once.
TEST_F(EntityDisplay, ChangedUnitsLeaveThroughTheHooksAndOnlyFlag2MakesThemStale)
{
    // One entity serves all cases; each case first draws it again so it has a real unit.
    const KcDbObjectId id = append(new KyProbeEntity());
    const struct
    {
        uint32_t flags;
        bool removed;
        bool propertiesMarked;
    } cases[] = {{0x01, false, true}, {0x10, false, false}, {0x02, true, false}, {0x12, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        SpaceData::stuGraphUnit* unit = drawnUnit(id);
        ASSERT_NE(unit, nullptr);
        hooks.calls.clear();
        change(id, [&](KcDbEntity& e) {
            // The implementation is called directly with a bare word, so no write check adds flags
            // of its own.
            e.getKcDbEntityImp()->OnObjectAttributeModiftEvent(c.flags);
            EXPECT_EQ(e.getKcDbEntityImp()->GetGraphUnit(), c.removed ? nullptr : unit);
            EXPECT_EQ(e.getKcDbEntityImp()->isModifyProp(), c.propertiesMarked);
        });
        // A real unit is logged as "remove a drawn unit" and passed to the base hooks, which empty
        // the store.
        EXPECT_EQ(hooks.calls, c.removed ? std::vector<std::string>{"remove a drawn unit"} : std::vector<std::string>{});
        EXPECT_EQ(storedEntityIds(display.handle).size(), c.removed ? 0u : 1u);
        // Having lost its unit, the entity is queued when the write open closes.
        EXPECT_EQ(deferred().count(id), c.removed ? 1u : 0u) << "queued at close";
        KyIdListDirectReadObject read(id);
        // Read directly, without opening, so this check does not itself clear the mark.
        EXPECT_FALSE(static_cast<KcDbEntity*>(read.object())->getKcDbEntityImp()->isModifyProp()) << "closed";
        // Cleared so the next case starts with an empty deferred set.
        database().getImpDatabase()->clearNeedUpDisplay(true);
    }
}

TEST_F(EntityDisplay, UpdatingGraphicsRedrawsAtOnceAndAppliesThePendingHighlight)
{
    const KcDbObjectId frozen = addLayer("Frozen", true);
    const KcDbObjectId id = append(new KyProbeEntity());
    SpaceData::stuGraphUnit* first = drawnUnit(id);
    ASSERT_NE(first, nullptr);
    {
        KcDbObjectPointer<KcDbEntity> entity(id, KcDb::kForWrite);
        // The unhighlight only marks a pending highlight change; callUpdateGraphics then draws a
        // new unit and applies that pending state.
        entity.m_pObject->highlight(KcDbFullSubentPath::kNullSubent, false);
        entity.m_pObject->callUpdateGraphics();
        EXPECT_EQ(drawn(), std::vector<KcDbObjectId>{id});
        SpaceData::stuGraphUnit* second = entity.m_pObject->getKcDbEntityImp()->GetGraphUnit();
        ASSERT_NE(second, nullptr);
        // The first unit was taken out before the new one was drawn, so only the second remains.
        EXPECT_EQ(everyUnit(display.handle), std::vector<SpaceData::stuGraphUnit*>{second}) << "the old unit went";
        EXPECT_NE(second->uiFlag & SpaceData::c_uiFlagVirtual, 0u) << "highlighted";
        EXPECT_FALSE(KyIdList::TestFlags(id, KyIdFlag::kHighlightChanged));

        // On a frozen layer, or erased, the units go and nothing is drawn.
        entity.m_pObject->setLayer(frozen);
        // The removed unit is given back so callUpdateGraphics has a unit to take away on the
        // frozen layer.
        entity.m_pObject->getKcDbEntityImp()->SetGraphUnit(second);
        entity.m_pObject->callUpdateGraphics();
        EXPECT_TRUE(drawn().empty());
        EXPECT_TRUE(everyUnit(display.handle).empty());
        EXPECT_EQ(entity.m_pObject->getKcDbEntityImp()->GetGraphUnit(), nullptr);
        entity.m_pObject->erase();
        // Erased while still open for write, and callUpdateGraphics still draws nothing.
        entity.m_pObject->callUpdateGraphics();
        EXPECT_TRUE(drawn().empty()) << "an erased entity is not drawn";
    }
    // An entity that belongs to no database is never drawn.
    KyProbeEntity loose;
    loose.callUpdateGraphics();
    EXPECT_TRUE(drawn().empty());
}

// The current space keeps a box of its contents; closing a changed entity of
// it makes that box stale.
TEST_F(EntityDisplay, ClosingAWrittenEntityOfTheCurrentSpaceInvalidatesItsExtents)
{
    const KcDbObjectId other = addBlock("Other");
    // Read directly so reaching the block's flags does not open and close it, which could itself
    // change its extents.
    const auto blockImp = [](const KcDbObjectId& block) {
        KyIdListDirectReadObject reader(block);
        return KcDbBlockTableRecord::cast(reader.object())->getBlockTableRecordImp();
    };
    const auto extentsValid = [&](const KcDbObjectId& block) {
        return (blockImp(block)->flags() & KcDbBlockTableRecordImp::kExtentsValid) != 0;
    };
    const KcDbExtents box(KcGePoint3d(0, 0, 0), KcGePoint3d(1, 1, 0));
    const KcDbObjectId inSpace = append(new KcDbEntity());
    const KcDbObjectId inOther = append(new KcDbEntity(), other);
    const struct
    {
        const char* what;
        KcDbObjectId id;
        KcDb::OpenMode mode;
        bool closeOptionOff;
        bool invalidated;
    } cases[] = {
        {"written, current space", inSpace, KcDb::kForWrite, false, true},
        {"read", inSpace, KcDb::kForRead, false, false},
        {"written, close processing off", inSpace, KcDb::kForWrite, true, false},
        {"written, another block", inOther, KcDb::kForWrite, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both boxes are made valid again before each case, so any invalidation seen comes from
        // the close below.
        blockImp(space)->setExtents(&box);
        blockImp(other)->setExtents(&box);
        ASSERT_TRUE(extentsValid(space));
        KcDbObject* opened = nullptr;
        ASSERT_EQ(Ky::kcdbOpenKcDbObject(opened, c.id, c.mode), Kcad::eOk);
        {
            // The CDisableCloseOption lives only during the close in the "close processing off"
            // case; otherwise the pointer is null and nothing is created.
            std::unique_ptr<CDisableCloseOption> noCloseWork(c.closeOptionOff ? new CDisableCloseOption() : nullptr);
            opened->close();
        }
        EXPECT_EQ(extentsValid(space), !c.invalidated);
        // Writing an entity of another block never touches that block's box either.
        EXPECT_TRUE(extentsValid(other));
    }
}
} // namespace

namespace
{
// A copy of an implementation shows another entity: it takes no units.
TEST(EntityDisplayCopies, ACopyStartsWithoutUnitsAndAnAssignedOneKeepsItsOwn)
{
    // Neither entity is in a database; both carry counting implementations.
    KyCachedRenderEntity source;
    KyCachedRenderEntity target;
    auto* sourceImp = static_cast<KyCachedRenderEntityImp*>(source.getKcDbEntityImp());
    auto* targetImp = static_cast<KyCachedRenderEntityImp*>(target.getKcDbEntityImp());
    sourceImp->SetGraphUnit(kUnit);
    // Copy-constructing an implementation starts with no unit, although the source holds kUnit.
    const KyCachedRenderEntityImp copy(*sourceImp);
    EXPECT_EQ(copy.GetGraphUnit(), nullptr);
    *targetImp = *sourceImp;
    // Assignment from a source holding kUnit leaves the target with no unit.
    EXPECT_EQ(targetImp->GetGraphUnit(), nullptr);
    // Cleared so neither entity holds kUnit when it is destroyed.
    sourceImp->SetGraphUnit(nullptr);
}
} // namespace
