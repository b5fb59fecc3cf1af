/*
 * Exercises the drawing database through gtest: the fixed objects and handles a new KcDbDatabase
 * creates, its default current values, how added entities pick up those values, header-variable
 * reactor calls, the add/erase batches sent to the host, group queries, the display-update queue,
 * extents, and display-table teardown. Helpers in the anonymous namespace read the id list and
 * handle table directly, and the Database fixture adds entities, layers and model-space members.
 * The fixture's TearDown resets the process-wide add/erase event mode, the undo switch and the
 * active document. Without that reset, a test that changes them would leave its state to the tests
 * that run after it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "ArxData.h"
#include "CKySysVar.h"
#include "CSetEnableRecordUndo.h"
#include "KcDbBlockTable.h"
#include "KcDbBlockTableRecord.h"
#include "KcDbBlockTableRecordImp.h"
#include "KcDbCustomEntity.h"
#include "KcDbDatabaseReactor.h"
#include "KcDbDictionary.h"
#include "KcDbDimStyleTable.h"
#include "KcDbEntity.h"
#include "KcDbGroup.h"
#include "KcDbHandleTable.h"
#include "KcDbLayerTable.h"
#include "KcDbLayerTableRecord.h"
#include "KcDbLayout.h"
#include "KcDbLine.h"
#include "KcDbLayoutManager.h"
#include "KcDbLinetypeTable.h"
#include "KcDbLinetypeTableRecord.h"
#include "KcDbLinetypeTableRecordImp.h"
#include "KcDbRegAppTable.h"
#include "KcDbSysVarUndoObject.h"
#include "KcDbTextStyleTable.h"
#include "KcDbTextStyleTableRecord.h"
#include "KcDbViewportTable.h"
#include "KcDbViewportTableRecord.h"
#include "KcRxClass.h"
#include "KernelData.h"
#include "Ky3d.h"
#include "KyArxScopeGuards.h"
#include "KyDabebaseSystemVariable.h"
#include "KyDbTestObjects.h"
#include "KyDispalyTable.h"
#include "KyDocArx.h"
#include "KyDocumentFunctions.h"
#include "KyResbufList.h"
#include "KyTmpSetCurrentLayer.h"
#include "KyUndo.h"
#include "editor/KyArxSettings.h"

namespace
{
// The 64-bit values of the fixed objects of a new drawing and their classes.
const std::pair<uint64_t, const char*> kFixedObjects[] = {
    {0x1, "KcDbTextStyleTable"},       {0x2, "KcDbLinetypeTable"},         {0x3, "KcDbLayerTable"},
    {0x4, "KcDbBlockTable"},           {0x5, "KcDbViewportTable"},         {0x6, "KcDbRegAppTable"},
    {0x7, "KcDbBlockTableRecord"},     {0x8, "KcDbViewportTableRecord"},   {0x9, "KcDbDictionary"},
    {0xA, "KcDbLayout"},               {0xB, "KcDbDictionary"},            {0xC, "KcDbDictionary"},
    {0xD, "KcDbSysVarUndoObject"},     {0xE, "KcDbTextStyleTableRecord"},  {0xF, "KcDbLinetypeTableRecord"},
    {0x10, "KcDbLayerTableRecord"},    {0x11, "KcDbLinetypeTableRecord"},  {0x15, "KcDbDimStyleTableRecord"},
    {0x16, "KcDbDimStyleTable"},       {0x17, "KcDbDictionary"},           {0x20, "KcDbLinetypeTableRecord"},
    // The model layout's view record and backgrounds, in no table.
    {0x18, "KcDbViewportTableRecord"}, {0x19, "KcDbLayoutBackground"},     {0x1A, "KcDbDwgBackground"},
};

// Counts every entry in the database's id list by walking it from First until Next returns null.
// The cursor from NewIterator is owned here and deleted before returning. A new drawing yields 25:
// the 24 fixed objects plus the database's own entry.
int storeSize(const KcDbDatabase& database)
{
    KyIdListCursor* cursor = database.getImpDatabase()->GetIdList()->NewIterator();
    int count = 0;
    for (KyIdListEntry* entry = cursor->store->First(); entry; entry = KyIdList::Next(entry))
        ++count;
    delete cursor;
    return count;
}

KcDbObjectId idOfHandle(KcDbDatabase& database, uint64_t handle)
{
    // Returns a null id when the handle names nothing; the tests rely on this to check that the
    // gaps between fixed handles stay unassigned.
    KcDbObjectId id;
    database.getAcDbObjectId(id, false, KcDbHandle(handle));
    return id;
}

const char* classOf(const KcDbObjectId& id)
{
    // Gives the runtime class name of the object behind the id. It gives an empty string when the
    // id has no object or the object has no class, so EXPECT_STREQ always compares against a real
    // string, never null.
    const KcDbObject* object = KyIdList::GetObjectPointer(id);
    return object && object->isA() ? object->isA()->name() : "";
}

KyStringA recordName(const KcDbObjectId& id)
{
    // Opens the record for read through the scoped pointer and reads its name only when the open
    // succeeds. A failed open, for instance on a null id, leaves the name empty.
    KcDbObjectPointer<KcDbSymbolTableRecord> record(id, KcDb::kForRead);
    KyStringA name;
    if (record.m_openStatus == Kcad::eOk)
        record.m_pObject->getName(name);
    return name;
}

// Records the database reactor calls in order.
class KyRecordingReactor : public KcDbDatabaseReactor
{
public:
    // Each call is logged as "will NAME" or "changed NAME true/false", so a test can compare the
    // whole sequence with one vector equality.
    void headerSysVarWillChange(const char* name) override { calls.push_back(std::string("will ") + name); }
    void headerSysVarChanged(const char* name, bool success) override
    {
        calls.push_back(std::string("changed ") + name + (success ? " true" : " false"));
    }
    void databaseReInit() override { calls.push_back("reinit"); }

    // Log in delivery order; tests clear it between phases.
    std::vector<std::string> calls;
};

// Removes itself from the database when first told.
class KySelfRemovingReactor : public KcDbDatabaseReactor
{
public:
    explicit KySelfRemovingReactor(KcDbDatabase* database) : m_database(database) {}
    // Counts the call and unregisters itself from inside the notification. The test uses this to
    // show that the database keeps delivering to the remaining reactors and never calls this one
    // again.
    void headerSysVarWillChange(const char*) override
    {
        ++calls;
        m_database->removeReactor(this);
    }
    int calls = 0;

private:
    // Not owned; the database must outlive this reactor while it is registered.
    KcDbDatabase* m_database;
};

// Captures the add/erase batches of the system events.
class KyBatchListener : public KySystemEventReactor
{
public:
    // Registers with the process-wide system event manager for the listener's lifetime, and the
    // destructor removes it. A listener on the stack therefore cannot be called after its test
    // ends.
    KyBatchListener() { KySystemEventManager::getInstance()->RegisterReactor(this); }
    ~KyBatchListener() override { KySystemEventManager::getInstance()->RemoveReactor(this); }
    // Keeps only the most recent batch: its document, its reason (null stored as empty) and a copy
    // of each handle/kind pair. It then runs the optional hook, so a test can act while a delivery
    // is in progress.
    void objectModified_Erase_Add(KyDocBase* doc, const char* reason, KyHandleKindArray* objects) override
    {
        ++batches;
        lastDoc = doc;
        lastReason = reason ? reason : "";
        last.clear();
        for (int i = 0; objects && i < objects->length(); ++i)
            last.push_back(objects->at(i));
        if (onDelivery)
            onDelivery();
    }

    // Number of deliveries seen since construction.
    int batches = 0;
    KyDocBase* lastDoc = nullptr;
    std::string lastReason;
    std::vector<KyHandleKind> last;
    // Empty by default; a test sets it to make changes from inside a delivery.
    std::function<void()> onDelivery;
};

} // namespace

// A started engine with the test object classes.
class Database : public DatabaseTest
{
protected:
    // Runs the base setup first, then forces the 3D flag off so every test starts in the same
    // mode.
    void SetUp() override
    {
        DatabaseTest::SetUp();
        Ky3d::_ky_is3D = false;
    }
    // Resets the engine-wide switches that tests change before running the base teardown. These
    // switches are process-wide and would otherwise leak into later tests.
    void TearDown() override
    {
        Ky::SetEnableEntityAddOrEraseEvent(0);
        Ky::SetIsEnableUndo(false);
        Ky::SetKernelActiveDoc(nullptr);
        DatabaseTest::TearDown();
    }

    // `entity` added to the database's store (not a block) and closed.
    static KcDbObjectId addEntity(KcDbDatabase& database, KcDbEntity* entity)
    {
        KcDbObjectId id;
        // Uses EXPECT_EQ because gtest's ASSERT macros only compile in functions returning void.
        EXPECT_EQ(database.addKcDbObject(id, entity), Kcad::eOk);
        entity->close();
        return id;
    }

    // Builds a layer record with the given name and frozen/off states. It adds the record to the
    // layer table opened for write, closes both the record and the table, and returns the new
    // record's id.
    static KcDbObjectId addLayer(KcDbDatabase& database, const char* name, bool frozen = false, bool off = false)
    {
        auto* record = new KcDbLayerTableRecord();
        record->setName(name);
        record->setIsFrozen(frozen);
        record->setIsOff(off);
        KcDbLayerTable* table = nullptr;
        EXPECT_EQ(database.getLayerTable(table, KcDb::kForWrite), Kcad::eOk);
        KcDbObjectId id;
        EXPECT_EQ(table->add(id, record), Kcad::eOk);
        record->close();
        table->close();
        return id;
    }

    // Looks the linetype up by name in the table opened for read. The getAt status is ignored;
    // callers check the open status of the record they open with the returned id.
    static KcDbObjectId linetypeNamed(KcDbDatabase& database, const char* name)
    {
        KcDbLinetypeTable* table = nullptr;
        EXPECT_EQ(database.getLinetypeTable(table, KcDb::kForRead), Kcad::eOk);
        KcDbObjectId id;
        table->getAt(name, id);
        table->close();
        return id;
    }

    // Unlike addEntity, appends the entity to the model space block record opened for write, so
    // the entity gets a block owner. The scoped pointer closes the block when the helper returns.
    static KcDbObjectId appendToModelSpace(KcDbDatabase& database, KcDbEntity* entity)
    {
        KcDbObjectPointer<KcDbBlockTableRecord> space(database.modelSpace(), KcDb::kForWrite);
        EXPECT_EQ(space.m_openStatus, Kcad::eOk);
        KcDbObjectId id;
        EXPECT_EQ(space.m_pObject->appendAcDbEntity(id, entity), Kcad::eOk);
        entity->close();
        return id;
    }
};

// Covers both constructor forms. Each fixed handle must resolve to a closed object of the listed
// class, the gaps in the handle range must stay empty, and the store must hold nothing else.
TEST_F(Database, NewDatabaseHoldsExactlyTheFixedObjectsAtTheirHandles)
{
    KcDbDatabase first;
    KcDbDatabase second(false, true);
    for (KcDbDatabase* database : {&first, &second}) {
        for (const auto& fixed : kFixedObjects) {
            const KcDbObjectId id = idOfHandle(*database, fixed.first);
            ASSERT_TRUE(id.isValid()) << std::hex << fixed.first;
            EXPECT_STREQ(classOf(id), fixed.second) << std::hex << fixed.first;
            EXPECT_EQ(KyIdList::GetOpenState(id), KyOpenState::kClosed) << std::hex << fixed.first;
        }
        // 0x12 to 0x14 and 0x1B to 0x1F lie inside the fixed range, and 0x21 lies just past the
        // last fixed handle; all must stay unassigned.
        for (uint64_t unused : {0x12, 0x13, 0x14, 0x1B, 0x1C, 0x1D, 0x1E, 0x1F, 0x21})
            EXPECT_TRUE(idOfHandle(*database, unused).isNull()) << std::hex << unused;
        // The fixed objects and the database's own entry, nothing more.
        EXPECT_EQ(storeSize(*database), 25);

        // The database's own entry has a valid id but a null handle. This is why storeSize counts
        // 25 while only 24 handles resolve.
        EXPECT_TRUE(database->objectId().isValid());
        KcDbHandle own;
        database->getAcDbHandle(own);
        EXPECT_TRUE(own.isNull());
        EXPECT_EQ(database->getImpDatabase()->getCount(), 1);
        EXPECT_FALSE(database->isModifyed());
        EXPECT_FALSE(database->getImpDatabase()->isDirtyLayerState());
        EXPECT_TRUE(database->undoController()->UndoDataIsEmpty());
        EXPECT_TRUE(database->undoController()->RedoDataIsEmpty());
        // The system-variable undo object carries the every-edit recording flag from construction
        // on.
        EXPECT_TRUE(KyIdList::TestFlags(database->getImpDatabase()->sysVarUndoObjectId(), KyIdFlag::kRecordEveryEdit));
        // The model layout's objects used up the pending rescan: the seed of 300 is in force.
        EXPECT_EQ(database->getImpDatabase()->AllocHandle().value(), 0x12Du);
    }
}

// Each accessor on the implementation and on the database must return the id found at its fixed
// handle. In a new drawing, the current layout and the model layout are both 0xA.
TEST_F(Database, FixedIdsNameTheObjectsAtTheFixedHandles)
{
    KcDbDatabase database;
    const KcDbDatabaseImp* imp = database.getImpDatabase();
    const std::pair<KcDbObjectId, uint64_t> cases[] = {
        {imp->textStyleTableId(), 0x1},     {imp->linetypeTableId(), 0x2},       {imp->layerTableId(), 0x3},
        {imp->blockTableId(), 0x4},         {imp->viewportTableId(), 0x5},       {imp->regAppTableId(), 0x6},
        {imp->modelSpace(), 0x7},           {imp->layoutDictionaryId(), 0x9},    {imp->groupDictionaryId(), 0xB},
        {imp->mLStyleDictionaryId(), 0xC},  {imp->sysVarUndoObjectId(), 0xD},    {imp->continuousLinetypeId(), 0xF},
        {imp->zeroLayerId(), 0x10},         {imp->dimStyleTableId(), 0x16},      {imp->namedObjectsDictionaryId(), 0x17},
        {database.currentLayoutId(), 0xA},  {database.modelSpaceLayoutId(), 0xA},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.first, idOfHandle(database, c.second)) << std::hex << c.second;
    // A new drawing has neither a background entity nor an active viewport.
    EXPECT_TRUE(database.getBackgroundObjectId().isNull());
    EXPECT_TRUE(database.acitveViewportId().isNull());

    // The seed of 300, the pending rescan used up by the model layout's objects.
    KcDbDatabaseImp* handles = database.getImpDatabase();
    // GetCurrentMaxHandle reports 300, and the next allocation is 0x12D, which is 301: allocation
    // hands out the current maximum plus one. Setting the maximum to 0x500 makes the next
    // allocation 0x501.
    uint64_t seed = 0;
    handles->GetCurrentMaxHandle(seed);
    EXPECT_EQ(seed, 300u);
    EXPECT_EQ(handles->AllocHandle().value(), 0x12Du);
    handles->SetCurrentMaxHandle(0x500);
    EXPECT_EQ(handles->AllocHandle().value(), 0x501u);

    // The named objects dictionary lists the layout, group and mline style dictionaries under
    // their standard keys, each at its fixed handle.
    KcDbDictionary* named = nullptr;
    ASSERT_EQ(database.getNamedObjectsDictionary(named, KcDb::kForRead), Kcad::eOk);
    for (const auto& entry : {std::make_pair("ACAD_LAYOUT", 0x9), std::make_pair("ACAD_GROUP", 0xB),
                              std::make_pair("ACAD_MLINESTYLE", 0xC)}) {
        KcDbObjectId id;
        EXPECT_EQ(named->getAt(entry.first, id), Kcad::eOk);
        EXPECT_EQ(id, idOfHandle(database, uint64_t(entry.second))) << entry.first;
    }
    named->close();
    // Block 0x7 and viewport record 0x8 carry the reserved names.
    EXPECT_EQ(recordName(database.modelSpace()), "*Model_Space");
    EXPECT_EQ(recordName(idOfHandle(database, 0x8)), "*Active");
}

// initCreateBackgroundObject only stores the factory and does not call it. ReInit calls it once
// and stores the entity, closed, under a newly allocated handle.
TEST_F(Database, BackgroundEntityIsStoredClosedUnderAnAllocatedHandle)
{
    KcDbDatabase database;
    int calls = 0;
    KcDbEntity* made = nullptr;
    // Captures the raw pointer so the test can check that the database keeps this same instance,
    // not a copy.
    database.initCreateBackgroundObject([&]() -> KcDbEntity* {
        ++calls;
        made = new KcDbLine();
        return made;
    });
    // The factory serves the next build of the contents.
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(database.getBackgroundObjectId().isNull());

    // ReInit rebuilds the contents; the store grows from 25 to 26 entries with the background
    // entity.
    database.ReInit();
    ASSERT_EQ(calls, 1);
    const KcDbObjectId id = database.getBackgroundObjectId();
    ASSERT_TRUE(id.isValid());
    EXPECT_EQ(KyIdList::GetObjectPointer(id), made);
    EXPECT_EQ(KyIdList::GetOpenState(id), KyOpenState::kClosed);
    EXPECT_EQ(storeSize(database), 26);
    KcDbHandle handle;
    made->getAcDbHandle(handle);
    ASSERT_FALSE(handle.isNull());
    // The entity gets 0x1B, the handle right after the model layout's background objects at 0x19
    // and 0x1A. The loop below checks that it matches none of the fixed handles and that each
    // fixed handle still resolves to its class after the rebuild.
    EXPECT_EQ(handle.value(), 0x1Bu);
    for (const auto& fixed : kFixedObjects) {
        EXPECT_NE(handle.value(), fixed.first);
        EXPECT_STREQ(classOf(idOfHandle(database, fixed.first)), fixed.second) << std::hex << fixed.first;
    }
    EXPECT_EQ(idOfHandle(database, handle.value()), id);
    // The allocation used up the pending rescan: the seed of 300 is in force.
    EXPECT_EQ(database.getImpDatabase()->AllocHandle().value(), 301u);
}

// Starts from a database that has a background, so each case shows the rebuild dropping it. For
// each case, ReInit must end with no background, 25 entries and a next handle of 0x12D, so no
// handle was spent on the refused entity.
TEST_F(Database, WithoutABackgroundEntityARebuiltDatabaseNamesNone)
{
    KcDbDatabase other;
    // This entity belongs to the other database; handing it to the factory must not move it or
    // rehome it.
    KcDbEntity* resident = new KcDbLine();
    const KcDbObjectId residentId = addEntity(other, resident);

    KcDbDatabase database;
    database.initCreateBackgroundObject([] { return new KcDbLine(); });
    database.ReInit();
    ASSERT_TRUE(database.getBackgroundObjectId().isValid());

    const struct
    {
        const char* what;
        std::function<KcDbEntity*()> factory;
    } cases[] = {
        {"empty factory", {}},
        {"factory making nothing", [] { return static_cast<KcDbEntity*>(nullptr); }},
        {"entity of another drawing", [resident] { return resident; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The factory is replaced before each rebuild; ReInit uses whichever factory is current.
        database.initCreateBackgroundObject(c.factory);
        database.ReInit();
        EXPECT_TRUE(database.getBackgroundObjectId().isNull());
        EXPECT_EQ(storeSize(database), 25);
        EXPECT_EQ(database.getImpDatabase()->AllocHandle().value(), 0x12Du);
    }
    // The refused entity is still the other drawing's.
    EXPECT_EQ(KyIdList::GetObjectPointer(residentId), resident);
    EXPECT_EQ(resident->database(), &other);
}

// A database's undo setting is fixed at construction. It is on only when the engine's undo is on
// and a CSetEnableRecordUndo guard is alive.
TEST_F(Database, UndoRecordsOnlyInDatabasesBuiltInsideTheRecordUndoGuard)
{
    Ky::SetIsEnableUndo(true);
    KcDbDatabase outside;
    EXPECT_FALSE(outside.getImpDatabase()->IsEnableUndo());
    {
        CSetEnableRecordUndo recordUndo;
        KcDbDatabase inside;
        EXPECT_TRUE(inside.getImpDatabase()->IsEnableUndo());
        EXPECT_TRUE(inside.undoController()->UndoDataIsEmpty());
        EXPECT_FALSE(inside.isModifyed());
        // The adds into the undo-enabled database leave undo data behind, while the database still
        // starts unmodified and with empty undo data.
        addClosed(inside, 4);
        EXPECT_FALSE(inside.undoController()->UndoDataIsEmpty());
    }
    // The guard's end switches the setting for new databases off.
    KcDbDatabase after;
    EXPECT_FALSE(after.getImpDatabase()->IsEnableUndo());

    // With the engine's undo off, even a live guard yields a database without undo.
    Ky::SetIsEnableUndo(false);
    CSetEnableRecordUndo recordUndo;
    KcDbDatabase engineUndoOff;
    EXPECT_FALSE(engineUndoOff.getImpDatabase()->IsEnableUndo());
}

// A new drawing's current layer is 0 with the Continuous linetype, and its current linetype is
// ByLayer. Its dimension and text styles are Standard, its color and lineweight are ByLayer, and
// the current space is the model layout's block.
TEST_F(Database, NewDatabaseHasTheDefaultCurrentValuesAndLinetypes)
{
    KcDbDatabase database;
    EXPECT_EQ(recordName(database.clayer()), "0");
    {
        KcDbObjectPointer<KcDbLayerTableRecord> zero(database.clayer(), KcDb::kForRead);
        ASSERT_EQ(zero.m_openStatus, Kcad::eOk);
        EXPECT_EQ(recordName(zero.m_pObject->linetypeObjectId()), "Continuous");
    }
    EXPECT_EQ(database.zeroLayerId(), database.clayer());
    EXPECT_EQ(database.getZeroLayerId(), database.clayer());
    EXPECT_EQ(recordName(database.celtype()), "ByLayer");
    EXPECT_EQ(recordName(database.dimstyle()), "Standard");
    EXPECT_EQ(recordName(database.textstyle()), "Standard");
    {
        KcDbObjectPointer<KcDbTextStyleTableRecord> standard(database.textstyle(), KcDb::kForRead);
        ASSERT_EQ(standard.m_openStatus, Kcad::eOk);
        const char* file = nullptr;
        const char* bigFont = nullptr;
        standard.m_pObject->fileName(file);
        standard.m_pObject->bigFontFileName(bigFont);
        EXPECT_STREQ(file, "txt.shx");
        EXPECT_STREQ(bigFont, "hztxt.shx");
    }
    EXPECT_EQ(database.cecolor().colorMethod(), KcCmColor::kByLayer);
    EXPECT_EQ(database.celweight(), KcDb::kLnWtByLayer);
    KyStringA layoutName;
    {
        KcDbObjectPointer<KcDbLayout> layout(database.currentLayoutId(), KcDb::kForRead);
        ASSERT_EQ(layout.m_openStatus, Kcad::eOk);
        layout.m_pObject->getLayoutName(layoutName);
        EXPECT_NE(layout.m_pObject->getLayoutImp()->GetViewprotComponent(), nullptr);
    }
    EXPECT_EQ(layoutName, "Model");
    EXPECT_EQ(database.currentSpaceId(), database.modelSpace());
    EXPECT_TRUE(database.isCurrentModelSpace());
    EXPECT_EQ(database.getCodePage(), 39);

    struct Linetype
    {
        const char* name;
        const char* comments;
        int32_t kind;
    };
    // Each built-in linetype must have its comment string and kind number, compared as raw values.
    const Linetype linetypes[] = {
        {"Continuous", "_______Continuous", 3}, {"ByLayer", "_______ByLayer", 1}, {"ByBlock", "_______ByBlock", 2}};
    for (const Linetype& expected : linetypes) {
        KcDbObjectPointer<KcDbLinetypeTableRecord> record(linetypeNamed(database, expected.name), KcDb::kForRead);
        ASSERT_EQ(record.m_openStatus, Kcad::eOk) << expected.name;
        const char* comments = nullptr;
        record.m_pObject->comments(comments);
        EXPECT_STREQ(comments, expected.comments);
        EXPECT_EQ(record.m_pObject->getLinetypeTableRecordImp()->linetypeKind(), expected.kind) << expected.name;
    }
}

// Clearing the current layout id in the system variables leaves no current space, even though the
// model layout still exists.
TEST_F(Database, CurrentSpaceIsNullWithoutACurrentLayout)
{
    KcDbDatabase database;
    database.getImpDatabase()->SysVar()->SetCurLayoutId(KcDbObjectId::kNull);
    EXPECT_TRUE(database.currentSpaceId().isNull());
    EXPECT_FALSE(database.isCurrentModelSpace());
    // The layout dictionary still names the model layout.
    EXPECT_EQ(database.modelSpaceLayoutId(), idOfHandle(database, 0xA));
}

// addKcDbObject fills in the current layer, color, lineweight, linetype and text style only where
// the entity lacks them. Values the entity already has are kept.
TEST_F(Database, AddedEntitiesTakeTheCurrentPropertiesTheyLack)
{
    KcDbDatabase database;
    const KcDbObjectId layer = addLayer(database, "Current");
    ASSERT_EQ(database.setClayer(layer), Kcad::eOk);
    KcCmColor green;
    green.setColorIndex(3);
    database.setCecolor(green);
    database.setCelweight(KcDb::kLnWt025);
    const KcDbObjectId byLayer = database.celtype();

    // A line receives the ByLayer linetype, the new current layer, color index 3, lineweight 0.25
    // and the current text style.
    KcDbEntity* curve = new KcDbLine();
    addEntity(database, curve);
    EXPECT_EQ(curve->linetypeId(), byLayer);
    EXPECT_EQ(curve->layerId(), layer);
    EXPECT_EQ(curve->colorIndex(), 3);
    EXPECT_EQ(curve->lineWeight(), KcDb::kLnWt025);
    EXPECT_EQ(curve->textStyle(), database.textstyle());

    // A plain KcDbEntity receives the current layer but no linetype, so whether the linetype
    // default applies depends on the entity class.
    KcDbEntity* plain = new KcDbEntity();
    addEntity(database, plain);
    EXPECT_TRUE(plain->linetypeId().isNull());
    EXPECT_EQ(plain->layerId(), layer);

    KcDbEntity* coloured = new KcDbLine();
    KcCmColor red;
    red.setColorIndex(1);
    coloured->setColor(red);
    coloured->setLineWeight(KcDb::kLnWt050);
    addEntity(database, coloured);
    EXPECT_EQ(coloured->colorIndex(), 1);
    EXPECT_EQ(coloured->lineWeight(), KcDb::kLnWt050);

    // With Continuous as the current linetype, a new line's linetype stays null, so the linetype
    // is not copied for every current value.
    database.setCeltype(linetypeNamed(database, "Continuous"));
    KcDbEntity* continuous = new KcDbLine();
    addEntity(database, continuous);
    EXPECT_TRUE(continuous->linetypeId().isNull());

    // Objects that are not entities are left alone.
    auto* object = new KyTestObject();
    KcDbObjectId objectId;
    EXPECT_EQ(database.addKcDbObject(objectId, object), Kcad::eOk);
    object->close();
    // Adding an object that is already in the database is refused with eInvalidInput.
    EXPECT_EQ(database.addKcDbObject(objectId, object), Kcad::eInvalidInput);
}

// While CDisableSetDefValForAddObject is alive, a stored entity keeps a null layer and linetype,
// no color and the default lineweight. Appending to a block still assigns the current layer, but
// nothing else.
TEST_F(Database, WithoutAddDefaultsOnlyABlockAppendGivesTheCurrentLayer)
{
    KcDbDatabase database;
    CDisableSetDefValForAddObject noDefaults;
    KcDbEntity* stored = new KcDbLine();
    addEntity(database, stored);
    EXPECT_TRUE(stored->layerId().isNull());
    EXPECT_TRUE(stored->linetypeId().isNull());
    EXPECT_EQ(stored->color().colorMethod(), KcCmColor::kNone);
    EXPECT_EQ(stored->lineWeight(), KcDb::kLnWtByLwDefault);

    KcDbEntity* appended = new KcDbLine();
    appendToModelSpace(database, appended);
    EXPECT_EQ(appended->layerId(), database.clayer());
    EXPECT_TRUE(appended->linetypeId().isNull());
    EXPECT_EQ(appended->color().colorMethod(), KcCmColor::kNone);
}

// The custom-entity flag stays off after a line is added and turns on once a KcDbCustomEntity is
// added. The class must be registered first, so desc must be non-null.
TEST_F(Database, OnlyTheExactCustomEntityClassMarksTheDatabase)
{
    KcDbDatabase database;
    addEntity(database, new KcDbLine());
    EXPECT_FALSE(database.getImpDatabase()->isHaveCustomEntity());
    ASSERT_NE(KcDbCustomEntity::desc(), nullptr);
    addEntity(database, new KcDbCustomEntity());
    EXPECT_TRUE(database.getImpDatabase()->isHaveCustomEntity());
}

// The reactor is added twice, yet each setter logs a single will/changed pair, so a duplicate
// registration is delivered once.
TEST_F(Database, HeaderSettersAnnounceTheirChangesToTheReactors)
{
    KcDbDatabase database;
    KyRecordingReactor reactor;
    database.addReactor(&reactor);
    database.addReactor(&reactor);

    const KcDbObjectId layer = database.clayer();
    // A refused setClayer keeps the old layer, and setInsbase changes its value without telling
    // reactors. Neither call adds to the log.
    EXPECT_EQ(database.setClayer(KcDbObjectId::kNull), Kcad::eInvalidInput);
    EXPECT_EQ(database.clayer(), layer);
    database.setInsbase(KcGePoint3d(1, 2, 3));
    EXPECT_EQ(database.insbase(), KcGePoint3d(1, 2, 3));
    EXPECT_TRUE(reactor.calls.empty());

    EXPECT_EQ(database.setLtscale(2.5), Kcad::eOk);
    EXPECT_EQ(database.ltscale(), 2.5);
    EXPECT_EQ(reactor.calls, (std::vector<std::string>{"will LTSCALE", "changed LTSCALE true"}));

    reactor.calls.clear();
    {
        // While KyDabebaseTempForbiddenReactors is alive, setter notifications are suppressed;
        // they resume once it leaves scope.
        KyDabebaseTempForbiddenReactors suspended(database.getImpDatabase());
        database.setCeltscale(3.0);
    }
    EXPECT_TRUE(reactor.calls.empty());
    database.setCelweight(KcDb::kLnWt030);
    EXPECT_EQ(reactor.calls, (std::vector<std::string>{"will CELWEIGHT", "changed CELWEIGHT true"}));

    reactor.calls.clear();
    // After removal the reactor hears nothing more.
    database.removeReactor(&reactor);
    database.setLtscale(1.0);
    EXPECT_TRUE(reactor.calls.empty());
}

// Two reactors remove themselves during the first notification, and each is called exactly once.
// The recording reactor after them still logs will and changed for both setters, four calls in
// all, so a removal during delivery skips no one.
TEST_F(Database, AReactorMayRemoveItselfWhileItIsTold)
{
    KcDbDatabase database;
    KySelfRemovingReactor first(&database);
    KySelfRemovingReactor second(&database);
    KyRecordingReactor recording;
    database.addReactor(&first);
    database.addReactor(&second);
    database.addReactor(&recording);
    database.setLtscale(2.0);
    database.setLtscale(3.0);
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(second.calls, 1);
    EXPECT_EQ(recording.calls.size(), 4u);
}

// Listeners are told only when the database has a document, and only on the change to modified.
// Repeating true or setting false adds no count.
TEST_F(Database, BecomingModifiedTellsTheDocumentsListenersOnce)
{
    KcDbDatabase database;
    KyTestDocument document(&database);
    KyModifyCounter counter;
    database.setModifyed(true);
    EXPECT_EQ(counter.count, 0);
    database.setModifyed(false);

    database.getImpDatabase()->SetDocument(&document);
    database.setModifyed(true);
    database.setModifyed(true);
    EXPECT_EQ(counter.count, 1);
    EXPECT_EQ(counter.lastDoc, document.GetDocBase());
    database.setModifyed(false);
    EXPECT_FALSE(database.isModifyed());
    EXPECT_EQ(counter.count, 1);
    // Detached before the stack document is destroyed, so the database keeps no pointer to it.
    database.getImpDatabase()->SetDocument(nullptr);
}

// KyTmpSetCurrentLayer sets the current layer for its lifetime and restores the previous one on
// destruction.
TEST_F(Database, TemporaryCurrentLayerIsPutBackAtTheEnd)
{
    KcDbDatabase database;
    const KcDbObjectId zero = database.clayer();
    const KcDbObjectId other = addLayer(database, "Other");
    {
        KyTmpSetCurrentLayer current(other, &database);
        EXPECT_EQ(database.clayer(), other);
    }
    EXPECT_EQ(database.clayer(), zero);
    // Without a current drawing a null database changes nothing.
    KyTmpSetCurrentLayer none(other);
    EXPECT_EQ(database.clayer(), zero);
}

// With event mode 1 and a document attached, adds and erases are gathered and FireobjectAddOrErase
// delivers them as one batch under the command name. It returns false when nothing is pending or
// when the reason is Ky_New or OpenDwg, which drop the pending batch undelivered.
TEST_F(Database, AddAndEraseBatchesReachTheHostUnderTheCommandName)
{
    KcDbDatabase database;
    KyTestDocument document(&database);
    KcDbDatabaseImp* imp = database.getImpDatabase();
    KyBatchListener listener;
    Ky::SetEnableEntityAddOrEraseEvent(1);

    // Without a document nothing is recorded.
    addClosed(database);
    // Without a document nothing is collected, so the pending list stays null.
    EXPECT_EQ(imp->pendingObjectModifications(), nullptr);
    EXPECT_FALSE(imp->FireobjectAddOrErase("LINE"));

    imp->SetDocument(&document);
    addClosed(database);
    // Ky_New discards the pending batch, so the LINE fire that follows finds nothing.
    EXPECT_FALSE(imp->FireobjectAddOrErase("Ky_New"));
    EXPECT_FALSE(imp->FireobjectAddOrErase("LINE"));
    EXPECT_EQ(listener.batches, 0);

    const KcDbObjectId added = addClosed(database);
    const KcDbObjectId erased = addClosed(database);
    {
        KcDbObjectPointer<KyTestObject> object(erased, KcDb::kForWrite);
        ASSERT_EQ(object.m_openStatus, Kcad::eOk);
        object.m_pObject->erase();
    }
    // Unchanged write closes count only in mode 2.
    { KcDbObjectPointer<KyTestObject> object(added, KcDb::kForWrite); }
    ASSERT_TRUE(imp->FireobjectAddOrErase("LINE"));
    EXPECT_EQ(listener.batches, 1);
    EXPECT_EQ(listener.lastDoc, document.GetDocBase());
    EXPECT_EQ(listener.lastReason, "LINE");
    ASSERT_EQ(listener.last.size(), 2u);
    // The batch lists the add of added with kind 2, then the erase of erased with kind 1. The
    // unchanged write close of added in mode 1 added no entry.
    EXPECT_EQ(listener.last[0].handle, added.asOldId());
    EXPECT_EQ(listener.last[0].kind, 2);
    EXPECT_EQ(listener.last[1].handle, erased.asOldId());
    EXPECT_EQ(listener.last[1].kind, 1);
    // A delivered batch is cleared, so an immediate second fire returns false.
    EXPECT_FALSE(imp->FireobjectAddOrErase("LINE"));

    // In mode 2, an unchanged write close is recorded with kind 0, and a null reason arrives as an
    // empty string.
    Ky::SetEnableEntityAddOrEraseEvent(2);
    { KcDbObjectPointer<KyTestObject> object(added, KcDb::kForWrite); }
    ASSERT_TRUE(imp->FireobjectAddOrErase(nullptr));
    EXPECT_EQ(listener.lastReason, "");
    ASSERT_EQ(listener.last.size(), 1u);
    EXPECT_EQ(listener.last[0].kind, 0);

    addClosed(database);
    // ClearObjectModifiedData discards pending entries without delivering them.
    imp->ClearObjectModifiedData();
    EXPECT_FALSE(imp->FireobjectAddOrErase("LINE"));
    addClosed(database);
    EXPECT_FALSE(imp->FireobjectAddOrErase("OpenDwg"));
    EXPECT_EQ(listener.batches, 2);
    imp->SetDocument(nullptr);
}

// A fire called from inside the listener returns false, and nested starts true to show that the
// call ran. Once the outer delivery ends, reactors are no longer suspended and one batch has been
// counted.
TEST_F(Database, ChangesMadeDuringADeliveryStartNoNestedDelivery)
{
    KcDbDatabase database;
    KyTestDocument document(&database);
    KcDbDatabaseImp* imp = database.getImpDatabase();
    imp->SetDocument(&document);
    KyBatchListener listener;
    Ky::SetEnableEntityAddOrEraseEvent(1);
    bool nested = true;
    listener.onDelivery = [&] {
        addClosed(database);
        nested = imp->FireobjectAddOrErase("NESTED");
    };
    addClosed(database);
    ASSERT_TRUE(imp->FireobjectAddOrErase("LINE"));
    EXPECT_FALSE(nested);
    EXPECT_EQ(listener.batches, 1);
    EXPECT_FALSE(imp->IsReactorsSuspended());
    imp->SetDocument(nullptr);
}

// Adds to both sets the members and names of each group holding the entity, skipping unselectable
// groups when the last argument is true. Groups already in the name set are skipped, so the result
// follows whether the id set ends non-empty; with a null name set the call returns false.
TEST_F(Database, GroupQueryCollectsEachGroupOfTheEntityOnce)
{
    KcDbDatabase database;
    const KcDbObjectId entity = appendToModelSpace(database, new KcDbLine());
    const KcDbObjectId a = appendToModelSpace(database, new KcDbLine());
    const KcDbObjectId b = appendToModelSpace(database, new KcDbLine());
    const KcDbObjectId c = appendToModelSpace(database, new KcDbLine());
    // The ASSERTs inside this void lambda return from the lambda only, not from the test.
    const auto addGroup = [&](const char* name, bool selectable, std::vector<KcDbObjectId> members) {
        auto* group = new KcDbGroup(name, selectable);
        for (const KcDbObjectId& member : members)
            group->append(member);
        KcDbDictionary* groups = nullptr;
        ASSERT_EQ(database.getGroupDictionary(groups, KcDb::kForWrite), Kcad::eOk);
        KcDbObjectId id;
        ASSERT_EQ(groups->setAt(name, group, id), Kcad::eOk);
        group->close();
        groups->close();
    };
    addGroup("G1", true, {entity, a});
    addGroup("G2", true, {b, entity});
    addGroup("Other", true, {c});
    addGroup("Hidden", false, {entity, c});

    std::set<KcDbObjectId> ids;
    std::set<KyStringA> names;
    EXPECT_TRUE(database.getEntitiesInTheGroup(entity, ids, &names, true));
    EXPECT_EQ(names, (std::set<KyStringA>{"G1", "G2"}));
    EXPECT_EQ(ids, (std::set<KcDbObjectId>{entity, a, b}));

    // Every group is already named: nothing is added, the answer is the set's.
    std::set<KcDbObjectId> none;
    EXPECT_FALSE(database.getEntitiesInTheGroup(entity, none, &names, true));
    EXPECT_TRUE(none.empty());
    EXPECT_TRUE(database.getEntitiesInTheGroup(entity, ids, &names, true));
    EXPECT_EQ(ids.size(), 3u);

    std::set<KyStringA> all;
    std::set<KcDbObjectId> withHidden;
    // With the last argument false, the unselectable Hidden group is included along with its
    // member c.
    EXPECT_TRUE(database.getEntitiesInTheGroup(entity, withHidden, &all, false));
    EXPECT_EQ(all.count("Hidden"), 1u);
    EXPECT_EQ(withHidden.count(c), 1u);

    EXPECT_FALSE(database.getEntitiesInTheGroup(entity, ids, nullptr, true));
}

// addNeedUpDisplay ignores null ids and sets kDisplayUpdateQueued, not kUndoRecorded, on the ids
// it queues. The queue also records its database.
TEST_F(Database, NeedDisplayUpdateQueueMarksItsIdsWithItsOwnFlag)
{
    KcDbDatabase database;
    KcDbDatabaseImp* imp = database.getImpDatabase();
    const KcDbObjectId first = addClosed(database);
    const KcDbObjectId second = addClosed(database);
    imp->addNeedUpDisplay(first);
    imp->addNeedUpDisplay(KcDbObjectId::kNull);
    EXPECT_TRUE(KyIdList::TestFlags(first, KyIdFlag::kDisplayUpdateQueued));
    EXPECT_FALSE(KyIdList::TestFlags(first, KyIdFlag::kUndoRecorded));
    EXPECT_EQ(imp->needUpDisplayIds().ids, (std::vector<KcDbObjectId>{first}));
    EXPECT_EQ(imp->needUpDisplayIds().database, &database);

    // clearNeedUpDisplay(false) empties the queue but leaves the flags set, while true also clears
    // them.
    imp->clearNeedUpDisplay(false);
    EXPECT_TRUE(imp->needUpDisplayIds().ids.empty());
    EXPECT_TRUE(KyIdList::TestFlags(first, KyIdFlag::kDisplayUpdateQueued));

    imp->addNeedUpDisplay(second);
    imp->clearNeedUpDisplay(true);
    EXPECT_FALSE(KyIdList::TestFlags(second, KyIdFlag::kDisplayUpdateQueued));

    // Taken ascending and each once, whatever the order and repeats queued.
    imp->addNeedUpDisplay(second);
    imp->addNeedUpDisplay(first);
    imp->addNeedUpDisplay(second);
    EXPECT_EQ(imp->takeNeedUpDisplay(), (std::vector<KcDbObjectId>{std::min(first, second), std::max(first, second)}));
    EXPECT_TRUE(imp->needUpDisplayIds().ids.empty());
    EXPECT_FALSE(imp->needUpDisplayIds().waiting);
    // takeNeedUpDisplay leaves the queued flag on the ids it returned and resets waiting.
    EXPECT_TRUE(KyIdList::TestFlags(second, KyIdFlag::kDisplayUpdateQueued));
}

// getGeomExtents skips the entities on the frozen layer and the off layer, but it counts layer 0
// even though layer 0 is turned off here. Only the unit line at the origin, added on the current
// layer 0, contributes.
TEST_F(Database, BlockExtentsSkipFrozenAndOffLayersButNotLayerZero)
{
    KcDbDatabase database;
    appendToModelSpace(database, new KcDbLine(KcGePoint3d(0, 0, 0), KcGePoint3d(1, 1, 0)));
    auto* frozen = new KcDbLine(KcGePoint3d(-50, -50, 0), KcGePoint3d(-40, -40, 0));
    frozen->setLayer(addLayer(database, "Frozen", true, false));
    appendToModelSpace(database, frozen);
    auto* off = new KcDbLine(KcGePoint3d(40, 40, 0), KcGePoint3d(50, 50, 0));
    off->setLayer(addLayer(database, "Off", false, true));
    appendToModelSpace(database, off);
    {
        KcDbObjectPointer<KcDbLayerTableRecord> zero(database.zeroLayerId(), KcDb::kForWrite);
        ASSERT_EQ(zero.m_openStatus, Kcad::eOk);
        zero.m_pObject->setIsOff(true);
    }

    KcDbObjectPointer<KcDbBlockTableRecord> space(database.modelSpace(), KcDb::kForRead);
    ASSERT_EQ(space.m_openStatus, Kcad::eOk);
    KcDbExtents extents;
    ASSERT_EQ(space.m_pObject->getBlockTableRecordImp()->getGeomExtents(extents, false), Kcad::eOk);
    EXPECT_EQ(extents.minPoint(), KcGePoint3d(0, 0, 0));
    EXPECT_EQ(extents.maxPoint(), KcGePoint3d(1, 1, 0));
}

TEST_F(Database, DatabasesBuiltOnTwoThreadsAtOnceGetTheSameFixedHandles)
{
    struct Result
    {
        uint64_t modelSpace = 0;
        uint64_t firstFree = 0;
    };
    Result results[2];
    // Each thread builds 20 databases. It keeps the first round's result and any round whose model
    // space was not at 0x7, so a wrong handle from any round survives to the checks.
    const auto build = [](Result* result) {
        for (int round = 0; round < 20; ++round) {
            KcDbDatabase database;
            KcDbHandle handle;
            KcDbObjectPointer<KcDbBlockTableRecord> space(database.modelSpace(), KcDb::kForRead);
            if (space.m_openStatus == Kcad::eOk)
                space.m_pObject->getAcDbHandle(handle);
            if (round == 0 || handle.value() != 0x7) {
                result->modelSpace = handle.value();
                result->firstFree = database.getImpDatabase()->AllocHandle().value();
            }
        }
    };
    std::thread first(build, &results[0]);
    std::thread second(build, &results[1]);
    first.join();
    second.join();
    // Construction left the process-wide close option as it found it.
    EXPECT_TRUE(Ky::arxData().closeOption);
    for (const Result& result : results) {
        EXPECT_EQ(result.modelSpace, 0x7u);
        EXPECT_EQ(result.firstFree, 0x12Du);
    }
}

TEST_F(Database, ClearingTheContentsOfADocumentsDatabaseEmptiesItsDisplayTable)
{
    auto* database = new KcDbDatabase();
    KyTestDocument document(database);
    database->getImpDatabase()->SetDocument(&document);
    KyDispalyTable* table = document.GetDocBase()->DispalyTable();
    int handle = 0;
    // A stack int serves as non-null display data; only its address is stored.
    table->SetCurDisplayData(&handle);
    delete database;
    EXPECT_EQ(table->DisplayHandle(), nullptr);
}

// An object that, when the database frees it, counts the display handles
// its document's table still holds.
class HandleCountingObject : public KyTestObject
{
public:
    // Neither pointer is owned; both must outlive the object, which the database frees when the
    // database is deleted.
    HandleCountingObject(const KyDispalyTable* table, int* handlesAtFree) : m_table(table), m_count(handlesAtFree) {}
    // Reads the table at free time and writes the count through the pointer, so the test can see
    // the order of teardown.
    ~HandleCountingObject() override
    {
        std::vector<void*> handles;
        m_table->GetAllDisplayHandle(handles);
        *m_count = int(handles.size());
    }

private:
    const KyDispalyTable* m_table;
    int* m_count;
};

// The display record from CreateRecord must be released before the database frees its objects, so
// no handles remain when the object's destructor runs. handlesAtFree starts at -1 to show that the
// destructor ran.
TEST_F(Database, ClearingADrawnDocumentsDatabaseReleasesItsDisplayHandlesBeforeItsObjects)
{
    auto* database = new KcDbDatabase();
    KyTestDocument document(database);
    database->getImpDatabase()->SetDocument(&document);
    KyDispalyTable* table = document.GetDocBase()->DispalyTable();
    table->SetCurDisplayData(table->CreateRecord(nullptr));
    int handlesAtFree = -1;
    auto* object = new HandleCountingObject(table, &handlesAtFree);
    KcDbObjectId id;
    ASSERT_EQ(database->addKcDbObject(id, object), Kcad::eOk);
    object->close();
    delete database;
    EXPECT_EQ(handlesAtFree, 0);
    EXPECT_EQ(table->DisplayHandle(), nullptr);
}

// kcdbCurDwg follows the kernel's active document: it is null with none and returns that
// document's database once one is set. kcedGetVar then accepts the lowercase name and returns the
// current layer's name, and that string must be freed with kcutDelString.
TEST_F(Database, CurrentDrawingIsTheActiveDocumentsDatabase)
{
    EXPECT_EQ(Ky::kcdbCurDwg(), nullptr);
    {
        // Without a current drawing there is nothing to switch.
        KyDisableUndo nothing;
    }
    resbuf out{};
    EXPECT_EQ(CKySysVar::kcedGetVar("CLAYER", &out, nullptr), KyRb::kError);

    KyDocArx doc;
    Ky::SetKernelActiveDoc(&doc);
    EXPECT_EQ(Ky::kcdbCurDwg(), &doc.DataBase());
    ASSERT_EQ(CKySysVar::kcedGetVar("clayer", &out, nullptr), KyRb::kNorm);
    EXPECT_STREQ(out.value.string, "0");
    Ky::kcutDelString(out.value.string);

    KyUndo* undo = doc.DataBase().undoController();
    // KyDisableUndo turns recording off for its lifetime and turns it back on when it leaves
    // scope.
    undo->EnableRecordUndo(true);
    {
        KyDisableUndo disabled;
        EXPECT_FALSE(undo->IsRecordUndo());
    }
    EXPECT_TRUE(undo->IsRecordUndo());
    Ky::SetKernelActiveDoc(nullptr);
}

// A layout manager without a database reports a null current layout; once given a database, it
// reports that database's current layout.
TEST_F(Database, LayoutManagerAnswersTheCurrentLayoutOfItsDatabase)
{
    KcDbLayoutManager manager;
    EXPECT_EQ(manager.database(), nullptr);
    EXPECT_TRUE(manager.currentLayoutId().isNull());
    KcDbDatabase database;
    manager.SetDatabase(&database);
    EXPECT_EQ(manager.currentLayoutId(), database.currentLayoutId());
    EXPECT_FALSE(manager.currentLayoutId().isNull());
}
