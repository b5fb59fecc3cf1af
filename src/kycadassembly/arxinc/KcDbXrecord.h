#pragma once

#include "KcDbObject.h"
#include "KcDbObjectPointer.h"
#include "KcadErrorStatus.h"
#include "KyExport.h"
#include "resbuf.h"

class KcDbDatabase;
class KcDbXrecordImp;

// A database object that holds one resbuf list and nothing else, most often
// kept in an extension dictionary. Of the filers only undo images carry the
// list, so that undo and redo give back its values; the copy filer carries
// only the fields every object has, and the drawing file carries the list
// through GetInnerData and SetInnerData.
// thread: its database's.
class KYCAD_API KcDbXrecord : public KcDbObject
{
    KCRX_DECLARE_MEMBERS(KcDbXrecord);

public:
    KcDbXrecord();
    ~KcDbXrecord() override;

    // `list` receives a deep copy of the held list, null when empty. 0.
    // lifetime: owned by the caller (Ky::kcutRelRb). The database is not used.
    Kcad::ErrorStatus rbChain(resbuf** list, KcDbDatabase* database = nullptr) const;
    // Holds a deep copy of the list that starts at `first`. 0.
    Kcad::ErrorStatus setFromRbChain(const resbuf& first, KcDbDatabase* database = nullptr);
    // The held list itself. lifetime: until the xrecord's list changes.
    const void* GetInnerData() const;
    // Adopts the list without copying it; a list held before is released
    // unless it is the same one.
    void SetInnerData(void* list);

    // The fields every object has, then for undo images the list. 0, or the
    // status of the object fields.
    Kcad::ErrorStatus dwgInFields(KcDbDwgFiler* filer) override;
    Kcad::ErrorStatus dwgOutFields(KcDbDwgFiler* filer) const override;

    // lifetime: as long as the xrecord.
    KcDbXrecordImp* getXrecordImp() const;
};

extern template class KcDbObjectPointerBase<KcDbXrecord>;
extern template class KcDbObjectPointer<KcDbXrecord>;
