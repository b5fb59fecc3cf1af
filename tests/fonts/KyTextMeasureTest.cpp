/*
 * Tests the two text-measuring calls of KyT against real fonts. CalceTrueTypeFontSize measures a
 * string in a TrueType face by its advances. CalcTextWidth boxes a string as it is placed, with
 * justification, rotation, oblique, mirroring and a final 2D transform. The placement cases use a
 * one-glyph SHX font, so every box can be worked out by hand. The TrueType cases skip when DejaVu
 * Sans is not installed. Each test builds a TextEngine and starts it before it loads or aliases
 * any font.
 */
#include <gtest/gtest.h>

#include "KcGePoint2d.h"
#include "KernelData.h"
#include "KyTrueTypeFontManager.h"
#include "KyTextMeasure.h"
#include "KyTextTestSupport.h"

TEST(KyTrueTypeTextSize, MeasuresAdvancesAndTheTallestGlyph)
{
    TextEngine engine;
    if (!engine.hasDejaVu())
        GTEST_SKIP() << "DejaVu Sans (fonts-dejavu-core) is not installed";
    // start runs before the alias is installed, so the alias goes to the running TrueType manager
    // that KernelData holds.
    engine.start();
    installAliasedTestFont(*KernelData::get().trueTypeFontManager, engine.fontFolder(), TestFont::DejaVuSans,
                           "DejaVu Sans");
    const std::string face = "DejaVu Sans";

    KyExtents plain;
    double ascent = 0.0;
    // Height 10 and width factor 1; the ascent out-parameter is optional, and later calls pass
    // null for it.
    ASSERT_TRUE(KyT::CalceTrueTypeFontSize("Hg", 10.0, 1.0, face.c_str(), plain, &ascent));
    KcGePoint2d low, high;
    low = plain.minPoint();
    high = plain.maxPoint();
    // With nothing else offsetting it, the box starts at the origin, so high.x is the sum of the
    // two advances.
    EXPECT_EQ(low, KcGePoint2d(0, 0));
    // Glyphs scale as they are drawn: the reference letter's height is the text height.
    EXPECT_GT(high.x, 18.0) << "two characters of about 10.3 and 8.7";
    EXPECT_LT(high.x, 20.0);
    EXPECT_GE(high.y, 10.0) << "never below the given height";
    EXPECT_NEAR(ascent, 10.0, 1e-6) << "'H' stands as high as the reference letter";

    // The overline switch adds nothing; a width factor stretches the width only.
    KyExtents switched;
    ASSERT_TRUE(KyT::CalceTrueTypeFontSize("%%oHg", 10.0, 1.0, face.c_str(), switched, nullptr));
    KcGePoint2d low2, high2;
    low2 = switched.minPoint();
    high2 = switched.maxPoint();
    // These are exact equalities: the %%o switch must add no advance and no height at all.
    EXPECT_DOUBLE_EQ(high2.x, high.x);
    EXPECT_DOUBLE_EQ(high2.y, high.y);
    KyExtents wide;
    KyT::CalceTrueTypeFontSize("Hg", 10.0, 2.0, face.c_str(), wide, nullptr);
    low2 = wide.minPoint();
    high2 = wide.maxPoint();
    // Factor 2 doubles only the x extent, so high.x goes from about 19 to about 38 while high.y
    // stays the same.
    EXPECT_DOUBLE_EQ(high2.x, 2 * high.x);
    EXPECT_DOUBLE_EQ(high2.y, high.y);

    // Nothing to measure: the origin joins the extents, the ascent is kept.
    for (const char* text : {static_cast<const char*>(nullptr), ""}) {
        // The box starts at (2,3)-(4,5). Joining the origin lowers the minimum to (0,0) and leaves
        // the maximum at (4,5). The ascent of 7 must come back untouched, and both null and empty
        // text must return true.
        KyExtents extents(KcGePoint2d(2, 3), KcGePoint2d(4, 5));
        ascent = 7.0;
        ASSERT_TRUE(KyT::CalceTrueTypeFontSize(text, 10.0, 1.0, face.c_str(), extents, &ascent));
        low2 = extents.minPoint();
    high2 = extents.maxPoint();
        EXPECT_EQ(low2, KcGePoint2d(0, 0));
        EXPECT_EQ(high2, KcGePoint2d(4, 5));
        EXPECT_EQ(ascent, 7.0);
    }
}

namespace
{
constexpr double kPi = 3.14159265358979323846;

// "W" draws its whole advance of 32 font units: 4 wide at height 2.
struct MeasuredText
{
    // With these defaults (start and baseline justification at (10,5), no rotation, oblique,
    // mirroring, transform or TrueType face) the 4 by 2 box lands at (10,5)-(14,7).
    KcGePoint3d position{10, 5, 0};
    double rotation = 0.0;
    double oblique = 0.0;
    int horizontalMode = 0;
    int verticalMode = 0;
    bool mirrorX = false;
    bool mirrorY = false;
    const KcGeMatrix2d* transform = nullptr;
    const char* typeface = nullptr;
    bool newText = false;
    const char* text = "W";
};

// Measures m.text at height 2 and width factor 1, facing the Z axis; a false result fails the
// calling test through EXPECT_TRUE.
KyExtents measureText(int64_t font, const MeasuredText& m)
{
    KyExtents box;
    EXPECT_TRUE(KyT::CalcTextWidth(box, m.position, KcGeVector3d::kZAxis, m.rotation, 2.0, 1.0, m.oblique, m.text,
                                   m.mirrorX, m.mirrorY, false, m.horizontalMode, m.verticalMode, font, 0,
                                   m.transform, m.typeface, false, false, 0, 0, true, m.newText, 0));
    return box;
}
} // namespace

TEST(KyTextWidth, BoxesTheTextAsItIsPlaced)
{
    TextEngine engine;
    engine.add("wide.shx", ShxFontWriter::shapeFont('1', {{'W', "", barGlyph(32, 32)}}));
    engine.start();
    const int64_t font = engine.load("wide");
    const KcGeMatrix2d shift = KcGeMatrix2d::translation(KcGeVector2d(100, 0));
    // Copies a default MeasuredText and applies one change, so each case names only what differs;
    // several lambdas set two fields with the comma operator.
    auto with = [](auto change) {
        MeasuredText m;
        change(m);
        return m;
    };
    // Each box is worked from the 4 by 2 box at (10,5). End justification moves it left by its
    // width, to x 6..10. Top moves it down by its height, to y 3..5, and centre-middle moves it by
    // half of each. A quarter turn about the origin swings the width up the y axis and the height
    // to negative x. An oblique of π/4 leans the top right by 2·tan(π/4) = 2, to x 16.
    const struct
    {
        const char* what;
        MeasuredText text;
        KcGePoint2d low, high;
    } cases[] = {
        {"start, baseline", {}, {10, 5}, {14, 7}},
        {"end", with([](MeasuredText& m) { m.horizontalMode = 2; }), {6, 5}, {10, 7}},
        {"end, top", with([](MeasuredText& m) { m.horizontalMode = 2, m.verticalMode = 3; }), {6, 3}, {10, 5}},
        {"end, vertical mode 1 as the baseline", with([](MeasuredText& m) { m.horizontalMode = 2, m.verticalMode = 1; }),
         {6, 5}, {10, 7}},
        {"centre, middle", with([](MeasuredText& m) { m.horizontalMode = 4, m.verticalMode = 2; }), {8, 4}, {12, 6}},
        {"a quarter turn about the point",
         with([](MeasuredText& m) { m.position = KcGePoint3d(0, 0, 0), m.rotation = kPi / 2; }), {-2, 0}, {0, 4}},
        {"oblique of a quarter turn is none", with([](MeasuredText& m) { m.oblique = kPi / 2; }), {10, 5}, {14, 7}},
        {"oblique leans the top", with([](MeasuredText& m) { m.oblique = kPi / 4; }), {10, 5}, {16, 7}},
        {"through the text iterator", with([](MeasuredText& m) { m.newText = true; }), {10, 5}, {14, 7}},
        {"backward reflects about the point", with([](MeasuredText& m) { m.mirrorX = true; }), {6, 5}, {10, 7}},
        {"upside down reflects about the point", with([](MeasuredText& m) { m.mirrorY = true; }), {10, 3}, {14, 5}},
        {"the transform last", with([&](MeasuredText& m) { m.transform = &shift; }), {110, 5}, {114, 7}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const KyExtents box = measureText(font, c.text);
        EXPECT_NEAR(box.minPoint().x, c.low.x, 1e-9);
        EXPECT_NEAR(box.minPoint().y, c.low.y, 1e-9);
        EXPECT_NEAR(box.maxPoint().x, c.high.x, 1e-9);
        EXPECT_NEAR(box.maxPoint().y, c.high.y, 1e-9);
    }

    // Nothing to measure: the position joins what the extents held.
    for (const char* text : {static_cast<const char*>(nullptr), ""}) {
        // The box starts at (2,3)-(4,4), and joining the position (10,5) gives (2,3)-(10,5);
        // unlike CalceTrueTypeFontSize, the origin is not joined.
        KyExtents extents(KcGePoint2d(2, 3), KcGePoint2d(4, 4));
        EXPECT_TRUE(KyT::CalcTextWidth(extents, KcGePoint3d(10, 5, 0), KcGeVector3d::kZAxis, 0, 2, 1, 0, text,
                                       false, false, false, 0, 0, font, 0, nullptr, nullptr, false, false, 0, 0,
                                       true, false, 0));
        EXPECT_EQ(extents.minPoint(), KcGePoint2d(2, 3));
        EXPECT_EQ(extents.maxPoint(), KcGePoint2d(10, 5));
    }

    // A TrueType face measures by its advances, the overline switch adding nothing.
    if (!engine.hasDejaVu())
        GTEST_SKIP() << "DejaVu Sans (fonts-dejavu-core) is not installed";
    installAliasedTestFont(*KernelData::get().trueTypeFontManager, engine.fontFolder(), TestFont::DejaVuSans,
                           "DejaVu Sans");
    KyExtents size;
    // The reference width: DejaVu Sans measured on its own at the same height 2.
    KyT::CalceTrueTypeFontSize("Hg", 2.0, 1.0, "DejaVu Sans", size, nullptr);
    for (const char* text : {"Hg", "%%oHg"}) {
        SCOPED_TRACE(text);
        const KyExtents box = measureText(font, with([&](MeasuredText& m) { m.typeface = "DejaVu Sans", m.text = text; }));
        // The width must match the TrueType measurement, while the height is the nominal 2
        // whatever the glyphs' ink.
        EXPECT_NEAR(box.maxPoint().x - box.minPoint().x, size.maxPoint().x, 1e-9);
        EXPECT_NEAR(box.maxPoint().y - box.minPoint().y, 2.0, 1e-9) << "the nominal height";
    }
}
