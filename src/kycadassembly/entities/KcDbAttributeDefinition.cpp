/*
 * Implements the attribute definition, a text entity that carries a tag, a prompt and flag bits
 * beside the inherited text. All four flag setters go through setFlag, which takes the write
 * assertion for them. Filing streams the base text fields, then tag and flags, then the prompt,
 * then the extended drawing data, in the same order both ways. For extents and for drawing, the
 * definition shows its tag rather than its text value. worldDraw swaps the tag in for the draw and
 * puts the value back afterwards.
 */
#include "KcDbAttributeDefinition.h"

#include "KcDbDwgFiler.h"
#include "KcDbTextImp.h"
#include "KcRxClass.h"
#include "entities/KyAttributeFields.h"

namespace
{
// Factory handed to the class registration below, so the runtime can create an empty definition
// from its class.
KcRxObject* newAttributeDefinition()
{
    return new KcDbAttributeDefinition();
}

// No field length is kept: every definition reports this one.
constexpr uint16_t kFieldLength = 1;
} // namespace

KCRX_DEFINE_MEMBERS(KcDbAttributeDefinition, "KcDbText", &newAttributeDefinition, true)

template class KcDbObjectPointerBase<KcDbAttributeDefinition>;
template class KcDbObjectPointer<KcDbAttributeDefinition>;

KcDbAttributeDefinition::KcDbAttributeDefinition() = default;

KcDbAttributeDefinition::~KcDbAttributeDefinition() = default;

const char* KcDbAttributeDefinition::tagConst() const
{
    assertReadEnabled();
    return KyAttributeFields::textOf(m_tag);
}

Kcad::ErrorStatus KcDbAttributeDefinition::setTag(const char* tag)
{
    assertWriteEnabled();
    m_tag.assign(tag);
    return Kcad::eOk;
}

const char* KcDbAttributeDefinition::promptConst() const
{
    assertReadEnabled();
    return KyAttributeFields::textOf(m_prompt);
}

Kcad::ErrorStatus KcDbAttributeDefinition::setPrompt(const char* prompt)
{
    assertWriteEnabled();
    m_prompt.assign(prompt);
    return Kcad::eOk;
}

// Shared by setInvisible, setConstant, setVerifiable and setPreset. Setting a bit cannot fail, so
// each of them returns eOk unconditionally.
void KcDbAttributeDefinition::setFlag(uint8_t flag, bool on)
{
    assertWriteEnabled();
    KyAttributeFields::setFlag(m_flags, flag, on);
}

bool KcDbAttributeDefinition::isInvisible() const
{
    assertReadEnabled();
    return (m_flags & KcDbAttributeFlags::kInvisible) != 0;
}

Kcad::ErrorStatus KcDbAttributeDefinition::setInvisible(bool invisible)
{
    setFlag(KcDbAttributeFlags::kInvisible, invisible);
    return Kcad::eOk;
}

bool KcDbAttributeDefinition::isConstant() const
{
    assertReadEnabled();
    return (m_flags & KcDbAttributeFlags::kConstant) != 0;
}

Kcad::ErrorStatus KcDbAttributeDefinition::setConstant(bool constant)
{
    setFlag(KcDbAttributeFlags::kConstant, constant);
    return Kcad::eOk;
}

bool KcDbAttributeDefinition::isVerifiable() const
{
    assertReadEnabled();
    return (m_flags & KcDbAttributeFlags::kVerifiable) != 0;
}

Kcad::ErrorStatus KcDbAttributeDefinition::setVerifiable(bool verifiable)
{
    setFlag(KcDbAttributeFlags::kVerifiable, verifiable);
    return Kcad::eOk;
}

bool KcDbAttributeDefinition::isPreset() const
{
    assertReadEnabled();
    return (m_flags & KcDbAttributeFlags::kPreset) != 0;
}

Kcad::ErrorStatus KcDbAttributeDefinition::setPreset(bool preset)
{
    setFlag(KcDbAttributeFlags::kPreset, preset);
    return Kcad::eOk;
}

// Always returns 1, whatever was passed to setFieldLength.
uint16_t KcDbAttributeDefinition::fieldLength() const
{
    assertReadEnabled();
    return kFieldLength;
}

// Takes the write assertion and stores nothing, so fieldLength keeps returning 1.
Kcad::ErrorStatus KcDbAttributeDefinition::setFieldLength(uint16_t)
{
    assertWriteEnabled();
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbAttributeDefinition::dwgInFields(KcDbDwgFiler* filer)
{
    Kcad::ErrorStatus status = subDwgInFields(filer);
    if (status != Kcad::eOk)
        return status;
    status = KyAttributeFields::readTagAndFlags(filer, m_tag, m_flags);
    if (status != Kcad::eOk)
        return status;
    // The prompt comes after tag and flags and before the extended data; dwgOutFields writes it at
    // the same point.
    status = filer->readStringVar(m_prompt);
    if (status != Kcad::eOk)
        return status;
    return dwgInFieldsForExDrawingEntity(filer, KcDbTextImp::kRenderDataFileVersion);
}

Kcad::ErrorStatus KcDbAttributeDefinition::dwgOutFields(KcDbDwgFiler* filer) const
{
    const Kcad::ErrorStatus status = subDwgOutFields(filer);
    if (status != Kcad::eOk)
        return status;
    KyAttributeFields::writeTagAndFlags(filer, m_tag, m_flags);
    filer->writeStringVar(m_prompt);
    return dwgOutFieldsForExDrawingEntity(filer, KcDbTextImp::kRenderDataFileVersion);
}

Kcad::ErrorStatus KcDbAttributeDefinition::getGeomExtents(KcDbExtents& extents, bool useCache) const
{
    assertReadEnabled();
    // Measures the tag text, because the tag is what worldDraw shows in place of the stored value.
    return drawnExtents(KyAttributeFields::textOf(m_tag), useCache, extents);
}

bool KcDbAttributeDefinition::worldDraw(KcGiWorldDraw* worldDraw)
{
    assertReadEnabled();
    KcDbTextImp* imp = getKcDbTextImp();
    // The current value is copied before it is overwritten, so it can be put back once the tag has
    // been drawn.
    const KyStringVariable value = imp->m_textString;
    imp->setTextString(KyAttributeFields::textOf(m_tag));
    const bool drawn = KcDbText::worldDraw(worldDraw);
    // An empty saved value is passed back as nullptr, otherwise its text is set again. Either way
    // the entity leaves drawing with the value it had before.
    imp->setTextString(value.isEmpty() ? nullptr : value.text());
    return drawn;
}
