/*
 * Tests the operations that reshape spline curves: splitting at a parameter, extracting or
 * trimming a range, knot insertion, the refinement matrix, refitting control points and periodic
 * interpolation. Each result is mostly checked by sampling it against the source curve over the
 * same parameters with expectSameCurve. Control-point counts and, where relevant, weights, periods
 * and the status codes -1, 2100 and 2101 are checked too. Results come back through raw pointer
 * arguments and are put under unique_ptr with own, or deleted by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "KyKernelTestHelpers.h"
#include "KyTestCurves.h"
#include "curvekernel/KyCZSz.h"
#include "curvekernel/KyDSz.h"
#include "curvekernel/KyJz.h"
#include "curvekernel/KyKernelConstants.h"
#include "curvekernel/KyKzDXz.h"
#include "curvekernel/KySplineFitting.h"
#include "curvekernel/KySxXz.h"
#include "curvekernel/KyYtx.h"

namespace
{
// Whether `piece` agrees with `source` at parameters spread over [a, b].
void expectSameCurve(const KyQx& piece, const KyQx& source, double a, double b, double tol = 1e-12)
{
    // Uses 21 parameters from a to b inclusive, at steps of (b - a) / 20; an evaluation failure
    // stops the helper.
    for (int i = 0; i <= 20; ++i) {
        const double t = a + i * (b - a) / 20;
        KcGePoint3d p;
        KcGePoint3d q;
        ASSERT_EQ(piece.evalPoint(t, p), 0) << t;
        ASSERT_EQ(source.evalPoint(t, q), 0) << t;
        expectPoint(p, q.x, q.y, q.z, tol);
    }
}

// A clamped cubic on the given stored knots over as many points on a wave.
std::unique_ptr<KyYtx> cubicOnKnots(const std::vector<double>& knots, double end)
{
    // One point is made per stored knot, so 8 knots give 8 control points. y alternates in sign
    // with growing size and z rises by 0.1, e.g. point 3 is (3, -1.9, 0.3).
    std::vector<KcGePoint3d> points;
    for (std::size_t i = 0; i < knots.size(); ++i)
        points.emplace_back(double(i), (i % 2 == 0 ? 1.0 : -1.0) * (1 + 0.3 * i), 0.1 * i);
    return makeSpline(3, knots, end, points);
}

std::unique_ptr<KyYtx> own(KyYtx* spline)
{
    // Takes ownership of a spline handed back through a raw pointer, so every return path frees
    // it.
    return std::unique_ptr<KyYtx>(spline);
}
} // namespace

TEST(SplineSplit, AtTheStartGivesOnlyTheRightPiece)
{
    const auto spline = makeClampedCubic();
    KyYtx* left = nullptr;
    KyYtx* right = nullptr;
    // A parameter 5e-7 from the start is treated as the start itself: there is no left piece, and
    // the right piece is the whole curve with its 6 control points.
    ASSERT_EQ(splitAt(*spline, 5e-7, 2, left, right), 0);
    EXPECT_EQ(left, nullptr);
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(right->controlPointCount(), 6);
    expectSameCurve(*right, *spline, 0, 3);
    delete right;

    // Likewise, 5e-7 from the end yields neither piece.
    ASSERT_EQ(splitAt(*spline, 3 - 5e-7, 1, left, right), 0);
    EXPECT_EQ(left, nullptr);
    EXPECT_EQ(right, nullptr);
}

TEST(SplineSplit, AtASimpleKnotInsertsDegreeMinusOneKnots)
{
    const auto spline = makeClampedCubic();
    KyYtx* left = nullptr;
    KyYtx* right = nullptr;
    ASSERT_EQ(splitAt(*spline, 1, 2, left, right), 0);
    const auto l = own(left);
    const auto r = own(right);
    // Knot 1 raised from 1 to 3: 6 + 2 control points, one shared.
    ASSERT_EQ(l->controlPointCount(), 4);
    ASSERT_EQ(r->controlPointCount(), 5);
    EXPECT_EQ(l->startParam(), 0);
    EXPECT_EQ(l->endParam(), 1);
    EXPECT_EQ(r->startParam(), 1);
    EXPECT_EQ(r->endParam(), 3);
    // The left piece ends on its control point 3, which is the right piece's first point. That
    // gives 4 + 5 = 9 points: the 8 of the refined curve with the joint counted twice.
    const KcGePoint3d& joint = (*l->points())[3];
    expectPoint((*r->points())[0], joint.x, joint.y, joint.z);
    expectSameCurve(*l, *spline, 0, 1);
    expectSameCurve(*r, *spline, 1, 3);
}

TEST(SplineSplit, AtAKnotOfMultiplicityDegreeKeepsTheControlPoints)
{
    // Knot 1 already has multiplicity 3, the degree, so nothing is inserted and the 8 control
    // points split into 4 and 5 around the shared point 3.
    const auto spline = cubicOnKnots({0, 0, 0, 0, 1, 1, 1, 2}, 3);
    KyYtx* left = nullptr;
    KyYtx* right = nullptr;
    ASSERT_EQ(splitAt(*spline, 1, 2, left, right), 0);
    const auto l = own(left);
    const auto r = own(right);
    ASSERT_EQ(l->controlPointCount() + r->controlPointCount(), 9);
    KcGePoint3d onCurve;
    spline->evalPoint(1, onCurve);
    const KcGePoint3d& shared = (*spline->points())[3];
    expectPoint(onCurve, shared.x, shared.y, shared.z);
    // Tolerance 0: the pieces reuse point 3 unchanged, and the curve passes through it at 1.
    expectPoint((*l->points())[3], shared.x, shared.y, shared.z, 0);
    expectPoint((*r->points())[0], shared.x, shared.y, shared.z, 0);
    expectSameCurve(*r, *spline, 1, 3);
}

TEST(SplineSplit, AtABreakOfTheCurveGivesTwoValidPieces)
{
    // Four equal knots: the curve jumps at 1; each piece keeps its own side.
    const auto spline = cubicOnKnots({0, 0, 0, 0, 1, 1, 1, 1, 2}, 3);
    ASSERT_NE(spline, nullptr);
    KyYtx* left = nullptr;
    KyYtx* right = nullptr;
    ASSERT_EQ(splitAt(*spline, 1, 2, left, right), 0);
    const auto l = own(left);
    const auto r = own(right);
    // Both sides of the break keep their control points, 4 on the left and 5 on the right, 9 in
    // all, with none shared.
    ASSERT_EQ(l->controlPointCount(), 4);
    ASSERT_EQ(r->controlPointCount(), 5);
    expectSameCurve(*r, *spline, 1, 3);
    KcGePoint3d end;
    l->evalPoint(1, end);
    // At 1 the left piece ends on the source's point 3, (3, -1.9, 0.3). The source is compared
    // only up to 0.999, short of the jump.
    expectPoint(end, 3, -1.9, 0.3);
    expectSameCurve(*l, *spline, 0, 0.999);
}

TEST(SplineSplit, RationalPiecesKeepTheirWeights)
{
    const auto arc = makeRationalQuarterCircle();
    KyYtx* left = nullptr;
    KyYtx* right = nullptr;
    ASSERT_EQ(splitAt(*arc, 0.4, 2, left, right), 0);
    const auto l = own(left);
    const auto r = own(right);
    for (const KyYtx* piece : {l.get(), r.get()}) {
        // Each rational piece carries one weight per control point.
        ASSERT_TRUE(piece->isRational());
        ASSERT_EQ(piece->weights()->count(), piece->controlPointCount());
    }
    expectSameCurve(*l, *arc, 0, 0.4);
    expectSameCurve(*r, *arc, 0.4, 1);
    // Only the side asked for.
    ASSERT_EQ(splitAt(*arc, 0.4, -1, left, right), 0);
    EXPECT_EQ(right, nullptr);
    delete left;
}

TEST(SplineExtract, RangesInsideAndAtTheEnds)
{
    const auto spline = makeClampedCubic();
    KyYtx* out = nullptr;
    ASSERT_EQ(spline->extractRange(0, 3, out), 0);
    auto whole = own(out);
    // Extracting the whole range still makes a copy with its own point array.
    EXPECT_NE(whole->points(), spline->points());
    EXPECT_EQ(whole->controlPointCount(), 6);

    // out is preset to a non-null value to show that a failed extraction clears it. Starting 2e-9
    // before the start and ending at 3.1, past the end, both fail with -1.
    out = spline.get();
    EXPECT_EQ(spline->extractRange(-2e-9, 2, out), -1);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(spline->extractRange(1, 3.1, out), -1);

    ASSERT_EQ(spline->extractRange(0.5, 2.5, out), 0);
    auto middle = own(out);
    EXPECT_EQ(middle->startParam(), 0.5);
    EXPECT_EQ(middle->endParam(), 2.5);
    expectSameCurve(*middle, *spline, 0.5, 2.5);
}

TEST(SplineExtract, TrimHandsOverToTheNewPiece)
{
    KyQx* spline = makeClampedCubic().release();
    KyQx* trimmed = nullptr;
    ASSERT_EQ(spline->trimTo(0.25, 1.5, trimmed), 0);
    // `spline` is gone; the sanitizer build sees any use or leak.
    ASSERT_NE(trimmed, nullptr);
    EXPECT_EQ(trimmed->startParam(), 0.25);
    EXPECT_EQ(trimmed->endParam(), 1.5);
    // The reference is a new clamped cubic, since the trimmed source no longer exists.
    expectSameCurve(*trimmed, *makeClampedCubic(), 0.25, 1.5);
    KyQx* again = nullptr;
    // The range [0, 1] starts before the trimmed start 0.25, so trimming again fails with -1 and
    // clears the out pointer.
    EXPECT_EQ(trimmed->trimTo(0, 1, again), -1);
    EXPECT_EQ(again, nullptr);
    delete trimmed;
}

TEST(SplineExtract, PiecesOfAPeriodicSplineRunLikeIt)
{
    // Periodic cubics over [0, 6] on a hexagon, plain and rational, and a
    // periodic quadratic on uneven knots over [0, 5].
    std::vector<KcGePoint3d> hexagon;
    for (int i = 0; i < 6; ++i)
        hexagon.emplace_back(2 * std::cos(i * 1.0471975511965976), 2 * std::sin(i * 1.0471975511965976), 0);
    const auto plain = [&hexagon] { return makeSpline(3, {0, 1, 2, 3, 4, 5}, 6.0, hexagon); };
    const auto rational = [&hexagon] { return makeSpline(3, {0, 1, 2, 3, 4, 5}, 6.0, hexagon, {1, 2, 1, 0.5, 1, 3}); };
    const auto quadratic = [] {
        return makeSpline(2, {0, 0.5, 2, 3.5}, 5.0,
                          {KcGePoint3d(0, 0, 0), KcGePoint3d(3, 0, 0), KcGePoint3d(3, 2, 0), KcGePoint3d(0, 2, 0)});
    };
    struct Case
    {
        std::function<std::unique_ptr<KyYtx>()> spline;
        double a;
        double b;
    };
    // The ranges start or end on the period bounds, sit inside one span or cover almost the whole
    // period. Each piece must come out non-periodic, with period 0, over [a, b] to 1e-12.
    const Case cases[] = {
        {plain, 0, 1},     {plain, 0.5, 2.5}, {plain, 1.5, 6},  {plain, 3, 4.5},    {plain, 0.25, 5.75},
        {rational, 0, 1},  {rational, 2.2, 5}, {quadratic, 0.1, 0.4}, {quadratic, 0.5, 5}, {quadratic, 1, 3.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << ".." << c.b);
        KyYtx* out = nullptr;
        // c.spline() builds a fresh spline each call, so extraction and reference never share an
        // object.
        ASSERT_EQ(c.spline()->extractRange(c.a, c.b, out), 0);
        auto piece = own(out);
        EXPECT_EQ(piece->period(), 0.0);
        EXPECT_NEAR(piece->startParam(), c.a, 1e-12);
        EXPECT_NEAR(piece->endParam(), c.b, 1e-12);
        expectSameCurve(*piece, *c.spline(), c.a, c.b);
    }
    // A periodic spline whose range was moved past its base period.
    auto moved = plain();
    // The range is moved to [4, 10], yet the piece extracted over 5..8.5 must match the unmoved
    // spline evaluated at 5..8.5.
    ASSERT_EQ(moved->setParamRange(4, 10), 0);
    KyYtx* out = nullptr;
    ASSERT_EQ(moved->extractRange(5, 8.5, out), 0);
    expectSameCurve(*own(out), *plain(), 5, 8.5);
}

TEST(SplineKnotInsertion, KeepsTheCurveAndCountsTheKnots)
{
    auto spline = makeClampedCubic();
    const auto original = makeClampedCubic();
    double t = 1.5;
    int32_t index = -1;
    int32_t count = -1;
    // 1.5 lies inside the span [1, 2] of the clamped cubic, so three copies go in (count 3). index
    // comes back as 5, and the control points grow from 6 to 9.
    ASSERT_EQ(spline->insertKnot(t, 0, index, count), 0);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(index, 5);
    EXPECT_EQ(spline->controlPointCount(), 9);
    expectSameCurve(*spline, *original, 0, 3);
    // The curve now passes through a control point at 1.5.
    KcGePoint3d at;
    spline->evalPoint(1.5, at);
    // With multiplicity 3 at 1.5, the curve meets control point 4 there.
    const KcGePoint3d& cp = (*spline->points())[4];
    expectPoint(at, cp.x, cp.y, cp.z);

    // Already of multiplicity p there: nothing changes.
    t = 1.5 + 1e-10;
    ASSERT_EQ(spline->insertKnot(t, 0, index, count), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(t, 1.5);
    EXPECT_EQ(spline->controlPointCount(), 9);
}

TEST(SplineKnotInsertion, RationalAndPeriodicCurvesKeepTheirShape)
{
    auto arc = makeRationalQuarterCircle();
    const auto originalArc = makeRationalQuarterCircle();
    double t = 0.3;
    int32_t index = 0;
    int32_t count = 0;
    // 0.3 is not a knot of the arc, and two copies go in; the weights array grows with the points.
    ASSERT_EQ(arc->insertKnot(t, 0, index, count), 0);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(arc->weights()->count(), arc->controlPointCount());
    expectSameCurve(*arc, *originalArc, 0, 1);

    // Periodic: inside the period and on its first knot, where the numbering
    // of every control point moves.
    for (const double at : {2.5, 0.0, 5.0}) {
        auto eight = makeFigureEightSpline();
        const auto original = makeFigureEightSpline();
        t = at;
        ASSERT_EQ(eight->insertKnot(t, 0, index, count), 0) << at;
        // Off a knot three copies go in, on a simple knot two.
        EXPECT_EQ(count, at == 2.5 ? 3 : 2) << at;
        EXPECT_EQ(eight->controlPointCount(), 6 + count) << at;
        expectSameCurve(*eight, *original, 0, 6, 1e-12);
    }
}

TEST(SplineKnotInsertion, RefusesToPassTheKnotLimit)
{
    // Four zeros are followed by 1, 2, ... up to 1635. That makes 1639 stored knots and as many
    // control points, with the end at 1636.
    std::vector<double> knots(4, 0.0);
    while (knots.size() < 1639)
        knots.push_back(double(knots.size() - 3));
    auto spline = cubicOnKnots(knots, double(knots.size() - 3));
    ASSERT_NE(spline, nullptr);
    double t = 2.5;
    int32_t index = 0;
    int32_t count = 0;
    // Three more knots would pass the limit, so the call returns 2101 and the spline is unchanged.
    EXPECT_EQ(spline->insertKnot(t, 0, index, count), 2101);
    EXPECT_EQ(spline->controlPointCount(), 1639);
    t = 2.5;
    // With 2 as the second argument the same insertion adds one knot and succeeds.
    EXPECT_EQ(spline->insertKnot(t, 2, index, count), 0);
    EXPECT_EQ(count, 1);
}

TEST(SplineRefinement, EveryRowIsAnAffineCombination)
{
    int status = 0;
    // The old knots are 0, 0, 0, 0, 1, 2, with end 3 set through index 6. The refined vector adds
    // 2.5 and 3 before the same end 3.
    KyCZSz oldKnots(3, 6, status);
    KyCZSz refined(3, 8, status);
    const double before[] = {0, 0, 0, 0, 1, 2};
    const double after[] = {0, 0, 0, 0, 1, 2, 2.5, 3};
    for (int i = 0; i < 6; ++i)
        oldKnots.setKnot(i, before[i]);
    oldKnots.setKnot(6, 3);
    // The last refined knot stands on the old end: it keeps to the last span.
    for (int i = 0; i < 8; ++i)
        refined.setKnot(i, after[i]);
    refined.setKnot(8, 3);
    KyJz* matrix = nullptr;
    ASSERT_EQ(refinementMatrix(oldKnots, refined, 4, matrix), 0);
    ASSERT_EQ(matrix->rows(), 8);
    ASSERT_EQ(matrix->columns(), 5);
    // In each of the 8 rows, columns 1 to 4 must sum to 1. Column 0 reads 0 in row 0 and 2 in row
    // 7.
    for (int32_t i = 0; i < 8; ++i) {
        double sum = 0;
        for (int32_t k = 1; k <= 4; ++k)
            sum += matrix->at(i, k);
        EXPECT_NEAR(sum, 1, 1e-12) << i;
    }
    EXPECT_EQ(matrix->at(7, 0), 2);
    EXPECT_EQ(matrix->at(0, 0), 0);
    EXPECT_EQ(matrix->at(0, 1), 1);
    delete matrix;
}

TEST(SplineFitting, RecoversControlPointsOfTheCurveItself)
{
    const auto original = makeClampedCubic();
    // Three wrong inner points, refitted to the original with the rest fixed.
    auto copy = makeClampedCubic({KcGePoint3d(0, 0, 0), KcGePoint3d(50, 50, 50), KcGePoint3d(50, 50, 50),
                                  KcGePoint3d(50, 50, 50), KcGePoint3d(6, -1, 0), KcGePoint3d(7, 0, 0)});
    // The call with 1 and 3 refits the three wrong points while points 0, 4 and 5 stay fixed. The
    // original lies on the same knots, so the fit recovers it to 1e-12.
    ASSERT_EQ(fitControlPoints(*copy, *original, 1, 3), 0);
    for (int32_t i = 0; i < 6; ++i) {
        const KcGePoint3d& p = (*original->points())[i];
        expectPoint((*copy->points())[i], p.x, p.y, p.z, 1e-12);
    }
}

TEST(SplineInterpolation, PeriodicCubicPassesThroughEveryPoint)
{
    int status = 0;
    // Four knots 0, 1, 2.5, 3 with end 4 at index 4 give period 4. Five points whose last repeats
    // the first close the curve, and point j is met at knot j.
    KyCZSz knots(3, 4, status);
    const double values[] = {0, 1, 2.5, 3};
    for (int i = 0; i < 4; ++i)
        knots.setKnot(i, values[i]);
    knots.setKnot(4, 4);
    KyDSz points;
    for (const KcGePoint3d& p : {KcGePoint3d(0, 0, 0), KcGePoint3d(4, 0, 1), KcGePoint3d(4, 3, 0),
                                 KcGePoint3d(0, 3, -1), KcGePoint3d(0, 0, 0)})
        points.append(p);
    KyYtx* made = nullptr;
    ASSERT_EQ(interpolateSpline(knots, points, made), 0);
    const auto spline = own(made);
    EXPECT_EQ(spline->period(), 4);
    for (int32_t j = 0; j < 4; ++j) {
        KcGePoint3d p;
        ASSERT_EQ(spline->evalPoint(values[j], p), 0);
        expectPoint(p, points[j].x, points[j].y, points[j].z, 1e-12);
    }

    // Knots that do not fit the points.
    KyCZSz clamped(3, 4, status);
    // Unset knots do not fit these points, so the call returns 2100 and made stays null. A sixth
    // point breaks the count and also gives 2100.
    clamped.setKnot(4, 4);
    EXPECT_EQ(interpolateSpline(clamped, points, made), 2100);
    EXPECT_EQ(made, nullptr);
    points.append(KcGePoint3d(1, 1, 1));
    EXPECT_EQ(interpolateSpline(knots, points, made), 2100);
}
