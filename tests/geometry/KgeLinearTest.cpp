/*
 * Exercises the 2D linear entities (unbounded line, ray and segment) through intersection,
 * parallel and perpendicular tests, membership, parameter queries, lengths, boxes, equality,
 * transforms, derivatives and sampling. All the tests share the single tolerance kTol. Offsets of
 * 5e-8 (inside it) and 2e-7 (outside it) pick the cases either side of that tolerance. Outputs
 * that must stay unchanged on failure are preset to other values and checked after the call.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "geometry/KgeGeometryHelpers.h"
#include "geometry/KgeLine.h"
#include "geometry/KgeLineSeg.h"
#include "geometry/KgeRay.h"

namespace
{
const KcGeTol kTol;   // (1e-7, 1e-7)
} // namespace

TEST(KgeLinear, SegmentIntersectionHonoursTheIntervals)
{
    const KgeLineSeg base(KcGePoint2d(0, 0), KcGePoint2d(1, 0));
    const struct {
        double x;
        bool meets;
    } crossings[] = {
        {0.5, true},
        {1.0 + 5e-8, true},    // outside [0, 1] but within equalPoint of the end point
        {-5e-8, true},
        {1.0 + 2e-7, false},
        {2.0, false},
    };
    // Each vertical segment x = c.x crosses the base's line at (c.x, 0). The answer depends on
    // whether that point lies on the base segment, allowing the tolerance at its ends.
    for (const auto& c : crossings) {
        const KgeLineSeg other(KcGePoint2d(c.x, -1), KcGePoint2d(c.x, 1));
        KcGePoint2d out;
        EXPECT_EQ(base.intersectWith(other, out, kTol), c.meets) << c.x;
        // The crossing point is written out even when the answer is false.
        EXPECT_NEAR(out.x, c.x, 1e-15);
        EXPECT_EQ(out.y, 0.0);
    }
}

TEST(KgeLinear, LinesMeetAnywhereAndParallelsNever)
{
    const KgeLine line(KcGePoint2d(0, 0), KcGePoint2d(1, 1));
    const KgeRay ray(KcGePoint2d(10, 0), KcGePoint2d(11, -1));
    KcGePoint2d out;
    // y = x meets the ray's line y = 10 − x at (5, 5).
    ASSERT_TRUE(line.intersectWith(ray, out, kTol));
    EXPECT_DOUBLE_EQ(out.x, 5.0);
    EXPECT_DOUBLE_EQ(out.y, 5.0);

    // The ray's start is not enforced: the crossing behind its base point counts.
    const KgeRay behind(KcGePoint2d(10, 0), KcGePoint2d(11, 1));
    // The ray's line is y = x − 10, which reaches the y axis at y = −10, before the ray's base
    // point.
    EXPECT_TRUE(KgeLine(KcGePoint2d(0, 0), KcGePoint2d(0, 1)).intersectWith(behind, out, kTol));
    EXPECT_DOUBLE_EQ(out.y, -10.0);

    const KcGePoint2d before(7, 8);
    out = before;
    // Its direction (−2, −2) is parallel to y = x, so the call fails and out keeps (7, 8).
    const KgeLine parallel(KcGePoint2d(0, 1), KcGePoint2d(-2, -1));
    EXPECT_FALSE(line.intersectWith(parallel, out, kTol));
    EXPECT_EQ(out.x, before.x);
    EXPECT_EQ(out.y, before.y);
}

TEST(KgeLinear, ParallelAndPerpendicularTests)
{
    const KgeLine x(KcGePoint2d(0, 0), KcGeVector2d(1, 0));
    // Direction (1e-8, 1) is 1e-8 rad from perpendicular, within 1e-7. 1e-6 is outside it.
    EXPECT_TRUE(x.isPerpendicularTo(KgeLine(KcGePoint2d(5, 5), KcGeVector2d(1e-8, 1)), kTol));
    EXPECT_FALSE(x.isPerpendicularTo(KgeLine(KcGePoint2d(5, 5), KcGeVector2d(1e-6, 1)), kTol));
    // The opposite direction still counts as parallel. (2, 5e-8) is about 2.5e-8 rad off, within
    // tolerance. (1, 1e-6) is too far.
    EXPECT_TRUE(x.isParallelTo(KgeLine(KcGePoint2d(0, 3), KcGeVector2d(-5, 0)), kTol));
    EXPECT_TRUE(x.isParallelToLinear(KgeLine(KcGePoint2d(0, 3), KcGeVector2d(2, 5e-8)), kTol));
    EXPECT_FALSE(x.isParallelTo(KgeLine(KcGePoint2d(0, 3), KcGeVector2d(1, 1e-6)), kTol));

    KgeLine perp;
    // The perpendicular keeps the given point as its base, and its raw direction has y = −1.
    x.getPerpLine(KcGePoint2d(2, 3), perp);
    EXPECT_EQ(perp.pointOnLine().x, 2.0);
    EXPECT_EQ(perp.rawDirection().y, -1.0);
}

TEST(KgeLinear, UnboundedLineBoxIsItsOriginAndZeroDirectionIsOnlyItsOrigin)
{
    const KgeLine line(KcGePoint2d(3, 4), KcGeVector2d(1, 1));
    KgeBox2d box;
    // An unbounded line's box collapses to its base point.
    line.boundBlock(box, nullptr);
    EXPECT_EQ(box.minX, 3.0);
    EXPECT_EQ(box.maxX, 3.0);
    EXPECT_EQ(box.minY, 4.0);
    EXPECT_EQ(box.maxY, 4.0);

    // A zero direction makes a line that holds only its base point, within the tolerance.
    const KgeLine dot(KcGePoint2d(3, 4), KcGeVector2d(0, 0));
    EXPECT_TRUE(dot.isOn(KcGePoint2d(3, 4 + 5e-8), kTol));
    EXPECT_FALSE(dot.isOn(KcGePoint2d(3, 4.001), kTol));
    EXPECT_EQ(dot.direction().x, 0.0);
    double param = 9.0;
    // paramOf fails but still writes 0. The closest point is the base point.
    EXPECT_FALSE(dot.paramOf(KcGePoint2d(5, 5), param));
    EXPECT_EQ(param, 0.0);
    EXPECT_EQ(dot.closestPointTo(KcGePoint2d(5, 5)).x, 3.0);
}

TEST(KgeLinear, SegmentStaysWithinItsInterval)
{
    const KgeLineSeg seg(KcGePoint2d(1, 1), KcGePoint2d(3, 1));
    EXPECT_TRUE(seg.isOn(KcGePoint2d(2, 1 + 5e-8), kTol));
    EXPECT_FALSE(seg.isOn(KcGePoint2d(4, 1), kTol));
    // The unbounded line through the same points does contain (4, 1).
    EXPECT_TRUE(KgeLine(KcGePoint2d(1, 1), KcGePoint2d(3, 1)).isOn(KcGePoint2d(4, 1), kTol));

    double param = 0.0;
    // closestParam clamps to the segment's end, 1. paramOf reports the unclamped (9 − 1)/2 = 4.
    ASSERT_TRUE(seg.closestParam(KcGePoint2d(9, 5), nullptr, param));
    EXPECT_EQ(param, 1.0);
    ASSERT_TRUE(seg.paramOf(KcGePoint2d(9, 5), param));
    EXPECT_EQ(param, 4.0);

    EXPECT_DOUBLE_EQ(seg.totalLength(), 2.0);
    // The segment is 2 long per unit of parameter, so the span 0.25 to 0.75 measures 1.
    EXPECT_DOUBLE_EQ(seg.length(0.25, 0.75), 1.0);
    // Going back a length of 1 from parameter 1 at 2 units per parameter lands on 0.5.
    EXPECT_DOUBLE_EQ(seg.paramAtLength(1.0, 1.0, false), 0.5);
    // An unbounded line reports a total length of 0.
    EXPECT_EQ(KgeLine(KcGePoint2d(1, 1), KcGePoint2d(3, 1)).totalLength(), 0.0);

    KgeBox2d box;
    seg.boundBlock(box, nullptr);
    EXPECT_EQ(box.maxX, 3.0);
    EXPECT_EQ(seg.endPoint().x, 3.0);
}

TEST(KgeLinear, SegmentEqualityComparesKindPointsAndParameters)
{
    const KcGePoint2d p1(1, 2), p2(4, 6);
    KgeLineSeg reset;
    // A default segment reset with set compares equal to one constructed from the same points.
    reset.set(p1, p2);
    EXPECT_TRUE(reset.isEqualTo(KgeLineSeg(p1, p2), kTol));

    KgeLineSeg trimmed(p1, p2);
    KcGeInterval range = kgeUnboundedInterval();
    range.set(0.0, 0.5);   // the flags are not looked at
    // Over [0, 0.5] the segment ends at x = 1 + 0.5·(4 − 1) = 2.5.
    ASSERT_TRUE(trimmed.setInterval(range));
    EXPECT_FALSE(trimmed.isEqualTo(reset, kTol));
    EXPECT_EQ(trimmed.endPoint().x, 2.5);
    // A line is not equal to a segment through the same points. A line through p1 and p2 is
    // expected to equal a ray whose second point lies within tolerance of p2.
    EXPECT_FALSE(KgeLine(p1, p2).isEqualTo(reset, kTol));
    EXPECT_TRUE(KgeLine(p1, p2).isEqualTo(KgeRay(p1, KcGePoint2d(4, 6 + 5e-8)), kTol));
}

TEST(KgeLinear, TransformAndFamilyOperations)
{
    KgeLine line(KcGePoint2d(1, 0), KcGeVector2d(0, 2));
    KcGeMatrix2d shiftScale;
    shiftScale(0, 0) = 3.0;
    shiftScale(1, 1) = 3.0;
    shiftScale(0, 2) = 1.0;
    // Scale 3 then shift x by 1: the base (1, 0) becomes (4, 0) and the raw direction (0, 2)
    // becomes (0, 6). The normalised direction keeps unit length.
    line.transformBy(shiftScale);
    EXPECT_EQ(line.pointOnLine().x, 4.0);
    EXPECT_EQ(line.rawDirection().y, 6.0);
    EXPECT_EQ(line.direction().y, 1.0);

    KcGeVector2d values[4];
    values[3] = KcGeVector2d(9, 9);
    // At t = 0.5 the point is (4, 3), the first derivative is (0, 6), and higher orders are
    // written as zero, overwriting the (9, 9) in values[3].
    line.evaluate(0.5, 3, values);
    EXPECT_EQ(values[0].y, 3.0);
    EXPECT_EQ(values[1].y, 6.0);
    EXPECT_EQ(values[3].x, 0.0);

    double param = 5.0;
    // Against a default-constructed line, the expected parameter is 0 and the closest point is
    // this line's base (4, 0).
    const KcGePoint2d closest = line.closestPointTo(KgeLine(), kTol, param, nullptr, nullptr);
    EXPECT_EQ(param, 0.0);
    EXPECT_EQ(closest.x, 4.0);

    KcArray<KcGePoint2d> points;
    KcArray<double> params;
    // A line sampled over [−1, 1] gives just its two end points. At −1, y = 0 − 6 = −6.
    ASSERT_TRUE(line.getSamplePoints(-1.0, 1.0, 0.0, points, &params));
    ASSERT_EQ(points.length(), 2);
    EXPECT_EQ(points[0].y, -6.0);
    EXPECT_EQ(params[1], 1.0);
}
