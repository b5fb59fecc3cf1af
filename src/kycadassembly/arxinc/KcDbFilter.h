#pragma once

#include "KcDbObject.h"
#include "KcDbObjectPointer.h"
#include "KyExport.h"

// The base of the filters a block reference keeps in its extension
// dictionary under "ACAD_FILTER" (the spatial filter is the one kind the
// engine has). A plain filter holds only the object fields.
// thread: its database's.
class KYCAD_API KcDbFilter : public KcDbObject
{
    KCRX_DECLARE_MEMBERS(KcDbFilter);

public:
    KcDbFilter();
    ~KcDbFilter() override;

    // The object fields only; reading first asserts write access.
    Kcad::ErrorStatus dwgInFields(KcDbDwgFiler* filer) override;
    Kcad::ErrorStatus dwgOutFields(KcDbDwgFiler* filer) const override;

protected:
    // For derived filters with their own implementation, taken over.
    explicit KcDbFilter(KcDbObjectImp* imp);
};

extern template class KcDbObjectPointerBase<KcDbFilter>;
extern template class KcDbObjectPointer<KcDbFilter>;
