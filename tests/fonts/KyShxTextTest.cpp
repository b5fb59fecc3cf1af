/*
 * Checks how KyShxFilesManage turns text into character codes and glyphs. GetCharCode decodes %%
 * sequences, \U+ and \M+ escapes and double-byte pairs according to the font version. GetData
 * looks each character up in a main font or a big font and falls back to a question-mark glyph.
 * ComputeShxTextWidth and its Ex form sum advances with and without the undrawn tail of the last
 * glyph. Fonts are generated into a scratch engine folder, with a code-page data file loaded into
 * the KyIconv singleton, and are started in a manager before use; one test reads real Unicode
 * fonts when the shared data folder exists.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "KernelData.h"
#include "KyIconv.h"
#include "KyIconvDataBuilder.h"
#include "KyShxFilesManage.h"
#include "KyShxFontTestSupport.h"
#include "KyTextTestSupport.h"

using ShxFontWriter::bytes;

TEST(KyShxText, DecodesCharactersAndSequences)
{
    using V = KyShxFile::ShxFileVersion;
    // Each row gives the decoded code, the bytes consumed and whether the result is wide. %%c maps
    // per version (129, 258, or 0x2205 for Unicode fonts); %%1234 takes at most three digits; \U+
    // needs four hex digits and other escapes fall back to a lone backslash. "\xB0" "1" is split
    // so the compiler does not read \xB01 as one escape, and a lead byte without a completing
    // second byte stays a single byte.
    const struct
    {
        const char* text;
        V version;
        int code;
        int length;
        bool isWide;
    } cases[] = {
        {"%%c", KyShxFile::kShapes10, 129, 3, false},
        {"%%C", KyShxFile::kShapes11, 258, 3, false},
        {"%%c", KyShxFile::kUnifont, 8709, 3, false},
        {"%%d", KyShxFile::kShapes10, 127, 3, false},
        {"%%d", KyShxFile::kBigfont, 176, 3, false},
        {"%%P", KyShxFile::kShapes11, 177, 3, false},
        {"%%p", KyShxFile::kShapes10, 128, 3, false},
        {"\\U+00B1", KyShxFile::kShapes11, 257, 7, false},
        {"\\u+2205", KyShxFile::kShapes10, 129, 7, false},
        {"\\U+00b0x", KyShxFile::kShapes11, 256, 7, false},
        {"\\U+2205", KyShxFile::kUnifont, 0x2205, 7, false},
        {"%%o", KyShxFile::kShapes10, KyShxFilesManage::kOverlineSwitch, 3, false},
        {"%%U", KyShxFile::kShapes10, KyShxFilesManage::kUnderlineSwitch, 3, false},
        {"%%1234", KyShxFile::kShapes10, 123, 5, false},
        {"%%65A", KyShxFile::kShapes10, 65, 4, false},
        {"%%x", KyShxFile::kShapes10, 'x', 3, false},
        {"%%", KyShxFile::kShapes10, '%', 1, false},
        {"%a", KyShxFile::kShapes10, '%', 1, false},
        {"\\U+4E2D", KyShxFile::kUnifont, 0x4E2D, 7, false},
        {"\\U+4e2dF", KyShxFile::kShapes10, 0x4E2D, 7, false},
        {"\\U+D6D0", KyShxFile::kUnifont, 0xD6D0, 7, true},
        {"\\M+1C4E3", KyShxFile::kShapes10, 0xC4E3, 8, true},
        {"\\m+50041", KyShxFile::kShapes10, 0x0041, 8, false},
        {"\\M+9C4E3", KyShxFile::kShapes10, '\\', 1, false},
        {"\\U+4E", KyShxFile::kShapes10, '\\', 1, false},
        {"\\U+4EG0", KyShxFile::kShapes10, '\\', 1, false},
        {"\\X+4E2D", KyShxFile::kShapes10, '\\', 1, false},
        {"\xD6\xD0", KyShxFile::kShapes10, 0xD6D0, 2, true},
        {"\xA2\x4A", KyShxFile::kShapes10, 130, 2, false},
        {"\xA2\x4C", KyShxFile::kShapes10, 132, 2, false},
        {"\xB0" "1", KyShxFile::kShapes10, 0xB0, 1, false},
        {"\xB0", KyShxFile::kShapes10, 0xB0, 1, false},
        {"A", KyShxFile::kShapes10, 'A', 1, false},
        {"", KyShxFile::kShapes10, KyShxFilesManage::kEndOfText, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Both outputs are preset to wrong values, so a call that leaves them untouched fails.
        int length = -1;
        bool isWide = !c.isWide;
        EXPECT_EQ(KyShxFilesManage::GetCharCode(c.text, c.version, length, isWide, false), c.code);
        EXPECT_EQ(length, c.length);
        EXPECT_EQ(isWide, c.isWide);
    }
    int length = 0;
    bool isWide = true;
    // Null text is treated like empty text.
    EXPECT_EQ(KyShxFilesManage::GetCharCode(nullptr, KyShxFile::kShapes10, length, isWide, false),
              KyShxFilesManage::kEndOfText);
}

namespace
{
// The engine folder with its fonts folder, and a code-page data file in which
// index 39 maps D6D0 to U+4E2D and B0A1 to U+554A.
class TextFonts
{
public:
    TextFonts()
    {
        std::filesystem::create_directory(m_engine.file("fonts"));
        Ky::SetDllPath(m_engine.path().c_str());
        m_engine.write("kyiconv.data", gbkCodePageData());
        // KyIconv is a process-wide singleton: destroying it first makes init read this folder's
        // data file, and the destructor destroys it again so later tests don't inherit it.
        KyIconv::destroyInstance();
        EXPECT_TRUE(KyIconv::Instance()->init(m_engine.file("kyiconv.data").c_str()));
    }
    ~TextFonts() { KyIconv::destroyInstance(); }
    void add(const std::string& name, const std::string& bytes) { m_engine.write("fonts/" + name, bytes); }

private:
    ScratchFolder m_engine;
};

// A main font of `shapes` and a big font whose B0A1 draws 4 of its 16, both
// of height 16, in a started manager.
struct FontPair
{
    explicit FontPair(const std::vector<ShxShape>& shapes);

    // Declared before shx, so the folder and code-page data exist before the manager is built and
    // are destroyed after it, since members are destroyed in reverse order.
    TextFonts fonts;
    KyShxFilesManage shx;
    // Ids of the loaded fonts; they stay 0 until the constructor loads them.
    int64_t main = 0;
    int64_t big = 0;
};

// A glyph of `width` drawn from the origin and advancing `advance`.
std::string bar(int width, int advance)
{
    // Integer halves of the width and of the remaining advance, so both should be even; bar(20,
    // 20) passes 10 and 0, and bar(2, 4) passes 1 and 1.
    return bytes({0x08, width / 2, 0x00, 0x02, 0x08, (advance - width) / 2, 0x00, 0x00});
}
FontPair::FontPair(const std::vector<ShxShape>& shapes)
{
    fonts.add("main.shx", ShxFontWriter::shapeFont('1', shapes));
    fonts.add("big.shx", ShxFontWriter::bigFont(ShxFontInfo(), {{0x81, 0xFE}}, {{0xB0A1, "", bar(4, 4)}}));
    // Files must be written before Init and the loads; main is loaded as a normal font and big
    // with the big flag set.
    shx.Init();
    main = shx.LoadShxFile("main", false, false, nullptr, nullptr);
    big = shx.LoadShxFile("big", true, false, nullptr, nullptr);
}
} // namespace

TEST(KyShxText, TheSimplexBigFontIsAskedForTheUnicodeValue)
{
    TextFonts fonts;
    ShxFontInfo info;
    fonts.add("simplex.shx", ShxFontWriter::unicodeFont(info, {{0x4E2D, "", bar(6, 10)}, {0xD6D0, "", bar(2, 10)}}));
    fonts.add("other.shx", ShxFontWriter::unicodeFont(info, {{0x4E2D, "", bar(6, 10)}, {0xD6D0, "", bar(2, 10)}}));
    KyShxFilesManage shx;
    shx.Init();
    const int64_t simplex = shx.GetDefSamplexTxtShx();
    const int64_t other = shx.LoadShxFile("other", true, false, nullptr, nullptr);

    const struct
    {
        int64_t bigId;
        double realWidth;
    } cases[] = {{simplex, 6.0}, {other, 2.0}};
    for (const auto& c : cases) {
        double advance = 0, height = 0, realWidth = 0;
        int length = 0;
        int code = 0;
        KyShxFilesManage::CharType type = KyShxFilesManage::kSingleByte;
        const KyShxFile::stuShxPline* strokes = nullptr;
        // With simplex as the big font, the pair is first turned into its Unicode value through
        // the code-page data (D6D0 to U+4E2D, the 6-wide glyph); another big font is asked for the
        // raw code D6D0 and returns the 2-wide glyph. The reported code stays 0xD6D0 either way.
        EXPECT_TRUE(shx.GetData(0, c.bigId, "\xD6\xD0", advance, height, length, type, strokes, realWidth, &code));
        EXPECT_EQ(code, 0xD6D0);
        EXPECT_EQ(type, KyShxFilesManage::kDoubleByte);
        EXPECT_NE(strokes, nullptr);
        EXPECT_EQ(realWidth, c.realWidth);
        EXPECT_EQ(advance, 10.0);
        EXPECT_EQ(height, 16.0);
    }

    int length = 0;
    bool isWide = false;
    // The last argument true converts the double-byte code to Unicode through the code-page data,
    // still consuming two bytes.
    EXPECT_EQ(KyShxFilesManage::GetCharCode("\xD6\xD0", KyShxFile::kShapes10, length, isWide, true), 0x4E2D);
    EXPECT_TRUE(isWide);
    EXPECT_EQ(length, 2);
}

TEST(KyShxText, MeasuresOneLine)
{
    // A is 20 wide, B draws 2 of its 4; there is no space.
    FontPair pair({{'A', "", bar(20, 20)}, {'B', "", bar(2, 4)}});
    const KyShxFilesManage& shx = pair.shx;
    const int64_t ab = pair.main;
    const int64_t big = pair.big;

    // At height 16 values are in font units: "A B" is 20 for A, 8 for the missing space and 4 for
    // B, and trimming drops the 2 that B leaves undrawn, giving 30. Height 8 with width factor 0.5
    // scales both by a quarter. "AB" trims to 22, while "BA" stays 24 because A is fully drawn.
    const struct
    {
        const char* text;
        double textHeight;
        double widthFactor;
        double width;
        double trimmed;
    } cases[] = {
        {"A B", 16, 1, 20 + 8 + 4, 30},
        {"A B", 8, 0.5, (20 + 8 + 4) / 4.0, 30 / 4.0},
        {"AB", 16, 1, 24, 22},
        {"BA", 16, 1, 24, 24},
        {"\xA1\xA1\xA1\xA1", 5, 1, 10, 5}, // no glyph was drawn: nothing of it counts
        {"A%%oB", 16, 1, 24, 22},
        // A switch is no character: the last glyph before it is trimmed.
        {"%%uAB%%u", 16, 1, 24, 22},
        {"%%o", 16, 1, 0, 0},
        {"\xB0\xA1", 16, 1, 16, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        double width = -1;
        double trimmed = -1;
        EXPECT_TRUE(shx.ComputeShxTextWidthEx(c.text, ab, big, c.textHeight, c.widthFactor, width, trimmed));
        EXPECT_DOUBLE_EQ(width, c.width);
        EXPECT_DOUBLE_EQ(trimmed, c.trimmed);
        // The bool picks the trimmed width (true) or the full width (false), matching the Ex
        // call's two outputs.
        EXPECT_DOUBLE_EQ(shx.ComputeShxTextWidth(c.text, ab, big, c.textHeight, c.widthFactor, false), c.width);
        EXPECT_DOUBLE_EQ(shx.ComputeShxTextWidth(c.text, ab, big, c.textHeight, c.widthFactor, true), c.trimmed);
    }
    EXPECT_DOUBLE_EQ(shx.ComputeShxTextWidth("AB", ab, big, 16, 1, true), 22);
    EXPECT_DOUBLE_EQ(shx.ComputeShxTextWidth("BA", ab, big, 16, 1, true), 24);
    double width = -1;
    double trimmed = -1;
    // Empty text still succeeds, with both widths zero; null text measures 0.
    EXPECT_TRUE(shx.ComputeShxTextWidthEx("", ab, big, 16, 1, width, trimmed));
    EXPECT_EQ(width, 0.0);
    EXPECT_EQ(trimmed, 0.0);
    EXPECT_EQ(shx.ComputeShxTextWidth("", ab, big, 16, 1, true), 0.0);
    EXPECT_EQ(shx.ComputeShxTextWidth(nullptr, ab, big, 16, 1, true), 0.0);
    // A character no font has measures as the fallback glyph, 10 over 12.
    EXPECT_DOUBLE_EQ(shx.ComputeShxTextWidth("Z", ab, big, 12, 1, false), 10);
}

TEST(KyShxText, LooksCharactersUpInTheFontPair)
{
    FontPair pair({{'A', "", bar(20, 20)}, {' ', "", bytes({0x02, 0x30, 0x00})}, {'C', "", bytes({0x02, 0x30, 0x00})}});
    const KyShxFilesManage& shx = pair.shx;
    const int64_t ab = pair.main;
    const int64_t big = pair.big;

    // A strokeless space gets space metrics, 5 over 10, while the same strokeless glyph under 'C'
    // gets the fallback's 10 over 12 yet draws nothing. A code the big font lacks draws the
    // fallback, and the overline and underline switches consume three bytes and draw nothing.
    const struct
    {
        const char* text;
        KyShxFilesManage::CharType type;
        bool drawn;
        bool fallback;
        double advance;
        double height;
        int length;
    } cases[] = {
        {"A", KyShxFilesManage::kSingleByte, true, false, 20, 16, 1},
        {"Z", KyShxFilesManage::kSingleByte, true, true, 10, 12, 1},
        {" ", KyShxFilesManage::kSingleByte, false, false, 5, 10, 1},
        // A glyph without strokes takes the fallback's metrics, as it is measured.
        {"C", KyShxFilesManage::kSingleByte, false, false, 10, 12, 1},
        {"\xB0\xA1", KyShxFilesManage::kDoubleByte, true, false, 16, 16, 2},
        {"\xB0\xA2", KyShxFilesManage::kDoubleByte, true, true, 10, 12, 2},
        {"\xA1\xA1", KyShxFilesManage::kDoubleByte, false, false, 16, 16, 2},
        {"%%o", KyShxFilesManage::kOverline, false, false, 10, 12, 3},
        {"%%u", KyShxFilesManage::kUnderline, false, false, 10, 12, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        double advance = 0, height = 0, realWidth = 0;
        int length = 0;
        // Preset to kUnderline, so each row must overwrite the type.
        KyShxFilesManage::CharType type = KyShxFilesManage::kUnderline;
        const KyShxFile::stuShxPline* strokes = nullptr;
        EXPECT_TRUE(shx.GetData(ab, big, c.text, advance, height, length, type, strokes, realWidth, nullptr));
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(strokes != nullptr, c.drawn);
        EXPECT_EQ(advance, c.advance);
        EXPECT_EQ(height, c.height);
        EXPECT_EQ(length, c.length);
        if (c.drawn) {
            const auto drawn = strokesOf(strokes);
            // The fallback is recognised by its shape: two strokes, the second being a two-point
            // segment.
            EXPECT_EQ(drawn.size() == 2u && drawn[1].points.size() == 2u, c.fallback);
        }
    }
    double advance = 0, height = 0, realWidth = 0;
    int length = 0;
    KyShxFilesManage::CharType type = KyShxFilesManage::kUnderline;
    const KyShxFile::stuShxPline* strokes = nullptr;
    // Empty text gives false, as there is no character to report.
    EXPECT_FALSE(shx.GetData(ab, big, "", advance, height, length, type, strokes, realWidth, nullptr));

    // By code: a missing code is left empty without the fallback.
    strokes = nullptr;
    // With the fallback flag false, a missing code leaves strokes null but still reports the
    // fallback's advance of 10.
    shx.GetData(ab, big, 'Z', advance, height, type, strokes, realWidth, false);
    EXPECT_EQ(strokes, nullptr);
    EXPECT_EQ(advance, 10.0);
    // Even with the flag true, a strokeless space stays null rather than taking the fallback.
    shx.GetData(ab, big, ' ', advance, height, type, strokes, realWidth, true);
    EXPECT_EQ(strokes, nullptr);
    EXPECT_EQ(advance, 5.0) << "a space glyph without strokes gets space metrics";
    // The pointer overload takes the font object directly, here recovered from its id.
    shx.GetData(shxFontOf(ab), 'A', advance, height, strokes, realWidth, true);
    EXPECT_NE(strokes, nullptr);
}

TEST(KyShxText, RealUnifontsDrawEveryIndexedShape)
{
    KY_REQUIRE_REAL_FONTS();
    // The engine path points at the shared fonts folder, and the relative font path selects its
    // shx subfolder.
    Ky::SetDllPath((sharedDataFolder() + "fonts/").c_str());
    Ky::setFontFilePath("shx");
    KyShxFilesManage shx;
    shx.Init();

    const struct
    {
        const char* name;
        size_t codes;
    } fonts[] = {{"kst32b", 6721}, {"azomix", 7093}};
    for (const auto& c : fonts) {
        SCOPED_TRACE(c.name);
        KyShxFile* font = shxFontOf(shx.LoadShxFile(c.name, false, false, nullptr, nullptr));
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(font->GetShxFileFormat(), KyShxFile::kUnicodeFont);
        EXPECT_EQ(font->GetShxFileVersion(), KyShxFile::kUnifont);
        // Every code in the font's index must resolve to a glyph of height 64; missing counts the
        // codes that don't.
        const std::vector<uint16_t> codes = font->GetIndexedCodes();
        ASSERT_EQ(codes.size(), c.codes);
        int missing = 0;
        for (const uint16_t code : codes) {
            double advance = 0, height = 0, realWidth = 0;
            bool found = false;
            font->Get(code, advance, height, realWidth, found);
            missing += !found || height != 64.0;
        }
        EXPECT_EQ(missing, 0);
        for (const uint16_t code : {uint16_t('A'), uint16_t(0x3042), uint16_t(0x4E2D)}) {
            double advance = 0, height = 0, realWidth = 0;
            bool found = false;
            EXPECT_NE(font->Get(code, advance, height, realWidth, found), nullptr) << code;
        }
    }

    // The upper-case name finds the font cached by the loop, since names compare without case.
    const int64_t kst = shx.GetIdForShxFileName("KST32B.SHX", nullptr, false, false);
    KyShxFile* font = shxFontOf(kst);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->GetAscend(), 32.0);
    EXPECT_EQ(font->GetDescend(), 0.0);
    const std::vector<uint16_t> codes = font->GetIndexedCodes();
    EXPECT_EQ(codes.front(), 0x000A);
    EXPECT_EQ(codes.back(), 0xFFE5);

    // U+2205 is not in the font: "%%c" draws and measures as the fallback glyph.
    EXPECT_FALSE(font->isHaveQwm(0x2205));
    double advance = 0, height = 0, realWidth = 0;
    int length = 0;
    KyShxFilesManage::CharType type = KyShxFilesManage::kUnderline;
    const KyShxFile::stuShxPline* strokes = nullptr;
    // With the Unicode font as main font, %%c becomes 0x2205, which the font lacks, so the
    // two-stroke fallback is drawn.
    EXPECT_TRUE(shx.GetData(kst, 0, "%%c", advance, height, length, type, strokes, realWidth, nullptr));
    EXPECT_EQ(strokesOf(strokes).size(), 2u);
    EXPECT_EQ(advance, 10.0);
    EXPECT_EQ(height, 12.0);
    // The fallback's advance of 10 at its height of 12, scaled to text height 24, gives 10 × 24 /
    // 12 = 20.
    EXPECT_DOUBLE_EQ(shx.ComputeShxTextWidth("%%c", kst, 0, 24, 1, false), 20.0);
}
