// The default SHX font the build writes from the Hershey fonts, read through
// the engine's own SHX reader.
#include <gtest/gtest.h>

#include "KyShxFile.h"
#include "KyShxFilesManage.h"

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
