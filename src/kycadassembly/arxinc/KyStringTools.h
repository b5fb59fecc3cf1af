#pragma once

#include <cstdint>

#include "KyExport.h"
#include "KyStringA.h"
#include "MString.h"

// String conversions through the engine's own code-page converter (KyIconv),
// addressed by drawing code-page index; 45 is UTF-8 and 46 the current index.
// They need the converter to have been created at engine start-up.
class KYCAD_API KyStringTools
{
public:
    // Code page to UTF-16 and back; false, leaving `out` unchanged, for an empty result.
    static bool asciiToUnicode(const KyStringA& text, KyStringW& out, int32_t index, bool decodeEscapes);
    static bool unicodeToAscii(const KyStringW& wide, KyStringA& out, int32_t index);
    // UTF-8 to UTF-16 (escapes decoded) and back.
    static bool utf8ToUnicode(const KyStringA& text, KyStringW& out);
    static bool unicodeToUtf8(const KyStringW& wide, KyStringA& out);

    // Code page to UTF-8: the converted text, or an empty one on failure.
    static KyStringA asciiToUtf8(const KyStringA& text, int32_t index, bool decodeEscapes);
    // Code page to UTF-8; on failure `out` is emptied and false returned.
    static bool asciiToUtf8(const KyStringA& text, KyStringA& out, int32_t index, bool decodeEscapes);
    static bool asciiToUtf8(const KyStringA& text, MString& out, int32_t index, bool decodeEscapes);

    // UTF-8 to code page, in the same three forms.
    static KyStringA utf8ToAscii(const KyStringA& text, int32_t index);
    static bool utf8ToAscii(const KyStringA& text, KyStringA& out, int32_t index);
    static bool utf8ToAscii(const KyStringA& text, MString& out, int32_t index);
};

// The zero-terminated wide text in the code page of `index` (the engine passes
// 46); `out` stays unchanged when the result is empty or `wide` is null.
KYCAD_API void KyStringA_KyStringA(KyStringA& out, const char16_t* wide, int32_t index);
