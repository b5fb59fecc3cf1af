/*
 * Registers the abstract view table and the viewport table with the runtime class system, the
 * viewport table under the abstract one, and instantiates their pointer templates. The typed
 * iterators only pass their implementation object on to KyTypedSymbolTableIterator.
 */
#include "KcDbViewportTable.h"

#include "KcRxClass.h"

namespace
{
KcRxObject* newAbstractViewTable()
{
    return new KcDbAbstractViewTable();
}

KcRxObject* newViewportTable()
{
    return new KcDbViewportTable();
}
} // namespace

KCRX_DEFINE_MEMBERS(KcDbAbstractViewTable, "KcDbSymbolTable", &newAbstractViewTable, true)
KCRX_DEFINE_MEMBERS(KcDbViewportTable, "KcDbAbstractViewTable", &newViewportTable, true)

template class KcDbObjectPointerBase<KcDbAbstractViewTable>;
template class KcDbObjectPointer<KcDbAbstractViewTable>;
template class KcDbObjectPointerBase<KcDbViewportTable>;
template class KcDbObjectPointer<KcDbViewportTable>;
template class KcDbSymbolTablePointer<KcDbViewportTable>;

KcDbAbstractViewTableIterator::KcDbAbstractViewTableIterator(KcDbSymbolTableIteratorImp* imp)
    : KyTypedSymbolTableIterator<KcDbAbstractViewTableRecord>(imp)
{
}

KcDbAbstractViewTableIterator::~KcDbAbstractViewTableIterator() = default;

// The second template argument places this iterator on top of the abstract view iterator rather
// than directly on the generic base.
KcDbViewportTableIterator::KcDbViewportTableIterator(KcDbSymbolTableIteratorImp* imp)
    : KyTypedSymbolTableIterator<KcDbViewportTableRecord, KcDbAbstractViewTableIterator>(imp)
{
}

KcDbViewportTableIterator::~KcDbViewportTableIterator() = default;

KcDbAbstractViewTable::KcDbAbstractViewTable() = default;

KcDbAbstractViewTable::~KcDbAbstractViewTable() = default;

KcDbViewportTable::KcDbViewportTable() = default;

KcDbViewportTable::~KcDbViewportTable() = default;
