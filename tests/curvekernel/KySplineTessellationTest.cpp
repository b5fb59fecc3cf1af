/*
 * Tests spline tessellation, extents and on-curve checks against direct evaluation and closed-form
 * counts. Each test sends a curve's samples into a recording sink, then checks the parameters,
 * points, counts and status codes that come back. The local helpers do three jobs. One builds a
 * clamped cubic over a zig-zag of points. One is a sink that halts the run after a set number of
 * points. One samples a box densely, and this box is the reference for the exact extents.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "KyKernelTestHelpers.h"
#include "KyTestCurves.h"
#include "curvekernel/Ky4DSz.h"
#include "curvekernel/KyCsHc.h"
#include "curvekernel/KyFS.h"
#include "curvekernel/KyFw.h"
#include "curvekernel/KyKernelConstants.h"
#include "curvekernel/KySplineTessellation.h"
#include "curvekernel/KySxXz.h"
#include "curvekernel/KyYtx.h"
#include "curvekernel/KyYtxKzHc.h"

namespace
{
// A clamped cubic on the given stored knots over as many points on a wave.
std::unique_ptr<KyYtx> cubicOnKnots(const std::vector<double>& knots, double end)
{
    // Point i sits at x = i and alternates in sign in y, growing by 0.3 per step; z = 0.1 i. For
    // example, i = 3 gives (3, -1.9, 0.3), which the corner test expects at knot 1.
    std::vector<KcGePoint3d> points;
    for (std::size_t i = 0; i < knots.size(); ++i)
        points.emplace_back(double(i), (i % 2 == 0 ? 1.0 : -1.0) * (1 + 0.3 * i), 0.1 * i);
    // The knot list sets the point count, one control point per stored knot.
    return makeSpline(3, knots, end, points);
}

bool contains(const std::vector<double>& values, double x)
{
    // The comparison is exact, so it only finds values the tessellation emits bit for bit, such as
    // knot values.
    return std::find(values.begin(), values.end(), x) != values.end();
}

// A sink that stops the tessellation at its n-th point.
class StoppingSink : public KyRecordingSink
{
public:
    explicit StoppingSink(std::size_t stopAt) : m_stopAt(stopAt) {}
    int addPoint(const KcGePoint3d& point, double t) override
    {
        KyRecordingSink::addPoint(point, t);
        // Any non-zero return from addPoint ends the run. The tests expect tessellate to pass this
        // 5 back and to stop with exactly m_stopAt points recorded.
        return points.size() == m_stopAt ? 5 : 0;
    }

private:
    // The number of recorded points at which addPoint starts returning 5.
    std::size_t m_stopAt;
};

// The box of the curve's points at 100001 even parameters, mapped.
KyFw sampledBox(const KyQx& curve, const KyBianH* transform)
{
    KyFw box;
    // The range is split into 100000 even intervals, which gives 100001 samples including both
    // ends. The dense reference box is compared to exact extents at 1e-8.
    const int n = 100000;
    for (int i = 0; i <= n; ++i) {
        KcGePoint3d p;
        curve.evalPoint(curve.startParam() + i * (curve.endParam() - curve.startParam()) / n, p);
        // The transform is applied before the point is added, so the box bounds the mapped points,
        // not the mapped box.
        box.addPointTransformed(p, transform);
    }
    return box;
}
} // namespace

TEST(SplineTessellation, DegreeOneGivesOneSegmentPerSpan)
{
    // A degree-one spline on knots {0,0,1,2,3} with end 4 is a polyline, so the samples are
    // exactly its knots 0..4.
    const auto polyline = makeSpline(1, {0, 0, 1, 2, 3}, 4,
                                     {KcGePoint3d(0, 0, 0), KcGePoint3d(1, 1, 0), KcGePoint3d(2, 0, 0),
                                      KcGePoint3d(3, 1, 0), KcGePoint3d(4, 0, 0)});
    ASSERT_NE(polyline, nullptr);
    KyRecordingSink sink(true);
    ASSERT_EQ(polyline->tessellate(1e-6, nullptr, sink), 0);
    EXPECT_EQ(sink.params, (std::vector<double>{0, 1, 2, 3, 4}));
    expectPoint(sink.points[3], 3, 1, 0);

    KyRecordingSink part;
    // A partial range keeps the interior knots and adds its own ends 0.5 and 3.5.
    ASSERT_EQ(polyline->tessellateRange(0.5, 3.5, 1e-6, nullptr, part), 0);
    EXPECT_EQ(part.params, (std::vector<double>{0.5, 1, 2, 3, 3.5}));
}

TEST(SplineTessellation, CornerKnotsAreAmongTheSamples)
{
    // The triple interior knot at 1 makes a corner at control point 3. The corner must be sampled
    // exactly, at (3, -1.9, 0.3).
    const auto one = cubicOnKnots({0, 0, 0, 0, 1, 1, 1, 2}, 3);
    KyRecordingSink sink;
    ASSERT_EQ(one->tessellate(0.01, nullptr, sink), 0);
    ASSERT_TRUE(contains(sink.params, 1));
    const auto at = std::find(sink.params.begin(), sink.params.end(), 1.0) - sink.params.begin();
    expectPoint(sink.points[at], 3, -1.9, 0.3);

    // Triple knots at 1 and 2 split the curve into three pieces over 0..3.
    const auto two = cubicOnKnots({0, 0, 0, 0, 1, 1, 1, 2, 2, 2}, 3);
    KyRecordingSink both;
    ASSERT_EQ(two->tessellate(0.01, nullptr, both), 0);
    EXPECT_TRUE(contains(both.params, 1));
    EXPECT_TRUE(contains(both.params, 2));
    EXPECT_EQ(both.params.front(), 0);
    EXPECT_EQ(both.params.back(), 3);
    // Every piece is sampled inside, not only at its ends.
    for (const double from : {0.0, 1.0, 2.0})
        EXPECT_TRUE(std::any_of(both.params.begin(), both.params.end(),
                                [from](double t) { return t > from && t < from + 1; }))
            << from;
    EXPECT_TRUE(std::is_sorted(both.params.begin(), both.params.end()));
}

TEST(SplineTessellation, ForwardDifferencesMatchDirectEvaluation)
{
    auto arc = makeRationalQuarterCircle();
    const auto cubic = makeClampedCubic();
    // Both a rational arc and a plain cubic go through the stepped evaluation. Each emitted point
    // must match evalPoint at its parameter to 1e-9.
    for (const KyYtx* spline : {static_cast<const KyYtx*>(arc.get()), static_cast<const KyYtx*>(cubic.get())}) {
        KyRecordingSink sink;
        ASSERT_EQ(spline->tessellate(1e-5, nullptr, sink), 0);
        // More than 40 steps make sure any drift would have time to build up.
        ASSERT_GT(sink.points.size(), 40u);
        for (std::size_t i = 0; i < sink.points.size(); ++i) {
            KcGePoint3d p;
            ASSERT_EQ(spline->evalPoint(sink.params[i], p), 0);
            expectPoint(sink.points[i], p.x, p.y, p.z, 1e-9);
            if (i > 0) {
                EXPECT_GT(sink.params[i], sink.params[i - 1]);
            }
        }
    }
    // The arc's chords stay within the tolerance of the circle.
    KyRecordingSink coarse;
    ASSERT_EQ(arc->tessellate(1e-3, nullptr, coarse), 0);
    for (std::size_t i = 1; i < coarse.points.size(); ++i) {
        // The chord midpoint of a unit circle lies 1 - |mid| inside the circle, which is the
        // chord's sagitta.
        const KcGePoint3d mid = coarse.points[i - 1] + (coarse.points[i] - coarse.points[i - 1]) / 2;
        EXPECT_LT(1 - mid.asVector().length(), 1e-3);
    }
}

TEST(SplineTessellation, SegmentCountsFollowTheControlPolygonAndAreCapped)
{
    const auto spline = makeClampedCubic();
    // A straight triple needs one segment; a bent one the root of its bend
    // over the tolerance, plus the degree.
    EXPECT_EQ(spanSegmentCount(KcGePoint3d(0, 0, 0), KcGePoint3d(1, 1, 0), KcGePoint3d(2, 2, 0), 1, 1, 1, 3, 0.01), 1);
    EXPECT_EQ(spanSegmentCount(KcGePoint3d(0, 0, 0), KcGePoint3d(1, 1, 0), KcGePoint3d(2, 0, 0), 1, 1, 1, 3, 0.01),
              10 + 3);
    // A zero tolerance also falls back to one segment instead of dividing by it.
    EXPECT_EQ(spanSegmentCount(KcGePoint3d(0, 0, 0), KcGePoint3d(1, 1, 0), KcGePoint3d(2, 0, 0), 1, 1, 1, 3, 0), 1);
    // The member form for span 0 must match the free form on the triple (0,0,0), (1,2,0), (3,3,0).
    EXPECT_EQ(spline->spanSegmentCount(0, 0.01), spanSegmentCount(KcGePoint3d(0, 0, 0), KcGePoint3d(1, 2, 0),
                                                                  KcGePoint3d(3, 3, 0), 1, 1, 1, 3, 0.01));

    // 32767 / (4 * 6) = 1365 segments per span at most, over 3 spans.
    KyRecordingSink sink;
    ASSERT_EQ(spline->tessellate(1e-8, nullptr, sink), 0);
    // Neighbouring spans share their joining point, hence the single extra point for the final
    // end.
    EXPECT_EQ(sink.points.size(), 3u * 1365u + 1u);
}

TEST(SplineTessellation, SinkStatusStopsIt)
{
    const auto spline = makeClampedCubic();
    // The sink halts on its third point, and the 5 it returns becomes tessellate's result.
    StoppingSink sink(3);
    EXPECT_EQ(spline->tessellate(0.01, nullptr, sink), 5);
    EXPECT_EQ(sink.points.size(), 3u);

    KyFS shift;
    // The frame only lifts by 10 in z, so the end point (7,0,0) arrives at (7,0,10).
    shift.setFrame(KcGePoint3d(0, 0, 10), KcGeVector3d(1, 0, 0), KcGeVector3d(0, 1, 0), nullptr, false);
    Ky4DSz collected;
    ASSERT_EQ(spline->tessellate(0.01, &shift, collected), 0);
    // The collecting sink keeps points and parameters in parallel arrays of equal count.
    ASSERT_EQ(collected.points().count(), collected.params().count());
    expectPoint(collected.points()[collected.points().count() - 1], 7, 0, 10);
    EXPECT_TRUE(collected.skipsFirstPoint(0, 1));
}

TEST(SplineTessellation, SampleParamsFillEverySpan)
{
    const auto spline = makeClampedCubic();
    KySxXz params;
    // With no bounds, each of the 3 spans gets seeds at its quarter points. That gives 0.25, 0.5,
    // 0.75, then 1.25 at index 3, and so on up to 2.75 at index 8.
    ASSERT_EQ(spline->sampleParams(params, nullptr, nullptr), 0);
    ASSERT_EQ(params.count(), 9);
    EXPECT_EQ(params[0], 0.25);
    EXPECT_EQ(params[3], 1.25);
    EXPECT_EQ(params[8], 2.75);

    // Reaching past the ends adds seeds on the extensions.
    KySxXz wide;
    const double from = -1;
    const double to = 4;
    // Bounds past both ends add two seeds at each end, -1.5 and 0 before and 3 and 4.5 after, for
    // 9 + 4 = 13.
    ASSERT_EQ(spline->sampleParams(wide, &from, &to), 0);
    ASSERT_EQ(wide.count(), 13);
    EXPECT_EQ(wide[0], -1.5);
    EXPECT_EQ(wide[1], 0);
    EXPECT_EQ(wide[11], 3);
    EXPECT_EQ(wide[12], 4.5);

    const auto eight = makeFigureEightSpline();
    KySxXz loop;
    ASSERT_EQ(eight->sampleParams(loop, nullptr, nullptr), 0);
    EXPECT_EQ(loop.count(), 18);
}

TEST(SplineExtents, ControlPointsOrTrueExtremes)
{
    // Bulges beyond its end points in X on both sides, and up in Y.
    const auto spline = makeClampedCubic({KcGePoint3d(0, 0, 0), KcGePoint3d(-2, 2, 0), KcGePoint3d(6, 2, 1),
                                          KcGePoint3d(4, 0, 0)});
    KyFw hull;
    // Mode 0 bounds the control points, so the box takes their coordinates -2, 6 and 2.
    ASSERT_EQ(spline->addToExtents(0, false, hull, nullptr), 0);
    EXPECT_EQ(hull.xmin, -2);
    EXPECT_EQ(hull.xmax, 6);
    EXPECT_EQ(hull.ymax, 2);

    KyFw box;
    // Mode 1 finds the true extremes, which must match the dense sample and still exceed the end
    // points 0 and 4.
    ASSERT_EQ(spline->addToExtents(1, false, box, nullptr), 0);
    const KyFw sampled = sampledBox(*spline, nullptr);
    EXPECT_NEAR(box.xmin, sampled.xmin, 1e-8);
    EXPECT_NEAR(box.xmax, sampled.xmax, 1e-8);
    EXPECT_NEAR(box.ymax, sampled.ymax, 1e-8);
    EXPECT_LT(box.xmin, 0);
    EXPECT_GT(box.xmax, 4);

    // Through a shear the extremes are those of the mapped points.
    KyFS shear;
    // The y axis (0.3, 1, 0) is not perpendicular to x, so the frame shears. The extremes then
    // have to be found on the mapped curve.
    shear.setFrame(KcGePoint3d(1, 1, 0), KcGeVector3d(1, 0, 0), KcGeVector3d(0.3, 1, 0), nullptr, false);
    KyFw sheared;
    ASSERT_EQ(spline->addToExtents(1, false, sheared, &shear), 0);
    const KyFw expected = sampledBox(*spline, &shear);
    EXPECT_NEAR(sheared.xmin, expected.xmin, 1e-8);
    EXPECT_NEAR(sheared.xmax, expected.xmax, 1e-8);
    EXPECT_NEAR(sheared.ymax, expected.ymax, 1e-8);

    // The cached box of the interface is the same.
    KyFw cached;
    // The cached box must equal the mode-1 result.
    spline->getExtents(cached);
    EXPECT_EQ(cached.xmax, box.xmax);
}

TEST(SplineExtents, ExtremeFunctionIsTheDerivativeAlongTheProbe)
{
    const auto spline = makeClampedCubic();
    // The function's zero is where the curve's derivative along the probe direction (0,1,0)
    // vanishes, found here by Newton from 1.0.
    const KyYtxKzYs slope(*spline, KcGeVector3d(0, 1, 0));
    EXPECT_EQ(slope.startParam(), 0);
    EXPECT_EQ(slope.endParam(), 3);
    double root = 0;
    ASSERT_EQ(slope.solveNewton(1.0, root), 0);
    KcGeVector3d d[3];
    ASSERT_EQ(spline->evalDerivatives(root, 2, d), 0);
    EXPECT_NEAR(d[1].y, 0, 1e-9);
    const auto eight = makeFigureEightSpline();
    const KyYtxKzYs around(*eight, KcGeVector3d(1, 0, 0));
    // For the figure eight, the function's range is expected to be -18..24.
    EXPECT_EQ(around.startParam(), -18);
    EXPECT_EQ(around.endParam(), 24);
}

TEST(SplineIsOn, PointsOnTheCurveAndNearChords)
{
    const auto spline = makeClampedCubic();
    KcGePoint3d on;
    ASSERT_EQ(spline->evalPoint(1.37, on), 0);
    EXPECT_TRUE(spline->isOn(on, 1e-6));
    // An offset of 5e-4 lies within tolerance 1e-3; 2e-3 does not.
    EXPECT_TRUE(spline->isOn(on + KcGeVector3d(0, 0, 5e-4), 1e-3));
    EXPECT_FALSE(spline->isOn(on + KcGeVector3d(0, 0, 2e-3), 1e-3));

    // Two samples a quarter circle apart: their chord's middle lies 0.29 from
    // the circle.
    const KyTestCircle circle(KcGePoint3d(0, 0, 0), 1);
    const KcGePoint3d middle(0.5, 0.5, 0);
    // A chord midpoint 0.29 from the circle fails the 0.25 tolerance and is not found.
    KyCsHc tight(circle, middle, 0.25);
    EXPECT_EQ(tight.addPoint(KcGePoint3d(1, 0, 0), 0), 0);
    EXPECT_EQ(tight.addPoint(KcGePoint3d(0, 1, 0), KyKernel::kHalfPi), 0);
    EXPECT_FALSE(tight.found());
    KyCsHc loose(circle, middle, 0.35);
    EXPECT_EQ(loose.addPoint(KcGePoint3d(1, 0, 0), 0), 0);
    // Within 0.35 the second point is accepted, and addPoint reports it with 14.
    EXPECT_EQ(loose.addPoint(KcGePoint3d(0, 1, 0), KyKernel::kHalfPi), 14);
    EXPECT_TRUE(loose.found());
}
