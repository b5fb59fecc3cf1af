#pragma once

#include <cstdint>

#include "KyExport.h"

// What the text code asks of any font, SHX or TrueType: the flags read from
// its header, the drawing code page its text is in, and whether it has a glyph.
class KYCAD_API KyFontFile
{
public:
    // Flags 0 (unknown); `codePage` is a drawing code-page index, 0 when unknown.
    explicit KyFontFile(int codePage) : m_codePage(codePage) {}
    KyFontFile(const KyFontFile&) = delete;
    KyFontFile& operator=(const KyFontFile&) = delete;

    // Whether the font has a glyph for the UTF-16 unit or code.
    virtual bool hasCharacter(char16_t code) = 0;
    // Whether `code` lies in one of the font's lead-byte ranges.
    virtual bool isValidLeadByte(unsigned short code) const = 0;
    // Whether the font has a shape under `code`.
    virtual bool isHaveQwm(unsigned short code) = 0;
    virtual ~KyFontFile() = default;

    uint32_t getFlags() const { return m_flags; }
    int getCodePage() const { return m_codePage; }

protected:
    uint32_t m_flags = 0;
    int m_codePage = 0;
};
