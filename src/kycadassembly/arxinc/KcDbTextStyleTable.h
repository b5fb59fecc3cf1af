#pragma once

#include "KcDbObjectPointer.h"
#include "KcDbTextStyleTableRecord.h"
#include "KyExport.h"
#include "KyTypedSymbolTable.h"

// Walks the text style table's records in the order of their names.
class KYCAD_API KcDbTextStyleTableIterator : public KyTypedSymbolTableIterator<KcDbTextStyleTableRecord>
{
public:
    explicit KcDbTextStyleTableIterator(KcDbSymbolTableIteratorImp* imp);
    ~KcDbTextStyleTableIterator() override;
};

// The table of a drawing's text styles. thread: its database's.
class KYCAD_API KcDbTextStyleTable
    : public KyTypedSymbolTable<KcDbTextStyleTableRecord, KcDbTextStyleTableIterator>
{
    KCRX_DECLARE_MEMBERS(KcDbTextStyleTable);

public:
    KcDbTextStyleTable();
    ~KcDbTextStyleTable() override;
};

extern template class KcDbObjectPointerBase<KcDbTextStyleTable>;
extern template class KcDbObjectPointer<KcDbTextStyleTable>;
extern template class KcDbSymbolTablePointer<KcDbTextStyleTable>;
