/*
 * Tests three straight curve types through the shared curve interface. KyZx is exercised as a
 * two-point segment. KySx is exercised as a ray from a base point along a direction. KyUndX is
 * exercised as a line whose parameter range may be finite or infinite. The checks cover
 * closed-form evaluation and lengths, closest points and feet, the byte image, trimming and range
 * edits, tessellation into a recording sink, offsets, conversion to lines, plane projection and
 * visitor dispatch. Curves without an end refuse length and end operations with -1 or kNoResult.
 * They tessellate to the point where they leave a box at ±32767.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "KyKernelTestHelpers.h"
#include "KyTestCurves.h"
#include "curvekernel/KyCcq.h"
#include "curvekernel/KyDSz.h"
#include "curvekernel/KyFS.h"
#include "curvekernel/KyFw.h"
#include "curvekernel/KyKernelConstants.h"
#include "curvekernel/KyPm.h"
#include "curvekernel/KySx.h"
#include "curvekernel/KySxXz.h"
#include "curvekernel/KyUndX.h"
#include "curvekernel/KyZx.h"

namespace
{
// A short name for the kernel's infinity, used both as a parameter bound and as the expected
// output of refused measures.
const double kInf = KyKernel::kInfinity;

// Records which visit a curve dispatched into.
class VisitRecorder : public KyCcq
{
public:
    // Each visit records which method ran and returns 5. A 5 from accept therefore proves a visit
    // happened, while 0 or -1 means the curve refused.
    int visitCurve(KyQx& curve) override { return record("curve", curve); }
    int visitSegment(KyZx& segment) override { return record("segment", segment); }
    int visitLine(KyUndX& line) override { return record("line", line); }

    // This stays empty when no visit ran, which the ray and unbounded line tests rely on.
    std::string last;
    KcGePoint3d start;

private:
    int record(const char* what, KyQx& curve)
    {
        last = what;
        // The start point shows which curve the visitor actually got. For a bounded line, this is
        // the segment standing in for it.
        curve.startPoint(start);
        return 5;
    }
};
} // namespace

TEST(Segment, EvaluatesAndMeasuresInClosedForm)
{
    // The direction (3,4,0) has length 5. At t = 0.5 the point is base + 0.5 dir = (2.5,4,3).
    const KyZx segment(KcGePoint3d(1, 2, 3), KcGePoint3d(4, 6, 3));
    KcGePoint3d p;
    KcGeVector3d d[3];
    ASSERT_EQ(segment.evalDerivatives(0.5, 2, d), 0);
    expectVector(d[0], 2.5, 4, 3);
    expectVector(d[1], 3, 4, 0);
    expectVector(d[2], 0, 0, 0);
    // evalPoint does not clamp: t = 2 extrapolates to (1,2,3) + 2 (3,4,0) = (7,10,3).
    segment.evalPoint(2, p);
    expectPoint(p, 7, 10, 3);
    double length = 0;
    segment.length(length);
    EXPECT_EQ(length, 5);
    // The kinds are 0 for the segment, 1 for the ray and 2 for the line, as the other tests show.
    EXPECT_EQ(segment.kind(), 0);
    EXPECT_EQ(segment.complexity(), 1);
    EXPECT_FALSE(segment.isDegenerate());

    double twiceArea = 0;
    // The counter-clockwise triangle (0,0), (2,0), (0,2) has area 2, so the edges add 4 to the
    // twice-area sum.
    const KyZx edges[3] = {KyZx(KcGePoint3d(0, 0, 0), KcGePoint3d(2, 0, 0)),
                           KyZx(KcGePoint3d(2, 0, 0), KcGePoint3d(0, 2, 0)),
                           KyZx(KcGePoint3d(0, 2, 0), KcGePoint3d(0, 0, 0))};
    for (const KyZx& e : edges)
        e.addSignedArea2(twiceArea, nullptr);
    EXPECT_EQ(twiceArea, 4);
}

TEST(Segment, ClosestPointFallsBackToEndsAndDegenerateAnswersStart)
{
    const KyZx segment(KcGePoint3d(0, 0, 0), KcGePoint3d(2, 0, 0));
    KcGePoint3d closest;
    double t = -5, distance = 0;
    // The foot of (3,1,0) lies at t = 1.5, outside 0..1, so the strict query refuses.
    // closestPointTo then falls back to the end: t = 1, distance √2.
    EXPECT_EQ(segment.closestPointExcept(KcGePoint3d(3, 1, 0), closest, t, distance, 1e-9, kInf),
              KyKernel::kNoResult);
    ASSERT_EQ(segment.closestPointTo(KcGePoint3d(3, 1, 0), closest, t, distance, false), 0);
    EXPECT_EQ(t, 1);
    expectPoint(closest, 2, 0, 0);
    EXPECT_NEAR(distance, std::sqrt(2.0), 1e-12);

    // Inside the segment, (0.5,1,0) has its foot at t = 0.25 at distance 1.
    ASSERT_EQ(segment.closestPointExcept(KcGePoint3d(0.5, 1, 0), closest, t, distance, 1e-9, kInf), 0);
    EXPECT_EQ(t, 0.25);
    EXPECT_EQ(distance, 1);
    EXPECT_EQ(segment.closestPointExcept(KcGePoint3d(0.5, 1, 0), closest, t, distance, 1e-9, 0.2500005),
              KyKernel::kNoResult);

    // A zero-length segment answers every query with its start point and t = 0. t is preset to 9
    // to show it is overwritten.
    const KyZx dot(KcGePoint3d(1, 1, 1), KcGePoint3d(1, 1, 1));
    EXPECT_TRUE(dot.isDegenerate());
    ASSERT_EQ(dot.closestPointExcept(KcGePoint3d(5, 5, 5), closest, t, distance, 1e-9, kInf), 0);
    EXPECT_EQ(t, 0);
    expectPoint(closest, 1, 1, 1);
    t = 9;
    ASSERT_EQ(dot.closestPointTo(KcGePoint3d(-3, 0, 2), closest, t, distance, true), 0);
    EXPECT_EQ(t, 0);
    expectPoint(closest, 1, 1, 1);
    t = 9;
    ASSERT_EQ(dot.perpendicularFoot(KcGePoint3d(0, 5, 0), nullptr, closest, t), 0);
    EXPECT_EQ(t, 0);
    EXPECT_TRUE(dot.isOn(KcGePoint3d(1, 1, 1), 1e-9));
}

TEST(Segment, ByteImageIsZeroThenBothPoints)
{
    const KyZx segment(KcGePoint3d(1, 2, 3), KcGePoint3d(4, 5, 6));
    // The 52 bytes are a 4-byte zero head followed by six doubles: the start, then the end.
    ASSERT_EQ(segment.writeSize(), 52);
    unsigned char buffer[64] = {};
    unsigned char* cursor = buffer;
    // writeTo advances the cursor past what it wrote, so the cursor difference is the bytes
    // written.
    ASSERT_EQ(segment.writeTo(cursor), 0);
    EXPECT_EQ(cursor - buffer, 52);
    int32_t head = -1;
    std::memcpy(&head, buffer, 4);
    EXPECT_EQ(head, 0);
    double coords[6];
    std::memcpy(coords, buffer + 4, sizeof(coords));
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(coords[i], i + 1.0);
}

TEST(Segment, TrimSetParamsReverseAndTranslate)
{
    KyZx segment(KcGePoint3d(0, 0, 0), KcGePoint3d(4, 0, 0));
    KyQx* result = nullptr;
    // A reversed range is refused with kInvalidInput, and the output pointer is cleared.
    EXPECT_EQ(segment.trimTo(0.75, 0.25, result), KyKernel::kInvalidInput);
    EXPECT_EQ(result, nullptr);
    // A valid trim edits in place and hands back the same object. 0.25..0.75 of (0,0)-(4,0) gives
    // (1,0)-(3,0).
    ASSERT_EQ(segment.trimTo(0.25, 0.75, result), 0);
    EXPECT_EQ(result, &segment);
    KcGePoint3d a, b;
    segment.endPoints(a, b);
    expectPoint(a, 1, 0, 0);
    expectPoint(b, 3, 0, 0);
    segment.reverse();
    segment.endPoints(a, b);
    expectPoint(a, 3, 0, 0);
    segment.translateBy(KcGeVector3d(0, 1, 0));
    // After reverse and translate the segment runs (3,1)-(1,1). Moving the end parameter to 2
    // extends along that direction to (3,1) + 2 (-2,0) = (-1,1).
    segment.setEndParam(2);
    segment.endPoints(a, b);
    expectPoint(b, -1, 1, 0);
    // Changing the parameter range is refused with -1.
    EXPECT_EQ(segment.setParamRange(0, 1), -1);
    // Index -1 addresses the start: the base point becomes (9,9,9).
    segment.setEndPoint(-1, KcGePoint3d(9, 9, 9));
    expectPoint(segment.basePoint(), 9, 9, 9);
}

TEST(Segment, TessellatesToItsEndsRespectingSinkAndTransform)
{
    const KyZx segment(KcGePoint3d(0, 0, 0), KcGePoint3d(2, 0, 0));
    KyRecordingSink all;
    // However loose the tolerance, a segment emits just its two ends, the second at parameter 1.
    ASSERT_EQ(segment.tessellate(0.1, nullptr, all), 0);
    ASSERT_EQ(all.points.size(), 2u);
    EXPECT_EQ(all.params[1], 1);

    KyFS shift;
    shift.setFrame(KcGePoint3d(0, 5, 0), KcGeVector3d(1, 0, 0), KcGeVector3d(0, 1, 0), nullptr, false);
    KyRecordingSink skipping(true);
    // Only the range end at 0.5 reaches this sink. The shift maps (1,0,0) to (1,5,0).
    ASSERT_EQ(segment.tessellateRange(0.25, 0.5, 0.1, &shift, skipping), 0);
    ASSERT_EQ(skipping.points.size(), 1u);
    expectPoint(skipping.points[0], 1, 5, 0);
    EXPECT_EQ(skipping.params[0], 0.5);
}

TEST(Segment, ParamsAndLengthsSnapAtEnds)
{
    const KyZx segment(KcGePoint3d(0, 0, 0), KcGePoint3d(0, 2, 0));
    double t = 9, length = 0;
    KcGePoint3d p;
    // Lengths at either end, 0 or the full 2, are refused. Only interior lengths map to a
    // parameter, so 0.5 of 2 gives t = 0.25.
    EXPECT_EQ(segment.paramAtLength(0, t, p), -1);
    EXPECT_EQ(segment.paramAtLength(2, t, p), -1);
    ASSERT_EQ(segment.paramAtLength(0.5, t, p), 0);
    EXPECT_EQ(t, 0.25);
    expectPoint(p, 0, 0.5, 0);
    // A parameter a hair past 1 snaps to the full length, while 1 + 2e-10 is refused.
    ASSERT_EQ(segment.lengthAtParam(1 + 5e-11, length), 0);
    EXPECT_EQ(length, 2);
    EXPECT_EQ(segment.lengthAtParam(1 + 2e-10, length), -1);
    // The parameters may come in either order; the length between is positive.
    ASSERT_EQ(segment.lengthBetween(0.75, 0.25, length), 0);
    EXPECT_EQ(length, 1);
    ASSERT_EQ(segment.paramAtLengthFast(1.5, t), 0);
    EXPECT_EQ(t, 0.75);

    KyDSz points;
    KySxXz params;
    // Four equal pieces of length 2 give three interior division points, at 0.5, 1 and 1.5.
    ASSERT_EQ(segment.divideByLength(4, points, &params), 0);
    ASSERT_EQ(points.count(), 3);
    expectPoint(points[2], 0, 1.5, 0);
}

TEST(Segment, OffsetAboutNormalAndRefusedForZeroLength)
{
    const KyZx segment(KcGePoint3d(0, 0, 0), KcGePoint3d(1, 0, 0));
    KyQx* offset = nullptr;
    // The offset of 2 lies on the left normal (0,1,0) of the +x direction. The caller owns and
    // deletes the new curve.
    ASSERT_EQ(segment.offsetCurve(2, offset, nullptr), 0);
    KcGePoint3d a, b;
    offset->startPoint(a);
    offset->endPoint(b);
    expectPoint(a, 0, 2, 0);
    expectPoint(b, 1, 2, 0);
    delete offset;

    // A length of 5e-7 counts as zero. The offset is refused with kZeroVector, and the output
    // pointer, preset to non-null, is cleared.
    const KyZx dot(KcGePoint3d(1, 1, 0), KcGePoint3d(1, 1 + 5e-7, 0));
    offset = &const_cast<KyZx&>(segment);
    EXPECT_EQ(dot.offsetCurve(2, offset, nullptr), KyKernel::kZeroVector);
    EXPECT_EQ(offset, nullptr);
    EXPECT_EQ(segment.checkOffset(100, nullptr), 0);
}

TEST(Segment, ToUnboundedLineHandsOverAndDeletesSegment)
{
    // The test never deletes segment after the call. The result is kNoResult even though a line
    // comes back, and count goes up by one.
    KyQx* segment = new KyZx(KcGePoint3d(1, 0, 0), KcGePoint3d(3, 2, 0));
    int count = 0;
    KyQx* line = nullptr;
    EXPECT_EQ(segment->toUnboundedLine(count, line), KyKernel::kNoResult);
    EXPECT_EQ(count, 1);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->kind(), 2);
    // The new line keeps the segment's parameters 0..1, so t = 1 is still the old end (3,2,0).
    EXPECT_EQ(line->startParam(), 0);
    EXPECT_EQ(line->endParam(), 1);
    KcGePoint3d p;
    line->evalPoint(1, p);
    expectPoint(p, 3, 2, 0);
    delete line;

    // The ray and the line hand back themselves.
    KySx ray(KcGePoint3d(), KcGeVector3d(1, 0, 0));
    // A ray hands back itself. count keeps accumulating across calls, from 1 to 2.
    EXPECT_EQ(ray.toUnboundedLine(count, line), KyKernel::kNoResult);
    EXPECT_EQ(line, &ray);
    EXPECT_EQ(count, 2);
}

TEST(Segment, MergesCollinearFollowerButNotRayOrBend)
{
    KyZx segment(KcGePoint3d(0, 0, 0), KcGePoint3d(1, 1, 0));
    // A merge is refused for a bend, for a follower that turns back, and for a ray. It only
    // succeeds for a collinear follower that starts at this end and goes on forward, which moves
    // the end to (3,3,0).
    EXPECT_FALSE(segment.mergeCollinear(KyZx(KcGePoint3d(1, 1, 0), KcGePoint3d(2, 3, 0))));
    EXPECT_FALSE(segment.mergeCollinear(KyZx(KcGePoint3d(1, 1, 0), KcGePoint3d(0.5, 0.5, 0))));
    EXPECT_FALSE(segment.mergeCollinear(KySx(KcGePoint3d(1, 1, 0), KcGeVector3d(1, 1, 0))));
    EXPECT_TRUE(segment.mergeCollinear(KyZx(KcGePoint3d(1, 1, 0), KcGePoint3d(3, 3, 0))));
    KcGePoint3d end;
    segment.endPoint(end);
    expectPoint(end, 3, 3, 0);
    KySx ray(KcGePoint3d(), KcGeVector3d(1, 1, 0));
    EXPECT_FALSE(ray.mergeCollinear(KyZx(KcGePoint3d(1, 1, 0), KcGePoint3d(3, 3, 0))));
}

TEST(Segment, CountsLineCrossingsAwayFromEnds)
{
    const KyZx segment(KcGePoint3d(0, -1, 0), KcGePoint3d(0, 1, 0));
    int count = 0;
    const KySx across(KcGePoint3d(-1, 0, 0), KcGeVector3d(1, 0, 0));
    // The ray from (-1,0) along +x crosses the vertical segment x = 0 at y = 0, so count becomes
    // 1.
    ASSERT_EQ(segment.countLineCrossing(across, count), 0);
    EXPECT_EQ(count, 1);
    // Behind the ray's origin: no crossing.
    const KySx away(KcGePoint3d(-1, 0, 0), KcGeVector3d(-1, 0, 0));
    ASSERT_EQ(segment.countLineCrossing(away, count), 0);
    EXPECT_EQ(count, 1);
    // Through an end, or parallel: the caller must try another line.
    const KySx throughEnd(KcGePoint3d(-1, 1, 0), KcGeVector3d(1, 0, 0));
    // A hit exactly at an end or along a parallel line is ambiguous. It returns kNoResult and
    // leaves count at 1.
    EXPECT_EQ(segment.countLineCrossing(throughEnd, count), KyKernel::kNoResult);
    const KySx parallel(KcGePoint3d(-1, 0, 0), KcGeVector3d(0, 1, 0));
    EXPECT_EQ(segment.countLineCrossing(parallel, count), KyKernel::kNoResult);
    EXPECT_EQ(count, 1);
}

TEST(Segment, AxisParallelTests)
{
    struct Case
    {
        KcGePoint3d p0, p1;
        bool verticalOff;
        double x;
        bool expected;
    };
    // With the flag true, only the horizontal case passes. With it false, the slanted case fails
    // and vertical cases depend on x, as the lines at x 0, 3 and 2 show.
    const Case cases[] = {
        {{0, 1, 0}, {5, 1, 0}, true, 0, true},
        {{0, 0, 0}, {0, 5, 0}, false, 3, true},
        {{3, 0, 0}, {3, 5, 0}, false, 3, true},
        {{2, 0, 0}, {2, 5, 0}, false, 3, false},
        {{0, 0, 0}, {0, 5, 0}, true, 3, false},
        {{0, 0, 0}, {1, 5, 0}, false, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KyZx(c.p0, c.p1).isAxisParallel(c.verticalOff, c.x), c.expected);
    // The ray reads its direction where the segment reads P1 - P0.
    EXPECT_TRUE(KySx(KcGePoint3d(7, 7, 0), KcGeVector3d(2, 0, 0)).isAxisParallel(true, 0));
    EXPECT_TRUE(KySx(KcGePoint3d(3, 7, 0), KcGeVector3d(0, 2, 0)).isAxisParallel(false, 3));
}

TEST(Segment, PerpendicularFootAndUnitTangent)
{
    const KyZx segment(KcGePoint3d(0, 0, 0), KcGePoint3d(4, 0, 0));
    KcGePoint3d foot;
    double t = 0;
    // The foot of (1,3,0) is (1,0,0) at t = 0.25. For (6,3,0) the foot lies past the end, so the
    // call gives kNoResult but still fills the foot (6,0,0).
    ASSERT_EQ(segment.perpendicularFoot(KcGePoint3d(1, 3, 0), nullptr, foot, t), 0);
    expectPoint(foot, 1, 0, 0);
    EXPECT_EQ(t, 0.25);
    EXPECT_EQ(segment.perpendicularFoot(KcGePoint3d(6, 3, 0), nullptr, foot, t), KyKernel::kNoResult);
    expectPoint(foot, 6, 0, 0);

    KcGePoint3d p;
    KcGeVector3d tangent;
    double zero = 5;
    // On success, the trailing output is reset from 5 to 0.
    ASSERT_EQ(segment.evalPointUnitTangent(0.5, p, tangent, zero), 0);
    expectVector(tangent, 1, 0, 0);
    EXPECT_EQ(zero, 0);
    const KyZx dot(KcGePoint3d(2, 2, 2), KcGePoint3d(2, 2, 2));
    // A zero-length segment has no tangent and returns kZeroVector. unitDirection then falls back
    // to (1,0,0).
    EXPECT_EQ(dot.evalPointUnitTangent(0.5, p, tangent, zero), KyKernel::kZeroVector);
    expectVector(dot.unitDirection(), 1, 0, 0);
    EXPECT_TRUE(dot.isZeroLength());
}

TEST(Segment, HitAlongDirectionPicksInView)
{
    const KyZx segment(KcGePoint3d(0, 0, 5), KcGePoint3d(4, 0, 5));
    double t = 0;
    // Straight down: the XY distance decides.
    EXPECT_TRUE(segment.hitAlongDirection(KcGePoint3d(1, 0.05, 0), KcGeVector3d(0, 0, 1), 0.1, t));
    EXPECT_EQ(t, 0.25);
    EXPECT_FALSE(segment.hitAlongDirection(KcGePoint3d(1, 0.5, 0), KcGeVector3d(0, 0, 1), 0.1, t));
    // Along Y the segment is seen edge-on along X, at any height difference.
    EXPECT_TRUE(segment.hitAlongDirection(KcGePoint3d(3, -10, 5.05), KcGeVector3d(0, 1, 0), 0.1, t));
    EXPECT_NEAR(t, 0.75, 1e-12);
    EXPECT_FALSE(segment.hitAlongDirection(KcGePoint3d(3, -10, 6), KcGeVector3d(0, 1, 0), 0.1, t));
}

TEST(Segment, ProjectsOntoCoordinateAndObliquePlanes)
{
    const KyZx segment(KcGePoint3d(1, 2, 3), KcGePoint3d(4, 5, 6));
    struct Case
    {
        KcGeVector3d normal, xAxis;
        bool planeCoords;
        KcGePoint3d p0;
    };
    // With planeCoords true, points come out in the plane's own 2D frame. For normal y and x axis
    // z, (1,2,3) becomes (3,1,0). With it false, the 3D point simply loses its normal component.
    const Case cases[] = {
        {{0, 0, 1}, {1, 0, 0}, false, {1, 2, 0}},
        {{1, 0, 0}, {0, 1, 0}, true, {2, 3, 0}},
        {{1, 0, 0}, {0, 1, 0}, false, {0, 2, 3}},
        {{0, 1, 0}, {0, 0, 1}, true, {3, 1, 0}},
        {{0, 1, 0}, {0, 0, 1}, false, {1, 0, 3}},
    };
    for (const Case& c : cases) {
        const KyPm plane(KcGePoint3d(0, 0, 0), c.normal, c.xAxis);
        std::unique_ptr<KyQx> projected(segment.projectOnPlane(plane, nullptr, c.planeCoords));
        ASSERT_NE(projected, nullptr);
        EXPECT_EQ(projected->inPlaneCoords(), c.planeCoords);
        KcGePoint3d p;
        projected->startPoint(p);
        expectPoint(p, c.p0.x, c.p0.y, c.p0.z);
    }
    // An oblique plane projects down its normal; a parallel direction fails.
    const KyPm raised(KcGePoint3d(0, 0, 1), KcGeVector3d(0, 0, 1), KcGeVector3d(1, 0, 0));
    std::unique_ptr<KyQx> down(segment.projectOnPlane(raised, nullptr, false));
    ASSERT_NE(down, nullptr);
    KcGePoint3d p;
    down->endPoint(p);
    expectPoint(p, 4, 5, 1);
    const KcGeVector3d sideways(1, 0, 0);
    // A projection direction (1,0,0) that lies in the plane cannot reach it, so no curve is made.
    EXPECT_EQ(segment.projectOnPlane(raised, &sideways, false), nullptr);
}

TEST(Segment, VisitsAsSegment)
{
    KyZx segment(KcGePoint3d(1, 0, 0), KcGePoint3d(2, 0, 0));
    VisitRecorder visitor;
    // accept calls the generic visitCurve, and acceptTyped calls the segment-specific visit. Both
    // pass the visitor's 5 through.
    EXPECT_EQ(segment.accept(visitor), 5);
    EXPECT_EQ(visitor.last, "curve");
    EXPECT_EQ(segment.acceptTyped(visitor), 5);
    EXPECT_EQ(visitor.last, "segment");
    KcGePoint3d points[2];
    double bulges[2] = {9, 9};
    int count = 5;
    // A segment is one vertex, its start, with bulge 0; count is set to 1.
    ASSERT_EQ(segment.toBulgeVertex(points, bulges, count), 0);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(bulges[0], 0);
    expectPoint(points[0], 1, 0, 0);
}

TEST(Ray, RefusesInfiniteParametersAndHasNoEnd)
{
    KySx ray(KcGePoint3d(1, 1, 0), KcGeVector3d(2, 0, 0));
    KcGePoint3d p;
    // Infinite parameters are refused. A finite t gives base + t dir: (1,1,0) + 3 (2,0,0) =
    // (7,1,0).
    EXPECT_EQ(ray.evalPoint(kInf, p), KyKernel::kInvalidInput);
    EXPECT_EQ(ray.evalPoint(-kInf, p), KyKernel::kInvalidInput);
    ASSERT_EQ(ray.evalPoint(3, p), 0);
    expectPoint(p, 7, 1, 0);
    KcGeVector3d d1;
    double zero = 4;
    EXPECT_EQ(ray.evalPointDerivInRange(kInf, p, d1, zero), KyKernel::kInvalidInput);
    ASSERT_EQ(ray.evalPointDerivInRange(1, p, d1, zero), 0);
    EXPECT_EQ(zero, 0);
    expectVector(d1, 2, 0, 0);

    EXPECT_EQ(ray.kind(), 1);
    EXPECT_EQ(ray.endParam(), kInf);
    // The end parameter is infinite, so there is no end point to return.
    EXPECT_EQ(ray.endPoint(p), KyKernel::kNoResult);
    double t = -3;
    // Negative parameters are rejected, while any large positive one is kept as is.
    EXPECT_FALSE(ray.normalizeParam(t));
    t = 5e40;
    EXPECT_TRUE(ray.normalizeParam(t));
    EXPECT_EQ(t, 5e40);
    EXPECT_FALSE(ray.isDegenerate());

    double length = 0, twiceArea = 0;
    // Measures and edits that need an end return -1, and neither accept form reaches the visitor.
    EXPECT_EQ(ray.length(length), -1);
    EXPECT_EQ(ray.addSignedArea2(twiceArea, nullptr), -1);
    EXPECT_EQ(ray.reverse(), -1);
    VisitRecorder visitor;
    EXPECT_EQ(ray.accept(visitor), -1);
    EXPECT_EQ(ray.acceptTyped(visitor), -1);
    EXPECT_EQ(visitor.last, "");
}

TEST(Ray, BoxReachesFarPointAndQuickBoxOnlyOneStep)
{
    const KySx ray(KcGePoint3d(1, 2, 0), KcGeVector3d(1, -1, 0));
    KyFw box;
    // The full box goes kInf along the direction: xmax 1 + kInf and ymin 2 - kInf, while xmin
    // stays at the origin's 1.
    ASSERT_EQ(ray.addToExtents(1, false, box, nullptr), 0);
    EXPECT_EQ(box.xmax, 1 + kInf);
    EXPECT_EQ(box.ymin, 2 - kInf);
    EXPECT_EQ(box.xmin, 1);
    KyFw quick;
    // The quick box adds only base + direction, (2,1,0), so its x range collapses to 2.
    ASSERT_EQ(ray.addToExtentsQuick(true, quick, nullptr), 0);
    EXPECT_EQ(quick.xmin, 2);
    EXPECT_EQ(quick.xmax, 2);
}

TEST(Ray, TessellatesToOriginAndBoxExit)
{
    const KySx ray(KcGePoint3d(0, 0, 0), KcGeVector3d(1, 1, 0));
    KyRecordingSink sink;
    // An unbounded ray is emitted as its origin plus the point where it leaves the box, 32767
    // along the direction.
    ASSERT_EQ(ray.tessellate(0.1, nullptr, sink), 0);
    ASSERT_EQ(sink.points.size(), 2u);
    expectPoint(sink.points[0], 0, 0, 0);
    expectPoint(sink.points[1], 32767, 32767, 0);

    KyRecordingSink part;
    // A finite range is a plain chord, here ending at t = 2, (2,2,0).
    ASSERT_EQ(ray.tessellateRange(1, 2, 0.1, nullptr, part), 0);
    ASSERT_EQ(part.points.size(), 2u);
    expectPoint(part.points[1], 2, 2, 0);
}

TEST(Ray, SettledOperationsWithoutEnd)
{
    KySx ray(KcGePoint3d(0, 0, 0), KcGeVector3d(2, 0, 0));
    double t = 0, length = 0;
    KcGePoint3d p;
    // Every operation that needs an end or a length is refused with -1.
    EXPECT_EQ(ray.setEndParam(5), -1);
    EXPECT_EQ(ray.paramAtLength(1, t, p), -1);
    EXPECT_EQ(ray.lengthAtParam(1, length), -1);
    EXPECT_EQ(ray.paramAtLengthFast(1, t), -1);
    EXPECT_EQ(ray.setEndPoint(1, KcGePoint3d(5, 5, 5)), -1);
    KyDSz points;
    EXPECT_EQ(ray.divideByParam(3, points, nullptr), -1);
    EXPECT_EQ(ray.divideByLength(3, points, nullptr), -1);
    expectVector(ray.direction(), 2, 0, 0);

    KyQx* result = &ray;
    // A trim with a finite end is refused, and the output and base stay untouched. A trim to
    // 1..kInf moves the base to base + dir = (2,0,0) and keeps the direction.
    EXPECT_EQ(ray.trimTo(0, 5, result), -1);
    EXPECT_EQ(result, nullptr);
    expectPoint(ray.basePoint(), 0, 0, 0);
    ASSERT_EQ(ray.trimTo(1, kInf, result), 0);
    EXPECT_EQ(result, &ray);
    expectPoint(ray.basePoint(), 2, 0, 0);
    expectVector(ray.direction(), 2, 0, 0);

    // Index -1 moves the base point. setThroughPoint then makes the direction the difference
    // (0,4,0) - (0,1,0) = (0,3,0).
    ASSERT_EQ(ray.setEndPoint(-1, KcGePoint3d(0, 1, 0)), 0);
    expectPoint(ray.basePoint(), 0, 1, 0);
    ray.setThroughPoint(KcGePoint3d(0, 4, 0));
    expectVector(ray.direction(), 0, 3, 0);
    expectVector(ray.unitDirection(), 0, 3, 0);
    KcGePoint3d first, second;
    // There is no second end, but the first is still filled in.
    EXPECT_EQ(ray.endPoints(first, second), KyKernel::kNoResult);
    expectPoint(first, 0, 1, 0);
    ray.translateBy(KcGeVector3d(1, 1, 1));
    expectPoint(ray.basePoint(), 1, 2, 1);
    expectVector(ray.direction(), 0, 3, 0);
}

TEST(Ray, ClosestPointBehindOriginFallsBackToOrigin)
{
    const KySx ray(KcGePoint3d(0, 0, 0), KcGeVector3d(1, 0, 0));
    KcGePoint3d closest;
    double t = 0, distance = 0;
    // A point behind the origin has its foot at negative t, so the strict query refuses.
    // closestPointTo then clamps to the origin, t = 0.
    EXPECT_EQ(ray.closestPointExcept(KcGePoint3d(-2, 1, 0), closest, t, distance, 1e-9, kInf), KyKernel::kNoResult);
    ASSERT_EQ(ray.closestPointTo(KcGePoint3d(-2, 1, 0), closest, t, distance, false), 0);
    EXPECT_EQ(t, 0);
    ASSERT_EQ(ray.closestPointExcept(KcGePoint3d(1e6, 1, 0), closest, t, distance, 1e-9, kInf), 0);
    EXPECT_EQ(t, 1e6);
}

TEST(Ray, TransformAndProjection)
{
    KySx ray(KcGePoint3d(1, 0, 0), KcGeVector3d(0, 1, 0));
    KyFS turn;  // a quarter turn about Z, then up by 2
    // The frame's x axis is (0,1,0) and its y axis (-1,0,0), with origin (0,0,2). The base (1,0,0)
    // maps to (0,1,2) and the direction (0,1,0) to (-1,0,0).
    turn.setFrame(KcGePoint3d(0, 0, 2), KcGeVector3d(0, 1, 0), KcGeVector3d(-1, 0, 0), nullptr, false);
    ASSERT_EQ(ray.transformBy(turn), 0);
    expectPoint(ray.basePoint(), 0, 1, 2);
    expectVector(ray.direction(), -1, 0, 0);

    const KyPm slope(KcGePoint3d(0, 0, 0), KcGeVector3d(0, 0, 1), KcGeVector3d(1, 0, 0));
    // Projecting onto z = 0 keeps a ray, kind 1. At t = 2, (0,1,0) + 2 (-1,0,0) = (-2,1,0).
    std::unique_ptr<KyQx> flat(ray.projectOnPlane(slope, nullptr, false));
    ASSERT_NE(flat, nullptr);
    EXPECT_EQ(flat->kind(), 1);
    KcGePoint3d p;
    flat->evalPoint(2, p);
    expectPoint(p, -2, 1, 0);
}

TEST(Line, RangeEvaluationAndReverse)
{
    KyUndX line(KcGePoint3d(1, 0, 0), KcGeVector3d(0, 2, 0), 0, 1);
    KcGePoint3d before[3];
    for (int i = 0; i < 3; ++i)
        line.evalPoint(i / 2.0, before[i]);
    // Reversing flips the direction and negates the range, from 0..1 to -1..0. The point at -t
    // then equals the old point at t.
    ASSERT_EQ(line.reverse(), 0);
    EXPECT_EQ(line.startParam(), -1);
    EXPECT_EQ(line.endParam(), 0);
    expectVector(line.direction(), 0, -2, 0);
    for (int i = 0; i < 3; ++i) {
        KcGePoint3d after;
        line.evalPoint(-i / 2.0, after);
        expectPoint(after, before[i].x, before[i].y, before[i].z);
    }
    double length = 0;
    // The length is the range width times the direction length, 1 × 2.
    ASSERT_EQ(line.length(length), 0);
    EXPECT_EQ(length, 2);
    KyFw box;
    line.addToExtents(0, true, box, nullptr);
    EXPECT_EQ(box.ymin, 0);
    EXPECT_EQ(box.ymax, 2);
}

TEST(Line, UnboundedEndsAnswerNoResult)
{
    KyUndX line(KcGePoint3d(0, 0, 0), KcGeVector3d(1, 0, 0), -kInf, kInf);
    double length = 0, twiceArea = 5;
    // With an infinite range, length and area give kNoResult and set their outputs to kInf.
    EXPECT_EQ(line.length(length), KyKernel::kNoResult);
    EXPECT_EQ(length, kInf);
    EXPECT_EQ(line.addSignedArea2(twiceArea, nullptr), KyKernel::kNoResult);
    EXPECT_EQ(twiceArea, kInf);
    KcGePoint3d p;
    EXPECT_EQ(line.startPoint(p), KyKernel::kNoResult);
    EXPECT_EQ(line.endPoint(p), KyKernel::kNoResult);
    EXPECT_FALSE(line.isBounded());
    double t = -3e20;
    EXPECT_TRUE(line.normalizeParam(t));

    KyRecordingSink sink;
    // An unbounded line is emitted as its two box exits, +32767 first and then -32767 along x.
    ASSERT_EQ(line.tessellate(0.1, nullptr, sink), 0);
    ASSERT_EQ(sink.points.size(), 2u);
    expectPoint(sink.points[0], 32767, 0, 0);
    expectPoint(sink.points[1], -32767, 0, 0);

    VisitRecorder visitor;
    // An unbounded line's accept returns 0 without visiting; only acceptTyped reaches the line
    // visit.
    EXPECT_EQ(line.accept(visitor), 0);
    EXPECT_EQ(visitor.last, "");
    EXPECT_EQ(line.acceptTyped(visitor), 5);
    EXPECT_EQ(visitor.last, "line");
}

TEST(Line, BoundedLineVisitsAsTemporarySegmentAndTessellatesEnds)
{
    KyUndX line(KcGePoint3d(0, 0, 0), KcGeVector3d(1, 0, 0), 2, 3);
    VisitRecorder visitor;
    // A bounded line reaches the visitor as a segment whose start is the range start, (2,0,0).
    EXPECT_EQ(line.accept(visitor), 5);
    EXPECT_EQ(visitor.last, "curve");
    EXPECT_EQ(line.acceptTyped(visitor), 5);
    EXPECT_EQ(visitor.last, "segment");
    expectPoint(visitor.start, 2, 0, 0);

    KyRecordingSink sink;
    ASSERT_EQ(line.tessellate(0.1, nullptr, sink), 0);
    ASSERT_EQ(sink.params.size(), 2u);
    EXPECT_EQ(sink.params[0], 2);
    EXPECT_EQ(sink.params[1], 3);
}

TEST(Line, RangeChangesAreGuarded)
{
    KyUndX line(KcGePoint3d(0, 0, 0), KcGeVector3d(1, 0, 0), 0, 2);
    // A range only 1e-10 wide, a start past the end, and an end before the start are all refused
    // with -1.
    EXPECT_EQ(line.setParamRange(1, 1 + 1e-10), -1);
    EXPECT_EQ(line.setStartParam(3), -1);
    EXPECT_EQ(line.setEndParam(-1), -1);
    KyQx* result = nullptr;
    ASSERT_EQ(line.trimTo(0.5, 1.5, result), 0);
    EXPECT_EQ(result, &line);
    EXPECT_EQ(line.startParam(), 0.5);
    EXPECT_EQ(line.endParam(), 1.5);
    // An empty trim is refused with -1 and the output pointer cleared.
    EXPECT_EQ(line.trimTo(1, 1, result), -1);
    EXPECT_EQ(result, nullptr);
    EXPECT_FALSE(line.isZeroLength());
}

TEST(Line, SettledLengthOperationsFollowRange)
{
    KyUndX line(KcGePoint3d(0, 0, 0), KcGeVector3d(1, 0, 0), 0, 2);
    double length = 0, t = 0;
    KcGePoint3d p;
    // With a unit direction from 0, length equals parameter: 1.5. A parameter just past 2 snaps to
    // 2, and 2.1 is refused.
    ASSERT_EQ(line.lengthAtParam(1.5, length), 0);
    EXPECT_EQ(length, 1.5);
    ASSERT_EQ(line.lengthAtParam(2 + 5e-11, length), 0);
    EXPECT_EQ(length, 2);
    EXPECT_EQ(line.lengthAtParam(2.1, length), -1);
    ASSERT_EQ(line.paramAtLength(0.5, t, p), 0);
    EXPECT_EQ(t, 0.5);
    expectPoint(p, 0.5, 0, 0);
    EXPECT_EQ(line.paramAtLength(2, t, p), -1);

    // Setting the end point keeps the range 0..2 and the start, and rescales the direction to
    // (2,0,0). So t = 2 reaches (4,0,0).
    ASSERT_EQ(line.setEndPoint(1, KcGePoint3d(4, 0, 0)), 0);
    line.evalPoint(2, p);
    expectPoint(p, 4, 0, 0);
    line.evalPoint(0, p);
    expectPoint(p, 0, 0, 0);

    // A scaled direction and a shifted range.
    KyUndX shifted(KcGePoint3d(0, 0, 0), KcGeVector3d(0, 2, 0), 1, 3);
    // With direction (0,2,0) and range 1..3, length 1 is half a unit past the start, t = 1.5. At t
    // = 2 the length is (2 - 1) × 2 = 2.
    ASSERT_EQ(shifted.paramAtLength(1, t, p), 0);
    EXPECT_EQ(t, 1.5);
    ASSERT_EQ(shifted.lengthAtParam(2, length), 0);
    EXPECT_EQ(length, 2);
    // The start at parameter 1, (0,2,0), stays put, while parameter 3 reaches the new end.
    ASSERT_EQ(shifted.setEndPoint(1, KcGePoint3d(0, 10, 0)), 0);
    shifted.evalPoint(1, p);
    expectPoint(p, 0, 2, 0);
    shifted.evalPoint(3, p);
    expectPoint(p, 0, 10, 0);

    KyUndX open(KcGePoint3d(0, 0, 0), KcGeVector3d(1, 0, 0), 0, kInf);
    // A half-open line has no end to move or length to measure.
    EXPECT_EQ(open.setEndPoint(1, KcGePoint3d(4, 0, 0)), KyKernel::kNoResult);
    EXPECT_EQ(open.paramAtLength(1, t, p), -1);
    EXPECT_EQ(open.lengthAtParam(1, length), -1);
}

TEST(Line, ProjectionIsUnboundedAndFlagged)
{
    const KyUndX line(KcGePoint3d(0, 0, 3), KcGeVector3d(1, 0, 1), 0, 1);
    const KyPm plane(KcGePoint3d(0, 0, 0), KcGeVector3d(0, 0, 1), KcGeVector3d(1, 0, 0));
    // The projection drops the range and becomes a full line from -kInf to kInf, flagged as in
    // plane coordinates.
    std::unique_ptr<KyQx> projected(line.projectOnPlane(plane, nullptr, true));
    ASSERT_NE(projected, nullptr);
    EXPECT_EQ(projected->kind(), 2);
    EXPECT_EQ(projected->startParam(), -kInf);
    EXPECT_EQ(projected->endParam(), kInf);
    EXPECT_TRUE(projected->inPlaneCoords());
}

TEST(Line, MadeFromAnotherStraightCurve)
{
    const KySx ray(KcGePoint3d(1, 2, 3), KcGeVector3d(0, 0, 5));
    // A line built from a ray takes range 0..1, so its end is base + dir = (1,2,8).
    KyUndX line(ray);
    EXPECT_EQ(line.startParam(), 0);
    EXPECT_EQ(line.endParam(), 1);
    KcGePoint3d first, second;
    ASSERT_EQ(line.endPoints(first, second), 0);
    expectPoint(second, 1, 2, 8);
    std::unique_ptr<KyUndX> copy(line.clone());
    EXPECT_EQ(copy->endParam(), 1);
    KcGePoint3d points[2];
    double bulges[2];
    int count = 0;
    ASSERT_EQ(line.toBulgeVertex(points, bulges, count), 0);
    EXPECT_EQ(count, 1);
    KySx bare(KcGePoint3d(), KcGeVector3d(1, 0, 0));
    // A ray has no bulge-vertex form and returns -1.
    EXPECT_EQ(bare.toBulgeVertex(points, bulges, count), -1);
}

TEST(StraightCurves, PlaneMeasuresDistanceAlongLine)
{
    const KyPm floor(KcGePoint3d(0, 0, 0), KcGeVector3d(0, 0, 1), KcGeVector3d(1, 0, 0));
    double distance = 0;
    // The line from (0,0,4) towards (3,0,0) meets z = 0 at (3,0,0), which is 5 along it (a 3-4-5
    // triangle).
    ASSERT_TRUE(floor.lineHitDistance(KyZx(KcGePoint3d(0, 0, 4), KcGePoint3d(3, 0, 0)), distance, nullptr));
    EXPECT_NEAR(distance, 5, 1e-12);
    // A direction parallel to the floor never meets it.
    EXPECT_FALSE(floor.lineHitDistance(KySx(KcGePoint3d(0, 0, 4), KcGeVector3d(1, 1, 0)), distance, nullptr));
}

TEST(PointSink, RayStandsInForItsExitFromTheBox)
{
    KyRecordingSink sink;
    // addRay records the ray's exit from the ±32767 box instead of an infinite point.
    ASSERT_EQ(sink.addRay(KcGePoint3d(0, 0, 0), KcGeVector3d(1, 1, 0)), 0);
    ASSERT_EQ(sink.addRay(KcGePoint3d(0, 0, 0), KcGeVector3d(-1, 0, 0)), 0);
    // A point added without a parameter is recorded with parameter 0.
    ASSERT_EQ(sink.addPointNoParam(KcGePoint3d(1, 2, 3)), 0);
    expectPoint(sink.points[0], 32767, 32767, 0);
    expectPoint(sink.points[1], -32767, 0, 0);
    EXPECT_EQ(sink.params[2], 0);
    KyHC base;
    // The base sink refuses points with -1, yet it reports that it skips the first point.
    EXPECT_EQ(base.addPoint(KcGePoint3d(), 0), -1);
    EXPECT_TRUE(base.skipsFirstPoint(0, 1));
}
