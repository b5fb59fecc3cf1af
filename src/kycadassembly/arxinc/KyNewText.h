#pragma once

#include <cstdint>
#include <string>

#include "KcGeMatrix2d.h"
#include "KcGePoint2d.h"
#include "KyExport.h"

class GraphUnitOpt;
class KcDbMText;
class KyFontFile;
class KyShxFile;
class KyStringA;

// Single-line text: decoding, layout and drawing; and the layout of MText.
namespace KyNewText
{
// Lays the MText's contents out into fragments and hands each to the entity
// (KcDbMTextImp::AddTextFragment), decoding the contents with the drawing
// code-page index `codePage` (46: the current drawing code page). 0 when laid
// out; -3, with no fragment, when the contents give no run or `mtext` is
// null. Does not clear the fragments the entity holds. thread: the thread of
// the entity's database, as the font managers.
KYCAD_API int layoutMText(KcDbMText* mtext, int codePage);

// True, with the code in `code`, when `text` begins with a Unicode escape: a
// backslash, 'U' or 'u', '+' and four hexadecimal digits. Otherwise false
// with `code` unchanged; a null text is false. Reads no further than the
// first character that does not fit, so a shorter text is safe.
KYCAD_API bool ParseUnicodeEscape(const char16_t* text, uint16_t& code);

// Turns one line of UTF-16 text into the glyph codes a main font (SHX or
// TrueType) and an optional big font draw: decodes the percent codes
// (%%c %%d %%p %%o %%u %%k %%nnn %%%), the Unicode escape "\U+XXXX" and the
// MIF escape "\M+nXXXX", maps the degree, plus-minus and diameter signs to
// the glyphs of the font's kind, converts characters to the code page of
// the font that draws them and tells which font that is. Unrecognised
// sequences are ordinary characters; nothing fails.
//
// The iterator copies the text and borrows the fonts (either may be null).
// It runs forward; reset rewinds it. thread: one thread at a time.
class KYCAD_API KyTextIterator
{
public:
    // Font kind flags the iterator reads.
    static constexpr uint32_t kShapes10Flag = 4;
    static constexpr uint32_t kUnicodeFlag = 2;
    static constexpr uint32_t kTrueTypeFlag = 0x20;

    // `codePage` is the drawing code-page index of the text.
    KyTextIterator(const std::u16string& text, KyFontFile* font, KyFontFile* bigFont, int codePage);
    // An independent iterator over its own copy of the text, at the same
    // position and with the same states.
    KyTextIterator(const KyTextIterator& other);
    KyTextIterator& operator=(const KyTextIterator& other);
    virtual ~KyTextIterator() = default;

    // The next glyph code, or 0 once the text is exhausted (atEnd is set then,
    // and already with the last code).
    uint16_t nextChar();
    // Back to the first character with every state cleared.
    void reset();
    // Decimal digits (0 to 3) at the cursor; the cursor stays.
    int countDigits() const;
    // Reads up to `count` (hexadecimal with `hex`) digits at the cursor into
    // code, stopping at the first other character; returns code.
    uint16_t appendDigits(int count, bool hex);

    // "\M+" (or "\m+"), a digit 0 to 5 and four hexadecimal digits.
    static bool isMIF(const char16_t* text);
    // The drawing code page of a MIF digit: 1 38, 2 41, 3 40, 4 42, 5 39, else 0.
    static int mapCodepage(int digit);
    // The glyph of a degree, plus-minus or diameter sign (or U+E530..U+E532)
    // in `font`, with `special` set; any other character unchanged with it clear.
    static uint16_t checkSpecialSymbol(KyFontFile* font, char16_t ch, bool& special);
    // A null font counts as a font without flags.
    static uint16_t degreeSymbolCode(KyFontFile* font);
    static uint16_t plusMinusSymbolCode(KyFontFile* font);
    static uint16_t diameterSymbolCode(KyFontFile* font);

    bool overline() const { return m_overline; }
    bool underline() const { return m_underline; }
    // Tracked only: no drawing shows it.
    bool strikeout() const { return m_strikeout; }
    bool atEnd() const { return m_atEnd; }
    // The code just returned is drawn with the big font.
    bool fromBigFont() const { return m_fromBigFont; }
    uint16_t code() const { return m_code; }
    const std::u16string& text() const { return m_text; }
    int codePage() const { return m_codePage; }
    int bigFontCodePage() const { return m_bigFontCodePage; }
    KyFontFile* font() const { return m_font; }
    KyFontFile* bigFont() const { return m_bigFont; }

protected:
    // Reads one plain character and works out its code.
    uint16_t defaultNextChar();

private:
    bool exhausted() const;
    void markEndAfterCode();
    uint16_t unicodeEscape(uint16_t codePoint);
    uint16_t mifEscape();
    // A percent code; `handOn` is set when it only switched a state or
    // dropped its character, and the code after it is wanted.
    uint16_t percentCode(bool& handOn);
    bool convertTo(char16_t ch, int codePage, uint16_t& converted) const;

    std::u16string m_text;
    size_t m_cursor = 0;
    bool m_overline = false;
    bool m_underline = false;
    bool m_strikeout = false;
    bool m_atEnd = false;
    bool m_fromBigFont = false;
    uint16_t m_code = 0;
    int m_codePage = 0;
    int m_bigFontCodePage = 0;
    KyFontFile* m_font = nullptr;
    KyFontFile* m_bigFont = nullptr;
};

// The style one text is drawn with.
struct KYCAD_API KyTextStyle
{
    // 1 and 4 centre the text on the alignment point, 2 ends it there, any
    // other value starts it there.
    int horzMode = 0;
    // 2 puts the middle of the height on the alignment point, 3 the top, any
    // other value the baseline.
    int vertMode = 1;
    // SHX font ids; 0 is none (the default font for the main font).
    int64_t font = 0;
    int64_t bigFont = 0;
    double height = 1.0;
    double rotation = 0.0;
    double widthFactor = 1.0;
    double oblique = 0.0;
    bool upsideDown = false;
    bool backward = false;
    // Carried; placement does not read it.
    bool vertical = false;
    int codePage = 0;
};

// Measures and draws one prepared text in a pair of SHX fonts as one graphic
// unit of strokes. It owns its iterator and borrows the style given to init,
// which must outlive its use. Not copied. thread: one thread at a time.
class KYCAD_API KyTextDraw
{
public:
    // Points a stroke gathers before it is handed on; the next piece starts
    // at the last point, so a longer stroke loses none.
    static constexpr uint32_t kStrokeStorage = 800;

    KyTextDraw() = default;
    ~KyTextDraw();
    KyTextDraw(const KyTextDraw&) = delete;
    KyTextDraw& operator=(const KyTextDraw&) = delete;

    // Resolves the fonts (the manager's default font for a style font of 0)
    // and starts a new iterator over the text. Always true.
    bool init(const std::u16string& text, const KyTextStyle* style, double value);
    // The text is first converted from the style's code page.
    bool init(const KyStringA& text, const KyTextStyle* style, double value);

    // The width of the rest of the text (call it at the start): the sum of
    // the scaled advances; `trimLast` leaves out the empty space after the
    // last glyph. `firstLeft` gets the scaled ink left of the first glyph,
    // `maxTop` the largest scaled glyph top. 0 before init.
    double ComputeShxTextWidth(bool trimLast, double* firstLeft = nullptr, double* maxTop = nullptr);
    // Draws the text placed at `position` (and by `matrix`, may be null) as
    // one graphic unit holding one stroke object; nothing for a hidden
    // primitive, an empty text or a refused unit.
    void ShxDraw(GraphUnitOpt& builder, const KcGePoint2d& position, const KcGeMatrix2d* matrix = nullptr);
    // The box of what ShxDraw draws there: the unit's box (the nominal box,
    // the text's width by its height) and every stroke point, descenders,
    // ascenders and under- and overlines included. False, leaving `low` and
    // `high` alone, when ShxDraw would draw nothing.
    bool ShxDrawnBox(const KcGePoint2d& position, const KcGeMatrix2d* matrix, KcGePoint2d& low, KcGePoint2d& high);

    KyFontFile* font() const;
    KyFontFile* bigFont() const;
    KyTextIterator* iterator() const { return m_iterator; }

private:
    // The text's start and placement (GraphUnitOpt::ComputeText for the
    // trimmed width) and its nominal box's corners through the placement;
    // false before init or for an empty text.
    bool placeText(const KcGePoint2d& position, const KcGeMatrix2d* matrix, KcGePoint2d (&corners)[4],
                   KcGePoint2d& start, KcGeMatrix2d& placement);
    // Hands `point` every drawn point of the placed text, glyph strokes and
    // under- and overlines, and calls `endStroke` after each stroke.
    template <class Point, class EndStroke>
    void forEachStroke(const KcGePoint2d& start, const KcGeMatrix2d& placement, Point point, EndStroke endStroke);

    KyShxFile* m_font = nullptr;
    KyShxFile* m_bigFont = nullptr;
    KyTextIterator* m_iterator = nullptr;
    const KyTextStyle* m_style = nullptr;
    double m_value = 0.0;
};
} // namespace KyNewText
