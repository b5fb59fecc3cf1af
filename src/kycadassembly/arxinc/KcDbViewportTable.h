#pragma once

#include "KcDbAbstractViewTableRecord.h"
#include "KcDbObjectPointer.h"
#include "KcDbViewportTableRecord.h"
#include "KyExport.h"
#include "KyTypedSymbolTable.h"

// Walks a view table's records in the order of their names.
class KYCAD_API KcDbAbstractViewTableIterator : public KyTypedSymbolTableIterator<KcDbAbstractViewTableRecord>
{
public:
    explicit KcDbAbstractViewTableIterator(KcDbSymbolTableIteratorImp* imp);
    ~KcDbAbstractViewTableIterator() override;
};

// Walks the viewport table's records in the order of their names.
class KYCAD_API KcDbViewportTableIterator
    : public KyTypedSymbolTableIterator<KcDbViewportTableRecord, KcDbAbstractViewTableIterator>
{
public:
    explicit KcDbViewportTableIterator(KcDbSymbolTableIteratorImp* imp);
    ~KcDbViewportTableIterator() override;
};

// A table of view records. thread: its database's.
class KYCAD_API KcDbAbstractViewTable
    : public KyTypedSymbolTable<KcDbAbstractViewTableRecord, KcDbAbstractViewTableIterator>
{
    KCRX_DECLARE_MEMBERS(KcDbAbstractViewTable);

public:
    KcDbAbstractViewTable();
    ~KcDbAbstractViewTable() override;
};

// The table of a drawing's viewports ("*Active" and the others).
// thread: its database's.
class KYCAD_API KcDbViewportTable
    : public KyTypedSymbolTable<KcDbViewportTableRecord, KcDbViewportTableIterator, KcDbAbstractViewTable>
{
    KCRX_DECLARE_MEMBERS(KcDbViewportTable);

public:
    KcDbViewportTable();
    ~KcDbViewportTable() override;
};

extern template class KcDbObjectPointerBase<KcDbAbstractViewTable>;
extern template class KcDbObjectPointer<KcDbAbstractViewTable>;
extern template class KcDbObjectPointerBase<KcDbViewportTable>;
extern template class KcDbObjectPointer<KcDbViewportTable>;
extern template class KcDbSymbolTablePointer<KcDbViewportTable>;
