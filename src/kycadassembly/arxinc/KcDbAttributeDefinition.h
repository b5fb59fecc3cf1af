#pragma once

#include <cstdint>

#include "KcDbText.h"
#include "KyExport.h"
#include "KyStringVariable.h"

// Flags of attributes and attribute definitions.
namespace KcDbAttributeFlags
{
constexpr uint8_t kInvisible = 0x01;
constexpr uint8_t kConstant = 0x02;
constexpr uint8_t kVerifiable = 0x04;
constexpr uint8_t kPreset = 0x08;
} // namespace KcDbAttributeFlags

// A named field of a block definition: a text whose string is the default
// value, with a tag, a prompt and the attribute flags. Block references make
// their attributes from the definitions of their block (createAttribute);
// they never draw the definitions themselves, and a block's extents leave
// them out. A new definition is invisible. The field length is not stored.
// thread: the thread of its database.
class KYCAD_API KcDbAttributeDefinition : public KcDbText
{
    KCRX_DECLARE_MEMBERS(KcDbAttributeDefinition);

public:
    // Text defaults, empty tag and prompt, flags 0x01 (invisible).
    KcDbAttributeDefinition();
    ~KcDbAttributeDefinition() override;

    // "" when empty. lifetime: until the tag changes.
    const char* tagConst() const;
    // A null or empty tag empties it. Setters assert write access; 0.
    Kcad::ErrorStatus setTag(const char* tag);
    // "" when empty. lifetime: until the prompt changes.
    const char* promptConst() const;
    Kcad::ErrorStatus setPrompt(const char* prompt);
    bool isInvisible() const;
    Kcad::ErrorStatus setInvisible(bool invisible);
    bool isConstant() const;
    Kcad::ErrorStatus setConstant(bool constant);
    bool isVerifiable() const;
    Kcad::ErrorStatus setVerifiable(bool verifiable);
    bool isPreset() const;
    Kcad::ErrorStatus setPreset(bool preset);
    // Always 1: no field length is kept.
    uint16_t fieldLength() const;
    // Asserts write access and keeps nothing; 0.
    Kcad::ErrorStatus setFieldLength(uint16_t length);

    // The text's fields, then the tag, the flags, the prompt and the
    // ready-made render data.
    Kcad::ErrorStatus dwgInFields(KcDbDwgFiler* filer) override;
    Kcad::ErrorStatus dwgOutFields(KcDbDwgFiler* filer) const override;
    // Draws the text with the tag in place of the string, whatever the
    // invisible flag says; the string is put back afterwards, and the text is
    // left marked changed.
    bool worldDraw(KcGiWorldDraw* worldDraw) override;
    // The box of what worldDraw draws: the text's extents for the tag.
    Kcad::ErrorStatus getGeomExtents(KcDbExtents& extents, bool useCache) const override;

private:
    void setFlag(uint8_t flag, bool on);

    KyStringVariable m_tag;
    KyStringVariable m_prompt;
    uint8_t m_flags = KcDbAttributeFlags::kInvisible;
};

extern template class KcDbObjectPointerBase<KcDbAttributeDefinition>;
extern template class KcDbObjectPointer<KcDbAttributeDefinition>;
