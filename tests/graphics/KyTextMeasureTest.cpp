#include <gtest/gtest.h>

#include <cmath>

#include "KyTextMeasure.h"

TEST(KyRotationRect, TurnsAboutTheMiddleOrTheGivenCentre)
{
    const double quarter = std::acos(-1.0) / 2;
    double width = 0, height = 0, minX = 0, minY = 0, maxX = 0, maxY = 0;
    KyT::CalcRotationRect(0, 0, 4, 2, quarter, &width, &height, nullptr, nullptr, &minX, &minY, &maxX, &maxY);
    EXPECT_NEAR(width, 2, 1e-12);
    EXPECT_NEAR(height, 4, 1e-12);
    EXPECT_NEAR(minX, 1, 1e-12);
    EXPECT_NEAR(minY, -1, 1e-12);
    EXPECT_NEAR(maxX, 3, 1e-12);
    EXPECT_NEAR(maxY, 3, 1e-12);

    // About the origin; only the outputs asked for are written.
    const double origin = 0.0;
    KyT::CalcRotationRect(0, 0, 4, 2, quarter, nullptr, nullptr, &origin, &origin, &minX, nullptr, nullptr, &maxY);
    EXPECT_NEAR(minX, -2, 1e-12);
    EXPECT_NEAR(maxY, 4, 1e-12);
    // A single centre coordinate is not a centre: the middle is used.
    KyT::CalcRotationRect(0, 0, 4, 2, quarter, nullptr, nullptr, &origin, nullptr, &minX, nullptr, nullptr, nullptr);
    EXPECT_NEAR(minX, 1, 1e-12);
}
