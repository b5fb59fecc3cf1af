#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "KcDbBlockTable.h"
#include "KcDbBlockTableRecord.h"
#include "KcDbBlockTableRecordIterator.h"
#include "KcDbCloneIdMapping.h"
#include "KcDbDatabase.h"
#include "KcDbDatabaseImp.h"
#include "KcDbDwgCopyFiler.h"
#include "KcDbEntity.h"
#include "KcDbObjectPointer.h"
#include "KyEngineFixture.h"

// Files `source` through a copy filer into `target`; the status of reading.
inline Kcad::ErrorStatus copyThroughFiler(const KcDbObject& source, KcDbObject& target)
{
    KcDbDwgCopyFiler filer;
    const Kcad::ErrorStatus written = source.dwgOut(&filer);
    if (written != Kcad::eOk)
        return written;
    filer.seek(0, 0);
    return target.dwgIn(&filer);
}

// The entities of a block in block order.
inline std::vector<KcDbObjectId> entitiesOfBlock(const KcDbObjectId& blockId)
{
    std::vector<KcDbObjectId> ids;
    KcDbObjectPointer<KcDbBlockTableRecord> block(blockId, KcDb::kForRead);
    KcDbBlockTableRecordIterator* walker = nullptr;
    if (block.m_openStatus != Kcad::eOk || block.m_pObject->newIterator(walker) != Kcad::eOk)
        return ids;
    std::unique_ptr<KcDbBlockTableRecordIterator> iterator(walker);
    for (; !iterator->done(); iterator->step()) {
        KcDbObjectId id;
        iterator->getEntityId(id);
        ids.push_back(id);
    }
    return ids;
}

// Appends the entity to the block and closes it.
inline KcDbObjectId appendTo(const KcDbObjectId& blockId, KcDbEntity* entity)
{
    KcDbObjectPointer<KcDbBlockTableRecord> block(blockId, KcDb::kForWrite);
    EXPECT_EQ(block.m_openStatus, Kcad::eOk);
    KcDbObjectId id;
    EXPECT_EQ(block.m_pObject->appendAcDbEntity(id, entity), Kcad::eOk);
    entity->close();
    return id;
}

// Adds `record` under `name` to the table `Table` of the database, closes it
// and returns its id.
template <class Table, class Record>
KcDbObjectId addSymbolRecord(KcDbDatabase* database, const char* name, Record* record)
{
    record->setName(name);
    KcDbSymbolTablePointer<Table> table(database, KcDb::kForWrite);
    EXPECT_EQ(table.m_openStatus, Kcad::eOk);
    KcDbObjectId id;
    EXPECT_EQ(table.m_pObject->add(id, record), Kcad::eOk);
    record->close();
    return id;
}

// The ids an iterator (of a table or of a block) visits from where it
// stands; `idOf` reads the current id.
template <class Iterator, class IdOf>
std::vector<KcDbObjectId> visitIds(Iterator& iterator, bool forward, bool skipErased, IdOf idOf)
{
    std::vector<KcDbObjectId> ids;
    for (; !iterator.done(); iterator.step(forward, skipErased)) {
        KcDbObjectId id;
        idOf(iterator, id);
        ids.push_back(id);
    }
    return ids;
}

// A clone mapping of an operation within one database.
struct KySameDatabaseClone
{
    KySameDatabaseClone(KcDbDatabase* database, KcDb::DeepCloneType type)
    {
        operation.sourceDatabase = operation.destinationDatabase = database;
        operation.deepCloneType = type;
        mapping.setOperation(&operation);
    }
    KySameDatabaseClone(const KySameDatabaseClone&) = delete;
    KySameDatabaseClone& operator=(const KySameDatabaseClone&) = delete;

    KcDbCloneOperation operation;
    KcDbCloneIdMapping mapping;
};

// A started engine and a bare database holding a block table with a
// "*Model_Space" record, placed as the database's fixed ids.
class DrawingTest : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        database.reset(new KcDbDatabase());
        auto* table = new KcDbBlockTable();
        ASSERT_EQ(database->addKcDbObject(blockTableId, table), Kcad::eOk);
        table->close();
        database->getImpDatabase()->setBlockTableId(blockTableId);
        modelSpaceId = addBlock("*Model_Space");
        database->getImpDatabase()->setModelSpace(modelSpaceId);
    }

    void TearDown() override
    {
        database.reset();
        EngineTest::TearDown();
    }

    // A new block record of that name added to the block table and closed.
    KcDbObjectId addBlock(const char* name)
    {
        auto* record = new KcDbBlockTableRecord();
        record->setName(name);
        KcDbObjectId id;
        KcDbObjectPointer<KcDbBlockTable> table(blockTableId, KcDb::kForWrite);
        EXPECT_EQ(table.m_openStatus, Kcad::eOk);
        EXPECT_EQ(table.m_pObject->add(id, record), Kcad::eOk);
        record->close();
        return id;
    }

    // The record's name, read without opening it.
    KyStringA nameOf(const KcDbObjectId& id)
    {
        KcDbObjectPointer<KcDbSymbolTableRecord> record(id, KcDb::kForRead, true);
        KyStringA name;
        if (record.m_openStatus == Kcad::eOk)
            record.m_pObject->getName(name);
        return name;
    }

    std::unique_ptr<KcDbDatabase> database;
    KcDbObjectId blockTableId;
    KcDbObjectId modelSpaceId;
};
