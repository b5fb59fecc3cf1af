/*
 * Implements the attribute entity on top of the text entity, adding a tag string and a flag byte
 * beside the inherited text. Every accessor takes the usual read or write assertion. Filing reads
 * and writes in a fixed order: the base text fields, then tag and flags through the shared helper,
 * then the extended drawing data with the text render version. Both directions must keep that
 * order. Drawing is skipped while the invisible flag is set, and a deep clone leaves its copy with
 * the caller instead of pending in the mapping.
 */
#include "KcDbAttribute.h"

#include "KcDbCloneIdMapping.h"
#include "KcDbDwgFiler.h"
#include "KcDbTextImp.h"
#include "KcRxClass.h"
#include "entities/KyAttributeFields.h"

namespace
{
// Factory handed to the class registration below, so the runtime can create an empty attribute
// from its class.
KcRxObject* newAttribute()
{
    return new KcDbAttribute();
}

// The height of an attribute made whole by its constructor.
constexpr double kNewAttributeHeight = 3.0;
} // namespace

KCRX_DEFINE_MEMBERS(KcDbAttribute, "KcDbText", &newAttribute, true)

template class KcDbObjectPointerBase<KcDbAttribute>;
template class KcDbObjectPointer<KcDbAttribute>;

KcDbAttribute::KcDbAttribute() = default;

// The base is built with the fixed height of 3.0 and a rotation of 0.0, and only then is the tag
// copied into m_tag.
KcDbAttribute::KcDbAttribute(const KcGePoint3d& position, const char* text, const char* tag, KcDbObjectId textStyle)
    : KcDbText(position, text, textStyle, kNewAttributeHeight, 0.0)
{
    m_tag.assign(tag);
}

KcDbAttribute::~KcDbAttribute() = default;

const char* KcDbAttribute::tagConst() const
{
    assertReadEnabled();
    // Goes through the shared helper, so an attribute and a definition hand out their tags in the
    // same way.
    return KyAttributeFields::textOf(m_tag);
}

Kcad::ErrorStatus KcDbAttribute::setTag(const char* tag)
{
    assertWriteEnabled();
    m_tag.assign(tag);
    return Kcad::eOk;
}

bool KcDbAttribute::isInvisible() const
{
    assertReadEnabled();
    return (m_flags & KcDbAttributeFlags::kInvisible) != 0;
}

Kcad::ErrorStatus KcDbAttribute::setInvisible(bool invisible)
{
    assertWriteEnabled();
    // Sets or clears only the invisible bit; the constant, verifiable and preset bits keep their
    // values.
    KyAttributeFields::setFlag(m_flags, KcDbAttributeFlags::kInvisible, invisible);
    return Kcad::eOk;
}

bool KcDbAttribute::isConstant() const
{
    assertReadEnabled();
    return (m_flags & KcDbAttributeFlags::kConstant) != 0;
}

bool KcDbAttribute::isVerifiable() const
{
    assertReadEnabled();
    return (m_flags & KcDbAttributeFlags::kVerifiable) != 0;
}

bool KcDbAttribute::isPreset() const
{
    assertReadEnabled();
    return (m_flags & KcDbAttributeFlags::kPreset) != 0;
}

Kcad::ErrorStatus KcDbAttribute::dwgInFields(KcDbDwgFiler* filer)
{
    // The base text fields come first in the stream, so the tag must be read after them or every
    // later field would be misread. The first failing step's status is returned and nothing after
    // it is read.
    Kcad::ErrorStatus status = subDwgInFields(filer);
    if (status != Kcad::eOk)
        return status;
    status = KyAttributeFields::readTagAndFlags(filer, m_tag, m_flags);
    if (status != Kcad::eOk)
        return status;
    return dwgInFieldsForExDrawingEntity(filer, KcDbTextImp::kRenderDataFileVersion);
}

Kcad::ErrorStatus KcDbAttribute::dwgOutFields(KcDbDwgFiler* filer) const
{
    const Kcad::ErrorStatus status = subDwgOutFields(filer);
    if (status != Kcad::eOk)
        return status;
    // Writes the same fields in the same order as dwgInFields reads them.
    KyAttributeFields::writeTagAndFlags(filer, m_tag, m_flags);
    return dwgOutFieldsForExDrawingEntity(filer, KcDbTextImp::kRenderDataFileVersion);
}

bool KcDbAttribute::worldDraw(KcGiWorldDraw* worldDraw)
{
    assertReadEnabled();
    // An invisible attribute returns false at once, without asking the text base to draw.
    if (isInvisible())
        return false;
    return KcDbText::worldDraw(worldDraw);
}

Kcad::ErrorStatus KcDbAttribute::deepClone(KcDbObject*& clone, KcDbCloneIdMapping& mapping) const
{
    // The plain object's deep clone (an attribute is not copied into a block),
    // but the copy stays with the caller instead of pending in the mapping:
    // the reference it is attached to places it.
    const Kcad::ErrorStatus status = KcDbObject::deepClone(clone, mapping);
    // The pair is rewritten only on success; a failed clone's status is passed back untouched.
    if (status == Kcad::eOk)
        mapping.change(KcDbCloneIdPair(objectId(), KcDbObjectId::kNull));
    return status;
}
