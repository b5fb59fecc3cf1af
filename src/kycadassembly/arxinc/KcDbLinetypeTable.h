#pragma once

#include "KcDbLinetypeTableRecord.h"
#include "KcDbObjectPointer.h"
#include "KyExport.h"
#include "KyTypedSymbolTable.h"

// Walks the linetype table's records in the order of their names.
class KYCAD_API KcDbLinetypeTableIterator : public KyTypedSymbolTableIterator<KcDbLinetypeTableRecord>
{
public:
    explicit KcDbLinetypeTableIterator(KcDbSymbolTableIteratorImp* imp);
    ~KcDbLinetypeTableIterator() override;
};

// The table of a drawing's linetypes. thread: its database's.
class KYCAD_API KcDbLinetypeTable
    : public KyTypedSymbolTable<KcDbLinetypeTableRecord, KcDbLinetypeTableIterator>
{
    KCRX_DECLARE_MEMBERS(KcDbLinetypeTable);

public:
    KcDbLinetypeTable();
    ~KcDbLinetypeTable() override;

    void OnObjectCloseEvent() override;
};

extern template class KcDbObjectPointerBase<KcDbLinetypeTable>;
extern template class KcDbObjectPointer<KcDbLinetypeTable>;
extern template class KcDbSymbolTablePointer<KcDbLinetypeTable>;
