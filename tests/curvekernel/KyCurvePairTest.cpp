/*
 * Google Test cases for the curve-pair routines: two-curve intersection through intersectCurvePair
 * and the pair classes, fillet parameters, apparent intersection along a view direction,
 * self-intersection, line hit ranges, curve-on-curve tests and chord direction. Two helpers do the
 * shared checks. countPairs runs an intersection and turns a nonzero status into a negative count.
 * expectPairsMeet evaluates both curves at each returned parameter pair. Each test builds its own
 * curves and lists, and some tests reuse a list across calls to see how a later call leaves it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "KyKernelTestHelpers.h"
#include "KyTestCurves.h"
#include "curvekernel/KyKernelConstants.h"
#include "curvekernel/KyQxPair.h"
#include "curvekernel/KySxXz.h"
#include "curvekernel/KyTyQx.h"
#include "curvekernel/KyUndX.h"
#include "curvekernel/KyZx.h"

namespace
{
const double kPi = KyKernel::kPi;
const KcGePoint3d kOrigin(0, 0, 0);

// A test circle that seeds its searches with 100 parameters.
class KyDenselySeededCircle : public KyTestCircle
{
public:
    using KyTestCircle::KyTestCircle;
    // Appends 100 evenly spaced parameters covering the whole range, ends included, because i /
    // 99.0 runs from 0 at i = 0 to 1 at i = 99; for a range 0..2π the spacing is 2π/99. The two
    // trailing arguments are ignored and the status is always 0.
    int sampleParams(KySxXz& params, const double*, const double*) const override
    {
        for (int i = 0; i < 100; ++i)
            params.append(startParam() + (endParam() - startParam()) * i / 99.0);
        return 0;
    }
};

// Returns the pair count only on status 0; otherwise returns -100 + status, so status -1 gives
// -101. That can never equal an expected count of zero or more, so a failed call shows up as a
// count mismatch. The equal-length check runs whatever the status is.
int countPairs(const KyQx& c1, const KyQx& c2, KySxXz& list1, KySxXz& list2, double tol = 1e-6)
{
    const int status = intersectCurvePair(&c1, &c2, list1, list2, tol);
    EXPECT_EQ(list1.count(), list2.count());
    return status == 0 ? list1.count() : -100 + status;
}

// Every pair's two points coincide.
void expectPairsMeet(const KyQx& c1, const KyQx& c2, const KySxXz& list1, const KySxXz& list2)
{
    // Walks list1 only and indexes list2 in step, which relies on the equal-length expectation in
    // countPairs; the index is streamed so a failure names the offending pair.
    for (int32_t i = 0; i < list1.count(); ++i) {
        KcGePoint3d p;
        KcGePoint3d q;
        c1.evalPoint(list1[i], p);
        c2.evalPoint(list2[i], q);
        EXPECT_NEAR((p - q).length(), 0.0, 1e-6) << "pair " << i;
    }
}
} // namespace

TEST(CurvePair, IntersectionsOfLinesAndConics)
{
    // The curves are held through unique_ptr<KyQx> so one array can mix KyZx segments with the
    // circles and ellipses from makeCircle/makeEllipse; pairs is the expected count.
    struct Case
    {
        const char* name;
        std::unique_ptr<KyQx> a;
        std::unique_ptr<KyQx> b;
        int pairs;
    };
    // Collinear overlapping segments expect 0, so an overlap is not reported as pairs. The line y
    // = 1 touches the unit circle only at (0, 1), which counts once. The circle of radius 1.5 lies
    // between the 2-by-1 ellipse's semi-axes, so it crosses the ellipse in every quadrant, giving
    // 4.
    Case cases[] = {
        {"crossing segments", std::make_unique<KyZx>(KcGePoint3d(0, 0, 0), KcGePoint3d(2, 2, 0)),
         std::make_unique<KyZx>(KcGePoint3d(0, 2, 0), KcGePoint3d(2, 0, 0)), 1},
        {"collinear overlapping segments", std::make_unique<KyZx>(KcGePoint3d(0, 0, 0), KcGePoint3d(2, 0, 0)),
         std::make_unique<KyZx>(KcGePoint3d(1, 0, 0), KcGePoint3d(3, 0, 0)), 0},
        {"perpendicular segments", std::make_unique<KyZx>(KcGePoint3d(0, 0, 0), KcGePoint3d(2, 0, 0)),
         std::make_unique<KyZx>(KcGePoint3d(1, -1, 0), KcGePoint3d(1, 1, 0)), 1},
        {"segment tangent to a circle", std::make_unique<KyZx>(KcGePoint3d(-2, 1, 0), KcGePoint3d(2, 1, 0)),
         makeCircle(kOrigin, 1.0), 1},
        {"circle crossed by a segment", makeCircle(kOrigin, 1.0),
         std::make_unique<KyZx>(KcGePoint3d(-2, 0.5, 0), KcGePoint3d(2, 0.5, 0)), 2},
        {"touching unit circles", makeCircle(kOrigin, 1.0), makeCircle(KcGePoint3d(2, 0, 0), 1.0), 1},
        {"crossing circles", makeCircle(kOrigin, 1.0), makeCircle(KcGePoint3d(1, 0.5, 0), 1.2), 2},
        {"circle and ellipse at four points", makeCircle(kOrigin, 1.5), makeEllipse(kOrigin, 2.0, 1.0), 4},
        {"ellipse and shifted circle", makeEllipse(kOrigin, 2.0, 1.0), makeCircle(KcGePoint3d(0.3, 0.2, 0), 1.4), 4},
        {"two ellipses", makeEllipse(kOrigin, 2.0, 1.0), makeEllipse(KcGePoint3d(0.5, 0, 0), 1.0, 2.0), 4},
    };
    for (Case& c : cases) {
        // SCOPED_TRACE tags every failure inside this iteration with the case name; fresh lists
        // per case keep one case's pairs out of the next.
        SCOPED_TRACE(c.name);
        KySxXz list1;
        KySxXz list2;
        EXPECT_EQ(countPairs(*c.a, *c.b, list1, list2), c.pairs);
        expectPairsMeet(*c.a, *c.b, list1, list2);
    }
}

TEST(CurvePair, CircleInAnotherPlaneMeetsThroughFrames)
{
    // Two circles in the XZ plane, one clockwise about y.
    const KyTyQx a(kOrigin, KcGeVector3d(1, 0, 0), KcGeVector3d(0, 0, 1), 0.0, KyKernel::kTwoPi);
    // Axes of length 1.2 give radius 1.2, and the -z minor axis reverses the turning sense. In (x,
    // z) this is the crossing-circles case of the table above, so 2 pairs are expected despite the
    // opposite orientations.
    const KyTyQx b(KcGePoint3d(1, 0, 0.5), KcGeVector3d(1.2, 0, 0), KcGeVector3d(0, 0, -1.2), 0.0,
                   KyKernel::kTwoPi);
    KySxXz list1;
    KySxXz list2;
    EXPECT_EQ(countPairs(a, b, list1, list2), 2);
    expectPairsMeet(a, b, list1, list2);
}

TEST(CurvePair, SplineEndOnAnotherCurveIsAddedOnce)
{
    const auto spline = makeClampedCubic();
    // Through the spline's end point (7, 0), and nowhere else near it.
    const KyZx segment(KcGePoint3d(7, 0, 0), KcGePoint3d(9, 5, 0));
    KySxXz list1;
    KySxXz list2;
    ASSERT_EQ(intersectCurvePair(spline.get(), &segment, list1, list2, 1e-6), 0);
    ASSERT_EQ(list1.count(), 1);
    // The spline's end parameter is 3 and the segment's start parameter is 0, so the shared end
    // point is reported exactly once.
    EXPECT_NEAR(list1[0], 3.0, 1e-9);
    EXPECT_NEAR(list2[0], 0.0, 1e-9);

    // The pair adds nothing already present on either side.
    EXPECT_EQ(addParamPair(3.0 + 5e-7, 0.5, 0, list1, list2), 0);
    EXPECT_EQ(addParamPair(1.0, 1e-7, 0, list1, list2), 0);
    EXPECT_EQ(list1.count(), 1);
    // With the third argument 1 the two values are stored swapped: 1.5 goes to list1 and 0.7 to
    // list2.
    EXPECT_EQ(addParamPair(0.7, 1.5, 1, list1, list2), 0);
    ASSERT_EQ(list1.count(), 2);
    EXPECT_EQ(list1[1], 1.5);
    EXPECT_EQ(list2[1], 0.7);
}

TEST(CurvePair, RefusedPairsGiveMinusOne)
{
    const KyTyQx low(kOrigin, KcGeVector3d(1, 0, 0), KcGeVector3d(0, 1, 0), 0.0, KyKernel::kTwoPi);
    // The unit circle at z = 0 and the ellipse in the plane z = 1 lie in parallel planes one unit
    // apart.
    const KyTyQx high(KcGePoint3d(0.5, 0, 1), KcGeVector3d(2, 0, 0), KcGeVector3d(0, 1, 0), 0.0, KyKernel::kTwoPi);
    KySxXz list1;
    KySxXz list2;
    EXPECT_EQ(intersectCurvePair(&low, &high, list1, list2, 1e-6), -1);

    const KyDenselySeededCircle a(kOrigin, 1.0);
    const KyDenselySeededCircle b(KcGePoint3d(1, 0, 0), 1.0);
    // The lists are pre-filled so the expectations below show that a refused call empties them
    // rather than leaving them untouched.
    list1.append(5.0);
    list2.append(6.0);
    // These unit circles centred one apart do cross geometrically, yet with their 100-parameter
    // seeding the call is expected to refuse with -1.
    EXPECT_EQ(intersectCurvePair(&a, &b, list1, list2, 1e-6), -1);
    EXPECT_EQ(list1.count(), 0);
    EXPECT_EQ(list2.count(), 0);

    KyQxCompositeCurve composite(&a, &b, 0);
    EXPECT_EQ(composite.intersect(list1, list2, 1e-6), -1);
    KyQxCompositeCompositeCurve composites(&a, &b, 0);
    EXPECT_EQ(composites.intersectApparent(KcGeVector3d(0, 0, 1), list1, list2), -1);
}

TEST(CurvePair, GeneralSolverFindsCrossingsOfTestCurves)
{
    const KyTestCircle circle(kOrigin, 1.0);
    // The expected two crossings match a straight run along y = 0.5 from x = -2 to x = 2, which
    // meets the unit circle at (±√0.75, 0.5).
    const KyTestParabola line(KcGePoint3d(-2, 0.5, 0), KcGeVector3d(1, 0, 0), KcGeVector3d(), 0.0, 4.0);
    KySxXz list1;
    KySxXz list2;
    EXPECT_EQ(countPairs(circle, line, list1, list2), 2);
    expectPairsMeet(circle, line, list1, list2);
}

TEST(CurvePair, StraightFilletIsLimitedByTheShares)
{
    const KyZx first(KcGePoint3d(0, 0, 0), KcGePoint3d(1, 0, 0));
    const KyZx second(KcGePoint3d(1, 0, 0), KcGePoint3d(1, 1, 0));
    KyZxs pair(&first, &second, 0);
    // radius is in/out: it is cut to what the shares allow. At a right angle the tangent distance
    // equals the radius, and half of each unit segment allows 0.5. The tangent points then sit at
    // u1 = 0.5 on the first segment and u2 = 0.5 on the second.
    double radius = 2.0;
    double u1 = 0;
    double u2 = 0;
    ASSERT_EQ(pair.filletParams(0.5, 0.5, radius, u1, u2), 0);
    EXPECT_NEAR(radius, 0.5, 1e-12);
    EXPECT_NEAR(u1, 0.5, 1e-12);
    EXPECT_NEAR(u2, 0.5, 1e-12);
    radius = 2.0;
    // A zero share on the first segment leaves no room for any fillet, so the call returns -1.
    EXPECT_EQ(pair.filletParams(0.0, 0.5, radius, u1, u2), -1);

    // The general search on the same corner, seen as test curves.
    const KyTestParabola a(kOrigin, KcGeVector3d(1, 0, 0), KcGeVector3d(), 0.0, 1.0);
    const KyTestParabola b(KcGePoint3d(1, 0, 0), KcGeVector3d(0, 1, 0), KcGeVector3d(), 0.0, 1.0);
    KyQxPair general(&a, &b, 0);
    radius = 0.25;
    // Radius 0.25 at the same right angle puts the tangent points 0.25 from the corner, at 1 -
    // 0.25 = 0.75 along the first curve and 0.25 along the second.
    ASSERT_EQ(general.filletParams(0.5, 0.5, radius, u1, u2), 0);
    EXPECT_NEAR(radius, 0.25, 1e-12);
    EXPECT_NEAR(u1, 0.75, 1e-6);
    EXPECT_NEAR(u2, 0.25, 1e-6);
}

TEST(CurvePair, ApparentIntersectionGathersEveryCrossing)
{
    const auto circle = makeCircle(kOrigin, 1.0);
    const KyZx above(KcGePoint3d(-2, 0.5, 1), KcGePoint3d(2, 0.5, 1));
    KyQxPair* pair = nullptr;
    // With false the call builds the pair on the heap, and the caller deletes it once
    // intersectApparent has filled the lists.
    ASSERT_EQ(makeCurvePair(circle.get(), &above, false, pair), 0);
    KySxXz list1;
    KySxXz list2;
    ASSERT_EQ(pair->intersectApparent(KcGeVector3d(0, 0, 1), list1, list2), 0);
    delete pair;
    ASSERT_EQ(list1.count(), 2);
    ASSERT_EQ(list2.count(), 2);
    for (int32_t i = 0; i < 2; ++i) {
        KcGePoint3d p;
        KcGePoint3d q;
        circle->evalPoint(list1[i], p);
        above.evalPoint(list2[i], q);
        EXPECT_NEAR(p.x, q.x, 1e-6);
        EXPECT_NEAR(p.y, q.y, 1e-6);
        // Viewed along z the segment crosses the circle twice; the matched points agree in x and y
        // and differ by exactly the segment's height of 1.
        EXPECT_NEAR(q.z - p.z, 1.0, 1e-12);
    }
}

TEST(CurvePair, SelfIntersectionsOfTheBaseCurve)
{
    const KyTestParabola arc(kOrigin, KcGeVector3d(1, 0, 0), KcGeVector3d(0, 1, 0), -1.0, 1.0);
    KySxXz params;
    EXPECT_EQ(arc.selfIntersectionParams(params, 1e-9), 0);
    EXPECT_EQ(params.count(), 0);

    const auto eight = makeFigureEightSpline();
    ASSERT_EQ(eight->selfIntersectionParams(params, 1e-9), 0);
    ASSERT_EQ(params.count(), 2);
    for (int32_t i = 0; i < 2; ++i) {
        KcGePoint3d p;
        eight->evalPoint(params[i], p);
        expectPoint(p, 0, 0, 0, 1e-6);
    }
    EXPECT_NEAR(params[1] - params[0], 3.0, 1e-6);

    // The list holds the figure eight's 2 parameters plus this 1.0; a refused projected search is
    // expected to empty all of them.
    params.append(1.0);
    EXPECT_EQ(arc.selfIntersectionParamsProjected(params, 1e-9, KcGeVector3d(0, 0, 1), nullptr), -1);
    EXPECT_EQ(params.count(), 0);
}

TEST(CurvePair, LineHitRangesFillsSlotsOnBothSides)
{
    const KyTestCircle circle(kOrigin, 2.0);
    // The line through (1, 0, 0) along +x has parameter 0 at x = 1, so it hits the radius-2 circle
    // at x = 2 (parameter 1, ahead) and at x = -2 (parameter -3, behind).
    const KyUndX line(KcGePoint3d(1, 0, 0), KcGeVector3d(1, 0, 0), -1e30, 1e30);
    double nearestAhead = 1e30;
    double farthestAhead = -1e30;
    double nearestBehind = -1e30;
    // Each slot starts at a value the hits must replace, and farthestBehind starting at 0.0 still
    // ends at -3. Null pointers leave the other slots out, as the second call shows.
    double farthestBehind = 0.0;
    ASSERT_EQ(circle.lineHitRanges(line, false, &nearestAhead, &farthestAhead, &nearestBehind, &farthestBehind), 0);
    EXPECT_NEAR(nearestAhead, 1.0, 1e-9);
    EXPECT_NEAR(farthestAhead, 1.0, 1e-9);
    EXPECT_NEAR(nearestBehind, -3.0, 1e-9);
    EXPECT_NEAR(farthestBehind, -3.0, 1e-9);
    double onlyAhead = 1e30;
    ASSERT_EQ(circle.lineHitRanges(line, false, &onlyAhead, nullptr, nullptr, nullptr), 0);
    EXPECT_NEAR(onlyAhead, 1.0, 1e-9);
}

TEST(CurvePair, CurveOnCurveAndChordDirection)
{
    const KyZx segment(KcGePoint3d(0, 0, 0), KcGePoint3d(3, 4, 0));
    const KyZx copy(segment);
    const KyZx crossing(KcGePoint3d(0, 4, 0), KcGePoint3d(3, 0, 0));
    // yes starts at -1 so the expectations prove that each call writes 1 or 0.
    int yes = -1;
    ASSERT_EQ(curveLiesOnCurve(&segment, &copy, 1e-6, yes), 0);
    EXPECT_EQ(yes, 1);
    ASSERT_EQ(curveLiesOnCurve(&segment, &crossing, 1e-6, yes), 0);
    EXPECT_EQ(yes, 0);

    KcGeVector3d dir;
    double length = 0;
    // The segment from (0, 0) to (3, 4) has length 5 and unit direction (3/5, 4/5).
    ASSERT_EQ(chordDirection(&segment, dir, length), 0);
    EXPECT_NEAR(length, 5.0, 1e-12);
    expectVector(dir, 0.6, 0.8, 0, 1e-12);
    const auto full = makeCircle(kOrigin, 1.0);
    // A full circle's start and end points coincide, and for it the call is expected to return
    // status 14.
    EXPECT_EQ(chordDirection(full.get(), dir, length), 14);
}
