// The default SHX font and default big font the build writes from the
// Hershey fonts and from WenQuanYi Micro Hei, and the shape commands their
// generators write, read through the engine's own SHX reader.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BBOX_H
#include <iconv.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "KyShxFile.h"
#include "KyShxFilesManage.h"
#include "KyShxFontTestSupport.h"
#include "KyShxShapeCommands.h"
#include "KyTestFonts.h"

namespace
{
struct Glyph
{
    bool found = false;
    bool drawn = false;
    int strokes = 0;
    double advance = 0.0;
    double height = 0.0;
    double minX = 0.0;
    double maxX = 0.0;
    double minY = 0.0;
    double maxY = 0.0;
};

Glyph glyphOf(KyShxFile& font, unsigned short code)
{
    Glyph glyph;
    double realWidth = 0.0;
    const KyShxFile::stuShxPline* strokes = font.Get(code, glyph.advance, glyph.height, realWidth, glyph.found);
    glyph.drawn = strokes != nullptr;
    for (const KyShxFile::stuShxPline* stroke = strokes; stroke; stroke = stroke->next)
        ++glyph.strokes;
    KyShxFile::getShxRealRange(strokes, glyph.minX, glyph.maxX, glyph.minY, glyph.maxY);
    return glyph;
}

std::string hex(unsigned value)
{
    char text[16];
    std::snprintf(text, sizeof(text), "%04X", value);
    return text;
}
} // namespace

TEST(KyDefaultShxFont, DrawsEveryPrintableAsciiCodeWithItsOwnAdvance)
{
    KyShxFile font(0);
    ASSERT_TRUE(font.Open(KY_DEFAULT_SHX_FONT)) << KY_DEFAULT_SHX_FONT;
    EXPECT_EQ(font.GetShxFileFormat(), KyShxFile::kShapeFont);
    for (unsigned short code = 32; code <= 126; ++code) {
        SCOPED_TRACE(code);
        const Glyph glyph = glyphOf(font, code);
        EXPECT_TRUE(glyph.found);
        EXPECT_EQ(glyph.drawn, code != ' ');
        EXPECT_GT(glyph.advance, 0.0);
    }
    // Proportional, as text in drawings is.
    EXPECT_LT(glyphOf(font, 'i').advance, glyphOf(font, 'M').advance);
    EXPECT_LT(glyphOf(font, 'I').advance, glyphOf(font, 'W').advance);

    // A text's height is the height of its capitals: they stand on the base
    // line and reach the top of the glyph cell; the descenders go as deep as
    // the font's height below says.
    const Glyph capital = glyphOf(font, 'H');
    EXPECT_EQ(capital.minY, 0.0);
    EXPECT_EQ(capital.maxY, capital.height);
    const Glyph descender = glyphOf(font, 'g');
    EXPECT_EQ(descender.minY, -capital.height * font.GetDescend() / font.GetAscend());
}

TEST(KyDefaultShxFont, DrawsTheSpecialSymbolsTextAsksItFor)
{
    KyShxFile font(0);
    ASSERT_TRUE(font.Open(KY_DEFAULT_SHX_FONT)) << KY_DEFAULT_SHX_FONT;
    for (const char* text : {"%%d", "%%p", "%%c", "\\U+00B0", "\\U+00B1", "\\U+2205"}) {
        SCOPED_TRACE(text);
        int length = 0;
        bool isWide = false;
        const int code = KyShxFilesManage::GetCharCode(text, font.GetShxFileVersion(), length, isWide, false);
        ASSERT_GE(code, 0);
        EXPECT_TRUE(glyphOf(font, static_cast<unsigned short>(code)).drawn) << "code " << code;
    }
}

namespace
{
// Every code of GB2312 by the C library's own table, not the engine's: two
// bytes, each from 0xA1 to 0xFE, that the EUC-CN converter takes as one
// character.
std::vector<unsigned short> gb2312Codes()
{
    std::vector<unsigned short> codes;
    iconv_t converter = iconv_open("UTF-16LE", "GB2312");
    if (converter == iconv_t(-1))
        return codes;
    for (int lead = 0xA1; lead <= 0xFE; ++lead)
        for (int trail = 0xA1; trail <= 0xFE; ++trail) {
            char in[2] = {char(lead), char(trail)};
            char out[8];
            char* inPointer = in;
            char* outPointer = out;
            size_t inLeft = 2, outLeft = sizeof(out);
            iconv(converter, nullptr, nullptr, nullptr, nullptr);
            if (iconv(converter, &inPointer, &inLeft, &outPointer, &outLeft) != size_t(-1) && inLeft == 0)
                codes.push_back(static_cast<unsigned short>(lead << 8 | trail));
        }
    iconv_close(converter);
    return codes;
}

// The GB2312 code of each character of a UTF-8 text, by the C library.
std::vector<unsigned short> gb2312CodesOf(const std::string& text)
{
    std::vector<unsigned short> codes;
    iconv_t converter = iconv_open("GB2312", "UTF-8");
    if (converter == iconv_t(-1))
        return codes;
    std::string in = text;
    std::string out(2 * text.size(), '\0');
    char* inPointer = in.data();
    char* outPointer = out.data();
    size_t inLeft = in.size(), outLeft = out.size();
    if (iconv(converter, &inPointer, &inLeft, &outPointer, &outLeft) != size_t(-1))
        for (size_t i = 0; i + 1 < out.size() - outLeft; i += 2)
            codes.push_back(static_cast<unsigned short>(uint8_t(out[i]) << 8 | uint8_t(out[i + 1])));
    iconv_close(converter);
    return codes;
}

// The number of contours that span anything (some faces hold contours of
// one point, which draw nothing), the box and the advance of a glyph of a
// face the big font is made from, in ems of the face.
struct FaceGlyph
{
    int contours = 0;
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
    double advance = 0;
};

class TrueTypeFace
{
public:
    explicit TrueTypeFace(const std::string& path)
    {
        if (FT_Init_FreeType(&m_library) == 0 && FT_New_Face(m_library, path.c_str(), 0, &m_face) != 0)
            m_face = nullptr;
    }
    ~TrueTypeFace()
    {
        if (m_face)
            FT_Done_Face(m_face);
        FT_Done_FreeType(m_library);
    }
    TrueTypeFace(const TrueTypeFace&) = delete;
    TrueTypeFace& operator=(const TrueTypeFace&) = delete;
    bool isOpen() const { return m_face != nullptr; }

    FaceGlyph glyph(char32_t character) const
    {
        FaceGlyph glyph;
        const FT_UInt index = FT_Get_Char_Index(m_face, character);
        if (index == 0 || FT_Load_Glyph(m_face, index, FT_LOAD_NO_SCALE) != 0)
            return glyph;
        FT_Outline& outline = m_face->glyph->outline;
        FT_BBox box;
        FT_Outline_Get_BBox(&outline, &box);
        const double em = m_face->units_per_EM;
        for (int c = 0, first = 0; c < outline.n_contours; first = outline.contours[c++] + 1) {
            const FT_Vector* points = outline.points;
            for (int p = first + 1; p <= outline.contours[c]; ++p)
                if (points[p].x != points[first].x || points[p].y != points[first].y) {
                    ++glyph.contours;
                    break;
                }
        }
        glyph.minX = box.xMin / em;
        glyph.maxX = box.xMax / em;
        glyph.minY = box.yMin / em;
        glyph.maxY = box.yMax / em;
        glyph.advance = m_face->glyph->advance.x / em;
        return glyph;
    }

private:
    FT_Library m_library = nullptr;
    FT_Face m_face = nullptr;
};

// The straight line through (u, v) pairs that misses them least in squares.
struct Line
{
    double slope = 0.0;
    double offset = 0.0;
    double at(double u) const { return slope * u + offset; }
};

Line fittedLine(const std::vector<std::pair<double, double>>& points)
{
    double su = 0, sv = 0, suu = 0, suv = 0;
    for (const auto& [u, v] : points) {
        su += u;
        sv += v;
        suu += u * u;
        suv += u * v;
    }
    const double n = double(points.size());
    Line line;
    line.slope = (n * suv - su * sv) / (n * suu - su * su);
    line.offset = (sv - line.slope * su) / n;
    return line;
}
} // namespace

TEST(KyDefaultBigShxFont, IsABigFontThatDrawsEveryCharacterOfGb2312)
{
    KyShxFile font(0);
    ASSERT_TRUE(font.Open(KY_DEFAULT_BIG_SHX_FONT)) << KY_DEFAULT_BIG_SHX_FONT;
    EXPECT_EQ(font.GetShxFileFormat(), KyShxFile::kBigFont);
    for (const unsigned short lead : {0x81, 0xB0, 0xFE})
        EXPECT_TRUE(font.isValidLeadByte(lead)) << lead;
    EXPECT_FALSE(font.isValidLeadByte(0x80));

    const std::vector<unsigned short> codes = gb2312Codes();
    ASSERT_EQ(codes.size(), 7445u) << "the C library's GB2312 table";
    int drawn = 0;
    for (const unsigned short code : codes) {
        const Glyph glyph = glyphOf(font, code);
        // The full-width space alone has no ink.
        const bool space = code == 0xA1A1;
        EXPECT_TRUE(glyph.found) << hex(code);
        EXPECT_EQ(glyph.drawn, !space) << hex(code);
        drawn += glyph.drawn ? 1 : 0;
    }
    EXPECT_EQ(drawn, 7444);
}

// A sample of hanzi, punctuation, full-width forms, kana, Greek and
// Cyrillic from WenQuanYi Micro Hei, and of the characters it draws empty
// from DejaVu Sans: each glyph has one stroke a contour of the face's
// outline, and the box of its strokes is the outline's box in ems under one
// scale and offset for all of them, within the rounding to the font's grid.
// A face's em fills the cell's advance, with each glyph's own advance
// centred in it.
TEST(KyDefaultBigShxFont, GlyphsAreTheOutlinesOfTheFacesOnTheFontsGrid)
{
    const TrueTypeFace cjk(systemFontPath(TestFont::WqyMicroHei));
    const TrueTypeFace latin(systemFontPath(TestFont::DejaVuSans));
    ASSERT_TRUE(cjk.isOpen()) << "fonts-wqy-microhei is not installed";
    ASSERT_TRUE(latin.isOpen()) << "fonts-dejavu-core is not installed";
    KyShxFile font(0);
    ASSERT_TRUE(font.Open(KY_DEFAULT_BIG_SHX_FONT)) << KY_DEFAULT_BIG_SHX_FONT;
    const struct
    {
        std::u32string characters;
        const TrueTypeFace& face;
    } samples[] = {
        {U"技术要求未注圆角半径材料钢板厚度五毫米图纸编号比例审核囊鬻。，《Ａ１あアαΩЖя", cjk},
        {U"℃ⅤⅩǎǐǘǜ", latin},
    };
    std::vector<std::pair<double, double>> xs, ys;
    std::vector<std::pair<FaceGlyph, Glyph>> pairs;
    std::vector<char32_t> characters;
    for (const auto& sample : samples) {
        std::string utf8;
        for (const char32_t c : sample.characters) {
            if (c < 0x800)
                utf8 += {char(0xC0 | c >> 6), char(0x80 | (c & 0x3F))};
            else
                utf8 += {char(0xE0 | c >> 12), char(0x80 | (c >> 6 & 0x3F)), char(0x80 | (c & 0x3F))};
        }
        const std::vector<unsigned short> codes = gb2312CodesOf(utf8);
        ASSERT_EQ(codes.size(), sample.characters.size());
        for (size_t i = 0; i < codes.size(); ++i) {
            SCOPED_TRACE("U+" + hex(unsigned(sample.characters[i])));
            const FaceGlyph faceGlyph = sample.face.glyph(sample.characters[i]);
            const Glyph glyph = glyphOf(font, codes[i]);
            ASSERT_TRUE(glyph.drawn);
            EXPECT_EQ(glyph.strokes, faceGlyph.contours);
            const double middle = faceGlyph.advance / 2.0;
            xs.emplace_back(faceGlyph.minX - middle, glyph.minX);
            xs.emplace_back(faceGlyph.maxX - middle, glyph.maxX);
            ys.emplace_back(faceGlyph.minY, glyph.minY);
            ys.emplace_back(faceGlyph.maxY, glyph.maxY);
            pairs.emplace_back(faceGlyph, glyph);
            characters.push_back(sample.characters[i]);
        }
    }
    // One step of the grid, at the engine's scale: a big font's advance is its height above.
    const double advance = pairs.front().second.advance;
    const double unit = advance / font.GetAscend();
    const Line x = fittedLine(xs);
    const Line y = fittedLine(ys);
    EXPECT_NEAR(x.slope, advance, unit) << "the em fills the cell";
    EXPECT_NEAR(x.offset, advance / 2.0, unit) << "the glyphs are centred in the cell";
    for (size_t i = 0; i < pairs.size(); ++i) {
        SCOPED_TRACE("U+" + hex(unsigned(characters[i])));
        const auto& [faceGlyph, glyph] = pairs[i];
        EXPECT_NEAR(glyph.minX, x.at(faceGlyph.minX - faceGlyph.advance / 2.0), unit);
        EXPECT_NEAR(glyph.maxX, x.at(faceGlyph.maxX - faceGlyph.advance / 2.0), unit);
        EXPECT_NEAR(glyph.minY, y.at(faceGlyph.minY), unit);
        EXPECT_NEAR(glyph.maxY, y.at(faceGlyph.maxY), unit);
    }
}

namespace
{
// The distance of `p` from the segment from `a` to `b`.
double distanceToSegment(const KcGePoint2d& p, const KcGePoint2d& a, const KcGePoint2d& b)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}
} // namespace

// Strokes whose moves pass a signed byte, a pen-up move and a stroke of one
// move among them, read back through their points: a long move is split
// into steps that stay on it within the rounding to the grid, and no step
// ends the list of displacements early.
TEST(KyShxShapeCommands, MovesLongerThanAByteReadBackThroughTheirPoints)
{
    const std::vector<std::vector<ShapePoint>> strokes = {
        {{0, 0}, {300, 10}, {300, -200}, {-5, -5}},
        {{400, 0}, {0, 130}},
        {{1, 1}, {2, 2}},
    };
    ShapeCommands commands;
    for (const auto& stroke : strokes)
        commands.stroke(stroke);
    ShxFontFolder fonts;
    const auto font = fonts.open("big.shx", ShxFontWriter::bigFont(ShxFontInfo(), {{0x81, 0xFE}},
                                                                   {{0xB0A1, "", commands.finish()}}));
    ASSERT_TRUE(font);
    double advance = 0, height = 0, realWidth = 0;
    bool found = false;
    const std::vector<StrokePoints> read = strokesOf(font->Get(0xB0A1, advance, height, realWidth, found));
    ASSERT_EQ(read.size(), strokes.size());
    // The engine runs a shape at twice its units: half a unit of rounding is 1.
    for (size_t i = 0; i < strokes.size(); ++i) {
        SCOPED_TRACE(i);
        std::vector<KcGePoint2d> given;
        for (const ShapePoint& point : strokes[i])
            given.emplace_back(2.0 * point.x, 2.0 * point.y);
        ASSERT_EQ(read[i].points.front(), given.front());
        size_t next = 1;
        for (const KcGePoint2d& point : read[i].points) {
            if (next == given.size())
                break;
            if (point == given[next]) {
                ++next;
                continue;
            }
            EXPECT_LE(distanceToSegment(point, given[next - 1], given[next]), 1.0) << point.x << ", " << point.y;
        }
        EXPECT_EQ(next, given.size()) << "the stroke does not reach every given point";
        EXPECT_EQ(read[i].points.back(), given.back());
    }
}
