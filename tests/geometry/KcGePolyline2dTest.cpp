#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "KcGePolyline2d.h"

namespace
{
TEST(GetArcBulge, BulgeFollowsTheIncludedAngleAndTurningSense)
{
    const double quarter = std::tan(std::atan(1.0) / 2.0); // a 90 degree arc
    const double threeQuarter = std::tan(3.0 * std::atan(1.0) / 2.0);
    const struct
    {
        KcGePoint2d start, middle, end;
        double bulge;
    } rows[] = {
        {{1, 0}, {0, 1}, {-1, 0}, 1.0},
        {{-1, 0}, {0, 1}, {1, 0}, -1.0},
        {{1, 0}, {std::sqrt(0.5), std::sqrt(0.5)}, {0, 1}, quarter},
        {{0, 1}, {std::sqrt(0.5), std::sqrt(0.5)}, {1, 0}, -quarter},
        {{1, 0}, {-1, 0}, {0, -1}, threeQuarter},
        {{10, 5}, {9, 6}, {8, 5}, 1.0},
    };
    for (const auto& row : rows) {
        double bulge = 0.0;
        EXPECT_TRUE(KyT::GetArcBulge(row.start, row.middle, row.end, bulge));
        EXPECT_NEAR(bulge, row.bulge, 1e-12) << row.start.x << "," << row.middle.x << "," << row.end.x;
    }
}

TEST(GetArcBulge, TwoEqualPointsGiveFalseAndZero)
{
    const KcGePoint2d a(0, 0), b(1, 1), c(2, 0);
    const KcGePoint2d nearA(1e-9, 0); // within the global tolerance
    for (const auto& points : {std::array<KcGePoint2d, 3>{a, a, c}, std::array<KcGePoint2d, 3>{a, b, a},
                               std::array<KcGePoint2d, 3>{a, b, b}, std::array<KcGePoint2d, 3>{a, nearA, c}}) {
        double bulge = 7.0;
        EXPECT_FALSE(KyT::GetArcBulge(points[0], points[1], points[2], bulge));
        EXPECT_EQ(bulge, 0.0);
    }
}

TEST(GetArcBulge, CollinearPointsGiveTheHalfCircleOfTheConstruction)
{
    double bulge = 0.0;
    EXPECT_TRUE(KyT::GetArcBulge(KcGePoint2d(0, 0), KcGePoint2d(1, 0), KcGePoint2d(2, 0), bulge));
    EXPECT_NEAR(bulge, 1.0, 1e-12);
}
} // namespace
