#include "fonts/KyGlyphOutline.h"

#include <gtest/gtest.h>

#include <vector>

using namespace KyTTF;

TEST(OutlineFlattening, BernsteinCoefficientsOfKnownDegrees)
{
    struct Case
    {
        int n;
        double t;
        std::vector<double> expected;
    } cases[] = {
        {0, 0.3, {1}},
        {1, 0.25, {0.75, 0.25}},
        {2, 0.5, {0.25, 0.5, 0.25}},
        {3, 0.5, {0.125, 0.375, 0.375, 0.125}},
        {3, 1.0, {0, 0, 0, 1}},
    };
    for (const Case& c : cases)
    {
        double b[kMaxBezierDegree + 1];
        AllBernstein(c.n, c.t, b);
        for (int i = 0; i <= c.n; ++i)
            EXPECT_DOUBLE_EQ(b[i], c.expected[i]) << "n " << c.n << " t " << c.t << " i " << i;
    }
    double b[kMaxBezierDegree + 1];
    AllBernstein(kMaxBezierDegree, 0.37, b);
    double sum = 0;
    for (double v : b)
        sum += v;
    EXPECT_NEAR(sum, 1.0, 1e-12);
}

TEST(OutlineFlattening, QuadraticContourIsSampledFiveTimesPerCurveAndClosed)
{
    // Starts on a control point: the walk begins at the first on-curve point.
    const KYPOINT contour[] = {{50, 100, 0}, {100, 0, 1}, {0, 0, 1}};
    KcArray<KcGePoint3d> out;
    ASSERT_EQ(flattenOutlineContour(contour, 3, out), 7);
    // The curve's end point appears as its last sample and again as the closing point.
    const double expected[][2] = {{110, 0}, {10, 0}, {35, 37.5}, {60, 50}, {85, 37.5}, {110, 0}, {110, 0}};
    for (int i = 0; i < 7; ++i)
    {
        EXPECT_DOUBLE_EQ(out[i].x, expected[i][0]) << i;
        EXPECT_DOUBLE_EQ(out[i].y, expected[i][1]) << i;
        EXPECT_EQ(out[i].z, 0.0);
    }
    EXPECT_EQ(flattenOutlineContour(contour, 2, out), 0);
}

TEST(OutlineFlattening, ControlRunBeyondTheCoefficientArrayIsTakenPointByPoint)
{
    std::vector<KYPOINT> contour{{0, 0, 1}};
    for (int i = 0; i < 60; ++i)
        contour.push_back({double(i), 5, 0});
    contour.push_back({100, 0, 1});
    KcArray<KcGePoint3d> out;
    EXPECT_EQ(flattenOutlineContour(contour.data(), static_cast<int>(contour.size()), out), 63);
}

TEST(OutlineFlattening, CurveOutlineKeepsControlPointsAndTheirMidpoints)
{
    // A cubic-tagged point first: the walk starts at the first point tagged 1.
    const KYPOINT contour[] = {{0, 50, 2}, {0, 0, 1}, {100, 0, 1}, {100, 0, 1}, {150, 50, 0}, {100, 100, 0}};
    KcArray<KcGePoint3d> out;
    KcArray<int> starts;
    ASSERT_EQ(appendSmoothOutlineContour(contour, 6, out, starts), 7);
    // The repeated on-curve point is dropped; two control points in a row get
    // their midpoint; the closing point ends the contour.
    const double expected[][2] = {{10, 0}, {110, 0}, {160, 50}, {135, 75}, {110, 100}, {10, 50}, {10, 0}};
    for (int i = 0; i < 7; ++i)
    {
        EXPECT_DOUBLE_EQ(out[i].x, expected[i][0]) << i;
        EXPECT_DOUBLE_EQ(out[i].y, expected[i][1]) << i;
    }
    EXPECT_EQ(std::vector<int>(starts.begin(), starts.end()), (std::vector<int>{1, 3}));
    EXPECT_EQ(appendSmoothOutlineContour(contour, 2, out, starts), 0);
}
