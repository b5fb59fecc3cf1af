/*
 * Linetype symbol table. Apart from construction and class setup, it only marks the database's
 * linetype state on close, when the table is write-open and changed and that state is not already
 * dirty.
 */
#include "KcDbLinetypeTable.h"

#include "KcDbDatabase.h"
#include "KcDbDatabaseImp.h"
#include "KcRxClass.h"

namespace
{
KcRxObject* newLinetypeTable()
{
    return new KcDbLinetypeTable();
}
} // namespace

KCRX_DEFINE_MEMBERS(KcDbLinetypeTable, "KcDbSymbolTable", &newLinetypeTable, true)

template class KcDbObjectPointerBase<KcDbLinetypeTable>;
template class KcDbObjectPointer<KcDbLinetypeTable>;
template class KcDbSymbolTablePointer<KcDbLinetypeTable>;

KcDbLinetypeTableIterator::KcDbLinetypeTableIterator(KcDbSymbolTableIteratorImp* imp)
    : KyTypedSymbolTableIterator<KcDbLinetypeTableRecord>(imp)
{
}

KcDbLinetypeTableIterator::~KcDbLinetypeTableIterator() = default;

KcDbLinetypeTable::KcDbLinetypeTable() = default;

KcDbLinetypeTable::~KcDbLinetypeTable() = default;

void KcDbLinetypeTable::OnObjectCloseEvent()
{
    KcDbSymbolTable::OnObjectCloseEvent();
    // The lambda is the skip test: once the linetype state is dirty, nothing more is marked.
    if (isModifyState([](KcDbDatabase* db) { return db->getImpDatabase()->isDirtyLineTypeState(); }))
        database()->getImpDatabase()->SetLineTypeState(true);
}
