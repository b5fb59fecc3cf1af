/*
 * Exercises the region tracer KyPd and the two-set tracer KyZzJj. Curves are handed over path by
 * path through beginPath, addCurve and flushPath; prepare and run then report closed regions to a
 * KyCcq sink as beginRegion, beginLoop, one addLoopCurve per curve, endLoop and endRegion.
 * RecordingRegionSink keeps the curves it receives and logs each call, so the tests judge regions
 * by twice their signed areas, their loop counts, hole orientation and call order. Figure builders
 * make small fixtures from segments, arcs and splines, and the lower-level tests drive junction
 * lookup, turn preference, path splitting and ray crossing on KyZzJjPath and KyZzJjCurve nodes
 * directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "KyTestCurves.h"
#include "curvekernel/KyCcq.h"
#include "curvekernel/KyJj.h"
#include "curvekernel/KyKernelConstants.h"
#include "curvekernel/KyPd.h"
#include "curvekernel/KyQx.h"
#include "curvekernel/KySx.h"
#include "curvekernel/KyTyQx.h"
#include "curvekernel/KyZx.h"
#include "curvekernel/KyZzJj.h"
#include "curvekernel/KyZzJjCurve.h"
#include "curvekernel/KyZzJjPath.h"
#include "platform/KyRandom.h"

namespace
{
// A sink that keeps every region it is handed and writes each call into a
// log; addLoopCurve can be made to fail on its n-th call.
class RecordingRegionSink : public KyCcq
{
public:
    struct Loop
    {
        // The sink owns each curve it is handed; data runs parallel to curves, one entry per
        // curve.
        std::vector<std::unique_ptr<KyQx>> curves;
        std::vector<void*> data;
        // Twice the signed area about Z.
        double area2() const
        {
            // Each curve adds its share through addSignedArea2; the checks below treat
            // counterclockwise loops as positive and holes as negative.
            double sum = 0.0;
            for (const auto& c : curves)
                c->addSignedArea2(sum, nullptr);
            return sum;
        }
    };
    struct Region
    {
        std::vector<Loop> loops;
    };

    int beginRegion() override
    {
        log.push_back("beginRegion");
        // beginLoop and addLoopCurve write into regions.back() and its last loop, so they rely on
        // beginRegion and beginLoop having come first.
        regions.emplace_back();
        return 0;
    }
    int beginLoop(int32_t kind) override
    {
        log.push_back("beginLoop(" + std::to_string(kind) + ")");
        regions.back().loops.emplace_back();
        return 0;
    }
    int addLoopCurve(KyQx* curve, void* data) override
    {
        // Calls are counted from 1, so the default failOnCurve of -1 never matches; the failing
        // call is neither logged nor stored.
        ++curveCalls;
        if (curveCalls == failOnCurve)
            return failStatus;
        log.push_back("addLoopCurve");
        // Wrapping the pointer in a unique_ptr makes the sink the curve's owner.
        regions.back().loops.back().curves.emplace_back(curve);
        regions.back().loops.back().data.push_back(data);
        return 0;
    }
    int endLoop() override
    {
        log.push_back("endLoop");
        return 0;
    }
    int endRegion(void* context, int32_t first, int32_t second) override
    {
        log.push_back("endRegion(" + std::to_string(first) + "," + std::to_string(second) + ")");
        contexts.push_back(context);
        return 0;
    }

    // The outer loops' areas (twice), ascending.
    std::vector<double> outerAreas2() const
    {
        // A region without loops counts as 0; sorting makes the result independent of the order
        // regions arrive in.
        std::vector<double> areas;
        for (const Region& r : regions)
            areas.push_back(r.loops.empty() ? 0.0 : r.loops[0].area2());
        std::sort(areas.begin(), areas.end());
        return areas;
    }
    const Region* regionWithOuterArea2(double area2) const
    {
        // Returns the first region whose outer loop matches within 1e-6, so regions of equal area
        // are all matched to the first of them.
        for (const Region& r : regions)
            if (!r.loops.empty() && std::fabs(r.loops[0].area2() - area2) < 1e-6)
                return &r;
        return nullptr;
    }

    std::vector<Region> regions;
    std::vector<std::string> log;
    std::vector<void*> contexts;
    int curveCalls = 0;
    int failOnCurve = -1;
    int failStatus = 0;
};

// Client data of the objects: object i carries &objectTags[i].
int objectTags[8];

// Hands every object of the figure to the tracer as the hatch builder does.
void addFigure(KyZzJj& tracer, KyCurveFigure figure, int32_t closedFlag = 0, int32_t loopFlag = 0,
               int firstTag = 0)
{
    // Each object becomes one path tagged &objectTags[firstTag + i], which lets the sink trace
    // every loop curve back to its object; the curves are released to the tracer.
    for (std::size_t i = 0; i < figure.size(); ++i) {
        void* data = &objectTags[firstTag + int(i)];
        ASSERT_EQ(0, tracer.beginPath(closedFlag, loopFlag, data));
        for (auto& curve : figure[i])
            ASSERT_EQ(0, tracer.addCurve(curve.release(), data));
        ASSERT_EQ(0, tracer.flushPath());
    }
}

KyCurveObject segmentObject(const KcGePoint3d& a, const KcGePoint3d& b)
{
    KyCurveObject object;
    object.push_back(std::make_unique<KyZx>(a, b));
    return object;
}

// The line y = 1 runs from x = -1 to 3, crossing both vertical sides of the 2 x 2 square and
// cutting it into two halves of area 2.
KyCurveFigure lineAcrossSquare()
{
    KyCurveFigure figure;
    figure.push_back(makeRectangleSegments(0, 0, 2, 2));
    figure.push_back(segmentObject(KcGePoint3d(-1, 1, 0), KcGePoint3d(3, 1, 0)));
    return figure;
}

KyCurveFigure triangleWithBaseTwice()
{
    KyCurveFigure figure;
    // The base is given once forward and, last, once reversed.
    figure.push_back(segmentObject(KcGePoint3d(0, 0, 0), KcGePoint3d(2, 0, 0)));
    figure.push_back(segmentObject(KcGePoint3d(2, 0, 0), KcGePoint3d(0, 2, 0)));
    figure.push_back(segmentObject(KcGePoint3d(0, 2, 0), KcGePoint3d(0, 0, 0)));
    figure.push_back(segmentObject(KcGePoint3d(2, 0, 0), KcGePoint3d(0, 0, 0)));
    return figure;
}

// Rectangles [0, 2] x [0, 1] and [1, 3] x [0, 1]: their top and bottom sides
// overlap between x = 1 and x = 2.
KyCurveFigure rectanglesSharingEdges()
{
    KyCurveFigure figure;
    figure.push_back(makeRectangleSegments(0, 0, 2, 1));
    figure.push_back(makeRectangleSegments(1, 0, 3, 1));
    return figure;
}

// Three nested squares: an outer boundary, a hole and an island in the hole.
KyCurveFigure nestedSquares()
{
    KyCurveFigure figure;
    figure.push_back(makeRectangleSegments(0, 0, 10, 10));
    figure.push_back(makeRectangleSegments(2, 2, 8, 8));
    figure.push_back(makeRectangleSegments(4, 4, 6, 6));
    return figure;
}

// A triangle of three objects whose second segment starts `gap` beyond the
// first one's end, on its line.
KyCurveFigure triangleWithGap(double gap)
{
    KyCurveFigure figure;
    figure.push_back(segmentObject(KcGePoint3d(0, 0, 0), KcGePoint3d(1, 0, 0)));
    figure.push_back(segmentObject(KcGePoint3d(1 + gap, 0, 0), KcGePoint3d(0, 1, 0)));
    figure.push_back(segmentObject(KcGePoint3d(0, 1, 0), KcGePoint3d(0, 0, 0)));
    return figure;
}

// An L-shaped cubic from (0, 0) over (3, 0) to (3, 3), with a corner at its
// triple knot, closed by a segment back to the origin.
KyCurveFigure splineCornerTriangle()
{
    KyCurveFigure figure;
    KyCurveObject spline;
    spline.push_back(makeSpline(3, {0, 0, 0, 0, 1, 1, 1}, 2.0,
                                {KcGePoint3d(0, 0, 0), KcGePoint3d(1, 0, 0), KcGePoint3d(2, 0, 0),
                                 KcGePoint3d(3, 0, 0), KcGePoint3d(3, 1, 0), KcGePoint3d(3, 2, 0),
                                 KcGePoint3d(3, 3, 0)}));
    figure.push_back(std::move(spline));
    // Closing back to the origin makes a right triangle of area 4.5, which the cases expect as 9.
    figure.push_back(segmentObject(KcGePoint3d(3, 3, 0), KcGePoint3d(0, 0, 0)));
    return figure;
}

struct TraceOutcome
{
    // Seeded with -99 and -1 so a step that never ran is visible.
    int prepareStatus = -99;
    int runStatus = -99;
    int32_t unplaced = -1;
};

TraceOutcome traceFigure(KyCurveFigure figure, double tol, RecordingRegionSink& sink)
{
    TraceOutcome outcome;
    // The order is fixed: add every object, then prepare, then run; the unplaced count is read
    // from the tracer afterwards.
    KyPd tracer(tol, &sink);
    addFigure(tracer, std::move(figure));
    outcome.prepareStatus = tracer.prepare(0, 0, 0);
    outcome.runStatus = tracer.run();
    outcome.unplaced = tracer.unplacedLoops().count();
    return outcome;
}

constexpr double kPi = 3.14159265358979;
} // namespace

TEST(PathTracer, FiguresGiveTheirRegionsOuterLoopsFirst)
{
    struct Case
    {
        const char* name;
        KyCurveFigure (*figure)();
        double tol;
        // Twice the outer loop areas, ascending, and the hole count of each.
        std::vector<double> outerAreas2;
        std::vector<std::size_t> loopCounts;
        int32_t unplaced;
    };
    // Outer areas are doubled: nested squares give 200 for the 10 x 10 outline with its hole, 72
    // for the ring around the island and 8 for the island; a gap of 0.5e-6 is joined at tolerance
    // 1e-6 into a triangle of area 0.5, while a gap of 1.5e-6 leaves no region and no unplaced
    // loop.
    const Case cases[] = {
        {"two overlapping rectangles", makeTwoRectanglesFigure, 1e-6, {2, 6, 6}, {1, 1, 1}, 1},
        {"circle inside a square", makeCircleInSquareFigure, 1e-6, {2 * kPi, 32}, {1, 2}, 1},
        {"line across a square, ends outside", lineAcrossSquare, 1e-6, {4, 4}, {1, 1}, 1},
        {"rectangles sharing part of two sides", rectanglesSharingEdges, 1e-6, {2, 2, 2}, {1, 1, 1}, 1},
        {"nested squares", nestedSquares, 1e-6, {8, 72, 200}, {1, 2, 2}, 1},
        {"triangle whose base is given twice", triangleWithBaseTwice, 1e-6, {4}, {1}, 1},
        {"spline with a corner closed by a segment", splineCornerTriangle, 1e-6, {9}, {1}, 1},
        {"end points half a tolerance apart", [] { return triangleWithGap(0.5e-6); }, 1e-6, {1}, {1}, 1},
        {"end points 1.5 tolerances apart", [] { return triangleWithGap(1.5e-6); }, 1e-6, {}, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingRegionSink sink;
        // Each case builds a fresh figure because traceFigure consumes the curves.
        const TraceOutcome outcome = traceFigure(c.figure(), c.tol, sink);
        EXPECT_EQ(0, outcome.prepareStatus);
        EXPECT_EQ(0, outcome.runStatus);
        EXPECT_EQ(c.unplaced, outcome.unplaced);
        const std::vector<double> areas = sink.outerAreas2();
        ASSERT_EQ(c.outerAreas2.size(), areas.size());
        for (std::size_t i = 0; i < areas.size(); ++i) {
            EXPECT_NEAR(c.outerAreas2[i], areas[i], 1e-6);
            // Looking the region up by area lets the loop count be checked against the matching
            // outer loop.
            const RecordingRegionSink::Region* region = sink.regionWithOuterArea2(c.outerAreas2[i]);
            ASSERT_NE(nullptr, region);
            EXPECT_EQ(c.loopCounts[i], region->loops.size());
            // Holes run clockwise.
            for (std::size_t k = 1; k < region->loops.size(); ++k)
                EXPECT_LT(region->loops[k].area2(), 0.0);
        }
    }
}

TEST(PathTracer, CircleInSquareGivesSquareWithCircularHoleAndCircleInside)
{
    RecordingRegionSink sink;
    traceFigure(makeCircleInSquareFigure(), 1e-6, sink);
    // The 4 x 4 square gives 32, and its circular hole contributes -2 pi.
    const RecordingRegionSink::Region* square = sink.regionWithOuterArea2(32);
    ASSERT_NE(nullptr, square);
    ASSERT_EQ(2u, square->loops.size());
    EXPECT_NEAR(-2 * kPi, square->loops[1].area2(), 1e-9);
    EXPECT_EQ(4u, square->loops[0].curves.size());
    // The hole is the circle's, and carries the circle object's data.
    for (void* data : square->loops[1].data)
        EXPECT_EQ(&objectTags[1], data);
    for (void* data : square->loops[0].data)
        EXPECT_EQ(&objectTags[0], data);
    const RecordingRegionSink::Region* disc = sink.regionWithOuterArea2(2 * kPi);
    ASSERT_NE(nullptr, disc);
    // The disc's loop curves come out bounded.
    for (const auto& curve : disc->loops[0].curves)
        EXPECT_TRUE(curve->isBounded());
}

TEST(PathTracer, PrunedLineLeavesOnlyItsChordInsideTheSquare)
{
    RecordingRegionSink sink;
    // Only the chord inside the square survives, so every loop curve's ends lie between x = 0 and
    // x = 2.
    traceFigure(lineAcrossSquare(), 1e-6, sink);
    ASSERT_EQ(2u, sink.regions.size());
    for (const auto& region : sink.regions) {
        for (const auto& curve : region.loops[0].curves) {
            KcGePoint3d a;
            KcGePoint3d b;
            ASSERT_EQ(0, curve->startPoint(a));
            ASSERT_EQ(0, curve->endPoint(b));
            for (const KcGePoint3d& p : {a, b}) {
                EXPECT_GE(p.x, -1e-9);
                EXPECT_LE(p.x, 2 + 1e-9);
            }
        }
    }
}

TEST(PathTracer, DuplicateSegmentReachesTheSinkOnce)
{
    RecordingRegionSink sink;
    // The reversed copy of the base does not add a second edge: one loop of three curves.
    traceFigure(triangleWithBaseTwice(), 1e-6, sink);
    ASSERT_EQ(1u, sink.regions.size());
    ASSERT_EQ(1u, sink.regions[0].loops.size());
    EXPECT_EQ(3u, sink.regions[0].loops[0].curves.size());
}

TEST(PathTracer, SplineIsCutAtItsCornerIntoBoundedPieces)
{
    RecordingRegionSink sink;
    // Two spline pieces, split at the corner, plus the closing segment make three curves.
    traceFigure(splineCornerTriangle(), 1e-6, sink);
    ASSERT_EQ(1u, sink.regions.size());
    const auto& curves = sink.regions[0].loops[0].curves;
    ASSERT_EQ(3u, curves.size());
    int splinePieces = 0;
    for (const auto& curve : curves)
        splinePieces += curve->kind() == KyCurveKind::kSpline ? 1 : 0;
    EXPECT_EQ(2, splinePieces);
}

TEST(PathTracer, RegionsFollowTheSinkProtocolWithTheContext)
{
    RecordingRegionSink sink;
    int context = 0;
    {
        // The tracer lives in its own scope, so the curves checked below must stay valid after it
        // is destroyed.
        KyPd tracer(1e-6, &sink);
        tracer.setContext(&context);
        addFigure(tracer, makeTwoRectanglesFigure());
        ASSERT_EQ(0, tracer.prepare(0, 0, 0));
        ASSERT_EQ(0, tracer.run());
    }
    std::vector<std::string> expected;
    for (const auto& region : sink.regions) {
        expected.push_back("beginRegion");
        for (const auto& loop : region.loops) {
            expected.push_back("beginLoop(1)");
            expected.insert(expected.end(), loop.curves.size(), "addLoopCurve");
            expected.push_back("endLoop");
        }
        // Every loop is opened as beginLoop(1), and every region ends with endRegion(1, 0).
        expected.push_back("endRegion(1,0)");
    }
    EXPECT_EQ(expected, sink.log);
    // Two overlapping rectangles give three regions, each closed with the context set above.
    ASSERT_EQ(3u, sink.contexts.size());
    for (void* c : sink.contexts)
        EXPECT_EQ(&context, c);
    // Each loop is closed and its curves follow each other end to start.
    for (const auto& region : sink.regions) {
        const auto& curves = region.loops[0].curves;
        for (std::size_t i = 0; i < curves.size(); ++i) {
            KcGePoint3d end;
            KcGePoint3d start;
            ASSERT_EQ(0, curves[i]->endPoint(end));
            // The modulo wraps the last curve back to the first, so closure is checked too.
            ASSERT_EQ(0, curves[(i + 1) % curves.size()]->startPoint(start));
            EXPECT_LT(end.distanceTo(start), 1e-9);
        }
    }
}

TEST(PathTracer, TwoRunsOnTheSameInputGiveTheSameRegions)
{
    // Start points in emission order, so a different order or different cut points would show.
    auto describe = [](const RecordingRegionSink& sink) {
        std::vector<double> values;
        for (const auto& region : sink.regions)
            for (const auto& loop : region.loops)
                for (const auto& curve : loop.curves) {
                    KcGePoint3d a;
                    curve->startPoint(a);
                    values.insert(values.end(), {a.x, a.y});
                }
        return values;
    };
    for (auto figure : {makeTwoRectanglesFigure, makeCircleInSquareFigure}) {
        RecordingRegionSink first;
        RecordingRegionSink second;
        traceFigure(figure(), 1e-6, first);
        traceFigure(figure(), 1e-6, second);
        EXPECT_EQ(first.log, second.log);
        EXPECT_EQ(describe(first), describe(second));
    }
}

TEST(PathTracer, EveryTracerReseedsTheEngineGeneratorWithZero)
{
    // The first value after seeding with 0 is kept for comparison with the value drawn after each
    // tracer is constructed.
    kySrand(0);
    const int first = kyRand();
    {
        const KyPd hatchTracer(1e-6, nullptr);
        EXPECT_EQ(first, kyRand());
    }
    {
        const KyZzJj twoSetTracer(1e-6, nullptr);
        EXPECT_EQ(first, kyRand());
    }
}

TEST(PathTracer, SinkFailingInAddLoopCurveStopsTheRunWithItsStatus)
{
    RecordingRegionSink sink;
    // The third addLoopCurve fails, so two curves are logged, run returns 77, and nothing more
    // reaches the sink, not even endLoop.
    sink.failOnCurve = 3;
    sink.failStatus = 77;
    const TraceOutcome outcome = traceFigure(makeCircleInSquareFigure(), 1e-6, sink);
    EXPECT_EQ(77, outcome.runStatus);
    const std::vector<std::string> expected = {"beginRegion", "beginLoop(1)", "addLoopCurve", "addLoopCurve"};
    EXPECT_EQ(expected, sink.log);
}

TEST(PathTracer, AddCurveWithoutCurrentPathIsRefusedAndTheCurveTaken)
{
    RecordingRegionSink sink;
    KyPd tracer(1e-6, &sink);
    // Without beginPath both a real curve and null are refused, and the main list stays empty.
    EXPECT_EQ(KyKernel::kInvalidInput, tracer.addCurve(new KyZx(KcGePoint3d(0, 0, 0), KcGePoint3d(1, 0, 0)), nullptr));
    EXPECT_EQ(KyKernel::kInvalidInput, tracer.addCurve(nullptr, nullptr));
    EXPECT_EQ(0, tracer.mainList().count());
}

TEST(PathTracer, BeginPathWhileAPathIsCurrentDropsIt)
{
    RecordingRegionSink sink;
    KyPd tracer(1e-6, &sink);
    ASSERT_EQ(0, tracer.beginPath(0, 0, &objectTags[0]));
    ASSERT_EQ(0, tracer.addCurve(makeCircle(KcGePoint3d(), 1.0).release(), &objectTags[0]));
    // The second beginPath drops the path holding the first circle, so the new current path starts
    // with no curves.
    ASSERT_EQ(0, tracer.beginPath(0, 0, &objectTags[1]));
    EXPECT_EQ(0, tracer.currentPath()->curveCount());
    ASSERT_EQ(0, tracer.addCurve(makeCircle(KcGePoint3d(5, 0, 0), 2.0).release(), &objectTags[1]));
    ASSERT_EQ(0, tracer.flushPath());
    EXPECT_EQ(nullptr, tracer.currentPath());
    ASSERT_EQ(1, tracer.mainList().count());
    // After flushPath the main list holds only the second path, tagged with the second object's
    // data.
    EXPECT_EQ(&objectTags[1], static_cast<KyZzJjPath*>(tracer.mainList().at(0))->data());
    // The tracer's box is the flushed path's, grown by the tolerance.
    EXPECT_NEAR(3.0 - 1e-6, tracer.box().xmin, 1e-9);
}

TEST(PathTracer, SegmentsBecomeBoundedLinesAndEmptyPathsAreDiscarded)
{
    RecordingRegionSink sink;
    KyPd tracer(1e-6, &sink);
    ASSERT_EQ(0, tracer.beginPath(0, 0, nullptr));
    // Flushing a path with no curves adds nothing to the main list.
    ASSERT_EQ(0, tracer.flushPath());
    EXPECT_EQ(0, tracer.mainList().count());
    ASSERT_EQ(0, tracer.beginPath(0, 0, nullptr));
    ASSERT_EQ(0, tracer.addCurve(new KyZx(KcGePoint3d(0, 0, 0), KcGePoint3d(2, 0, 0)), nullptr));
    const KyZzJjCurve* node = tracer.currentPath()->curveAt(0);
    EXPECT_EQ(KyCurveKind::kLine, node->curve()->kind());
    EXPECT_DOUBLE_EQ(0.0, node->curve()->startParam());
    EXPECT_DOUBLE_EQ(1.0, node->curve()->endParam());
    // The segment from 0 to 2 becomes a line with parameters 0 to 1, and its node box is grown by
    // the tolerance on each side.
    EXPECT_NEAR(-1e-6, node->box().xmin, 1e-12);
    EXPECT_NEAR(2 + 1e-6, node->box().xmax, 1e-12);
}

TEST(PathTracer, JunctionsJoinPointsWithinTheToleranceInEachCoordinate)
{
    KyPd tracer(1e-3, nullptr);
    KyJj* a = tracer.junctionAt(KcGePoint3d(1, 1, 0));
    // An offset of 0.9e-3 in all three coordinates stays within 1e-3 of the first point, while
    // 1.1e-3 in x alone does not and makes a second junction.
    EXPECT_EQ(a, tracer.junctionAt(KcGePoint3d(1 + 0.9e-3, 1 - 0.9e-3, 0.9e-3)));
    EXPECT_NE(a, tracer.junctionAt(KcGePoint3d(1 + 1.1e-3, 1, 0)));
    EXPECT_EQ(2, tracer.junctions().count());
}

TEST(PathTracer, LeftmostTurnWinsAndStraightOnBeatsTurningRight)
{
    auto pathOf = [](const KcGePoint3d& a, const KcGePoint3d& b) {
        // Builds a one-curve path holding the segment's unbounded-line form.
        auto path = std::make_unique<KyZzJjPath>(0, 0, nullptr);
        KyQx* line = nullptr;
        int count = 0;
        (new KyZx(a, b))->toUnboundedLine(count, line);
        path->appendCurve(new KyZzJjCurve(line, 1e-6, nullptr));
        return path;
    };
    const KcGePoint3d o(0, 0, 0);
    auto arriving = pathOf(KcGePoint3d(-1, 0, 0), o);
    auto left = pathOf(o, KcGePoint3d(0, 1, 0));
    auto straight = pathOf(o, KcGePoint3d(1, 0, 0));
    auto right = pathOf(o, KcGePoint3d(0, -1, 0));
    auto back = pathOf(o, KcGePoint3d(-1, 0, 0));
    // The third argument replaces the second when it turns further left: left beats straight,
    // straight beats right, and going straight back does not replace right.
    EXPECT_TRUE(prefersNextPath(arriving.get(), straight.get(), left.get()));
    EXPECT_FALSE(prefersNextPath(arriving.get(), left.get(), straight.get()));
    EXPECT_TRUE(prefersNextPath(arriving.get(), right.get(), straight.get()));
    // Straight back along a straight arrival does not win.
    EXPECT_FALSE(prefersNextPath(arriving.get(), right.get(), back.get()));

    // Leaving in one direction, the path curving more to the left wins.
    auto arc = std::make_unique<KyZzJjPath>(0, 0, nullptr);
    // An arc about (0, 1) from -pi/2 to 0 leaves the origin heading along +x like the straight
    // path, but bends left.
    arc->appendCurve(new KyZzJjCurve(makeCircle(KcGePoint3d(0, 1, 0), 1.0, -kPi / 2, 0.0).release(), 1e-6,
                                     nullptr));
    EXPECT_TRUE(prefersNextPath(arriving.get(), straight.get(), arc.get()));
    EXPECT_FALSE(prefersNextPath(arriving.get(), arc.get(), straight.get()));
}

TEST(PathTracer, SplitOffCutsAnOpenPathIntoPiecesAtItsRecordedParameters)
{
    // An open path (closed flag 0, loop flag 1) on the upper half circle, parameters 0 to pi.
    KyZzJjPath path(0, 1, nullptr);
    path.appendCurve(new KyZzJjCurve(makeCircle(KcGePoint3d(), 1.0, 0.0, kPi).release(), 1e-6, nullptr));
    KyZzJjCurve* node = path.curveAt(0);
    ASSERT_EQ(0, node->recordSplit(1.0, 1e-6));
    ASSERT_EQ(0, node->recordSplit(2.0, 1e-6));
    // A parameter next to a recorded one, or to an end, adds nothing to cut.
    ASSERT_EQ(0, node->recordSplit(2.0 + 1e-8, 1e-6));
    ASSERT_EQ(0, node->recordSplit(kPi - 1e-8, 1e-6));
    KyZzJjPath* piece = nullptr;
    // Pieces are cut from the end: first 2 to pi, then 1 to 2, and then kNoResult while the path
    // keeps 0 to 1 and loses its loop flag.
    ASSERT_EQ(0, path.splitOff(1e-6, piece));
    std::unique_ptr<KyZzJjPath> last(piece);
    ASSERT_NE(nullptr, piece);
    EXPECT_DOUBLE_EQ(2.0, piece->curveAt(0)->curve()->startParam());
    ASSERT_EQ(0, path.splitOff(1e-6, piece));
    std::unique_ptr<KyZzJjPath> middle(piece);
    ASSERT_NE(nullptr, piece);
    EXPECT_DOUBLE_EQ(1.0, piece->curveAt(0)->curve()->startParam());
    EXPECT_DOUBLE_EQ(2.0, piece->curveAt(0)->curve()->endParam());
    EXPECT_EQ(KyKernel::kNoResult, path.splitOff(1e-6, piece));
    EXPECT_DOUBLE_EQ(1.0, path.curveAt(0)->curve()->endParam());
    EXPECT_EQ(0, path.loopFlag());
}

TEST(PathTracer, SplitOffTurnsAClosedCurveToStartAtItsFirstCut)
{
    KyZzJjPath path(1, 1, nullptr);
    path.appendCurve(new KyZzJjCurve(makeCircle(KcGePoint3d(), 1.0).release(), 1e-6, nullptr));
    KyZzJjCurve* node = path.curveAt(0);
    ASSERT_EQ(0, node->recordSplit(1.0, 1e-6));
    ASSERT_EQ(0, node->recordSplit(4.0, 1e-6));
    KyZzJjPath* piece = nullptr;
    // On a closed circle the first splitOff yields no piece; it clears the closed flag and turns
    // the curve to start at 4, so it runs from 4 to 4 + 2 pi.
    ASSERT_EQ(0, path.splitOff(1e-6, piece));
    EXPECT_EQ(nullptr, piece);
    EXPECT_EQ(0, path.closedFlag());
    EXPECT_DOUBLE_EQ(4.0, path.curveAt(0)->curve()->startParam());
    ASSERT_EQ(0, path.splitOff(1e-6, piece));
    std::unique_ptr<KyZzJjPath> rest(piece);
    ASSERT_NE(nullptr, piece);
    // The next piece starts at the cut 1, now 1 + 2 pi, leaving 4 to 1 + 2 pi; then nothing is
    // left to cut.
    EXPECT_NEAR(1.0 + KyKernel::kTwoPi, piece->curveAt(0)->curve()->startParam(), 1e-12);
    EXPECT_EQ(KyKernel::kNoResult, path.splitOff(1e-6, piece));
}

TEST(PathTracer, RayHitDistanceCountsCrossingsAndRefusesVertices)
{
    KyZzJjPath loop(0, 0, nullptr);
    // A 2 x 2 square of unbounded lines; best carries over between the calls below, so each hit is
    // judged against the nearest crossing so far.
    for (auto& curve : makeRectangleSegments(0, 0, 2, 2)) {
        KyQx* line = nullptr;
        int count = 0;
        curve.release()->toUnboundedLine(count, line);
        loop.appendCurve(new KyZzJjCurve(line, 1e-6, nullptr));
    }
    double best = KyKernel::kInfinity;
    int hit = 0;
    // From outside towards the square: two crossings, no hit.
    EXPECT_EQ(0, loop.rayHitDistance(KySx(KcGePoint3d(-1, 0.5, 0), KcGeVector3d(1, 0.1, 0)), best, hit));
    EXPECT_EQ(0, hit);
    // From inside: one crossing at distance 1.
    EXPECT_EQ(0, loop.rayHitDistance(KySx(KcGePoint3d(1, 0.5, 0), KcGeVector3d(1, 0, 0)), best, hit));
    EXPECT_EQ(1, hit);
    EXPECT_NEAR(1.0, best, 1e-12);
    // A farther crossing does not replace a nearer one.
    EXPECT_EQ(0, loop.rayHitDistance(KySx(KcGePoint3d(0.5, 0.5, 0), KcGeVector3d(1, 0, 0)), best, hit));
    EXPECT_EQ(0, hit);
    // Through a corner, or starting on the loop.
    EXPECT_EQ(KyKernel::kNoResult, loop.rayHitDistance(KySx(KcGePoint3d(1, 1, 0), KcGeVector3d(1, 1, 0)), best, hit));
    EXPECT_EQ(0, loop.rayHitDistance(KySx(KcGePoint3d(1, 0, 0), KcGeVector3d(0, 1, 0)), best, hit));
    EXPECT_EQ(0, hit);
}

// The two-set tracer on small fixtures.
namespace
{
// Both sets need closed and loop flags of 1; the second set is tagged from objectTags[4]; prepare
// runs after each set, and run only after both.
std::vector<double> traceTwoSets(int32_t mode, KyCurveFigure first, KyCurveFigure second, int& status)
{
    RecordingRegionSink sink;
    std::vector<double> areas;
    {
        KyZzJj tracer(1e-6, &sink);
        tracer.setMode(mode);
        addFigure(tracer, std::move(first), 1, 1, 0);
        status = tracer.prepare(0, 0, 0);
        if (status != 0)
            return areas;
        addFigure(tracer, std::move(second), 1, 1, 4);
        status = tracer.prepare(0, 0, 0);
        if (status != 0)
            return areas;
        status = tracer.run();
    }
    // Each loop's signed area is halved, holes included.
    for (const auto& region : sink.regions)
        for (const auto& loop : region.loops)
            areas.push_back(loop.area2() / 2);
    if (!sink.log.empty()) {
        EXPECT_EQ("endRegion(0,0)", sink.log.back());
    }
    // A two-set trace is expected to end with endRegion(0, 0) and to give at most one region.
    EXPECT_LE(sink.regions.size(), 1u);
    return areas;
}

KyCurveFigure figureOf(KyCurveObject object)
{
    KyCurveFigure figure;
    figure.push_back(std::move(object));
    return figure;
}

KyCurveObject clockwiseSquare(double x0, double y0, double x1, double y1)
{
    // Reversing both the curve order and each curve keeps the loop connected while running it
    // clockwise.
    KyCurveObject object = makeRectangleSegments(x0, y0, x1, y1);
    std::reverse(object.begin(), object.end());
    for (auto& curve : object)
        curve->reverse();
    return object;
}

KyCurveObject circleObject(const KcGePoint3d& centre, double radius)
{
    KyCurveObject object;
    object.push_back(makeCircle(centre, radius));
    return object;
}
} // namespace

TEST(TwoSetTracer, CombinesTwoSetsByItsMode)
{
    struct Case
    {
        const char* name;
        int32_t mode;
        KyCurveFigure (*first)();
        KyCurveFigure (*second)();
        std::vector<double> areas;
    };
    // Mode 2 keeps the overlap, area 1; mode 3 keeps the union, area 4 + 4 - 1 = 7; a clockwise
    // square comes back positive; equal squares in both sets are kept once; a square and its
    // clockwise copy in one set cancel, leaving the other set's 1; a unit circle cut by the square
    // leaves the quarter disc of pi / 4.
    const Case cases[] = {
        {"inside of two overlapping squares", 2, [] { return figureOf(makeRectangleSegments(0, 0, 2, 2)); },
         [] { return figureOf(makeRectangleSegments(1, 1, 3, 3)); }, {1}},
        {"outside of two overlapping squares", 3, [] { return figureOf(makeRectangleSegments(0, 0, 2, 2)); },
         [] { return figureOf(makeRectangleSegments(1, 1, 3, 3)); }, {7}},
        {"a clockwise square is turned round", 3, [] { return figureOf(clockwiseSquare(0, 0, 2, 2)); },
         [] { return figureOf(makeRectangleSegments(5, 5, 6, 6)); }, {4, 1}},
        {"the same square in both sets is kept once", 3, [] { return figureOf(makeRectangleSegments(0, 0, 2, 2)); },
         [] { return figureOf(makeRectangleSegments(0, 0, 2, 2)); }, {4}},
        {"a clockwise copy in the other set is turned round and kept once", 3,
         [] { return figureOf(makeRectangleSegments(0, 0, 2, 2)); },
         [] { return figureOf(clockwiseSquare(0, 0, 2, 2)); }, {4}},
        {"a square given twice in one set cancels", 3,
         [] {
             KyCurveFigure twice = figureOf(makeRectangleSegments(0, 0, 2, 2));
             twice.push_back(clockwiseSquare(0, 0, 2, 2));
             return twice;
         },
         [] { return figureOf(makeRectangleSegments(5, 5, 6, 6)); }, {1}},
        {"a closed circle is cut where the square crosses it", 2,
         [] { return figureOf(circleObject(KcGePoint3d(0, 0, 0), 1.0)); },
         [] { return figureOf(makeRectangleSegments(0, 0, 2, 2)); }, {kPi / 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int status = -99;
        std::vector<double> areas = traceTwoSets(c.mode, c.first(), c.second(), status);
        EXPECT_EQ(0, status);
        std::sort(areas.begin(), areas.end());
        std::vector<double> expected = c.areas;
        std::sort(expected.begin(), expected.end());
        ASSERT_EQ(expected.size(), areas.size());
        for (std::size_t i = 0; i < areas.size(); ++i)
            EXPECT_NEAR(expected[i], areas[i], 1e-6);
    }
}

TEST(TwoSetTracer, EmptySetInInsideModeEmptiesEverything)
{
    RecordingRegionSink sink;
    KyZzJj tracer(1e-6, &sink);
    // In mode 2 the second prepare, with nothing added for the second set, empties the main list;
    // the square added afterwards stays out, and run makes no sink call.
    tracer.setMode(2);
    addFigure(tracer, figureOf(makeRectangleSegments(0, 0, 2, 2)), 1, 1);
    ASSERT_EQ(0, tracer.prepare(0, 0, 0));
    EXPECT_EQ(1, tracer.mainList().count());
    ASSERT_EQ(0, tracer.prepare(0, 0, 0));
    EXPECT_EQ(0, tracer.mainList().count());
    addFigure(tracer, figureOf(makeRectangleSegments(0, 0, 1, 1)), 1, 1);
    ASSERT_EQ(0, tracer.prepare(0, 0, 0));
    EXPECT_EQ(0, tracer.mainList().count());
    EXPECT_EQ(0, tracer.run());
    EXPECT_TRUE(sink.log.empty());
}

TEST(TwoSetTracer, TakesOnlyClosedLoopPaths)
{
    KyZzJj tracer(1e-6, nullptr);
    // Unless both flags are 1, beginPath returns kNoResult and makes no current path.
    EXPECT_EQ(KyKernel::kNoResult, tracer.beginPath(0, 1, nullptr));
    EXPECT_EQ(KyKernel::kNoResult, tracer.beginPath(1, 0, nullptr));
    EXPECT_EQ(nullptr, tracer.currentPath());
    EXPECT_EQ(0, tracer.beginPath(1, 1, nullptr));
}

TEST(TwoSetTracer, ClassifiesPathsInsideOutsideAndAlongTheOtherSet)
{
    auto pathOf = [](KyCurveObject object) {
        auto* path = new KyZzJjPath(1, 1, nullptr);
        for (auto& curve : object) {
            KyQx* line = nullptr;
            int count = 0;
            curve.release()->toUnboundedLine(count, line);
            path->appendCurve(new KyZzJjCurve(line, 1e-6, nullptr));
        }
        return path;
    };
    struct Case
    {
        const char* name;
        KyCurveObject (*path)();
        int32_t pathState;
        int32_t otherState;
    };
    // Against the 3 x 3 square: a square inside or outside it is marked kInside or kOutside and
    // leaves the other state 0; the same square in the same direction is kept always and its twin
    // removed; run the opposite way it gets -1 while its twin is removed.
    const Case cases[] = {
        {"inside", [] { return makeRectangleSegments(1, 1, 2, 2); }, KyPathState::kInside, 0},
        {"outside", [] { return makeRectangleSegments(5, 5, 6, 6); }, KyPathState::kOutside, 0},
        {"along, same direction", [] { return makeRectangleSegments(0, 0, 3, 3); }, KyPathState::kKeptAlways,
         KyPathState::kRemoved},
        {"along, opposite direction", [] { return clockwiseSquare(0, 0, 3, 3); }, -1, KyPathState::kRemoved},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KyXlLjLb setP;
        KyXlLjLb setQ;
        setP.append(pathOf(c.path()));
        setQ.append(pathOf(makeRectangleSegments(0, 0, 3, 3)));
        ASSERT_EQ(0, classifyPathSet(setP, setQ));
        EXPECT_EQ(c.pathState, static_cast<KyZzJjPath*>(setP.at(0))->state());
        EXPECT_EQ(c.otherState, static_cast<KyZzJjPath*>(setQ.at(0))->state());
    }
}

namespace
{
KyCurveObject arcObject(const KcGePoint3d& centre, double radius, double start, double end)
{
    KyCurveObject object;
    object.push_back(makeCircle(centre, radius, start, end));
    return object;
}

// A clamped cubic whose control polygon is a hexagon of circumradius 2 about
// (2, 2), starting and ending at its vertex (4, 2): a closed loop.
std::unique_ptr<KyYtx> makeClosedSpline()
{
    std::vector<KcGePoint3d> points;
    for (int i = 0; i <= 6; ++i)
        points.emplace_back(2 + 2 * std::cos(i * kPi / 3), 2 + 2 * std::sin(i * kPi / 3), 0);
    // Copying the first point over the seventh makes the spline's ends coincide exactly instead of
    // to within the rounding of cos and sin at 2 pi.
    points.back() = points.front();
    return makeClampedCubic(points);
}

KyCurveFigure closedSplineFigure()
{
    KyCurveObject object;
    object.push_back(makeClosedSpline());
    return figureOf(std::move(object));
}

// The square [0, 10] x [0, 10] and a triangle inside it.
KyCurveFigure squareWithTriangle(const KcGePoint3d& a, const KcGePoint3d& b, const KcGePoint3d& c)
{
    KyCurveFigure figure = figureOf(makeRectangleSegments(0, 0, 10, 10));
    KyCurveObject triangle;
    triangle.push_back(std::make_unique<KyZx>(a, b));
    triangle.push_back(std::make_unique<KyZx>(b, c));
    triangle.push_back(std::make_unique<KyZx>(c, a));
    figure.push_back(std::move(triangle));
    return figure;
}

double closedSplineArea()
{
    // The expected area comes from the same spline, so the cases hold whatever exact area it
    // encloses.
    double area2 = 0.0;
    makeClosedSpline()->addSignedArea2(area2, nullptr);
    return area2 / 2;
}

// A periodic cubic on the same hexagon: a smooth loop, symmetric about y = 2.
std::unique_ptr<KyYtx> makePeriodicSpline()
{
    std::vector<KcGePoint3d> points;
    for (int i = 0; i < 6; ++i)
        points.emplace_back(2 + 2 * std::cos(i * kPi / 3), 2 + 2 * std::sin(i * kPi / 3), 0);
    return makeSpline(3, {0, 1, 2, 3, 4, 5}, 6.0, points);
}

double periodicSplineArea()
{
    double area2 = 0.0;
    makePeriodicSpline()->addSignedArea2(area2, nullptr);
    return area2 / 2;
}

// Net area of every region (outer loop plus its clockwise holes), ascending.
std::vector<double> regionAreas(const RecordingRegionSink& sink)
{
    // Holes contribute negative area, so each entry is the region's net area.
    std::vector<double> areas;
    for (const auto& region : sink.regions) {
        double area2 = 0.0;
        for (const auto& loop : region.loops)
            area2 += loop.area2();
        areas.push_back(area2 / 2);
    }
    std::sort(areas.begin(), areas.end());
    return areas;
}
} // namespace

TEST(PathTracer, TouchingAndMeetingCurvesGiveTheRegionsBetweenThem)
{
    struct Case
    {
        const char* name;
        KyCurveFigure (*figure)();
        std::vector<double> (*areas)();
    };
    // The circle touching the side gives pi and 16 - pi; touching inside a radius-2 circle leaves
    // 4 pi - pi = 3 pi; the line y = 1 touches the circle at (2, 1) and splits off 4 below it,
    // leaving pi and 12 - pi.
    const Case cases[] = {
        {"circle touching the inside of a square's side",
         [] {
             KyCurveFigure f = figureOf(makeRectangleSegments(0, 0, 4, 4));
             f.push_back(circleObject(KcGePoint3d(2, 1, 0), 1.0));
             return f;
         },
         [] { return std::vector<double>{kPi, 16 - kPi}; }},
        {"two circles touching each other",
         [] {
             KyCurveFigure f = figureOf(circleObject(KcGePoint3d(0, 0, 0), 1.0));
             f.push_back(circleObject(KcGePoint3d(2, 0, 0), 1.0));
             return f;
         },
         [] { return std::vector<double>{kPi, kPi}; }},
        {"circle touching the inside of another circle",
         [] {
             KyCurveFigure f = figureOf(circleObject(KcGePoint3d(0, 0, 0), 2.0));
             f.push_back(circleObject(KcGePoint3d(1, 0, 0), 1.0));
             return f;
         },
         [] { return std::vector<double>{kPi, 3 * kPi}; }},
        {"line across a square touching a circle inside it",
         [] {
             KyCurveFigure f = figureOf(makeRectangleSegments(0, 0, 4, 4));
             f.push_back(circleObject(KcGePoint3d(2, 2, 0), 1.0));
             f.push_back(segmentObject(KcGePoint3d(0, 1, 0), KcGePoint3d(4, 1, 0)));
             return f;
         },
         [] { return std::vector<double>{4, kPi, 12 - kPi}; }},
        {"circle given twice",
         [] {
             KyCurveFigure f = figureOf(circleObject(KcGePoint3d(0, 0, 0), 1.0));
             f.push_back(circleObject(KcGePoint3d(0, 0, 0), 1.0));
             return f;
         },
         [] { return std::vector<double>{kPi}; }},
        {"circle as two overlapping arcs crossed by a line",
         [] {
             KyCurveFigure f = figureOf(arcObject(KcGePoint3d(0, 0, 0), 1.0, 0, kPi));
             f.push_back(arcObject(KcGePoint3d(0, 0, 0), 1.0, kPi / 2, 2 * kPi));
             f.push_back(segmentObject(KcGePoint3d(-2, 0.5, 0), KcGePoint3d(2, 0.5, 0)));
             return f;
         },
         [] { double seg = std::acos(0.5) - 0.5 * std::sqrt(0.75); return std::vector<double>{seg, kPi - seg}; }},
        {"ellipse crossing a square's side",
         [] {
             // The ellipse about (4, 2) with semi-axes 2 and 1 has area 2 pi; the side x = 4
             // halves it into pi and pi, leaving 16 - pi in the square.
             KyCurveFigure f = figureOf(makeRectangleSegments(0, 0, 4, 4));
             KyCurveObject ellipse;
             ellipse.push_back(makeEllipse(KcGePoint3d(4, 2, 0), 2.0, 1.0));
             f.push_back(std::move(ellipse));
             return f;
         },
         [] { return std::vector<double>{kPi, kPi, 16 - kPi}; }},
        {"rounded square cut by a line",
         [] {
             // The rounded square loses 1 - pi/4 at each corner, so 16 - 4 + pi, and the line x =
             // 2 halves it.
             KyCurveObject o;
             o.push_back(std::make_unique<KyZx>(KcGePoint3d(1, 0, 0), KcGePoint3d(3, 0, 0)));
             o.push_back(makeCircle(KcGePoint3d(3, 1, 0), 1.0, -kPi / 2, 0));
             o.push_back(std::make_unique<KyZx>(KcGePoint3d(4, 1, 0), KcGePoint3d(4, 3, 0)));
             o.push_back(makeCircle(KcGePoint3d(3, 3, 0), 1.0, 0, kPi / 2));
             o.push_back(std::make_unique<KyZx>(KcGePoint3d(3, 4, 0), KcGePoint3d(1, 4, 0)));
             o.push_back(makeCircle(KcGePoint3d(1, 3, 0), 1.0, kPi / 2, kPi));
             o.push_back(std::make_unique<KyZx>(KcGePoint3d(0, 3, 0), KcGePoint3d(0, 1, 0)));
             o.push_back(makeCircle(KcGePoint3d(1, 1, 0), 1.0, kPi, 1.5 * kPi));
             KyCurveFigure f = figureOf(std::move(o));
             f.push_back(segmentObject(KcGePoint3d(2, -1, 0), KcGePoint3d(2, 5, 0)));
             return f;
         },
         [] { return std::vector<double>{(16 - 4 + kPi) / 2, (16 - 4 + kPi) / 2}; }},
        {"three lines through one point of a square",
         [] {
             // All three lines pass through (2, 2); the slanted one runs from (0, 1) to (4, 3)
             // inside the square, splitting two quadrants of 4 into 1 and 3 each.
             KyCurveFigure f = figureOf(makeRectangleSegments(0, 0, 4, 4));
             f.push_back(segmentObject(KcGePoint3d(-1, 2, 0), KcGePoint3d(5, 2, 0)));
             f.push_back(segmentObject(KcGePoint3d(2, -1, 0), KcGePoint3d(2, 5, 0)));
             f.push_back(segmentObject(KcGePoint3d(-2, 0, 0), KcGePoint3d(6, 4, 0)));
             return f;
         },
         [] { return std::vector<double>{1, 1, 3, 3, 4, 4}; }},
        {"arc ending in the middle of two sides",
         [] {
             KyCurveFigure f = figureOf(makeRectangleSegments(0, 0, 4, 4));
             // The arc about (4, 0) from (4, 2) to (2, 0) cuts off a quarter disc of area pi.
             f.push_back(arcObject(KcGePoint3d(4, 0, 0), 2.0, kPi / 2, kPi));
             return f;
         },
         [] { return std::vector<double>{kPi, 16 - kPi}; }},
        {"closed spline", [] { return closedSplineFigure(); },
         [] { return std::vector<double>{closedSplineArea()}; }},
        {"closed spline cut by a line through its middle",
         [] {
             KyCurveFigure f = closedSplineFigure();
             f.push_back(segmentObject(KcGePoint3d(-1, 2, 0), KcGePoint3d(5, 2, 0)));
             return f;
         },
         [] { return std::vector<double>{closedSplineArea() / 2, closedSplineArea() / 2}; }},
        {"periodic spline cut by a line through its middle",
         [] {
             KyCurveObject spline;
             spline.push_back(makePeriodicSpline());
             KyCurveFigure f = figureOf(std::move(spline));
             f.push_back(segmentObject(KcGePoint3d(-1, 2, 0), KcGePoint3d(5, 2, 0)));
             return f;
         },
         [] { return std::vector<double>{periodicSplineArea() / 2, periodicSplineArea() / 2}; }},
        {"triangular hole touching the outline at a vertex",
         [] { return squareWithTriangle(KcGePoint3d(5, 0, 0), KcGePoint3d(7, 4, 0), KcGePoint3d(3, 4, 0)); },
         [] { return std::vector<double>{8, 92}; }},
        {"triangular hole touching the outline at its corner",
         [] { return squareWithTriangle(KcGePoint3d(0, 0, 0), KcGePoint3d(4, 2, 0), KcGePoint3d(2, 4, 0)); },
         [] { return std::vector<double>{6, 94}; }},
        {"square sharing a corner and two sides with the outline",
         [] {
             // The 5 x 5 square in the corner splits the 100 into 25 and 75.
             KyCurveFigure f = figureOf(makeRectangleSegments(0, 0, 10, 10));
             f.push_back(makeRectangleSegments(5, 5, 10, 10));
             return f;
         },
         [] { return std::vector<double>{25, 75}; }},
    };
    // The finest tolerance lies below the one crossings are searched with
    // (1e-9 per unit of the figure's distance from the origin): the ends cut
    // at a crossing must still meet.
    for (const Case& c : cases) {
        // Each case runs at three tolerances, each with a fresh figure and sink.
        for (double tol : {1e-6, 1e-8, 1e-10}) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(tol);
            RecordingRegionSink sink;
            const TraceOutcome outcome = traceFigure(c.figure(), tol, sink);
            EXPECT_EQ(0, outcome.prepareStatus);
            EXPECT_EQ(0, outcome.runStatus);
            const std::vector<double> areas = regionAreas(sink);
            std::vector<double> expected = c.areas();
            std::sort(expected.begin(), expected.end());
            ASSERT_EQ(expected.size(), areas.size());
            for (std::size_t i = 0; i < areas.size(); ++i)
                EXPECT_NEAR(expected[i], areas[i], 1e-6);
        }
    }
}
