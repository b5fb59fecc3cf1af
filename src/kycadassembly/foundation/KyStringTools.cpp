/*
 * Thin forwarding layer over KyIconv, passing `index` and `decodeEscapes` through unchanged. The
 * by-value overloads discard KyIconv's success flag and return whatever it left in a fresh string,
 * so failure shows only as that string's content. The MString overloads convert into a temporary
 * KyStringA and then assign it, so `out` is overwritten even when the conversion reports failure.
 */
#include "KyStringTools.h"

#include "KyIconv.h"

bool KyStringTools::asciiToUnicode(const KyStringA& text, KyStringW& out, int32_t index, bool decodeEscapes)
{
    return KyIconv::asciiToUnicode(text, out, index, decodeEscapes);
}

bool KyStringTools::unicodeToAscii(const KyStringW& wide, KyStringA& out, int32_t index)
{
    return KyIconv::unicodeToAscii(wide, out, index);
}

bool KyStringTools::utf8ToUnicode(const KyStringA& text, KyStringW& out)
{
    return KyIconv::utf8ToUnicode(text, out);
}

bool KyStringTools::unicodeToUtf8(const KyStringW& wide, KyStringA& out)
{
    return KyIconv::unicodeToUtf8(wide, out);
}

// Any failure is invisible here; the caller gets whatever KyIconv wrote into the empty `out`.
KyStringA KyStringTools::asciiToUtf8(const KyStringA& text, int32_t index, bool decodeEscapes)
{
    KyStringA out;
    KyIconv::asciiToUtf8(text, out, index, decodeEscapes);
    return out;
}

bool KyStringTools::asciiToUtf8(const KyStringA& text, KyStringA& out, int32_t index, bool decodeEscapes)
{
    return KyIconv::asciiToUtf8(text, out, index, decodeEscapes);
}

// `out` is assigned from `converted` whatever `result` is.
bool KyStringTools::asciiToUtf8(const KyStringA& text, MString& out, int32_t index, bool decodeEscapes)
{
    KyStringA converted;
    const bool result = KyIconv::asciiToUtf8(text, converted, index, decodeEscapes);
    out = converted;
    return result;
}

KyStringA KyStringTools::utf8ToAscii(const KyStringA& text, int32_t index)
{
    KyStringA out;
    KyIconv::utf8ToAscii(text, out, index);
    return out;
}

bool KyStringTools::utf8ToAscii(const KyStringA& text, KyStringA& out, int32_t index)
{
    return KyIconv::utf8ToAscii(text, out, index);
}

bool KyStringTools::utf8ToAscii(const KyStringA& text, MString& out, int32_t index)
{
    KyStringA converted;
    const bool result = KyIconv::utf8ToAscii(text, converted, index);
    out = converted;
    return result;
}

// A null `wide` leaves `out` unchanged; otherwise the text is first copied into a KyStringW for
// KyIconv.
void KyStringA_KyStringA(KyStringA& out, const char16_t* wide, int32_t index)
{
    if (wide)
        KyIconv::wideCharToMultiByte(KyStringW(wide), out, index);
}
