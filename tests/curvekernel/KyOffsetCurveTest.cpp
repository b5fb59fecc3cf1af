/*
 * Checks KyPyQx, a curve built from a base curve and a signed distance, against a radius-2 test
 * circle, a parabola whose derivative vanishes at one parameter, and a clamped cubic spline. For
 * the circle, a distance d gives points at radius |2 - d|, so the cases fix curvature, speed and
 * tangent direction on either side of the cusp at d = 2. The other tests cover the status returned
 * where the base stops, the range setters, cloning, and offsets made by the spline that outlive
 * the object that made them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "KyKernelTestHelpers.h"
#include "KyTestCurves.h"
#include "curvekernel/KyKernelConstants.h"
#include "curvekernel/KyPyQx.h"

namespace
{
const KcGePoint3d kOrigin(0, 0, 0);
} // namespace

TEST(OffsetCurve, CircleOffsetsByRadiusCurvatureAndCusp)
{
    const KyTestCircle circle(kOrigin, 2.0);
    struct Case
    {
        double d;
        double curvature;
        double speed;
        bool reversed;
    };
    // Positive d moves inward: d = 0.5 gives radius 1.5, so curvature 1/1.5 and speed 1.5; d =
    // -0.5 gives radius 2.5; d = 2 collapses to the centre with speed 0 and curvature -1e30; d = 3
    // gives radius -1, curvature -1 and a tangent running backwards.
    const Case cases[] = {{0.5, 1.0 / 1.5, 1.5, false},
                          {-0.5, 1.0 / 2.5, 2.5, false},
                          {2.0, -1e30, 0.0, false},
                          {3.0, -1.0, 1.0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.d);
        const KyPyQx offset(&circle, c.d, nullptr);
        KcGePoint3d p;
        KcGeVector3d tangent;
        double k = 0;
        // Seeded with -1 so the test sees the optional speed output written.
        double speed = -1;
        ASSERT_EQ(offset.evalCurvature(0.7, p, tangent, k, &speed, nullptr), 0);
        // The tolerance is relative, so the -1e30 cusp value is checked to the same relative
        // precision as the others.
        EXPECT_NEAR(k, c.curvature, std::fabs(c.curvature) * 1e-12);
        EXPECT_NEAR(speed, c.speed, 1e-12);
        EXPECT_NEAR(p.asVector().length(), std::fabs(2.0 - c.d), 1e-12);
        const KcGeVector3d forward(-std::sin(0.7), std::cos(0.7), 0);
        EXPECT_NEAR(tangent.dotProduct(forward), c.reversed ? -1.0 : 1.0, 1e-12);
    }
    const KyPyQx inward(&circle, 0.5, nullptr);
    KcGePoint3d p;
    KcGeVector3d d1;
    ASSERT_EQ(inward.evalPointDeriv(1.0, p, d1), 0);
    // At angle 1 the inward offset is 1.5 (cos 1, sin 1), and its derivative has length 1.5
    // because the circle is parameterised by angle.
    expectPoint(p, 1.5 * std::cos(1.0), 1.5 * std::sin(1.0), 0, 1e-12);
    expectVector(d1, -1.5 * std::sin(1.0), 1.5 * std::cos(1.0), 0, 1e-12);
    ASSERT_EQ(inward.evalPoint(1.0, p), 0);
    expectPoint(p, 1.5 * std::cos(1.0), 1.5 * std::sin(1.0), 0, 1e-12);
}

TEST(OffsetCurve, ZeroDerivativeAndRanges)
{
    // Stands still at t = 0.
    const KyTestParabola still(kOrigin, KcGeVector3d(), KcGeVector3d(1, 0, 0), -1.0, 1.0);
    KyPyQx offset(&still, 1.0, nullptr);
    KcGePoint3d p;
    KcGeVector3d d1;
    // With the base standing still there is no direction to offset along, and the test expects
    // status 2103 from both evaluations.
    EXPECT_EQ(offset.evalPoint(0.0, p), 2103);
    EXPECT_EQ(offset.evalPointDeriv(0.0, p, d1), 2103);

    // The single-end setters refuse 1.0 against the end 1.0 and -1.0 against the start -1.0, while
    // setParamRange accepts the empty range 0.5 to 0.5 and refuses a reversed one.
    EXPECT_EQ(offset.setStartParam(1.0), 2100);
    EXPECT_EQ(offset.setEndParam(-1.0), 2100);
    EXPECT_EQ(offset.setParamRange(0.5, 0.5), 0);
    EXPECT_EQ(offset.startParam(), 0.5);
    EXPECT_EQ(offset.setParamRange(0.6, 0.5), 2100);
    // The clone keeps the narrowed range.
    std::unique_ptr<KyQx> copy(offset.clone());
    EXPECT_EQ(copy->startParam(), 0.5);
    EXPECT_EQ(copy->endParam(), 0.5);
}

TEST(OffsetCurve, SplineOffsetLeavesItsBaseAlive)
{
    const auto spline = makeClampedCubic();
    KyQx* made = nullptr;
    ASSERT_EQ(spline->offsetCurve(0.25, made, nullptr), 0);
    ASSERT_NE(dynamic_cast<KyPyQx*>(made), nullptr);
    EXPECT_EQ(made->kind(), KyCurveKind::kOther);
    std::unique_ptr<KyQx> clone(made->clone());
    // The made offset is deleted before the clone is used, so neither the clone nor the base may
    // depend on it.
    delete made;
    // The base and the clone are still usable.
    KcGePoint3d p;
    KcGePoint3d b;
    KcGeVector3d d;
    ASSERT_EQ(clone->evalPoint(1.5, p), 0);
    ASSERT_EQ(spline->evalPointDeriv(1.5, b, d), 0);
    EXPECT_NEAR((p - b).length(), 0.25, 1e-12);
    EXPECT_NEAR((p - b).dotProduct(d), 0.0, 1e-12);
    // A positive z component places the offset point on the left of the direction of travel for a
    // positive distance.
    EXPECT_GT(d.crossProduct(p - b).z, 0.0);
}
