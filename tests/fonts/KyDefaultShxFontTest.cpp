// The default SHX font the build writes from the Hershey fonts, and the
// shape commands its generator writes, read through the engine's own SHX
// reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "KyShxFile.h"
#include "KyShxFilesManage.h"
#include "KyShxFontTestSupport.h"
#include "KyShxShapeCommands.h"

namespace
{
struct Glyph
{
    bool found = false;
    bool drawn = false;
    double advance = 0.0;
    double height = 0.0;
    double minY = 0.0;
    double maxY = 0.0;
};

Glyph glyphOf(KyShxFile& font, unsigned short code)
{
    Glyph glyph;
    double realWidth = 0.0, minX = 0.0, maxX = 0.0;
    const KyShxFile::stuShxPline* strokes = font.Get(code, glyph.advance, glyph.height, realWidth, glyph.found);
    glyph.drawn = strokes != nullptr;
    KyShxFile::getShxRealRange(strokes, minX, maxX, glyph.minY, glyph.maxY);
    return glyph;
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
