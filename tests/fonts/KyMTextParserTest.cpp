/*
 * Tests the MText contents parser. parseMTextText takes a UTF-16 string and a starting MTextFormat
 * and fills three outputs: runs of text, each with the format in force, a list of paragraph
 * formats, and a paragraph table. Most tests parse a code followed by a letter and check the
 * format of the run that letter lands in, covering height, width, oblique, colour, stacks,
 * paragraph properties and fonts. readMTextNumber and readMTextFont are also called directly, and
 * number reading is rechecked under a decimal-comma locale. The last test goes through
 * parseMTextContents, where the entity supplies the starting format.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "KyEngineFixture.h"
#include "KcDbMText.h"
#include "KyTestSupport.h"
#include "fonts/KyMTextParser.h"

using namespace KyNewText;

namespace
{
// Used only to turn the oblique table's degrees into the radians the parser stores.
constexpr double kPi = 3.14159265358979323846;

// The runs, formats and paragraph table of one parse.
struct Parsed
{
    // parseMTextText's return value. The tests see 3 for "a\P\Pb", which matches the last run's
    // line number, and 0 when no run is produced.
    int result = 0;
    // Filled in text order; a run breaks wherever the format changes, after trailing spaces, and
    // around tabs, stacks and CJK characters.
    std::vector<MTextRun> runs;
    // Entry 0 is the starting format; each \p code that takes effect appends another, so the tests
    // read new settings at index 1 and later.
    std::vector<MTextParagraphFormat> formats;
    std::vector<MTextParagraphLine> paragraphs;
};

// start defaults to a plain MTextFormat, so a test that leaves it out sees the parser's own
// defaults.
Parsed parse(const std::u16string& contents, const MTextFormat& start = MTextFormat())
{
    Parsed out;
    out.result = parseMTextText(contents, start, out.runs, out.formats, out.paragraphs);
    return out;
}

std::vector<std::u16string> textsOf(const Parsed& parsed)
{
    std::vector<std::u16string> texts;
    for (const MTextRun& run : parsed.runs)
        texts.push_back(run.text);
    return texts;
}

// Appends one letter so the font code has text to apply to. On a wrong run count the EXPECT
// reports it and a default format is returned, so callers fail their checks instead of indexing an
// empty vector.
MTextFormat fontOf(const std::u16string& code)
{
    const Parsed parsed = parse(code + u"A");
    EXPECT_EQ(parsed.runs.size(), 1u) << std::string(code.begin(), code.end());
    return parsed.runs.empty() ? MTextFormat() : parsed.runs.back().format;
}
} // namespace

TEST(MTextParser, HeightAndWidthCodes)
{
    MTextFormat start;
    start.height = 2.5;
    start.widthFactor = 0.7;
    const struct
    {
        const char16_t* code;
        double height;
        double widthFactor;
        // Every case checks both factors, so a code for one factor must leave the other at the
        // start value. Worked: \H2x; with start height 2.5 gives 2 × 2.5 = 5, while \H-1; and
        // \H0x; keep 2.5.
        const char16_t* text; // what is left of the code as text
    } cases[] = {
        {u"\\H2x;", 5.0, 0.7, u"A"},
        {u"\\H2X", 5.0, 0.7, u"A"},
        {u"\\H3;", 3.0, 0.7, u"A"},
        {u"\\H-1;", 2.5, 0.7, u"A"},
        {u"\\H0x;", 2.5, 0.7, u"A"},
        // A terminator other than ";" or "x" stays in the text.
        {u"\\H3,", 3.0, 0.7, u",A"},
        {u"\\W2x;", 2.5, 2.0, u"A"},
        {u"\\W1.5;", 2.5, 1.5, u"A"},
        {u"\\W0;", 2.5, 0.7, u"A"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.code, c.code + std::char_traits<char16_t>::length(c.code)));
        // The start format carries height 2.5 and width 0.7, so a code that is ignored shows as
        // those values unchanged.
        const Parsed parsed = parse(std::u16string(c.code) + u"A", start);
        ASSERT_EQ(parsed.runs.size(), 1u);
        EXPECT_DOUBLE_EQ(parsed.runs[0].format.height, c.height);
        EXPECT_DOUBLE_EQ(parsed.runs[0].format.widthFactor, c.widthFactor);
        EXPECT_EQ(parsed.runs[0].text, c.text);
    }
}

TEST(MTextParser, BracesSaveAndRestoreTheFormat)
{
    MTextFormat start;
    start.height = 2.0;
    // The stray "}" after B has no open brace to close, so B and C stay one run at the start
    // height.
    const Parsed parsed = parse(u"{\\H5;A}B}C", start);
    ASSERT_EQ(textsOf(parsed), (std::vector<std::u16string>{u"A", u"BC"}));
    EXPECT_EQ(parsed.runs[0].format.height, 5.0);
    EXPECT_EQ(parsed.runs[1].format.height, 2.0);
    // An unclosed brace leaves its format in force.
    const Parsed open = parse(u"{\\H4;A", start);
    ASSERT_EQ(open.runs.size(), 1u);
    EXPECT_EQ(open.runs[0].format.height, 4.0);
}

TEST(MTextParser, ObliqueIsReducedAndLargeAnglesDropped)
{
    const struct
    {
        const char16_t* code;
        // Angles are reduced by whole turns before the check: \q395 becomes 35, and \Q450 becomes
        // 90 and is dropped to 0. The lower-case q is accepted as well.
        double degrees;
    } cases[] = {{u"\\Q90;", 0.0},   {u"\\Q-80;", -80.0}, {u"\\Q450;", 0.0},  {u"\\Q30;", 30.0},
                 {u"\\Q85;", 85.0},  {u"\\Q274.9;", 0.0}, {u"\\Q300;", 300.0}, {u"\\Q-100;", 0.0},
                 {u"\\q395;", 35.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.code, c.code + std::char_traits<char16_t>::length(c.code)));
        const Parsed parsed = parse(std::u16string(c.code) + u"A");
        ASSERT_EQ(parsed.runs.size(), 1u);
        EXPECT_NEAR(parsed.runs[0].format.oblique, c.degrees * kPi / 180.0, 1e-12);
    }
}

TEST(MTextParser, ColourCodes)
{
    MTextFormat start;
    start.colorIndex = 3;
    start.trueColor = 0x123456;
    const struct
    {
        const char16_t* code;
        int colorIndex;
        // trueColor -1 means no true colour. An index code in range sets the index and clears the
        // true colour; out-of-range values (300, -1) change nothing.
        int32_t trueColor;
    } cases[] = {
        {u"\\C300;", 3, 0x123456},
        {u"\\C-1;", 3, 0x123456},
        {u"\\C7;", 7, -1},
        {u"\\C256;", 256, -1},
        // blue, green, red in the code; red, green, blue stored.
        {u"\\c255;", 1, 0xFF0000},
        {u"\\c16711680;", 5, 0x0000FF},
        // Without its ";" or below 0 the code changes nothing.
        {u"\\c255,", 3, 0x123456},
        {u"\\c-5;", 3, 0x123456},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.code, c.code + std::char_traits<char16_t>::length(c.code)));
        // The entity's start colour is index 3 plus a true colour, so an ignored code shows as
        // both unchanged.
        const Parsed parsed = parse(std::u16string(c.code) + u"A", start);
        ASSERT_EQ(parsed.runs.size(), 1u);
        EXPECT_EQ(parsed.runs[0].format.colorIndex, c.colorIndex);
        EXPECT_EQ(parsed.runs[0].format.trueColor, c.trueColor);
    }
}

TEST(MTextParser, WordsSpacesAndCjkCharactersMakeRuns)
{
    EXPECT_EQ(textsOf(parse(u"ab   cd")), (std::vector<std::u16string>{u"ab   ", u"cd"}));
    EXPECT_EQ(textsOf(parse(u"\u4E2D\u6587\u6D4B\u8BD5")),
              (std::vector<std::u16string>{u"\u4E2D", u"\u6587", u"\u6D4B", u"\u8BD5"}));
    EXPECT_EQ(textsOf(parse(u"A\uAC00B\uFF21")), (std::vector<std::u16string>{u"A", u"\uAC00", u"B", u"\uFF21"}));
    // \~ becomes a space inside the word, so "a b " stays one run and only the plain space before
    // c splits it.
    EXPECT_EQ(textsOf(parse(u"a\\~b c")), (std::vector<std::u16string>{u"a b ", u"c"}));
    // Escaped braces and backslashes are text; Unicode escapes stay for the drawer.
    EXPECT_EQ(textsOf(parse(u"\\{x\\}\\\\")), (std::vector<std::u16string>{u"{x}\\"}));
    EXPECT_EQ(textsOf(parse(u"\\U+4E2Dz\\M+1B0A1")), (std::vector<std::u16string>{u"\\U+4E2Dz\\M+1B0A1"}));
    // A code letter without meaning is its own letter, after a flush.
    EXPECT_EQ(textsOf(parse(u"ab\\Zc")), (std::vector<std::u16string>{u"ab", u"Zc"}));
    // A backslash at the very end is dropped; control characters are ignored.
    EXPECT_EQ(textsOf(parse(u"a\r\nb\\")), (std::vector<std::u16string>{u"ab"}));
}

TEST(MTextParser, TabsAreRunsOfOneSpace)
{
    // Each tab is its own one-space run of kind tab, even when two come in a row, so layout can
    // move each to its own stop.
    const Parsed parsed = parse(u"a\t\tb");
    ASSERT_EQ(textsOf(parsed), (std::vector<std::u16string>{u"a", u" ", u" ", u"b"}));
    EXPECT_EQ(parsed.runs[1].kind, kMTextRunTab);
    EXPECT_EQ(parsed.runs[2].kind, kMTextRunTab);
    EXPECT_EQ(parsed.runs[3].kind, kMTextRunText);
}

TEST(MTextParser, ParagraphBreaksNumberTheRuns)
{
    const Parsed parsed = parse(u"a\\P\\Pb");
    EXPECT_EQ(parsed.result, 3);
    ASSERT_EQ(parsed.runs.size(), 2u);
    // Line numbers start at 1 and paragraph indexes at 0. With two breaks in a row the table holds
    // three paragraphs, one of them empty.
    EXPECT_EQ(parsed.runs[0].line, 1);
    EXPECT_EQ(parsed.runs[0].paragraph, 0);
    EXPECT_EQ(parsed.runs[1].line, 3);
    EXPECT_EQ(parsed.runs[1].paragraph, 2);
    EXPECT_EQ(parsed.paragraphs.size(), 3u);
    EXPECT_EQ(parse(u"\\P\\L\\o").result, 0);
    EXPECT_EQ(parse(u"").result, 0);
}

TEST(MTextParser, ReadsNumbersInTheCLocale)
{
    const struct
    {
        const char16_t* text;
        int count;
        double value;
        int length;
    } cases[] = {{u"2.5", 3, 2.5, 3},     {u"12;x", 4, 12.0, 2}, {u"-3x", 3, -3.0, 2},
                 {u"1.5.7;", 6, 1.5, 5}, {u";", 1, 0.0, 0},     {u"123", 2, 12.0, 2}};
    // readMTextNumber returns the count of characters consumed, which can pass the number itself.
    // "12;x" stops at 2 before the ";". "1.5.7;" consumes 5 but keeps 1.5. The count argument
    // limits the read: "123" with count 2 gives 12.
    for (const auto& c : cases) {
        double value = -1.0;
        EXPECT_EQ(readMTextNumber(c.text, c.count, value), c.length);
        EXPECT_DOUBLE_EQ(value, c.value);
    }
    const std::u16string huge(400, u'9');
    double value = -1.0;
    // All 400 digits are consumed, but the value is beyond a double, so 0 is stored.
    EXPECT_EQ(readMTextNumber(huge.c_str(), int(huge.size()), value), 400);
    EXPECT_EQ(value, 0.0);
    DecimalCommaLocale comma;
    if (!comma.active())
        GTEST_SKIP() << "no decimal-comma locale is installed";
    value = 0.0;
    // With the comma locale active, "." must still be read as the decimal point, both directly and
    // inside \H2.5;.
    const int length = readMTextNumber(u"2.5", 3, value);
    const Parsed parsed = parse(u"\\H2.5;A");
    EXPECT_EQ(length, 3);
    EXPECT_EQ(value, 2.5);
    ASSERT_EQ(parsed.runs.size(), 1u);
    EXPECT_EQ(parsed.runs[0].format.height, 2.5);
}

TEST(MTextParser, StacksGiveTopAndBottomRuns)
{
    const struct
    {
        const char16_t* code;
        // "/" and "#" draw a bar and "^" does not. Only "#" gives the diagonal bottom kind.
        bool bar;
        int bottomKind;
    } cases[] = {{u"\\S1/2;", true, kMTextRunStackBottom},
                 {u"\\S1^2;", false, kMTextRunStackBottom},
                 {u"\\S1#2;", true, kMTextRunDiagonalBottom}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.code, c.code + std::char_traits<char16_t>::length(c.code)));
        const Parsed parsed = parse(std::u16string(u"x") + c.code + u"y");
        ASSERT_EQ(textsOf(parsed), (std::vector<std::u16string>{u"x", u"1", u"2", u"y"}));
        EXPECT_EQ(parsed.runs[1].kind, kMTextRunStackTop);
        EXPECT_EQ(parsed.runs[1].stackBar, c.bar);
        EXPECT_EQ(parsed.runs[2].kind, c.bottomKind);
        EXPECT_EQ(parsed.runs[3].kind, kMTextRunText);
    }
    // A backslash takes the next character into the stack.
    EXPECT_EQ(textsOf(parse(u"\\Sa\\/b/c\\;d;")), (std::vector<std::u16string>{u"a/b", u"c;d"}));
    // Without a separator the top is text; a bottom without ";" stays text.
    const Parsed noSeparator = parse(u"\\S12");
    ASSERT_EQ(noSeparator.runs.size(), 1u);
    EXPECT_EQ(noSeparator.runs[0].kind, kMTextRunText);
    const Parsed open = parse(u"\\S1/2");
    ASSERT_EQ(open.runs.size(), 2u);
    EXPECT_EQ(open.runs[0].kind, kMTextRunStackTop);
    EXPECT_EQ(open.runs[1].kind, kMTextRunText);
    // An empty bottom leaves the top alone.
    const Parsed empty = parse(u"\\S1/;x");
    ASSERT_EQ(textsOf(empty), (std::vector<std::u16string>{u"1", u"x"}));
    EXPECT_EQ(empty.runs[0].kind, kMTextRunStackTop);
    EXPECT_EQ(empty.runs[1].kind, kMTextRunText);
}

TEST(MTextParser, ParagraphPropertiesSetIndentsAndTabs)
{
    const Parsed tabs = parse(u"\\pxt1,2,3;A");
    // Index 1 is the format this \p code appended; paragraphs[0].format points at it.
    ASSERT_EQ(tabs.formats.size(), 2u);
    EXPECT_EQ(tabs.paragraphs[0].format, 1);
    ASSERT_EQ(tabs.formats[1].tabCount, 3);
    EXPECT_EQ(tabs.formats[1].tabStops[0], 1.0);
    EXPECT_EQ(tabs.formats[1].tabStops[2], 3.0);
    EXPECT_EQ(textsOf(tabs), std::vector<std::u16string>{u"A"});

    std::u16string list = u"\\pt";
    // Stop k is the digit k % 10. Worked: stop 32 (index 31) is 2, and with the count capped at
    // kMTextMaxTabStops that value shows the 32nd stop is kept.
    for (int k = 1; k <= 40; ++k)
        list += (k > 1 ? u"," : u"") + std::u16string(1, char16_t(u'0' + k % 10));
    const Parsed many = parse(list + u";B");
    ASSERT_EQ(many.formats.size(), 2u);
    EXPECT_EQ(many.formats[1].tabCount, kMTextMaxTabStops);
    EXPECT_EQ(many.formats[1].tabStops[31], 2.0);
    EXPECT_EQ(textsOf(many), std::vector<std::u16string>{u"B"});

    const Parsed indents = parse(u"\\pi-1,l2,t4;A\\P\\pi3;B");
    ASSERT_EQ(indents.formats.size(), 3u);
    EXPECT_EQ(indents.formats[1].firstIndent, -1.0);
    EXPECT_EQ(indents.formats[1].leftIndent, 2.0);
    EXPECT_EQ(indents.formats[1].tabCount, 1);
    // Indents not given keep their values; the tab count starts again.
    EXPECT_EQ(indents.formats[2].firstIndent, 3.0);
    EXPECT_EQ(indents.formats[2].leftIndent, 2.0);
    EXPECT_EQ(indents.formats[2].tabCount, 0);
    EXPECT_EQ(indents.paragraphs[1].format, 2);
    EXPECT_EQ(textsOf(indents), (std::vector<std::u16string>{u"A", u"B"}));

    // Skipped "xq" options; codes cut by the end of the contents do nothing.
    EXPECT_EQ(textsOf(parse(u"\\pxqc;A")), std::vector<std::u16string>{u"A"});
    // Each cut code must add no format beyond the starting entry.
    for (const char16_t* cut : {u"\\p", u"\\px", u"\\pi2", u"\\pl"})
        EXPECT_EQ(parse(std::u16string(u"A") + cut).formats.size(), 1u);
    // A stop that runs into the end is not kept.
    const Parsed cutList = parse(u"A\\pt1,2");
    // "1," is complete and kept; "2" meets the end before a separator and is left out.
    ASSERT_EQ(cutList.formats.size(), 2u);
    EXPECT_EQ(cutList.formats[1].tabCount, 1);
}

TEST(MTextParser, FontCodesChooseShxOrTrueType)
{
    const MTextFormat bold = fontOf(u"\\farial|b1|i0;");
    EXPECT_EQ(bold.faceName, "arial");
    EXPECT_TRUE(bold.fontFile.empty());
    EXPECT_TRUE(bold.bold);
    EXPECT_FALSE(bold.italic);
    // Bold from the "|b1" option is also recorded as a bold request in decoration.
    EXPECT_EQ(bold.decoration, kMTextBoldRequest);

    const struct
    {
        const char16_t* code;
        const char* font;
        const char* bigFont;
        const char* face;
    } cases[] = {
        {u"\\Farial;", "arial.shx", "", ""},
        {u"\\farial,big;", "arial.shx", "big.shx", ""},
        {u"\\fromans.shx;", "romans.shx", "", ""},
        {u"\\fsimplex.shp;", "simplex.shp", "", ""},
        {u"\\FARIAL.SHX;", "ARIAL.SHX.shx", "", ""},
        {u"\\fARIAL.SHX;", "", "", "ARIAL.SHX"},
        {u"\\F;", ".shx", "", ""},
        {u"\\fSimSun|b0|i1|c134|p2;", "", "", "SimSun"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.code, c.code + std::char_traits<char16_t>::length(c.code)));
        const MTextFormat format = fontOf(c.code);
        EXPECT_EQ(format.fontFile, c.font);
        EXPECT_EQ(format.bigFontFile, c.bigFont);
        EXPECT_EQ(format.faceName, c.face);
    }
    const MTextFormat options = fontOf(u"\\fSimSun|b0|i1|c134|p2;");
    EXPECT_FALSE(options.bold);
    EXPECT_TRUE(options.italic);
    EXPECT_EQ(options.charset, 134);
    EXPECT_EQ(options.pitchAndFamily, 2);
    // An unknown option letter clears what was read before it.
    const MTextFormat cleared = fontOf(u"\\fSimSun|b1|z9|i1;");
    EXPECT_FALSE(cleared.bold);
    EXPECT_TRUE(cleared.italic);
    // An empty option neither ends the code late nor hides the next option.
    for (const char16_t* code : {u"\\fSimSun|b1|;", u"\\fSimSun||b1;"}) {
        SCOPED_TRACE(std::string(code, code + std::char_traits<char16_t>::length(code)));
        // "Hi there" must split into two runs in the SimSun face, which shows the code ended at
        // its own ";" and no text was swallowed.
        const Parsed parsed = parse(std::u16string(code) + u"Hi there");
        ASSERT_EQ(textsOf(parsed), (std::vector<std::u16string>{u"Hi ", u"there"}));
        EXPECT_EQ(parsed.runs[0].format.faceName, "SimSun");
    }
    EXPECT_TRUE(fontOf(u"\\fSimSun|b1|;").bold);
    EXPECT_TRUE(fontOf(u"\\fSimSun||b1;").bold);
}

TEST(MTextParser, LongFontNamesAreCut)
{
    const std::u16string name(300, u'n');
    MTextFormat format;
    const std::u16string code = name + u";rest";
    // The return of 301 counts the 300 letters and the ";". The stored face is cut to
    // kMTextMaxFontName. With true as the last argument the same letters, limited to 20 by the
    // count, become an SHX file name with ".shx" added.
    EXPECT_EQ(readMTextFont(code.c_str(), int(code.size()), format, 0, false), 301);
    EXPECT_EQ(format.faceName, std::string(kMTextMaxFontName, 'n'));
    EXPECT_EQ(readMTextFont(code.c_str(), 20, format, 0, true), 20);
    EXPECT_EQ(format.fontFile, std::string(20, 'n') + ".shx");
}

using MTextContents = EngineTest;

TEST_F(MTextContents, LineFeedsAreParagraphBreaksAndTheEntityGivesTheStart)
{
    KcDbMText text;
    text.setContents("\n");
    std::vector<MTextRun> runs;
    std::vector<MTextParagraphFormat> formats;
    std::vector<MTextParagraphLine> paragraphs;
    // A lone newline is a paragraph break with no text, so no run is produced and 0 is returned.
    EXPECT_EQ(parseMTextContents(runs, formats, paragraphs, &text, 0), 0);
    EXPECT_TRUE(runs.empty());

    text.setContents("a\nb");
    text.setTextHeight(2.5);
    text.setFlowDirection(KcDbMText::kTtoB);
    ASSERT_EQ(parseMTextContents(runs, formats, paragraphs, &text, 0), 2);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[1].line, 2);
    // The entity supplies the start format: height 2.5, vertical from the top-to-bottom flow, and
    // width factor 1. linePitch is 5/3 even though the height is 2.5.
    EXPECT_EQ(runs[0].format.height, 2.5);
    EXPECT_EQ(runs[0].format.vertical, 1);
    EXPECT_EQ(runs[0].format.widthFactor, 1.0);
    EXPECT_EQ(runs[0].format.linePitch, 5.0 / 3.0);
}
