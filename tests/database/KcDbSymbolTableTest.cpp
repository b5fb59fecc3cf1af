/*
 * Exercises symbol tables through the block table and its records: anonymous names, byte-exact
 * lookup, erased entries kept in the name map, renames, removal, iterators, undo and copy filing
 * of the map, ownership, deep cloning and the database's table accessors. ScratchTable gives a
 * test a fresh block table in the fixture's database. The table stays open for write while the
 * ScratchTable lives and is closed by its destructor. The helpers open records through
 * KcDbObjectPointer, which closes them at the end of its scope. Name lookups go through the
 * table's name map, which is keyed by the exact bytes of each name.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "KcDbCloneIdMapping.h"
#include "KcDbDwgFilerImplement.h"
#include "KcDbSymbolTableImp.h"
#include "KcDbSymbolTableIterator.h"
#include "KcDbSymbolTableRecord.h"
#include "KcDbSymbolTableRecordImp.h"
#include "KyDrawingFixture.h"
#include "KyIdList.h"

namespace
{
using SymbolTable = DrawingTest;

// A block table of its own in the fixture's database, open for write while it lives.
class ScratchTable
{
public:
    // addKcDbObject leaves the new table open for write, which is why the destructor closes it.
    explicit ScratchTable(KcDbDatabase& database) : m_table(new KcDbBlockTable())
    {
        database.addKcDbObject(m_id, m_table);
    }
    ~ScratchTable() { m_table->close(); }

    KcDbBlockTable* operator->() const { return m_table; }
    KcDbBlockTable* get() const { return m_table; }
    KcDbSymbolTable* base() const { return m_table; }
    KcDbSymbolTableImp* imp() const { return m_table->getbSymbolTableImp(); }

    // Adds a closed block record under `name` and returns its id.
    KcDbObjectId add(const char* name) const
    {
        auto* record = new KcDbBlockTableRecord();
        record->setName(name);
        KcDbObjectId id;
        // EXPECT rather than ASSERT, because this function returns a value.
        EXPECT_EQ(m_table->add(id, record), Kcad::eOk);
        record->close();
        return id;
    }
    // The name a record added as `name` ends up with.
    KyStringA nameAfterAdd(const char* name) const
    {
        // The name is read back after the add, because the add may rename an anonymous record.
        auto* record = new KcDbBlockTableRecord();
        record->setName(name);
        EXPECT_EQ(m_table->add(record), Kcad::eOk);
        KyStringA result;
        record->getName(result);
        record->close();
        return result;
    }

private:
    KcDbBlockTable* m_table;
    KcDbObjectId m_id;
};

void eraseRecord(const KcDbObjectId& id)
{
    // The pointer closes the erased record when the function returns.
    KcDbObjectPointer<KcDbSymbolTableRecord> record(id, KcDb::kForWrite);
    ASSERT_EQ(record.m_openStatus, Kcad::eOk);
    record.m_pObject->erase();
}

Kcad::ErrorStatus rename(const KcDbObjectId& id, const char* name)
{
    KcDbObjectPointer<KcDbSymbolTableRecord> record(id, KcDb::kForWrite, true);
    EXPECT_EQ(record.m_openStatus, Kcad::eOk);
    // The record is opened for write, and setName's status is returned; the record is closed on
    // return.
    return record.m_pObject->setName(name);
}

KcDbObjectId idOf(const ScratchTable& table, const char* name, bool getErased = false)
{
    KcDbObjectId id;
    // Any failed lookup gives kNull, so tests compare against a single value.
    return table->getAt(name, id, getErased) == Kcad::eOk ? id : KcDbObjectId::kNull;
}

std::vector<KcDbObjectId> visit(KcDbSymbolTableIterator& iterator, bool forward, bool skipDeleted)
{
    return visitIds(iterator, forward, skipDeleted,
                    [](KcDbSymbolTableIterator& at, KcDbObjectId& id) { at.getRecordId(id); });
}

TEST_F(SymbolTable, AddGivesAnonymousRecordsTheNextFreeName)
{
    struct Case
    {
        std::vector<const char*> present;
        std::vector<const char*> added;
        std::vector<std::string> expected;
    } cases[] = {
        {{}, {"*U", "*u"}, {"*UKY1", "*UKY2"}},
        {{"*UKY7", "*UKYA"}, {"*U"}, {"*UKY8"}},
        {{"*PAPER", "*PAPER3"}, {"*PAPER"}, {"*PAPER4"}},
        {{"*UKY9"}, {"*UKY5"}, {"*UKY5"}},
        {{"*UKY 3", "*UKY-12", "*UKY1.5", "*UKY4"}, {"*U"}, {"*UKY5"}},
        // A record without a name is anonymous too: one name for all would
        // make them one record in a saved drawing.
        {{"*UKY2"}, {"", "", "*U"}, {"*UKY3", "*UKY4", "*UKY5"}},
    };
    for (const Case& c : cases) {
        ScratchTable table(*database);
        for (const char* name : c.present)
            table.add(name);
        for (size_t i = 0; i < c.added.size(); ++i)
            EXPECT_EQ(table.nameAfterAdd(c.added[i]), c.expected[i]) << c.added[i];
    }
}

TEST_F(SymbolTable, AnonymousNumbersBeyondThirtyTwoBitsNeverWrapOntoPresentNames)
{
    ScratchTable table(*database);
    // One number does not fit 32 bits and another is the largest signed 32-bit value. The name
    // picked, *UKY2, is not already in the map, and the size goes to 4.
    table.add("*UKY99999999999999999999");
    table.add("*UKY2147483647");
    table.add("*UKY1");
    const KyStringA name = table.nameAfterAdd("*U");
    EXPECT_EQ(name.compare(0, 4, "*UKY"), 0);
    EXPECT_EQ(table->getSize(), 4);
    EXPECT_EQ(table.imp()->nameMap().count(name), 1u) << name;
    EXPECT_EQ(name, "*UKY2");
}

TEST_F(SymbolTable, CounterFormSkipsTakenNamesAndNextIndexFollowsTheLargestNumber)
{
    ScratchTable table(*database);
    EXPECT_EQ(table.imp()->nextAnonymityIndex("*U"), 1u);
    table.add("*U5");
    table.add("*U6");
    uint32_t counter = 5;
    // Starting from 5, the names *U5 and *U6 are taken, so *U7 is returned and counter is left at
    // 8, one past the number used.
    EXPECT_EQ(table.imp()->createAnonymityName("*U", &counter), "*U7");
    EXPECT_EQ(counter, 8u);
    // The next index is one past the largest number present: 6 + 1.
    EXPECT_EQ(table.imp()->nextAnonymityIndex("*U"), 7u);
    EXPECT_EQ(table.imp()->nextAnonymityIndex(nullptr), 1u);
    // The table's own form uses the *UKY prefix and starts at 1.
    EXPECT_EQ(table->createAnonymityName(), "*UKY1");
}

TEST_F(SymbolTable, AnonymityOfNames)
{
    struct Case
    {
        const char* name;
        bool recordAnswer;
        bool tableAnswer;
    } cases[] = {
        {"KyDrawLinetypeShp", true, false},
        {"*", true, true},
        {"", false, false},
        {"Layer1", false, false},
    };
    for (const Case& c : cases) {
        KcDbSymbolTableRecord record;
        record.getKcDbSymbolTableRecordImp()->setName(c.name);
        EXPECT_EQ(record.isAnonymity(), c.recordAnswer) << c.name;
        EXPECT_EQ(KcDbSymbolTableImp::isAnonymityName(c.name), c.tableAnswer) << c.name;
    }
}

TEST_F(SymbolTable, LookupIsByteExactAndKeepsErasedEntries)
{
    ScratchTable table(*database);
    const KcDbObjectId layer = table.add("Layer1");
    KcDbObjectId id;
    // Lookup is byte-exact, so a lower-case spelling misses.
    EXPECT_EQ(table->getAt("layer1", id), Kcad::eKeyNotFound);
    EXPECT_EQ(idOf(table, "Layer1"), layer);

    eraseRecord(layer);
    // An erased record is found only when erased entries are asked for. has still sees it, but
    // getSize counts only live records.
    EXPECT_EQ(table->getAt("Layer1", id, false), Kcad::eKeyNotFound);
    EXPECT_EQ(idOf(table, "Layer1", true), layer);
    EXPECT_TRUE(table->has("Layer1"));
    EXPECT_EQ(table->getSize(), 0);

    const KcDbObjectId again = table.add("Layer1");
    // A new live record under the same name is what a default lookup returns.
    EXPECT_EQ(idOf(table, "Layer1"), again);
    EXPECT_EQ(table->getSize(), 1);

    const KcDbObjectId first = table.add("Twin");
    // A second live record with the same name does not replace the first in lookups.
    table.add("Twin");
    EXPECT_EQ(idOf(table, "Twin"), first);
}

TEST_F(SymbolTable, NamesOrderAsUnsignedBytesWithoutCaseFolding)
{
    ScratchTable table(*database);
    for (const char* name : {"b", "\xc3\xa9", "B", "ab", "a", "1", "*X"})
        table.add(name);
    std::vector<std::string> order;
    for (const auto& entry : table.imp()->nameMap())
        order.push_back(entry.first);
    // Unsigned byte order: '*' (42) < '1' (49) < 'B' (66) < 'a' (97). "ab" follows "a" as a longer
    // string with the same start. The two-byte name sorts last because its bytes are above every
    // ASCII byte.
    EXPECT_EQ(order, (std::vector<std::string>{"*X", "1", "B", "a", "ab", "b", "\xc3\xa9"}));
}

TEST_F(SymbolTable, TypedLookupReportsWrongClassesWhereTheBaseFormSaysNotFound)
{
    ScratchTable table(*database);
    auto* plain = new KcDbSymbolTableRecord();
    plain->setName("Plain");
    EXPECT_EQ(table.base()->add(plain), Kcad::eOk);
    plain->close();

    KcDbBlockTableRecord* block = nullptr;
    // The typed lookup reports the wrong class and leaves the output null; the base lookup opens
    // the same record.
    EXPECT_EQ(table->getAt("Plain", block, KcDb::kForRead), Kcad::eWrongObjectType);
    EXPECT_EQ(block, nullptr);
    KcDbSymbolTableRecord* record = nullptr;
    ASSERT_EQ(table.base()->getAt("Plain", record, KcDb::kForRead), Kcad::eOk);
    EXPECT_TRUE(record->isReadEnabled());
    record->close();

    const KcDbObjectId blockId = table.add("Block");
    KcDbObjectPointer<KcDbBlockTableRecord> held(blockId, KcDb::kForWrite);
    // While the record is held open for write, the typed lookup reports that, but the base lookup
    // answers eKeyNotFound as if the name were missing.
    EXPECT_EQ(table->getAt("Block", block, KcDb::kForRead), Kcad::eWasOpenForWrite);
    EXPECT_EQ(table.base()->getAt("Block", record, KcDb::kForRead), Kcad::eKeyNotFound);
    EXPECT_EQ(table.base()->getAt("None", record, KcDb::kForRead), Kcad::eKeyNotFound);
}

TEST_F(SymbolTable, IteratorAndRenameRules)
{
    ScratchTable table(*database);
    const KcDbObjectId a = table.add("A");
    table.add("Live");
    const KcDbObjectId gone = table.add("Gone");
    eraseRecord(gone);

    KcDbBlockTableIterator* first = nullptr;
    ASSERT_EQ(table->newIterator(first), Kcad::eOk);
    KcDbBlockTableIterator* second = nullptr;
    // Only one iterator may be open on a table; the second request fails and its output stays
    // null.
    EXPECT_EQ(table->newIterator(second), Kcad::eTableIteratorOpen);
    EXPECT_EQ(second, nullptr);
    // While an iterator is open a record cannot take a new name, but setting its current name
    // succeeds.
    EXPECT_EQ(rename(a, "Other"), Kcad::eInvalidInput);
    EXPECT_EQ(rename(a, "A"), Kcad::eOk);
    EXPECT_EQ(nameOf(a), "A");
    delete first;
    ASSERT_EQ(table->newIterator(second), Kcad::eOk);
    delete second;

    // A name held by a live record is refused. A name held only by an erased record can be taken
    // over.
    EXPECT_EQ(rename(a, "Live"), Kcad::eInvalidInput);
    EXPECT_EQ(nameOf(a), "A");
    EXPECT_EQ(rename(a, "Gone"), Kcad::eOk);
    EXPECT_EQ(idOf(table, "Gone"), a);

    // An empty name makes the record anonymous: it gets a *UKY name, and the record can be found
    // under it.
    EXPECT_EQ(rename(a, ""), Kcad::eOk);
    EXPECT_EQ(nameOf(a).compare(0, 4, "*UKY"), 0);
    EXPECT_EQ(idOf(table, nameOf(a).c_str()), a);

    KcDbBlockTableRecord loose;
    // Outside a table an empty or null name is refused.
    EXPECT_EQ(loose.setName(""), Kcad::eInvalidInput);
    EXPECT_EQ(loose.setName(nullptr), Kcad::eInvalidInput);
}

TEST_F(SymbolTable, RenameThatOnlyChangesCaseMovesTheEntry)
{
    ScratchTable table(*database);
    const KcDbObjectId layer = table.add("Layer1");
    EXPECT_EQ(rename(layer, "LAYER1"), Kcad::eOk);
    EXPECT_EQ(idOf(table, "LAYER1"), layer);
    KcDbObjectId id;
    // After the case-only rename, the old spelling is gone even when erased entries are searched.
    EXPECT_EQ(table->getAt("Layer1", id, true), Kcad::eKeyNotFound);
}

TEST_F(SymbolTable, ErasedRecordsActOnTheirOwnEntry)
{
    ScratchTable table(*database);
    const KcDbObjectId erased = table.add("A");
    eraseRecord(erased);
    const KcDbObjectId live = table.add("A");

    // Renaming the erased record moves only its own entry; the live record under "A" is untouched.
    EXPECT_EQ(rename(erased, "B"), Kcad::eOk);
    EXPECT_EQ(idOf(table, "A"), live);
    EXPECT_EQ(idOf(table, "B", true), erased);

    // Removing by the erased record's id takes out its entry, not the live "A".
    EXPECT_TRUE(table->remove(erased));
    EXPECT_FALSE(table->has("B"));
    EXPECT_EQ(idOf(table, "A"), live);
    // Its entry is gone: removing it again changes nothing.
    EXPECT_TRUE(table->remove(erased));
    EXPECT_EQ(idOf(table, "A"), live);
}

TEST_F(SymbolTable, RemoveTakesOnlyTheEntryOut)
{
    ScratchTable table(*database);
    const KcDbObjectId a = table.add("A");
    const KcDbObjectId b = table.add("B");
    // Removing by name takes out only the map entry: the record is not erased and keeps its name.
    // A missing name still returns true.
    EXPECT_TRUE(table->remove("A"));
    EXPECT_TRUE(table->remove("Missing"));
    EXPECT_FALSE(table->has("A"));
    EXPECT_FALSE(KyIdList::IsNullOrErased(a));
    EXPECT_EQ(nameOf(a), "A");
    EXPECT_TRUE(table->remove(b));
    EXPECT_EQ(table->getSize(), 0);
    // A null id, or an id that is not a record of this table, returns false.
    EXPECT_FALSE(table->remove(KcDbObjectId::kNull));
    EXPECT_FALSE(table->remove(blockTableId));
}

TEST_F(SymbolTable, UndoImagesCarryTheNameMapAndLeaveALiveIteratorDone)
{
    ScratchTable table(*database);
    const KcDbObjectId a = table.add("A");
    const KcDbObjectId b = table.add("B");
    const KcDbObjectId erased = table.add("C");
    eraseRecord(erased);
    const KcDbSymbolTableImp::NameMap before = table.imp()->nameMap();
    // The same table is filed twice, once through an undo filer and once through a copy filer.
    KcDbDwgFilerImplement undoImage(KcDb::kUndoFiler, KcDb::kKyEntityFileVersionCurrent);
    KcDbDwgFilerImplement copy(KcDb::kCopyFiler, KcDb::kKyEntityFileVersionCurrent);
    ASSERT_EQ(table->dwgOut(&undoImage), Kcad::eOk);
    ASSERT_EQ(table->dwgOut(&copy), Kcad::eOk);

    EXPECT_TRUE(table->remove("A"));
    EXPECT_TRUE(table->remove(b));
    table.add("D");
    copy.seek(0, 0);
    // Reading the copy image back does not restore the name map, so "A" stays absent.
    ASSERT_EQ(table->dwgIn(&copy), Kcad::eOk);
    EXPECT_FALSE(table->has("A"));

    KcDbSymbolTableIterator* iterator = nullptr;
    ASSERT_EQ(table.base()->newIterator(iterator), Kcad::eOk);
    undoImage.seek(0, 0);
    // Reading the undo image puts back the exact earlier map, including the erased entry. An
    // iterator open across it is left done.
    ASSERT_EQ(table->dwgIn(&undoImage), Kcad::eOk);
    EXPECT_TRUE(iterator->done());
    delete iterator;
    EXPECT_TRUE(table.imp()->nameMap() == before);
    EXPECT_EQ(idOf(table, "A"), a);
    EXPECT_EQ(idOf(table, "C", true), erased);
}

TEST_F(SymbolTable, RemoveNeedsTheTableOpenForWrite)
{
    KcDbObjectPointer<KcDbBlockTable> table(blockTableId, KcDb::kForRead);
    ASSERT_EQ(table.m_openStatus, Kcad::eOk);
    // Removing by name or by id on a table opened for read throws, and the entry remains.
    EXPECT_THROW(table.m_pObject->remove("*Model_Space"), std::logic_error);
    EXPECT_THROW(table.m_pObject->remove(modelSpaceId), std::logic_error);
    EXPECT_TRUE(table.m_pObject->has("*Model_Space"));
}

TEST_F(SymbolTable, HasByIdCountsRecordsOfOtherTablesWhoseNameIsPresent)
{
    ScratchTable table(*database);
    ScratchTable other(*database);
    const KcDbObjectId mine = table.add("Shared");
    const KcDbObjectId theirs = other.add("Shared");
    const KcDbObjectId elsewhere = other.add("Elsewhere");
    EXPECT_TRUE(table->has(mine));
    // has by id is true for another table's record whose name is in this map. A name found only in
    // the other table gives false.
    EXPECT_TRUE(table->has(theirs));
    EXPECT_FALSE(table->has(elsewhere));
    EXPECT_FALSE(table->has(blockTableId));
    // The record of the other table keeps its own entry.
    EXPECT_TRUE(table->remove(theirs));
    EXPECT_EQ(idOf(table, "Shared"), mine);
}

TEST_F(SymbolTable, IteratorsWalkTheNamesAndSeekWithinTheirTable)
{
    ScratchTable table(*database);
    const KcDbObjectId a = table.add("A");
    const KcDbObjectId b = table.add("B");
    const KcDbObjectId c = table.add("C");
    ScratchTable other(*database);
    const KcDbObjectId foreign = other.add("A");

    KcDbBlockTableIterator* iterator = nullptr;
    ASSERT_EQ(table->newIterator(iterator, false, true), Kcad::eOk);
    // Walking backward while skipping deleted records gives C, B, A; past the end, getRecordId
    // reports eIteratorDone.
    EXPECT_EQ(visit(*iterator, false, true), (std::vector<KcDbObjectId>{c, b, a}));
    KcDbObjectId id;
    EXPECT_EQ(iterator->getRecordId(id), Kcad::eIteratorDone);
    // A done iterator stays done.
    iterator->step(true, true);
    EXPECT_TRUE(iterator->done());

    // Seeking a record of another table is refused and leaves the iterator done. A null id or a
    // null record gives eNullObjectId.
    EXPECT_EQ(iterator->seek(foreign), Kcad::eInvalidInput);
    EXPECT_TRUE(iterator->done());
    EXPECT_EQ(iterator->seek(KcDbObjectId::kNull), Kcad::eNullObjectId);
    EXPECT_EQ(iterator->seek(static_cast<const KcDbBlockTableRecord*>(nullptr)), Kcad::eNullObjectId);
    ASSERT_EQ(iterator->seek(b), Kcad::eOk);
    KcDbBlockTableRecord* record = nullptr;
    ASSERT_EQ(iterator->getRecord(record, KcDb::kForRead), Kcad::eOk);
    EXPECT_EQ(record->objectId(), b);
    record->close();

    // Taking out the entry under the iterator moves it on.
    EXPECT_TRUE(table->remove("B"));
    ASSERT_FALSE(iterator->done());
    iterator->getRecordId(id);
    // Here the iterator lands on C.
    EXPECT_EQ(id, c);
    delete iterator;
}

TEST_F(SymbolTable, SkippingIteratorsPassErasedRecords)
{
    ScratchTable table(*database);
    const KcDbObjectId a = table.add("A");
    const KcDbObjectId b = table.add("B");
    eraseRecord(a);
    eraseRecord(b);

    KcDbBlockTableIterator* iterator = nullptr;
    ASSERT_EQ(table->newIterator(iterator, true, true), Kcad::eOk);
    // Every record is erased, so a skipping iterator starts done. Restarting without skipping
    // walks both records.
    EXPECT_TRUE(iterator->done());
    iterator->start(true, false);
    EXPECT_EQ(visit(*iterator, true, false), (std::vector<KcDbObjectId>{a, b}));
    ASSERT_EQ(iterator->seek(a), Kcad::eOk);
    KcDbBlockTableRecord* record = nullptr;
    // An erased record opens only when opening erased records is asked for.
    EXPECT_EQ(iterator->getRecord(record, KcDb::kForRead), Kcad::eWasErased);
    EXPECT_EQ(iterator->getRecord(record, KcDb::kForRead, true), Kcad::eOk);
    record->close();
    delete iterator;
}

TEST_F(SymbolTable, AnIteratorOutlivingItsTableIsDone)
{
    auto* table = new KcDbBlockTable();
    auto* record = new KcDbBlockTableRecord();
    record->setName("A");
    KcDbObjectId tableId;
    database->addKcDbObject(tableId, table);
    table->add(record);
    record->close();
    KcDbBlockTableIterator* iterator = nullptr;
    ASSERT_EQ(table->newIterator(iterator), Kcad::eOk);
    EXPECT_FALSE(iterator->done());
    table->close();
    // After the database is destroyed, the iterator reports done rather than walking freed
    // entries.
    database.reset();
    EXPECT_TRUE(iterator->done());
    delete iterator;
}

TEST_F(SymbolTable, AddOutsideADatabaseFailsAfterNamingTheRecord)
{
    KcDbBlockTable table;
    KcDbBlockTableRecord record;
    record.setName("*U");
    // The anonymous name is given before the database check fails, so the record keeps *UKY1 and
    // the table stays empty.
    EXPECT_EQ(table.add(&record), Kcad::eNotInDatabase);
    KyStringA name;
    record.getName(name);
    EXPECT_EQ(name, "*UKY1");
    EXPECT_EQ(table.getSize(), 0);

    ScratchTable scratch(*database);
    EXPECT_EQ(scratch->add(static_cast<KcDbBlockTableRecord*>(nullptr)), Kcad::eInvalidInput);
    // A record that already lives in the database is refused and keeps its name.
    const KcDbObjectId resident = scratch.add("*PAPER");
    KcDbObjectPointer<KcDbBlockTableRecord> again(resident, KcDb::kForWrite);
    again.m_pObject->setName("*U");
    // A record already resident is refused before any renaming, so it keeps "*U".
    EXPECT_EQ(scratch->add(again.m_pObject), Kcad::eInvalidInput);
    again.m_pObject->getName(name);
    EXPECT_EQ(name, "*U");
}

TEST_F(SymbolTable, AddedRecordsAreOwnedByTheirTable)
{
    ScratchTable table(*database);
    const KcDbObjectId id = table.add("A");
    KcDbObjectPointer<KcDbBlockTableRecord> record(id, KcDb::kForRead);
    // Adding sets the table as the record's owner and links the record to the table's
    // implementation.
    EXPECT_EQ(record.m_pObject->ownerId(), table->objectId());
    EXPECT_EQ(record.m_pObject->database(), database.get());
    EXPECT_EQ(record.m_pObject->getKcDbSymbolTableRecordImp()->symbolTable(), table.imp());
}

TEST_F(SymbolTable, ReadingANameIntoARecordMovesItsEntry)
{
    ScratchTable table(*database);
    const KcDbObjectId id = table.add("Old");
    // The source lives in a database: an object outside one files as erased.
    ScratchTable elsewhere(*database);
    KcDbObjectPointer<KcDbBlockTableRecord> source(elsewhere.add("New"), KcDb::kForRead);
    {
        KcDbObjectPointer<KcDbBlockTableRecord> record(id, KcDb::kForWrite);
        // Reading a name into a record through a filer moves its map entry from "Old" to "New".
        EXPECT_EQ(copyThroughFiler(*source.m_pObject, *record.m_pObject), Kcad::eOk);
    }
    EXPECT_EQ(idOf(table, "New"), id);
    EXPECT_FALSE(table->has("Old"));
}

TEST_F(SymbolTable, RecordsAreSharedWithinOneDatabaseAndCopiedBetweenTwo)
{
    ScratchTable table(*database);
    auto* plain = new KcDbSymbolTableRecord();
    plain->setName("Plain");
    KcDbObjectId id;
    table.base()->add(id, plain);
    plain->close();

    KcDbObjectPointer<KcDbSymbolTableRecord> record(id, KcDb::kForRead);
    // Within one database an insert-style clone makes no new object: the output stays null and the
    // id maps to itself.
    KySameDatabaseClone same(database.get(), KcDb::kDcInsert);
    KcDbCloneIdMapping& within = same.mapping;
    KcDbObject* clone = nullptr;
    EXPECT_EQ(record.m_pObject->deepClone(clone, within), Kcad::eOk);
    EXPECT_EQ(clone, nullptr);
    ASSERT_EQ(within.pairs().count(id), 1u);
    EXPECT_EQ(within.pairs().at(id).cloneId(), id);

    KcDbDatabase destination;
    KcDbCloneIdMapping between;
    KcDbCloneOperation other;
    other.sourceDatabase = database.get();
    other.destinationDatabase = &destination;
    between.setOperation(&other);
    // Between two databases a real copy is made and held as the pending clone; the test deletes it
    // because it was never added.
    ASSERT_EQ(record.m_pObject->deepClone(clone, between), Kcad::eOk);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(between.pairs().at(id).pendingClone(), clone);
    KyStringA name;
    static_cast<KcDbSymbolTableRecord*>(clone)->getName(name);
    EXPECT_EQ(name, "Plain");
    delete clone;
}

TEST_F(SymbolTable, DatabaseOpensItsBlockTable)
{
    KcDbSymbolTable* asBase = nullptr;
    ASSERT_EQ(database->getBlockTable(asBase, KcDb::kForRead), Kcad::eOk);
    EXPECT_EQ(asBase->objectId(), blockTableId);
    asBase->close();
    KcDbBlockTable* writing = nullptr;
    ASSERT_EQ(database->getSymbolTable(writing, KcDb::kForWrite), Kcad::eOk);
    KcDbBlockTable* typed = nullptr;
    // The table is already open for write, so a read open fails and leaves the output null.
    EXPECT_EQ(database->getBlockTable(typed, KcDb::kForRead), Kcad::eWasOpenForWrite);
    EXPECT_EQ(typed, nullptr);
    writing->close();

    // The fixed id leads to a record: 46, the record closed again.
    database->getImpDatabase()->setBlockTableId(modelSpaceId);
    // With a record's id in place of the table's, the typed open reports the wrong class.
    EXPECT_EQ(database->getBlockTable(typed, KcDb::kForRead), Kcad::eWrongObjectType);
    EXPECT_EQ(KyIdList::GetOpenState(modelSpaceId), KyOpenState::kClosed);
    database->getImpDatabase()->setBlockTableId(KcDbObjectId::kNull);
    // With a null id the open fails and the output is null.
    EXPECT_EQ(database->getBlockTable(asBase, KcDb::kForRead), Kcad::eNullObjectId);
    EXPECT_EQ(asBase, nullptr);
}

TEST_F(SymbolTable, RecordPointerByNameLooksUpThroughTheTable)
{
    KcDbSymbolTableRecordPointer<KcDbBlockTableRecord> found("*Model_Space", database.get(), KcDb::kForRead);
    ASSERT_EQ(found.m_openStatus, Kcad::eOk);
    EXPECT_EQ(found.m_pObject->objectId(), modelSpaceId);
    KcDbSymbolTableRecordPointer<KcDbBlockTableRecord> missing("Nothing", database.get(), KcDb::kForRead);
    EXPECT_EQ(missing.m_openStatus, Kcad::eKeyNotFound);
    // A failed name lookup still leaves the block table closed.
    EXPECT_EQ(KyIdList::GetOpenState(blockTableId), KyOpenState::kClosed);
    KcDbSymbolTableRecordPointer<KcDbBlockTableRecord> noName(nullptr, database.get(), KcDb::kForRead);
    // A null name is refused. A table pointer without a database reports that nothing was opened.
    EXPECT_EQ(noName.m_openStatus, Kcad::eInvalidInput);
    KcDbSymbolTablePointer<KcDbBlockTable> noDatabase(nullptr, KcDb::kForRead);
    EXPECT_EQ(noDatabase.m_openStatus, Kcad::eNothingOpen);
}
} // namespace
