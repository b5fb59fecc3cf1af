/*
 * Re-codes text through the engine's own UTF-8/UTF-16 coding rather than a system code page: bytes
 * are decoded to UTF-16 by kyDecodeUtf8 and encoded back by kyEncodeUtf8. Every narrow-to-narrow
 * entry point therefore returns a UTF-8 re-coding of its input, whatever code page its name
 * mentions. Well-formed UTF-8 without a zero byte comes back unchanged, while a stray byte of 0x80
 * or above becomes the UTF-8 form of its own value. The wide-buffer helpers return new[]-allocated
 * copies that the caller must delete[], and drop one leading byte order mark.
 */
#include "KyStringConvert.h"

#include <cstring>

#include "foundation/KyUtf8.h"

namespace
{
constexpr char16_t kByteOrderMark = 0xFEFF;
// One UTF-16 unit never needs more than 3 bytes, and a surrogate pair takes 4 bytes for 2 units,
// so 3 bytes per unit always fits the encoded result.
constexpr size_t kMaxUtf8BytesPerUnit = 3;

std::u16string localToWide(const char* text, size_t length)
{
    // Decoding never writes more units than it reads bytes (a four-byte form yields two units), so
    // `length` units is enough; the buffer is then cut to the count returned, and the validity
    // flag is ignored.
    std::u16string wide(length, u'\0');
    bool valid = true;
    wide.resize(kyDecodeUtf8(text, length, wide.data(), valid));
    return wide;
}

std::string wideToLocal(const char16_t* wide, size_t count)
{
    std::string bytes(kMaxUtf8BytesPerUnit * count, '\0');
    bytes.resize(kyEncodeUtf8(wide, count, bytes.data()));
    return bytes;
}

// Example: "A\xB5" decodes to units 0x41, 0xB5 and encodes back as "A\xC2\xB5"; plain ASCII is
// returned as is.
std::string localToUtf8(const std::string& text)
{
    const std::u16string wide = localToWide(text.data(), text.size());
    return wideToLocal(wide.data(), wide.size());
}

// Only one mark at index 0 is removed; marks further in stay.
std::u16string withoutByteOrderMark(std::u16string wide)
{
    if (!wide.empty() && wide[0] == kByteOrderMark)
        wide.erase(0, 1);
    return wide;
}
} // namespace

KyStringA KyStringConvert::LocalToUtf8(const KyStringA& text)
{
    return localToUtf8(text);
}

KyStringA KyStringConvert::KyStringToUtf8(const KyStringA& text)
{
    return localToUtf8(text);
}

// Performs the same re-coding as LocalToUtf8, so its result is UTF-8 as well.
KyStringA KyStringConvert::Utf8ToLocal(const std::string& text)
{
    return localToUtf8(text);
}

void KyStringConvert::AsciiToUtf8(std::vector<KyStringA>& texts)
{
    for (KyStringA& text : texts)
        text = localToUtf8(text);
}

// The code-page argument is ignored; this and the next two functions all return the UTF-8
// re-coding.
KyStringA KyT::Gb2312ToUtf8(const KyStringA& text, const char* /*unused*/)
{
    return localToUtf8(text);
}

KyStringA KyT::Gb2312ToUtf8_run_script(const KyStringA& text, const char* /*unused*/)
{
    return localToUtf8(text);
}

KyStringA KyT::Utf8ToGb2312(const KyStringA& text, const char* /*unused*/)
{
    return localToUtf8(text);
}

// `size` counts the terminator: with size 4, "abc" fits and 0 is returned, while "abcd" gives -1
// and leaves `buffer` untouched. A null `text` is converted as an empty string.
int KyT::gb23122utf8(char* buffer, int32_t size, const char* text)
{
    if (!buffer || size <= 0)
        return -1;
    const std::string converted = localToUtf8(text ? text : "");
    if (converted.size() >= size_t(size))
        return -1;
    std::memcpy(buffer, converted.c_str(), converted.size() + 1);
    return 0;
}

// The caller owns the returned buffer and must release it with delete[].
char16_t* KyStringA_GetChar(const KyStringA& text)
{
    const std::u16string wide = withoutByteOrderMark(localToWide(text.data(), text.size()));
    auto* buffer = new char16_t[wide.size() + 1];
    std::memcpy(buffer, wide.c_str(), (wide.size() + 1) * sizeof(char16_t));
    return buffer;
}

char* KyStringW_GetChar(const KyStringW& wide)
{
    const std::string bytes = wideToLocal(wide.data(), wide.size());
    auto* buffer = new char[bytes.size() + 1];
    std::memcpy(buffer, bytes.c_str(), bytes.size() + 1);
    return buffer;
}

// A null `text` leaves `out` unchanged instead of clearing it.
void KyStringW_KyStringW(KyStringW& out, const char* text)
{
    if (!text)
        return;
    out = withoutByteOrderMark(localToWide(text, std::strlen(text)));
}
