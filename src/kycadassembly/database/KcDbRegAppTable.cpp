/*
 * Registers the registered-application table and its record class with the runtime class system,
 * each with a factory that builds a default instance. It also instantiates the typed pointer
 * templates for both; the iterator only wraps the implementation it is handed.
 */
#include "KcDbRegAppTable.h"

#include "KcDbSymbolTableRecordImp.h"
#include "KcRxClass.h"

namespace
{
KcRxObject* newRegAppTable()
{
    return new KcDbRegAppTable();
}

KcRxObject* newRegAppRecord()
{
    return new KcDbRegAppTableRecord();
}
} // namespace

// The quoted string names the parent class each class is registered under, and the factory above
// creates the instances.
KCRX_DEFINE_MEMBERS(KcDbRegAppTable, "KcDbSymbolTable", &newRegAppTable, true)
KCRX_DEFINE_MEMBERS(KcDbRegAppTableRecord, "KcDbSymbolTableRecord", &newRegAppRecord, true)

template class KcDbObjectPointerBase<KcDbRegAppTableRecord>;
template class KcDbObjectPointer<KcDbRegAppTableRecord>;
template class KcDbSymbolTableRecordPointer<KcDbRegAppTableRecord>;
template class KcDbObjectPointerBase<KcDbRegAppTable>;
template class KcDbObjectPointer<KcDbRegAppTable>;
template class KcDbSymbolTablePointer<KcDbRegAppTable>;

KcDbRegAppTableRecord::KcDbRegAppTableRecord() = default;

KcDbRegAppTableRecord::~KcDbRegAppTableRecord() = default;

// Passes the implementation straight to the typed base, which does all of the iterating.
KcDbRegAppTableIterator::KcDbRegAppTableIterator(KcDbSymbolTableIteratorImp* imp)
    : KyTypedSymbolTableIterator<KcDbRegAppTableRecord>(imp)
{
}

KcDbRegAppTableIterator::~KcDbRegAppTableIterator() = default;

KcDbRegAppTable::KcDbRegAppTable() = default;

KcDbRegAppTable::~KcDbRegAppTable() = default;
