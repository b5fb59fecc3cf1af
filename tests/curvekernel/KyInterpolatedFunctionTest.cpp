#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "KyKernelTestHelpers.h"
#include "curvekernel/KyCZSz.h"
#include "curvekernel/KyDSz.h"
#include "curvekernel/KyLxHs.h"
#include "curvekernel/KySxXz.h"
#include "curvekernel/KyYtx.h"

namespace
{
// The arrays are kept alive until the end of the full expression that uses
// them.
const KySxXz& array(const std::vector<double>& values, std::unique_ptr<KySxXz>&& holder = nullptr)
{
    int status = 0;
    holder = std::make_unique<KySxXz>(int32_t(values.size()), status);
    for (std::size_t i = 0; i < values.size(); ++i)
        (*holder)[int32_t(i)] = values[i];
    return *holder;
}

struct Samples
{
    std::vector<double> s;
    std::vector<double> t;
    std::vector<double> w;
};

int build(const Samples& samples)
{
    int status = -7;
    KyLxHs f(array(samples.s), array(samples.t), array(samples.w), status);
    if (status != 0) {
        EXPECT_EQ(f.spline(), nullptr);
    }
    return status;
}
} // namespace

TEST(InterpolatedFunction, TwoSamplesGiveTheirDegreeOneSpline)
{
    int status = -7;
    const KyLxHs f(array({0, 1}), array({0, 1}), array({1, 1}), status);
    ASSERT_EQ(status, 0);
    const KyYtx* spline = f.spline();
    ASSERT_NE(spline, nullptr);
    ASSERT_EQ(spline->controlPointCount(), 3);
    expectPoint((*spline->points())[0], 0, 1, 0);
    expectPoint((*spline->points())[1], 0.5, 1, 0);
    expectPoint((*spline->points())[2], 1, 1, 0);
    const KyCZSz& knots = *spline->knots();
    ASSERT_EQ(knots.count(), 3);
    EXPECT_EQ(knots[0], 0);
    EXPECT_EQ(knots[1], 0);
    EXPECT_EQ(knots[2], 0.5);
    EXPECT_EQ(knots.knotAt(3), 1);
    EXPECT_EQ(f.startParam(), 0);
    EXPECT_EQ(f.endParam(), 1);
}

TEST(InterpolatedFunction, PassesThroughSamplesWithTheirSlopes)
{
    // t = s^2 on [1, 3], slopes 2 s.
    int status = -7;
    const KyLxHs f(array({1, 2, 3}), array({1, 4, 9}), array({2, 4, 6}), status);
    ASSERT_EQ(status, 0);
    for (const double s : {1.0, 2.0, 3.0}) {
        double t = 0;
        double dt = 0;
        ASSERT_EQ(f.evaluateWithDerivative(s, t, dt), 0);
        EXPECT_NEAR(t, s * s, 1e-12);
        EXPECT_NEAR(dt, 2 * s, 1e-9);
    }
    // Between samples the value stays monotone and near the parabola.
    double t = 0;
    ASSERT_EQ(f.evaluate(2.5, t), 0);
    EXPECT_NEAR(t, 6.25, 0.05);
    // Beyond the last sample the value is the last one.
    ASSERT_EQ(f.evaluate(7, t), 0);
    EXPECT_NEAR(t, 9, 1e-12);
    ASSERT_EQ(f.evaluate(-7, t), 0);
    EXPECT_NEAR(t, 1, 1e-12);

    std::unique_ptr<KySxHs> copy(f.clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(static_cast<KyLxHs*>(copy.get())->spline(), f.spline());
    ASSERT_EQ(copy->evaluate(2, t), 0);
    EXPECT_NEAR(t, 4, 1e-12);
    EXPECT_EQ(copy->endParam(), 3);
}

TEST(InterpolatedFunction, NegativeSlopesFollowFallingValues)
{
    EXPECT_EQ(build({{0, 1, 2}, {5, 3, 2}, {-2, -1.5, -1}}), 0);
    EXPECT_EQ(build({{0, 1, 2}, {5, 3, 4}, {-2, -1.5, -1}}), 2100);
}

TEST(InterpolatedFunction, InconsistentSamplesAreRefused)
{
    const Samples cases[] = {
        {{0, 1, 2}, {0, 1, 2}, {1, 0, 1}},  // a zero slope
        {{0, 1, 2}, {0, 1, 2}, {0, 1, 1}},  // a zero first slope
        {{0, 1, 1}, {0, 1, 2}, {1, 1, 1}},  // a repeated s
        {{0, 1, 2}, {0, 2, 1}, {1, 1, 1}},  // t falling with positive slopes
        {{0, 1, 2}, {0, 1, 2}, {1, -1, 1}}, // a slope of the other sign
        {{0}, {0}, {1}},                    // one sample
        {{0, 1, 2}, {0, 1}, {1, 1, 1}},     // too few values
    };
    for (const Samples& c : cases)
        EXPECT_EQ(build(c), 2100);
}
