/*
 * Checks that a freshly built KcDbPlotSettings starts with a 500 by 400 millimetre sheet, a 0 to
 * 100 window, a standard scale of 1, a zero custom scale and empty texts. It also checks how
 * clearing the plot configuration name and toggling centering behave.
 */
#include <gtest/gtest.h>

#include <string>

#include "KcDbPlotSettings.h"
#include "KyEngineFixture.h"

namespace
{
using PlotSettings = EngineTest;

// Calls a text getter through a member pointer and expects eOk. A null result becomes "<null>", so
// an unset pointer fails the comparison rather than being used to build a std::string.
std::string textOf(const KcDbPlotSettings& settings,
                   Kcad::ErrorStatus (KcDbPlotSettings::*getter)(const char*&) const)
{
    const char* text = nullptr;
    EXPECT_EQ((settings.*getter)(text), Kcad::eOk);
    return text ? text : "<null>";
}

TEST_F(PlotSettings, NewSettingsUseAFiveHundredByFourHundredSheetAtTheStandardScale)
{
    KcDbPlotSettings settings;
    double width = 0, height = 0;
    settings.getPlotPaperSize(width, height);
    EXPECT_EQ(width, 500.0);
    EXPECT_EQ(height, 400.0);
    // The start values differ from the expected ones, so the check shows that the getter wrote
    // every output.
    double x0 = 1, y0 = 1, x1 = 0, y1 = 0;
    settings.getPlotWindowArea(x0, y0, x1, y1);
    EXPECT_EQ((std::vector<double>{x0, y0, x1, y1}), (std::vector<double>{0, 0, 100, 100}));
    double scale = 0;
    settings.getStdScale(scale);
    EXPECT_EQ(scale, 1.0);
    EXPECT_TRUE(settings.useStandardScale());
    EXPECT_EQ(settings.plotPaperUnits(), KcDbPlotSettings::kMillimeters);
    // Both outputs start at 1, so the zeros read back must come from the getter.
    double numerator = 1, denominator = 1;
    settings.getCustomPrintScale(numerator, denominator);
    EXPECT_EQ(numerator, 0.0);
    EXPECT_EQ(denominator, 0.0);
    for (auto getter : {&KcDbPlotSettings::getPlotCfgName, &KcDbPlotSettings::getPlotViewName,
                        &KcDbPlotSettings::getCanonicalMediaName, &KcDbPlotSettings::getCurrentStyleSheet})
        EXPECT_EQ(textOf(settings, getter), "");

    // A name is set first so that the null call below is seen to clear it to an empty text rather
    // than keep the old one.
    settings.setPlotCfgName("plotter.pc3");
    ASSERT_EQ(settings.setPlotCfgName(nullptr), Kcad::eOk);
    EXPECT_EQ(textOf(settings, &KcDbPlotSettings::getPlotCfgName), "");
    // Both calls report true, whether or not the value changes.
    EXPECT_TRUE(settings.setPlotCentered(false));
    EXPECT_TRUE(settings.setPlotCentered(true));
    EXPECT_TRUE(settings.plotCentered());
}

} // namespace
