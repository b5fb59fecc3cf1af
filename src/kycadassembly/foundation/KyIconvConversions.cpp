// Text conversions of the converter: code-page bytes, UTF-16 and UTF-8, with
// the escapes that carry characters a code page cannot hold.
#include <climits>
#include <cstring>

#include "CCharCodePage.h"
#include "KyIconv.h"
#include "foundation/KyUtf8.h"
#include "KyNumeric.h"

namespace
{
// Index whose conversions go through UTF-8 rather than a map.
constexpr int32_t kUtf8Index = 45;
// Index standing for the current code page; resolveIndex replaces it.
constexpr int32_t kCurrentIndex = 46;
constexpr int32_t kUnicodeEscapeLength = 7;   // "\U+XXXX"
constexpr int32_t kMbcsEscapeLength = 8;      // "\M+nXXXX"
// Most UTF-16 units one code-page byte can give: an unmapped double-byte code
// (two bytes) becomes an eight-character escape.
constexpr int32_t kMaxUnitsPerByte = 4;
// Most bytes one UTF-16 unit can give: "\U+XXXX".
constexpr int32_t kMaxBytesPerUnit = 7;
// One UTF-16 unit gives at most three UTF-8 bytes; a surrogate pair's four bytes fit in the six
// allowed for its two units.
constexpr int32_t kMaxUtf8BytesPerUnit = 3;
const char kHexDigits[] = "0123456789ABCDEF";

// The double-byte family index of "\M+n", n = 1 to 5.
constexpr int32_t kFamilyIndex[] = {38, 41, 40, 42, 39};

// "\U+XXXX" or "\u+xxxx" within the `available` bytes at `text`. A zero byte
// never matches, so the test never reads past the text's end either.
bool parseNarrowUnicodeEscape(const char* text, int32_t available, uint16_t& value)
{
    if (available < kUnicodeEscapeLength)
        return false;
    if (text[0] != '\\' || (text[1] != 'U' && text[1] != 'u') || text[2] != '+')
        return false;
    // The four characters after the '+' give the value.
    return KyT::FourHexDigits(text + 3, value);
}

// "\M+nXXXX" or "\m+nxxxx" with a family digit 1 to 5; `index` is the family's
// drawing code-page index.
bool parseNarrowMbcsEscape(const char* text, int32_t available, uint16_t& code, int32_t& index)
{
    if (available < kMbcsEscapeLength)
        return false;
    if (text[0] != '\\' || (text[1] != 'M' && text[1] != 'm') || text[2] != '+')
        return false;
    if (text[3] < '1' || text[3] > '5')
        return false;
    if (!KyT::FourHexDigits(text + 4, code))
        return false;
    // Example: \M+28140 names code 0x8140 in index 41.
    index = kFamilyIndex[text[3] - '1'];
    return true;
}

// The family digit written for a double-byte index.
char familyDigit(int32_t index)
{
    // The index is folded first, so 22 writes the digit of 38, '1'; any index without a family of
    // its own writes '5'.
    switch (KyIconv::getTheSameCodePage(index)) {
    case 38: return '1';
    case 41: return '2';
    case 40: return '3';
    case 42: return '4';
    default: return '5';
    }
}

template <class T>
T* writeHex4(T* out, uint16_t value)
{
    // Most significant nibble first, in upper case: 0x8140 gives '8', '1', '4', '0'.
    for (int shift = 12; shift >= 0; shift -= 4)
        *out++ = T(kHexDigits[(value >> shift) & 0xF]);
    return out;
}

// Sets `out` to `count` slots; false (and `out` empty) when they cannot be had.
template <class T>
bool reserveSlots(KcArray<T>& out, int64_t count)
{
    if (count < 0 || count > INT32_MAX) {
        out.setLogicalLength(0);
        return false;
    }
    out.setLogicalLength(int32_t(count));
    if (out.length() != int32_t(count)) {
        out.setLogicalLength(0);
        return false;
    }
    return true;
}

int32_t resolveIndex(int32_t index)
{
    // Each string conversion resolves kCurrentIndex through this before choosing a path, so the
    // current code page may itself be kUtf8Index.
    return index == kCurrentIndex ? CCharCodePage::getCurrentCodePage() : index;
}

// The converted bytes into `out` and true; an empty `out` and false when there are none.
bool storeOrEmpty(const KcArray<char>& bytes, KyStringA& out)
{
    if (bytes.isEmpty()) {
        out.clear();
        return false;
    }
    out.assign(bytes.asArrayPtr(), size_t(bytes.length()));
    return true;
}

int32_t lengthOf(const KyStringA& text)
{
    // A text too long for a 32-bit length is converted as empty.
    return text.size() > size_t(INT32_MAX) ? 0 : int32_t(text.size());
}
} // namespace

void KyIconv::multiByteToWideChar(int32_t index, const char* text, int32_t length, KcArray<char16_t>& out,
                                  bool decodeEscapes)
{
    // UTF-8 that kyDecodeUtf8 reports as invalid falls through to the byte path below, which
    // starts from an empty output.
    if (index == kUtf8Index && utf8ToUnicode(text, length, out))
        return;
    out.setLogicalLength(0);
    // Null or empty text leaves out empty.
    if (!text || length <= 0 || !reserveSlots(out, int64_t(kMaxUnitsPerByte) * length))
        return;

    KyIconvCharMap* map = nullptr;
    bool mapFetched = false;
    // The map is fetched once, and only when a byte or escape needs it, so pure ASCII never loads
    // a table.
    const auto mapOfIndex = [&]() {
        if (!mapFetched) {
            map = getCharMap(getTheSameCodePage(index), true);
            mapFetched = true;
        }
        return map;
    };

    const auto* bytes = reinterpret_cast<const uint8_t*>(text);
    char16_t* dst = out.asArrayPtr();
    int32_t i = 0;
    // A zero byte ends the text even within length.
    while (i < length && bytes[i] != 0) {
        const uint8_t lead = bytes[i];
        if (decodeEscapes && lead == '\\') {
            uint16_t value = 0;
            int32_t family = 0;
            // \U+XXXX gives its value directly, with no map.
            if (parseNarrowUnicodeEscape(text + i, length - i, value)) {
                *dst++ = value;
                i += kUnicodeEscapeLength;
                continue;
            }
            if (parseNarrowMbcsEscape(text + i, length - i, value, family)) {
                // The escape's own family is asked only when this index has no map.
                uint16_t unicode = 0;
                if (codepageToUnicode(value, family, unicode, mapOfIndex()) == 0) {
                    *dst++ = unicode;
                } else {
                    // An escape whose code has no mapping is copied through as its eight
                    // characters.
                    for (int32_t k = 0; k < kMbcsEscapeLength; ++k)
                        *dst++ = bytes[i + k];
                }
                i += kMbcsEscapeLength;
                continue;
            }
        }
        if (lead < 0x80) {
            *dst++ = lead;
            ++i;
            continue;
        }

        KyIconvCharMap* charMap = mapOfIndex();
        uint16_t code = lead;
        int32_t consumed = 1;
        uint16_t unicode = 0;
        // Lead bytes come from this index's map ranges; without a map, every byte is single.
        if (charMap && isLeadByte(lead, index, charMap)) {
            if (i + 1 < length && bytes[i + 1] != 0) {
                // Example: lead 0x81 followed by 0x40 forms code 0x8140.
                code = uint16_t(lead << 8 | bytes[i + 1]);
                consumed = 2;
            } else if (codepageToUnicode(lead, index, unicode, charMap) == 0 && unicode != 0 && unicode != '?') {
                // A lead byte that ends the text may still be a character of its own.
                *dst++ = unicode;
                ++i;
                continue;
            }
        }
        // A result of 0 or '?' counts as unmapped. Such a code is escaped for the double-byte
        // indices and otherwise stored as its raw value, so byte 0xA1 becomes unit 0x00A1.
        const bool mapped = charMap && codepageToUnicode(code, index, unicode, charMap) == 0;
        if (mapped && unicode != 0 && unicode != '?') {
            *dst++ = unicode;
        } else if (consumed == 2 && isMBCBCodepage(index)) {
            *dst++ = '\\';
            *dst++ = 'M';
            *dst++ = '+';
            *dst++ = char16_t(familyDigit(index));
            // Example: an unmapped 0x8140 in index 38 becomes \M+18140, which this function reads
            // back when decodeEscapes is set.
            dst = writeHex4(dst, code);
        } else {
            *dst++ = code;
        }
        i += consumed;
    }
    // The real length is set only now, because the array was sized for the worst case.
    out.setLogicalLength(int32_t(dst - out.asArrayPtr()));
}

void KyIconv::wideCharToMultiByte(int32_t index, const char16_t* wide, int32_t length, KcArray<char>& out)
{
    out.setLogicalLength(0);
    if (index == kUtf8Index) {
        // This path never writes a terminating zero.
        unicodeToUtf8(wide, length, out, false);
        return;
    }
    if (!wide || length <= 0 || !reserveSlots(out, int64_t(kMaxBytesPerUnit) * length))
        return;

    KyIconvCharMap* map = nullptr;
    bool mapFetched = false;
    char* dst = out.asArrayPtr();
    // Each UTF-16 unit is looked up on its own, and a zero unit ends the text.
    for (int32_t i = 0; i < length && wide[i] != 0; ++i) {
        const char16_t c = wide[i];
        if (c < 0x80) {
            *dst++ = char(c);
            continue;
        }
        if (!mapFetched) {
            map = getCharMap(getTheSameCodePage(index), true);
            mapFetched = true;
        }
        uint16_t code = 0;
        // A unit with no code here becomes an escape, so U+4E2D becomes the seven bytes \U+4E2D.
        // Double-byte codes go out high byte first: 0x8140 is written as 0x81, 0x40.
        if (!map || unicodeToCodepage(c, index, code, false, map) != 0) {
            *dst++ = '\\';
            *dst++ = 'U';
            *dst++ = '+';
            dst = writeHex4(dst, c);
        } else if (code > 0xFF) {
            *dst++ = char(code >> 8);
            *dst++ = char(code & 0xFF);
        } else {
            *dst++ = char(code);
        }
    }
    out.setLogicalLength(int32_t(dst - out.asArrayPtr()));
}

// Returns the decoder's validity flag. When space is available, the output ends with a zero unit
// that its length includes, so "ab" gives three units.
bool KyIconv::utf8ToUnicode(const char* text, int32_t length, KcArray<char16_t>& out)
{
    // Length 0 means "up to the zero byte": the output is sized from the text
    // actually there, never from the length argument alone.
    size_t measured = 0;
    if (text)
        measured = length > 0 ? size_t(length) : std::strlen(text);
    // One extra slot for the terminating zero.
    if (!reserveSlots(out, int64_t(measured) + 1))
        return false;
    bool valid = true;
    const size_t units = kyDecodeUtf8(text, measured, out.asArrayPtr(), valid);
    out[int32_t(units)] = 0;
    out.setLogicalLength(int32_t(units) + 1);
    return valid;
}

// Appends after whatever out already holds.
void KyIconv::unicodeToUtf8(const char16_t* wide, int32_t count, KcArray<char>& out, bool appendZero)
{
    size_t measured = 0;
    if (wide)
        measured = count > 0 ? size_t(count) : kyWideLength(wide);
    const int32_t start = out.length();
    // Example: 10 units after 5 existing bytes reserve 5 + 30 + 1 = 36 slots.
    if (!reserveSlots(out, int64_t(start) + int64_t(kMaxUtf8BytesPerUnit) * int64_t(measured) + 1))
        return;
    int32_t end = start + int32_t(kyEncodeUtf8(wide, measured, out.asArrayPtr() + start));
    if (appendZero)
        out[end++] = 0;
    // Trims the array to the bytes actually written.
    out.setLogicalLength(end);
}

// Goes through converter, so it also works before Instance is called, though with no maps; returns
// false when nothing came out.
bool KyIconv::multiByteToWideChar(const KyStringA& text, KyStringW& out, int32_t index, bool decodeEscapes)
{
    KcArray<char16_t> wide;
    // On the UTF-8 path, the result keeps the zero unit that utf8ToUnicode appends.
    converter().multiByteToWideChar(resolveIndex(index), text.c_str(), lengthOf(text), wide, decodeEscapes);
    if (wide.isEmpty())
        return false;
    out.assign(wide.asArrayPtr(), size_t(wide.length()));
    return true;
}

// False when the conversion gave no bytes, which includes empty input.
bool KyIconv::wideCharToMultiByte(const KyStringW& wide, KyStringA& out, int32_t index)
{
    const int32_t length = wide.size() > size_t(INT32_MAX) ? 0 : int32_t(wide.size());
    KcArray<char> bytes;
    converter().wideCharToMultiByte(resolveIndex(index), wide.c_str(), length, bytes);
    if (bytes.isEmpty())
        return false;
    out.assign(bytes.asArrayPtr(), size_t(bytes.length()));
    return true;
}

bool KyIconv::asciiToUnicode(const KyStringA& text, KyStringW& out, int32_t index, bool decodeEscapes)
{
    return multiByteToWideChar(text, out, index, decodeEscapes);
}

bool KyIconv::unicodeToAscii(const KyStringW& wide, KyStringA& out, int32_t index)
{
    return wideCharToMultiByte(wide, out, index);
}

bool KyIconv::utf8ToUnicode(const KyStringA& text, KyStringW& out)
{
    return multiByteToWideChar(text, out, kUtf8Index, true);
}

bool KyIconv::unicodeToUtf8(const KyStringW& wide, KyStringA& out)
{
    return wideCharToMultiByte(wide, out, kUtf8Index);
}

bool KyIconv::asciiToUtf8(const KyStringA& text, KyStringA& out, int32_t index, bool decodeEscapes)
{
    index = resolveIndex(index);
    // Text that is already UTF-8 is copied unchanged.
    if (index == kUtf8Index) {
        out = text;
        return true;
    }
    KyIconv& self = converter();
    KcArray<char16_t> wide;
    // Converted in two steps through UTF-16.
    self.multiByteToWideChar(index, text.c_str(), lengthOf(text), wide, decodeEscapes);
    KcArray<char> bytes;
    if (!wide.isEmpty())
        self.unicodeToUtf8(wide.asArrayPtr(), wide.length(), bytes, false);
    return storeOrEmpty(bytes, out);
}

bool KyIconv::utf8ToAscii(const KyStringA& text, KyStringA& out, int32_t index)
{
    index = resolveIndex(index);
    if (index == kUtf8Index) {
        out = text;
        return true;
    }
    KyIconv& self = converter();
    KcArray<char16_t> wide;
    // The zero unit that utf8ToUnicode appends stops wideCharToMultiByte, so it never reaches out.
    self.utf8ToUnicode(text.c_str(), lengthOf(text), wide);
    KcArray<char> bytes;
    if (!wide.isEmpty())
        self.wideCharToMultiByte(index, wide.asArrayPtr(), wide.length(), bytes);
    return storeOrEmpty(bytes, out);
}
