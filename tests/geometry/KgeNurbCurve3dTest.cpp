/*
 * Tests the 3D NURBS curve. They cover how setDefinition turns clamped, unclamped, periodic and
 * one-knot-per-point layouts into a stored definition. They check that bad or non-numeric input
 * leaves the earlier definition and fit data as they were, and that degenerate definitions give
 * neutral answers. They also cover fit data, transforms, derivatives, lengths, projection,
 * sampling, boxes, intervals, equality, editing and closedness. curveOf builds each curve from a
 * NurbsArrays bundle, and definitionOf reads the stored data back through getDefinitionData so
 * results can be compared field by field. Expected values are worked by hand or, for projection,
 * found by a brute-force scan.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "GeometryTestSupport.h"
#include "KyBase.h"
#include "NurbsTestSupport.h"
#include "geometry/KgeCircArc3d.h"
#include "geometry/KgeGeometryHelpers.h"
#include "geometry/KgeNurbCurve3d.h"

namespace
{
constexpr double kPi = KyBase::kPI;

// setDefinition's result is not checked here. Tests read the outcome back through definitionOf or
// the curve's queries.
KgeNurbCurve3d curveOf(const NurbsArrays& c, int dimension = 3, bool periodic = false)
{
    KgeNurbCurve3d curve(dimension);
    curve.setDefinition(c.degree, c.knots, c.points, c.weights, periodic);
    return curve;
}

// The cubic Bezier along the x axis from 0 to 3: C(u) = (3u, 0, 0).
KgeNurbCurve3d straightCubic()
{
    NurbsArrays c;
    c.knots = knotsOf({0, 0, 0, 0, 1, 1, 1, 1});
    // Evenly spaced control points on a Bezier knot vector make the parameter map linearly onto x,
    // so C(0.5) = (1.5, 0, 0).
    c.points = points3d({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
    return curveOf(c);
}

// Five points and six knots given as a periodic quadratic.
KgeNurbCurve3d periodicQuadratic()
{
    NurbsArrays c;
    c.degree = 2;
    c.knots = knotsOf({0, 1, 2, 3, 4, 5});
    c.points = points3d({{0, 0, 0}, {2, -1, 0}, {4, 1, 0}, {3, 4, 0}, {0, 3, 0}});
    // Passes the periodic flag, so setDefinition reads the five points and six knots as a periodic
    // layout.
    return curveOf(c, 3, true);
}

// The defaults differ from what the non-rational, non-periodic test curves report, so a field
// getDefinitionData fails to write would show up.
struct Definition
{
    int degree = -1;
    bool rational = true;
    bool periodic = true;
    KgeKnotVector knots;
    KcArray<KcGePoint3d> points;
    KcArray<double> weights;
};

Definition definitionOf(const KgeNurbCurve3d& curve)
{
    Definition d;
    curve.getDefinitionData(d.degree, d.rational, d.periodic, d.knots, d.points, d.weights);
    return d;
}

// An empty box is marked by min coordinates of 1e20 and max coordinates of −1e20.
bool isEmptyBox(const KgeBox3d& box)
{
    return box.minX == 1e20 && box.minY == 1e20 && box.minZ == 1e20 && box.maxX == -1e20 && box.maxY == -1e20 &&
           box.maxZ == -1e20;
}

KcArray<KcGePoint3d> fitPointsOf(const KgeNurbCurve3d& curve)
{
    return collectFitPoints<KcGePoint3d, KcGeVector3d>(curve);
}
} // namespace

TEST(KgeNurbCurve3d, BezierDefinitionHasTheUnitIntervalAndClampsOutsideIt)
{
    NurbsArrays c;
    c.knots = knotsOf({0, 0, 0, 0, 1, 1, 1, 1});
    c.points = points3d({{0, 0, 0}, {1, 2, 0}, {3, 2, 0}, {4, 0, 0}});
    const KgeNurbCurve3d open = curveOf(c);
    KcGeInterval interval = kgeUnboundedInterval();
    open.getInterval(interval);
    EXPECT_TRUE(interval.isBoundedBelow() && interval.isBoundedAbove());
    EXPECT_EQ(interval.lowerBound(), 0.0);
    EXPECT_EQ(interval.upperBound(), 1.0);
    // Outside [0, 1] an open curve clamps to its first or last control point.
    EXPECT_TRUE(near(open.evalPointAt(-0.5), c.points.first()));
    EXPECT_TRUE(near(open.evalPointAt(1.5), c.points.last()));

    c.points.last() = c.points.first();
    const KgeNurbCurve3d closed = curveOf(c);
    // Once the first and last control points match, evaluation outside the domain wraps by one
    // period: −0.25 reads as 0.75 and 1.25 as 0.25.
    EXPECT_TRUE(near(closed.evalPointAt(-0.25), closed.evalPointAt(0.75)));
    EXPECT_TRUE(near(closed.evalPointAt(1.25), closed.evalPointAt(0.25)));
}

TEST(KgeNurbCurve3d, UnclampedUniformKnotsAreClampedOnTheirDomain)
{
    NurbsArrays c;
    c.knots = knotsOf({0, 1, 2, 3, 4, 5, 6, 7});
    c.points = points3d({{0, 0, 0}, {1, 3, 0}, {3, 3, 1}, {4, 0, 0}});
    const KgeNurbCurve3d curve = curveOf(c);
    const Definition d = definitionOf(curve);
    ASSERT_EQ(d.knots.length(), 8);
    // For four cubic points on knots 0..7, the valid domain is [3, 4], and the stored knots become
    // four 3s and four 4s.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(d.knots[i], 3.0);
        EXPECT_EQ(d.knots[4 + i], 4.0);
    }
    EXPECT_EQ(curve.startParam(), 3.0);
    EXPECT_EQ(curve.endParam(), 4.0);
    for (double u = 3.0; u <= 4.0; u += 0.125)
        EXPECT_TRUE(near(curve.evalPointAt(u), c.pointAt(u), 1e-12)) << "u = " << u;
}

TEST(KgeNurbCurve3d, PeriodicDefinitionUnwrapsIntoAClosedClampedCurve)
{
    const KgeNurbCurve3d curve = periodicQuadratic();
    const Definition d = definitionOf(curve);
    EXPECT_TRUE(d.periodic);
    // The degree-2 periodic input gains two wrapped points (5 + 2 = 7), with 7 + 2 + 1 = 10
    // clamped knots from 0 to 5.
    EXPECT_EQ(d.points.length(), 7);
    ASSERT_EQ(d.knots.length(), 10);
    EXPECT_EQ(d.knots.first(), 0.0);
    EXPECT_EQ(d.knots.last(), 5.0);
    EXPECT_TRUE(curve.isClosed(kgeZeroTol()));
    KcGeVector3d atStart, atEnd;
    curve.evalDeriv(0.0, 1, atStart);
    curve.evalDeriv(5.0, 1, atEnd);
    EXPECT_TRUE(near(atStart, atEnd, 1e-12)) << "the seam is smooth";
    // The uniform periodic quadratic passes through the midpoints of its polygon.
    EXPECT_TRUE(near(curve.evalPointAt(0.0), KcGePoint3d(1.5, 3.5, 0), 1e-12));
    // u = 0 lands midway between points 3 and 4, and u = 1 midway between points 4 and 0, so the
    // sequence wraps around the polygon.
    EXPECT_TRUE(near(curve.evalPointAt(1.0), KcGePoint3d(0, 1.5, 0), 1e-12));
    EXPECT_TRUE(near(curve.evalPointAt(2.0), KcGePoint3d(1, -0.5, 0), 1e-12));
}

TEST(KgeNurbCurve3d, KnotsGivenPerControlPointBecomeClampedEnds)
{
    NurbsArrays c;
    c.knots = knotsOf({0, 1, 2, 3, 4});
    c.points = points3d({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}, {4, 0, 0}});
    const Definition d = definitionOf(curveOf(c));
    // 5 points + degree 3 + 1 = 9 knots. The first and last given knots are repeated four times,
    // and 3 is the only interior knot kept.
    ASSERT_EQ(d.knots.length(), 9);
    const double expected[] = {0, 0, 0, 0, 3, 4, 4, 4, 4};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(d.knots[i], expected[i]) << "knot " << i;
}

TEST(KgeNurbCurve3d, RejectedDefinitionsLeaveTheDefinitionAsItWas)
{
    NurbsArrays good = quarterCircle();
    KgeNurbCurve3d curve = curveOf(good);
    const struct {
        const char* name;
        int degree;
        KgeKnotVector knots;
        int points;
        int weights;
    } cases[] = {
        {"decreasing knots", 3, knotsOf({0, 0, 0, 0, 2, 1, 3, 3, 3, 3}), 6, 6},
        {"counts that fit no form", 3, knotsOf({0, 0, 0, 0, 1, 1, 1, 1}), 6, 0},
        {"weights not one per point", 3, knotsOf({0, 0, 0, 0, 1, 1, 1, 1}), 4, 3},
        {"negative degree", -1, knotsOf({0, 1, 2}), 3, 0},
    };
    // The quarter circle is degree 2 with 6 knots. Each bad call must leave all of that and the
    // weights intact.
    for (const auto& c : cases) {
        KcArray<KcGePoint3d> points;
        KcArray<double> weights;
        for (int i = 0; i < c.points; ++i)
            points.append(KcGePoint3d(i, i, 0));
        for (int i = 0; i < c.weights; ++i)
            weights.append(2.0);
        curve.setDefinition(c.degree, c.knots, points, weights, false);
        const Definition d = definitionOf(curve);
        EXPECT_EQ(d.degree, 2) << c.name;
        EXPECT_TRUE(d.points == good.points) << c.name;
        EXPECT_TRUE(d.weights == good.weights) << c.name;
        EXPECT_EQ(d.knots.length(), 6) << c.name;
    }
}

TEST(KgeNurbCurve3d, DefinitionsThatMakeNoCurveGiveNeutralAnswers)
{
    KcArray<KcGePoint3d> none;
    KcArray<double> noWeights;
    KgeNurbCurve3d knotsOnly(3);
    knotsOnly.setDefinition(3, knotsOf({0, 0, 0, 0, 1, 1, 1, 1}), none, noWeights, false);
    // With no points, only the knot vector is stored.
    EXPECT_EQ(knotsOnly.knots().length(), 8) << "the knots are kept alone";

    KgeNurbCurve3d tooFewPoints(3);
    // Two points are too few for degree 3.
    tooFewPoints.setDefinition(3, knotsOf({0, 0, 0, 1, 1, 1}), points3d({{1, 1, 1}, {2, 2, 2}}), noWeights, false);

    for (const KgeNurbCurve3d* curve : {&knotsOnly, &tooFewPoints}) {
        // Every query on an unusable definition gives a neutral answer: the origin, an empty box,
        // not closed, no parameter (param keeps 42), zero length, no samples and a zero
        // derivative.
        EXPECT_TRUE(near(curve->evalPointAt(0.5), KcGePoint3d()));
        KgeBox3d box;
        EXPECT_TRUE(isEmptyBox(curve->boundBlock(box)));
        EXPECT_FALSE(curve->isClosed(kgeZeroTol()));
        double param = 42.0;
        EXPECT_FALSE(curve->closestParam(KcGePoint3d(1, 0, 0), nullptr, param));
        EXPECT_EQ(param, 42.0);
        EXPECT_EQ(curve->totalLength(), 0.0);
        KcArray<KcGePoint3d> samples;
        curve->getSamplePoints(0.0, 1.0, 0.0, samples, nullptr);
        EXPECT_TRUE(samples.isEmpty());
        KcGeVector3d deriv(5, 5, 5);
        curve->evalDeriv(0.5, 1, deriv);
        EXPECT_TRUE(near(deriv, KcGeVector3d()));
    }
    // The knot-bound accessors report 0 here even though knots 0..1 are stored.
    EXPECT_EQ(knotsOnly.lowerKnot(), 0.0);
    EXPECT_EQ(knotsOnly.upperKnot(), 0.0);
    EXPECT_EQ(knotsOnly.knotStart(), 0.0);
    EXPECT_EQ(knotsOnly.knotEnd(), 0.0);
}

TEST(KgeNurbCurve3d, DuplicateFitPointsAreDroppedWithTheirCustomKnots)
{
    const KcGePoint3d a(0, 0, 0), b(1, 1, 0), c(2, 0, 0), d(3, 1, 0);
    KgeNurbCurve3d curve(3);
    curve.setFitData(points3d({a, b, b, c, d}), KcGeVector3d(), KcGeVector3d(), 0, kgeZeroTol());
    // The repeated b is dropped, and plain fit data leaves the knot vector empty.
    EXPECT_TRUE(fitPointsOf(curve) == points3d({a, b, c, d}));
    EXPECT_TRUE(curve.knots().isEmpty());

    KgeNurbCurve3d withKnots(3);
    // The input has 11 knots for 5 fit points. Dropping the repeats at indices 1 and 3 removes
    // knots 1 and 3, leaving 0,0,0,0,2,4,4,4,4.
    withKnots.setFitDataWithKnots(knotsOf({0, 0, 0, 0, 1, 2, 3, 4, 4, 4, 4}), points3d({a, a, b, b, c}),
                                  KcGeVector3d(1, 0, 0), KcGeVector3d(), kgeZeroTol(), false);
    EXPECT_EQ(withKnots.knotParam(), 15);
    EXPECT_TRUE(fitPointsOf(withKnots) == points3d({a, b, c}));
    const KgeKnotVector& knots = withKnots.knots();
    ASSERT_EQ(knots.length(), 9) << "the knots of both dropped points go";
    EXPECT_EQ(knots[4], 2.0);
    EXPECT_EQ(knots[5], 4.0);

    KgeNurbCurve3d wrongCount(3);
    // A knot count that does not match the fit points stores no fit data.
    wrongCount.setFitDataWithKnots(knotsOf({0, 1}), points3d({a, b}), KcGeVector3d(), KcGeVector3d(), kgeZeroTol(),
                                   false);
    EXPECT_FALSE(wrongCount.hasFitData());
}

TEST(KgeNurbCurve3d, AddingAFitPointEqualToItsNeighbourChangesNothing)
{
    KgeNurbCurve3d curve = straightCubic();
    const KcArray<KcGePoint3d> fit = points3d({{0, 0, 0}, {1, 0, 0}, {3, 0, 0}});
    curve.storeFitData(fit, KcGeVector3d(), KcGeVector3d(), KcGeTol(1e-6), false);
    ASSERT_EQ(curve.numControlPoints(), 4);

    // The point is within 1e-6 of its neighbour (1, 0, 0), so the call succeeds without changing
    // the fit points or the definition.
    EXPECT_TRUE(curve.addFitPointAt(1, KcGePoint3d(1 + 5e-7, 0, 0)));
    EXPECT_TRUE(fitPointsOf(curve) == fit);
    EXPECT_EQ(curve.numControlPoints(), 4) << "the definition stays";
    // Index 3 appends, so the new point is compared with the last fit point (3, 0, 0).
    EXPECT_TRUE(curve.addFitPointAt(3, KcGePoint3d(3, 5e-7, 0))) << "compared with the last point";
    EXPECT_EQ(curve.numFitPoints(), 3);

    // With three fit points, index 4 is past the append position and −1 is before the start.
    EXPECT_FALSE(curve.addFitPointAt(4, KcGePoint3d(9, 9, 9)));
    EXPECT_FALSE(curve.addFitPointAt(-1, KcGePoint3d(9, 9, 9)));
    EXPECT_TRUE(curve.addFitPointAt(2, KcGePoint3d(2, 0, 0)));
    EXPECT_EQ(curve.numFitPoints(), 4);
    EXPECT_EQ(curve.numControlPoints(), 0) << "a new fit point clears the definition";
}

TEST(KgeNurbCurve3d, SimilarityKeepsFitDataAndOtherTransformsDropIt)
{
    KgeNurbCurve3d curve = straightCubic();
    curve.storeFitData(points3d({{0, 0, 0}, {3, 0, 0}}), KcGeVector3d(2, 0, 0), KcGeVector3d(0, 3, 0),
                       kgeZeroTol(), false);
    KcGeMatrix3d similar;
    similar.setToRotation(kPi / 2, KcGeVector3d::kZAxis);
    // The scale by 2 is applied first, then the quarter turn, then the shift by (1, 1). Fit point
    // (3, 0, 0) becomes (6, 0, 0), then (0, 6, 0), then (1, 7, 0).
    similar = matrixProduct(translationMatrix(KcGeVector3d(1, 1, 0)), matrixProduct(similar, [] {
                                KcGeMatrix3d s;
                                return s.setToScaling(2.0);
                            }()));
    curve.transformBy(similar);
    ASSERT_TRUE(curve.hasFitData());
    EXPECT_TRUE(fitPointsOf(curve) == points3d({{1, 1, 0}, {1, 7, 0}}));
    KcGeVector3d start, end;
    curve.getFitTangents(start, end);
    // Tangents are turned but keep their lengths: (2, 0, 0) becomes (0, 2, 0) and (0, 3, 0)
    // becomes (−3, 0, 0).
    EXPECT_TRUE(near(start, KcGeVector3d(0, 2, 0), 1e-12)) << "turned, not scaled";
    EXPECT_TRUE(near(end, KcGeVector3d(-3, 0, 0), 1e-12));
    // The old C(0.5) = (1.5, 0, 0) maps to (1, 4, 0).
    EXPECT_TRUE(near(curve.evalPointAt(0.5), KcGePoint3d(1, 4, 0), 1e-12));

    KcGeMatrix3d stretch;
    stretch.setToScaling(1.0, 2.0, 1.0);
    // A non-uniform scale drops the fit data. The definition still moves: y 4 becomes 8.
    curve.transformBy(stretch);
    EXPECT_FALSE(curve.hasFitData());
    EXPECT_TRUE(near(curve.evalPointAt(0.5), KcGePoint3d(1, 8, 0), 1e-12));
}

TEST(KgeNurbCurve3d, NonRationalPlaneCurveMovesOnlyInXAndY)
{
    NurbsArrays c = quarterCircle();
    c.weights.removeAll();
    c.points[1].z = 5.0;
    KgeNurbCurve3d planar = curveOf(c, 2);
    KgeNurbCurve3d spatial = curveOf(c, 3);
    const KcGeMatrix3d shift = translationMatrix(KcGeVector3d(1, 2, 3));
    planar.transformBy(shift);
    spatial.transformBy(shift);
    // The dimension-2 curve keeps its control-point z of 5 under the shift, while the 3D curve
    // gets 5 + 3 = 8.
    EXPECT_TRUE(near(planar.getControlPointAt(1), KcGePoint3d(2, 3, 5)));
    EXPECT_TRUE(near(spatial.getControlPointAt(1), KcGePoint3d(2, 3, 8)));
}

TEST(KgeNurbCurve3d, DerivativeOrdersAboveTheDegreeAreZeroAndOrderZeroWritesNothing)
{
    NurbsArrays c = quarterCircle();
    c.weights.removeAll();
    const KgeNurbCurve3d quadratic = curveOf(c);
    KcGeVector3d deriv(7, 7, 7);
    // For the quadratic, the third derivative is zero and the call still succeeds.
    EXPECT_TRUE(quadratic.evalDeriv(0.3, 3, deriv));
    EXPECT_TRUE(near(deriv, KcGeVector3d()));
    deriv.set(7, 7, 7);
    // Order 0 succeeds but leaves deriv as (7, 7, 7).
    EXPECT_TRUE(quadratic.evalDeriv(0.3, 0, deriv));
    EXPECT_TRUE(near(deriv, KcGeVector3d(7, 7, 7)));
    EXPECT_TRUE(quadratic.evalDeriv(0.3, 2, deriv));
    EXPECT_TRUE(near(deriv, KcGeVector3d(-2, -2, 0), 1e-12));

    const KgeNurbCurve3d cubic = curveOf(waveCubic());
    KcGeVector3d third, sixth;
    cubic.evalDeriv(0.5, 3, third);
    cubic.evalDeriv(0.5, 6, sixth);
    EXPECT_GT(third.length(), 1.0);
    EXPECT_TRUE(near(third, sixth)) << "orders above 3 give the third";
}

TEST(KgeNurbCurve3d, LengthsAndProjectionOfTheStraightCubic)
{
    const KgeNurbCurve3d curve = straightCubic();
    EXPECT_NEAR(curve.totalLength(), 3.0, 1e-9);
    // Measuring from 1 back to 0.25 gives a negative length: −0.75·3 = −2.25.
    EXPECT_NEAR(curve.length(1.0, 0.25), -2.25, 1e-9);
    double param = -1.0;
    // Since C(u) = (3u, 0, 0), the point (1.5, 2, 0) projects to u = 0.5 and x = 2.4 to u = 0.8.
    EXPECT_TRUE(curve.closestParam(KcGePoint3d(1.5, 2, 0), nullptr, param));
    EXPECT_NEAR(param, 0.5, 1e-9);
    EXPECT_TRUE(curve.paramOf(KcGePoint3d(2.4, 0, 0), param));
    EXPECT_NEAR(param, 0.8, 1e-9);
    const KcGeInterval range = bounded(0.0, 0.25);
    // The best point inside [0, 0.25] is that range's upper end.
    EXPECT_TRUE(curve.closestParam(KcGePoint3d(1.5, 2, 0), &range, param));
    EXPECT_NEAR(param, 0.25, 1e-12) << "kept inside the range";
    // A far point past the end projects to the end point (3, 0, 0).
    EXPECT_TRUE(near(curve.closestPointTo(curve, KcGePoint3d(9, 1, 1)), KcGePoint3d(3, 0, 0), 1e-12));
}

TEST(KgeNurbCurve3d, RationalQuarterCircleHasLengthHalfPi)
{
    const KgeNurbCurve3d curve = curveOf(quarterCircle());
    EXPECT_NEAR(curve.totalLength(), kPi / 2, 1e-9);
    EXPECT_NEAR(curve.length(0.0, 0.5), kPi / 4, 1e-9);
    // Swapping the limits negates the length.
    EXPECT_NEAR(curve.length(0.5, 0.0), -kPi / 4, 1e-9);
}

TEST(KgeNurbCurve3d, ProjectionFindsTheNearestOfSeveralLocalMinima)
{
    const KgeNurbCurve3d curve = curveOf(waveCubic());
    const KcGePoint3d probes[] = {{3, 1, 0}, {0.5, 3, 0}, {6, -2, 1}, {2, 0, 2}, {-3, 0, 0}};
    for (const KcGePoint3d& probe : probes) {
        double best = 0.0;
        double bestDistance = 1e300;
        // A scan of 4001 samples, one every 1e-3 over [0, 4]. The curve's answer must be no
        // farther than the best sample and within 2e-3 of its parameter.
        for (int i = 0; i <= 4000; ++i) {
            const double u = 4.0 * i / 4000.0;
            const double d = curve.evalPointAt(u).distanceTo(probe);
            if (d < bestDistance) {
                bestDistance = d;
                best = u;
            }
        }
        double param = -1.0;
        ASSERT_TRUE(curve.closestParam(probe, nullptr, param));
        EXPECT_LE(curve.evalPointAt(param).distanceTo(probe), bestDistance + 1e-12) << "probe " << probe.x;
        EXPECT_NEAR(param, best, 2e-3) << "probe " << probe.x;
    }
}

TEST(KgeNurbCurve3d, SamplingOfCoincidentPointsAndFarCurves)
{
    NurbsArrays dot = waveCubic();
    for (KcGePoint3d& p : dot.points)
        p.set(1, 2, 3);
    KcArray<KcGePoint3d> samples;
    KcArray<double> params;
    // When every control point coincides, sampling returns only the two end parameters.
    curveOf(dot).getSamplePoints(0.5, 3.5, 0.0, samples, &params);
    ASSERT_EQ(samples.length(), 2);
    EXPECT_TRUE(params == doubles({0.5, 3.5}));

    const NurbsArrays near0 = waveCubic();
    NurbsArrays far = near0;
    for (KcGePoint3d& p : far.points)
        p += KcGeVector3d(3e6, -2e6, 1e6);
    KcArray<KcGePoint3d> a, b;
    KcArray<double> pa, pb;
    pa.append(-1.0);
    // pa starts with −1, and the samples are appended after it. That is why pa is read at i + 1.
    curveOf(near0).getSamplePoints(0.0, 4.0, 1e-4, a, &pa);
    curveOf(far).getSamplePoints(0.0, 4.0, 1e-4, b, &pb);
    ASSERT_EQ(a.length(), b.length());
    EXPECT_GT(a.length(), 10);
    EXPECT_EQ(pa.first(), -1.0) << "appended after what the array held";
    for (int i = 0; i < a.length(); ++i) {
        EXPECT_EQ(pa[i + 1], pb[i]);
        EXPECT_TRUE(near(b[i], a[i] + KcGeVector3d(3e6, -2e6, 1e6), 1e-8)) << i;
    }
}

TEST(KgeNurbCurve3d, SamplingToleranceAndPointsThatOverflow)
{
    const KgeNurbCurve3d wave = curveOf(waveCubic());
    KcArray<KcGePoint3d> points;
    KcArray<double> params;
    // NaN and infinite tolerances make sampling fail and leave both outputs empty.
    for (const double bad : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
        EXPECT_FALSE(wave.getSamplePoints(0.0, 4.0, bad, points, &params)) << bad;
        EXPECT_EQ(points.length(), 0);
        EXPECT_EQ(params.length(), 0);
    }

    // A negative tolerance is the tolerance itself.
    KcArray<KcGePoint3d> general;
    ASSERT_TRUE(wave.getSamplePoints(0.0, 4.0, -1.0, points, nullptr));
    // Sampling with tolerance −1 must match the base-class sampler run with tolerance 1.
    ASSERT_TRUE(wave.KgeCurve3d::getSamplePoints(0.0, 4.0, 1.0, general, nullptr));
    EXPECT_TRUE(points == general);

    // Moved to the origin, these control points overflow to infinities.
    NurbsArrays huge = waveCubic();
    for (int i = 0; i < huge.points.length(); ++i)
        huge.points[i].set(i % 2 ? 1e308 : -1e308, i % 3 ? -1e308 : 1e308, 0.0);
    const KgeNurbCurve3d overflowing = curveOf(huge);
    ASSERT_TRUE(overflowing.hasUsableDefinition());
    // Clears the samples left from the negative-tolerance call, so the later check sees only what
    // the failing call writes.
    points.setLogicalLength(0);
    EXPECT_FALSE(overflowing.getSamplePoints(0.0, 4.0, 0.0, points, &params));
    EXPECT_EQ(points.length(), 0);
    EXPECT_EQ(params.length(), 0);
}

TEST(KgeNurbCurve3d, SettersRefusePointsWeightsAndKnotsThatAreNoNumbers)
{
    const double nan = std::nan("");
    const KcGePoint3d badPoint(1.0, nan, 0.0);
    // Each case applies one change carrying a NaN or infinite value to a fresh curve that has fit
    // data.
    struct Case
    {
        const char* what;
        // Applies the change; the result a setter answers, true for the others.
        bool (*apply)(KgeNurbCurve3d&, const KcGePoint3d&);
        bool answersFalse;
    };
    const Case cases[] = {
        {"setDefinition point",
         [](KgeNurbCurve3d& c, const KcGePoint3d& p) {
             NurbsArrays d = waveCubic();
             d.points[3] = p;
             c.setDefinition(d.degree, d.knots, d.points, d.weights, false);
             return true;
         },
         false},
        {"setDefinition knot",
         [](KgeNurbCurve3d& c, const KcGePoint3d&) {
             NurbsArrays d = waveCubic();
             d.knots = knotsOf({0, 0, 0, 0, 1, HUGE_VAL, 3, 4, 4, 4, 4});
             c.setDefinition(d.degree, d.knots, d.points, d.weights, false);
             return true;
         },
         false},
        {"setDefinition weight",
         [](KgeNurbCurve3d& c, const KcGePoint3d&) {
             NurbsArrays d = waveCubic();
             d.weights = doubles({1, 1, 1, std::nan(""), 1, 1, 1});
             c.setDefinition(d.degree, d.knots, d.points, d.weights, false);
             return true;
         },
         false},
        {"setControlPointAt",
         [](KgeNurbCurve3d& c, const KcGePoint3d& p) {
             c.setControlPointAt(2, p);
             return true;
         },
         false},
        {"addControlPointAt", [](KgeNurbCurve3d& c, const KcGePoint3d& p) { return c.addControlPointAt(1.5, p, 1.0); },
         true},
        {"addControlPointAt weight",
         [](KgeNurbCurve3d& c, const KcGePoint3d&) { return c.addControlPointAt(1.5, KcGePoint3d(1, 1, 1), -HUGE_VAL); },
         true},
        {"setWeightAt",
         [](KgeNurbCurve3d& c, const KcGePoint3d&) {
             c.setWeightAt(1, std::nan(""));
             return true;
         },
         false},
        {"makeRational",
         [](KgeNurbCurve3d& c, const KcGePoint3d&) {
             c.makeRational(HUGE_VAL);
             return true;
         },
         false},
        {"setFitPointAt", [](KgeNurbCurve3d& c, const KcGePoint3d& p) { return c.setFitPointAt(0, p); }, true},
        {"addFitPointAt", [](KgeNurbCurve3d& c, const KcGePoint3d& p) { return c.addFitPointAt(1, p); }, true},
        {"setFitData",
         [](KgeNurbCurve3d& c, const KcGePoint3d& p) {
             c.setFitData(points3d({{0, 0, 0}, p}), KcGeVector3d(), KcGeVector3d(), 0, KcGeTol());
             return true;
         },
         false},
        {"setFitPoints",
         [](KgeNurbCurve3d& c, const KcGePoint3d& p) {
             c.setFitPoints(3, points3d({p, {1, 1, 1}}), KcGeTol());
             return true;
         },
         false},
        {"storeFitData",
         [](KgeNurbCurve3d& c, const KcGePoint3d& p) {
             c.storeFitData(points3d({{0, 0, 0}, p}), KcGeVector3d(), KcGeVector3d(), KcGeTol(), true);
             return true;
         },
         false},
        {"setFitDataWithKnots",
         [](KgeNurbCurve3d& c, const KcGePoint3d&) {
             c.setFitDataWithKnots(knotsOf({0, 0, 0, 0, std::nan(""), 1, 1, 1}), points3d({{0, 0, 0}, {1, 1, 1}}),
                                   KcGeVector3d(), KcGeVector3d(), KcGeTol(), false);
             return true;
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from its own wave curve, so a change one case makes cannot reach the
        // next.
        KgeNurbCurve3d curve = curveOf(waveCubic());
        curve.storeFitData(points3d({{0, 0, 0}, {6, 0, 0}}), KcGeVector3d(), KcGeVector3d(), KcGeTol(), false);
        const Definition before = definitionOf(curve);
        const KcArray<KcGePoint3d> fitBefore = fitPointsOf(curve);
        const bool answer = c.apply(curve, badPoint);
        // Only setters flagged answersFalse must return false. The other cases return true and are
        // not judged on their answer.
        EXPECT_TRUE(!c.answersFalse || !answer);
        const Definition after = definitionOf(curve);
        EXPECT_EQ(after.degree, before.degree);
        EXPECT_TRUE(after.points == before.points);
        EXPECT_TRUE(after.weights == before.weights);
        ASSERT_EQ(after.knots.length(), before.knots.length());
        for (int i = 0; i < after.knots.length(); ++i)
            EXPECT_EQ(after.knots[i], before.knots[i]);
        EXPECT_TRUE(fitPointsOf(curve) == fitBefore);
    }
}

TEST(KgeNurbCurve3d, SamplingAClosedCurveAcrossItsSeam)
{
    const KgeNurbCurve3d curve = periodicQuadratic();
    KcArray<KcGePoint3d> samples;
    KcArray<double> params;
    // The end 1 is before the start 4 on a closed curve of period 5, so the end becomes 1 + 5 = 6.
    curve.getSamplePoints(4.0, 1.0, 0.0, samples, &params);
    EXPECT_EQ(params.first(), 4.0);
    EXPECT_EQ(params.last(), 6.0) << "the end moves on by one period";
    EXPECT_TRUE(near(samples.last(), curve.evalPointAt(1.0), 1e-12));
}

TEST(KgeNurbCurve3d, ParamAtLengthWalksTheCurveAndStopsAtTheBounds)
{
    const KgeNurbCurve3d curve = straightCubic();
    // The straight cubic moves at 3 units per parameter. 1.5 forward from 0 is 0.5, and 0.75
    // backward from 1 is 0.75.
    EXPECT_NEAR(curve.paramAtLength(0.0, 1.5, true), 0.5, 1e-9);
    EXPECT_NEAR(curve.paramAtLength(1.0, 0.75, false), 0.75, 1e-9);
    // A length past the end stops at the domain bound: 1 going forward, 0 going back.
    EXPECT_EQ(curve.paramAtLength(0.2, 10.0, true), 1.0);
    EXPECT_EQ(curve.paramAtLength(0.8, 10.0, false), 0.0);

    const KgeNurbCurve3d arc = curveOf(quarterCircle());
    // The quarter arc has no constant speed, so only the measured length back to the result is
    // checked.
    EXPECT_NEAR(arc.length(0.0, arc.paramAtLength(0.0, 1.0, true)), 1.0, 1e-7);
}

TEST(KgeNurbCurve3d, BoxesEncloseThePieceOverTheRange)
{
    const KgeNurbCurve3d arc = curveOf(quarterCircle());
    KgeBox3d box;
    arc.boundBlock(box);
    // The rational quarter circle's box is exactly the unit square in x and y.
    EXPECT_EQ(box.minX, 0.0);
    EXPECT_EQ(box.maxX, 1.0);
    EXPECT_EQ(box.minY, 0.0);
    EXPECT_EQ(box.maxY, 1.0);

    // The range −5..0.5 is clipped to the domain, so the piece runs from (1, 0) to 45°.
    const KgeBox3d half = arc.boundBlockInRange(bounded(-5.0, 0.5), nullptr);
    EXPECT_NEAR(half.minX, std::sqrt(0.5), 1e-12) << "the piece ends at 45 degrees";
    EXPECT_NEAR(half.maxY, std::sqrt(0.5), 1e-12);
    EXPECT_EQ(half.minY, 0.0);
    EXPECT_LT(half.maxY, 1.0);

    const KcGeMatrix3d system = translationMatrix(KcGeVector3d(10, 0, 0));
    // With the system matrix a shift by +10 in x, the box comes out 10 lower in x.
    const KgeBox3d shifted = arc.boundBlockInRange(bounded(0.0, 0.5), &system);
    EXPECT_NEAR(shifted.minX, half.minX - 10, 1e-12);
    EXPECT_NEAR(shifted.maxX, half.maxX - 10, 1e-12);
    // A range wholly outside the domain gives the empty box.
    EXPECT_TRUE(isEmptyBox(arc.boundBlockInRange(bounded(2.0, 3.0), nullptr)));
}

TEST(KgeNurbCurve3d, IntervalsInsideTheKnotsOrOnClosedCurvesAreAccepted)
{
    KgeNurbCurve3d curve = curveOf(waveCubic());
    // A sub-range of the knots is accepted, and totalLength then measures only that range.
    EXPECT_TRUE(curve.setInterval(bounded(1.0, 3.0)));
    EXPECT_EQ(curve.startParam(), 1.0);
    EXPECT_EQ(curve.endParam(), 3.0);
    EXPECT_NEAR(curve.totalLength(), curve.length(1.0, 3.0), 1e-12);
    // On an open curve, a range reaching outside the knots or an unbounded one is rejected.
    EXPECT_FALSE(curve.setInterval(bounded(-1.0, 3.0)));
    EXPECT_FALSE(curve.setInterval(kgeUnboundedInterval()));

    NurbsArrays loop = waveCubic();
    loop.points.last() = loop.points.first();
    KgeNurbCurve3d closed = curveOf(loop);
    // Once the ends meet, a range starting before the domain is accepted and wraps.
    EXPECT_TRUE(closed.setInterval(bounded(-1.0, 3.0)));
    EXPECT_NEAR(closed.totalLength(), closed.length(0.0, 4.0), 1e-9) << "one whole period";
    KgeBox3d wrapped, whole;
    closed.boundBlock(wrapped);
    curveOf(loop).boundBlock(whole);
    EXPECT_EQ(wrapped.maxX, whole.maxX) << "the wrapped piece boxes the whole loop";
    EXPECT_EQ(wrapped.minZ, whole.minZ);
}

TEST(KgeNurbCurve3d, EqualityComparesDefinitionsIntervalsAndKinds)
{
    const KgeNurbCurve3d a = curveOf(quarterCircle());
    std::unique_ptr<KgeCurve3d> copy(a.copy());
    EXPECT_TRUE(a.isEqualTo(*copy, KcGeTol()));
    NurbsArrays other = quarterCircle();
    other.weights[1] = 0.7;
    EXPECT_FALSE(a.isEqualTo(curveOf(other), KcGeTol()));
    // The same definition built with dimension 2 does not compare equal.
    EXPECT_FALSE(a.isEqualTo(curveOf(quarterCircle(), 2), KcGeTol())) << "dimension";
    KgeNurbCurve3d trimmed = curveOf(quarterCircle());
    trimmed.setInterval(bounded(0.0, 0.5));
    EXPECT_FALSE(a.isEqualTo(trimmed, KcGeTol()));
    // A curve of another kind is never equal.
    EXPECT_FALSE(a.isEqualTo(KgeCircArc3d(), KcGeTol()));
}

TEST(KgeNurbCurve3d, ControlPointEditingAddsAndRemovesPointAndKnot)
{
    KgeNurbCurve3d curve = curveOf(waveCubic());
    EXPECT_TRUE(curve.addControlPointAt(1.5, KcGePoint3d(9, 9, 9), 1.0));
    Definition d = definitionOf(curve);
    EXPECT_EQ(d.points.length(), 8);
    // The wave cubic starts with 7 points and 11 knots. Inserting at 1.5 adds one point and the
    // knot 1.5.
    EXPECT_EQ(d.knots.length(), 12);
    EXPECT_TRUE(d.knots.contains(1.5));
    EXPECT_TRUE(d.points.contains(KcGePoint3d(9, 9, 9)));
    // 4.0 is the end knot, not strictly inside.
    EXPECT_FALSE(curve.addControlPointAt(4.0, KcGePoint3d(), 1.0)) << "only strictly inside the knots";

    EXPECT_TRUE(curve.deleteControlPointAt(3));
    d = definitionOf(curve);
    EXPECT_EQ(d.points.length(), 7);
    EXPECT_EQ(d.knots.length(), 11);
    // After the deletion there are 7 points, so index 7 is out of range.
    EXPECT_FALSE(curve.deleteControlPointAt(7));

    KgeNurbCurve3d rational = curveOf(quarterCircle());
    EXPECT_TRUE(rational.addControlPointAt(0.5, KcGePoint3d(0.5, 0.5, 0), 3.0));
    // Adding to the three-point rational quarter circle keeps one weight per point.
    EXPECT_EQ(rational.numWeights(), 4);
    KgeNurbCurve3d empty(3);
    EXPECT_FALSE(empty.addControlPointAt(0.5, KcGePoint3d(), 1.0));
}

TEST(KgeNurbCurve3d, WeightsAndRationalForm)
{
    KgeNurbCurve3d curve = curveOf(waveCubic());
    EXPECT_EQ(curve.numWeights(), 0);
    // A non-rational curve stores no weights, and weightAt answers 0.
    EXPECT_EQ(curve.weightAt(0), 0.0);
    curve.setWeightAt(2, 4.0);
    // Setting one weight makes the curve rational: all 7 weights exist, and the others are 1.
    EXPECT_EQ(curve.numWeights(), 7);
    EXPECT_EQ(curve.weightAt(1), 1.0);
    EXPECT_EQ(curve.weightAt(2), 4.0);
    // Index 7 is past the last weight.
    EXPECT_EQ(curve.weightAt(7), 0.0);

    KgeNurbCurve3d other = curveOf(waveCubic());
    const KcGePoint3d before = other.evalPointAt(1.3);
    other.makeRational(2.5);
    EXPECT_EQ(other.weightAt(6), 2.5);
    EXPECT_TRUE(near(other.evalPointAt(1.3), before, 1e-12)) << "equal weights keep the shape";
    other.insertKnot(1.3);
    EXPECT_EQ(definitionOf(other).knots.length(), 11) << "insertKnot changes nothing";
}

TEST(KgeNurbCurve3d, MakeOpenDropsTheClosingControlPoints)
{
    NurbsArrays loop = waveCubic();
    loop.points.last() = loop.points.first();
    KgeNurbCurve3d curve = curveOf(loop, 3, true);
    ASSERT_TRUE(curve.isClosed(kgeZeroTol()));
    // Opening the periodic loop drops one control point, leaving 6, and one knot, leaving 10.
    curve.makeOpen();
    EXPECT_FALSE(curve.isPeriodic());
    EXPECT_FALSE(curve.isClosed(kgeZeroTol()));
    EXPECT_EQ(curve.numControlPoints(), 6);
    EXPECT_EQ(curve.knots().length(), 10);
}

TEST(KgeNurbCurve3d, ClosednessFromFitPointsOrEndPoints)
{
    KgeNurbCurve3d curve = straightCubic();
    EXPECT_FALSE(curve.isClosed(kgeZeroTol()));
    curve.storeFitData(points3d({{0, 0, 0}, {3, 0, 0}, {0, 0, 0}}), KcGeVector3d(), KcGeVector3d(), kgeZeroTol(),
                       false);
    // The first and last fit points match, so the curve counts as closed even though its control
    // polygon is open.
    EXPECT_TRUE(curve.isClosed(kgeZeroTol())) << "closed fit points on the knot domain";
    // The end points (0, 0, 0) and (3, 0, 0) are 3 apart, within the tolerance of 3.
    EXPECT_TRUE(curve.isClosed(KcGeTol(3.0))) << "end points within the tolerance";
    // isClosedWithin is expected to be false at zero tolerance even though the fit points close.
    EXPECT_FALSE(curve.isClosedWithin(kgeZeroTol()));
}
