/*
 * Manages the list of attribute ids that a block reference creates lazily. It covers appending
 * attributes, building them from the block's definitions, iterating, copying to another reference
 * and erasing. A new attribute joins the reference's database and takes the reference as owner
 * before its id is listed. createAttribute gathers definition ids while the block record is open,
 * then appends one attribute per definition through appendAttributeEx and attributeFrom after the
 * record is closed. copyAtrributeImp makes plain clones in the target's database, while
 * deepCloneAttribute records source-to-copy pairs in the clone mapping.
 */
#include "KcDbBlockReference.h"

#include <vector>

#include "KcDbAttribute.h"
#include "KcDbAttributeDefinition.h"
#include "KcDbBlockTableRecord.h"
#include "KcDbBlockTableRecordIterator.h"
#include "KcDbCloneIdMapping.h"
#include "KcDbDatabase.h"
#include "KcDbObjectIterator.h"
#include "KcDbObjectPointer.h"
#include "KyArxScopeGuards.h"

namespace
{
// A new attribute carrying what the definition gives every attribute made from it.
KcDbAttribute* attributeFrom(const KcDbAttributeDefinition& definition)
{
    // Copies placement, text style and display properties from the definition. The tag and
    // invisible flag are set last.
    auto* attribute = new KcDbAttribute();
    attribute->setVisibility(definition.visibility(), true);
    attribute->setPosition(definition.position());
    attribute->setAlignmentPoint(definition.alignmentPoint());
    attribute->setOblique(definition.oblique());
    attribute->setRotation(definition.rotation());
    attribute->setHeight(definition.height());
    attribute->setColor(definition.color(), true);
    attribute->setLayer(definition.layerId(), true);
    attribute->setTextStyle(definition.textStyle());
    attribute->setWidthFactor(definition.widthFactor());
    const char* value = definition.textStringConst();
    // When the definition's value has no characters, the tag becomes the attribute's initial text.
    attribute->setTextString(*value ? value : definition.tagConst());
    attribute->setHorizontalMode(definition.horizontalMode());
    attribute->setVerticalMode(definition.verticalMode());
    attribute->setTag(definition.tagConst());
    attribute->setInvisible(definition.isInvisible());
    return attribute;
}
} // namespace

// Creates the list on first use, so callers always get a list to push into.
std::list<KcDbObjectId>* KcDbBlockReference::getListAttribate()
{
    if (!m_attributes)
        m_attributes = new std::list<KcDbObjectId>();
    return m_attributes;
}

Kcad::ErrorStatus KcDbBlockReference::appendAttribute(KcDbAttribute* attribute)
{
    assertWriteEnabled();
    if (!attribute)
        return Kcad::eInvalidInput;
    // An attribute already in a database with a valid id is only listed; its owner is left
    // unchanged.
    if (attribute->database() && attribute->objectId().isValid()) {
        getListAttribate()->push_back(attribute->objectId());
        return Kcad::eOk;
    }
    KcDbDatabase* owner = database();
    if (!owner)
        return Kcad::eNotInDatabase;
    // Otherwise the attribute joins this reference's database first, which requires the reference
    // to be in one.
    const Kcad::ErrorStatus status = owner->addKcDbObject(attribute);
    if (status != Kcad::eOk)
        return status;
    attribute->setOwnerId(objectId(), owner);
    getListAttribate()->push_back(attribute->objectId());
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbBlockReference::appendAttributeEx(KcDbObjectId definitionId, const KcGeMatrix3d* transform)
{
    KcDbNestedReadPointer<KcDbAttributeDefinition> definition(definitionId);
    if (definition.m_openStatus != Kcad::eOk)
        return Kcad::eCannotOpen;
    if (!database())
        return Kcad::eNoDatabaseForAttributes;
    if (definition.m_pObject->database() != database())
        return Kcad::eInvalidInput;
    KcDbAttribute* attribute = attributeFrom(*definition.m_pObject);
    // createAttribute passes the block transform here, which moves the attribute from block
    // coordinates into place.
    if (transform)
        attribute->transformBy(*transform);
    const Kcad::ErrorStatus status = appendAttribute(attribute);
    // After a failed append the attribute belongs to no database, so it is deleted here.
    if (status != Kcad::eOk) {
        delete attribute;
        return status;
    }
    // After success the attribute is closed, and the reference keeps only its id.
    attribute->recordGraphicsModified(false);
    attribute->close();
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbBlockReference::createAttribute()
{
    assertWriteEnabled();
    // Refuses when attributes already exist, so a second call cannot add duplicates.
    if (m_attributes && !m_attributes->empty())
        return Kcad::eAlreadyInDb;
    if (!database())
        return Kcad::eNoDatabaseForAttributes;
    std::vector<KcDbObjectId> definitions;
    {
        KcDbNestedReadPointer<KcDbBlockTableRecord> record(m_blockTableRecord);
        if (record.m_openStatus != Kcad::eOk)
            return Kcad::eCannotOpen;
        KcDbBlockTableRecordIterator* iterator = nullptr;
        record.m_pObject->newIterator(iterator, true, true);
        if (!iterator)
            return Kcad::eInvalidInput;
        for (; !iterator->done(); iterator->step(true, true)) {
            KcDbObjectId id;
            iterator->getEntityId(id);
            KcDbNestedReadPointer<KcDbAttributeDefinition> definition(id);
            // Only entities that open as attribute definitions are kept.
            if (definition.m_openStatus == Kcad::eOk)
                definitions.push_back(id);
        }
        delete iterator;
    }
    // Each definition is appended on its own, and a failure does not change the eOk result.
    const KcGeMatrix3d transform = blockTransform(false);
    for (const KcDbObjectId& id : definitions)
        appendAttributeEx(id, &transform);
    return Kcad::eOk;
}

KcDbObjectIterator* KcDbBlockReference::attributeIterator() const
{
    assertReadEnabled();
    if (!m_attributes)
        return nullptr;
    // Returns null when there is no list; otherwise the caller receives a new iterator over the
    // list.
    return new KcDbObjectIterator(new KcDbObjectIteratorImp(m_attributes));
}

Kcad::ErrorStatus KcDbBlockReference::copyAttribute(KcDbBlockReference* target) const
{
    // Onto itself the attributes would be erased before they are copied.
    if (!target || target == this || !database() || !target->database())
        return Kcad::eInvalidInput;
    // The target's own attributes are erased first, so the copies replace them rather than join
    // them.
    target->eraseAllAttribute();
    return copyAtrributeImp(target) ? Kcad::eOk : Kcad::eInvalidInput;
}

bool KcDbBlockReference::copyAtrributeImp(KcDbBlockReference* target) const
{
    if (!target)
        return false;
    // The target's database is preferred, with this one as fallback for a target not yet in any,
    // such as the one MyClone makes.
    KcDbDatabase* into = target->database() ? target->database() : database();
    if (!into || !m_attributes)
        return false;
    const CDisableCloseOption noCloseWork;
    for (const KcDbObjectId& id : *m_attributes) {
        KcDbNestedReadPointer<KcDbAttribute> source(id);
        if (source.m_openStatus != Kcad::eOk)
            continue;
        // Sources that fail to open, and copies that fail the cast or cannot be added, are
        // skipped. The result is true whenever a list and a database exist.
        KcRxObject* made = source.m_pObject->clone();
        KcDbAttribute* copy = KcDbAttribute::cast(made);
        if (!copy || into->addKcDbObject(copy) != Kcad::eOk) {
            delete made;
            continue;
        }
        // The copy is already in a database with a valid id, so appendAttribute only lists it.
        target->appendAttribute(copy);
        copy->close();
    }
    return true;
}

bool KcDbBlockReference::deepCloneAttribute(KcDbBlockReference* target, KcDbCloneIdMapping& mapping) const
{
    // Onto itself every copy would join the list being walked, without end.
    if (!m_attributes || !target || target == this)
        return false;
    const CDisableCloseOption noCloseWork;
    for (const KcDbObjectId& id : *m_attributes) {
        KcDbNestedReadPointer<KcDbAttribute> source(id);
        if (source.m_openStatus != Kcad::eOk)
            continue;
        KcDbObject* made = nullptr;
        // The status is not checked; a failed clone leaves made null, and the cast below filters
        // it out.
        source.m_pObject->deepClone(made, mapping);
        KcDbAttribute* copy = KcDbAttribute::cast(made);
        // A copy the target cannot take would belong to nobody.
        if (!copy || target->appendAttribute(copy) != Kcad::eOk) {
            delete made;
            continue;
        }
        const KcDbObjectId copyId = copy->objectId();
        copy->close();
        // Maps the source id to the copy's id, replacing the null pair that
        // KcDbAttribute::deepClone left.
        mapping.change(KcDbCloneIdPair(id, copyId));
    }
    return true;
}

void KcDbBlockReference::eraseAllAttribute()
{
    assertWriteEnabled();
    if (m_attributes) {
        for (const KcDbObjectId& id : *m_attributes) {
            // Each attribute is opened for write and erased. Ids that fail to open are only
            // dropped with the list.
            KcDbObjectPointer<KcDbAttribute> attribute(id, KcDb::kForWrite);
            if (attribute.m_openStatus == Kcad::eOk)
                attribute.m_pObject->erase(true);
        }
    }
    delete m_attributes;
    m_attributes = nullptr;
}

KcDbBlockReference* KcDbBlockReference::MyClone() const
{
    // The clone is then given fresh copies of this reference's attributes, made in this
    // reference's database when the clone has none.
    KcRxObject* made = clone();
    KcDbBlockReference* copy = KcDbBlockReference::cast(made);
    if (!copy) {
        delete made;
        return nullptr;
    }
    copyAtrributeImp(copy);
    return copy;
}
