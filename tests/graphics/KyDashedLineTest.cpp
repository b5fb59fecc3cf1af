/*
 * Checks KyT::CalcDashedLine, which dashes one segment from the start of a pattern, and
 * KyT::CalcDashedLine2, which continues a walk across segments. The continuing walk carries an
 * element index and the length already used of that element. Positive pattern values are drawn
 * dashes and negative ones are gaps, and drawn pieces are appended to an output array of
 * Ky::stuLineSeg. The continuing walk can also hand gap pieces back in a pending array, to be
 * drawn or discarded later depending on what follows. The tests cover fallbacks to the whole
 * segment, the element limit, gap marks, descending segments and the scaled vector overloads.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "KyDashedLine.h"

namespace
{
using Seg = Ky::stuLineSeg;

KcArray<double> Pattern(std::initializer_list<double> values)
{
    KcArray<double> pattern;
    for (double v : values)
        pattern.append(v);
    return pattern;
}

void ExpectPiece(const Seg& got, const Seg& want)
{
    EXPECT_NEAR(got.x1, want.x1, 1e-9);
    EXPECT_NEAR(got.y1, want.y1, 1e-9);
    EXPECT_NEAR(got.x2, want.x2, 1e-9);
    EXPECT_NEAR(got.y2, want.y2, 1e-9);
}

// Fails the test on a count mismatch before comparing pieces one by one, each within 1e-9.
void ExpectPieces(const KcArray<Seg>& got, const std::vector<Seg>& want)
{
    ASSERT_EQ(got.length(), static_cast<int>(want.size()));
    for (int i = 0; i < got.length(); ++i)
    {
        SCOPED_TRACE(i);
        ExpectPiece(got[i], want[static_cast<size_t>(i)]);
    }
}

TEST(KyTDashedLine, FreshWalkCutsDashesAndEndsInsideTheLastDash)
{
    KcArray<Seg> out;
    // On 0 to 12 with 5 drawn and 5 gap, the piece 5 to 10 is skipped and the walk stops 2 into
    // the second dash.
    EXPECT_TRUE(KyT::CalcDashedLine(0, 0, 12, 0, Pattern({5, -5}), out, false));
    ExpectPieces(out, {{0, 0, 5, 0}, {10, 0, 12, 0}});
}

TEST(KyTDashedLine, ContinuedWalkCarriesThePhaseAndAnOpenGap)
{
    const KcArray<double> pattern = Pattern({5, -5});
    KcArray<Seg> out;
    KcArray<Seg> pending;
    int index = 0;
    double used = 0;
    EXPECT_TRUE(KyT::CalcDashedLine2(0, 0, 12, 0, pattern, out, index, used, false, &pending));
    ExpectPieces(out, {{0, 0, 5, 0}, {10, 0, 12, 0}});
    // The phase is still element 0, with 2 of its 5 used.
    EXPECT_EQ(index, 0);
    EXPECT_NEAR(used, 2, 1e-12);

    out.removeAll();
    // The next segment finishes that dash in 3 units, to x = 15, then spends all 5 of the gap. A
    // gap that runs up to the segment's end goes into pending instead of being dropped, and index
    // stays 1 with used 5 rather than moving on.
    EXPECT_TRUE(KyT::CalcDashedLine2(12, 0, 20, 0, pattern, out, index, used, false, &pending));
    ExpectPieces(out, {{12, 0, 15, 0}});
    ExpectPieces(pending, {{15, 0, 20, 0}});
    EXPECT_EQ(index, 1);
    EXPECT_NEAR(used, 5, 1e-12);
}

TEST(KyTDashedLine, GapOpenOverSeveralSegmentsIsDrawnAtTheCurvesEnd)
{
    const KcArray<double> pattern = Pattern({2, -20});
    KcArray<Seg> out;
    KcArray<Seg> pending;
    int index = 0;
    double used = 0;
    KyT::CalcDashedLine2(0, 0, 5, 0, pattern, out, index, used, false, &pending);
    ExpectPieces(out, {{0, 0, 2, 0}});
    out.removeAll();
    // The whole segment falls inside the 20-long gap, so the call returns false and draws nothing.
    // The piece joins pending, and used grows from 3 to 8.
    EXPECT_FALSE(KyT::CalcDashedLine2(5, 0, 10, 0, pattern, out, index, used, false, &pending));
    EXPECT_TRUE(out.isEmpty());
    ExpectPieces(pending, {{2, 0, 5, 0}, {5, 0, 10, 0}});
    EXPECT_EQ(index, 1);
    EXPECT_NEAR(used, 8, 1e-12);

    // With the last flag set, the gap is still open (8 + 4 < 20). This segment is therefore drawn,
    // followed by every pending piece, and pending is emptied.
    EXPECT_TRUE(KyT::CalcDashedLine2(10, 0, 14, 0, pattern, out, index, used, true, &pending));
    ExpectPieces(out, {{10, 0, 14, 0}, {2, 0, 5, 0}, {5, 0, 10, 0}});
    EXPECT_TRUE(pending.isEmpty());

    // A dash drawn later on discards what was pending.
    KcArray<Seg> pending2;
    index = 0;
    used = 0;
    out.removeAll();
    KyT::CalcDashedLine2(0, 0, 5, 0, pattern, out, index, used, false, &pending2);
    // The gap runs from 3 used at x = 5 to x = 22, and then the dash from 22 to 24 is drawn. That
    // drawn dash discards the earlier pending {2, 5}, so only the new open gap from 24 to 30 is
    // pending.
    KyT::CalcDashedLine2(5, 0, 30, 0, pattern, out, index, used, false, &pending2);
    ExpectPieces(pending2, {{24, 0, 30, 0}});
}

TEST(KyTDashedLine, SegmentsThatCannotBeDashedComeBackWhole)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        const char* what;
        std::vector<double> pattern;
        double x1, y1, x2, y2;
        bool continuedToo; // the continuing walk falls back as well
    };
    const std::vector<Case> cases = {
        {"empty pattern", {}, 0, 0, 10, 0, true},
        {"one element", {1}, 0, 0, 10, 0, true},
        {"extent below 1e-4 on both axes", {1e-6, -1e-6}, 0, 0, 5e-5, 9e-5, true},
        {"zero pattern length", {0, 0}, 0, 0, 10, 0, true},
        {"ratio slightly above 3000", {1, -1}, 0, 0, 6000.001, 0, true},
        {"NaN coordinate", {1, -1}, 0, nan, 10, 0, true},
        {"infinite coordinate", {1, -1}, 0, 0, std::numeric_limits<double>::infinity(), 0, true},
        {"NaN pattern value", {1, nan}, 0, 0, 10, 0, true},
        {"first gap longer than the segment", {-20, 5}, 0, 0, 10, 0, false},
        {"gaps only, nothing drawn", {-1, -1}, 0, 0, 10, 0, false},
    };
    // The fresh walk returns every row whole. 6000.001 over the pattern length 2 is just above
    // 3000, and the extent row is below 1e-4 in both x and y. The last two rows are checked only
    // with the fresh walk.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        KcArray<double> pattern;
        for (double v : c.pattern)
            pattern.append(v);
        KcArray<Seg> out;
        EXPECT_TRUE(KyT::CalcDashedLine(c.x1, c.y1, c.x2, c.y2, pattern, out, false));
        ASSERT_EQ(out.length(), 1);
        // NaN never equals itself, so for the NaN row the start is checked with isnan instead.
        EXPECT_TRUE(std::isnan(c.y1) ? std::isnan(out[0].y1) : out[0].y1 == c.y1);
        EXPECT_EQ(out[0].x2, c.x2);

        if (!c.continuedToo)
            continue;
        KcArray<Seg> out2;
        KcArray<Seg> pending;
        // Pending, index and used start non-empty, so the fallback can be seen to clear pending
        // and reset the phase to element 0 with nothing used.
        pending.append(Seg{1, 2, 3, 4});
        int index = 1;
        double used = 0.25;
        EXPECT_TRUE(KyT::CalcDashedLine2(c.x1, c.y1, c.x2, c.y2, pattern, out2, index, used, false, &pending));
        ASSERT_EQ(out2.length(), 1);
        EXPECT_EQ(out2[0].x2, c.x2);
        EXPECT_EQ(index, 0);
        EXPECT_EQ(used, 0.0);
        EXPECT_TRUE(pending.isEmpty());
    }
}

TEST(KyTDashedLine, WalkStopsAfterItsElementLimit)
{
    const KcArray<double> pattern = Pattern({1, -1});
    KcArray<Seg> out;
    // Length 5000 over pattern length 2 is a ratio of 2500, so the walk runs. The fresh walk stops
    // after 3000 elements, which is 1500 dashes, the last from 2998 to 2999.
    KyT::CalcDashedLine(0, 0, 5000, 0, pattern, out, false);
    ASSERT_EQ(out.length(), 1500);
    ExpectPiece(out[1499], {2998, 0, 2999, 0});

    out.removeAll();
    int index = 0;
    double used = 0;
    // The continuing walk draws one dash more, ending with 3000 to 3001, and leaves index 0 and
    // used 0.
    EXPECT_TRUE(KyT::CalcDashedLine2(0, 0, 5000, 0, pattern, out, index, used, false, nullptr));
    ASSERT_EQ(out.length(), 1501);
    ExpectPiece(out[1500], {3000, 0, 3001, 0});
    EXPECT_EQ(index, 0);
    EXPECT_EQ(used, 0.0);

    // A ratio of exactly 3000 is still walked.
    out.removeAll();
    // 6000 over 2 is exactly 3000, so the walk still runs and stops at the same 1500 pieces. A
    // length of 6000.001 falls back to one piece instead.
    KyT::CalcDashedLine(0, 0, 6000, 0, pattern, out, false);
    EXPECT_EQ(out.length(), 1500);
}

TEST(KyTDashedLine, GapMarkingEndsWithAMarkAtTheEndPoint)
{
    // (0, 0) - (6, 8): length 10, pattern length 11, so the mark is 0.1 long.
    const KcArray<double> pattern = Pattern({3, -8});
    KcArray<Seg> out;
    // The dash covers 3 of the 10 units along (0.6, 0.8), ending at (1.8, 2.4). The rest is gap,
    // so marking adds a piece ending exactly at the end point.
    KyT::CalcDashedLine(0, 0, 6, 8, pattern, out, true);
    ExpectPieces(out, {{0, 0, 1.8, 2.4}, {6 - 0.06, 8 - 0.08, 6, 8}});
    EXPECT_EQ(out[1].x2, 6.0);
    EXPECT_EQ(out[1].y2, 8.0);

    out.removeAll();
    KyT::CalcDashedLine(0, 0, 6, 8, pattern, out, false);
    // Without marking, the trailing gap leaves nothing.
    ExpectPieces(out, {{0, 0, 1.8, 2.4}});

    // Every pass through a leading gap leaves a mark where the gap ends.
    out.removeAll();
    // The pattern length 3 on a length-10 segment ends gaps at 1, 4, 7 and 10. Each mark here is
    // 0.03 long, and each dash after a mark is 2 long.
    KyT::CalcDashedLine(0, 0, 10, 0, Pattern({-1, 2}), out, true);
    ExpectPieces(out, {{0.97, 0, 1, 0}, {1, 0, 3, 0}, {3.97, 0, 4, 0}, {4, 0, 6, 0}, {6.97, 0, 7, 0}, {7, 0, 9, 0},
                       {9.97, 0, 10, 0}});
}

TEST(KyTDashedLine, DescendingSegmentsMirrorTheirPiecesAndPhase)
{
    const KcArray<double> pattern = Pattern({5, -5});
    struct Case
    {
        const char* what;
        double x1, y1, x2, y2;
        std::vector<Seg> pieces;
    };
    const std::vector<Case> cases = {
        {"right to left", 12, 0, 0, 0, {{12, 0, 7, 0}, {2, 0, 0, 0}}},
        {"top to bottom", 3, 12, 3, 0, {{3, 12, 3, 7}, {3, 2, 3, 0}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        KcArray<Seg> out;
        // Pieces are measured from the first point, so 12 to 0 gives 12 to 7, then 2 to 0, the
        // mirror of 0 to 12. Both walks agree, and the continuing walk ends at element 0 with 2
        // used, as the ascending segment would.
        KyT::CalcDashedLine(c.x1, c.y1, c.x2, c.y2, pattern, out, false);
        ExpectPieces(out, c.pieces);
        out.removeAll();
        int index = 0;
        double used = 0;
        KyT::CalcDashedLine2(c.x1, c.y1, c.x2, c.y2, pattern, out, index, used, false, nullptr);
        ExpectPieces(out, c.pieces);
        EXPECT_EQ(index, 0);
        EXPECT_NEAR(used, 2, 1e-12);
    }
}

TEST(KyTDashedLine, VectorFormsScaleThePattern)
{
    KcArray<Seg> out;
    // A scale of 2 turns {5, -5} into 10 drawn and 10 gap.
    KyT::CalcDashedLine(0, 0, 24, 0, std::vector<double>{5, -5}, out, false, 2.0);
    ExpectPieces(out, {{0, 0, 10, 0}, {20, 0, 24, 0}});

    // The fresh vector walk tests its ratio with the scaled length ...
    out.removeAll();
    // The scaled length 1 makes the ratio 4000, which is over 3000, so one whole piece comes back.
    KyT::CalcDashedLine(0, 0, 4000, 0, std::vector<double>{1, -1}, out, false, 0.5);
    EXPECT_EQ(out.length(), 1);

    // ... the continuing one with the unscaled length.
    const std::vector<double> unit = {1, -1};
    int index = 0;
    double used = 0;
    out.removeAll();
    // Against the unscaled length 2, 6000 is a ratio of exactly 3000 and is walked. The first dash
    // is still 1 × 2 = 2 long.
    KyT::CalcDashedLine2(0, 0, 6000, 0, unit, out, index, used, false, 2.0);
    EXPECT_GT(out.length(), 1);
    EXPECT_EQ(out[0].x2, 2.0);
    out.removeAll();
    // 6001 / 2 is above 3000, so one whole piece comes back.
    KyT::CalcDashedLine2(0, 0, 6001, 0, unit, out, index, used, false, 2.0);
    EXPECT_EQ(out.length(), 1);

    // The phase is kept in scaled units and a gap is drawn on the last segment.
    index = 0;
    used = 0;
    out.removeAll();
    // No pending array is passed here, yet with the last flag set the open gap from 10 to 13 is
    // drawn. used is 3, in scaled units of the 10-long gap.
    KyT::CalcDashedLine2(0, 0, 13, 0, std::vector<double>{5, -5}, out, index, used, true, 2.0);
    ExpectPieces(out, {{0, 0, 10, 0}, {10, 0, 13, 0}});
    EXPECT_EQ(index, 1);
    EXPECT_NEAR(used, 3, 1e-12);
}

TEST(KyTDashedLine, APhaseOutsideThePatternStartsItAfresh)
{
    KcArray<Seg> out;
    int index = 7;
    double used = 1;
    // Index 7 is past the two elements, so the walk starts at element 0 with nothing used,
    // ignoring used = 1, and matches the fresh walk.
    KyT::CalcDashedLine2(0, 0, 12, 0, Pattern({5, -5}), out, index, used, false, nullptr);
    ExpectPieces(out, {{0, 0, 5, 0}, {10, 0, 12, 0}});
    EXPECT_EQ(index, 0);
}
} // namespace
