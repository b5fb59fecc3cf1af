#pragma once

#include "KcDbObjectPointer.h"
#include "KcDbSymbolTableRecord.h"
#include "KyExport.h"
#include "KyTypedSymbolTable.h"

class KcDbDimStyleTable;
class KcDbDimStyleTableRecordImp;

// A dimension style; its dimension variables come with the dimensions
// subsystem. thread: its database's.
class KYCAD_API KcDbDimStyleTableRecord : public KcDbSymbolTableRecord
{
    KCRX_DECLARE_MEMBERS(KcDbDimStyleTableRecord);

public:
    typedef KcDbDimStyleTable TableType;

    KcDbDimStyleTableRecord();
    ~KcDbDimStyleTableRecord() override;

    // lifetime: as long as the record.
    KcDbDimStyleTableRecordImp* getDimStyleTableRecordImp() const;
};

// Walks the dimension style table's records in the order of their names.
class KYCAD_API KcDbDimStyleTableIterator : public KyTypedSymbolTableIterator<KcDbDimStyleTableRecord>
{
public:
    explicit KcDbDimStyleTableIterator(KcDbSymbolTableIteratorImp* imp);
    ~KcDbDimStyleTableIterator() override;
};

// The table of a drawing's dimension styles. thread: its database's.
class KYCAD_API KcDbDimStyleTable : public KyTypedSymbolTable<KcDbDimStyleTableRecord, KcDbDimStyleTableIterator>
{
    KCRX_DECLARE_MEMBERS(KcDbDimStyleTable);

public:
    KcDbDimStyleTable();
    ~KcDbDimStyleTable() override;
};

extern template class KcDbObjectPointerBase<KcDbDimStyleTable>;
extern template class KcDbObjectPointer<KcDbDimStyleTable>;
extern template class KcDbSymbolTablePointer<KcDbDimStyleTable>;
extern template class KcDbObjectPointerBase<KcDbDimStyleTableRecord>;
extern template class KcDbObjectPointer<KcDbDimStyleTableRecord>;
extern template class KcDbSymbolTableRecordPointer<KcDbDimStyleTableRecord>;
