#pragma once

#include "KcDbBlockTableRecord.h"
#include "KcDbObjectPointer.h"
#include "KyExport.h"
#include "KyTypedSymbolTable.h"

namespace KcDb
{
// The name of the model-space block record, in the case the engine writes it;
// block names compare without regard to case.
constexpr char kModelSpaceName[] = "*Model_Space";
} // namespace KcDb

// Walks the block table's records in the order of their names.
class KYCAD_API KcDbBlockTableIterator : public KyTypedSymbolTableIterator<KcDbBlockTableRecord>
{
public:
    explicit KcDbBlockTableIterator(KcDbSymbolTableIteratorImp* imp);
    ~KcDbBlockTableIterator() override;
};

// The table of a drawing's blocks: model space "*Model_Space", the paper
// spaces of the layouts, named and anonymous blocks. It has no fields of its
// own; the typed operations are those of every symbol table. thread: its database's.
class KYCAD_API KcDbBlockTable : public KyTypedSymbolTable<KcDbBlockTableRecord, KcDbBlockTableIterator>
{
    KCRX_DECLARE_MEMBERS(KcDbBlockTable);

public:
    KcDbBlockTable();
    ~KcDbBlockTable() override;
};

extern template class KcDbObjectPointerBase<KcDbBlockTable>;
extern template class KcDbObjectPointer<KcDbBlockTable>;
extern template class KcDbSymbolTablePointer<KcDbBlockTable>;
