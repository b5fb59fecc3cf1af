/*
 * Checks how ArxData state ties into documents and databases. It covers the scratch drawing record
 * ArxData builds when constructed and frees on release, and the three side tables that engine init
 * creates. It also covers two scope guards that switch a database or object setting off or on and
 * put it back, and the undo mark a command start leaves in a document's database. The fixture
 * tests get a set-up engine from EngineTest and DatabaseTest. The first test builds its own
 * ArxData and destroys the event manager singleton itself.
 */
#include <gtest/gtest.h>

#include "ArxData.h"
#include "KcDbDatabase.h"
#include "KcDbDatabaseImp.h"
#include "KyArxScopeGuards.h"
#include "KyDbTestObjects.h"
#include "KyDocArx.h"
#include "KyIdList.h"
#include "KySystemEventManager.h"
#include "KyUndo.h"
#include "database/KyArxSystemEventReactor.h"
#include "database/KyObjectSideTables.h"
#include "entities/stuODDrawingEntityGLExchangeData.h"

namespace
{
// A freshly built ArxData holds a list of exactly one record whose pointers are all null and whose
// counts, colour and value are all zero. Release sets the list pointer to null, and init after
// release builds a one-record list again.
TEST(ArxDataRecords, ConstructionGivesOneZeroedDrawingRecordAndReleaseFreesIt)
{
    ArxData data;
    ASSERT_NE(data.extraDrawingRecords, nullptr);
    ASSERT_EQ(data.extraDrawingRecords->size(), 1u);
    const ODDRAWING::stuODDrawingEntityGLExchangeData* record = data.extraDrawingRecords->front();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->points, nullptr);
    EXPECT_EQ(record->pointCount, 0);
    EXPECT_EQ(record->indices, nullptr);
    EXPECT_EQ(record->indexCount, 0);
    EXPECT_EQ(record->linePoints, nullptr);
    EXPECT_EQ(record->linePointCount, 0);
    EXPECT_EQ(record->color, 0u);
    EXPECT_EQ(record->value, 0u);
    data.release();
    EXPECT_EQ(data.extraDrawingRecords, nullptr);
    // A restart brings the scratch record back.
    data.init();
    ASSERT_NE(data.extraDrawingRecords, nullptr);
    EXPECT_EQ(data.extraDrawingRecords->size(), 1u);
    data.release();
    // This test has no engine fixture, so it destroys the event manager singleton itself to leave
    // no instance behind for later tests.
    KySystemEventManager::destroyInstance();
}

using EngineSideTables = EngineTest;

// Only a lower bound on the bucket count is checked, because unordered containers may round a
// requested count up. A max load factor of 1.0 is the standard container default, and each of the
// three tables is checked for it.
TEST_F(EngineSideTables, InitCreatesThreeEmptyTablesOfEightBuckets)
{
    KyObjectSideTables* tables = Ky::objectSideTables();
    ASSERT_NE(tables, nullptr);
    EXPECT_TRUE(tables->xdata.empty());
    EXPECT_TRUE(tables->extensionDictionaries.empty());
    EXPECT_TRUE(tables->polylineCaches.empty());
    EXPECT_GE(tables->xdata.bucket_count(), 8u);
    EXPECT_FLOAT_EQ(tables->xdata.max_load_factor(), 1.0f);
    EXPECT_FLOAT_EQ(tables->extensionDictionaries.max_load_factor(), 1.0f);
    EXPECT_FLOAT_EQ(tables->polylineCaches.max_load_factor(), 1.0f);
}

using DatabaseGuards = DatabaseTest;

// Each guard saves the value it finds. The inner guard therefore saves false, and its exit leaves
// the setting off until the outer guard restores true. The second database shows that only the
// guarded database changes.
TEST_F(DatabaseGuards, NoAutoUpdateGraphicsRestoresTheDatabaseSetting)
{
    KcDbDatabase database;
    KcDbDatabase other;
    KcDbDatabaseImp* imp = database.getImpDatabase();
    EXPECT_TRUE(imp->IsAutoUpdateGraphics());
    {
        CNoAutoUpdateGraphicsManager outer(&database);
        EXPECT_FALSE(imp->IsAutoUpdateGraphics());
        EXPECT_TRUE(other.getImpDatabase()->IsAutoUpdateGraphics());
        {
            CNoAutoUpdateGraphicsManager inner(&database);
            EXPECT_FALSE(imp->IsAutoUpdateGraphics());
        }
        EXPECT_FALSE(imp->IsAutoUpdateGraphics());
    }
    EXPECT_TRUE(imp->IsAutoUpdateGraphics());

    // A database that had it off keeps it off.
    imp->SetAutoUpdateGraphics(false);
    {
        CNoAutoUpdateGraphicsManager guard(&database);
    }
    EXPECT_FALSE(imp->IsAutoUpdateGraphics());

    // A guard built on a null database must construct and destroy without touching any database.
    CNoAutoUpdateGraphicsManager none(nullptr);
}

// This is the same save-and-restore rule for a single flag bit on an object id. The guard sets
// kUpdateGraphicsOnClose and on exit puts back only that bit, as it found it.
TEST_F(DatabaseGuards, UpdateOnCloseMarkPutsBackTheSavedBit)
{
    KcDbDatabase database;
    const KcDbObjectId id = addClosed(database);
    const uint16_t mark = KyIdFlag::kUpdateGraphicsOnClose;
    ASSERT_FALSE(KyIdList::TestFlags(id, mark));
    {
        CTempOnCloseImpUpdateGraphics outer(id);
        EXPECT_TRUE(KyIdList::TestFlags(id, mark));
        {
            CTempOnCloseImpUpdateGraphics inner(id);
            EXPECT_TRUE(KyIdList::TestFlags(id, mark));
        }
        EXPECT_TRUE(KyIdList::TestFlags(id, mark));
    }
    EXPECT_FALSE(KyIdList::TestFlags(id, mark));

    // A mark that was already there stays; the other bits are not touched.
    KyIdList::SetFlags(id, mark, true);
    // The highlight bit is recorded before the guard, so the later check proves the guard leaves
    // other flag bits as they were.
    const bool highlighted = KyIdList::TestFlags(id, KyIdFlag::kHighlighted);
    {
        CTempOnCloseImpUpdateGraphics guard(id);
    }
    EXPECT_TRUE(KyIdList::TestFlags(id, mark));
    EXPECT_EQ(KyIdList::TestFlags(id, KyIdFlag::kHighlighted), highlighted);

    // The guard must accept a null id.
    CTempOnCloseImpUpdateGraphics none(KcDbObjectId::kNull);
}

using CommandUndoMark = EngineTest;

// Starting a command pushes one kCommandMark unit onto the document database's undo list, named
// after the command and with zero flags. No unit is pushed when the event flags include
// kNoUndoMark. The extra 0x2 bit shows that other bits neither cause nor block the mark.
TEST_F(CommandUndoMark, StartOfACommandMarksTheDocumentDatabaseUnlessItsFlagsSayNot)
{
    KyDocArx doc;
    KyUndo* undo = doc.DataBase().undoController();
    ASSERT_NE(undo, nullptr);
    // Recording is switched on explicitly, because a switched-off recorder takes no mark, as the
    // next test shows.
    undo->EnableRecordUndo(true);
    KySystemEventManager* manager = KySystemEventManager::getInstance();

    manager->fireStartRunCommand(&doc, KcEdCommandEvent(KyArxSystemEventReactor::kNoUndoMark | 0x2, "MOVE"));
    EXPECT_TRUE(undo->UndoDataIsEmpty());

    manager->fireStartRunCommand(&doc, KcEdCommandEvent(0x2, "LINE"));
    ASSERT_EQ(undo->UndoUnits().size(), 1u);
    const KyUndo::stuUdUnit* mark = undo->UndoUnits().back();
    EXPECT_EQ(mark->kind, KyUndo::kCommandMark);
    EXPECT_STREQ(mark->name, "LINE");
    EXPECT_EQ(mark->flags, 0u);

    // The end of a command and documents without a database leave no mark.
    manager->fireEndRunCommand(&doc, KcEdCommandEvent(0, "LINE"));
    // A document built without a database, and a null document, must both be ignored, so the count
    // stays at the single LINE mark.
    KyTestDocBase plain(nullptr);
    manager->fireStartRunCommand(&plain, KcEdCommandEvent(0, "CIRCLE"));
    manager->fireStartRunCommand(nullptr, KcEdCommandEvent(0, "CIRCLE"));
    EXPECT_EQ(undo->UndoUnits().size(), 1u);
}

// With recording disabled, a command start leaves the undo data empty.
TEST_F(CommandUndoMark, RecorderSwitchedOffTakesNoMark)
{
    KyDocArx doc;
    KyUndo* undo = doc.DataBase().undoController();
    ASSERT_NE(undo, nullptr);
    undo->EnableRecordUndo(false);
    KySystemEventManager::getInstance()->fireStartRunCommand(&doc, KcEdCommandEvent(0, "LINE"));
    EXPECT_TRUE(undo->UndoDataIsEmpty());
}
} // namespace
