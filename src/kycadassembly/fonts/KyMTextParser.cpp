// The MText format-code parser: backslash codes and braces into runs of one
// formatting each, with the paragraph properties and the paragraph table.
// parseMTextContents turns the entity's contents into wide text (line feeds
// become "\P") in the drawing's code page and starts from the format of its
// text style (startMTextFormat); MTextScanner then walks the text once, and
// KyMTextLayout.cpp measures and places the runs it leaves.
// Invariants: a run is flushed whenever the formatting may change ("{", "}",
// a format code), at spaces, tabs and stack parts, and each CJK character is
// a run of its own, so that the layout may break a line between any two runs.
// "{" saves the formatting and "}" restores it; an unmatched "}" is ignored.
// "\P" starts a new line number and paragraph; "\p" adds paragraph
// properties and points the current paragraph's table entry at them. Escapes
// the text drawer decodes ("\M", "\U") stay in the text.
#include "fonts/KyMTextParser.h"

#include <cmath>

#include "CCharCodePage.h"
#include "KcCmColor.h"
#include "KcDbMText.h"
#include "KcDbTextStyleTableRecord.h"
#include "database/KyTextStyleFonts.h"
#include "KyIconv.h"
#include "KyMathConstants.h"
#include "KyStringTools.h"
#include "platform/KyCLocale.h"

namespace
{
using namespace KyNewText;

// A text height this close to 0 is no height: the style's stays.
constexpr double kNoHeight = 2.220446049250313e-16;
// Oblique angles whose size lies in (85, 274.9] degrees are dropped.
constexpr double kLargestOblique = 85.0;
constexpr double kObliqueWrapEnd = 274.9;
constexpr double kObliqueTolerance = 1e-10;

bool isNumberCharacter(char16_t c)
{
    return (c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.';
}

bool isHexDigit(char16_t c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// "\M", "\U", "\m" and "\u" stay in the text for the text drawer to decode.
bool isEscapeLetter(char16_t c)
{
    return c == u'M' || c == u'U' || c == u'm' || c == u'u';
}

bool endsWith(const std::u16string& text, const char16_t* ending)
{
    const std::u16string tail(ending);
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// ".shx" after a name unless it is longer than four characters and already
// ends in it (case-sensitive, as drawings spell it).
std::u16string withShxExtension(const std::u16string& name)
{
    if (name.size() > 4 && endsWith(name, u".shx"))
        return name;
    return name + u".shx";
}

KyStringA narrowName(const std::u16string& name)
{
    KyStringA out;
    KyStringA_KyStringA(out, name.c_str(), CCharCodePage::kCurrentIndex);
    return out;
}

// 0 to 4294967295: the value of a "\c" code, truncated.
uint32_t colourWord(double value)
{
    return value >= 4294967295.0 ? 0xFFFFFFFFu : uint32_t(value);
}

// The scanner of one contents string.
class MTextScanner
{
public:
    MTextScanner(const std::u16string& contents, const MTextFormat& start, std::vector<MTextRun>& runs,
                 std::vector<MTextParagraphFormat>& formats, std::vector<MTextParagraphLine>& paragraphs)
        : m_text(contents), m_format(start), m_runs(runs), m_formats(formats), m_paragraphs(paragraphs)
    {
    }

    int run()
    {
        m_formats.emplace_back();
        m_paragraphs.push_back(MTextParagraphLine{0, -1});
        m_properties = m_formats.back();
        while (m_at < m_text.size())
            step();
        flush(kMTextRunText);
        return m_runs.empty() ? 0 : m_counter;
    }

private:
    char16_t peek(size_t offset = 0) const { return m_text.at(m_at + offset); }
    bool atEnd() const { return m_at >= m_text.size(); }

    void flush(int kind, bool stackBar = false)
    {
        if (m_pending.empty())
            return;
        MTextRun run;
        run.text = m_pending;
        run.line = m_counter;
        run.paragraph = m_paragraph;
        run.kind = kind;
        run.format = m_format;
        run.stackBar = stackBar;
        m_runs.push_back(std::move(run));
        m_pending.clear();
    }

    void step()
    {
        const char16_t c = peek();
        if (c == 0 || c == u'\n' || c == u'\r') {
            ++m_at;
        } else if (c == u'\t') {
            flush(kMTextRunText);
            for (; peek() == u'\t'; ++m_at) {
                m_pending.assign(1, u' ');
                flush(kMTextRunTab);
            }
        } else if (c == u' ') {
            for (; peek() == u' '; ++m_at)
                m_pending += u' ';
            flush(kMTextRunText);
        } else if (c == u'{') {
            flush(kMTextRunText);
            m_saved.push_back(m_format);
            ++m_at;
        } else if (c == u'}') {
            if (!m_saved.empty()) {
                flush(kMTextRunText);
                m_format = m_saved.back();
                m_saved.pop_back();
            }
            ++m_at;
        } else if (isMTextCjkCharacter(c)) {
            flush(kMTextRunText);
            m_pending.assign(1, c);
            flush(kMTextRunText);
            ++m_at;
        } else if (c == u'\\') {
            formatCode();
        } else {
            m_pending += c;
            ++m_at;
        }
    }

    // A number at the cursor, which moves past it.
    double number()
    {
        double value = 0.0;
        m_at += size_t(readMTextNumber(m_text.from(m_at), m_text.remaining(m_at), value));
        return value;
    }
    // A number and the one character that ends it.
    double terminatedNumber()
    {
        const double value = number();
        if (!atEnd())
            ++m_at;
        return value;
    }
    // A number that may be followed by "x" and then ";"; true for the "x" form.
    // A terminator other than ";" or "x" stays.
    double scaleNumber(bool& relative)
    {
        const double value = number();
        relative = peek() == u'x' || peek() == u'X';
        if (relative)
            ++m_at;
        if (peek() == u';' && !atEnd())
            ++m_at;
        return value;
    }

    void formatCode()
    {
        if (m_at + 1 >= m_text.size()) {
            m_at = m_text.size();
            return;
        }
        const char16_t code = peek(1);
        if (code == u'\\' || code == u'{' || code == u'}') {
            m_pending += code;
            m_at += 2;
            return;
        }
        if (isEscapeLetter(code)) {
            m_pending += u'\\';
            m_pending += code;
            m_at += 2;
            if (peek() == u'+') {
                m_pending += u'+';
                ++m_at;
                for (int digits = 0; digits < 4 && isHexDigit(peek()); ++digits, ++m_at)
                    m_pending += peek();
            }
            return;
        }
        if (code == u'~') {
            m_pending += u' ';
            m_at += 2;
            return;
        }
        flush(kMTextRunText);
        m_at += 2;
        switch (code) {
        case u'A':
        case u'a': {
            const double value = terminatedNumber();
            if (value >= 0.0 && value <= 2.0)
                m_format.alignment = int(value);
            break;
        }
        case u'C': {
            const double value = terminatedNumber();
            if (value >= 0.0 && value <= 256.0) {
                m_format.colorIndex = int(value);
                m_format.trueColor = -1;
            }
            break;
        }
        case u'c': {
            const double value = number();
            const bool closed = peek() == u';';
            if (!atEnd())
                ++m_at;
            if (closed && value >= 0.0) {
                // The code holds blue, green, red from the high byte down.
                const uint32_t code = colourWord(value);
                const uint32_t swapped =
                    (code & 0xFF00FF00u) | ((code & 0xFFu) << 16) | ((code >> 16) & 0xFFu);
                m_format.trueColor = int32_t(swapped);
                m_format.colorIndex = Ky::kcedRGB2Index(code & 0xFFFFFFu, true);
            }
            break;
        }
        case u'F':
        case u'f':
            m_at += size_t(readMTextFont(m_text.from(m_at), m_text.remaining(m_at), m_format, m_format.codePage,
                                         code == u'F'));
            break;
        case u'H':
        case u'h': {
            bool relative = false;
            const double value = scaleNumber(relative);
            if (value > 0.0)
                m_format.height = relative ? m_format.height * value : value;
            break;
        }
        case u'W':
        case u'w': {
            bool relative = false;
            const double value = scaleNumber(relative);
            if (value > 0.0)
                m_format.widthFactor = value;
            break;
        }
        case u'L':
            m_format.decoration |= kMTextUnderline;
            break;
        case u'l':
            m_format.decoration &= ~kMTextUnderline;
            break;
        case u'O':
            m_format.decoration |= kMTextOverline;
            break;
        case u'o':
            m_format.decoration &= ~kMTextOverline;
            break;
        case u'P':
            ++m_counter;
            ++m_paragraph;
            m_paragraphs.push_back(MTextParagraphLine{int(m_formats.size()) - 1, -1});
            break;
        case u'Q':
        case u'q': {
            double degrees = std::fmod(terminatedNumber(), 360.0);
            const double size = std::fabs(degrees);
            if (size - kLargestOblique > kObliqueTolerance && size - kObliqueWrapEnd < kObliqueTolerance)
                degrees = 0.0;
            m_format.oblique = degrees * KyMath::kPi / 180.0;
            break;
        }
        case u'S':
        case u's':
            stack();
            break;
        case u'T':
        case u't': {
            const double value = terminatedNumber();
            if (value >= 0.25 && value <= 4.0)
                m_format.tracking = value;
            break;
        }
        case u'p':
            paragraphProperties();
            break;
        default:
            m_pending += code;
            break;
        }
    }

    // One character of a stack part into the pending text; a backslash takes
    // the next character literally but stays before the escape letters.
    void stackCharacter()
    {
        const char16_t c = peek();
        if (c != u'\\') {
            m_pending += c;
            ++m_at;
            return;
        }
        if (m_at + 1 >= m_text.size()) {
            ++m_at;
            return;
        }
        const char16_t next = peek(1);
        if (isEscapeLetter(next) || next == u'~')
            m_pending += u'\\';
        m_pending += next;
        m_at += 2;
    }

    void stack()
    {
        while (!atEnd() && peek() != u'#' && peek() != u'/' && peek() != u'^')
            stackCharacter();
        if (atEnd())
            return;
        const char16_t separator = peek();
        ++m_at;
        flush(kMTextRunStackTop, separator != u'^');
        while (!atEnd() && peek() != u';')
            stackCharacter();
        if (atEnd())
            return;
        ++m_at;
        flush(separator == u'#' ? kMTextRunDiagonalBottom : kMTextRunStackBottom);
    }

    // An indent number of "\p"; false when the contents end inside it. A ";"
    // after it ends the code (`closed`), any other character is skipped.
    bool indent(double& value, bool& closed)
    {
        ++m_at;
        if (atEnd())
            return false;
        value = number();
        if (atEnd())
            return false;
        closed = peek() == u';';
        ++m_at;
        return true;
    }

    // A list of tab stops up to ";", a zero character or the end.
    void tabList(MTextParagraphFormat& properties)
    {
        for (;;) {
            const double value = number();
            if (atEnd())
                return;
            if (properties.tabCount < kMTextMaxTabStops)
                properties.tabStops[properties.tabCount++] = value;
            const char16_t end = peek();
            if (end == 0)
                return;
            ++m_at;
            if (end == u';' || atEnd())
                return;
        }
    }

    void paragraphProperties()
    {
        if (atEnd())
            return;
        MTextParagraphFormat next = m_properties;
        next.tabCount = 0;
        bool closed = false;
        if (peek() == u'i' && !indent(next.firstIndent, closed))
            return;
        if (!closed && peek() == u'l' && !indent(next.leftIndent, closed))
            return;
        if (!closed && peek() == u't') {
            ++m_at;
            tabList(next);
        } else if (!closed && peek() == u'x') {
            ++m_at;
            if (atEnd())
                return;
            if (peek() == u't') {
                ++m_at;
                tabList(next);
            } else if (peek() == u'q' || peek() == u'i') {
                while (!atEnd() && peek() != u';')
                    ++m_at;
                if (!atEnd())
                    ++m_at;
            }
        }
        m_properties = next;
        m_formats.push_back(next);
        m_paragraphs[size_t(m_paragraph)].format = int(m_formats.size()) - 1;
    }

    CMTextContextString m_text;
    size_t m_at = 0;
    MTextFormat m_format;
    MTextParagraphFormat m_properties;
    std::vector<MTextFormat> m_saved;
    std::u16string m_pending;
    int m_counter = 1;
    int m_paragraph = 0;
    std::vector<MTextRun>& m_runs;
    std::vector<MTextParagraphFormat>& m_formats;
    std::vector<MTextParagraphLine>& m_paragraphs;
};

// Font code options after "|".
struct FontOptions
{
    bool bold = false;
    bool italic = false;
    int charset = 0;
    int pitchAndFamily = 0;
};

bool endsOption(char16_t c)
{
    return c == u'|' || c == u';';
}

// A decimal number of an option, saturating instead of overflowing.
int optionNumber(const char16_t* text, int count, int& at)
{
    long long value = 0;
    for (; at < count && text[at] >= u'0' && text[at] <= u'9'; ++at)
        value = std::min(value * 10 + (text[at] - u'0'), 0x7FFFFFFFLL);
    return int(value);
}
} // namespace

namespace KyNewText
{
bool isMTextCjkCharacter(char16_t c)
{
    return (c >= 0x4E00 && c <= 0x9FFF) || c == 0x3000 || (c >= 0x3003 && c <= 0x30FF) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF10 && c <= 0xFF19) || (c >= 0xFF20 && c <= 0xFF3A) ||
           (c >= 0xFF40 && c <= 0xFF5A) || (c >= 0xAC00 && c <= 0xD7A3);
}

int readMTextNumber(const char16_t* text, int count, double& value)
{
    std::string digits;
    int length = 0;
    for (; text && length < count && isNumberCharacter(text[length]); ++length)
        digits += char(text[length]);
    value = KyPlatform::ParseDoubleInCLocale(digits.c_str());
    // A prefix too long for a double reads as no number, which every code
    // ignores, rather than as an endless size.
    if (!std::isfinite(value))
        value = 0.0;
    return length;
}

int readMTextFont(const char16_t* text, int count, MTextFormat& format, int, bool upperCase)
{
    if (!text || count < 0)
        count = 0;
    int at = 0;
    std::u16string name;
    for (; at < count && !endsOption(text[at]); ++at)
        if (name.size() < size_t(kMTextMaxFontName))
            name += text[at];
    std::u16string mainName = name;
    std::u16string bigName;
    const size_t comma = name.find(u',');
    if (comma != std::u16string::npos) {
        mainName = name.substr(0, comma);
        bigName = name.substr(comma + 1);
    }

    FontOptions options;
    while (at < count && text[at] == u'|') {
        ++at;
        // An empty option: the "|" or ";" after it is the next end.
        if (at >= count || endsOption(text[at]))
            continue;
        const char16_t letter = text[at++];
        switch (letter) {
        case u'b':
        case u'i': {
            const bool on = at < count && text[at] == u'1';
            (letter == u'b' ? options.bold : options.italic) = on;
            break;
        }
        case u'c':
            options.charset = optionNumber(text, count, at);
            break;
        case u'p':
            options.pitchAndFamily = optionNumber(text, count, at);
            break;
        default:
            options = FontOptions();
            break;
        }
        while (at < count && !endsOption(text[at]))
            ++at;
    }
    if (at < count && text[at] == u';')
        ++at;

    bool shx = upperCase || !bigName.empty();
    if (shx) {
        mainName = withShxExtension(mainName);
        if (!bigName.empty())
            bigName = withShxExtension(bigName);
    } else {
        shx = mainName.size() > 4 && (endsWith(mainName, u".shx") || endsWith(mainName, u".shp"));
    }
    if (shx) {
        format.fontFile = narrowName(mainName);
        format.bigFontFile = narrowName(bigName);
        format.faceName.clear();
    } else {
        format.faceName = narrowName(mainName);
        format.fontFile.clear();
        format.bigFontFile.clear();
    }
    format.bold = options.bold;
    format.italic = options.italic;
    format.charset = options.charset;
    format.pitchAndFamily = options.pitchAndFamily;
    format.decoration = (format.decoration & ~(kMTextBoldRequest | kMTextItalicRequest)) |
                        (options.bold ? kMTextBoldRequest : 0) | (options.italic ? kMTextItalicRequest : 0);
    return at;
}

bool readMTextStyle(const KcDbObjectId& styleId, MTextFormat& format)
{
    if (styleId.isNull())
        return false;
    KcDbObjectPointer<KcDbTextStyleTableRecord> record(styleId, KcDb::kForRead);
    if (record.m_openStatus != Kcad::eOk)
        return false;
    const KcDbTextStyleTableRecord& style = *record.m_pObject;
    const KyTextStyleFonts fonts = readTextStyleFonts(style);
    format.fontFile = fonts.fileName;
    format.bigFontFile = fonts.bigFontFileName;
    format.faceName = fonts.typeface;
    format.bold = fonts.bold;
    format.italic = fonts.italic;
    format.charset = fonts.charset;
    format.pitchAndFamily = fonts.pitchAndFamily;
    format.vertical = style.isVertical() ? 1 : 0;
    format.widthFactor = style.xScale();
    format.oblique = style.obliquingAngle();
    format.height = style.textSize();
    return true;
}

MTextFormat startMTextFormat(const KcDbMText& mtext, int codePage)
{
    MTextFormat format;
    format.codePage = codePage;
    const uint32_t colour = mtext.color().color();
    format.trueColor = colour == 0 ? 0xffffff : int32_t(colour);
    readMTextStyle(mtext.textStyle(), format);
    if (std::fabs(mtext.textHeight()) > kNoHeight)
        format.height = mtext.textHeight();
    const KcDbMText::FlowDirection flow = mtext.flowDirection();
    if (flow == KcDbMText::kTtoB)
        format.vertical = 1;
    else if (flow != KcDbMText::kByStyle)
        format.vertical = 0;
    return format;
}

int parseMTextText(const std::u16string& contents, const MTextFormat& start, std::vector<MTextRun>& runs,
                   std::vector<MTextParagraphFormat>& formats, std::vector<MTextParagraphLine>& paragraphs)
{
    runs.clear();
    formats.clear();
    paragraphs.clear();
    if (contents.empty())
        return 0;
    return MTextScanner(contents, start, runs, formats, paragraphs).run();
}

int parseMTextContents(std::vector<MTextRun>& runs, std::vector<MTextParagraphFormat>& formats,
                       std::vector<MTextParagraphLine>& paragraphs, const KcDbMText* mtext, int codePage)
{
    runs.clear();
    formats.clear();
    paragraphs.clear();
    if (!mtext)
        return 0;
    std::string contents = mtext->contents();
    if (contents.empty())
        return 0;
    std::string breaks;
    breaks.reserve(contents.size());
    for (char c : contents) {
        if (c == '\n')
            breaks += "\\P";
        else
            breaks += c;
    }
    KyStringW wide;
    KyIconv::multiByteToWideChar(KyStringA(breaks), wide, codePage, false);
    return parseMTextText(wide, startMTextFormat(*mtext, codePage), runs, formats, paragraphs);
}
} // namespace KyNewText
