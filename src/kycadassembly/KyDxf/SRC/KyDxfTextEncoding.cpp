// The encodings of a DXF file's strings and their conversion into a drawing's
// code page. A file of AC1021 or later holds UTF-8; an earlier one the code
// page its header names. The read converts every string it hands the engine
// from that encoding into the drawing's; the write, when the drawing's code
// page cannot be named in a file, from the drawing's into ANSI_1252.
// Decoding and encoding run through UTF-16 with the engine's character maps
// (KyIconv), looked up character by character with the map fetched once.
#include "KyDxfTextEncoding.h"

#include <cstring>

#include "CCharCodePage.h"
#include "KyIconv.h"
#include "KyNumeric.h"
#include "KyStringA.h"

namespace
{
constexpr char16_t kReplacement = 0xFFFD;
constexpr size_t kUnicodeEscapeLength = 7; // "\U+XXXX"
constexpr size_t kMbcsEscapeLength = 8;    // "\M+nXXXX"
// The double-byte code page of "\M+n", n = 1 to 5.
constexpr int32_t kMbcsFamilyIndex[] = {38, 41, 40, 42, 39};
const char kHexDigits[] = "0123456789ABCDEF";

// The first release whose files hold UTF-8.
constexpr std::string_view kFirstUtf8Version = "AC1021";

// Characters kept as escapes in every code page: the text code draws their
// escapes from the shapes font's own symbols, as it draws %%d, %%p and %%c.
bool dxfTextIsShapeSymbol(char16_t c)
{
    return c == 0x00B0 || c == 0x00B1 || c == 0x2205;
}

bool dxfTextIsEscapeStart(std::string_view text, size_t at)
{
    if (at + 2 >= text.size() || text[at] != '\\' || text[at + 2] != '+')
        return false;
    const char kind = text[at + 1];
    return kind == 'U' || kind == 'u' || kind == 'M' || kind == 'm';
}

void dxfTextAppendEscape(std::string& out, char16_t c)
{
    out += "\\U+";
    for (int shift = 12; shift >= 0; shift -= 4)
        out += kHexDigits[(c >> shift) & 0xF];
}

bool dxfTextIsContinuation(unsigned char byte, unsigned char low = 0x80, unsigned char high = 0xBF)
{
    return byte >= low && byte <= high;
}

bool dxfTextIsHighSurrogate(char16_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}

bool dxfTextIsLowSurrogate(char16_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

void dxfTextAppendUtf8(std::string& out, uint32_t code)
{
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        out += char(0xC0 | code >> 6);
        out += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += char(0xE0 | code >> 12);
        out += char(0x80 | (code >> 6 & 0x3F));
        out += char(0x80 | (code & 0x3F));
    } else {
        out += char(0xF0 | code >> 18);
        out += char(0x80 | (code >> 12 & 0x3F));
        out += char(0x80 | (code >> 6 & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
}
} // namespace

int32_t dxfFileCodePage(std::string_view acadVersion, std::string_view codePageName)
{
    // "AC1021" and later: the versions compare as text of one length.
    if (acadVersion.size() >= kFirstUtf8Version.size() && acadVersion.compare(0, 2, "AC") == 0 &&
        acadVersion.substr(0, kFirstUtf8Version.size()) >= kFirstUtf8Version)
        return KyDxfCodePage::kUtf8;
    if (codePageName.empty())
        return KyDxfCodePage::kAnsi1252;
    const int32_t index = CCharCodePage::GetDwgCodepageIndex(KyStringA(std::string(codePageName)));
    return index < 0 ? KyDxfCodePage::kAnsi1252 : index;
}

bool dxfTextIsPlain(std::string_view text)
{
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80 || (c == '\\' && dxfTextIsEscapeStart(text, i)))
            return false;
    }
    return true;
}

KyDxfTextEncoding::KyDxfTextEncoding(int32_t from, int32_t to) : m_from(from), m_to(to)
{
    if (m_from != KyDxfCodePage::kUtf8)
        m_fromMap = charMap(m_from);
    if (m_to != KyDxfCodePage::kUtf8)
        m_toMap = charMap(m_to);
}

KyIconvCharMap* KyDxfTextEncoding::charMap(int32_t index)
{
    KyIconv* converter = KyIconv::Instance();
    KyIconvCharMap* map = converter ? converter->getCharMap(KyIconv::getTheSameCodePage(index), true) : nullptr;
    return map && map->isValid() ? map : nullptr;
}

void KyDxfTextEncoding::convert(std::string_view text, std::string& out) const
{
    if (dxfTextIsPlain(text) || (m_from != KyDxfCodePage::kUtf8 && !m_fromMap)) {
        out.assign(text);
        return;
    }
    m_wide.clear();
    decode(text, m_wide);
    out.clear();
    encode(m_wide, out);
}

std::string KyDxfTextEncoding::convert(std::string_view text) const
{
    std::string out;
    convert(text, out);
    return out;
}

void KyDxfTextEncoding::decode(std::string_view text, std::u16string& out) const
{
    for (size_t i = 0; i < text.size();) {
        const std::string_view rest = text.substr(i);
        if (static_cast<unsigned char>(rest[0]) < 0x80)
            i += decodeAscii(rest, out);
        else if (m_from == KyDxfCodePage::kUtf8)
            i += decodeUtf8(rest, out);
        else
            i += decodeCodePage(rest, out);
    }
}

size_t KyDxfTextEncoding::decodeEscape(std::string_view text, std::u16string& out) const
{
    if (!dxfTextIsEscapeStart(text, 0))
        return 0;
    uint16_t value = 0;
    if (text[1] == 'U' || text[1] == 'u') {
        // A zero character would end the text where it stands.
        if (text.size() < kUnicodeEscapeLength || !KyT::FourHexDigits(text.data() + 3, value) || value == 0)
            return 0;
        out += char16_t(value);
        return kUnicodeEscapeLength;
    }
    if (text.size() < kMbcsEscapeLength || text[3] < '1' || text[3] > '5' ||
        !KyT::FourHexDigits(text.data() + 4, value))
        return 0;
    KyIconv* converter = KyIconv::Instance();
    const int32_t family = kMbcsFamilyIndex[text[3] - '1'];
    KyIconvCharMap* map = charMap(family);
    uint16_t unicode = 0;
    // A code the family's map does not hold stays as the escape's text.
    if (!converter || !map || converter->codepageToUnicode(value, family, unicode, map) != 0 || unicode == 0)
        return 0;
    out += char16_t(unicode);
    return kMbcsEscapeLength;
}

size_t KyDxfTextEncoding::decodeAscii(std::string_view text, std::u16string& out) const
{
    const size_t escape = text[0] == '\\' ? decodeEscape(text, out) : 0;
    if (escape != 0)
        return escape;
    out += char16_t(text[0]);
    return 1;
}

size_t KyDxfTextEncoding::decodeUtf8(std::string_view text, std::u16string& out) const
{
    // The well-formed sequences of Unicode's table 3-7; anything else is a
    // bad lead byte, read alone.
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const unsigned char lead = bytes[0];
    const unsigned char b1 = text.size() > 1 ? bytes[1] : 0;
    const unsigned char b2 = text.size() > 2 ? bytes[2] : 0;
    const unsigned char b3 = text.size() > 3 ? bytes[3] : 0;
    uint32_t code = 0;
    size_t length = 0;
    if (lead >= 0xC2 && lead <= 0xDF && dxfTextIsContinuation(b1)) {
        code = (lead & 0x1Fu) << 6 | (b1 & 0x3Fu);
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF &&
               dxfTextIsContinuation(b1, lead == 0xE0 ? 0xA0 : 0x80, lead == 0xED ? 0x9F : 0xBF) &&
               dxfTextIsContinuation(b2)) {
        code = (lead & 0x0Fu) << 12 | (b1 & 0x3Fu) << 6 | (b2 & 0x3Fu);
        length = 3;
    } else if (lead >= 0xF0 && lead <= 0xF4 &&
               dxfTextIsContinuation(b1, lead == 0xF0 ? 0x90 : 0x80, lead == 0xF4 ? 0x8F : 0xBF) &&
               dxfTextIsContinuation(b2) && dxfTextIsContinuation(b3)) {
        code = (lead & 0x07u) << 18 | (b1 & 0x3Fu) << 12 | (b2 & 0x3Fu) << 6 | (b3 & 0x3Fu);
        length = 4;
    }
    if (length == 0) {
        out += kReplacement;
        return 1;
    }
    if (code >= 0x10000) {
        code -= 0x10000;
        out += char16_t(0xD800 + (code >> 10));
        out += char16_t(0xDC00 + (code & 0x3FF));
    } else {
        out += char16_t(code);
    }
    return length;
}

size_t KyDxfTextEncoding::decodeCodePage(std::string_view text, std::u16string& out) const
{
    KyIconv* converter = m_fromMap ? KyIconv::Instance() : nullptr;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const unsigned char lead = bytes[0];
    uint16_t unicode = 0;
    if (!converter) {
        out += kReplacement;
        return 1;
    }
    if (converter->isLeadByte(lead, m_from, m_fromMap)) {
        // A pair the map does not hold is a bad lead byte: the byte after it
        // is read on its own.
        const uint16_t code = uint16_t(lead << 8 | (text.size() > 1 ? bytes[1] : 0));
        if (text.size() > 1 && converter->codepageToUnicode(code, m_from, unicode, m_fromMap) == 0 && unicode != 0) {
            out += char16_t(unicode);
            return 2;
        }
        out += kReplacement;
        return 1;
    }
    const bool mapped = converter->codepageToUnicode(lead, m_from, unicode, m_fromMap) == 0 && unicode != 0;
    out += mapped ? char16_t(unicode) : kReplacement;
    return 1;
}

void KyDxfTextEncoding::encode(std::u16string_view wide, std::string& out) const
{
    KyIconv* converter = m_toMap ? KyIconv::Instance() : nullptr;
    for (size_t i = 0; i < wide.size(); ++i) {
        const char16_t c = wide[i];
        if (c < 0x80) {
            out += char(c);
            continue;
        }
        if (dxfTextIsShapeSymbol(c)) {
            dxfTextAppendEscape(out, c);
            continue;
        }
        if (m_to == KyDxfCodePage::kUtf8) {
            if (dxfTextIsHighSurrogate(c) && i + 1 < wide.size() && dxfTextIsLowSurrogate(wide[i + 1])) {
                dxfTextAppendUtf8(out, 0x10000 + ((uint32_t(c) - 0xD800) << 10) + (uint32_t(wide[i + 1]) - 0xDC00));
                ++i;
            } else if (dxfTextIsHighSurrogate(c) || dxfTextIsLowSurrogate(c)) {
                dxfTextAppendEscape(out, c);
            } else {
                dxfTextAppendUtf8(out, c);
            }
            continue;
        }
        uint16_t code = 0;
        if (!converter || converter->unicodeToCodepage(c, m_to, code, false, m_toMap) != 0 || code == 0) {
            dxfTextAppendEscape(out, c);
        } else if (code > 0xFF) {
            out += char(code >> 8);
            out += char(code & 0xFF);
        } else {
            out += char(code);
        }
    }
}
