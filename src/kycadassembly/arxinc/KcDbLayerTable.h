#pragma once

#include "KcDbLayerTableRecord.h"
#include "KcDbObjectPointer.h"
#include "KyExport.h"
#include "KyTypedSymbolTable.h"

// Walks the layer table's records in the order of their names.
class KYCAD_API KcDbLayerTableIterator : public KyTypedSymbolTableIterator<KcDbLayerTableRecord>
{
public:
    explicit KcDbLayerTableIterator(KcDbSymbolTableIteratorImp* imp);
    ~KcDbLayerTableIterator() override;
};

// The table of a drawing's layers. thread: its database's.
class KYCAD_API KcDbLayerTable : public KyTypedSymbolTable<KcDbLayerTableRecord, KcDbLayerTableIterator>
{
    KCRX_DECLARE_MEMBERS(KcDbLayerTable);

public:
    KcDbLayerTable();
    ~KcDbLayerTable() override;

    // A record without linetype first gets the database's "Continuous"
    // linetype; without one it keeps no linetype and is added all the same.
    Kcad::ErrorStatus add(KcDbLayerTableRecord* record);
    Kcad::ErrorStatus add(KcDbObjectId& id, KcDbLayerTableRecord* record);

    void OnObjectCloseEvent() override;
};

extern template class KcDbObjectPointerBase<KcDbLayerTable>;
extern template class KcDbObjectPointer<KcDbLayerTable>;
extern template class KcDbSymbolTablePointer<KcDbLayerTable>;
