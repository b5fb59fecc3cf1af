/*
 * Tests for KyShxFile, the reader of SHX shape, unicode, big and linetype-shape fonts. Each test
 * builds a font image in memory with ShxFontWriter, writes it through an ShxFontFolder, and opens
 * it as a KyShxFile. It then checks what the header reading decided: the format, version, heights
 * and flags. It also checks the index: which codes exist, lookups by name and lead-byte ranges.
 * Finally, Get runs a shape's command bytes into stroke and arc records, filling advance, height,
 * real width and a found flag, and the tests hold those outputs and the limits that stop hostile
 * shapes.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "KyBase.h"
#include "KyFile.h"
#include "KyShxFontTestSupport.h"

using ShxFontWriter::bytes;

namespace
{
// Reaches the header tests a font runs on a file.
struct ShxProbe : KyShxFile
{
    using KyShxFile::CheckUnifont;
};

// Runs only the unifont header check on the file at `path`, without opening it as a font. It
// returns false when the file cannot be opened, so a false result does not by itself mean the
// header failed.
bool passesUnifontTest(const std::string& path)
{
    KyFile file;
    if (!file.Open(path.c_str(), KyFile::typeBinary))
        return false;
    // Starting values for the out-parameters; the tests read only the returned verdict, never what
    // CheckUnifont writes here.
    KyShxFile::ShxFileFormat format = KyShxFile::kShapeFont;
    KyShxFile::ShxFileLanguage language = KyShxFile::kSingleByte;
    double above = 0;
    double below = 0;
    return ShxProbe::CheckUnifont(&file, format, language, above, below);
}

// Reads the header flags of the file at `path`; -1 marks a file that could not be opened, which no
// flag value below compares equal to.
int flagsOf(const std::string& path)
{
    KyFile file;
    return file.Open(path.c_str(), KyFile::typeBinary) ? KyShxFile::readFontFlags(&file) : -1;
}

// Builds an information record with only the two heights set, so each case states just the above
// and below values it checks.
ShxFontInfo info(uint8_t above, uint8_t below)
{
    ShxFontInfo record;
    record.above = above;
    record.below = below;
    return record;
}

const std::vector<ShxShape> kOneShape = {{65, "A", bytes({0x08, 0x0A, 0x00, 0x00})}};
} // namespace

TEST(KyShxFile, RecognisesTheThreeKindsByTheirHeaders)
{
    ShxFontFolder fonts;
    std::string shapes12 = ShxFontWriter::unicodeFont(info(8, 2), kOneShape);
    // Overwrites the first 25 header bytes with the shapes 1.2 signature. The explicit length
    // keeps both trailing 0x1A bytes, and the body stays that of a unifont (or big font below),
    // which the reader still recognises.
    shapes12.replace(0, 25, std::string("AutoCAD-86 shapes 1.2\r\n\x1A\x1A", 25));
    std::string bigAsShapes12 = ShxFontWriter::bigFont(info(8, 2), {{0x81, 0xFE}}, {{0x8140, "", bytes({0x08, 0x0A, 0x00, 0x00})}});
    bigAsShapes12.replace(0, 25, std::string("AutoCAD-86 shapes 1.2\r\n\x1A\x1A", 25));
    // One row per header kind: the bytes, and the format, version, heights and flags expected
    // after opening. The "heights swapped" row writes above 8 and below 12 but expects 12 and 8
    // back. The two shapes 1.2 rows expect flags of 0.
    const struct
    {
        const char* what;
        std::string bytes;
        KyShxFile::ShxFileFormat format;
        KyShxFile::ShxFileVersion version;
        double above;
        double below;
        int flags;
    } cases[] = {
        {"shapes 1.0", ShxFontWriter::shapeFont('0', kOneShape, info(8, 2)), KyShxFile::kShapeFont,
         KyShxFile::kShapes10, 8, 2, KyShxFile::kFlag10},
        {"heights swapped", ShxFontWriter::shapeFont('1', kOneShape, info(8, 12)), KyShxFile::kShapeFont,
         KyShxFile::kShapes11, 12, 8, KyShxFile::kFlagShapes11},
        {"unifont", ShxFontWriter::unicodeFont(info(8, 2), kOneShape), KyShxFile::kUnicodeFont,
         KyShxFile::kUnifont, 8, 2, KyShxFile::kFlagUnifont10},
        {"bigfont", ShxFontWriter::bigFont(info(8, 2), {{0x81, 0xFE}}, {{0x8140, "", bytes({0x08, 0x0A, 0x00, 0x00})}}),
         KyShxFile::kBigFont, KyShxFile::kBigfont, 8, 2, KyShxFile::kFlagBigfont},
        {"shapes 1.2 read as a unifont", shapes12, KyShxFile::kUnicodeFont, KyShxFile::kUnifont, 8, 2, 0},
        {"shapes 1.2 read as a bigfont", bigAsShapes12, KyShxFile::kBigFont, KyShxFile::kBigfont, 8, 2, 0},
    };
    // Every case reuses the name font.shx, so each open replaces the file written for the previous
    // row.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto font = fonts.open("font.shx", c.bytes);
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(font->GetShxFileFormat(), c.format);
        EXPECT_EQ(font->GetShxFileVersion(), c.version);
        EXPECT_EQ(font->GetAscend(), c.above);
        EXPECT_EQ(font->GetDescend(), c.below);
        EXPECT_EQ(int(font->getFlags()), c.flags);
    }
    // Unlike the shape font above, a unifont with below greater than above fails the header check
    // itself, and opening it yields no font.
    EXPECT_FALSE(passesUnifontTest(fonts.write("swapped.shx", ShxFontWriter::unicodeFont(info(8, 12), kOneShape))))
        << "a unifont's heights are not swapped";
    EXPECT_EQ(fonts.open("swapped.shx", ShxFontWriter::unicodeFont(info(8, 12), kOneShape)), nullptr);
    // A signature with a single 0x1A and no body, and an empty file, are both refused rather than
    // opened with defaults.
    EXPECT_EQ(fonts.open("garbage.shx", "AutoCAD-86 shapes 1.2\r\n\x1A"), nullptr);
    EXPECT_EQ(fonts.open("empty.shx", ""), nullptr);
}

TEST(KyShxFile, ReadsTheFlagsOfRealFontHeaders)
{
    KY_REQUIRE_REAL_FONTS();
    // The flag constants are checked against two real fonts, so the synthetic headers above match
    // real files.
    EXPECT_EQ(flagsOf(realFontFolder() + "kst32b.shx"), KyShxFile::kFlagUnifont10);
    EXPECT_EQ(flagsOf(realFontFolder() + "ltypeshp.shx"), KyShxFile::kFlagShapes11);
}

TEST(KyShxFile, IndexEdgeCases)
{
    ShxFontFolder fonts;

    // No information record: default heights, and the first shape still indexed.
    const auto bare = fonts.open("bare.shx", ShxFontWriter::shapeFont('1', {{65, "AA", bytes({0x08, 0x0A, 0x00, 0x00})},
                                                                             {66, "BB", bytes({0x00})}},
                                                                    std::nullopt));
    ASSERT_NE(bare, nullptr);
    // With no information record the ascent falls back to 1.0, and shape 65, the first entry, is
    // still indexed.
    EXPECT_EQ(bare->GetAscend(), 1.0);
    EXPECT_TRUE(bare->isHaveQwm(65));
    EXPECT_TRUE(bare->isHaveQwm(66));
    unsigned short code = 0;
    // Name lookup ignores case: "aa" finds the shape written as "AA" and sets code to 65.
    EXPECT_TRUE(bare->GetQwmFormSymbolName("aa", code));
    EXPECT_EQ(code, 65);
    double advance = 0, height = 0, realWidth = 0;
    bool found = false;
    ASSERT_NE(bare->Get(65, advance, height, realWidth, found), nullptr);
    // The shape's displacement of 10 units gives an advance of 20, the same two-to-one drawing
    // scale the other shape-font tests show.
    EXPECT_EQ(advance, 20.0);

    std::vector<ShxShape> many;
    for (int i = 0; i < 300; ++i)
        many.push_back({uint16_t(100 + i), "S" + std::to_string(i), bytes({0x10, 0x00})});
    // Codes 100 to 399. This font takes the first 299 of them, which with the information record
    // makes 300 entries, and their names can still be looked up.
    const auto named = fonts.open("named.shx", ShxFontWriter::shapeFont('1', {many.begin(), many.end() - 1}));
    ASSERT_NE(named, nullptr);
    EXPECT_TRUE(named->GetQwmFormSymbolName("s7", code)) << "300 entries with the information record";
    const auto unnamed = fonts.open("unnamed.shx", ShxFontWriter::shapeFont('1', many));
    ASSERT_NE(unnamed, nullptr);
    EXPECT_TRUE(unnamed->isHaveQwm(399));
    // With all 300 shapes plus the record, names are dropped while shapes stay indexed (399 is
    // present). A failed lookup also writes 0 into code, which the previous lookup had set to 107.
    EXPECT_FALSE(unnamed->GetQwmFormSymbolName("s7", code)) << "301 entries carry no names";
    EXPECT_EQ(code, 0);

    std::vector<std::pair<uint16_t, uint16_t>> ranges(21, {0x81, 0xFE});
    const ShxShape wide{0x8140, "", bytes({0x08, 0x0A, 0x00, 0x00})};
    // A big font listing 21 lead-byte ranges is refused, and so is the one built with the writer's
    // extra argument 7.
    EXPECT_EQ(fonts.open("ranges.shx", ShxFontWriter::bigFont(info(8, 2), ranges, {wide})), nullptr);
    EXPECT_EQ(fonts.open("first.shx", ShxFontWriter::bigFont(info(8, 2), {{0x81, 0xFE}}, {wide}, 7)), nullptr);
    // Lead-byte ranges 0x81–0x9F and 0xE0–0xFC: 0x90 lies inside the first, 0xE0 starts the
    // second, and 0xA0 falls in the gap, so it is not a lead byte.
    const auto big = fonts.open("big.shx", ShxFontWriter::bigFont(info(8, 2), {{0x81, 0x9F}, {0xE0, 0xFC}}, {wide}));
    ASSERT_NE(big, nullptr);
    EXPECT_TRUE(big->isValidLeadByte(0x90));
    EXPECT_TRUE(big->isValidLeadByte(0xE0));
    EXPECT_FALSE(big->isValidLeadByte(0xA0));

    // A unifont header with a count of 32768 fails the header check, while a count of 1 passes it.
    const std::string large = fonts.write("large.shx", ShxFontWriter::unicodeFont(info(8, 2), kOneShape, 32768));
    EXPECT_FALSE(passesUnifontTest(large));
    const std::string single = fonts.write("single.shx", ShxFontWriter::unicodeFont(info(8, 2), kOneShape, 1));
    EXPECT_TRUE(passesUnifontTest(single));
    KyShxFile font(0);
    // The count of 1 covers only the information record. The header check passes, but Open fails
    // for want of shapes, and afterwards the object reports no shape 65.
    EXPECT_FALSE(font.Open(single.c_str())) << "no entry besides the information record";
    EXPECT_FALSE(font.isHaveQwm(65));
}

TEST(KyShxFile, TheBuiltInLinetypeShapesUseTheFixedIndex)
{
    ShxFontFolder fonts;
    // The linetype font is recognised by its name in any letter case, and it is indexed from a
    // fixed table rather than from the file's own entries.
    for (const char* name : {"LTYPESHP.SHX", "LtypeShp.shx"}) {
        SCOPED_TRACE(name);
        const auto font = fonts.open(name, ShxFontWriter::ltypeShapeFont());
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(font->GetShxFileFormat(), KyShxFile::kLtypeShape);
        EXPECT_EQ(font->GetShxFileVersion(), KyShxFile::kLtypeShp);
        // Linetype shapes report an ascent of 50, a descent of 0 and a height of 100 from Get,
        // whatever the font's bytes say.
        EXPECT_EQ(font->GetAscend(), 50.0);
        EXPECT_EQ(font->GetDescend(), 0.0);
        unsigned short code = 0;
        EXPECT_TRUE(font->GetQwmFormSymbolName("track1", code));
        EXPECT_EQ(code, 130);
        EXPECT_TRUE(font->GetQwmFormSymbolName("AmZigZag", code));
        EXPECT_EQ(code, 135);
        double advance = 0, height = 0, realWidth = 0;
        bool found = false;
        const auto strokes = strokesOf(font->Get(131, advance, height, realWidth, found));
        ASSERT_EQ(strokes.size(), 1u);
        // Shape 131 is the zigzag (0,0)-(2,2)-(4,0), and its advance is the width actually drawn,
        // 4.
        expectPoints(strokes[0], {{0, 0}, {2, 2}, {4, 0}});
        EXPECT_EQ(advance, 4.0) << "the drawn width";
        EXPECT_EQ(height, 100.0);
    }
}

TEST(KyShxFile, TheRealLinetypeShapesAreIndexedFromTheirOwnEntries)
{
    KY_REQUIRE_REAL_FONTS();
    KyShxFile font(0);
    // A real ltypeshp.shx is indexed from its own entries. Names and codes still resolve
    // case-insensitively, and code 135, which the fixed table names AmZigZag, is absent here.
    ASSERT_TRUE(font.Open((realFontFolder() + "ltypeshp.shx").c_str()));
    EXPECT_EQ(font.GetShxFileFormat(), KyShxFile::kLtypeShape);
    EXPECT_EQ(font.GetAscend(), 50.0);
    double advance = 0, height = 0, realWidth = 0;
    bool found = false;
    const auto box = strokesOf(font.Get(132, advance, height, realWidth, found));
    ASSERT_EQ(box.size(), 1u);
    expectPoints(box[0], {{0, 0}, {0, 2}, {4, 2}, {4, -2}, {0, -2}, {0, 0}});
    EXPECT_EQ(advance, 4.0);
    EXPECT_EQ(height, 100.0);
    unsigned short code = 0;
    EXPECT_TRUE(font.GetQwmFormSymbolName("bat", code));
    EXPECT_EQ(code, 134);
    EXPECT_TRUE(font.GetQwmFormSymbolName("TRACK1", code));
    EXPECT_EQ(code, 130);
    EXPECT_EQ(font.Get(135, advance, height, realWidth, found), nullptr);
    EXPECT_FALSE(found);
}

TEST(KyShxFile, NamedFontsGetSwitchCodes)
{
    ShxFontFolder fonts;
    const auto txt = fonts.open("Txt.shx", oneShapeFont(bytes({0x08, 0x0A, 0x00, 0x00})));
    ASSERT_NE(txt, nullptr);
    // The name is stored lower-cased, and that lower-cased name selects the per-font switch tables
    // below.
    EXPECT_EQ(txt->GetFileName(), "txt.shx");
    // Code 140 in txt.shx maps x onto 0.4 of itself and raises by 30, so (10, 0) goes to (4, 30).
    // Code 141 undoes it, with a scale of 2.5 = 1 / 0.4. Codes outside the table get the identity
    // and a scale of 1.
    const KcGeMatrix2d raise = txt->GetMat(140);
    EXPECT_TRUE(KcGePoint2d(0, 0).transformBy(raise).isEqualTo(KcGePoint2d(0, 30)));
    EXPECT_TRUE(KcGePoint2d(10, 0).transformBy(raise).isEqualTo(KcGePoint2d(4, 30)));
    EXPECT_TRUE(KcGePoint2d(4, 30).transformBy(txt->GetMat(141)).isEqualTo(KcGePoint2d(10, 0)));
    EXPECT_EQ(txt->GetScale(140), 0.4);
    EXPECT_EQ(txt->GetScale(141), 2.5);
    EXPECT_EQ(txt->GetScale(65), 1.0);
    EXPECT_TRUE(txt->GetMat(65).isEqualTo(KcGeMatrix2d::kIdentity));
    double advance = 0, height = 0, realWidth = 0;
    bool found = false;
    // A switch code is found even though no shape was written for it. It answers with an
    // almost-zero advance of 1e-5 and a height of 12.
    EXPECT_NE(txt->Get(140, advance, height, realWidth, found), nullptr);
    EXPECT_TRUE(found);
    EXPECT_EQ(advance, 1e-5);
    EXPECT_EQ(height, 12.0);
    // The space width comes from a table keyed by font name: 1.0 for txt.shx, against 0.5 for the
    // unnamed plain.shx below.
    EXPECT_EQ(txt->GetSpaceWidth(), 1.0) << "the manager's table";

    const auto yjk = fonts.open("YJKENG.shx", oneShapeFont(bytes({0x00})));
    ASSERT_NE(yjk, nullptr);
    // YJKENG.shx has a matrix for 142 that halves x and raises by 6, so (2, 0) goes to (1, 6). It
    // has no scale table, so GetScale stays 1.
    EXPECT_TRUE(KcGePoint2d(2, 0).transformBy(yjk->GetMat(142)).isEqualTo(KcGePoint2d(1, 6)));
    EXPECT_EQ(yjk->GetScale(142), 1.0) << "no scales for this font";
    const auto plain = fonts.open("plain.shx", oneShapeFont(bytes({0x00})));
    ASSERT_NE(plain, nullptr);
    EXPECT_TRUE(plain->GetMat(140).isEqualTo(KcGeMatrix2d::kIdentity));
    EXPECT_EQ(plain->GetSpaceWidth(), 0.5);
}

namespace
{
// One shape-command case: the bytes of shape 65, the strokes expected as point lists, and the
// pen's final x as the advance.
struct ShapeCase
{
    const char* what;
    std::string bytes;
    std::vector<std::vector<KcGePoint2d>> strokes;
    double advance;
};
} // namespace

// In these fonts one unit draws as 2. A vector byte's high nibble is its length and its low nibble
// its direction out of 16, with 0 east, 4 north and C south. So 0x10 steps (2, 0), 0x14 steps (0,
// 2) and 0x12 steps (2, 2).
TEST(KyShxFile, ShapeCommandsDrawStrokes)
{
    // The push/pop trace: 0x10 goes to (2,0), 0x05 saves it, and 0x14 draws to (2,2). Then 0x06
    // jumps back to (2,0) and begins a new stroke, which 0x1C draws down to (2,-2). A 0x0E skips
    // the whole next command with its operands, including a 0x09 list up to its (0,0) end. A
    // skipped subshape call still splits the stroke. An actual call gives the called shape a
    // stroke of its own.
    const ShapeCase cases[] = {
        {"pen up, move, pen down, move", bytes({0x02, 0x08, 0x0A, 0x00, 0x01, 0x08, 0x0A, 0x00, 0x00}),
         {{{20, 0}, {40, 0}}}, 40},
        {"vector bytes", bytes({0x12, 0x1C, 0x00}), {{{0, 0}, {2, 2}, {2, 0}}}, 2},
        {"pen-up moves only", bytes({0x02, 0x30, 0x00}), {}, 6},
        {"skipped displacement", bytes({0x0E, 0x08, 0x05, 0x05, 0x08, 0x0A, 0x00, 0x00}), {{{0, 0}, {20, 0}}}, 20},
        {"skipped displacement list",
         bytes({0x0E, 0x09, 0x01, 0x01, 0x02, 0x02, 0x00, 0x00, 0x08, 0x0A, 0x00, 0x00}), {{{0, 0}, {20, 0}}}, 20},
        {"skipped skip", bytes({0x0E, 0x0E, 0x10, 0x00}), {{{0, 0}, {2, 0}}}, 2},
        {"displacement list", bytes({0x09, 0x01, 0x02, 0x03, 0x00, 0x00, 0x00, 0x00}),
         {{{0, 0}, {2, 4}, {8, 4}}}, 8},
        {"divide by zero keeps the scale", bytes({0x03, 0x00, 0x08, 0x0A, 0x00, 0x00}), {{{0, 0}, {20, 0}}}, 20},
        {"divide and multiply", bytes({0x03, 0x02, 0x10, 0x04, 0x04, 0x10, 0x00}), {{{0, 0}, {1, 0}, {5, 0}}}, 5},
        {"pop from an empty stack", bytes({0x06, 0x08, 0x0A, 0x00, 0x00}), {{{0, 0}, {20, 0}}}, 20},
        {"push and pop split the stroke", bytes({0x10, 0x05, 0x14, 0x06, 0x1C, 0x00}),
         {{{0, 0}, {2, 0}, {2, 2}}, {{2, 0}, {2, -2}}}, 2},
        {"skipped subshape splits", bytes({0x10, 0x0E, 0x07, 0x42, 0x10, 0x00}), {{{0, 0}, {2, 0}}, {{2, 0}, {4, 0}}},
         4},
        {"subshape", bytes({0x10, 0x07, 0x42, 0x10, 0x00}), {{{0, 0}, {2, 0}}, {{2, 0}, {2, 2}}, {{2, 2}, {4, 2}}}, 4},
        {"straight bulge", bytes({0x0C, 0x0A, 0x00, 0x00, 0x00}), {{{0, 0}, {20, 0}}}, 20},
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.what);
        ShxFontFolder fonts;
        // Shape 66 (0x14, one step up) exists so the subshape cases have something to call.
        const auto font = fonts.open("shapes.shx", ShxFontWriter::shapeFont('1', {{65, "A", c.bytes}, {66, "B", bytes({0x14, 0x00})}}));
        ASSERT_NE(font, nullptr);
        double advance = 0, height = 0, realWidth = 0;
        bool found = false;
        const auto strokes = strokesOf(font->Get(65, advance, height, realWidth, found));
        EXPECT_TRUE(found);
        EXPECT_EQ(advance, c.advance);
        // The height is the same 16 for every case, since it does not depend on the commands
        // drawn.
        EXPECT_EQ(height, 16.0);
        ASSERT_EQ(strokes.size(), c.strokes.size());
        for (size_t i = 0; i < strokes.size(); ++i) {
            EXPECT_FALSE(strokes[i].isArc);
            expectPoints(strokes[i], c.strokes[i]);
        }
    }
}

TEST(KyShxFile, SubshapeNumbersTakeTheBytesOfTheirFontKind)
{
    // The calling shape steps right, calls a shape that steps right again, and
    // steps up: a number read with too many or too few bytes draws otherwise.
    const std::string target = bytes({0x10, 0x00});
    // Builds a caller that steps right, emits subshape command 0x07 with the given number bytes,
    // then steps up. Only a number that resolves to the target's code gives the three strokes
    // expected.
    const auto call = [](std::initializer_list<int> number) {
        std::string shape = bytes({0x10, 0x07});
        shape += bytes(number);
        return shape + bytes({0x14, 0x00});
    };
    // The number takes the bytes of the font kind. Unicode uses two, so 0x00 0x42 reaches 0x42.
    // The big font's 0x00 0x81 0x41 reaches 0x8141. XZT.shx differs from sub.shx only by name, yet
    // reads 0x01 0x02 as 0x0102.
    const struct
    {
        const char* what;
        const char* name;
        std::string font;
        uint16_t code;
    } cases[] = {
        {"shape font, high byte", "sub.shx",
         ShxFontWriter::shapeFont('1', {{65, "A", call({0x00, 0x01})}, {256, "T", target}}), 65},
        {"two-byte font", "XZT.shx",
         ShxFontWriter::shapeFont('1', {{65, "A", call({0x01, 0x02})}, {0x0102, "T", target}}), 65},
        {"unicode font", "uni.shx",
         ShxFontWriter::unicodeFont(info(8, 2), {{0x4E2D, "", call({0x00, 0x42})}, {0x42, "", target}}), 0x4E2D},
        {"big font", "big.shx",
         ShxFontWriter::bigFont(info(8, 2), {{0x81, 0xFE}}, {{0x8140, "", call({0x00, 0x81, 0x41})},
                                                             {0x8141, "", target}}), 0x8140},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ShxFontFolder fonts;
        const auto font = fonts.open(c.name, c.font);
        ASSERT_NE(font, nullptr);
        double advance = 0, height = 0, realWidth = 0;
        bool found = false;
        const auto strokes = strokesOf(font->Get(c.code, advance, height, realWidth, found));
        ASSERT_EQ(strokes.size(), 3u);
        expectPoints(strokes[0], {{0, 0}, {2, 0}});
        expectPoints(strokes[1], {{2, 0}, {4, 0}});
        expectPoints(strokes[2], {{4, 0}, {4, 2}});
    }
}

namespace
{
// Degrees-to-radians factor for polar and the expected angles.
constexpr double kDeg = KyBase::kPI / 180;

// The point `radius` from `centre` at `degrees`.
KcGePoint2d polar(const KcGePoint2d& centre, double radius, double degrees)
{
    return {centre.x + radius * std::cos(degrees * kDeg), centre.y + radius * std::sin(degrees * kDeg)};
}
} // namespace

// Octant arc 0x0A: the first byte is the radius (5 draws as 10), and the second holds the sign
// (0x80 for clockwise), the start octant and the count. 0x22 starts at octant 2 (90°) and spans
// two octants. Starting from the pen at (0,0), this puts the centre at (0,-10) and the end at
// (-10,-10). A count of 0 is a full circle.
TEST(KyShxFile, ArcCodesDrawSampledArcs)
{
    // Angles are stored ascending whatever the sense, so a clockwise arc from -22.5° to -112.5° is
    // kept as -112.5° to -22.5°. With offsets of 0x80 (half an octant), the pen at (0,0) sits at
    // 22.5° from the centre, which therefore lies at 202.5° from the origin. A bulge of ±127 draws
    // a half circle to the displacement's end.
    const struct
    {
        const char* what;
        std::string bytes;
        KcGePoint2d centre;
        double radius;
        double startAngle;
        double endAngle;
        KcGePoint2d end;
    } cases[] = {
        {"full counter-clockwise circle", bytes({0x0A, 0x05, 0x00, 0x00}), {-10, 0}, 10, 0, 2 * KyBase::kPI, {0, 0}},
        {"full clockwise circle", bytes({0x0A, 0x05, 0x80, 0x00}), {-10, 0}, 10, -2 * KyBase::kPI, 0, {0, 0}},
        {"quarter from octant 2", bytes({0x0A, 0x05, 0x22, 0x00}), {0, -10}, 10, KyBase::kPI / 2, KyBase::kPI,
         {-10, -10}},
        {"half circle bulge", bytes({0x0C, 0x0A, 0x00, 0x7F, 0x00}), {10, 0}, 10, KyBase::kPI, 2 * KyBase::kPI,
         {20, 0}},
        {"fractional arc of count 0", bytes({0x0B, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00}), {-10, 0}, 10, 0,
         315 * KyBase::kPI / 180, {10 * std::cos(315 * KyBase::kPI / 180) - 10, 10 * std::sin(315 * KyBase::kPI / 180)}},
        // Offsets of half an octant at both ends: three octants less one, from 22.5 degrees.
        {"fractional arc with offsets", bytes({0x0B, 0x80, 0x80, 0x00, 0x05, 0x03}), polar({0, 0}, 10, 202.5), 10,
         22.5 * kDeg, 112.5 * kDeg, polar(polar({0, 0}, 10, 202.5), 10, 112.5)},
        {"clockwise fractional arc", bytes({0x0B, 0x80, 0x80, 0x00, 0x05, 0x83}), polar({0, 0}, 10, 157.5), 10,
         -112.5 * kDeg, -22.5 * kDeg, polar(polar({0, 0}, 10, 157.5), 10, -112.5)},
        {"clockwise half circle bulge", bytes({0x0C, 0x0A, 0x00, 0x81, 0x00}), {10, 0}, 10, 0, KyBase::kPI, {20, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ShxFontFolder fonts;
        // The trailing pen-up and end bytes draw nothing more, so the arc is the shape's only
        // stroke.
        const auto font = fonts.open("arcs.shx", oneShapeFont(c.bytes + bytes({0x02, 0x00})));
        ASSERT_NE(font, nullptr);
        double advance = 0, height = 0, realWidth = 0;
        bool found = false;
        const auto strokes = strokesOf(font->Get(65, advance, height, realWidth, found));
        ASSERT_EQ(strokes.size(), 1u);
        const StrokePoints& arc = strokes[0];
        ASSERT_TRUE(arc.isArc);
        EXPECT_NEAR(arc.record->centerX, c.centre.x, 1e-9);
        EXPECT_NEAR(arc.record->centerY, c.centre.y, 1e-9);
        EXPECT_NEAR(arc.record->radius, c.radius, 1e-9);
        EXPECT_NEAR(arc.record->startAngle, c.startAngle, 1e-9);
        EXPECT_NEAR(arc.record->endAngle, c.endAngle, 1e-9);
        // The end angle is within 1e-9 of the expected value yet strictly below it.
        EXPECT_LT(arc.record->endAngle, c.endAngle) << "stored just short of the end";
        EXPECT_GT(arc.points.size(), 8u);
        for (const KcGePoint2d& p : arc.points)
            EXPECT_NEAR(p.distanceTo(c.centre), c.radius, 1e-9);
        // Sampled counter-clockwise whatever the arc's sense.
        const KcGePoint2d& a = arc.points[0];
        const KcGePoint2d& b = arc.points[1];
        // A positive cross product of the first two samples about the centre means they run
        // counter-clockwise.
        EXPECT_GT((a.x - c.centre.x) * (b.y - c.centre.y) - (a.y - c.centre.y) * (b.x - c.centre.x), 0.0);
        // The pen's final x is the arc's end point, which the test reads back through the advance.
        EXPECT_NEAR(advance, c.end.x, 1e-9) << "the pen ends at the arc's end";
    }
}

TEST(KyShxFile, ShapesAreCachedAndBigFontShapesAdvanceTwiceTheirHeight)
{
    ShxFontFolder fonts;
    const auto big = fonts.open("big.shx", ShxFontWriter::bigFont(info(8, 2), {{0x81, 0xFE}},
                                                                {{0x8140, "", bytes({0x08, 0x03, 0x00, 0x00})}}));
    ASSERT_NE(big, nullptr);
    double advance = 0, height = 0, realWidth = 0, left = -1;
    bool found = false;
    const KyShxFile::stuShxData* record = nullptr;
    const KyShxFile::stuShxPline* first = big->Get(0x8140, advance, height, realWidth, found, &left, &record);
    ASSERT_NE(first, nullptr);
    // The advance is twice the font's above height of 8, whatever the shape's own width. The
    // displacement of 3 units draws 6, which comes back as the real width, with a left edge of 0.
    EXPECT_EQ(advance, 16.0);
    EXPECT_EQ(realWidth, 6.0);
    EXPECT_EQ(left, 0.0);
    ASSERT_NE(record, nullptr);
    // The record's plines is the same pointer Get returns, and a second Get hands back that
    // pointer again instead of re-running the shape.
    EXPECT_EQ(record->plines, first);
    EXPECT_EQ(big->Get(0x8140, advance, height, realWidth, found), first);
    EXPECT_TRUE(found);
    // A missing code returns null and clears found, but leaves advance at the previous call's 16.
    EXPECT_EQ(big->Get(0x8141, advance, height, realWidth, found), nullptr);
    EXPECT_FALSE(found);
    EXPECT_EQ(advance, 16.0) << "left as it was";
}

TEST(KyShxFile, MalformedShapesEndWithinTheirBuffer)
{
    ShxFontFolder fonts;
    double advance = 0, height = 0, realWidth = 0;
    bool found = false;

    // A shape that calls itself ends after a bounded nesting.
    const auto looping = fonts.open("loop.shx", oneShapeFont(bytes({0x10, 0x07, 0x41, 0x00})));
    ASSERT_NE(looping, nullptr);
    const auto nested = strokesOf(looping->Get(65, advance, height, realWidth, found));
    EXPECT_TRUE(found);
    // The shape draws one step and calls itself. The nesting stops after kSubshapeDepthLimit
    // levels, giving one stroke per level plus the glyph's own, each run 2 further right.
    EXPECT_EQ(nested.size(), size_t(KyShxFile::kSubshapeDepthLimit + 1));
    EXPECT_EQ(advance, 2.0 * (KyShxFile::kSubshapeDepthLimit + 1)) << "where the deepest run ended";

    // One that calls itself several times per run would run its calls to the
    // power of the nesting depth: the subshapes of one glyph are counted too.
    const auto branching = fonts.open("branch.shx", oneShapeFont(bytes({0x10, 0x07, 0x41, 0x07, 0x41, 0x07, 0x41,
                                                                        0x07, 0x41, 0x00})));
    ASSERT_NE(branching, nullptr);
    // Four self-calls per run would multiply the work at every level, so kSubshapeRunLimit counts
    // all subshape runs of one glyph, not just the depth.
    const auto branches = strokesOf(branching->Get(65, advance, height, realWidth, found));
    EXPECT_TRUE(found);
    EXPECT_EQ(branches.size(), size_t(KyShxFile::kSubshapeRunLimit + 1)) << "the glyph's own stroke and one per run";
    // The count starts again with every glyph.
    const auto again = fonts.open("again.shx",
                                  ShxFontWriter::shapeFont('1', {{65, "A", bytes({0x10, 0x07, 0x42, 0x07, 0x42, 0x00})},
                                                                 {66, "B", bytes({0x10, 0x07, 0x41, 0x07, 0x41, 0x00})}}));
    ASSERT_NE(again, nullptr);
    // A calls B twice and B calls A twice; each glyph gets the full run limit, so the count resets
    // per Get.
    for (const unsigned short code : {65, 66})
        EXPECT_EQ(strokesOf(again->Get(code, advance, height, realWidth, found)).size(),
                  size_t(KyShxFile::kSubshapeRunLimit + 1)) << code;

    // A stroke longer than the stroke buffer continues in the next one.
    const auto longStroke = fonts.open("long.shx", oneShapeFont(std::string(1000, '\x10') + '\0'));
    ASSERT_NE(longStroke, nullptr);
    const auto pieces = strokesOf(longStroke->Get(65, advance, height, realWidth, found));
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0].points.size(), size_t(KyShxFile::kStrokePointLimit));
    // 1000 unit steps make 1001 points ending at x = 2000. The first piece is full at
    // kStrokePointLimit, and the second repeats its last point as its first, which is why the two
    // sizes sum to 1002.
    EXPECT_EQ(pieces[0].points.size() + pieces[1].points.size(), 1002u) << "1001 points, one shared";
    EXPECT_EQ(pieces[0].points.back().x, pieces[1].points.front().x);
    EXPECT_EQ(pieces[1].points.back().x, 2000.0);

    // Entries of 4095 bytes that end in the first byte of a command with operands.
    for (const char last : {'\x07', '\x0B', '\x09', '\x0D'}) {
        SCOPED_TRACE(int(last));
        // Each command's operands would lie past the shape's end; reading stops at the buffer's
        // end and the shape is still found.
        const std::string shape = std::string(4092, '\x0F') + last;
        const auto font = fonts.open("edge.shx", oneShapeFont(shape));
        ASSERT_NE(font, nullptr);
        font->Get(65, advance, height, realWidth, found);
        EXPECT_TRUE(found);
    }
    // One shape byte more than the longest case above takes the entry to 4096 bytes. The font
    // still opens, but Get refuses that entry.
    const auto tooLong = fonts.open("toolong.shx", oneShapeFont(std::string(4094, '\x0F')));
    ASSERT_NE(tooLong, nullptr);
    EXPECT_EQ(tooLong->Get(65, advance, height, realWidth, found), nullptr);
    EXPECT_FALSE(found) << "an entry of 4096 bytes is refused";
}

TEST(KyShxFile, AScaleOrPenBeyondTheDoublesMakesABadShape)
{
    ShxFontFolder fonts;
    // Concatenates `times` copies of `bytes`, to stack up scale multipliers.
    const auto repeated = [](const std::string& bytes, int times) {
        std::string out;
        for (int i = 0; i < times; ++i)
            out += bytes;
        return out;
    };
    struct Case
    {
        const char* name;
        std::string shape;
    };
    // Shape 66 overflows its scale and shape 67 draws one plain step. Each case builds glyph 65 to
    // go bad on its own or by calling 66.
    const Case cases[] = {
        // 255^130 overflows: the scale becomes infinite.
        {"scale", repeated(bytes({0x04, 0xFF}), 130) + bytes({0x1C, 0x00})},
        // 2 x 255^127 x 2 stays finite; a displacement of 127 at that scale does not.
        {"pen", repeated(bytes({0x04, 0xFF}), 127) + bytes({0x04, 0x02, 0x08, 0x7F, 0x7F, 0x00})},
        // Infinite in a subshape ends the glyph that runs it.
        {"subshape", bytes({0x10, 0x07, 0x42, 0x10, 0x00})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto font = fonts.open("hostile.shx",
                                     ShxFontWriter::shapeFont('1', {{65, "A", c.shape},
                                                                    {66, "B", repeated(bytes({0x04, 0xFF}), 130) +
                                                                                  bytes({0x10, 0x00})},
                                                                    {67, "C", bytes({0x10, 0x00})}}));
        ASSERT_NE(font, nullptr);
        // The outputs start at -1 and found at true, so the test can see that a bad shape writes
        // none of them.
        double advance = -1, height = -1, realWidth = -1;
        bool found = true;
        EXPECT_EQ(font->Get(65, advance, height, realWidth, found), nullptr);
        EXPECT_FALSE(found) << "a bad shape is not found, so the fallbacks apply";
        EXPECT_EQ(advance, -1.0) << "nothing written";
        // The next glyph of the font starts afresh.
        const auto plain = strokesOf(font->Get(67, advance, height, realWidth, found));
        EXPECT_TRUE(found);
        ASSERT_EQ(plain.size(), 1u);
        EXPECT_EQ(advance, 2.0);
    }
}

TEST(KyShxFile, AGlyphStopsAtItsBudgetOfSegments)
{
    ShxFontFolder fonts;
    // 1300 whole circles of radius 1 (72 chords each) after a call of itself:
    // 17 nested runs of them.
    std::string circles = bytes({0x07, 0x41});
    // Each circle is the three bytes 0x0A 0x01 0x00, a full circle of radius 1, and the self-call
    // before them nests the whole list.
    for (int i = 0; i < 1300; ++i)
        circles += bytes({0x0A, 0x01, 0x00});
    circles += '\0';
    const auto font = fonts.open("circles.shx", oneShapeFont(circles));
    ASSERT_NE(font, nullptr);
    double advance = 0, height = 0, realWidth = 0;
    bool found = false;
    const auto strokes = strokesOf(font->Get(65, advance, height, realWidth, found));
    EXPECT_TRUE(found);
    size_t segments = 0;
    for (const StrokePoints& stroke : strokes)
        segments += stroke.points.size() - 1;
    ASSERT_FALSE(strokes.empty());
    // The first stroke is one whole circle, so its segment count is exactly what one more circle
    // would have added.
    const size_t circle = strokes[0].points.size() - 1;
    EXPECT_LE(segments, size_t(KyShxFile::kGlyphSegmentBudget));
    // Drawing stops at a whole circle, never inside one, and the pen's position stays finite.
    EXPECT_GT(segments + circle, size_t(KyShxFile::kGlyphSegmentBudget)) << "it stops at the circle that no longer fits";
    EXPECT_TRUE(std::isfinite(advance));
}

TEST(KyShxFile, FetchingFromElsewhereIsNotOffered)
{
    KyShxFile font(0);
    bool answer = true;
    // FetchOpen_New refuses at once and still reports false through the callback, which overwrites
    // the true set above.
    EXPECT_FALSE(font.FetchOpen_New("a.shx", nullptr, false, false, 0, [&](bool ok) { answer = ok; }));
    EXPECT_FALSE(answer);
    // An empty callback is accepted and the call still just returns false.
    EXPECT_FALSE(font.FetchOpen_New("a.shx", nullptr, false, false, 0, {}));
    EXPECT_FALSE(font.FetchOpen());
}
