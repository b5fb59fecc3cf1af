/*
 * Turns off the instance world-draw flag on the block records of a database while one object
 * lives, and turns it back on when that object is destroyed. The constructor walks the block
 * table, opened for read, clears the flag wherever it is set and keeps those ids. The destructor
 * sets the flag again only on the kept ids, so records that were already off stay off.
 */
#include "KyTempDisableInstanceWorldDraw.h"

#include "KcDbBlockTable.h"
#include "KcDbBlockTableRecord.h"
#include "KcDbBlockTableRecordImp.h"
#include "KcDbObjectPointer.h"
#include "KyIdList.h"

namespace
{
// The implementation of the block record of `id`, reached without opening it.
KcDbBlockTableRecordImp* blockRecordImp(const KcDbObjectId& id)
{
    const KcDbBlockTableRecord* record = KcDbBlockTableRecord::cast(KyIdList::GetObjectPointer(id));
    return record ? record->getBlockTableRecordImp() : nullptr;
}
} // namespace

KyTempDisableInstanceWorldDraw::KyTempDisableInstanceWorldDraw(KcDbDatabase* database)
{
    if (!database)
        return;
    KcDbSymbolTablePointer<KcDbBlockTable> table(database, KcDb::kForRead);
    if (table.m_openStatus != Kcad::eOk)
        return;
    KcDbBlockTableIterator* records = nullptr;
    if (table.m_pObject->newIterator(records, true, true) != Kcad::eOk || !records)
        return;
    for (; !records->done(); records->step(true, true)) {
        KcDbObjectId id;
        if (records->getRecordId(id) != Kcad::eOk)
            continue;
        KcDbBlockTableRecordImp* record = blockRecordImp(id);
        if (record && record->isInstanceworldDraw()) {
            record->setIsInstanceworldDraw(false);
            m_cleared.push_back(id);
        }
    }
    // The caller owns the iterator; nothing inside the loop leaves early, so once made it is
    // always deleted here.
    delete records;
}

KyTempDisableInstanceWorldDraw::~KyTempDisableInstanceWorldDraw()
{
    for (const KcDbObjectId& id : m_cleared)
        if (KcDbBlockTableRecordImp* record = blockRecordImp(id))
            record->setIsInstanceworldDraw(true);
}
