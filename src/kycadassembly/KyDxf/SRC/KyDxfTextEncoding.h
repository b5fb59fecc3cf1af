#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class KyIconvCharMap;

// Drawing code-page indexes of the encodings the plug-in meets.
namespace KyDxfCodePage
{
inline constexpr int32_t kAnsi1252 = 30;
inline constexpr int32_t kUtf8 = 45;
} // namespace KyDxfCodePage

// The encoding of a DXF file's strings, as a drawing code-page index: UTF-8
// for `acadVersion` AC1021 (2007) and later; otherwise the code page that
// `codePageName` ($DWGCODEPAGE) names, ANSI_1252 when it names none or one
// the engine does not know.
int32_t dxfFileCodePage(std::string_view acadVersion, std::string_view codePageName);

// Whether `text` can pass between encodings as it is: 7-bit bytes without a
// "\U+" or "\M+" escape.
bool dxfTextIsPlain(std::string_view text);

// Converts strings between two drawing code pages (KyIconv's indexes, 45 for
// UTF-8) through UTF-16, with the engine's own character maps:
// - the escapes "\U+XXXX" and "\M+nXXXX" of the source are read as the
//   characters they stand for;
// - a byte that is not part of a valid character of the source gives one
//   U+FFFD, and the bytes after it are read on their own, so a bad byte never
//   takes a neighbour with it;
// - a character the target cannot hold is written "\U+XXXX" (a character
//   beyond the BMP as its two surrogates), as are the degree, plus-minus and
//   diameter signs, which the text code draws from the shapes font exactly as
//   "%%d", "%%p" and "%%c";
// - plain text (dxfTextIsPlain) comes back unchanged.
// A source without a character map (no code-page data) is not read: its text
// passes unchanged, so nothing is lost that a later conversion could keep.
// thread: one object per read or write; the maps are the converter's.
class KyDxfTextEncoding
{
public:
    KyDxfTextEncoding(int32_t from, int32_t to);

    // `text` in the target code page, into `out` (its room kept, so that a
    // read converting string after string allocates nothing more).
    void convert(std::string_view text, std::string& out) const;
    std::string convert(std::string_view text) const;
    // `text` as UTF-16, escapes read, bad bytes U+FFFD, appended to `out`.
    void decode(std::string_view text, std::u16string& out) const;
    // UTF-16 in the target code page, appended to `out`.
    void encode(std::u16string_view wide, std::string& out) const;

private:
    // The map of `index` (the one of the pair it shares), loaded; null when
    // the code-page data has none.
    static KyIconvCharMap* charMap(int32_t index);
    // The steps of decode: each appends what starts `text` to `out` and
    // answers the bytes it read. An escape of the file (0: none there).
    size_t decodeEscape(std::string_view text, std::u16string& out) const;
    // A 7-bit character or an escape.
    size_t decodeAscii(std::string_view text, std::u16string& out) const;
    // A character of UTF-8, or U+FFFD for a bad byte.
    size_t decodeUtf8(std::string_view text, std::u16string& out) const;
    // A character of the source code page, or U+FFFD for a bad byte.
    size_t decodeCodePage(std::string_view text, std::u16string& out) const;

    int32_t m_from;
    int32_t m_to;
    KyIconvCharMap* m_fromMap = nullptr;
    KyIconvCharMap* m_toMap = nullptr;
    // The UTF-16 of the string convert is converting.
    mutable std::u16string m_wide;
};
