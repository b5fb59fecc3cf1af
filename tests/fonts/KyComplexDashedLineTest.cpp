/*
 * Exercises the complex linetype walk, which cuts a segment into drawn pieces and places text or
 * shape strokes by a list of units: a positive length is a dash, a negative one a gap, and kind 2
 * or 3 units put text or a shape at the current point. The KyT functions walk one segment, either
 * from the first unit or going on from the fixture's index and used, the unit reached and how far
 * into it. The builder's methods apply them to lines, polylines, arcs, circles and ellipses,
 * returning point pairs or records of logical-unit chunks. The fixture owns the piece array, the
 * text-stroke chain and those two phase values, and the tests reset them between walks.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <vector>

#include "../graphics/KyKeepingBuilder.h"
#include "KcGeMatrix2d.h"
#include "KcGeVector2d.h"
#include "KyComplexDashedLine.h"
#include "KyDisplay.h"
#include "KyDisplayParam.h"
#include "KyShxFontTestSupport.h"
#include "KyTextTestSupport.h"
#include "KyTmpGraphUnitCount.h"
#include "KyViewData.h"

namespace
{
using Units = std::vector<Ky::stuComplexLineTypeUnit>;
using Polyline = std::vector<KcGePoint2d>;
using Piece = Ky::stuLineSeg;
constexpr double kPi = 3.14159265358979323846;

// A unit with only a length; in the walks below a positive length comes out as a drawn piece and a
// negative one as a gap.
Ky::stuComplexLineTypeUnit plain(double length)
{
    Ky::stuComplexLineTypeUnit unit;
    unit.length = length;
    unit.shapeNumber = -1;
    return unit;
}

// One polyline per node of the chain, taking uiCount points from pdX and pdY; a null chain gives
// an empty list.
std::vector<Polyline> strokesOf(SpaceData::stuUnitDoubleArray* nodes)
{
    std::vector<Polyline> out;
    for (auto* node = nodes; node; node = node->pNext) {
        Polyline line;
        for (uint32_t i = 0; i < node->uiCount; ++i)
            line.emplace_back(node->pdX[i], node->pdY[i]);
        out.push_back(line);
    }
    return out;
}

// The count is asserted first so the loop never indexes past either list; coordinates are compared
// within 1e-9.
void expectPieces(const KcArray<Piece>& got, const std::vector<Piece>& want)
{
    ASSERT_EQ(got.length(), int(want.size()));
    for (int i = 0; i < got.length(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(got[i].x1, want[size_t(i)].x1, 1e-9);
        EXPECT_NEAR(got[i].y1, want[size_t(i)].y1, 1e-9);
        EXPECT_NEAR(got[i].x2, want[size_t(i)].x2, 1e-9);
        EXPECT_NEAR(got[i].y2, want[size_t(i)].y2, 1e-9);
    }
}

} // namespace

// Complex walks over a font whose 'A' is a bar along the baseline from the
// glyph's origin, so each text's first stroke point is where it was placed.
class ComplexDashedLine : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The font's only glyph is a bar along the baseline, so each text's strokes start where
        // the walk put it.
        engine.add("plain.shx", ShxFontWriter::shapeFont('1', {{'A', "", barGlyph(20, 20)}}));
        engine.start();
        font = engine.load("plain");
        builder.SetDisplayParam(&param);
        // A font id of 0 means the load failed, and every text unit below would carry it.
        ASSERT_NE(font, 0);
    }
    void TearDown() override
    {
        SpaceData::FreeUnitDoubleArray(head);
        SpaceData::FreeUnitDoubleArray(texts);
        KyDisplay::Release(handle);
    }
    // A text unit of no length of its own; with relative set to 1 the rotation is added to the
    // segment's direction, with 0 it is absolute, as the direction test shows.
    Ky::stuComplexLineTypeUnit text(double rotation = 0.0, int relative = 1)
    {
        Ky::stuComplexLineTypeUnit unit;
        unit.kind = 2;
        unit.text = "A";
        unit.fontId = font;
        unit.rotation = rotation;
        unit.isRotationRelative = relative;
        return unit;
    }
    // The strokes made so far, and the chain emptied.
    std::vector<Polyline> takeTexts()
    {
        std::vector<Polyline> lines = strokesOf(head);
        SpaceData::FreeUnitDoubleArray(head);
        head = tail = nullptr;
        return lines;
    }
    // Works because the bar begins at the glyph origin, so a stroke's first x is the text's
    // position along the segment.
    std::vector<double> takeTextXs()
    {
        std::vector<double> xs;
        for (const Polyline& line : takeTexts())
            xs.push_back(line.front().x);
        return xs;
    }
    // Walks one segment from the start of the pattern, appending pieces to out and strokes to the
    // head and tail chain.
    bool fresh(double x1, double y1, double x2, double y2, const Units& units, bool markGaps = false,
               const KcGeMatrix2d* matrix = nullptr)
    {
        return KyT::CalcComplexDashedLine_WebNew(x1, y1, x2, y2, units, &builder, out, tail, head, markGaps, matrix,
                                                 1.0);
    }
    // Walks one segment from the phase in index and used and leaves the phase reached there, so
    // successive calls carry a pattern across segments.
    bool next(double x1, double y1, double x2, double y2, const Units& units, bool roomForNext = true,
              bool endPiece = false)
    {
        return KyT::CalcComplexDashedLine2_WebNew(x1, y1, x2, y2, units, &builder, out, tail, head, index, used,
                                                  endPiece, nullptr, false, roomForNext, 1.0);
    }

    // The line and polyline builders, in a view whose logical units per
    // drawing unit are `lambda`.
    const KyViewData& view() const { return *builder.GetViewData(); }
    // The logical length of one drawing unit, read from the view's conversion of 1.0.
    double lambda() const { return view().DlongToLlongDouble(1.0); }
    // A drawing length of `logical` logical units.
    double drawing(double logical) const { return logical / lambda(); }
    bool line(double x1, double y1, double x2, double y2, const Units& units, bool solidWhenShort = false,
              bool endGap = true)
    {
        // The previous line's strokes are freed first, so textsMade shows this line's texts only;
        // points is not cleared here and the tests clear it themselves.
        SpaceData::FreeUnitDoubleArray(texts);
        return builder.CreateComplexDashedLine_WebNew(x1, y1, x2, y2, &units, texts, points, solidWhenShort, endGap);
    }
    std::vector<Polyline> textsMade() const { return strokesOf(texts); }

    TextEngine engine;
    int64_t font = 0;
    // Declared before builder, which is constructed from it, so the member order keeps the handle
    // ready when the builder is made.
    void* handle = KyDisplay::InitDisplay(nullptr);
    Ky::stuDisplayParam param;
    KeepingBuilder builder{handle};
    KcArray<Piece> out;
    SpaceData::stuUnitDoubleArray* head = nullptr;
    SpaceData::stuUnitDoubleArray* tail = nullptr;
    int index = 0;
    double used = 0.0;
    GraphUnitOpt::PointPairList points;
    SpaceData::stuUnitDoubleArray* texts = nullptr;
};

TEST_F(ComplexDashedLine, FreshWalkDropsTextsWithoutRoom)
{
    // One period is 4 + 1 + 0 + 1 = 6: dash 0 to 4, gap to 5, text at 5, gap to 6; in the dashed
    // pattern the period is 7, with the text followed by a dash of 2.
    const Units gapped = {plain(4), plain(-1), text(), plain(-1)};
    const Units dashed = {plain(4), plain(-1), text(), plain(2)};
    const struct
    {
        const Units* units;
        double end;
        std::vector<Piece> pieces;
        std::vector<double> texts;
    } cases[] = {
        {&gapped, 20, {{0, 0, 4, 0}, {6, 0, 10, 0}, {12, 0, 16, 0}, {18, 0, 20, 0}}, {5, 11, 17}},
        // The third text's successor would end at 18; the walk ends in its gap.
        {&gapped, 17.5, {{0, 0, 4, 0}, {6, 0, 10, 0}, {12, 0, 16, 0}}, {5, 11}},
        // The dropped second text gives its gap to the final dash.
        {&dashed, 12.5, {{0, 0, 4, 0}, {5, 0, 7, 0}, {7, 0, 11, 0}, {11, 0, 12.5, 0}}, {5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.end);
        out.removeAll();
        EXPECT_TRUE(fresh(0, 0, c.end, 0, *c.units));
        expectPieces(out, c.pieces);
        const std::vector<double> xs = takeTextXs();
        ASSERT_EQ(xs.size(), c.texts.size());
        for (size_t i = 0; i < xs.size(); ++i)
            EXPECT_NEAR(xs[i], c.texts[i], 1e-9);
    }
}

TEST_F(ComplexDashedLine, FreshWalkFallsBackToTheWholeSegment)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Units one = {plain(4)};
    const Units zero = {plain(0), text(), plain(0)};
    const Units longFirst = {plain(30), plain(-1)};
    const Units tiny = {plain(0.001), plain(-0.001)};
    const Units pattern = {plain(4), plain(-1), text(), plain(-1)};
    const struct
    {
        const Units* units;
        double x2;
    } cases[] = {{&one, 20}, {&zero, 20}, {&longFirst, 20}, {&tiny, 20}, {&pattern, nan}, {&pattern, 0.00005}};
    for (const auto& c : cases) {
        out.removeAll();
        EXPECT_TRUE(fresh(0, 0, c.x2, 0, *c.units));
        ASSERT_EQ(out.length(), 1);
        EXPECT_EQ(out[0].x1, 0.0);
        // NaN never compares equal, so a NaN end is checked with isnan instead of ==.
        EXPECT_TRUE(std::isnan(c.x2) ? std::isnan(out[0].x2) : out[0].x2 == c.x2);
        EXPECT_TRUE(takeTexts().empty());
    }
}

TEST_F(ComplexDashedLine, TextsFollowTheSegmentsDirection)
{
    // Right to left: decreasing coordinates, the text turned by pi, not upright.
    EXPECT_TRUE(fresh(20, 0, 0, 0, {plain(4), plain(-1), text(), plain(-1)}));
    // Walked from 20 down: dash 20 to 16, gap to 15 where the text stands, gap to 14, and so on.
    expectPieces(out, {{20, 0, 16, 0}, {14, 0, 10, 0}, {8, 0, 4, 0}, {2, 0, 0, 0}});
    std::vector<Polyline> lines = takeTexts();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NEAR(lines[0].front().x, 15, 1e-9);
    EXPECT_LT(lines[0].back().x, lines[0].front().x - 1.0) << "the bar runs backwards";
    EXPECT_NEAR(lines[0].back().y, lines[0].front().y, 1e-9);

    // An absolute rotation ignores the direction.
    out.removeAll();
    EXPECT_TRUE(fresh(20, 0, 0, 0, {plain(4), plain(-1), text(0.0, 0), plain(-1)}));
    lines = takeTexts();
    ASSERT_FALSE(lines.empty());
    EXPECT_GT(lines[0].back().x, lines[0].front().x + 1.0);

    // With a transform the texts stand at transformed points along the
    // transformed direction; the pieces stay where they were.
    out.removeAll();
    // A quarter turn about the origin carries the first text from (5, 0) to (0, 5) and its bar
    // onto the y axis, while the pieces keep x coordinates such as 6.
    const KcGeMatrix2d quarter = KcGeMatrix2d::rotation(kPi / 2, KcGePoint2d(0, 0));
    EXPECT_TRUE(fresh(0, 0, 20, 0, {plain(4), plain(-1), text(), plain(-1)}, false, &quarter));
    EXPECT_NEAR(out[1].x1, 6, 1e-9);
    lines = takeTexts();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NEAR(lines[0].front().x, 0, 1e-9);
    EXPECT_NEAR(lines[0].front().y, 5, 1e-9);
    EXPECT_NEAR(lines[0].back().x, 0, 1e-9);
    EXPECT_GT(lines[0].back().y, 6.0) << "the bar runs up the turned segment";
}

TEST_F(ComplexDashedLine, ContinuingWalkRunsOnAcrossSegments)
{
    const Units units = {plain(4), plain(-1), text(), plain(-1)};
    // (0,0)-(3,0) ends inside the dash; (3,0)-(9,0) goes on from there.
    EXPECT_TRUE(next(0, 0, 3, 0, units));
    EXPECT_EQ(index, 0);
    EXPECT_NEAR(used, 3, 1e-9);
    EXPECT_TRUE(next(3, 0, 9, 0, units));
    expectPieces(out, {{0, 0, 3, 0}, {3, 0, 4, 0}, {6, 0, 9, 0}});
    EXPECT_EQ(index, 0);
    EXPECT_NEAR(used, 3, 1e-9);
    EXPECT_EQ(takeTextXs(), std::vector<double>{5});

    // A gap ending inside draws nothing, unless the end piece is asked for.
    out.removeAll();
    index = 1;
    used = 0.25;
    // Index 1 is the gap of 1; 0.25 into it, a segment of 0.5 ends at 0.75, still inside, so false
    // and no piece; the next segment takes it to 0.85.
    EXPECT_FALSE(next(0, 0, 0.5, 0, units));
    EXPECT_EQ(out.length(), 0);
    EXPECT_NEAR(used, 0.75, 1e-9);
    EXPECT_TRUE(next(0.5, 0, 0.6, 0, units, true, true));
    expectPieces(out, {{0.5, 0, 0.6, 0}});
}

TEST_F(ComplexDashedLine, ContinuingWalkRoomTests)
{
    // The text stands at 5, its successor would end at 6.
    const Units units = {plain(4), plain(-1), text(), plain(-1)};
    const struct
    {
        double end;
        bool roomForNext;
        size_t texts;
    } cases[] = {{6.5, true, 1}, {5.5, true, 0}, {5.5, false, 1}};
    for (const auto& c : cases) {
        index = 0;
        used = 0.0;
        next(0, 0, c.end, 0, units, c.roomForNext);
        EXPECT_EQ(takeTexts().size(), c.texts) << c.end << " " << c.roomForNext;
    }

    // A segment starting on a text: placed at its start when there is room.
    const struct
    {
        double end;
        size_t texts;
    } starts[] = {{2, 1}, {0.5, 0}};
    for (const auto& c : starts) {
        // Index 2 is the text itself; its gap of 1 fits in a segment of 2 but not in one of 0.5.
        index = 2;
        used = 0.0;
        next(10, 0, 10 + c.end, 0, units);
        const std::vector<double> xs = takeTextXs();
        ASSERT_EQ(xs.size(), c.texts) << c.end;
        if (!xs.empty()) {
            EXPECT_NEAR(xs[0], 10, 1e-9);
        }
    }

    // A text that is the last element never tests for room.
    index = 0;
    used = 0.0;
    // Without a following unit there is nothing to fit, so a segment ending just past 5 still gets
    // the text.
    next(0, 0, 5.01, 0, {plain(4), plain(-1), text()});
    EXPECT_EQ(takeTexts().size(), 1u);
}

TEST_F(ComplexDashedLine, ContinuingWalkFallBacksAndLimits)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Too few elements, or a value that is not finite: the whole segment, phase reset.
    const Units one = {plain(4)};
    const Units none;
    const Units pattern = {plain(4), plain(-1), text(), plain(-1)};
    const struct
    {
        const Units* units;
        double y2;
    } cases[] = {{&one, 0}, {&none, 0}, {&pattern, nan}};
    for (const auto& c : cases) {
        out.removeAll();
        index = 2;
        used = 0.5;
        // Each fallback draws the whole segment and resets the phase to index 0 and used 0,
        // whatever it was before.
        EXPECT_TRUE(next(0, 0, 20, c.y2, *c.units));
        ASSERT_EQ(out.length(), 1);
        EXPECT_EQ(out[0].x2, 20.0);
        EXPECT_EQ(index, 0);
        EXPECT_EQ(used, 0.0);
    }

    // All lengths 0: the grid form walks its 3000 elements and draws nothing,
    // the drawing form draws the segment.
    const Units zeros = {plain(0), plain(0)};
    out.removeAll();
    index = 0;
    used = 0.0;
    SpaceData::stuShxTextProperyUnit* gridHead = nullptr;
    SpaceData::stuShxTextProperyUnit* gridTail = nullptr;
    // The grid form takes the same walk but keeps text in a chain of stuShxTextProperyUnit, which
    // stays empty here.
    EXPECT_FALSE(KyT::CalcComplexDashedLine2(0, 0, 20, 0, zeros, &builder, out, gridTail, gridHead, index, used,
                                             false, nullptr, false, true, 1.0));
    EXPECT_EQ(out.length(), 0);
    EXPECT_EQ(gridHead, nullptr);
    EXPECT_TRUE(next(0, 0, 20, 0, zeros));
    expectPieces(out, {{0, 0, 20, 0}});
}

TEST_F(ComplexDashedLine, TheTextLimitOfACountStopsTextsNotDashes)
{
    KyTmpGraphUnitCount count;
    // With 59,999 already counted, the first text reaches 60,000 and the two after it are dropped,
    // while all four dashes still come out.
    for (int i = 0; i < 59999; ++i)
        KyTmpGraphUnitCount::AddLineShxNum();
    EXPECT_TRUE(fresh(0, 0, 20, 0, {plain(4), plain(-1), text(), plain(-1)}));
    EXPECT_EQ(out.length(), 4);
    EXPECT_EQ(takeTextXs(), std::vector<double>{5}) << "only the 60,000th is created";
}

TEST_F(ComplexDashedLine, GridTextsAreChained)
{
    SpaceData::stuShxTextProperyUnit* gridHead = nullptr;
    SpaceData::stuShxTextProperyUnit* gridTail = nullptr;
    EXPECT_TRUE(KyT::CalcComplexDashedLine(0, 0, 20, 0, {plain(4), plain(-1), text(), plain(-1)}, &builder, out,
                                           gridTail, gridHead, false, nullptr, 1.0));
    int units = 0;
    // Counts the units and checks that the one without a successor is the tail the walk handed
    // back.
    for (auto* unit = gridHead; unit; unit = unit->pNext) {
        ++units;
        if (!unit->pNext) {
            EXPECT_EQ(unit, gridTail);
        }
    }
    EXPECT_GE(units, 3) << "one or more strokes per text";
    // Freed node by node with std::free, reading pNext before freeing the node and its coordinate
    // arrays.
    for (auto* unit = gridHead; unit;) {
        auto* following = unit->pNext;
        std::free(unit->puiX);
        std::free(unit->puiY);
        std::free(unit);
        unit = following;
    }
}

TEST_F(ComplexDashedLine, TheRealBoxShapeAlongALine)
{
    KY_REQUIRE_REAL_FONTS();
    std::filesystem::copy_file(realFontFolder() + "ltypeshp.shx", engine.fontFolder() + "/ltypeshp.shx",
                               std::filesystem::copy_options::overwrite_existing);
    const int64_t shapes = engine.load("ltypeshp");
    ASSERT_NE(shapes, 0);
    Ky::stuComplexLineTypeUnit box;
    box.kind = 3;
    box.shapeNumber = 132;
    box.fontId = shapes;
    box.scale = 0.2;
    // The period is 0.5 + 0.25 + 0.25 = 1, so dashes run from k to k + 0.5 and boxes start at
    // 0.75, 1.75 and so on.
    EXPECT_TRUE(fresh(0, 0, 10, 0, {plain(0.5), plain(-0.25), box, plain(-0.25)}));
    std::vector<Piece> pieces;
    for (int k = 0; k < 10; ++k)
        pieces.push_back({double(k), 0, k + 0.5, 0});
    expectPieces(out, pieces);
    const std::vector<Polyline> lines = takeTexts();
    ASSERT_EQ(lines.size(), 9u);
    for (size_t i = 0; i < lines.size(); ++i) {
        const double x = 0.75 + double(i);
        // The box outline at scale 0.2: up 0.2 from the start, across 0.4, down to -0.2, back, and
        // up to the start.
        const Polyline want = {{x, 0}, {x, 0.2}, {x + 0.4, 0.2}, {x + 0.4, -0.2}, {x, -0.2}, {x, 0}};
        ASSERT_EQ(lines[i].size(), want.size());
        for (size_t j = 0; j < want.size(); ++j) {
            EXPECT_NEAR(lines[i][j].x, want[j].x, 1e-9);
            EXPECT_NEAR(lines[i][j].y, want[j].y, 1e-9);
        }
    }
}

TEST_F(ComplexDashedLine, ALineWalksFromItsLeftEndAndDrawsItsFirstElement)
{
    // The length of 10,000 logical units in drawing units, so the pattern sizes stay in the same
    // logical range whatever the view's scale.
    const double u = drawing(10000.0);
    // Right to left: the pattern starts at the left end, texts turn by pi.
    ASSERT_TRUE(line(100 * u, 0, 0, 0, {plain(4 * u), plain(-u), text(), plain(-u)}));
    ASSERT_GE(points.size(), 2u);
    EXPECT_NEAR(points[0].first, 0, 1e-9);
    EXPECT_NEAR(points[1].first, 4 * u, 1e-6 * u);
    const std::vector<Polyline> lines = textsMade();
    ASSERT_FALSE(lines.empty());
    EXPECT_NEAR(lines[0].front().x, 5 * u, 1e-6 * u);
    EXPECT_LT(lines[0].back().x, lines[0].front().x) << "turned by the given direction";

    // A leading gap is drawn.
    points.clear();
    ASSERT_TRUE(line(0, 0, 100 * u, 0, {plain(-2 * u), plain(5 * u)}));
    EXPECT_NEAR(points[0].first, 0, 1e-9);
    EXPECT_NEAR(points[1].first, 2 * u, 1e-6 * u);
}

TEST_F(ComplexDashedLine, ShortAndOverlongLines)
{
    const Units units = {plain(drawing(1000)), plain(-drawing(1000))};
    const double x = drawing(4095);
    // A line of 4095 logical units gives no points and answers false, unless solidWhenShort asks
    // for the whole line as one piece.
    EXPECT_FALSE(line(0, 0, x, 0, units));
    EXPECT_TRUE(points.empty());
    EXPECT_TRUE(line(0, 0, x, 0, units, true));
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[1].first, x);

    // (10,000 / 2) repeats of two elements exceed 3000: drawn whole.
    points.clear();
    const double big = drawing(1e6);
    ASSERT_EQ(builder.GetMaxDashedLineNum(), 3000);
    // The line holds 5000 repeats of a dash and a gap, above the builder's limit of 3000, so it
    // comes back as one piece from 0 to its end.
    EXPECT_TRUE(line(0, 0, 10000 * big, 0, {plain(big), plain(-big)}));
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0].first, 0.0);
    EXPECT_EQ(points[1].first, 10000 * big);

    // Input that is not finite is left to the caller.
    points.clear();
    // An infinite end gives false and leaves points empty, leaving the drawing to the caller.
    EXPECT_FALSE(line(0, 0, std::numeric_limits<double>::infinity(), 0, units));
    EXPECT_TRUE(points.empty());
}

TEST_F(ComplexDashedLine, ATextNeedsRoomForMostOfTheNextElement)
{
    // The text stands at 1; the dash after it steps 10, of which 6 must fit.
    const double u = drawing(10000.0);
    const struct
    {
        double end;
        size_t texts;
    } cases[] = {{7.01, 1}, {6.99, 0}};
    for (const auto& c : cases) {
        points.clear();
        // The gap puts the text at 1u; ends of 7.01u and 6.99u fall just either side of 1 + 6 = 7.
        ASSERT_TRUE(line(0, 0, c.end * u, 0, {plain(-u), text(), plain(10 * u)}));
        EXPECT_EQ(textsMade().size(), c.texts) << c.end;
    }
}

TEST_F(ComplexDashedLine, AContinuousPolylineMarksItsVerticesAndRunsOn)
{
    const double u = drawing(10000.0);
    // Segments of 3u, 4u and 6u, with a dash of 4u and a gap of u.
    const std::vector<KcGePoint2d> polyline = {{0, 0}, {3 * u, 0}, {3 * u, 4 * u}, {9 * u, 4 * u}};
    const Units units = {plain(4 * u), plain(-u)};
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    ASSERT_TRUE(builder.CreateComplexDashedLines_WebNew(polyline, minX, minY, maxX, maxY, &units, false, texts,
                                                        points));
    EXPECT_EQ(maxX, 9 * u);
    EXPECT_EQ(maxY, 4 * u);
    size_t marks = 0;
    // A vertex mark is a pair whose two points are equal.
    for (size_t i = 0; i + 1 < points.size(); i += 2)
        if (points[i] == points[i + 1])
            ++marks;
    EXPECT_EQ(marks, 6u) << "two zero-length pieces per segment";
    // The dash of 4 started on the first segment ends 1 up the second.
    bool runsOn = false;
    // Looks for the piece from (3u, 0) to (3u, u): the dash's 3u on the first segment and its last
    // u on the second.
    for (size_t i = 0; i + 1 < points.size(); i += 2)
        if (points[i].first == 3 * u && points[i].second == 0 && std::fabs(points[i + 1].second - u) < 1e-6 * u)
            runsOn = true;
    EXPECT_TRUE(runsOn);
}

TEST_F(ComplexDashedLine, RecordPolylinesKeepEveryPieceInBoundedChunks)
{
    // Every element a dash: each segment's walk gives 3001 pieces.
    const double u = drawing(100.0);
    // The start is logical point (1e8, 1e8) turned into drawing coordinates, so the record's
    // logical coordinates stay in range.
    const KcGePoint2d a = view().LToD(KcGePoint2d(1.0e8, 1.0e8));
    const std::vector<KcGePoint2d> polyline = {a, a + KcGeVector2d(4000 * u, 0), a + KcGeVector2d(4000 * u, 4000 * u)};
    const Units units = {plain(u), plain(u)};
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    SpaceData::stuDashedLinePropery* record =
        builder.CreateComplexDashedLines(polyline, minX, minY, maxX, maxY, &units, false);
    ASSERT_NE(record, nullptr);
    size_t total = 0;
    for (auto* chunk = record->pUnit; chunk; chunk = chunk->pNext) {
        EXPECT_LE(chunk->uiCount, GraphUnitOpt::c_uiMaxCoordArraySize);
        // Each chunk stays within c_uiMaxCoordArraySize and holds whole pairs, so no piece is
        // split across chunks.
        EXPECT_EQ(chunk->uiCount % 2, 0u);
        total += chunk->uiCount;
    }
    // Counted in points: two marks per segment for two segments plus 3001 pieces per segment, each
    // piece two points.
    EXPECT_EQ(total, 2 * (4 + 2 * 3001u));
    EXPECT_EQ(record->pTextUnit, nullptr);
    SpaceData::FreePropDataDashedLine(record);

    // Restarting at each vertex, where 2000 repeats of two elements are too
    // many: one record with each segment drawn whole.
    record = builder.CreateComplexDashedLines(polyline, minX, minY, maxX, maxY, &units, true);
    ASSERT_NE(record, nullptr);
    total = 0;
    for (auto* chunk = record->pUnit; chunk; chunk = chunk->pNext)
        total += chunk->uiCount;
    // Four points: two pieces, one per segment, with no marks.
    EXPECT_EQ(total, 4u);
    SpaceData::FreePropDataDashedLine(record);
}

TEST_F(ComplexDashedLine, ARecordPolylineRunsOnPastASegmentOutsideTheView)
{
    // Down out of the store's range, along below it, and back up: the third
    // segment goes on with the phase the first one ended in.
    const double m = 536870912.0;
    const double below = -1.0e6;
    const double x3 = m + 1.0e6;
    const std::vector<KcGePoint2d> polyline = {view().LToD(KcGePoint2d(m, m)), view().LToD(KcGePoint2d(m, below)),
                                               view().LToD(KcGePoint2d(x3, below)), view().LToD(KcGePoint2d(x3, m))};
    // 536870912 = 894 repeats of 600000 and 470912 into the dash.
    const Units units = {plain(drawing(500000.0)), plain(-drawing(100000.0))};
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    SpaceData::stuDashedLinePropery* record =
        builder.CreateComplexDashedLines(polyline, minX, minY, maxX, maxY, &units, false);
    ASSERT_NE(record, nullptr);
    std::vector<Piece> third;
    // Keeps the pieces on the third segment's x that are not zero-length marks.
    for (auto* chunk = record->pUnit; chunk; chunk = chunk->pNext)
        for (uint32_t i = 0; i + 1 < chunk->uiCount; i += 2)
            if (chunk->puiX[i] == uint32_t(x3) && chunk->puiY[i] != chunk->puiY[i + 1])
                third.push_back({double(chunk->puiX[i]), double(chunk->puiY[i]), double(chunk->puiX[i + 1]),
                                 double(chunk->puiY[i + 1])});
    SpaceData::FreePropDataDashedLine(record);
    ASSERT_GE(third.size(), 2u);
    EXPECT_NEAR(third[0].y1, 0.0, 2.0);
    EXPECT_NEAR(third[0].y2, 29088.0, 4.0) << "the rest of the dash the first segment began";
    // After the 29,088 left of the dash comes a gap of 100,000, so the next dash starts at
    // 129,088.
    EXPECT_NEAR(third[1].y1, 129088.0, 4.0);
}

namespace
{
constexpr double kDegree = kPi / 180.0;

// The angle in degrees of a point about a centre, in [0, 360).
double degreesAbout(const KcGePoint2d& centre, double x, double y)
{
    // atan2 gives degrees in (-180, 180]; negative angles are moved up by 360.
    double a = std::atan2(y - centre.y, x - centre.x) / kDegree;
    return a < 0 ? a + 360.0 : a;
}
} // namespace

TEST_F(ComplexDashedLine, CurvesAreWalkedChordByChord)
{
    // A drawing radius whose table step is 5 degrees.
    double radius = 0.0;
    // Grows the radius by 5% from one view unit until the chord-step table answers 5 degrees.
    for (double r = view().VlongToDlong(1.0); r < 1e12 && radius == 0.0; r *= 1.05)
        if (GraphUnitOpt::DisperseStepOfViewRadius(builder.CalcDisperseViewRadius(r)) == 5)
            radius = r;
    ASSERT_GT(radius, 0.0);
    // One dash longer than any arc: every chord comes back whole, as one piece.
    const Units units = {plain(1000 * radius), plain(-radius / 1000)};

    // Fewer than 10 chords of 5 degrees: 10 chords of 3 degrees.
    const KcGePoint2d centre(0, 0);
    ASSERT_TRUE(builder.CreateComplexDashedArc_WebNew(centre, radius, 30 * kDegree, 60 * kDegree, units, texts,
                                                      points));
    // The arc spans 30 degrees: six chords of 5 are too few, so ten chords of 3 give ten pairs,
    // whose second points lie at 33, 36 and so on up to 60.
    ASSERT_EQ(points.size(), 20u);
    for (size_t i = 0; i < 10; ++i)
        EXPECT_NEAR(degreesAbout(centre, points[2 * i + 1].first, points[2 * i + 1].second), 33.0 + 3.0 * double(i),
                    1e-9);

    // The record arc ends its chords on whole multiples of the step, then at its end.
    const double mid = 536870912.0;
    const KcGePoint2d middle = view().LToD(KcGePoint2d(mid, mid));
    SpaceData::stuDashedLinePropery* arc =
        builder.CreateComplexDashedArc(middle, radius, 12.3 * kDegree, 42.7 * kDegree, units);
    ASSERT_NE(arc, nullptr);
    std::vector<double> ends;
    for (auto* chunk = arc->pUnit; chunk; chunk = chunk->pNext)
        for (uint32_t i = 1; i < chunk->uiCount; i += 2) {
            const KcGePoint2d p = view().LToD(KcGePoint2d(chunk->puiX[i], chunk->puiY[i]));
            ends.push_back(degreesAbout(middle, p.x, p.y));
        }
    SpaceData::FreePropDataDashedLine(arc);
    const std::vector<double> want = {15, 20, 25, 30, 35, 40, 42.7};
    ASSERT_EQ(ends.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i)
        EXPECT_NEAR(ends[i], want[i], 0.01) << i;

    // 6283 repeats exceed the 3000 allowed: the caller draws the circle plain.
    points.clear();
    // A circle of radius 1 is about 6.283 long, and each repeat is 0.001, hence 6283 repeats.
    EXPECT_FALSE(builder.CreateComplexDashedCircle_WebNew(KcGePoint3d(0, 0, 0), 1.0, {plain(0.0005), plain(-0.0005)},
                                                          texts, points));
    EXPECT_TRUE(points.empty());
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A NaN start angle makes the arc walk answer false.
    EXPECT_FALSE(builder.CreateComplexDashedArc_WebNew(centre, radius, nan, 1.0, units, texts, points));

    // A record circle wholly outside the store's range is nothing.
    EXPECT_EQ(builder.CreateComplexDashedCircle(KcGePoint3d(-1e12, -1e12, 0), 10.0, units), nullptr);
    SpaceData::stuDashedLinePropery* circle =
        builder.CreateComplexDashedCircle(KcGePoint3d(mid, mid, 0), radius * lambda(), units);
    ASSERT_NE(circle, nullptr);
    SpaceData::FreePropDataDashedLine(circle);
}

TEST_F(ComplexDashedLine, CurveTextsRunOnAcrossChords)
{
    // Texts every 10 degrees of a circle, drawn on the GPU and into records.
    const double radius = 1000.0 * view().VlongToDlong(1.0);
    const double tenth = 2 * kPi * radius / 36;
    // One period of tenth / 2 + tenth / 4 + tenth / 4 equals a tenth, the arc of 10 degrees, so
    // about 36 texts are expected round the circle.
    const Units units = {plain(tenth / 2), plain(-tenth / 4), text(), plain(-tenth / 4)};
    ASSERT_TRUE(builder.CreateComplexDashedCircle_WebNew(KcGePoint3d(0, 0, 0), radius, units, texts, points));
    const size_t drawn = textsMade().size();
    // The count is only held within 34 to 36, not to exactly 36.
    EXPECT_GE(drawn, 34u);
    EXPECT_LE(drawn, 36u);

    const double mid = 536870912.0;
    SpaceData::stuDashedLinePropery* ellipse =
        builder.CreateComplexDashedEllipse(KcGePoint2d(mid, mid), radius * lambda(), radius * lambda() / 2, 0.3, units);
    ASSERT_NE(ellipse, nullptr);
    EXPECT_NE(ellipse->pTextUnit, nullptr);
    EXPECT_NE(ellipse->pUnit, nullptr);
    SpaceData::FreePropDataDashedLine(ellipse);
}
