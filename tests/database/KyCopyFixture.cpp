#include "KyCopyFixture.h"

#include "KcDbDeepCloneFiler.h"
#include "KcRxClass.h"

namespace
{
KcRxObject* newPointingEntity()
{
    return new KyPointingEntity();
}
} // namespace

KCRX_DEFINE_MEMBERS(KyPointingEntity, "KcDbEntity", newPointingEntity, true)

Kcad::ErrorStatus KyPointingEntity::dwgInFields(KcDbDwgFiler* filer)
{
    const Kcad::ErrorStatus status = KcDbEntity::dwgInFields(filer);
    if (status != Kcad::eOk)
        return status;
    KcDbHardPointerId target;
    filer->readHardPointerId(&target);
    m_target = target;
    return Kcad::eOk;
}

Kcad::ErrorStatus KyPointingEntity::dwgOutFields(KcDbDwgFiler* filer) const
{
    const Kcad::ErrorStatus status = KcDbEntity::dwgOutFields(filer);
    if (status != Kcad::eOk)
        return status;
    filer->writeHardPointerId(m_target);
    return Kcad::eOk;
}

std::vector<KcDbDatabase*> CopyTest::referencedDatabases(const KcDbObjectId& id)
{
    std::vector<KcDbDatabase*> databases;
    KyIdListDirectReadObject reader(id);
    if (!reader.object())
        return databases;
    KcDbDeepCloneFiler filer;
    reader.object()->dwgOut(&filer);
    KcDbObjectId referenced;
    while (filer.getNextDeepCloneObject(referenced)) {
        const KcDbObject* object = KyIdList::GetObjectPointer(referenced);
        databases.push_back(object ? object->database() : nullptr);
    }
    return databases;
}
