// Decoding and measuring of 8-bit text in a pair of SHX fonts: GetCharCode
// turns the bytes at the start of a text into one code (a double-byte pair, a
// "%%" symbol, a "\U+XXXX" or "\M+nXXXX" escape, or a single byte) or an
// over-/underline switch; the GetData overloads give the glyph of a code from
// the big font (double-byte codes) or the main font, with the question-mark
// fallback; ComputeShxTextWidth(Ex) measure one line. The fonts and tables
// themselves are managed in KyShxFilesManage.cpp.
// Invariants: the "%%" symbol codes depend on the main font's version
// (shapes 1.0, 1.1, others); a glyph without strokes is measured with the
// question mark's metrics; a space has fixed metrics and no strokes, the
// full-width space those of its big font. GetCharCode keeps no state and may
// run on several threads; the rest reads the manager's fonts and glyph caches
// and runs on the manager's one thread.
#include <cmath>

#include "KyIconv.h"
#include "KyShxFilesManage.h"
#include "KyNumeric.h"

namespace
{
// The engine's converter takes this code page for the current drawing code page.
constexpr int32_t kCurrentCodePage = 46;
// GetData and measure treat this code as the full-width space. isDoubleByteCode accepts it (high
// and low byte both 0xA1), so it always takes the big-font path and never reaches the single-byte
// lookups.
constexpr unsigned short kFullWidthSpace = 0xA1A1;
constexpr unsigned short kSpace = 32;
// A space no font draws.
constexpr double kSpaceAdvance = 5.0;
constexpr double kSpaceHeight = 10.0;
// ComputeShxTextWidth trims nothing when the last glyph's advance and its ink width differ by no
// more than this.
constexpr double kTrimTolerance = 1e-10;

// Codes of the special symbols per font version: shapes 1.0, shapes 1.1, others.
struct SymbolCodes
{
    int shapes10;
    int shapes11;
    int other;

    // Callers with no main font pass kShapes10, so those texts get the shapes 1.0 codes. Any
    // version other than the two shapes formats gets the third column.
    int of(KyShxFile::ShxFileVersion version) const
    {
        return version == KyShxFile::kShapes10 ? shapes10 : version == KyShxFile::kShapes11 ? shapes11 : other;
    }
};
// Plus-minus gets separate entries because "%%p" and "\U+00B1" give different codes in a shapes
// 1.1 font (177 against 257). They agree in the other two versions.
constexpr SymbolCodes kDiameter{129, 258, 8709};
constexpr SymbolCodes kDegree{127, 256, 176};
constexpr SymbolCodes kPlusMinusPercent{128, 177, 177};
constexpr SymbolCodes kPlusMinusUnicode{128, 257, 177};

// Only ASCII letters change. Every other byte passes through, including the bytes of double-byte
// text.
char upper(char c)
{
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

// Whether `text` starts with `prefix` ignoring ASCII case; stops at the text's end.
bool startsWithNoCase(const char* text, const char* prefix)
{
    // A text shorter than the prefix fails at its terminator, so the comparison never reads past
    // it.
    for (; *prefix; ++text, ++prefix)
        if (!*text || upper(*text) != upper(*prefix))
            return false;
    return true;
}

// "\U+XXXX" and "\M+nXXXX"; false when the text holds neither.
bool decodeEscape(const char* text, KyShxFile::ShxFileVersion version, int& code, int& length)
{
    // The test of text[1] comes first, so text[2] is never read past a terminator. A backslash
    // followed by anything other than a kind letter and '+' is no escape.
    if (text[0] != '\\' || !text[1] || text[2] != '+')
        return false;
    const char kind = upper(text[1]);
    int digitsAt = 0;
    if (kind == 'U') {
        if (version == KyShxFile::kShapes10 || version == KyShxFile::kShapes11) {
            const struct
            {
                const char* digits;
                const SymbolCodes* codes;
            } symbols[] = {{"2205", &kDiameter}, {"00B0", &kDegree}, {"00B1", &kPlusMinusUnicode}};
            for (const auto& symbol : symbols) {
                if (startsWithNoCase(text + 3, symbol.digits)) {
                    code = symbol.codes->of(version);
                    length = 7;
                    return true;
                }
            }
        }
        digitsAt = 3;
    } else if (kind == 'M') {
        // The "\M+" form needs one digit from 0 to 5 before the four hex digits. That digit is
        // checked but plays no part in the code.
        if (text[3] < '0' || text[3] > '5')
            return false;
        digitsAt = 4;
    } else {
        return false;
    }
    uint16_t value = 0;
    // When FourHexDigits rejects the characters, the sequence is no escape, and GetCharCode
    // returns the backslash alone with length 1.
    if (!KyT::FourHexDigits(text + digitsAt, value))
        return false;
    code = value;
    // Examples: "\M+1B0A1" gives 0xB0A1 with length 8, and "\U+4E2D" gives 0x4E2D with length 7.
    length = digitsAt + 4;
    return true;
}

// "%%" followed by a letter or up to three digits; false when the text does not
// hold such a sequence.
bool decodePercent(const char* text, KyShxFile::ShxFileVersion version, int& code, int& length)
{
    // A bare "%%" at the end of the text is no sequence, so GetCharCode returns the first '%' with
    // length 1.
    if (text[0] != '%' || text[1] != '%' || !text[2])
        return false;
    length = 3;
    switch (upper(text[2])) {
    case 'C':
        code = kDiameter.of(version);
        return true;
    case 'D':
        code = kDegree.of(version);
        return true;
    case 'P':
        code = kPlusMinusPercent.of(version);
        return true;
    case 'O':
        code = KyShxFilesManage::kOverlineSwitch;
        return true;
    case 'U':
        code = KyShxFilesManage::kUnderlineSwitch;
        return true;
    default:
        break;
    }
    int digits = 0;
    int value = 0;
    // Up to three decimal digits form the code. "%%176" yields 176 with length 5. "%%1234" stops
    // after "123" and leaves the "4" for the next call.
    while (digits < 3 && text[2 + digits] >= '0' && text[2 + digits] <= '9') {
        value = value * 10 + (text[2 + digits] - '0');
        ++digits;
    }
    // Any other character after "%%" becomes the code itself and all three bytes are consumed; for
    // example, "%%%" gives 37.
    if (digits == 0) {
        code = static_cast<unsigned char>(text[2]);
        return true;
    }
    code = value;
    length = 2 + digits;
    return true;
}
} // namespace

int KyShxFilesManage::GetCharCode(const char* text, KyShxFile::ShxFileVersion version, int& length, bool& isWide,
                                  bool toUnicode)
{
    isWide = false;
    length = 1;
    // Null or empty text yields kEndOfText with length 1 and isWide false.
    if (!text || !*text)
        return kEndOfText;
    const unsigned char first = static_cast<unsigned char>(text[0]);
    const unsigned char second = static_cast<unsigned char>(text[1]);
    // A lead byte of 0x81 or more followed by a trail byte of 0x40 or more is one double-byte
    // character. In a one-byte text the trail byte is the terminator zero, which fails the test,
    // so nothing past it is read.
    if (first >= 0x81 && second >= 0x40) {
        length = 2;
        if (toUnicode) {
            // The converted text is the call's own, so decoding may run on several threads.
            KyStringW wide;
            // A conversion that gives nothing returns 0, still with length 2 and isWide set.
            KyIconv::multiByteToWideChar(KyStringA(text, 2), wide, kCurrentCodePage, false);
            isWide = true;
            return wide.empty() ? 0 : int(wide[0]);
        }
        // Example: the bytes 0xB0 0xA1 give 0xB0A1, which is 45217.
        const int code = first * 256 + second;
        // These three pair codes become the narrow codes 130 to 132 (0xA24B gives 131). They are
        // returned with isWide false, so they are looked up as single-byte glyphs.
        if (code >= 0xA24A && code <= 0xA24C)
            return 130 + (code - 0xA24A);
        isWide = true;
        return code;
    }
    int code = 0;
    // "%%" sequences are tried before escapes and plain bytes. Length is set back to 1 after each
    // failed try, so a rejected sequence always consumes one byte.
    if (decodePercent(text, version, code, length))
        return code;
    length = 1;
    if (decodeEscape(text, version, code, length)) {
        // An escape is wide only when its value has the shape of a double-byte code. The value
        // 0xB0A1 from "\M+" is wide; "\U+4E2D" (high byte 0x4E) is not.
        isWide = isDoubleByteCode(unsigned(code));
        return code;
    }
    length = 1;
    isWide = false;
    // Any other byte is its own code, including a lead byte whose next byte is below 0x40.
    return first;
}

KyStringA KyShxFilesManage::ProcUnicode(const KyStringA& text, int)
{
    const struct
    {
        const char* escape;
        const char* replacement;
    } escapes[] = {
        {"\\U+00D7", ">"},           {"\\U+008C", ""},         {"\\U+008D", ""},
        {"\\U+2160", "\xA2\xF1"}, {"\\U+201C", "\xA1\xB0"}, {"\\U+201D", "\xA1\xB1"},
    };
    // The replacements work on a copy, in table order, and each escape is replaced wherever it
    // occurs. Two of them are simply removed.
    KyStringA result(text);
    for (const auto& escape : escapes)
        result.Replace(escape.escape, escape.replacement);
    return result;
}

void KyShxFilesManage::questionMark(const KyShxFile::stuShxPline*& strokes, double& advance, double& height) const
{
    // The strokes point into m_fallback, which the manager keeps, so the caller never frees them.
    strokes = m_fallback.plines;
    advance = m_fallback.advance;
    height = m_fallback.height;
}

bool KyShxFilesManage::isDoubleByteCode(unsigned code)
{
    // Examples: 0xA1A1 passes; 32 and 0x2205 fail because their high byte is below 0x81.
    const unsigned high = code >> 8;
    return (code & 0xFF) >= 0x40 && high >= 0x81 && high <= 0xFF;
}

const KyShxFile::stuShxPline* KyShxFilesManage::singleByteGlyph(KyShxFile* main, KyShxFile* big, unsigned short code,
                                                                double& advance, double& height, double& realWidth,
                                                                bool& found)
{
    found = false;
    // Without a main font nothing is looked up, even when a big font is given.
    if (!main)
        return nullptr;
    // The big font is asked first. found becomes true when either font knows the code, even if
    // neither gives strokes; callers treat that case as a blank glyph.
    const KyShxFile::stuShxPline* strokes = big ? big->Get(code, advance, height, realWidth, found) : nullptr;
    if (strokes)
        return strokes;
    bool foundInMain = false;
    strokes = main->Get(code, advance, height, realWidth, foundInMain);
    found = found || foundInMain;
    return strokes;
}

void KyShxFilesManage::fullWidthSpace(const KyShxFile* big, double& advance, double& height) const
{
    // The advance and height are both twice the big font's ascent, so the cell is square. Without
    // a big font the question mark's metrics are used.
    advance = big ? 2.0 * big->GetAscend() : m_fallback.advance;
    height = big ? 2.0 * big->GetAscend() : m_fallback.height;
}

const KyShxFile::stuShxPline* KyShxFilesManage::bigFontGlyph(KyShxFile* big, int64_t bigId, unsigned short code,
                                                             double& advance, double& height, double& realWidth,
                                                             bool& found) const
{
    found = false;
    if (!big)
        return nullptr;
    // Only for the font that isDefSamplexTxtShx accepts is the pair converted through the drawing
    // code page, and the glyph looked up by the resulting UTF-16 code. Other big fonts are indexed
    // by the raw two-byte code.
    if (!isDefSamplexTxtShx(bigId))
        return big->Get(code, advance, height, realWidth, found);
    const char bytes[2] = {char(code >> 8), char(code & 0xFF)};
    KyStringW wide;
    // If the conversion fails or gives nothing, found stays false and no strokes are returned.
    if (!KyIconv::multiByteToWideChar(KyStringA(bytes, 2), wide, kCurrentCodePage, false) || wide.empty())
        return nullptr;
    return big->Get(uint16_t(wide[0]), advance, height, realWidth, found);
}

bool KyShxFilesManage::GetData(KyShxFile* font, unsigned short code, double& advance, double& height,
                               const KyShxFile::stuShxPline*& strokes, double& realWidth, bool useFallback,
                               double* left, const KyShxFile::stuShxData** data) const
{
    if (code == kFullWidthSpace) {
        // With a font the cell is square at twice its ascent. Without one it takes the question
        // mark's advance and height.
        advance = height = font ? 2.0 * font->GetAscend() : m_fallback.advance;
        if (!font)
            height = m_fallback.height;
        return true;
    }
    bool found = false;
    strokes = font ? font->Get(code, advance, height, realWidth, found, left, data) : nullptr;
    // When useFallback is set, a missing glyph draws the question mark. A space, or a glyph the
    // font knows but draws nothing for, becomes a blank with the fixed space metrics instead.
    if (!strokes && useFallback) {
        questionMark(strokes, advance, height);
        if (code == kSpace || found) {
            strokes = nullptr;
            advance = kSpaceAdvance;
            height = kSpaceHeight;
        }
    }
    return true;
}

bool KyShxFilesManage::GetData(int64_t mainId, int64_t bigId, unsigned short code, double& advance, double& height,
                               CharType& type, const KyShxFile::stuShxPline*& strokes, double& realWidth,
                               bool useFallback) const
{
    KyShxFile* big = bigFont(bigId);
    bool found = false;
    if (isDoubleByteCode(code)) {
        type = kDoubleByte;
        if (code == kFullWidthSpace) {
            fullWidthSpace(big, advance, height);
            return true;
        }
        strokes = bigFontGlyph(big, bigId, code, advance, height, realWidth, found);
        // A double-byte miss takes the question mark only when useFallback is set. Without it, the
        // metrics are left as the font lookup wrote them.
        if (!strokes && useFallback) {
            questionMark(strokes, advance, height);
        }
        return true;
    }
    type = kSingleByte;
    strokes = singleByteGlyph(mainFont(mainId), big, code, advance, height, realWidth, found);
    // A single-byte miss takes the question mark's metrics whether or not useFallback is set.
    // useFallback decides only whether its strokes stay.
    if (!strokes) {
        questionMark(strokes, advance, height);
        if (code == kSpace || found) {
            strokes = nullptr;
            advance = kSpaceAdvance;
            height = kSpaceHeight;
        } else if (!useFallback) {
            strokes = nullptr;
        }
    }
    return true;
}

bool KyShxFilesManage::GetData(int64_t mainId, int64_t bigId, const char* text, double& advance, double& height,
                               int& length, CharType& type, const KyShxFile::stuShxPline*& strokes,
                               double& realWidth, int* code, unsigned short) const
{
    // These defaults are what end-of-text and the line switches return: fallback metrics and no
    // strokes.
    type = kSingleByte;
    strokes = nullptr;
    advance = m_fallback.advance;
    height = m_fallback.height;
    KyShxFile* main = mainFont(mainId);
    KyShxFile* big = bigFont(bigId);
    bool isWide = false;
    const int decoded = GetCharCode(text, main ? main->GetShxFileVersion() : KyShxFile::kShapes10, length, isWide,
                                    false);
    if (code)
        *code = decoded;
    // The method returns false only at the end of the text. In that case *code receives
    // kEndOfText.
    if (decoded == kEndOfText)
        return false;
    if (decoded == kOverlineSwitch || decoded == kUnderlineSwitch) {
        type = decoded == kOverlineSwitch ? kOverline : kUnderline;
        // A switch gives only its type. length still tells the caller to skip the three bytes of
        // "%%o" or "%%u".
        return true;
    }
    const unsigned short glyph = uint16_t(decoded);
    bool found = false;
    if (!isWide) {
        strokes = singleByteGlyph(main, big, glyph, advance, height, realWidth, found);
        if (!strokes) {
            if (glyph == kSpace) {
                advance = kSpaceAdvance;
                height = kSpaceHeight;
            } else {
                // A glyph without strokes keeps the question mark's metrics
                // (not its strokes), as the text is measured.
                questionMark(strokes, advance, height);
                if (found)
                    strokes = nullptr;
            }
        }
        return true;
    }
    type = kDoubleByte;
    if (glyph == kFullWidthSpace) {
        fullWidthSpace(big, advance, height);
        return true;
    }
    strokes = bigFontGlyph(big, bigId, glyph, advance, height, realWidth, found);
    // This path tests found rather than strokes. A double-byte glyph the big font knows keeps
    // whatever Get returned, with no question mark.
    if (!found) {
        questionMark(strokes, advance, height);
    }
    return true;
}

// Sums the width of every character except switches. It also reports the last character's metrics
// so the callers can trim the spare advance after its ink.
double KyShxFilesManage::measure(const char* text, int64_t mainId, int64_t bigId, double textHeight,
                                 double widthFactor, double& lastAdvance, double& lastHeight,
                                 double& lastRealWidth, bool& measured) const
{
    double width = 0.0;
    double realWidth = 0.0;
    lastAdvance = m_fallback.advance;
    lastHeight = m_fallback.height;
    measured = false;
    if (!text)
        return width;
    KyShxFile* main = mainFont(mainId);
    KyShxFile* big = bigFont(bigId);
    const KyShxFile::ShxFileVersion version = main ? main->GetShxFileVersion() : KyShxFile::kShapes10;
    for (const char* position = text; *position;) {
        double advance = m_fallback.advance;
        double height = m_fallback.height;
        int length = 1;
        bool isWide = false;
        const int decoded = GetCharCode(position, version, length, isWide, false);
        if (decoded == kEndOfText)
            break;
        if (decoded != kOverlineSwitch && decoded != kUnderlineSwitch) {
            const unsigned short code = uint16_t(decoded);
            bool found = false;
            if (!isWide) {
                if (!singleByteGlyph(main, big, code, advance, height, realWidth, found)) {
                    // A single-byte glyph without strokes is counted with the space metrics for a
                    // space and with the question mark's metrics otherwise.
                    advance = code == kSpace ? kSpaceAdvance : m_fallback.advance;
                    height = code == kSpace ? kSpaceHeight : m_fallback.height;
                }
            } else if (code == kFullWidthSpace) {
                fullWidthSpace(big, advance, height);
            } else {
                bigFontGlyph(big, bigId, code, advance, height, realWidth, found);
                if (!found) {
                    advance = m_fallback.advance;
                    height = m_fallback.height;
                }
            }
            // Each character's advance is scaled from its cell height to textHeight. Example:
            // textHeight 2.5, height 10, advance 8 and widthFactor 1 add 2.0.
            width += textHeight / height * advance * widthFactor;
            // A switch is no character: the last character stays the one before it.
            lastAdvance = advance;
            lastHeight = height;
            measured = true;
        }
        // Switches are stepped over by their length like any other sequence.
        position += length;
    }
    // realWidth is the ink width from the last font lookup that wrote it.
    lastRealWidth = realWidth;
    return width;
}

double KyShxFilesManage::ComputeShxTextWidth(const char* text, int64_t mainId, int64_t bigId, double textHeight,
                                             double widthFactor, bool trimLast) const
{
    double advance = 0.0;
    double height = 0.0;
    double realWidth = 0.0;
    bool measured = false;
    double width = measure(text, mainId, bigId, textHeight, widthFactor, advance, height, realWidth, measured);
    // Example: last advance 10, realWidth 8, textHeight 2.5, height 10 and widthFactor 1 take 0.5
    // off the width.
    if (trimLast && measured && std::fabs(advance - realWidth) > kTrimTolerance)
        width -= (advance - realWidth) * (textHeight / height) * widthFactor;
    return width;
}

bool KyShxFilesManage::ComputeShxTextWidthEx(const char* text, int64_t mainId, int64_t bigId, double textHeight,
                                             double widthFactor, double& width, double& trimmedWidth) const
{
    double advance = 0.0;
    double height = 0.0;
    double realWidth = 0.0;
    bool measured = false;
    width = measure(text, mainId, bigId, textHeight, widthFactor, advance, height, realWidth, measured);
    // Unlike ComputeShxTextWidth, this trims even a difference below kTrimTolerance. It returns
    // true for every input.
    trimmedWidth = measured ? width - (advance - realWidth) * (textHeight / height) * widthFactor : width;
    return true;
}
