#pragma once

#include "KcDbObjectPointer.h"
#include "KcDbSymbolTableRecord.h"
#include "KyExport.h"
#include "KyTypedSymbolTable.h"

class KcDbRegAppTable;

// A registered application: the name under which extended data is stored.
// It carries nothing but its name. thread: its database's.
class KYCAD_API KcDbRegAppTableRecord : public KcDbSymbolTableRecord
{
    KCRX_DECLARE_MEMBERS(KcDbRegAppTableRecord);

public:
    typedef KcDbRegAppTable TableType;

    KcDbRegAppTableRecord();
    ~KcDbRegAppTableRecord() override;
};

// Walks the registered application table's records in the order of their names.
class KYCAD_API KcDbRegAppTableIterator : public KyTypedSymbolTableIterator<KcDbRegAppTableRecord>
{
public:
    explicit KcDbRegAppTableIterator(KcDbSymbolTableIteratorImp* imp);
    ~KcDbRegAppTableIterator() override;
};

// The table of the applications a drawing knows. thread: its database's.
class KYCAD_API KcDbRegAppTable : public KyTypedSymbolTable<KcDbRegAppTableRecord, KcDbRegAppTableIterator>
{
    KCRX_DECLARE_MEMBERS(KcDbRegAppTable);

public:
    KcDbRegAppTable();
    ~KcDbRegAppTable() override;
};

extern template class KcDbObjectPointerBase<KcDbRegAppTableRecord>;
extern template class KcDbObjectPointer<KcDbRegAppTableRecord>;
extern template class KcDbSymbolTableRecordPointer<KcDbRegAppTableRecord>;
extern template class KcDbObjectPointerBase<KcDbRegAppTable>;
extern template class KcDbObjectPointer<KcDbRegAppTable>;
extern template class KcDbSymbolTablePointer<KcDbRegAppTable>;
