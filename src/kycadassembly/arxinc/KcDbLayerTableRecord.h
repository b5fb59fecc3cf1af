#pragma once

#include "KcCmColor.h"
#include "KcDbEntity.h"
#include "KcDbSymbolTableRecord.h"
#include "KyExport.h"

class KcDbLayerTable;
class KcDbLayerTableRecordImp;

// A layer: the colour, linetype and lineweight its entities inherit, its
// frozen, off and locked bits and whether it is plotted. Closing a changed
// layer marks the database's layer state dirty. thread: its database's.
class KYCAD_API KcDbLayerTableRecord : public KcDbSymbolTableRecord
{
    KCRX_DECLARE_MEMBERS(KcDbLayerTableRecord);

public:
    typedef KcDbLayerTable TableType;

    // On, thawed, unlocked, plottable, colour index 7, lineweight 0, no linetype.
    KcDbLayerTableRecord();
    ~KcDbLayerTableRecord() override;

    bool isFrozen() const;
    Kcad::ErrorStatus setIsFrozen(bool frozen);
    bool isOff() const;
    void setIsOff(bool off);
    bool isLocked() const;
    void setIsLocked(bool locked);
    bool isPlottable() const;
    Kcad::ErrorStatus setIsPlottable(bool plottable);
    // lifetime: while the record is open.
    const KcCmColor& color() const;
    // By layer and by block are stored as colour index 7.
    void setColor(const KcCmColor& color);
    KcDb::LineWeight lineWeight() const;
    Kcad::ErrorStatus setLineWeight(KcDb::LineWeight weight);
    KcDbObjectId linetypeObjectId() const;
    // The id is not checked.
    void setLinetypeObjectId(const KcDbObjectId& id);

    // lifetime: as long as the record.
    KcDbLayerTableRecordImp* getLayerTableRecordImp() const;

    // The linetype moves only with filers of a type other than 0; a file
    // carries it beside the record.
    Kcad::ErrorStatus dwgInFields(KcDbDwgFiler* filer) override;
    Kcad::ErrorStatus dwgOutFields(KcDbDwgFiler* filer) const override;
    void OnObjectCloseEvent() override;
};

extern template class KcDbObjectPointerBase<KcDbLayerTableRecord>;
extern template class KcDbObjectPointer<KcDbLayerTableRecord>;
extern template class KcDbSymbolTableRecordPointer<KcDbLayerTableRecord>;
