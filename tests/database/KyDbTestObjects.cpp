/*
 * Registers KyTestObject with the runtime class system and files its value and owned reference
 * after the base object's fields.
 */
#include "KyDbTestObjects.h"

#include "KcRxClass.h"

namespace
{
KcRxObject* newTestObject()
{
    return new KyTestObject();
}
} // namespace

KCRX_DEFINE_MEMBERS(KyTestObject, "KcDbObject", newTestObject, true)

int KyTestObject::s_alive = 0;
bool KyTestObject::s_refuseReads = false;

Kcad::ErrorStatus KyTestObject::dwgInFields(KcDbDwgFiler* filer)
{
    const Kcad::ErrorStatus status = KcDbObject::dwgInFields(filer);
    if (status != Kcad::eOk)
        return status;
    // The failure comes after the base fields have been read, leaving the filer partway through
    // the object.
    if (s_refuseReads)
        return Kcad::eInvalidInput;
    // Same order as dwgOutFields writes.
    filer->readInt32(&m_value);
    KcDbHardOwnershipId reference;
    filer->readHardOwnershipId(&reference);
    m_reference = reference;
    return Kcad::eOk;
}

Kcad::ErrorStatus KyTestObject::dwgOutFields(KcDbDwgFiler* filer) const
{
    const Kcad::ErrorStatus status = KcDbObject::dwgOutFields(filer);
    if (status != Kcad::eOk)
        return status;
    filer->writeInt32(m_value);
    filer->writeHardOwnershipId(m_reference);
    return Kcad::eOk;
}
