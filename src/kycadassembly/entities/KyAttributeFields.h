#pragma once

#include <cstdint>

#include "KcadErrorStatus.h"
#include "KyStringVariable.h"

class KcDbDwgFiler;

// The tag and flag byte that attributes and attribute definitions keep after
// their text fields, with their filing.
namespace KyAttributeFields
{
// The tag as the getters hand it out: "" when empty.
inline const char* textOf(const KyStringVariable& text)
{
    return text.isEmpty() ? "" : text.text();
}

inline void setFlag(uint8_t& flags, uint8_t flag, bool on)
{
    flags = uint8_t(on ? flags | flag : flags & ~flag);
}

// Writes the tag and the flags.
void writeTagAndFlags(KcDbDwgFiler* filer, const KyStringVariable& tag, uint8_t flags);
// Reads them; the first failing status, with what was not read unchanged.
Kcad::ErrorStatus readTagAndFlags(KcDbDwgFiler* filer, KyStringVariable& tag, uint8_t& flags);
} // namespace KyAttributeFields
