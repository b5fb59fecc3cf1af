/*
 * Tests knot refinement, trimming, end clamping, end normalisation, sub-curve extraction and
 * sorted merging of NURBS definitions. The definitions are held either in growable arrays
 * (NurbsArrays) or in KgeNurbData records. Most tests copy a builder curve, run the operation on
 * the copy and then compare the two by sampling with expectSameShape. The check is therefore on
 * the traced shape, not on the control structure. Each record backed by kgeSharedAllocator is
 * paired with a KgeNurbDataGuard for the whole test.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "GeometryTestSupport.h"
#include "NurbsTestSupport.h"
#include "geometry/KgeLCAllocator.h"
#include "geometry/KgeNurbRefine.h"

namespace
{
// The two definitions trace the same curve on [a, b].
void expectSameShape(const NurbsArrays& before, const NurbsArrays& after, double a, double b, double tol = 1e-12)
{
    // Samples 41 evenly spaced parameters with both ends included. For [0, 4] the step is 0.1.
    for (int i = 0; i <= 40; ++i) {
        const double u = a + (b - a) * i / 40.0;
        EXPECT_TRUE(near(before.pointAt(u), after.pointAt(u), tol)) << "u = " << u;
    }
}

void expectKnots(const KgeKnotVector& knots, std::initializer_list<double> expected)
{
    // An ASSERT rather than an EXPECT, so a length mismatch stops the check before the loop
    // indexes past the shorter vector.
    ASSERT_EQ(knots.length(), static_cast<int>(expected.size()));
    int i = 0;
    // i is post-incremented inside the check, so the message prints i - 1 to name the knot just
    // compared.
    for (double v : expected)
        EXPECT_NEAR(knots[i++], v, 1e-12) << "knot " << i - 1;
}

// The unclamped uniform cubic with knots 0 .. 7 and four control points.
NurbsArrays uniformCubic()
{
    // The degree keeps the NurbsArrays default of 3, and 8 knots match 4 points + 3 + 1. The
    // usable domain of this unclamped cubic is [knots[3], knots[4]] = [3, 4], so the tests compare
    // shapes only there.
    NurbsArrays c;
    c.knots = knotsOf({0, 1, 2, 3, 4, 5, 6, 7});
    c.points = points3d({{0, 0, 0}, {1, 3, 0}, {3, 3, 1}, {4, 0, 0}});
    return c;
}

// Copies the record's points into a KcArray so they can be compared with == against a builder's
// array.
KcArray<KcGePoint3d> recordPoints(const KgeNurbData& data)
{
    KcArray<KcGePoint3d> out;
    for (int i = 0; i < data.numPoints; ++i)
        out.append(data.points[i]);
    return out;
}
} // namespace

TEST(KgeNurbRefine, RefinementKeepsTheShapeOfPlainAndRationalCurves)
{
    // waveCubic is a plain cubic on [0, 4]; quarterCircle is a rational quadratic on [0, 1].
    for (const NurbsArrays& original : {waveCubic(), quarterCircle()}) {
        NurbsArrays refined = original;
        const double end = original.knots.last();
        // 0.5 * end is listed twice, with multiplicities 2 and 1, and 0.9 * end asks for 3.
        ASSERT_TRUE(refineKnots(refined.degree, refined.knots, refined.points, refined.weights,
                                doubles({0.25 * end, 0.5 * end, 0.5 * end, 0.9 * end}), ints({1, 2, 1, 3}), 1e-9));
        // Each inserted knot adds one control point. For the cubic, 0.25 * 4 = 1 and 0.5 * 4 = 2
        // are already single knots, so 1 + 2 + 3 = 6 are added. For the quadratic, none of the
        // values is a knot, so 1 + 2 + 2 = 5 are added.
        const int inserted = refined.knots.length() - original.knots.length();
        // 0.25 once; 0.5 up to p less its multiplicity, however often it is
        // listed; 0.9 p times at most.
        EXPECT_EQ(inserted, original.degree == 3 ? 1 + 2 + 3 : 1 + 2 + 2);
        EXPECT_EQ(refined.points.length(), original.points.length() + inserted);
        // Weights grow in step with the points for the rational circle, while the plain cubic
        // keeps an empty weight array.
        EXPECT_EQ(refined.weights.length(), original.weights.isEmpty() ? 0 : refined.points.length());
        expectSameShape(original, refined, 0.0, end);
    }
}

TEST(KgeNurbRefine, KnotsAtFullMultiplicityOrOutsideTheDomainInsertNothing)
{
    NurbsArrays c;
    // A clamped cubic with the interior knot 1 at multiplicity 3; 11 knots match 7 points + 4.
    c.knots = knotsOf({0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 2});
    c.points = points3d({{0, 0, 0}, {1, 1, 0}, {2, 1, 0}, {3, 0, 0}, {4, 1, 0}, {5, 1, 0}, {6, 0, 0}});
    NurbsArrays refined = c;
    // 1.0 already has multiplicity p = 3, 0.0 already has p + 1, and -0.5 and 2.5 lie outside [0,
    // 2]. The call still succeeds.
    ASSERT_TRUE(refineKnots(3, refined.knots, refined.points, refined.weights, doubles({1.0, -0.5, 2.5, 0.0}),
                            ints({3, 1, 1, 2}), 1e-9));
    EXPECT_EQ(refined.knots.length(), c.knots.length());
    EXPECT_TRUE(refined.points == c.points);
}

TEST(KgeNurbRefine, DomainEndRisesToOneMoreThanTheDegreeAtMost)
{
    const NurbsArrays original = uniformCubic();
    NurbsArrays refined = original;
    // 4.0 is the domain end of the unclamped cubic, with multiplicity 1. Asking for 10 copies
    // inserts only 3, so 4.0 reaches p + 1 = 4 and the cubic has 7 points.
    ASSERT_TRUE(refineKnots(3, refined.knots, refined.points, refined.weights, doubles({4.0}), ints({10}), 1e-9));
    expectKnots(refined.knots, {0, 1, 2, 3, 4, 4, 4, 4, 5, 6, 7});
    // Only [3, 4] is compared, because that is the original's domain.
    expectSameShape(original, refined, 3.0, 4.0);
}

TEST(KgeNurbRefine, ShorterMultiplicityListIsRefusedWithNoChange)
{
    NurbsArrays c = waveCubic();
    const NurbsArrays before = c;
    // Two knots but one multiplicity: the call returns false and the arrays keep their lengths and
    // points.
    EXPECT_FALSE(refineKnots(3, c.knots, c.points, c.weights, doubles({0.5, 1.5}), ints({1}), 1e-9));
    EXPECT_EQ(c.knots.length(), before.knots.length());
    EXPECT_TRUE(c.points == before.points);
}

TEST(KgeNurbRefine, TrimOnTheOwnDomainOfAClampedCubicChangesNothing)
{
    NurbsArrays c = waveCubic();
    const NurbsArrays before = c;
    // [0, 4] is the whole domain of waveCubic, so the call succeeds with knots and points as
    // before.
    EXPECT_TRUE(trimToInterval(3, c.knots, c.points, c.weights, 0.0, 4.0));
    EXPECT_TRUE(c.points == before.points);
    expectKnots(c.knots, {0, 0, 0, 0, 1, 2, 3, 4, 4, 4, 4});
}

TEST(KgeNurbRefine, TrimRefusesReversedDegenerateOrOutsideRanges)
{
    const struct {
        double u0, u1;
    } cases[] = {{2.0, 1.0}, {1.0, 4.0 + 1e-6}, {-1e-6, 2.0}, {1.0, 1.0}};
    for (const auto& r : cases) {
        NurbsArrays c = waveCubic();
        EXPECT_FALSE(trimToInterval(3, c.knots, c.points, c.weights, r.u0, r.u1)) << r.u0 << " .. " << r.u1;
        // Every refused trim leaves the 11 knots and 7 points of waveCubic.
        EXPECT_EQ(c.knots.length(), 11);
        EXPECT_EQ(c.points.length(), 7);
    }
}

TEST(KgeNurbRefine, TrimGivesTheClampedPieceOfTheSameCurve)
{
    for (const NurbsArrays& original : {waveCubic(), quarterCircle()}) {
        const double end = original.knots.last();
        // The cut is at [1.2, 3.2] for the cubic and [0.3, 0.8] for the circle.
        const double u0 = 0.3 * end, u1 = 0.8 * end;
        NurbsArrays piece = original;
        ASSERT_TRUE(trimToInterval(piece.degree, piece.knots, piece.points, piece.weights, u0, u1));
        const int p = piece.degree;
        // The piece is clamped: p + 1 exact copies of u0 at the start and of u1 at the end,
        // compared with EXPECT_EQ, not within a tolerance.
        for (int i = 0; i <= p; ++i) {
            EXPECT_EQ(piece.knots[i], u0);
            EXPECT_EQ(piece.knots[piece.knots.length() - 1 - i], u1);
        }
        EXPECT_EQ(piece.knots.length(), piece.points.length() + p + 1);
        // Clamped ends pass through their end control points, so these must equal the original
        // curve at the cut parameters.
        EXPECT_TRUE(near(piece.points.first(), original.pointAt(u0), 1e-12));
        EXPECT_TRUE(near(piece.points.last(), original.pointAt(u1), 1e-12));
        expectSameShape(original, piece, u0, u1);
    }
}

TEST(KgeNurbRefine, ClampEndsOfTheUniformCubicKeepsTheShapeOnItsDomain)
{
    const NurbsArrays original = uniformCubic();
    NurbsArrays clamped = original;
    ASSERT_TRUE(clampEnds(3, clamped.knots, clamped.points, clamped.weights));
    // On its domain [3, 4] the uniform cubic becomes a single Bezier span, still with 4 points.
    expectKnots(clamped.knots, {3, 3, 3, 3, 4, 4, 4, 4});
    EXPECT_EQ(clamped.points.length(), 4);
    expectSameShape(original, clamped, 3.0, 4.0);
}

TEST(KgeNurbRefine, NormaliseEndsDropsSurplusEndKnots)
{
    const struct {
        const char* name;
        KgeKnotVector knots;
        int points;
        std::initializer_list<double> expected;
        int firstKept;   // index of the original control point that comes first
    } cases[] = {
        {"five knots at the start", knotsOf({0, 0, 0, 0, 0, 1, 2, 2, 2, 2}), 6, {0, 0, 0, 0, 1, 2, 2, 2, 2}, 1},
        {"interior knot of multiplicity four", knotsOf({0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2}), 8,
         {0, 0, 0, 0, 1, 1, 1, 1}, 0},
        {"five knots at the end", knotsOf({0, 0, 0, 0, 1, 2, 2, 2, 2, 2}), 6, {0, 0, 0, 0, 1, 2, 2, 2, 2}, 0},
        {"clamped ends stay", knotsOf({0, 0, 0, 0, 1, 2, 2, 2, 2}), 5, {0, 0, 0, 0, 1, 2, 2, 2, 2}, 0},
    };
    // Point i is (i, 0, 0) with weight 1 + i, so the first kept x and weight show how many leading
    // points were dropped. Five leading zeros lose point 0, a multiplicity-four interior knot ends
    // the curve there, and five trailing knots lose the last point.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KgeKnotVector knots = c.knots;
        KcArray<KcGePoint3d> points;
        KcArray<double> weights;
        for (int i = 0; i < c.points; ++i) {
            points.append(KcGePoint3d(i, 0, 0));
            weights.append(1.0 + i);
        }
        normaliseEnds(3, knots, points, weights);
        expectKnots(knots, c.expected);
        // Every case ends with knots = points + degree + 1, and the weights follow the points.
        ASSERT_EQ(points.length(), knots.length() - 4);
        ASSERT_EQ(weights.length(), points.length());
        EXPECT_EQ(points.first().x, c.firstKept);
        EXPECT_EQ(weights.first(), 1.0 + c.firstKept);
    }
}

TEST(KgeNurbRefine, WholeClampedCurveWithViewsAllowedSharesTheArrays)
{
    const NurbsArrays c = waveCubic();
    KgeNurbData curve;
    c.view(curve);
    KgeNurbData out(&kgeSharedAllocator());
    KgeNurbDataGuard guard(out);
    // The bounds lie 5e-10 outside [0, 4], within the 1e-9 tolerance, so the whole curve is taken.
    // Passing true lets the output point at the input arrays.
    ASSERT_TRUE(extractSubCurve(curve, 0.0 - 5e-10, 4.0 + 5e-10, out, true, 1e-9));
    EXPECT_EQ(out.knots, curve.knots);
    EXPECT_EQ(out.points, curve.points);
    // The shared result carries a null allocator, although the record was built with one.
    EXPECT_EQ(out.allocator, nullptr);

    KgeNurbData copy(&kgeSharedAllocator());
    KgeNurbDataGuard copyGuard(copy);
    // With false, the same whole range gives distinct arrays holding equal points.
    ASSERT_TRUE(extractSubCurve(curve, 0.0, 4.0, copy, false, 1e-9));
    EXPECT_NE(copy.points, curve.points);
    EXPECT_TRUE(recordPoints(copy) == c.points);
}

TEST(KgeNurbRefine, SubCurveIsTheClampedPieceOverTheRange)
{
    // 15 knots with the interior knot 2 doubled and 9 points; weights 1.0 to 1.8 make it rational.
    NurbsArrays quintic;
    quintic.degree = 5;
    quintic.knots = knotsOf({0, 0, 0, 0, 0, 0, 1, 2, 2, 3, 3, 3, 3, 3, 3});
    for (int i = 0; i < 9; ++i) {
        quintic.points.append(KcGePoint3d(i, std::sin(i), 0.1 * i * i));
        quintic.weights.append(1.0 + 0.1 * i);
    }
    const struct {
        NurbsArrays curve;
        double r0, r1;
    } cases[] = {
        {waveCubic(), 0.5, 3.5},   {waveCubic(), 1.2, 1.7}, {waveCubic(), 1.0, 3.0},
        {waveCubic(), -1.0, 2.5},  {quarterCircle(), 0.2, 0.9}, {quintic, 0.4, 2.6},
        {quintic, 2.0, 2.5},
    };
    for (const auto& c : cases) {
        // The cases cover a range inside one span, a range on knots, a start below the domain, and
        // a start on the quintic's double knot.
        SCOPED_TRACE(testing::Message() << "degree " << c.curve.degree << " on " << c.r0 << " .. " << c.r1);
        KgeNurbData curve;
        c.curve.view(curve);
        KgeNurbData piece(&kgeSharedAllocator());
        KgeNurbDataGuard guard(piece);
        ASSERT_TRUE(extractSubCurve(curve, c.r0, c.r1, piece, true, 1e-9));
        const int p = c.curve.degree;
        ASSERT_EQ(piece.degree(), p);
        // The piece has weights only when its source has them.
        ASSERT_EQ(piece.numWeights, c.curve.weights.isEmpty() ? 0 : piece.numPoints);
        // A start below the domain is raised to its start 0; no case ends past the domain.
        const double r0 = std::max(c.r0, 0.0);
        for (int i = 0; i <= p; ++i) {
            EXPECT_EQ(piece.knots[i], r0);
            EXPECT_EQ(piece.knots[piece.numKnots - 1 - i], c.r1);
        }
        for (int i = 0; i <= 20; ++i) {
            const double u = r0 + (c.r1 - r0) * i / 20.0;
            EXPECT_TRUE(near(pointOf(piece, u), c.curve.pointAt(u), 1e-11)) << "u = " << u;
        }
    }
}

TEST(KgeNurbRefine, SubCurveRefusesShortOrMissingRanges)
{
    const NurbsArrays c = waveCubic();
    KgeNurbData curve;
    c.view(curve);
    KgeNurbData out(&kgeSharedAllocator());
    KgeNurbDataGuard guard(out);
    // The cases are a width of 1e-10, below the 1e-9 tolerance; a range wholly outside [0, 4]; and
    // a reversed range. Each is refused.
    EXPECT_FALSE(extractSubCurve(curve, 1.0, 1.0 + 1e-10, out, false, 1e-9));
    EXPECT_FALSE(extractSubCurve(curve, 5.0, 6.0, out, false, 1e-9));
    EXPECT_FALSE(extractSubCurve(curve, 2.0, 1.0, out, false, 1e-9));
    KgeNurbData noOwner;
    EXPECT_FALSE(extractSubCurve(curve, 1.0, 2.0, noOwner, false, 1e-9)) << "the output needs an allocator";
    // The failed calls leave out with no points.
    EXPECT_EQ(out.numPoints, 0);
}

TEST(KgeNurbRefine, MergeSortedInterleavesAndKeepsDuplicates)
{
    // The merge keeps every entry, so the three 1s from both inputs all appear.
    const KcArray<double> merged = mergeSorted(doubles({0, 1, 1, 3}), doubles({1, 2, 4}));
    EXPECT_TRUE(merged == doubles({0, 1, 1, 1, 2, 3, 4}));
}
