// The value mappings between DXF groups and the engine that entity and layer
// conversion share: colour numbers, lineweights and ellipse ends.
#include <gtest/gtest.h>

#include <cmath>

#include "KcCmColor.h"
#include "KcDbEntity.h"
#include "KyOptEntity.h"

// (The engine keeps an index as its palette colour, so index 255, white like
// 7, comes back as 7; the cases avoid such twins.)
TEST(DxfColorNumbers, ZeroIsByBlockIndicesStayAndEverythingElseIsByLayer)
{
    struct Case
    {
        int number;
        uint8_t method;
        uint16_t index;
    };
    const Case cases[] = {
        {0, KcCmColor::kByBlock, 0},      {1, KcCmColor::kByColor, 1},     {7, KcCmColor::kByColor, 7},
        {256, KcCmColor::kByLayer, 256}, {-5, KcCmColor::kByLayer, 256},
        {-1, KcCmColor::kByLayer, 256},   {300, KcCmColor::kByLayer, 256}, {65536 + 7, KcCmColor::kByLayer, 256},
    };
    for (const Case& c : cases) {
        const KcCmColor color = colorFromDxfIndex(c.number);
        EXPECT_EQ(color.colorMethod(), c.method) << c.number;
        EXPECT_EQ(color.colorIndex(), c.index) << c.number;
        EXPECT_EQ(dxfIndexFromColor(color), int(c.index)) << c.number;
    }
}

TEST(DxfColorNumbers, ATrueColourIsWrittenAsItsNearestIndex)
{
    KcCmColor red;
    red.setRGB(255, 0, 0);
    EXPECT_EQ(dxfIndexFromColor(red), 1);
}

TEST(DxfLineWeights, ValuesOutsideMinusThreeTo211BecomeZero)
{
    const int cases[][2] = {{211, 211}, {212, 0}, {-3, -3}, {-4, 0}, {-1, -1}, {-2, -2}, {0, 0}, {50, 50},
                            {2147483647, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(int(lineWeightFromDxf(c[0])), c[1]) << c[0];
        EXPECT_EQ(lineWeightToDxf(lineWeightFromDxf(c[0])), c[1]) << c[0];
    }
}

TEST(DxfEllipseEnds, ParametersAndAnglesConvertBothWaysWithinTheirTurn)
{
    const double pi = 3.141592653589793;
    // Quarter turns are fixed points of both conversions.
    for (double t : {0.0, pi / 2, pi, 3 * pi / 2, 2 * pi}) {
        EXPECT_NEAR(ellipseAngleFromParameter(t, 0.5), t, 1e-12) << t;
        EXPECT_NEAR(ellipseParameterFromAngle(t, 0.5), t, 1e-12) << t;
    }
    // The point at parameter t lies in the direction of the converted angle.
    for (double t : {0.3, 0.5, 2.0, 2.5, 4.0, 6.0, -1.0, 7.0}) {
        const double ratio = 0.5;
        const double angle = ellipseAngleFromParameter(t, ratio);
        EXPECT_NEAR(std::atan2(ratio * std::sin(t), std::cos(t)), std::atan2(std::sin(angle), std::cos(angle)), 1e-12)
            << t;
        EXPECT_LT(std::fabs(angle - t), pi / 2) << t;
        EXPECT_NEAR(ellipseParameterFromAngle(angle, ratio), t, 1e-12) << t;
    }
    // A ratio of 1 changes nothing.
    EXPECT_DOUBLE_EQ(ellipseAngleFromParameter(1.25, 1.0), 1.25);
    // The whole turn stays whole.
    EXPECT_NEAR(ellipseAngleFromParameter(2 * pi, 0.25) - ellipseAngleFromParameter(0.0, 0.25), 2 * pi, 1e-12);
}
