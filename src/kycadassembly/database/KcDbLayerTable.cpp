/*
 * Layer symbol table. Both add overloads first give a record with a null linetype the id of the
 * database's "Continuous" linetype, when that record opens for read, and then pass the record to
 * the typed table. On close, the table marks the database's layer state only when the table is
 * write-open and changed and that state is not already dirty.
 */
#include "KcDbLayerTable.h"

#include "KcDbDatabase.h"
#include "KcDbDatabaseImp.h"
#include "KcDbLayerTableRecordImp.h"
#include "KcDbLinetypeTable.h"
#include "KcRxClass.h"

namespace
{
KcRxObject* newLayerTable()
{
    return new KcDbLayerTable();
}
} // namespace

KCRX_DEFINE_MEMBERS(KcDbLayerTable, "KcDbSymbolTable", &newLayerTable, true)

template class KcDbObjectPointerBase<KcDbLayerTable>;
// These explicit instantiations emit the pointer templates for this table in this unit.
template class KcDbObjectPointer<KcDbLayerTable>;
template class KcDbSymbolTablePointer<KcDbLayerTable>;

KcDbLayerTableIterator::KcDbLayerTableIterator(KcDbSymbolTableIteratorImp* imp)
    : KyTypedSymbolTableIterator<KcDbLayerTableRecord>(imp)
{
}

KcDbLayerTableIterator::~KcDbLayerTableIterator() = default;

KcDbLayerTable::KcDbLayerTable() = default;

KcDbLayerTable::~KcDbLayerTable() = default;

namespace
{
// Gives a layer without linetype the database's "Continuous" linetype, when
// there is one.
void defaultLinetype(KcDbDatabase* database, KcDbLayerTableRecord* record)
{
    // A null record, or one that already has a linetype, is left alone.
    if (!record || !record->linetypeObjectId().isNull())
        return;
    KcDbSymbolTableRecordPointer<KcDbLinetypeTableRecord> continuous("Continuous", database, KcDb::kForRead);
    // If "Continuous" cannot be opened, the record keeps its null linetype and the add still goes
    // ahead.
    if (continuous.m_openStatus != Kcad::eOk)
        return;
    record->setLinetypeObjectId(continuous.m_pObject->objectId());
}
} // namespace

Kcad::ErrorStatus KcDbLayerTable::add(KcDbLayerTableRecord* record)
{
    defaultLinetype(database(), record);
    return KyTypedSymbolTable::add(record);
}

Kcad::ErrorStatus KcDbLayerTable::add(KcDbObjectId& id, KcDbLayerTableRecord* record)
{
    defaultLinetype(database(), record);
    return KyTypedSymbolTable::add(id, record);
}

void KcDbLayerTable::OnObjectCloseEvent()
{
    KcDbSymbolTable::OnObjectCloseEvent();
    // The lambda is the skip test of isModifyState. When the layer state is already dirty, marking
    // is skipped, so SetLayerState(true) runs only while that state is clean.
    if (isModifyState([](KcDbDatabase* db) { return db->getImpDatabase()->isDirtyLayerState(); }))
        database()->getImpDatabase()->SetLayerState(true);
}
