/*
 * Tests how spline curves count crossings with a ray, line or segment and report the nearest and
 * farthest hit parameters along it. A periodic cubic on a diamond serves most cases. A degree 5
 * wave is checked line by line against intersectCurvePair and the generic KyQx::lineHitRanges.
 * Edge cases cover a sample lying on the line, a control polygon that is cut while the curve is
 * not, a rational arc, segments too short to have a side, and a spline loop inside a KyQy region.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "KyTestCurves.h"
#include "curvekernel/KyKernelConstants.h"
#include "curvekernel/KyQxPair.h"
#include "curvekernel/KyQy.h"
#include "curvekernel/KySx.h"
#include "curvekernel/KySxXz.h"
#include "curvekernel/KyUndX.h"
#include "curvekernel/KyXlLj.h"
#include "curvekernel/KyYtx.h"
#include "curvekernel/KyZx.h"

namespace
{
// A periodic uniform cubic over the diamond (2,0), (0,2), (-2,0), (0,-2): a
// closed convex curve through (+-4/3, 0) and (0, +-4/3) whose control
// polygon reaches out to +-2.
std::unique_ptr<KyYtx> makeDiamondSpline()
{
    return makeSpline(3, {0, 1, 2, 3}, 4.0,
                      {KcGePoint3d(2, 0, 0), KcGePoint3d(0, 2, 0), KcGePoint3d(-2, 0, 0), KcGePoint3d(0, -2, 0)});
}

// countLineCrossing adds to the count it is given, so start lets a test check accumulation; a
// nonzero return fails the calling test.
int countAlong(const KyQx& curve, const KcGePoint3d& base, const KcGeVector3d& direction, int start = 0)
{
    const KySx ray(base, direction);
    int count = start;
    EXPECT_EQ(0, curve.countLineCrossing(ray, count));
    return count;
}
} // namespace

TEST(SplineCrossings, ClosedSplineCountsOnlyCrossingsAheadOfTheBasePoint)
{
    const auto spline = makeDiamondSpline();
    ASSERT_NE(spline, nullptr);
    const KcGeVector3d right(1, 0, 0);
    // From the left of the curve the ray crosses it twice, from the inside once and from the right
    // never, since only crossings ahead of the base point count.
    EXPECT_EQ(2, countAlong(*spline, KcGePoint3d(-3, 0.3, 0), right));
    EXPECT_EQ(1, countAlong(*spline, KcGePoint3d(0, 0.3, 0), right));
    EXPECT_EQ(0, countAlong(*spline, KcGePoint3d(3, 0.3, 0), right));
    // The first span, which starts at the seam point (-4/3, 0), is swept
    // twice; its crossings still count once.
    EXPECT_EQ(1, countAlong(*spline, KcGePoint3d(0, 0, 0), KcGeVector3d(-1, -0.05, 0)));
    EXPECT_EQ(2, countAlong(*spline, KcGePoint3d(-3, -0.15, 0), KcGeVector3d(1, 0.05, 0)));
    // The count is added to the caller's.
    EXPECT_EQ(7, countAlong(*spline, KcGePoint3d(-3, 0.3, 0), right, 5));
}

TEST(SplineCrossings, LineThroughControlPolygonThatMissesTheCurveFindsNothing)
{
    const auto spline = makeDiamondSpline();
    ASSERT_NE(spline, nullptr);
    // x = 1.8 cuts the diamond polygon (which reaches x = 2) but not the
    // curve (which reaches x = 4/3).
    EXPECT_EQ(0, countAlong(*spline, KcGePoint3d(1.8, -5, 0), KcGeVector3d(0, 1, 0)));
    // Both ends at 1e30 make the line unbounded both ways.
    const KyUndX line(KcGePoint3d(1.8, 0, 0), KcGeVector3d(0, 1, 0), -1e30, 1e30);
    // The slots start at the empty values 1e30 and -1e30, and with no hit they must come back
    // unchanged.
    double nearest = 1e30;
    double farthest = -1e30;
    EXPECT_EQ(0, spline->lineHitRanges(line, false, &nearest, &farthest, nullptr, nullptr));
    EXPECT_EQ(1e30, nearest);
    EXPECT_EQ(-1e30, farthest);
}

TEST(SplineCrossings, CrossingExactlyOnASampleIsNotCounted)
{
    // A polyline spline through (0,-1), (0,0), (0,1): the knot sample at
    // t = 1 lies exactly on y = 0.
    const auto spline = makeSpline(1, {0, 0, 1}, 2.0, {KcGePoint3d(0, -1, 0), KcGePoint3d(0, 0, 0), KcGePoint3d(0, 1, 0)});
    ASSERT_NE(spline, nullptr);
    // The line y = 0 meets the curve exactly at the knot sample (0, 0) and is not counted; y =
    // 0.25 passes between samples and counts once.
    EXPECT_EQ(0, countAlong(*spline, KcGePoint3d(-1, 0, 0), KcGeVector3d(1, 0, 0)));
    EXPECT_EQ(1, countAlong(*spline, KcGePoint3d(-1, 0.25, 0), KcGeVector3d(1, 0, 0)));
}

TEST(SplineCrossings, CountsAgreeWithCurvePairIntersectionAcrossManyLines)
{
    // Degree 5 puts most of each span's 15 samples on forward differences.
    std::vector<KcGePoint3d> points;
    for (int i = 0; i < 9; ++i)
        points.emplace_back(i, 2.0 * std::sin(1.3 * i), 0);
    const auto spline = makeSpline(5, {0, 0, 0, 0, 0, 0, 1, 2, 3}, 4.0, points);
    ASSERT_NE(spline, nullptr);
    // Rays every 0.25 from y = -1.7 are tested. Each crossing count must equal the number of hits
    // intersectCurvePair finds, and the override's hit ranges must match the base class version,
    // called with KyQx::, to 1e-7.
    for (double y = -1.7; y < 1.8; y += 0.25) {
        SCOPED_TRACE(y);
        const KySx ray(KcGePoint3d(-1, y, 0), KcGeVector3d(1, 0, 0));
        KySxXz onLine;
        KySxXz onCurve;
        ASSERT_EQ(0, intersectCurvePair(&ray, spline.get(), onLine, onCurve, 1e-9));
        int count = 0;
        ASSERT_EQ(0, spline->countLineCrossing(ray, count));
        EXPECT_EQ(onLine.count(), count);
        double nearest = 1e30;
        double farthest = -1e30;
        double expectNearest = 1e30;
        double expectFarthest = -1e30;
        ASSERT_EQ(0, spline->lineHitRanges(ray, false, &nearest, &farthest, nullptr, nullptr));
        ASSERT_EQ(0, spline->KyQx::lineHitRanges(ray, false, &expectNearest, &expectFarthest, nullptr, nullptr));
        EXPECT_NEAR(expectNearest, nearest, 1e-7);
        EXPECT_NEAR(expectFarthest, farthest, 1e-7);
    }
}

TEST(SplineCrossings, HitRangesFillTheSlotsSkipNullsAndKeepZeroWithTheFlag)
{
    const auto spline = makeDiamondSpline();
    ASSERT_NE(spline, nullptr);
    // The horizontal line runs through (0, 0.3). The diamond is symmetric in x, so the one hit
    // behind the base point mirrors the one ahead.
    const KyUndX line(KcGePoint3d(0, 0.3, 0), KcGeVector3d(1, 0, 0), -1e30, 1e30);
    double nearestAhead = 1e30;
    double farthestAhead = -1e30;
    // The behind slots start reversed, -1e30 for nearest and 1e30 for farthest, since their
    // parameters are negative.
    double nearestBehind = -1e30;
    double farthestBehind = 1e30;
    ASSERT_EQ(0, spline->lineHitRanges(line, false, &nearestAhead, &farthestAhead, &nearestBehind, &farthestBehind));
    KcGePoint3d p;
    ASSERT_EQ(0, line.evalPoint(nearestAhead, p));
    EXPECT_TRUE(spline->isOn(p, 1e-7));
    EXPECT_GT(nearestAhead, 1.0);
    EXPECT_DOUBLE_EQ(nearestAhead, farthestAhead);
    EXPECT_NEAR(-nearestAhead, nearestBehind, 1e-9);
    EXPECT_DOUBLE_EQ(nearestBehind, farthestBehind);

    // Only the ahead slots, one of them null.
    double onlyFarthest = -1e30;
    ASSERT_EQ(0, spline->lineHitRanges(line, false, nullptr, &onlyFarthest, nullptr, nullptr));
    EXPECT_DOUBLE_EQ(farthestAhead, onlyFarthest);

    double zeroSlot = 0.0;
    // With the flag true a slot holding 0.0 keeps it; with false the same 0.0 is replaced by the
    // farthest hit.
    ASSERT_EQ(0, spline->lineHitRanges(line, true, nullptr, &zeroSlot, nullptr, nullptr));
    EXPECT_EQ(0.0, zeroSlot);
    ASSERT_EQ(0, spline->lineHitRanges(line, false, nullptr, &zeroSlot, nullptr, nullptr));
    EXPECT_DOUBLE_EQ(farthestAhead, zeroSlot);
}

TEST(SplineCrossings, RationalSplineCrossingIsOnTheTrueCircle)
{
    const auto arc = makeRationalQuarterCircle();
    ASSERT_NE(arc, nullptr);
    // Off the diagonal, where the symmetric samples would put a sample
    // exactly on the line.
    const KySx ray(KcGePoint3d(0, 0, 0), KcGeVector3d(1, 0.8, 0));
    double nearest = 1e30;
    ASSERT_EQ(0, arc->lineHitRanges(ray, false, &nearest, nullptr, nullptr, nullptr));
    EXPECT_NEAR(1.0 / std::sqrt(1.64), nearest, 1e-9);
    EXPECT_EQ(1, countAlong(*arc, KcGePoint3d(0, 0, 0), KcGeVector3d(1, 0.8, 0)));
}

TEST(SplineCrossings, LineShorterThanAbout3e5HasNoSide)
{
    const auto spline = makeDiamondSpline();
    ASSERT_NE(spline, nullptr);
    // A segment 2e-5 long is refused with kZeroVector, and neither the count nor the slot is
    // touched; a 4e-5 segment passes.
    const KyZx tooShort(KcGePoint3d(-3, 0.3, 0), KcGePoint3d(-3 + 2e-5, 0.3, 0));
    int count = 4;
    EXPECT_EQ(KyKernel::kZeroVector, spline->countLineCrossing(tooShort, count));
    EXPECT_EQ(4, count);
    double nearest = 1e30;
    EXPECT_EQ(KyKernel::kZeroVector, spline->lineHitRanges(tooShort, false, &nearest, nullptr, nullptr, nullptr));
    EXPECT_EQ(1e30, nearest);
    // Just long enough: the segment itself ends long before the curve.
    const KyZx shortSegment(KcGePoint3d(-3, 0.3, 0), KcGePoint3d(-3 + 4e-5, 0.3, 0));
    EXPECT_EQ(0, spline->countLineCrossing(shortSegment, count));
}

TEST(SplineCrossings, SplineLoopInARegionClassifiesPoints)
{
    auto loop = std::make_unique<KyXlLj>();
    // The loop takes ownership of the released spline and is updated before it is queried.
    ASSERT_EQ(0, loop->appendCurve(makeDiamondSpline().release(), true));
    ASSERT_EQ(0, loop->update());
    int count = 0;
    const KySx ray(KcGePoint3d(-3, 0.3, 0), KcGeVector3d(1, 0, 0));
    ASSERT_EQ(0, loop->countLineCrossings(ray, count));
    EXPECT_EQ(2, count);

    KyQy region;
    ASSERT_EQ(0, region.append(loop.release()));
    int result = -1;
    // (0.2, -0.1) lies inside the curve and yields 2; (1.6, 0.1) lies past its reach of 4/3 and
    // yields 0.
    ASSERT_EQ(0, region.classifyPoint(KcGePoint3d(0.2, -0.1, 0), 1e-6, result));
    EXPECT_EQ(2, result);
    ASSERT_EQ(0, region.classifyPoint(KcGePoint3d(1.6, 0.1, 0), 1e-6, result));
    EXPECT_EQ(0, result);
}
