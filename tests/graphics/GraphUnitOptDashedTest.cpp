/*
 * Tests GraphUnitOpt's dashed builders in two forms. The _WebNew calls append pairs of
 * drawing-space points to a list and return whether they drew. The record calls return a SpaceData
 * dashed-line record of linked units holding unsigned logical coordinates, or null; the test frees
 * each record with FreePropDataDashedLine. The fixture opens a display handle and a builder on it,
 * and its helpers convert logical lengths and points to drawing ones, so each case is written in
 * logical numbers. The cases cover the 4096 short-line threshold, pattern walks along lines,
 * polylines, circles, arcs and ellipses, the solid fallback for degenerate or too often repeated
 * patterns, clipping at the store's border, and the dash test on display parameters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <utility>
#include <vector>

#include "GraphUnitOpt.h"
#include "KyDisplay.h"
#include "KyDisplayParam.h"
#include "KyViewData.h"
#include "SpaceData.h"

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
        // DlongToLlongDouble(1.0) is the logical length of one drawing unit, so dividing gives a
        // drawing length. If one drawing unit were 10 logical units, drawing(1000) would be 100.
        return logical / record->pViewData->DlongToLlongDouble(1.0);
    }

    // The drawing point of a logical one.
    KcGePoint2d drawingPoint(double x, double y) const
    {
        const auto* record = static_cast<KyDisplay::stuDisplayHandle*>(handle);
        // Converts each axis through the view data's logical-to-drawing calls. Used to place
        // polyline and arc inputs at chosen logical positions.
        return KcGePoint2d(record->pViewData->LxToDxDouble(x), record->pViewData->LyToDyDouble(y));
    }

    // Declared before builder, so the builder is constructed on an open handle.
    void* handle = KyDisplay::InitDisplay(nullptr);
    GraphUnitOpt builder{handle};
};

TEST_F(DashedBuilder, ShortLinesAreSolidOnlyWhenAsked)
{
    // One period is 2000 logical units: a dash of 1000 and then a gap of 1000, negative lengths
    // being gaps.
    const std::vector<double> pattern = {drawing(1000), -drawing(1000)};
    Points points;
    EXPECT_FALSE(builder.CreateDashedLine_WebNew(0, 0, drawing(4095), 0, &pattern, points, false));
    EXPECT_TRUE(points.empty());
    EXPECT_TRUE(builder.CreateDashedLine_WebNew(0, 0, drawing(4095), 0, &pattern, points, true));
    EXPECT_EQ(points, (Points{{0, 0}, {drawing(4095), 0}}));
    points.clear();
    // At 4096 logical units the line is dashed, giving more points than its two ends.
    EXPECT_TRUE(builder.CreateDashedLine_WebNew(0, 0, drawing(4096), 0, &pattern, points, false));
    EXPECT_GT(points.size(), 2u);
}

TEST_F(DashedBuilder, WalksFromTheLeftAndMarksTheEndPoint)
{
    // Cases work in units of 5000 logical, so every line is above the short-line threshold.
    const double unit = drawing(5000);
    struct Case
    {
        const char* what;
        std::vector<double> pattern;
        double x1, y1, x2, y2;
        Points points;
    };
    // "Ends inside a dash" has dashes 0–2 and 4–5. With length 3, the walk ends in the gap 2–3 and
    // marks the end by a piece from 3 to 3. With a gap first, the leading gap 0–1 is drawn, dashes
    // 1–2 and 3–4 follow, later gaps are not drawn, and 4.5 is marked. Reversed input comes out
    // from the smaller x. With equal x, the points run from y 5 down to 0.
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
            // Compared within a billionth of the unit, allowing for rounding in the walk.
            EXPECT_NEAR(points[i].first, c.points[i].first, unit * 1e-9) << i;
            EXPECT_NEAR(points[i].second, c.points[i].second, unit * 1e-9) << i;
        }
    }
}

TEST_F(DashedBuilder, LinesTheWalkCannotTakeAreDrawnWhole)
{
    const double unit = drawing(5000);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The following cases allow at most 300 pattern repetitions to be dashed.
    builder.SetMaxDashedLineNum(300);
    struct Case
    {
        const char* what;
        std::vector<double> pattern;
        double length;
    };
    // 602 units over a period of 2 units is 301 repetitions, one over the maximum. The other cases
    // have a pattern with no length, no entries, or a value that is not a number. Each case gives
    // one piece from start to end and returns true.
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
    // 600 units is exactly 300 repetitions. The 300 dashes give 600 points, and the end mark adds
    // the end point twice, so the last point equals points[600].
    builder.CreateDashedLine_WebNew(0, 0, 600 * unit, 0, &pattern, points, false);
    ASSERT_EQ(points.size(), 602u);
    EXPECT_EQ(points.back(), points[600]);
}

// The point counts of a record's units and all its points.
struct RecordPoints
{
    std::vector<uint32_t> counts;
    std::vector<std::pair<uint32_t, uint32_t>> points;
};

// Walks a record's units through pNext, keeping each unit's point count and all its points, in
// list order, as (x, y) pairs.
RecordPoints ReadRecord(const SpaceData::stuDashedLinePropery* record)
{
    RecordPoints read;
    for (const SpaceData::stuDashedLineProperyUnit* unit = record->pUnit; unit; unit = unit->pNext)
    {
        read.counts.push_back(unit->uiCount);
        for (uint32_t i = 0; i < unit->uiCount; ++i)
            read.points.emplace_back(unit->puiX[i], unit->puiY[i]);
    }
    return read;
}

TEST_F(DashedBuilder, RecordLinesAreSolidWhenShortOrTooOftenRepeated)
{
    // Coordinates here are logical and go straight into the record. The pattern is 1000 on, 1000
    // off.
    const std::vector<double> pattern = {drawing(1000), -drawing(1000)};
    struct Case
    {
        const char* what;
        double x1, y1, x2, y2;
        bool solidWhenShort;
        int32_t maximum;
        bool made;
        size_t points; // 2: the solid segment
    };
    // A 4096 line along x gives dashes 0–1000, 2000–3000 and 4000–4096, six points. The slanted
    // line is √(4095²+10²) ≈ 4095.01 long, still short. 301 periods of 2000 exceed 300 and give
    // the solid segment, while 300 periods give 600 dash points plus the end mark. A line wholly
    // left of x = 0 gives no record even with the solid flag.
    const std::vector<Case> cases = {
        {"4095 long, solid when short", 100, 50, 4195, 50, true, 3000, true, 2},
        {"4095 long, flag clear", 100, 50, 4195, 50, false, 3000, false, 0},
        {"4096 long is dashed", 100, 50, 4196, 50, false, 3000, true, 6},
        {"4095 along y, a little along x", 100, 50, 90, 4145, false, 3000, false, 0},
        {"301 pattern lengths against 300", 100, 50, 100 + 301 * 2000, 50, false, 300, true, 2},
        {"300 pattern lengths against 300", 100, 50, 100 + 300 * 2000, 50, false, 300, true, 602},
        {"outside the store", -9000, -10, -10, -10, true, 3000, false, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case sets its own maximum, since the builder keeps the last value set between
        // calls.
        builder.SetMaxDashedLineNum(c.maximum);
        // Receives the record's last unit; the test checks that it ends the list.
        SpaceData::stuDashedLineProperyUnit* last = nullptr;
        SpaceData::stuDashedLinePropery* record =
            builder.CreateDashedLine(c.x1, c.y1, c.x2, c.y2, &pattern, c.solidWhenShort, &last);
        ASSERT_EQ(record != nullptr, c.made);
        if (!record)
            continue;
        const RecordPoints read = ReadRecord(record);
        EXPECT_EQ(read.points.size(), c.points);
        // The first point is the start and the last is the end, whether the line ended solid, in a
        // dash or with the end mark.
        EXPECT_EQ(read.points.front(), std::make_pair(uint32_t(c.x1), uint32_t(c.y1)));
        EXPECT_EQ(read.points.back(), std::make_pair(uint32_t(c.x2), uint32_t(c.y2)));
        EXPECT_EQ(last->pNext, nullptr);
        EXPECT_EQ(record->pTextUnit, nullptr);
        SpaceData::FreePropDataDashedLine(record);
    }
}

TEST_F(DashedBuilder, RecordLinesSplitIntoUnitsAndStartAtTheBorder)
{
    // 2561 pieces: 2560 dashes of 10,000 units, then the last piece over the
    // final gap to the end point.
    const std::vector<double> pattern = {drawing(10000), -drawing(10000)};
    SpaceData::stuDashedLineProperyUnit* last = nullptr;
    SpaceData::stuDashedLinePropery* record =
        builder.CreateDashedLine(-5000, 7, 2560 * 20000.0, 7, &pattern, false, &last);
    ASSERT_NE(record, nullptr);
    RecordPoints read = ReadRecord(record);
    // 2561 pieces are 5122 points. The first unit holds 5120 of them and a second unit the last
    // two, and last points at that second unit.
    EXPECT_EQ(read.counts, (std::vector<uint32_t>{5120, 2}));
    EXPECT_EQ(last, record->pUnit->pNext);
    // Clipped at x = 0: the pattern starts there.
    EXPECT_EQ(read.points[0], std::make_pair(0u, 7u));
    EXPECT_EQ(read.points[1], std::make_pair(10000u, 7u));
    EXPECT_EQ(read.points[2], std::make_pair(20000u, 7u));
    EXPECT_EQ(read.points.back(), std::make_pair(uint32_t(2560 * 20000), 7u));
    SpaceData::FreePropDataDashedLine(record);

    // A leading gap is stored at every repetition.
    const std::vector<double> gapFirst = {-drawing(5000), drawing(5000)};
    // A null last-unit pointer is accepted. The 25000 line comes out as five touching pieces of
    // 5000, gaps and dashes alike, unlike the _WebNew walk, which draws only the first gap.
    record = builder.CreateDashedLine(0, 0, 25000, 0, &gapFirst, false, nullptr);
    ASSERT_NE(record, nullptr);
    read = ReadRecord(record);
    const std::vector<std::pair<uint32_t, uint32_t>> want = {
        {0, 0}, {5000, 0}, {5000, 0}, {10000, 0}, {10000, 0}, {15000, 0},
        {15000, 0}, {20000, 0}, {20000, 0}, {25000, 0}};
    EXPECT_EQ(read.points, want);
    SpaceData::FreePropDataDashedLine(record);
}

TEST_F(DashedBuilder, PolylinePatternRunsOnPastASegmentOutsideTheStore)
{
    // 3000 on, 3000 off, in logical units.
    const std::vector<double> pattern = {drawing(3000), -drawing(3000)};
    // The first segment shows from x = 1000 to the border, the second lies
    // left of the store, the third enters it at x = 0.
    const std::vector<KcGePoint2d> polyline = {drawingPoint(1000, 1000), drawingPoint(-7000, 1000),
                                               drawingPoint(-7000, 5000), drawingPoint(9000, 5000)};
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    // The first segment's dash from 1000 is clipped at x = 0. The walk covers 8000 + 4000 = 12000,
    // two whole periods, so the third segment starts a dash at -7000. Dash -1000..2000 is clipped
    // to 0..2000, then 5000..8000 follows, and the last 1000 is a gap.
    SpaceData::stuDashedLinePropery* record =
        builder.CreateContinueDashedLines(polyline, minX, minY, maxX, maxY, &pattern);
    ASSERT_NE(record, nullptr);
    const std::vector<std::pair<uint32_t, uint32_t>> want = {{1000, 1000}, {0, 1000},    {0, 5000},
                                                             {2000, 5000}, {5000, 5000}, {8000, 5000}};
    const RecordPoints read = ReadRecord(record);
    ASSERT_EQ(read.points.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i)
    {
        // Within one logical unit, allowing for rounding at the clip.
        EXPECT_NEAR(double(read.points[i].first), want[i].first, 1.0) << i;
        EXPECT_NEAR(double(read.points[i].second), want[i].second, 1.0) << i;
    }
    // The bounds take in the vertices outside the store as well.
    EXPECT_NEAR(minX, -7000, 1e-6);
    EXPECT_NEAR(maxY, 5000, 1e-6);
    SpaceData::FreePropDataDashedLine(record);

    // A single point gives no record.
    EXPECT_EQ(builder.CreateContinueDashedLines({polyline[0]}, minX, minY, maxX, maxY, &pattern), nullptr);
}

TEST_F(DashedBuilder, PolylinesDashedPerSegmentShareOneRecordAndList)
{
    const std::vector<double> pattern = {drawing(3000), -drawing(3000)};
    const std::vector<KcGePoint2d> polyline = {drawingPoint(1000, 1000), drawingPoint(10000, 1000),
                                               drawingPoint(10000, 1100), drawingPoint(10000, 20000)};
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    // Each segment is dashed on its own from the start of the pattern, and its pieces go into
    // their own unit of the one record.
    SpaceData::stuDashedLinePropery* record = builder.CreateDashedLines(polyline, minX, minY, maxX, maxY, &pattern);
    ASSERT_NE(record, nullptr);
    // 9000 along x: 2 pieces; 100 along y: solid; 18,900 along y: 4 pieces.
    const RecordPoints read = ReadRecord(record);
    // 9000 gives dashes 1000..4000 and 7000..10000, four points. 100 is under 4096 and is kept
    // whole. 18900 gives dashes starting 0, 6000, 12000 and 18000 along the segment, eight points.
    EXPECT_EQ(read.counts, (std::vector<uint32_t>{4, 2, 8}));
    EXPECT_NEAR(minX, 1000, 1e-6);
    EXPECT_NEAR(maxY, 20000, 1e-6);
    SpaceData::FreePropDataDashedLine(record);

    Points points;
    double dMinX = 0, dMinY = 0, dMaxX = 0, dMaxY = 0;
    // The _WebNew form returns all 14 points in one list in drawing coordinates, with its bounds
    // in drawing units.
    EXPECT_TRUE(builder.CreateDashedLines_WebNew(polyline, dMinX, dMinY, dMaxX, dMaxY, &pattern, points));
    EXPECT_EQ(points.size(), 14u);
    EXPECT_EQ(dMinX, polyline[0].x);
    EXPECT_EQ(dMaxY, std::max(polyline[0].y, polyline[3].y));
}

TEST_F(DashedBuilder, PlainPolylinesLeavingAndReenteringTheStoreGiveTwoRuns)
{
    // The x values are 1000, 3000, -2000, 3000, 4000. The second segment leaves the store across x
    // = 0 and the third crosses back in.
    const std::vector<KcGePoint2d> polyline = {drawingPoint(1000, 1000), drawingPoint(3000, 1000),
                                               drawingPoint(-2000, 2000), drawingPoint(3000, 3000),
                                               drawingPoint(4000, 3000)};
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    // A plain polyline record, split into runs where the polyline leaves the store.
    SpaceData::stuLinesPropery* record = builder.CreateLines(polyline, minX, minY, maxX, maxY);
    ASSERT_NE(record, nullptr);
    ASSERT_NE(record->pUnit, nullptr);
    ASSERT_NE(record->pUnit->pNext, nullptr);
    EXPECT_EQ(record->pUnit->pNext->pNext, nullptr);
    EXPECT_EQ(record->pUnit->uiCount, 3u); // 1000, 3000, the border crossing
    EXPECT_EQ(record->pUnit->puiX[2], 0u);
    EXPECT_EQ(record->pUnit->pNext->uiCount, 3u); // the border crossing, 3000, 4000
    EXPECT_EQ(record->pUnit->pNext->puiX[2], 4000u);
    // The bounds include the vertex at -2000 outside the store.
    EXPECT_NEAR(minX, -2000, 1e-6);
    EXPECT_NEAR(maxX, 4000, 1e-6);
    // The runs are released one by one with std::free: both coordinate arrays, then the unit, and
    // finally the record.
    for (SpaceData::stuProperyUnit* run = record->pUnit; run;)
    {
        SpaceData::stuProperyUnit* next = run->pNext;
        std::free(run->puiX);
        std::free(run->puiY);
        std::free(run);
        run = next;
    }
    std::free(record);

    KcArray<KcGePoint2d> outside;
    outside.append(drawingPoint(-5000, 10));
    outside.append(drawingPoint(-10, 10));
    // Both points lie left of the store, so no record comes back, yet the bounds are still
    // written.
    EXPECT_EQ(builder.CreateTempDrawLines(outside, minX, minY, maxX, maxY), nullptr);
    EXPECT_NEAR(minX, -5000, 1e-6);
}

TEST_F(DashedBuilder, DashedCirclesRunThePatternOverTheirChords)
{
    const double radius = 50.0;
    const KcGePoint3d centre(10, 20, 3);
    // The disperse step comes in whole degrees from the circle's view radius. Times π/180 it gives
    // radians, for the first chord from angle 0 to one step.
    const double step = GraphUnitOpt::DisperseStepOfViewRadius(builder.CalcDisperseViewRadius(radius)) * M_PI / 180;
    const KcGePoint2d first(centre.x + radius, centre.y);
    const KcGePoint2d second(centre.x + radius * std::cos(step), centre.y + radius * std::sin(step));
    const double chord = std::hypot(second.x - first.x, second.y - first.y);
    // Two dashes on the first chord: 0 - 0.3 and 0.6 - 0.9 of it.
    const std::vector<double> pattern = {0.3 * chord, -0.3 * chord};
    Points points;
    ASSERT_TRUE(builder.CreateDashedCircle_WebNew(centre, radius, &pattern, points));
    // At least six points are needed to reach the third dash's start at points[4].
    ASSERT_GE(points.size(), 6u);
    const double along[4] = {0.0, 0.3, 0.6, 0.9};
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_NEAR(points[size_t(i)].first, first.x + along[i] * (second.x - first.x), 1e-4);
        EXPECT_NEAR(points[size_t(i)].second, first.y + along[i] * (second.y - first.y), 1e-4);
    }
    // The next dash starts 0.2 of a dash into the second chord, not on the first.
    EXPECT_GT(std::hypot(points[4].first - second.x, points[4].second - second.y), 0.1 * chord);
    // Pieces come in pairs, every point within the circle's ring of chords.
    EXPECT_EQ(points.size() % 2, 0u);
    for (const auto& p : points)
        EXPECT_LE(std::hypot(p.first - centre.x, p.second - centre.y), radius + 1e-9);

    struct Case
    {
        const char* what;
        std::vector<double> pattern;
        double radius;
    };
    // 2π·10 / 0.02 ≈ 3142 repetitions, over the limit of 3000. Each refused case returns false and
    // adds no points.
    const std::vector<Case> refused = {
        {"too many repetitions", {0.01, -0.01}, 10.0}, // 2 pi 10 / 0.02 > 3000
        {"zero pattern length", {0.0, 0.0}, 10.0},
        {"radius not finite", {1, -1}, std::numeric_limits<double>::infinity()},
    };
    for (const Case& c : refused)
    {
        SCOPED_TRACE(c.what);
        Points none;
        EXPECT_FALSE(builder.CreateDashedCircle_WebNew(centre, c.radius, &c.pattern, none));
        EXPECT_TRUE(none.empty());
    }
}

TEST_F(DashedBuilder, DashedArcsRunThePatternToTheirEnd)
{
    const KcGePoint2d centre(100, 200);
    const double radius = 10.0;
    const double quarter = std::acos(-1.0) / 2;
    // A quarter turn, 15.7 long, with a gap of 3 after dashes of 1: the arc
    // ends in a gap, which still shows its end point.
    const std::vector<double> pattern = {1.0, -3.0};
    Points points;
    // Trace: the period is 4, so three periods cover 12. A dash runs 12..13 and the gap 13..15.71
    // reaches the end at (100, 210).
    ASSERT_TRUE(builder.CreateDashedArc_WebNew(centre, radius, 0.0, quarter, &pattern, points));
    ASSERT_EQ(points.size() % 2, 0u);
    EXPECT_NEAR(points.front().first, centre.x + radius, 1e-9);
    EXPECT_NEAR(points.front().second, centre.y, 1e-9);
    // The end point is drawn although the walk ends in a gap.
    EXPECT_TRUE(std::any_of(points.begin(), points.end(), [&](const std::pair<double, double>& p) {
        return std::hypot(p.first - centre.x, p.second - centre.y - radius) < 1e-6;
    }));
    for (const auto& p : points)
        EXPECT_LE(std::hypot(p.first - centre.x, p.second - centre.y), radius + 1e-9);

    struct Case
    {
        const char* what;
        std::vector<double> pattern;
        double start;
        double end;
    };
    // A NaN start angle and an infinite gap are refused like a pattern without length: false, with
    // no points added.
    const std::vector<Case> refused = {
        {"too many repetitions", {0.002, -0.003}, 0.0, quarter}, // 15.7 / 0.005 > 3000
        {"zero pattern length", {0.0, -0.0}, 0.0, quarter},
        {"start angle not a number", {1, -1}, std::nan(""), quarter},
        {"pattern not finite", {1, -std::numeric_limits<double>::infinity()}, 0.0, quarter},
    };
    for (const Case& c : refused)
    {
        SCOPED_TRACE(c.what);
        Points none;
        EXPECT_FALSE(builder.CreateDashedArc_WebNew(centre, radius, c.start, c.end, &c.pattern, none));
        EXPECT_TRUE(none.empty());
    }

    // Beyond one turn: 1000 degrees is walked as 280, from the start angle on.
    const double degree = std::acos(-1.0) / 180;
    Points far;
    EXPECT_TRUE(builder.CreateDashedArc_WebNew(centre, radius, 0.0, 1000 * degree, &pattern, far));
    for (const auto& p : far)
    {
        // atan2 gives -180..180 degrees. Negative angles are moved into 0..360 to compare with
        // 280, with a small allowance near 0.
        double angle = std::atan2(p.second - centre.y, p.first - centre.x) / degree;
        if (angle < -1e-6)
            angle += 360.0;
        EXPECT_LE(angle, 280.0 + 1e-6);
        // On chords of at most 28 degrees.
        const double distance = std::hypot(p.first - centre.x, p.second - centre.y);
        EXPECT_LE(distance, radius + 1e-9);
        // A chord spanning at most 28 degrees has its midpoint at r·cos 14°, so every point lies
        // between that distance and the radius.
        EXPECT_GE(distance, radius * std::cos(14 * degree) - 1e-9);
    }
}

TEST_F(DashedBuilder, RecordCurvesAreDashedInsideTheStore)
{
    // Counts pieces as half the points over all units; a null record counts as 0.
    auto pieceCount = [](const SpaceData::stuDashedLinePropery* record) {
        uint32_t count = 0;
        for (const SpaceData::stuProperyUnit* unit = record ? record->pUnit : nullptr; unit; unit = unit->pNext)
            count += unit->uiCount;
        return count / 2;
    };
    // A circle of 20000 logical units around the store's centre, a pattern of
    // 2000 on, 2000 off: about 31 dashes.
    const double mid = 536870912.0;
    const std::vector<double> pattern = {drawing(2000), -drawing(2000)};
    // The circle's centre and radius are logical, while the pattern is in drawing units as
    // everywhere. 2π·20000 ≈ 125664 over a period of 4000 is about 31.4 dashes, allowed within 3.
    SpaceData::stuDashedLinePropery* circle = builder.CreateDashedCircle(KcGePoint3d(mid, mid, 0), 20000, &pattern);
    EXPECT_NEAR(double(pieceCount(circle)), 2 * std::acos(-1.0) * 20000 / 4000, 3.0);
    SpaceData::FreePropDataDashedLine(circle);

    SpaceData::stuDashedLinePropery* ellipse =
        builder.CreateDashedEllipse(KcGePoint2d(mid, mid), 20000, 10000, 0.5, &pattern);
    EXPECT_GT(pieceCount(ellipse), 15u);
    EXPECT_LT(pieceCount(ellipse), 35u);
    SpaceData::FreePropDataDashedLine(ellipse);
    // An ellipse of zero size gives no record.
    EXPECT_EQ(builder.CreateDashedEllipse(KcGePoint2d(mid, mid), 0, 0, 0, &pattern), nullptr);

    // The arc in drawing coordinates: a half turn, its end in a gap still marked.
    const KcGePoint2d centre = drawingPoint(mid, mid);
    SpaceData::stuDashedLinePropery* arc =
        builder.CreateDashedArc(centre, drawing(20000), 0.0, std::acos(-1.0), &pattern);
    ASSERT_NE(arc, nullptr);
    const SpaceData::stuProperyUnit* first = arc->pUnit;
    // The first point is at start angle 0, (mid + 20000, mid), within 2 logical units of rounding.
    EXPECT_NEAR(double(first->puiX[0]), mid + 20000, 2.0);
    EXPECT_NEAR(double(first->puiY[0]), mid, 2.0);
    bool endShown = false;
    for (const SpaceData::stuProperyUnit* unit = first; unit; unit = unit->pNext)
        for (uint32_t i = 0; i < unit->uiCount; ++i)
            endShown |= std::fabs(double(unit->puiX[i]) - (mid - 20000)) < 2.0 && std::fabs(unit->puiY[i] - mid) < 2.0;
    EXPECT_TRUE(endShown) << "the half turn ends in a gap, its end still marked";
    SpaceData::FreePropDataDashedLine(arc);

    // Wholly outside the store: nothing.
    EXPECT_EQ(builder.CreateDashedCircle(KcGePoint3d(-1e6, -1e6, 0), 20000, &pattern), nullptr);
}

TEST_F(DashedBuilder, RecordArcsWalkWholeDegreeStepsHoweverShort)
{
    // A radius of 10 view units steps by 18 degrees; the arc from 10 to 40
    // degrees has its vertices at 18 and 36 and ends at 40, and a dash longer
    // than the arc draws each of its three chords whole.
    const auto* display = static_cast<KyDisplay::stuDisplayHandle*>(handle);
    // Ten view units converted to a drawing length, so the step derived from it is the asserted
    // 18.
    const double radius = 10 * display->pViewData->VlongToDlong(1.0);
    ASSERT_EQ(GraphUnitOpt::DisperseStepOfViewRadius(builder.CalcDisperseViewRadius(radius)), 18);
    const double mid = 536870912.0;
    const double degree = std::acos(-1.0) / 180;
    // A dash a thousand times the radius outlasts the whole arc, so the tiny gap is never reached.
    const std::vector<double> pattern = {1000 * radius, -radius / 1000};
    SpaceData::stuDashedLinePropery* arc =
        builder.CreateDashedArc(drawingPoint(mid, mid), radius, 10 * degree, 40 * degree, &pattern);
    ASSERT_NE(arc, nullptr);
    const RecordPoints read = ReadRecord(arc);
    // The radius in logical units, for comparison with the record.
    const double r = radius / drawing(1.0); // logical
    // Vertices fall on multiples of the step counted from 0 degrees, not from the start angle.
    // Each chord is a separate piece, so inner vertices appear twice.
    const double angles[] = {10, 18, 18, 36, 36, 40};
    ASSERT_EQ(read.points.size(), std::size(angles));
    for (size_t i = 0; i < read.points.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_NEAR(double(read.points[i].first), mid + r * std::cos(angles[i] * degree), 1.5);
        EXPECT_NEAR(double(read.points[i].second), mid + r * std::sin(angles[i] * degree), 1.5);
    }
    SpaceData::FreePropDataDashedLine(arc);
}

TEST_F(DashedBuilder, DashTestNeedsAPatternAndALongEnoughGap)
{
    // Without display parameters set, the answer is false.
    EXPECT_FALSE(builder.TestCurrentIsDrawDashedLine(1.0));
    Ky::stuDisplayParam param;
    param.dMaxSpace = drawing(8192);
    // The builder reads the parameters through this pointer, so changing aryDash below changes the
    // answer without setting them again.
    builder.SetDisplayParam(&param);
    EXPECT_FALSE(builder.TestCurrentIsDrawDashedLine(1.0)); // no pattern
    // Even a large factor gives false while the pattern is empty.
    EXPECT_FALSE(builder.TestCurrentIsDrawDashedLine(1e9));
    param.aryDash = {1, -1};
    EXPECT_TRUE(builder.TestCurrentIsDrawDashedLine(1.0));
    // Against a space of 8192 logical units, the factor 0.5 gives the 4096 the note names, and 0.4
    // falls further short.
    EXPECT_FALSE(builder.TestCurrentIsDrawDashedLine(0.5)); // 4096 exactly is not enough
    EXPECT_FALSE(builder.TestCurrentIsDrawDashedLine(0.4));
}
} // namespace
