#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "KcDbBlockTable.h"
#include "KcDbBlockTableRecord.h"
#include "KcDbBlockTableRecordIterator.h"
#include "KcDbDatabase.h"
#include "KcDbEntity.h"
#include "KcDbObjectPointer.h"
#include "KcDbSymbolTableIterator.h"
#include "KcDbSymbolTableRecord.h"
#include "KcRxClass.h"
#include "KyStringA.h"

// Questions the DXF tests ask of a drawing after a read.

// The names of the records of the drawing's symbol table `Table`, in table
// order; empty when the table or its iterator cannot be had.
template <class Table>
std::vector<KyStringA> dxfTestRecordNames(KcDbDatabase* database)
{
    std::vector<KyStringA> names;
    KcDbSymbolTablePointer<Table> table(database, KcDb::kForRead);
    KcDbSymbolTableIterator* iterator = nullptr;
    if (table.m_openStatus != Kcad::eOk ||
        static_cast<const KcDbSymbolTable*>(table.m_pObject)->newIterator(iterator) != Kcad::eOk || !iterator)
        return names;
    for (; !iterator->done(); iterator->step()) {
        KcDbSymbolTableRecord* record = nullptr;
        if (iterator->getRecord(record, KcDb::kForRead) != Kcad::eOk)
            continue;
        KyStringA name;
        record->getName(name);
        names.push_back(name);
        record->close();
    }
    delete iterator;
    return names;
}

// The block table record of that exact name, or the null id.
inline KcDbObjectId dxfTestBlockId(KcDbDatabase* database, const char* name)
{
    KcDbObjectId id;
    KcDbSymbolTablePointer<KcDbBlockTable> table(database, KcDb::kForRead);
    if (table.m_openStatus == Kcad::eOk)
        table.m_pObject->getAt(name, id);
    return id;
}

// The entities of the block, not erased, in the order they were appended.
inline std::vector<KcDbObjectId> dxfTestEntityIds(const KcDbObjectId& blockId)
{
    std::vector<KcDbObjectId> ids;
    KcDbObjectPointer<KcDbBlockTableRecord> block(blockId, KcDb::kForRead);
    if (block.m_openStatus != Kcad::eOk)
        return ids;
    KcDbBlockTableRecordIterator* iterator = nullptr;
    if (block.m_pObject->newIterator(iterator) != Kcad::eOk || !iterator)
        return ids;
    for (; !iterator->done(); iterator->step()) {
        KcDbObjectId id;
        if (iterator->getEntityId(id) == Kcad::eOk)
            ids.push_back(id);
    }
    delete iterator;
    // The iterator walks the newest first.
    std::reverse(ids.begin(), ids.end());
    return ids;
}

inline std::vector<KcDbObjectId> dxfTestEntityIds(KcDbDatabase* database, const char* blockName)
{
    return dxfTestEntityIds(dxfTestBlockId(database, blockName));
}

// How many of `ids` are of the exact class `type` ("KcDbLine", ...).
inline int dxfTestCountOfClass(const std::vector<KcDbObjectId>& ids, const char* type)
{
    int count = 0;
    for (const KcDbObjectId& id : ids) {
        KcDbObjectPointer<KcDbEntity> entity(id, KcDb::kForRead);
        if (entity.m_openStatus == Kcad::eOk && std::string(entity.m_pObject->isA()->name()) == type)
            ++count;
    }
    return count;
}
