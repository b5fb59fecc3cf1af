#pragma once

// The MText format-code parser: turns the contents of an MText into a flat
// list of runs, each a piece of text with one formatting, plus the paragraph
// properties and the paragraph table that the line layout reads.

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "KyStringA.h"

class KcDbMText;
class KcDbObjectId;

namespace KyNewText
{
// Bits of MTextFormat::decoration.
constexpr int kMTextOverline = 0x01;
constexpr int kMTextUnderline = 0x02;
constexpr int kMTextBoldRequest = 0x10;
constexpr int kMTextItalicRequest = 0x20;

// Run kinds.
constexpr int kMTextRunText = 0;
constexpr int kMTextRunStackTop = 1;
constexpr int kMTextRunStackBottom = 2;     // under a bar, or for "^"
constexpr int kMTextRunDiagonalBottom = 3;  // of a "#" stack
constexpr int kMTextRunTab = 4;

// Tab stops a paragraph keeps; further stops of a list are read and dropped.
constexpr int kMTextMaxTabStops = 32;
// Characters of a font name that are kept; a longer name is cut.
constexpr int kMTextMaxFontName = 128;

// The formatting every run carries a copy of.
struct MTextFormat
{
    // The layout's: the run's own characters while it is handed on.
    const char16_t* characters = nullptr;
    // 1 for text that runs top to bottom.
    int vertical = 0;
    // The layout's: the run's place in the text frame.
    double location[3] = {0.0, 0.0, 0.0};
    int decoration = 0;
    int colorIndex = 0;
    // 0xRRGGBB (or the entity colour's whole word); -1 after a colour index.
    int32_t trueColor = 0xffffff;
    int alignment = 0;
    // Carried only.
    double tracking = 1.0;
    double height = 1.0;
    // Radians.
    double oblique = 0.0;
    double widthFactor = 1.0;
    KyStringA fontFile;
    KyStringA bigFontFile;
    // A non-empty face makes the run a TrueType run.
    KyStringA faceName;
    bool bold = false;
    bool italic = false;
    // Carried only.
    int charset = 0;
    int pitchAndFamily = 0;
    double linePitch = 5.0 / 3.0;
    int codePage = 0;
};

// One piece of text with one formatting.
struct MTextRun
{
    std::u16string text;
    // The paragraph number (1 for the first); the layout replaces it by the
    // run's line number.
    int line = 1;
    // Index into the paragraph table.
    int paragraph = 0;
    // Measurements, filled by the layout.
    double width = 0.0;
    double height = 0.0;
    double trimmedWidth = 0.0;
    double inkHeight = 0.0;
    double firstLeft = 0.0;
    double top = 0.0;
    int kind = kMTextRunText;
    MTextFormat format;
    // For a stack top: the stack is drawn with a separator (not for "^").
    bool stackBar = false;
};

// The properties of a paragraph.
struct MTextParagraphFormat
{
    double tabStops[kMTextMaxTabStops] = {};
    int tabCount = 0;
    double defaultTab = 4.0;
    double firstIndent = 0.0;
    double leftIndent = 0.0;
    // Set by the layout: the width lines wrap at.
    double widthLimit = 0.0;
};

// One paragraph of the paragraph table.
struct MTextParagraphLine
{
    // Index into the paragraph-format list.
    int format = 0;
    // The number of its first line; -1 until the layout sets it.
    int firstLine = -1;
};

// The wide copy of the contents while the parser runs. Reading at or past
// the end gives 0, so no code can look past the contents.
class CMTextContextString
{
public:
    explicit CMTextContextString(std::u16string text) : m_text(std::move(text)) {}
    size_t size() const { return m_text.size(); }
    char16_t at(size_t index) const { return index < m_text.size() ? m_text[index] : char16_t(0); }
    // The characters from `index` on, and how many there are.
    const char16_t* from(size_t index) const { return m_text.data() + std::min(index, m_text.size()); }
    int remaining(size_t index) const { return index < m_text.size() ? int(m_text.size() - index) : 0; }

private:
    std::u16string m_text;
};

// The characters U+4E00..U+9FFF, U+3000, U+3003..U+30FF, U+F900..U+FAFF, the
// full-width digits and letters, and the Hangul syllables: each is a run of
// its own.
bool isMTextCjkCharacter(char16_t c);

// Parses the entity's contents with the drawing code page `codePage` (its
// text is decoded with it; 46 is the current drawing code page). The number
// of paragraphs, or 0 when no run was produced. The lists are emptied first.
int parseMTextContents(std::vector<MTextRun>& runs, std::vector<MTextParagraphFormat>& formats,
                       std::vector<MTextParagraphLine>& paragraphs, const KcDbMText* mtext, int codePage);

// The formatting an entity's runs start from: its text style, its height
// unless that is 0, its colour and its flow direction.
MTextFormat startMTextFormat(const KcDbMText& mtext, int codePage);

// The scanning step of parseMTextContents over wide contents (line feeds
// already made paragraph breaks), starting from `start`.
int parseMTextText(const std::u16string& contents, const MTextFormat& start, std::vector<MTextRun>& runs,
                   std::vector<MTextParagraphFormat>& formats, std::vector<MTextParagraphLine>& paragraphs);

// The number at the start of the `count` characters of `text`: the longest
// prefix of digits, "+", "-" and "." read in the C locale (0 for none, and
// for a prefix beyond the range of a double).
// Returns the number of characters it occupies.
int readMTextNumber(const char16_t* text, int count, double& value);

// The font code after "\F" (`upperCase`) or "\f": name, optional big-font
// name after ",", options after "|", up to and with the ";". Changes the
// fonts, bold, italic, character set and pitch of `format`. Returns the
// number of characters read.
int readMTextFont(const char16_t* text, int count, MTextFormat& format, int codePage, bool upperCase);

// Copies the text style's fonts, flags, width factor, obliquing angle and
// text size into `format`; false, `format` untouched, when `styleId` does
// not open as a text style record.
bool readMTextStyle(const KcDbObjectId& styleId, MTextFormat& format);
} // namespace KyNewText
