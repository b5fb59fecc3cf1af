/*
 * Tests fitKernelSpline, which turns fit points, a tolerance, optional end tangents and a closed
 * flag into cubic control points and a knot array. A zero vector means no end tangent. Results are
 * checked directly, or by rebuilding the spline in the kernel (KyCZSz knots, KyKzDXz points, KyYtx
 * curve) and evaluating it at the fit parameters.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "GeometryTestSupport.h"
#include "NurbsTestSupport.h"
#include "curvekernel/KyCZSz.h"
#include "curvekernel/KyKzDXz.h"
#include "curvekernel/KyYtx.h"
#include "geometry/KgeSplineFit.h"

namespace
{
const KcGeVector3d kNoTangent(0, 0, 0);

// The fitted spline evaluated back through the kernel.
KcGePoint3d pointOfFit(const KcArray<KcGePoint3d>& ctrl, const KcArray<double>& knots, double t)
{
    // Fills n + 1 kernel knots from the first n + 1 fitted knots and requires a zero status after
    // construction.
    int status = 0;
    const int32_t n = ctrl.length();
    auto* kv = new KyCZSz(3, n, status);
    for (int32_t i = 0; i <= n; ++i)
        kv->setKnot(i, i < n ? knots[i] : knots[n]);
    auto* pts = new KyKzDXz(n, status);
    for (int32_t i = 0; i < n; ++i)
        (*pts)[i] = ctrl[i];
    KyYtx spline(kv, pts, status);
    EXPECT_EQ(status, 0);
    KcGePoint3d p;
    spline.evalPoint(t, p);
    return p;
}
} // namespace

TEST(KgeSplineFit, TwoPointsGiveTheStraightCubic)
{
    KcArray<KcGePoint3d> ctrl;
    KcArray<double> knots;
    // The chord length 3 becomes the parameter range. The four control points lie evenly at x = 0,
    // 1, 2, 3.
    ASSERT_TRUE(fitKernelSpline(points3d({{0, 0, 0}, {3, 0, 0}}), 1e-10, kNoTangent, kNoTangent, false, ctrl, knots));
    const double expectedKnots[] = {0, 0, 0, 0, 3, 3, 3, 3};
    ASSERT_EQ(knots.length(), 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_NEAR(knots[i], expectedKnots[i], 1e-12) << i;
    ASSERT_EQ(ctrl.length(), 4);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_NEAR(ctrl[i].x, i, 1e-12);
        EXPECT_NEAR(ctrl[i].y, 0, 1e-12);
    }
}

TEST(KgeSplineFit, TooFewDistinctPointsFailWithEmptyOutputs)
{
    KcArray<KcGePoint3d> ctrl;
    KcArray<double> knots;
    // Sentinel entries show that both outputs are cleared on failure.
    ctrl.append(KcGePoint3d(9, 9, 9));
    knots.append(9);
    EXPECT_FALSE(fitKernelSpline(points3d({{1, 1, 0}}), 1e-10, kNoTangent, kNoTangent, false, ctrl, knots));
    EXPECT_TRUE(ctrl.isEmpty());
    EXPECT_TRUE(knots.isEmpty());
    // Three identical points leave one distinct point, which is too few.
    EXPECT_FALSE(
        fitKernelSpline(points3d({{1, 1, 0}, {1, 1, 0}, {1, 1, 0}}), 1e-10, kNoTangent, kNoTangent, false, ctrl, knots));
}

TEST(KgeSplineFit, StartTangentFixesTheFirstLeg)
{
    KcArray<KcGePoint3d> ctrl;
    KcArray<double> knots;
    ASSERT_TRUE(fitKernelSpline(points3d({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}), 1e-10, KcGeVector3d(1, 0, 0), kNoTangent,
                                false, ctrl, knots));
    ASSERT_EQ(ctrl.length(), 5);
    // The first chord from (0, 0) to (1, 1) is √2 long; the first leg is a third of it along the
    // given tangent (1, 0, 0).
    EXPECT_NEAR(ctrl[1].x - ctrl[0].x, std::sqrt(2.0) / 3, 1e-12);
    EXPECT_NEAR(ctrl[1].y - ctrl[0].y, 0.0, 1e-12);
}

TEST(KgeSplineFit, FourPointsInterpolatedWithSixControlPoints)
{
    const KcArray<KcGePoint3d> pts = points3d({{0, 0, 0}, {1, 2, 0}, {3, 2, 0}, {4, 0, 0}});
    KcArray<KcGePoint3d> ctrl;
    KcArray<double> knots;
    ASSERT_TRUE(fitKernelSpline(pts, 1e-10, kNoTangent, KcGeVector3d(0, -1, 0), false, ctrl, knots));
    ASSERT_EQ(ctrl.length(), 6);
    ASSERT_EQ(knots.length(), 10);
    // The curve passes every fit point at its chord-length parameter.
    double s = 0.0;
    // The parameters accumulate chord lengths 0, √5, √5 + 2 and 2√5 + 2.
    for (int i = 0; i < pts.length(); ++i)
    {
        if (i > 0)
            s += pts[i].distanceTo(pts[i - 1]);
        const KcGePoint3d p = pointOfFit(ctrl, knots, s);
        EXPECT_NEAR(p.x, pts[i].x, 1e-9) << i;
        EXPECT_NEAR(p.y, pts[i].y, 1e-9) << i;
    }
    // The end tangent (0, -1, 0) makes the last leg point straight down.
    EXPECT_NEAR(ctrl[5].x - ctrl[4].x, 0.0, 1e-12);
    EXPECT_LT(ctrl[5].y - ctrl[4].y, 0.0);
}

TEST(KgeSplineFit, NearDuplicatesDroppedBeforeParameters)
{
    KcArray<KcGePoint3d> ctrl;
    KcArray<double> knots;
    ASSERT_TRUE(fitKernelSpline(points3d({{0, 0, 0}, {0.001, 0, 0}, {3, 0, 0}, {3, 0.0005, 0}}), 0.01, kNoTangent,
                                kNoTangent, false, ctrl, knots));
    // With a tolerance of 0.01, (0.001, 0, 0) and (3, 0.0005, 0) are dropped. That leaves two
    // points, 4 control points, a last knot of 3 and an end at (3, 0, 0).
    ASSERT_EQ(ctrl.length(), 4);
    EXPECT_NEAR(knots[7], 3.0, 1e-12);
    EXPECT_NEAR(ctrl[3].x, 3.0, 1e-12);
    EXPECT_NEAR(ctrl[3].y, 0.0, 1e-12);
}

TEST(KgeSplineFit, ClosedFitSharesOneTangentAtBothEnds)
{
    const KcArray<KcGePoint3d> pts = points3d({{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}, {1, 0, 0}});
    KcArray<KcGePoint3d> ctrl;
    KcArray<double> knots;
    // Five points with the last equal to the first give 7 control points. The first and last legs
    // match and point up (+y) at (1, 0).
    ASSERT_TRUE(fitKernelSpline(pts, 1e-10, kNoTangent, kNoTangent, true, ctrl, knots));
    ASSERT_EQ(ctrl.length(), 7);
    const KcGeVector3d first = ctrl[1] - ctrl[0];
    const KcGeVector3d last = ctrl[6] - ctrl[5];
    EXPECT_NEAR(first.x, last.x, 1e-9);
    EXPECT_NEAR(first.y, last.y, 1e-9);
    EXPECT_GT(first.y, 0.0);
}
