/*
 * Hand-written UTF-8 to UTF-16 conversion both ways and a wide-string length. The decoder tries
 * four-, three- and two-byte forms in that order, each only when enough continuation bytes follow,
 * and otherwise copies the byte as a unit of its own value. The encoder joins a high and low
 * surrogate pair into one four-byte form and writes every other unit at or above 0x800 as three
 * bytes.
 */
#include "foundation/KyUtf8.h"

namespace
{
bool isContinuation(uint8_t byte)
{
    return byte >= 0x80 && byte <= 0xBF;
}

// True when the `count` bytes after position i exist and are continuation bytes.
bool continuationsFollow(const uint8_t* text, size_t length, size_t i, size_t count)
{
    // Needs i + count < length: with length 3 and i 0, a four-byte form (count 3) is refused.
    if (length - i <= count)
        return false;
    for (size_t k = 1; k <= count; ++k)
        if (!isContinuation(text[i + k]))
            return false;
    return true;
}
} // namespace

size_t kyDecodeUtf8(const char* text, size_t length, char16_t* out, bool& valid)
{
    const auto* s = reinterpret_cast<const uint8_t*>(text);
    size_t n = 0;
    size_t i = 0;
    while (i < length && s[i] != 0) {
        const uint8_t lead = s[i];
        // Lead bytes 0xF8 to 0xFF also take this path; a code point outside 0x10000 to 0x10FFFF
        // drops through to copying the lead byte alone and resuming at the next byte.
        if (lead >= 0xF0 && continuationsFollow(s, length, i, 3)) {
            const uint32_t cp = uint32_t(lead & 0x07) << 18 | uint32_t(s[i + 1] & 0x3F) << 12 |
                                uint32_t(s[i + 2] & 0x3F) << 6 | uint32_t(s[i + 3] & 0x3F);
            if (cp >= 0x10000 && cp <= 0x10FFFF) {
                // Example: U+1F600 minus 0x10000 is 0xF600, giving 0xD83D then 0xDE00.
                out[n++] = char16_t(0xD800 + ((cp - 0x10000) >> 10));
                out[n++] = char16_t(0xDC00 + ((cp - 0x10000) & 0x3FF));
                i += 4;
            } else {
                out[n++] = lead;
                i += 1;
            }
        } else if (lead >= 0xE0 && continuationsFollow(s, length, i, 2)) {
            // Example: E2 82 AC gives 0x20AC; overlong or surrogate forms are not rejected here.
            out[n++] = char16_t((lead & 0x0F) << 12 | (s[i + 1] & 0x3F) << 6 | (s[i + 2] & 0x3F));
            i += 3;
        } else if (lead >= 0xC0 && continuationsFollow(s, length, i, 1)) {
            out[n++] = char16_t((lead & 0x1F) << 6 | (s[i + 1] & 0x3F));
            i += 2;
        } else {
            // Example: a lone 0xB5 becomes unit 0x00B5 and clears `valid`; ASCII bytes also land
            // here, leaving `valid` alone.
            out[n++] = lead;
            if (lead >= 0x80)
                valid = false;
            i += 1;
        }
    }
    return n;
}

size_t kyEncodeUtf8(const char16_t* wide, size_t count, char* out)
{
    size_t n = 0;
    // Stops at the first zero unit even before `count`.
    for (size_t i = 0; i < count && wide[i] != 0; ++i) {
        const uint32_t unit = wide[i];
        if (unit <= 0x7F) {
            out[n++] = char(unit);
        } else if (unit <= 0x7FF) {
            out[n++] = char(0xC0 | unit >> 6);
            out[n++] = char(0x80 | (unit & 0x3F));
        } else if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < count && wide[i + 1] >= 0xDC00 &&
                   wide[i + 1] <= 0xDFFF) {
            // Example: 0xD83D, 0xDE00 gives U+1F600 and the bytes F0 9F 98 80.
            const uint32_t cp = 0x10000 + ((unit - 0xD800) << 10) + (uint32_t(wide[i + 1]) - 0xDC00);
            out[n++] = char(0xF0 | cp >> 18);
            out[n++] = char(0x80 | ((cp >> 12) & 0x3F));
            out[n++] = char(0x80 | ((cp >> 6) & 0x3F));
            out[n++] = char(0x80 | (cp & 0x3F));
            ++i;
        } else {
            out[n++] = char(0xE0 | unit >> 12);
            out[n++] = char(0x80 | ((unit >> 6) & 0x3F));
            out[n++] = char(0x80 | (unit & 0x3F));
        }
    }
    return n;
}

size_t kyWideLength(const char16_t* wide)
{
    size_t n = 0;
    // Null text counts as length 0.
    if (wide)
        while (wide[n] != 0)
            ++n;
    return n;
}
