/*
 * Registers KcDbFilter under KcDbObject with a factory, and files it with only the base object's
 * fields.
 */
#include "KcDbFilter.h"

#include "KcRxClass.h"

namespace
{
KcRxObject* newFilter()
{
    return new KcDbFilter();
}
} // namespace

KCRX_DEFINE_MEMBERS(KcDbFilter, "KcDbObject", &newFilter, true)

template class KcDbObjectPointerBase<KcDbFilter>;
template class KcDbObjectPointer<KcDbFilter>;

KcDbFilter::KcDbFilter() = default;

KcDbFilter::KcDbFilter(KcDbObjectImp* imp) : KcDbObject(imp) {}

KcDbFilter::~KcDbFilter() = default;

Kcad::ErrorStatus KcDbFilter::dwgInFields(KcDbDwgFiler* filer)
{
    // Reading in changes the object, so write access is asserted before the base fields are
    // filled.
    assertWriteEnabled();
    return KcDbObject::dwgInFields(filer);
}

Kcad::ErrorStatus KcDbFilter::dwgOutFields(KcDbDwgFiler* filer) const
{
    return KcDbObject::dwgOutFields(filer);
}
