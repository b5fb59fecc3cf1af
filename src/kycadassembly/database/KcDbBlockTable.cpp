/*
 * Registers the block table with the runtime class system, under its parent, with a factory that
 * makes an empty table, and instantiates the pointer templates for it. The table and its iterator
 * add no behaviour here.
 */
#include "KcDbBlockTable.h"

#include "KcRxClass.h"

namespace
{
KcRxObject* newBlockTable()
{
    return new KcDbBlockTable();
}
} // namespace

KCRX_DEFINE_MEMBERS(KcDbBlockTable, "KcDbSymbolTable", &newBlockTable, true)

template class KcDbObjectPointerBase<KcDbBlockTable>;
template class KcDbObjectPointer<KcDbBlockTable>;
template class KcDbSymbolTablePointer<KcDbBlockTable>;

KcDbBlockTableIterator::KcDbBlockTableIterator(KcDbSymbolTableIteratorImp* imp)
    : KyTypedSymbolTableIterator<KcDbBlockTableRecord>(imp)
{
}

KcDbBlockTableIterator::~KcDbBlockTableIterator() = default;

KcDbBlockTable::KcDbBlockTable() = default;

KcDbBlockTable::~KcDbBlockTable() = default;
