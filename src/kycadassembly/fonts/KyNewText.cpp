/*
 * Walks run text one character code at a time for a main font and an optional big font, turning
 * escapes into the codes to draw. nextChar is the entry point. It sends "\U+XXXX" to
 * unicodeEscape, "\M+nXXXX" to mifEscape, "%%" codes to percentCode and any other character to
 * defaultNextChar, or returns it raw when there is no main font. Alongside each code it sets
 * m_fromBigFont when the code indexes the big font, and m_atEnd once the cursor has run out. The
 * overline, underline and strikeout toggles persist across calls, and reset rewinds the cursor and
 * clears them and the cached big-font code page.
 */
#include "KyNewText.h"

#include "CCharCodePage.h"
#include "KyFontFile.h"
#include "KyIconv.h"

namespace
{
// Each symbol has a standard and a private-use spelling, and both map to the same font-dependent
// code in checkSpecialSymbol.
constexpr char16_t kDegree = 0x00B0;
constexpr char16_t kDegreePrivate = 0xF8FE;
constexpr char16_t kPlusMinus = 0x00B1;
constexpr char16_t kPlusMinusPrivate = 0xF8FD;
constexpr char16_t kDiameterLatin = 0x00D8;
constexpr char16_t kDiameter = 0x2205;
constexpr char16_t kDiameterPrivate = 0xF8FC;
// The three characters of this range become codes 130 to 132, in order.
constexpr char16_t kFirstLinetypeSymbol = 0xE530;
constexpr char16_t kLastLinetypeSymbol = 0xE532;
// Length of "\U+XXXX" and of "\M+nXXXX".
constexpr size_t kUnicodeEscapeLength = 7;
constexpr size_t kMifEscapeLength = 8;

// -1 for anything that is not a hex digit, so callers can stop at the first non-digit, including
// the terminating 0.
int hexDigitValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    return -1;
}

// A null font has no flags, so it counts as neither Shapes10 nor Unicode nor TrueType.
uint32_t flagsOf(const KyFontFile* font)
{
    return font ? font->getFlags() : 0;
}

bool isShapes10(const KyFontFile* font)
{
    return (flagsOf(font) & KyNewText::KyTextIterator::kShapes10Flag) != 0;
}

bool isUnicodeOrTrueType(const KyFontFile* font)
{
    return (flagsOf(font) & (KyNewText::KyTextIterator::kUnicodeFlag | KyNewText::KyTextIterator::kTrueTypeFlag)) !=
           0;
}

// ASCII letters only; other characters pass through unchanged.
char16_t lower(char16_t c)
{
    return (c >= u'A' && c <= u'Z') ? char16_t(c - u'A' + u'a') : c;
}
} // namespace

namespace KyNewText
{
bool ParseUnicodeEscape(const char16_t* text, uint16_t& code)
{
    if (!text || text[0] != u'\\' || (text[1] != u'U' && text[1] != u'u') || text[2] != u'+')
        return false;
    uint32_t value = 0;
    for (int i = 3; i < 7; ++i) {
        const int digit = hexDigitValue(text[i]);
        if (digit < 0)
            return false;
        value = value * 16 + uint32_t(digit);
    }
    code = uint16_t(value);
    return true;
}

// ---------------------------------------------------------------- iterator

KyTextIterator::KyTextIterator(const std::u16string& text, KyFontFile* font, KyFontFile* bigFont, int codePage)
    : m_text(text), m_codePage(codePage), m_font(font), m_bigFont(bigFont)
{
}

KyTextIterator::KyTextIterator(const KyTextIterator& other) = default;
KyTextIterator& KyTextIterator::operator=(const KyTextIterator& other) = default;

// Needed before walking the same text again, because the toggles and the cached big-font code page
// otherwise carry over.
void KyTextIterator::reset()
{
    m_cursor = 0;
    m_overline = m_underline = m_strikeout = m_atEnd = m_fromBigFont = false;
    m_code = 0;
    m_bigFontCodePage = 0;
}

bool KyTextIterator::exhausted() const
{
    return m_cursor >= m_text.size() || m_text[m_cursor] == 0;
}

// Called after a code is consumed, so m_atEnd is already true when the last character has just
// been returned.
void KyTextIterator::markEndAfterCode()
{
    if (exhausted())
        m_atEnd = true;
}

// At most three digits, so "%%1234" reads 123 and leaves "4" as the next character.
int KyTextIterator::countDigits() const
{
    int count = 0;
    for (size_t i = m_cursor; i < m_text.size() && count < 3 && m_text[i] >= u'0' && m_text[i] <= u'9'; ++i)
        ++count;
    return count;
}

// Accumulates into m_code rather than a local, so callers zero m_code first; stops early at a
// non-digit or the end of the text.
uint16_t KyTextIterator::appendDigits(int count, bool hex)
{
    for (int i = 0; i < count && m_cursor < m_text.size(); ++i) {
        const char16_t c = m_text[m_cursor];
        const int value = hex ? hexDigitValue(c) : (c >= u'0' && c <= u'9' ? c - u'0' : -1);
        if (value < 0)
            break;
        m_code = uint16_t(m_code * (hex ? 16 : 10) + value);
        ++m_cursor;
    }
    return m_code;
}

bool KyTextIterator::isMIF(const char16_t* text)
{
    if (!text || text[0] != u'\\' || (text[1] != u'M' && text[1] != u'm') || text[2] != u'+')
        return false;
    if (text[3] < u'0' || text[3] > u'5')
        return false;
    for (int i = 4; i < 8; ++i)
        if (hexDigitValue(text[i]) < 0)
            return false;
    return true;
}

// Digits outside 1 to 5 give 0, which mifEscape treats as no code page and returns the raw hex
// value.
int KyTextIterator::mapCodepage(int digit)
{
    switch (digit) {
    case 1:
        return 38;
    case 2:
        return 41;
    case 3:
        return 40;
    case 4:
        return 42;
    case 5:
        return 39;
    default:
        return 0;
    }
}

// Shapes10 fonts are tested first, so a font with both flags gets the Shapes10 code.
uint16_t KyTextIterator::degreeSymbolCode(KyFontFile* font)
{
    return isShapes10(font) ? 127 : isUnicodeOrTrueType(font) ? 176 : 256;
}

uint16_t KyTextIterator::plusMinusSymbolCode(KyFontFile* font)
{
    return isShapes10(font) ? 128 : isUnicodeOrTrueType(font) ? 177 : 257;
}

uint16_t KyTextIterator::diameterSymbolCode(KyFontFile* font)
{
    if (isShapes10(font))
        return font->hasCharacter(129) ? 129 : 258;
    if (isUnicodeOrTrueType(font))
        return font->hasCharacter(kDiameter) ? kDiameter : 216;
    return 258;
}

// special reports whether the character was one of the mapped symbols; when it is false the
// character is returned unchanged.
uint16_t KyTextIterator::checkSpecialSymbol(KyFontFile* font, char16_t ch, bool& special)
{
    special = true;
    switch (ch) {
    case kDegree:
    case kDegreePrivate:
        return degreeSymbolCode(font);
    case kPlusMinus:
    case kPlusMinusPrivate:
        return plusMinusSymbolCode(font);
    case kDiameterLatin:
    case kDiameter:
    case kDiameterPrivate:
        // A Unicode or TrueType font whose isHaveQwm accepts the character keeps the character
        // itself instead of the mapped diameter code.
        if (!isShapes10(font) && isUnicodeOrTrueType(font) && font->isHaveQwm(ch))
            return ch;
        return diameterSymbolCode(font);
    default:
        break;
    }
    if (ch >= kFirstLinetypeSymbol && ch <= kLastLinetypeSymbol)
        return uint16_t(130 + (ch - kFirstLinetypeSymbol));
    special = false;
    return ch;
}

// True only for a non-zero code page whose conversion call reports 0.
bool KyTextIterator::convertTo(char16_t ch, int codePage, uint16_t& converted) const
{
    return codePage != 0 && KyIconv::Instance()->unicodeToCodepage(ch, codePage, converted) == 0;
}

uint16_t KyTextIterator::nextChar()
{
    // A switch, or a character that a big font drops, hands on to the code
    // after it: the loop takes the next turn, so a long run of them needs no
    // deeper stack than one.
    for (;;) {
        if (exhausted()) {
            m_atEnd = true;
            return 0;
        }
        m_fromBigFont = false;
        m_code = 0;
        const char16_t* at = m_text.c_str() + m_cursor;
        uint16_t code = 0;
        if (ParseUnicodeEscape(at, code)) {
            m_cursor += kUnicodeEscapeLength;
            m_code = unicodeEscape(code);
        } else if (isMIF(at)) {
            m_code = mifEscape();
        } else if (at[0] == u'%' && at[1] == u'%') {
            // Toggle codes and dropped codes produce no character, so the loop moves on to the
            // following one.
            bool handOn = false;
            const uint16_t percent = percentCode(handOn);
            if (handOn)
                continue;
            return percent;
        } else if (!m_font) {
            m_code = at[0];
            ++m_cursor;
        } else {
            m_code = defaultNextChar();
        }
        markEndAfterCode();
        return m_code;
    }
}

// A mapped symbol always stays in the main font; other code points go to the big font only when it
// has a code page and holds the converted glyph.
uint16_t KyTextIterator::unicodeEscape(uint16_t codePoint)
{
    bool special = false;
    const uint16_t mapped = checkSpecialSymbol(m_font, codePoint, special);
    if (!special && m_bigFont && m_bigFont->getCodePage() != 0) {
        uint16_t converted = 0;
        if (convertTo(codePoint, m_bigFont->getCodePage(), converted) && m_bigFont->hasCharacter(converted)) {
            m_fromBigFont = true;
            return converted;
        }
    }
    return mapped;
}

uint16_t KyTextIterator::mifEscape()
{
    // isMIF has already checked the code page digit and the four hex digits, so these fixed
    // offsets stay within the escape.
    const int codePage = mapCodepage(m_text[m_cursor + 3] - u'0');
    m_cursor += 4;
    m_code = 0;
    const uint16_t raw = appendDigits(4, true);
    // The big font is tried with the raw value before any conversion; otherwise the value is
    // converted from the escape's code page to Unicode when that succeeds.
    if (m_bigFont && m_bigFont->hasCharacter(raw)) {
        m_fromBigFont = true;
        return raw;
    }
    uint16_t unicode = 0;
    if (codePage != 0 && KyIconv::Instance()->codepageToUnicode(raw, codePage, unicode) == 0)
        return unicode;
    return raw;
}

uint16_t KyTextIterator::percentCode(bool& handOn)
{
    handOn = false;
    // A "%%" with nothing after it ends the text: the cursor jumps to the end and 0 is returned.
    if (m_cursor + 2 >= m_text.size() || m_text[m_cursor + 2] == 0) {
        m_cursor = m_text.size();
        m_atEnd = true;
        return 0;
    }
    const char16_t decider = m_text[m_cursor + 2];
    m_cursor += 2;
    // Decimal codes: on a Shapes10 font, "%%256" becomes 127, "%%257" becomes 128 and "%%258"
    // becomes the diameter code, and other numbers pass through.
    if (decider >= u'0' && decider <= u'9') {
        m_code = 0;
        uint16_t number = appendDigits(countDigits(), false);
        if (isShapes10(m_font)) {
            if (number == 256)
                number = 127;
            else if (number == 257)
                number = 128;
            else if (number == 258)
                number = diameterSymbolCode(m_font);
        }
        m_code = number;
        markEndAfterCode();
        return m_code;
    }
    ++m_cursor;
    switch (lower(decider)) {
    case u'%':
        m_code = u'%';
        break;
    case u'c':
        m_code = diameterSymbolCode(m_font);
        break;
    case u'd':
        m_code = degreeSymbolCode(m_font);
        break;
    case u'p':
        m_code = plusMinusSymbolCode(m_font);
        break;
    case u'o':
        m_overline = !m_overline;
        handOn = true;
        return 0;
    case u'u':
        m_underline = !m_underline;
        handOn = true;
        return 0;
    case u'k':
        m_strikeout = !m_strikeout;
        handOn = true;
        return 0;
    // An unknown letter is dropped when a big font is present; without one, "%%z" yields 'z'.
    default:
        if (m_bigFont) {
            handOn = true;
            return 0;
        }
        m_code = decider;
        break;
    }
    markEndAfterCode();
    return m_code;
}

// Only called with a main font, so the hasCharacter calls below have a font to ask.
uint16_t KyTextIterator::defaultNextChar()
{
    const char16_t ch = m_text[m_cursor++];
    if (ch == 0) {
        m_atEnd = true;
        return 0;
    }
    bool special = false;
    const uint16_t mapped = checkSpecialSymbol(m_font, ch, special);
    // TrueType fonts take Unicode directly: only the symbol mapping applies.
    if (flagsOf(m_font) & kTrueTypeFlag)
        return special ? mapped : ch;
    const bool unicodeMain = (flagsOf(m_font) & kUnicodeFlag) != 0;
    if (m_bigFont) {
        // The big-font code page is resolved once. The font's own code page comes first, then the
        // iterator's code page if it is multi-byte, then the current drawing code page if that is
        // multi-byte.
        if (m_bigFontCodePage == 0) {
            m_bigFontCodePage = m_bigFont->getCodePage();
            if (m_bigFontCodePage == 0) {
                if (KyIconv::isMBCBCodepage(m_codePage))
                    m_bigFontCodePage = m_codePage;
                else if (KyIconv::isMBCBCodepage(CCharCodePage::getCurrentCodePage()))
                    m_bigFontCodePage = CCharCodePage::getCurrentCodePage();
            }
        }
        uint16_t converted = 0;
        bool convertedOk = false;
        if (m_bigFontCodePage != 0) {
            if (special && m_font->hasCharacter(mapped))
                return mapped;
            convertedOk = convertTo(ch, m_bigFontCodePage, converted);
            if (convertedOk && m_bigFont->hasCharacter(converted)) {
                m_fromBigFont = true;
                return converted;
            }
        }
        // A non-Unicode main font may also draw the converted code, or it may defer the raw
        // character to the big font when only the big font has it.
        if (!unicodeMain) {
            if (convertedOk && m_font->hasCharacter(converted))
                return converted;
            if (!m_font->hasCharacter(ch) && m_bigFont->hasCharacter(ch)) {
                m_fromBigFont = true;
                return ch;
            }
        }
    }
    if (special && m_font->hasCharacter(mapped))
        return mapped;
    // The last fallback for non-Unicode fonts converts to the iterator's code page; if that fails
    // the raw character is returned.
    if (!unicodeMain) {
        uint16_t converted = 0;
        if (convertTo(ch, m_codePage, converted))
            return converted;
    }
    return ch;
}
} // namespace KyNewText
