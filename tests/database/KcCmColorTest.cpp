/*
 * Checks colour handling across several types. It reads the 256-entry colour index palette through
 * kcedGetRGB and KwColor, and exercises the five-byte KcCmColor, which has a packed colour word
 * plus a separate N byte. It covers index-to-RGB conversion and back, nearest-colour lookup, the
 * engine's changeable white entry, and colour naming. It also covers the float KwColor and its
 * conversions to and from KcCmColor. RGB words here put red in the low byte, as rgbWord builds
 * them, while KcCmColor::color() puts the method in the top byte followed by red, green and blue.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "KcCmColor.h"
#include "KwColor.h"
#include "KyEngineFixture.h"

namespace
{
// Packs red into the low byte, green into the next and blue into the third, the layout kcedGetRGB
// returns; for example 255, 0, 0 gives 0x0000FF.
uint32_t rgbWord(int red, int green, int blue)
{
    return uint32_t(red) | (uint32_t(green) << 8) | (uint32_t(blue) << 16);
}

// Both kcedGetRGB and KwColor must agree with each listed row. kcedGetRGB gives 0 for indices
// below 0 or above 255.
TEST(Palette, TellingRowsMatchTheColourIndexPalette)
{
    const struct
    {
        int index;
        int red, green, blue;
    } rows[] = {{0, 0, 0, 0},        {1, 255, 0, 0},       {2, 255, 255, 0},     {3, 0, 255, 0},
                {4, 0, 255, 255},    {5, 0, 0, 255},       {6, 255, 0, 255},     {7, 255, 255, 255},
                {8, 128, 128, 128},  {9, 192, 192, 192},   {10, 255, 0, 0},      {11, 255, 127, 127},
                {12, 204, 0, 0},     {21, 255, 159, 127},  {30, 255, 127, 0},    {140, 0, 191, 255},
                {248, 76, 0, 19},    {249, 76, 38, 47},    {250, 51, 51, 51},    {251, 91, 91, 91},
                {252, 132, 132, 132}, {253, 173, 173, 173}, {254, 214, 214, 214}, {255, 255, 255, 255}};
    for (const auto& row : rows) {
        EXPECT_EQ(Ky::kcedGetRGB(row.index), rgbWord(row.red, row.green, row.blue)) << row.index;
        const KwColor fixed(row.index);
        EXPECT_EQ(fixed.GetIntR(), row.red) << row.index;
        EXPECT_EQ(fixed.GetIntG(), row.green) << row.index;
        EXPECT_EQ(fixed.GetIntB(), row.blue) << row.index;
    }
    EXPECT_EQ(Ky::kcedGetRGB(-1), 0u);
    EXPECT_EQ(Ky::kcedGetRGB(256), 0u);
    EXPECT_EQ(Ky::kcedGetRGB(300), 0u);
}

TEST(KcCmColorValue, DefaultIsOpaqueBlackByColour)
{
    KcCmColor color;
    EXPECT_EQ(color.red(), 0);
    EXPECT_EQ(color.green(), 0);
    EXPECT_EQ(color.blue(), 0);
    // A default colour has method 3, the same method setRGB gives. N defaults to 255 and is not
    // part of the colour word.
    EXPECT_EQ(color.colorMethod(), 3);
    EXPECT_EQ(color.getN(), 255);
    EXPECT_EQ(sizeof(KcCmColor), 5u);

    color.setRGB(255, 0, 0);
    EXPECT_EQ(color.color(), 0x03FF0000u);
    // A colour word with method 1 in its top byte reads as by-layer, and N stays at 255.
    color.setColor(0x01102030);
    EXPECT_EQ(color.red(), 0x10);
    EXPECT_EQ(color.green(), 0x20);
    EXPECT_EQ(color.blue(), 0x30);
    EXPECT_TRUE(color.isByLayer());
    EXPECT_EQ(color.getN(), 255);

    // Equality compares N and the method as well as the RGB.
    KcCmColor other = color;
    EXPECT_EQ(other, color);
    other.setN(7);
    EXPECT_NE(other, color);
    other = color;
    other.setColorMethod(5);
    EXPECT_TRUE(other.isByPen());
    EXPECT_NE(other, color);
}

using ColourIndex = EngineTest;

// setColorIndex maps 256 to method 1 and 0 to method 2, both with white RGB, and any other index
// to method 3 with its palette RGB. colorIndex then reads back through the RGB. So 10, which
// shares 255, 0, 0 with index 1, reads back as 1, and 300, outside the palette, gives black, which
// reads back as 7.
TEST_F(ColourIndex, SetColorIndexConvertsThroughThePalette)
{
    const struct
    {
        uint16_t index;
        int method;
        int red, green, blue;
        uint16_t readBack;
    } rows[] = {{256, 1, 255, 255, 255, 256}, {0, 2, 255, 255, 255, 0}, {1, 3, 255, 0, 0, 1},
                {10, 3, 255, 0, 0, 1},        {7, 3, 255, 255, 255, 7}, {300, 3, 0, 0, 0, 7},
                {8, 3, 128, 128, 128, 8},     {250, 3, 51, 51, 51, 250}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.index);
        KcCmColor color;
        // N is set to a marker first to prove setColorIndex leaves it alone.
        color.setN(0x42);
        EXPECT_EQ(color.setColorIndex(row.index), 0);
        EXPECT_EQ(color.colorMethod(), row.method);
        EXPECT_EQ(color.red(), row.red);
        EXPECT_EQ(color.green(), row.green);
        EXPECT_EQ(color.blue(), row.blue);
        EXPECT_EQ(color.colorIndex(), row.readBack);
        EXPECT_EQ(color.getN(), 0x42);
    }
    KcCmColor byLayer;
    byLayer.setColorIndex(256);
    EXPECT_TRUE(byLayer.isByLayer());
    KcCmColor byBlock;
    byBlock.setColorIndex(0);
    EXPECT_TRUE(byBlock.isByBlock());
    KcCmColor white;
    white.setColorIndex(7);
    EXPECT_TRUE(white.isByColor());
    EXPECT_FALSE(white.isByACI());

    // Method 4 is not treated specially: its RGB decides the index.
    KcCmColor aci;
    aci.setRGB(255, 0, 0);
    aci.setColorMethod(4);
    EXPECT_EQ(aci.colorIndex(), 1);
    // An RGB with no palette entry maps to the nearest index.
    KcCmColor offPalette;
    offPalette.setRGB(250, 2, 3);
    EXPECT_EQ(offPalette.colorIndex(), 1);
}

// Exact lookup ignores the top byte, so 0xFF000000 maps to 7 just as 0 does. A colour with no
// entry gives -1 unless nearest is asked; with nearest, 130, 130, 130 falls to 8 and 77, 38, 47 to
// 249.
TEST_F(ColourIndex, RgbToIndexIsExactUnlessNearestIsAsked)
{
    EXPECT_EQ(Ky::kcedRGB2Index(0, false), 7);
    EXPECT_EQ(Ky::kcedRGB2Index(0xFF000000u, false), 7);
    EXPECT_EQ(Ky::kcedRGB2Index(0x030201, false), -1);
    const int nearest = Ky::kcedRGB2Index(0x030201, true);
    EXPECT_GE(nearest, 1);
    EXPECT_LE(nearest, 255);
    EXPECT_EQ(Ky::kcedRGB2Index(rgbWord(255, 255, 255), false), 7);
    EXPECT_EQ(Ky::kcedRGB2Index(rgbWord(255, 0, 0), false), 1);
    EXPECT_EQ(Ky::kcedRGB2Index(rgbWord(204, 0, 0), false), 12);
    EXPECT_EQ(Ky::kcedRGB2Index(rgbWord(130, 130, 130), true), 8);
    EXPECT_EQ(Ky::kcedRGB2Index(rgbWord(77, 38, 47), true), 249);
}

TEST_F(ColourIndex, WhiteEntryChangesOnlyTheEnginePalette)
{
    // kcedSetWhiteColor changes only what kcedGetRGB reports for index 7. Reverse lookup of white
    // and KwColor(7) still give white. White is put back because the engine palette outlives the
    // test.
    Ky::kcedSetWhiteColor(0);
    EXPECT_EQ(Ky::kcedGetRGB(7), 0u);
    EXPECT_EQ(Ky::kcedRGB2Index(0xFFFFFF, false), 7);
    EXPECT_EQ(KwColor(7).GetIntR(), 255);
    Ky::kcedSetWhiteColor(0xFFFFFF);
    EXPECT_EQ(Ky::kcedGetRGB(7), 0xFFFFFFu);
}

// kcedGetColorInformation names by-layer, by-block and named indices, gives other indices as their
// number and RGB colours as r,g,b. It reports white for by-layer, by-block and method 9.
// kcedGetRGB on the same colour must agree with the value it reports.
TEST_F(ColourIndex, ColourInformationNamesTheColour)
{
    const auto describe = [](const KcCmColor& color, const char* name, uint32_t rgb) {
        KyStringA text("unchanged");
        uint32_t value = 12345;
        EXPECT_TRUE(Ky::kcedGetColorInformation(color, text, value));
        EXPECT_EQ(text, name);
        EXPECT_EQ(value, rgb);
        EXPECT_EQ(Ky::kcedGetRGB(color), rgb);
    };
    KcCmColor color;
    color.setColorIndex(256);
    describe(color, "ByLayer", 0xFFFFFF);
    color.setColorIndex(0);
    describe(color, "ByBlock", 0xFFFFFF);
    color.setRGB(255, 0, 0);
    describe(color, "Red", 0x0000FF);
    color.setColorIndex(8);
    describe(color, "8", rgbWord(128, 128, 128));
    color.setRGB(1, 2, 3);
    describe(color, "1,2,3", 0x030201);
    color.setColorIndex(7);
    describe(color, "White", 0xFFFFFF);
    color.setColorMethod(9);
    describe(color, "选择颜色...", 0xFFFFFF);
}

// Indices -1, 256 and 0 all build opaque black. ToColorIndex picks the nearest entry and ignores
// alpha: 0.3, 0.15, 0.185 scale to about 76, 38, 47, which is entry 249, even with alpha 0.
TEST(KwColorValue, ConstructionAndConversions)
{
    const KwColor white;
    EXPECT_EQ(white.GetIntR(), 255);
    EXPECT_EQ(white.GetIntA(), 255);
    for (int index : {-1, 256, 0}) {
        const KwColor black(index);
        EXPECT_EQ(black.r, 0.0f) << index;
        EXPECT_EQ(black.g, 0.0f) << index;
        EXPECT_EQ(black.b, 0.0f) << index;
        EXPECT_EQ(black.a, 1.0f) << index;
    }
    EXPECT_EQ(KwColor(0.5f, 0.5f, 0.5f, 1.0f).ToColorIndex(), 8);
    EXPECT_EQ(KwColor::Black.ToColorIndex(), 7);
    EXPECT_EQ(KwColor::Red.ToColorIndex(), 1);
    EXPECT_EQ(KwColor(0.3f, 0.15f, 0.185f, 0.0f).ToColorIndex(), 249);
    EXPECT_EQ(KwColor::Gray.GetIntR(), 178);
    EXPECT_EQ(KwColor::Mask.GetIntB(), 63);
    EXPECT_EQ(KwColor::Error.GetIntR(), -255);
    EXPECT_EQ(KwColor(1e30f, -1e30f, 0.0f, 1.0f).GetIntR(), 0);
}

// The RGB and N survive the round trip through KwColor, and the rebuilt colour has method 3.
TEST(KwColorValue, CmColorRoundTripsThroughKwColor)
{
    KcCmColor color;
    color.setRGB(12, 200, 255);
    color.setN(128);
    const KwColor kw = color.getKwColor();
    const KcCmColor back(kw);
    EXPECT_EQ(back.red(), 12);
    EXPECT_EQ(back.green(), 200);
    EXPECT_EQ(back.blue(), 255);
    EXPECT_EQ(back.getN(), 128);
    EXPECT_EQ(back.colorMethod(), 3);

    const KcCmColor error(KwColor::Error);
    EXPECT_EQ(error.red(), 1); // -255 keeps its low eight bits
    EXPECT_EQ(error.getN(), 0);
}
} // namespace
