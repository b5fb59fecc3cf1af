#include "KcDbDimStyleTable.h"

#include "KcDbDimStyleTableRecordImp.h"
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
template class KcDbSymbolTableRecordPointer<KcDbDimStyleTableRecord>;

KcDbDimStyleTableRecord::KcDbDimStyleTableRecord() : KcDbSymbolTableRecord(new KcDbDimStyleTableRecordImp(this)) {}

KcDbDimStyleTableRecord::~KcDbDimStyleTableRecord() = default;

KcDbDimStyleTableRecordImp* KcDbDimStyleTableRecord::getDimStyleTableRecordImp() const
{
    return static_cast<KcDbDimStyleTableRecordImp*>(getImpObject());
}

KcDbDimStyleTableRecordImp::KcDbDimStyleTableRecordImp(KcDbDimStyleTableRecord* record)
    : KcDbSymbolTableRecordImp(record)
{
}

KcDbDimStyleTableRecordImp::~KcDbDimStyleTableRecordImp() = default;

void KcDbDimStyleTableRecordImp::initFromSysVars(KcDbDatabase*) {}

KcDbDimStyleTableIterator::KcDbDimStyleTableIterator(KcDbSymbolTableIteratorImp* imp)
    : KyTypedSymbolTableIterator<KcDbDimStyleTableRecord>(imp)
{
}

KcDbDimStyleTableIterator::~KcDbDimStyleTableIterator() = default;

KcDbDimStyleTable::KcDbDimStyleTable() = default;

KcDbDimStyleTable::~KcDbDimStyleTable() = default;
