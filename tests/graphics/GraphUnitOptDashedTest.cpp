#include <gtest/gtest.h>

#include <limits>
#include <utility>
#include <vector>

#include "GraphUnitOpt.h"
#include "KyDisplay.h"
#include "KyDisplayParam.h"
#include "KyViewData.h"

namespace
{
using Points = GraphUnitOpt::PointPairList;

class DashedBuilder : public ::testing::Test
{
protected:
    void TearDown() override { KyDisplay::Release(handle); }

    // Drawing length of `logical` logical units.
    double drawing(double logical) const
    {
        const auto* record = static_cast<KyDisplay::stuDisplayHandle*>(handle);
        return logical / record->pViewData->DlongToLlongDouble(1.0);
    }

    void* handle = KyDisplay::InitDisplay(nullptr);
    GraphUnitOpt builder{handle};
};

TEST_F(DashedBuilder, ShortLinesAreSolidOnlyWhenAsked)
{
    const std::vector<double> pattern = {drawing(1000), -drawing(1000)};
    Points points;
    EXPECT_FALSE(builder.CreateDashedLine_WebNew(0, 0, drawing(4095), 0, &pattern, points, false));
    EXPECT_TRUE(points.empty());
    EXPECT_TRUE(builder.CreateDashedLine_WebNew(0, 0, drawing(4095), 0, &pattern, points, true));
    EXPECT_EQ(points, (Points{{0, 0}, {drawing(4095), 0}}));
    points.clear();
    EXPECT_TRUE(builder.CreateDashedLine_WebNew(0, 0, drawing(4096), 0, &pattern, points, false));
    EXPECT_GT(points.size(), 2u);
}

TEST_F(DashedBuilder, WalksFromTheLeftAndMarksTheEndPoint)
{
    const double unit = drawing(5000);
    struct Case
    {
        const char* what;
        std::vector<double> pattern;
        double x1, y1, x2, y2;
        Points points;
    };
    const std::vector<Case> cases = {
        {"ends inside a dash", {2 * unit, -2 * unit}, 0, 0, 5 * unit, 0,
         {{0, 0}, {2 * unit, 0}, {4 * unit, 0}, {5 * unit, 0}}},
        {"ends inside a gap: zero-length piece", {2 * unit, -2 * unit}, 0, 0, 3 * unit, 0,
         {{0, 0}, {2 * unit, 0}, {3 * unit, 0}, {3 * unit, 0}}},
        {"only the first gap is drawn", {-unit, unit}, 0, 0, 4.5 * unit, 0,
         {{0, 0}, {unit, 0}, {unit, 0}, {2 * unit, 0}, {3 * unit, 0}, {4 * unit, 0}, {4.5 * unit, 0},
          {4.5 * unit, 0}}},
        {"given right to left", {2 * unit, -2 * unit}, 5 * unit, 0, 0, 0,
         {{0, 0}, {2 * unit, 0}, {4 * unit, 0}, {5 * unit, 0}}},
        {"walking down along y", {2 * unit, -2 * unit}, 0, 5 * unit, 0, 0,
         {{0, 5 * unit}, {0, 3 * unit}, {0, unit}, {0, 0}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Points points;
        EXPECT_TRUE(builder.CreateDashedLine_WebNew(c.x1, c.y1, c.x2, c.y2, &c.pattern, points, false));
        ASSERT_EQ(points.size(), c.points.size());
        for (size_t i = 0; i < points.size(); ++i)
        {
            EXPECT_NEAR(points[i].first, c.points[i].first, unit * 1e-9) << i;
            EXPECT_NEAR(points[i].second, c.points[i].second, unit * 1e-9) << i;
        }
    }
}

TEST_F(DashedBuilder, LinesTheWalkCannotTakeAreDrawnWhole)
{
    const double unit = drawing(5000);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    builder.SetMaxDashedLineNum(300);
    struct Case
    {
        const char* what;
        std::vector<double> pattern;
        double length;
    };
    const std::vector<Case> cases = {
        {"301 pattern lengths", {unit, -unit}, 602 * unit},
        {"zero pattern length", {0, 0}, 10 * unit},
        {"empty pattern", {}, 10 * unit},
        {"NaN in the pattern", {unit, nan}, 10 * unit},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Points points;
        EXPECT_TRUE(builder.CreateDashedLine_WebNew(0, 0, c.length, 0, &c.pattern, points, false));
        EXPECT_EQ(points, (Points{{0, 0}, {c.length, 0}}));
    }
    // 300 pattern lengths are still dashed: 300 dashes and the end mark.
    const std::vector<double> pattern = {unit, -unit};
    Points points;
    builder.CreateDashedLine_WebNew(0, 0, 600 * unit, 0, &pattern, points, false);
    ASSERT_EQ(points.size(), 602u);
    EXPECT_EQ(points.back(), points[600]);
}

TEST_F(DashedBuilder, DashTestNeedsAPatternAndALongEnoughGap)
{
    EXPECT_FALSE(builder.TestCurrentIsDrawDashedLine(1.0));
    Ky::stuDisplayParam param;
    param.dMaxSpace = drawing(8192);
    builder.SetDisplayParam(&param);
    EXPECT_FALSE(builder.TestCurrentIsDrawDashedLine(1.0)); // no pattern
    EXPECT_FALSE(builder.TestCurrentIsDrawDashedLine(1e9));
    param.aryDash = {1, -1};
    EXPECT_TRUE(builder.TestCurrentIsDrawDashedLine(1.0));
    EXPECT_FALSE(builder.TestCurrentIsDrawDashedLine(0.5)); // 4096 exactly is not enough
    EXPECT_FALSE(builder.TestCurrentIsDrawDashedLine(0.4));
}
} // namespace
