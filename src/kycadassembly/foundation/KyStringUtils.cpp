/*
 * Small text utilities: printf-style formatting in the C locale, two hex encodings
 * (percent-prefixed and bare) with matching decoders, splitting on a single character, counting
 * UTF-8 characters by their lead bytes, and blank, ASCII and numeric checks. The hex decoders both
 * read two characters through strtoul, so they share its handling of signs and bad digits.
 */
#include "KyStringUtils.h"

#include <cstdlib>
#include <sstream>

#include "platform/KyCLocale.h"

std::string KyFormatV(const char* format, va_list args)
{
    return KyPlatform::FormatInCLocale(format, args);
}

// A null format gives an empty string; formatting in the C locale keeps '.' as the decimal point
// whatever the process locale is.
std::string KyStringUtils::Format(const char* format, ...)
{
    if (!format)
        return std::string();
    va_list args;
    va_start(args, format);
    std::string result = KyPlatform::FormatInCLocale(format, args);
    va_end(args);
    return result;
}

// Reads exactly n characters without stopping at a terminator, so `text` must hold at least n;
// only ' ' counts as blank, not tabs.
bool KyStringUtils::strIsEmpty(const char* text, int32_t n)
{
    if (!text || n <= 0)
        return true;
    for (int32_t i = 0; i < n; ++i)
        if (text[i] != ' ')
            return false;
    return true;
}

namespace
{
const char kHexDigits[] = "0123456789ABCDEF";

void appendHexByte(std::string& out, unsigned char byte)
{
    out += kHexDigits[byte >> 4];
    out += kHexDigits[byte & 0x0F];
}

// Two characters read as base-16 the way strtoul does: leading blanks and a sign
// are accepted, an invalid digit ends the number (giving 0 when none was read).
unsigned long parseHexPair(const char* pair)
{
    const char buf[3] = {pair[0], pair[1], '\0'};
    return std::strtoul(buf, nullptr, 16);
}
} // namespace

// Example: "a b" becomes "%61%20%62", with upper-case digits.
std::string KyStringUtils::strToHex(const char* text)
{
    std::string out;
    if (!text)
        return out;
    for (const char* p = text; *p; ++p) {
        out += '%';
        appendHexByte(out, static_cast<unsigned char>(*p));
    }
    return out;
}

// Example: "Az" becomes "417A".
std::string KyStringUtils::stringToHex(const char* text)
{
    std::string out;
    if (!text)
        return out;
    for (const char* p = text; *p; ++p)
        appendHexByte(out, static_cast<unsigned char>(*p));
    return out;
}

// Example: "a%20b" becomes "a b". A '%' with fewer than two characters after it ends decoding and
// the rest is dropped, and a bad digit keeps only what strtoul read, so "%4G" gives byte 0x04.
std::string KyStringUtils::hexToStr(const std::string& text)
{
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '%') {
            if (i + 2 >= text.size())
                break;
            // The mask keeps one byte even when a sign makes strtoul wrap, as "-1" does, giving
            // 0xFF.
            out += char(parseHexPair(text.data() + i + 1) & 0xFF);
            i += 3;
        } else {
            out += text[i];
            ++i;
        }
    }
    return out;
}

// Odd-length input gives an empty string. A pair such as "-1" wraps above 255 and stops decoding,
// keeping the bytes already decoded.
std::string KyStringUtils::hexToString(const std::string& text)
{
    std::string out;
    if (text.size() % 2 != 0)
        return out;
    for (size_t i = 0; i < text.size(); i += 2) {
        const unsigned long value = parseHexPair(text.data() + i);
        if (value > 255)
            break;
        out += char(value);
    }
    return out;
}

namespace KyT
{
// Splits on the first character of `separator` and appends to `out` without clearing it, so the
// result is true whenever `out` ends up non-empty, counting earlier entries too. "a,,b" gives "a",
// "", "b", and "a,b," gives just "a", "b"; a null separator yields the whole text as one piece.
bool AnalyzeString(const char* text, const char* separator, std::vector<KyStringA>& out)
{
    const char sep = separator ? separator[0] : '\0';
    if (text) {
        std::istringstream stream{std::string(text)};
        std::string piece;
        while (std::getline(stream, piece, sep))
            out.emplace_back(piece);
    }
    return !out.empty();
}

// counters[0] gains one per character and counters[1..4] one per character of that byte width;
// nothing is reset. Example: "a\xC3\xA9" adds 2 to [0] and 1 each to [1] and [2]. A byte below
// 0xC0, including a stray continuation byte, counts as width 1.
void GetUtf8Length(const char* text, int32_t counters[5])
{
    if (!text || !counters)
        return;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    while (*p) {
        const unsigned char lead = *p;
        int width;
        if (lead < 0xC0)
            width = 1;
        else if (!(lead & 0x20))
            width = 2;
        else if (!(lead & 0x10))
            width = 3;
        else
            width = 4;
        ++counters[0];
        ++counters[width];
        for (int k = 0; k < width; ++k) {
            // A sequence cut short by the terminator is still counted, and counting stops there.
            if (!*p)
                return;
            ++p;
        }
    }
}

// Returns 1 for null text or when no byte has its top bit set.
int isASCII(const char* text)
{
    if (!text)
        return 1;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p)
        if (*p & 0x80)
            return 0;
    return 1;
}
} // namespace KyT

// Leading and trailing spaces are ignored and a text of only spaces counts as numeric. Inside,
// only digits, one '.' and one leading '-' are allowed: " -1.5 " passes, "1-" fails, and "-" or
// "." alone pass.
bool isNumericText(const std::string& text)
{
    if (text.empty())
        return false;
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return true;
    const size_t last = text.find_last_not_of(' ');
    int dots = 0;
    int minus = 0;
    for (size_t i = first; i <= last; ++i) {
        const char c = text[i];
        if (c == '.') {
            ++dots;
        } else if (c == '-') {
            ++minus;
            if (i != first)
                return false;
        } else if (c < '0' || c > '9') {
            return false;
        }
    }
    return dots <= 1 && minus <= 1;
}
