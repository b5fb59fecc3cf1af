/*
 * Tests CHpCreate::Generate, which clips each hatch pattern line family to boundary loops and text
 * boxes and writes line segments. GeneratorRun holds one default call over the square 0..10 with
 * horizontal lines one unit apart. Table-driven cases tweak that call before each run and check
 * the output, often through perLine, which counts the horizontal pieces on each integer y. Further
 * tests drive the per-family segment limit, the run-wide scan-line and dash-step budgets and the
 * dash cycle limit. A last test clips every pattern file in the shared data folder against a
 * square with a central island.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "KcDbHatch.h"
#include "KcDbHatchImp.h"
#include "KyHatchTestSupport.h"
#include "KyTestSupport.h"
#include "complexentities/CHpCreate.h"

namespace
{
constexpr double kPatternPi = 3.14159265358979323846;

// Expects at least one point: the first is appended again to close the outline, so a square gives
// five points.
KcArray<KcGePoint2d> closedOutline(std::initializer_list<KcGePoint2d> points)
{
    KcArray<KcGePoint2d> out;
    for (const KcGePoint2d& p : points)
        out.append(p);
    out.append(KcGePoint2d(*points.begin()));
    return out;
}

KcArray<KcGePoint2d> squareOutline(double low, double high)
{
    return closedOutline({{low, low}, {high, low}, {high, high}, {low, high}});
}

// Builds one pattern family from an angle, a base point, an offset between successive lines and
// optional dash lengths, where the cases use positive for a dash and negative for a gap; positions
// are stored as float.
KcDbHatchImp::stuPatternLine patternLine(double angle, double x, double y, double dx, double dy,
                                         std::initializer_list<float> dashes = {})
{
    KcDbHatchImp::stuPatternLine line;
    line.angle = angle;
    line.baseX = float(x);
    line.baseY = float(y);
    line.offsetX = float(dx);
    line.offsetY = float(dy);
    for (float dash : dashes)
        line.dashes.append(dash);
    return line;
}

double segmentLength(const Ky::stuLineSeg& s)
{
    return std::hypot(s.x2 - s.x1, s.y2 - s.y1);
}

// One generator run over the square 0..10 and what the case adds to it.
struct GeneratorRun
{
    // Defaults are one closed square 0..10 as the outer boundary, no text boxes, and one family at
    // angle 0 with offset (0, 1), so lines run at y = 0, 1, 2 and so on.
    std::vector<KcArray<KcGePoint2d>> edgeLists{squareOutline(0, 10)};
    std::vector<KcArray<KcGePoint2d>> textBoxes;
    std::vector<KcDbHatchImp::stuPatternLine> lines{patternLine(0, 0, 0, 0, 1)};
    double maxX = 10;
    bool doubleFlag = false;

    // Passes a single default loop entry alongside the edge lists; the box is 0..maxX by 0..10 and
    // `out` is written in place.
    bool run(KcArray<Ky::stuLineSeg>& out) const
    {
        const std::vector<GraphUnitOpt::stuLoop> loops(1);
        return CHpCreate::Generate(loops, edgeLists, textBoxes, 0, 0, maxX, 10, lines, out, nullptr, doubleFlag, 0);
    }
};

// Segments per horizontal line y = k.
std::vector<int> perLine(const KcArray<Ky::stuLineSeg>& out)
{
    // Eleven slots for y = 0..10; pieces that are not horizontal or lie off an integer y are
    // skipped, so the sentinel at y = -1 never counts.
    std::vector<int> counts(11, 0);
    for (int32_t i = 0; i < out.length(); ++i)
        if (out[i].y1 == out[i].y2 && out[i].y1 >= 0 && out[i].y1 <= 10 && out[i].y1 == std::floor(out[i].y1))
            ++counts[size_t(out[i].y1)];
    return counts;
}
} // namespace

TEST(HatchPatternGenerator, ClipsEachFamilyToTheSquareByItsDashes)
{
    struct Case
    {
        const char* what;
        std::function<void(GeneratorRun&)> setUp;
        bool generated;
        std::function<void(const KcArray<Ky::stuLineSeg>&)> check;
    };
    // Each case names a change to the default run, the expected return value and a check on the
    // output.
    const std::vector<Case> cases = {
        {"no dashes", [](GeneratorRun&) {}, true,
         [](const KcArray<Ky::stuLineSeg>& out) {
             // Ten full-width pieces at y = 0..9; the line on the top edge y = 10 yields none.
             EXPECT_EQ(perLine(out), (std::vector<int>{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0}));
             for (int32_t i = 0; i < out.length(); ++i)
                 EXPECT_NEAR(segmentLength(out[i]), 10.0, 1e-9);
         }},
        {"an island square 4..6", [](GeneratorRun& r) { r.edgeLists.push_back(squareOutline(4, 6)); }, true,
         [](const KcArray<Ky::stuLineSeg>& out) {
             // Lines y = 4 and 5 split around the island while y = 6, its top edge, stays whole.
             EXPECT_EQ(perLine(out), (std::vector<int>{1, 1, 1, 1, 2, 2, 1, 1, 1, 1, 0}));
             for (int32_t i = 0; i < out.length(); ++i) {
                 if (out[i].y1 == 5.0) {
                     // At y = 5 the pieces are 0..4 and 6..10, each 4 long.
                     EXPECT_NEAR(segmentLength(out[i]), 4.0, 1e-9);
                 }
             }
         }},
        {"dashes (0.5, -0.25) from an origin at x 0.3",
         [](GeneratorRun& r) { r.lines = {patternLine(0, 0.3, 0, 0, 1, {0.5f, -0.25f})}; }, true,
         [](const KcArray<Ky::stuLineSeg>& out) {
             ASSERT_GT(out.length(), 100);
             for (int32_t i = 0; i < out.length(); ++i) {
                 const Ky::stuLineSeg& s = out[i];
                 const double start = std::min(s.x1, s.x2);
                 const double end = std::max(s.x1, s.x2);
                 // A dash starts at the origin plus whole cycles, or is cut by the boundary.
                 const double phase = std::fmod(start - 0.3 + 7.5, 0.75);
                 EXPECT_TRUE(start == 0.0 || std::fabs(phase) < 1e-6 || std::fabs(phase - 0.75) < 1e-6) << start;
                 EXPECT_TRUE(std::fabs(end - start - 0.5) < 1e-6 || start == 0.0 || end == 10.0) << start;
             }
             // The dash starting at 0.3 - 0.75 = -0.45 ends at 0.05; then 13 dashes start at 0.3,
             // 1.05, up to 9.3, and the next at 10.05 is outside.
             EXPECT_EQ(perLine(out)[3], 14) << "a cut piece at 0..0.05, then 13 cycles up to 10";
         }},
        {"dashes (0, -0.5)", [](GeneratorRun& r) { r.lines = {patternLine(0, 0, 0, 0, 1, {0.0f, -0.5f})}; }, true,
         [](const KcArray<Ky::stuLineSeg>& out) {
             // Zero-length dashes act as dots every 0.5 from x = 0 to 10 inclusive: 21 per line.
             EXPECT_EQ(perLine(out)[2], 21);
             for (int32_t i = 0; i < out.length(); ++i) {
                 EXPECT_EQ(segmentLength(out[i]), 0.0);
                 // The 1e-9 nudge moves an x a hair below a multiple of 0.5 past it, so fmod
                 // returns near 0 rather than near 0.5.
                 EXPECT_NEAR(std::fmod(out[i].x1 + 1e-9, 0.5), 0.0, 1e-6);
             }
         }},
        {"a single dash", [](GeneratorRun& r) { r.lines = {patternLine(0, 0, 0, 0, 1, {0.5f})}; }, true,
         [](const KcArray<Ky::stuLineSeg>& out) {
             // A lone dash of 0.5 with no gap gives solid lines, as with no dashes.
             EXPECT_EQ(perLine(out), (std::vector<int>{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0}));
         }},
        {"all-zero dashes", [](GeneratorRun& r) { r.lines = {patternLine(0, 0, 0, 0, 1, {0.0f, 0.0f})}; }, false,
         [](const KcArray<Ky::stuLineSeg>& out) { EXPECT_EQ(out.length(), 0); }},
        {"a 5-point text box 3..7",
         [](GeneratorRun& r) { r.textBoxes.push_back(squareOutline(3, 7)); }, true,
         [](const KcArray<Ky::stuLineSeg>& out) {
             // Lines y = 3..6 split around the box; y = 7 on its top edge does not.
             EXPECT_EQ(perLine(out), (std::vector<int>{1, 1, 1, 2, 2, 2, 2, 1, 1, 1, 0}));
             for (int32_t i = 0; i < out.length(); ++i) {
                 const double middle = (out[i].x1 + out[i].x2) / 2.0;
                 // No piece may have its midpoint strictly inside the box.
                 EXPECT_FALSE(out[i].y1 > 3 && out[i].y1 < 7 && middle > 3 && middle < 7);
             }
         }},
        {"a 6-point text outline",
         [](GeneratorRun& r) {
             // The extra point (7, 5) lies on the right side, making six points with the closing
             // one; this outline is expected to leave every line whole.
             r.textBoxes.push_back(closedOutline({{3, 3}, {7, 3}, {7, 5}, {7, 7}, {3, 7}}));
         },
         true,
         [](const KcArray<Ky::stuLineSeg>& out) {
             EXPECT_EQ(perLine(out), (std::vector<int>{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0}));
         }},
        {"a box of zero width", [](GeneratorRun& r) { r.maxX = 0; }, false,
         [](const KcArray<Ky::stuLineSeg>& out) { EXPECT_EQ(out.length(), 1) << "output untouched"; }},
        {"offset (1, 0): spacing 0", [](GeneratorRun& r) { r.lines = {patternLine(0, 0, 0, 1, 0)}; }, true,
         [](const KcArray<Ky::stuLineSeg>& out) {
             // The offset lies along the line direction, so successive lines are zero apart;
             // exactly 50000 pieces are expected.
             EXPECT_EQ(out.length(), 50000);
             double top = 0.0;
             for (int32_t i = 0; i < out.length(); ++i)
                 top = std::max(top, out[i].y1);
             EXPECT_GT(top, 9.999) << "the lines cover the whole box";
         }},
        {"double flag", [](GeneratorRun& r) { r.doubleFlag = true; }, true,
         [](const KcArray<Ky::stuLineSeg>& out) {
             // With the double flag a second set of lines appears: ten full-height verticals next
             // to the ten horizontals.
             int vertical = 0;
             for (int32_t i = 0; i < out.length(); ++i)
                 if (std::fabs(out[i].x1 - out[i].x2) < 1e-9 && std::fabs(segmentLength(out[i]) - 10.0) < 1e-9)
                     ++vertical;
             EXPECT_EQ(vertical, 10);
             EXPECT_EQ(out.length(), 20);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GeneratorRun run;
        c.setUp(run);
        KcArray<Ky::stuLineSeg> out;
        // A sentinel before each run: checks of generating runs never meet it, so those runs
        // replace the output, while the zero-width case expects it still there.
        out.append(Ky::stuLineSeg{-1, -1, -1, -1});
        EXPECT_EQ(run.run(out), c.generated);
        c.check(out);
    }
}

TEST(HatchPatternGenerator, NoLoopsOrALimitStopsTheFamily)
{
    GeneratorRun run;
    KcArray<Ky::stuLineSeg> out;
    // An empty loop list gives false.
    EXPECT_FALSE(CHpCreate::Generate({}, run.edgeLists, {}, 0, 0, 10, 10, run.lines, out, nullptr, false, 0));

    // 50001 lines of 100 dashes each cannot all be drawn: the family stops
    // at the output limit and keeps what it drew.
    run.lines = {patternLine(0, 0, 0, 0, 1e-4, {0.05f, -0.05f})};
    EXPECT_FALSE(run.run(out));
    // The output holds one more than kMaxSegments when the limit stops the family.
    EXPECT_EQ(out.length(), CHpFillLineVector::kMaxSegments + 1);

    // A cycle of gaps only never draws: the walk ends at once.
    run.lines = {patternLine(0, 0, 0, 0, 1, {-0.5f, -0.5f}), patternLine(0, 0, 0.5, 0, 1)};
    // The second family starts at y 0.5, so after the gaps-only family the output holds only its
    // 10 lines at y = 0.5..9.5, none from the earlier call.
    EXPECT_TRUE(run.run(out));
    EXPECT_EQ(out.length(), 10);
    for (int32_t i = 0; i < out.length(); ++i)
        EXPECT_EQ(out[i].y1 - std::floor(out[i].y1), 0.5);
}

TEST(HatchPatternGenerator, NoFamilyStartsOnceTheRunHasLaidItsScanLines)
{
    // Families of the most scan lines that draw nothing (their one dash lies
    // far outside the square), then a plain family: it draws its 10 lines
    // until the families before it have spent the run's scan lines.
    const int32_t spending = CHpCreate::kMaxRunScanLines / CHpCreate::kMaxScanLines;
    for (const int32_t before : {spending - 1, spending}) {
        SCOPED_TRACE(before);
        GeneratorRun run;
        // Base x -5e5 with a 1e-3 dash and a 1e6 gap keeps the dash far left of the square, and
        // the 1e-6 offset lets each family reach its scan-line limit.
        run.lines.assign(size_t(before), patternLine(0, -5e5, 0, 0, 1e-6, {1e-3f, -1e6f}));
        run.lines.push_back(patternLine(0, 0, 0, 0, 1));
        KcArray<Ky::stuLineSeg> out;
        EXPECT_TRUE(run.run(out));
        // With spending - 1 families before it the plain family still draws; with spending it
        // never starts, yet the run still returns true.
        EXPECT_EQ(out.length(), before < spending ? 10 : 0);
    }
}

TEST(HatchPatternGenerator, NoFamilyStartsOnceTheRunHasWalkedItsDashes)
{
    // Families whose walk makes no headway (an infinite dash puts it at no
    // number) each walk two dashes a cycle up to the cycle limit on their
    // first line, drawing nothing; a plain family after them draws its 10
    // lines until they have spent the run's dash steps.
    const int64_t spending = CHpCreate::kMaxRunDashSteps / (2 * int64_t(CHpDash::kMaxCycles));
    const float infinite = std::numeric_limits<float>::infinity();
    for (const int64_t before : {spending - 1, spending}) {
        SCOPED_TRACE(before);
        GeneratorRun run;
        run.lines.assign(size_t(before), patternLine(0, 0, 0, 0, 1, {infinite, -1.0f}));
        run.lines.push_back(patternLine(0, 0, 0, 0, 1));
        KcArray<Ky::stuLineSeg> out;
        // Unlike the scan-line budget, spending the dash budget makes the run return false.
        EXPECT_EQ(run.run(out), before < spending);
        EXPECT_EQ(out.length(), before < spending ? 10 : 0);
    }
}

TEST(HatchPatternGenerator, DashesSkipWholeCyclesBetweenDistantIntervalsAndStopAtTheCycleLimit)
{
    // Slivers at x = 0 and x = d: the dash walk crosses d / 1e-6 cycles
    // between them.
    for (const double d : {0.99, 1.5}) {
        SCOPED_TRACE(d);
        GeneratorRun run;
        // Two slivers 5e-7 wide; maxX reaches the far edge of the second.
        run.edgeLists = {closedOutline({{0, 0}, {5e-7, 0}, {5e-7, 10}, {0, 10}}),
                         closedOutline({{d, 0}, {d + 5e-7, 0}, {d + 5e-7, 10}, {d, 10}})};
        run.maxX = d + 5e-7;
        // Cycle 1e-7 + 9e-7 = 1e-6, so a dash starts every 1e-6 from x = 0.
        run.lines = {patternLine(0, 0, 0, 0, 1, {1e-7f, -9e-7f})};
        KcArray<Ky::stuLineSeg> out;
        const bool generated = run.run(out);
        if (d < 1.0) {
            // 0.99 is 990000 cycles, within the limit: both slivers show a dash.
            EXPECT_TRUE(generated);
            // Ten lines times two slivers.
            EXPECT_EQ(out.length(), 20);
            for (int32_t i = 0; i < out.length(); ++i) {
                EXPECT_GT(segmentLength(out[i]), 0.0);
                // 1.01e-7 leaves room for the dash length stored as float.
                EXPECT_LE(segmentLength(out[i]), 1.01e-7);
                const double x = std::min(out[i].x1, out[i].x2);
                EXPECT_TRUE(x < 5e-7 || (x >= d - 1e-12 && x <= d + 5e-7)) << x;
            }
        } else {
            // 1500000 cycles pass the limit on the first line, where only the
            // first sliver has drawn.
            EXPECT_FALSE(generated);
            EXPECT_EQ(out.length(), 1);
        }
    }
}

TEST(HatchPatternGenerator, RealPatternsStayInsideTheSquareAndOutsideTheIsland)
{
    const std::string data = sharedDataFolder();
    if (data.empty())
        GTEST_SKIP() << "../shared/data/ is absent: the real patterns are not checked";
    int files = 0;
    for (const char* kind : {"metric", "imperial"}) {
        // Metric patterns run over a 200-unit square and imperial ones over 8; the checks treat
        // 0.4..0.6 of the width as the island.
        const double width = std::string(kind) == "metric" ? 200.0 : 8.0;
        for (const auto& entry : std::filesystem::directory_iterator(data + "/patterns/" + kind)) {
            const std::string path = entry.path().string();
            SCOPED_TRACE(path);
            const KyHatchPatternFile pattern = readHatchPatternFile(path);
            ASSERT_FALSE(pattern.lines.empty());
            ++files;
            KcDbHatch hatch;
            hatch.setPattern(KcDbHatch::kPreDefined, pattern.name.c_str());
            for (const KyHatchPatternFileLine& line : pattern.lines)
                addPatternFileLine(hatch, line);
            EXPECT_EQ(size_t(hatch.numPatternDefinitions()), pattern.lines.size());
            KcArray<Ky::stuLineSeg> out;
            ASSERT_TRUE(generateOverSquareWithIsland(hatch, width, out));
            // Tolerance scales with the square: 2e-4 for metric, 8e-6 for imperial.
            const double tol = 1e-6 * width;
            const double low = 0.4 * width;
            const double high = 0.6 * width;
            for (int32_t i = 0; i < out.length(); ++i) {
                const Ky::stuLineSeg& s = out[i];
                for (const double x : {s.x1, s.x2})
                    ASSERT_TRUE(x >= -tol && x <= width + tol) << x;
                for (const double y : {s.y1, s.y2})
                    ASSERT_TRUE(y >= -tol && y <= width + tol) << y;
                const double mx = (s.x1 + s.x2) / 2.0;
                const double my = (s.y1 + s.y2) / 2.0;
                // Only a midpoint inside the island by more than tol fails, so pieces ending on
                // the island edge pass.
                ASSERT_FALSE(mx > low + tol && mx < high - tol && my > low + tol && my < high - tol)
                    << "a piece in the island at " << mx << ", " << my;
            }
            if (pattern.name == "ANSI31" && std::string(kind) == "metric") {
                std::vector<double> offsets;
                for (int32_t i = 0; i < out.length(); ++i) {
                    // Every ANSI31 piece must run at 45 degrees.
                    EXPECT_NEAR(std::atan2(out[i].y2 - out[i].y1, out[i].x2 - out[i].x1), kPatternPi / 4, 1e-9);
                    // At 45 degrees (y - x) / sqrt 2 is the distance of the piece's line from y =
                    // x, shared by all pieces of one pattern line.
                    offsets.push_back((out[i].y1 - out[i].x1) / std::sqrt(2.0));
                }
                std::sort(offsets.begin(), offsets.end());
                // Offsets within 1e-6 merge, leaving one per pattern line; neighbours must then be
                // 3.175 apart.
                offsets.erase(std::unique(offsets.begin(), offsets.end(),
                                          [](double a, double b) { return std::fabs(a - b) < 1e-6; }),
                              offsets.end());
                for (size_t k = 1; k < offsets.size(); ++k)
                    EXPECT_NEAR(offsets[k] - offsets[k - 1], 3.175, 1e-4);
            }
        }
    }
    // The expected count of pattern files over both folders.
    EXPECT_EQ(files, 243);
}
