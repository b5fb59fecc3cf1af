/*
 * Defines the test entity's class registration and filing, and the two fixture helpers that read
 * copies back: the databases of the objects an entity refers to, and the texts of a reference's
 * attributes.
 */
#include "KyCopyFixture.h"

#include "KcDbDeepCloneFiler.h"
#include "KcDbObjectIterator.h"
#include "KcRxClass.h"

namespace
{
KcRxObject* newPointingEntity()
{
    return new KyPointingEntity();
}
} // namespace

// Registers KyPointingEntity under KcDbEntity; CopyTest::SetUp calls rxInit before it makes any
// drawing.
KCRX_DEFINE_MEMBERS(KyPointingEntity, "KcDbEntity", newPointingEntity, true)

Kcad::ErrorStatus KyPointingEntity::dwgInFields(KcDbDwgFiler* filer)
{
    // Base fields are read first so the hard pointer comes after them, the same order dwgOutFields
    // writes; a base failure returns before the pointer is read.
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

// Files the entity out into a deep-clone filer, which collects the ids it is given, then maps each
// collected id to its object's database, or to null when the id has no object.
std::vector<KcDbDatabase*> CopyTest::referencedDatabases(const KcDbObjectId& id)
{
    std::vector<KcDbDatabase*> databases;
    KyIdListDirectReadObject reader(id);
    if (!reader.object())
        return databases;
    KcDbDeepCloneFiler filer;
    EXPECT_EQ(reader.object()->dwgOut(&filer), Kcad::eOk);
    KcDbObjectId referenced;
    while (filer.getNextDeepCloneObject(referenced)) {
        const KcDbObject* object = KyIdList::GetObjectPointer(referenced);
        databases.push_back(object ? object->database() : nullptr);
    }
    return databases;
}

std::vector<std::string> CopyTest::attributeTexts(const KcDbObjectId& referenceId)
{
    std::vector<std::string> texts;
    KcDbObjectPointer<KcDbBlockReference> reference(referenceId, KcDb::kForRead);
    if (reference.m_openStatus != Kcad::eOk)
        return texts;
    const std::unique_ptr<KcDbObjectIterator> attributes(reference.m_pObject->attributeIterator());
    // An attribute that cannot be opened is recorded as "<unreadable>", so the list still has one
    // entry per attribute.
    for (; attributes && !attributes->done(); attributes->step(false, false)) {
        KcDbObjectPointer<KcDbAttribute> attribute(attributes->objectId(), KcDb::kForRead);
        texts.push_back(attribute.m_openStatus == Kcad::eOk ? attribute.m_pObject->textStringConst() : "<unreadable>");
    }
    return texts;
}
