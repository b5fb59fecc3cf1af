#pragma once

#include <cstdint>

#include "KyExport.h"

// Single-line text: decoding, layout and drawing.
namespace KyNewText
{
// True, with the code in `code`, when `text` begins with a Unicode escape: a
// backslash, 'U' or 'u', '+' and four hexadecimal digits. Otherwise false
// with `code` unchanged; a null text is false. Reads no further than the
// first character that does not fit, so a shorter text is safe.
KYCAD_API bool ParseUnicodeEscape(const char16_t* text, uint16_t& code);
} // namespace KyNewText
