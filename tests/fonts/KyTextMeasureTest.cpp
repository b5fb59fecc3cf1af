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
    engine.start();
    installAliasedTestFont(*KernelData::get().trueTypeFontManager, engine.fontFolder(), TestFont::DejaVuSans,
                           "DejaVu Sans");
    const std::string face = "DejaVu Sans";

    KyExtents plain;
    double ascent = 0.0;
    ASSERT_TRUE(KyT::CalceTrueTypeFontSize("Hg", 10.0, 1.0, face.c_str(), plain, &ascent));
    KcGePoint2d low, high;
    low = plain.minPoint();
    high = plain.maxPoint();
    EXPECT_EQ(low, KcGePoint2d(0, 0));
    EXPECT_GT(high.x, 10.0) << "two characters of about 6 and 6.3";
    EXPECT_LT(high.x, 15.0);
    EXPECT_GE(high.y, 10.0) << "never below the given height";
    EXPECT_GT(ascent, 6.0);
    EXPECT_LT(ascent, 10.0);

    // The overline switch adds nothing; a width factor stretches the width only.
    KyExtents switched;
    ASSERT_TRUE(KyT::CalceTrueTypeFontSize("%%oHg", 10.0, 1.0, face.c_str(), switched, nullptr));
    KcGePoint2d low2, high2;
    low2 = switched.minPoint();
    high2 = switched.maxPoint();
    EXPECT_DOUBLE_EQ(high2.x, high.x);
    EXPECT_DOUBLE_EQ(high2.y, high.y);
    KyExtents wide;
    KyT::CalceTrueTypeFontSize("Hg", 10.0, 2.0, face.c_str(), wide, nullptr);
    low2 = wide.minPoint();
    high2 = wide.maxPoint();
    EXPECT_DOUBLE_EQ(high2.x, 2 * high.x);
    EXPECT_DOUBLE_EQ(high2.y, high.y);

    // Nothing to measure: the origin joins the extents, the ascent is kept.
    for (const char* text : {static_cast<const char*>(nullptr), ""}) {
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
