#include "KcDbDimStyleTable.h"

#include "KcRxClass.h"

namespace
{
KcRxObject* newDimStyleTable()
{
    return new KcDbDimStyleTable();
}

KcRxObject* newDimStyleRecord()
{
    return new KcDbDimStyleTableRecord();
}
} // namespace

KCRX_DEFINE_MEMBERS(KcDbDimStyleTable, "KcDbSymbolTable", &newDimStyleTable, true)
KCRX_DEFINE_MEMBERS(KcDbDimStyleTableRecord, "KcDbSymbolTableRecord", &newDimStyleRecord, true)

template class KcDbObjectPointerBase<KcDbDimStyleTable>;
template class KcDbObjectPointer<KcDbDimStyleTable>;
template class KcDbSymbolTablePointer<KcDbDimStyleTable>;
template class KcDbObjectPointerBase<KcDbDimStyleTableRecord>;
template class KcDbObjectPointer<KcDbDimStyleTableRecord>;

KcDbDimStyleTableRecord::KcDbDimStyleTableRecord() = default;

KcDbDimStyleTableRecord::~KcDbDimStyleTableRecord() = default;

KcDbDimStyleTableIterator::KcDbDimStyleTableIterator(KcDbSymbolTableIteratorImp* imp)
    : KyTypedSymbolTableIterator<KcDbDimStyleTableRecord>(imp)
{
}

KcDbDimStyleTableIterator::~KcDbDimStyleTableIterator() = default;

KcDbDimStyleTable::KcDbDimStyleTable() = default;

KcDbDimStyleTable::~KcDbDimStyleTable() = default;
