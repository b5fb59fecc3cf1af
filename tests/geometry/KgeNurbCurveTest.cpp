/*
 * Exercises a planar NURBS curve through its public queries: the empty state, how
 * `getDefinitionData` and the fit queries fill their out-parameters, ranged and transformed
 * bounding boxes, sampling, affine transforms, forwarded edits and copying. Most tests start from
 * `quarterCircle2d`, an exact rational arc whose points, lengths and closest points have known
 * closed forms. The curve also exposes a 3D form through `curve3d()`, and its control points come
 * back there with z set to 0. Two kinds of call behave differently: the generic curve calls
 * (`evalPoint`, `closestParam`, `copy`, the unranged `boundBlock`) report failure, while the
 * NURBS-specific calls compute results.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "GeometryTestSupport.h"
#include "KyBase.h"
#include "NurbsTestSupport.h"
#include "geometry/KgeGeometryHelpers.h"
#include "geometry/KgeNurbCurve.h"

namespace
{
// Lengths are checked against kPi because the unit quarter arc is pi/2 long.
constexpr double kPi = KyBase::kPI;

// The rational quarter of the unit circle from (1, 0) to (0, 1).
KgeNurbCurve quarterCircle2d()
{
    // Degree 2 with the clamped knots {0,0,0,1,1,1} gives one Bezier span. A middle weight of
    // sqrt(2)/2 makes it an exact arc. At u = 0.5 the basis values are 0.25, 0.5 and 0.25, so x =
    // (0.25 + 0.5·0.7071) / (0.25 + 0.3536 + 0.25) ≈ 0.7071 = sqrt(0.5).
    KgeNurbCurve curve;
    curve.setDefinition(2, knotsOf({0, 0, 0, 1, 1, 1}), points2d({{1, 0}, {1, 1}, {0, 1}}),
                        doubles({1.0, std::sqrt(2.0) / 2.0, 1.0}), false);
    return curve;
}

// The template arguments choose the 2D point and vector types, so the result can be compared with
// `==` against `points2d` literals.
KcArray<KcGePoint2d> fitPointsOf(const KgeNurbCurve& curve)
{
    return collectFitPoints<KcGePoint2d, KcGeVector2d>(curve);
}
} // namespace

TEST(KgeNurbCurve, NewCurveHasNoDefinition)
{
    const KgeNurbCurve curve;
    EXPECT_EQ(curve.kind(), 25);
    EXPECT_EQ(curve.startParam(), 0.0);
    EXPECT_EQ(curve.endParam(), 0.0);
    EXPECT_TRUE(near(curve.evalPointAt(0.5), KcGePoint2d()));
    // The out-parameters start with non-default values, so the test shows that `getDefinitionData`
    // overwrites every one of them, including emptying the three arrays.
    int degree = 3;
    bool rational = true, periodic = true;
    KgeKnotVector knots = knotsOf({1, 2});
    KcArray<KcGePoint2d> points = points2d({{1, 1}});
    KcArray<double> weights = doubles({1.0});
    curve.getDefinitionData(degree, rational, periodic, knots, points, weights);
    EXPECT_EQ(degree, 0);
    EXPECT_FALSE(rational);
    EXPECT_FALSE(periodic);
    EXPECT_TRUE(knots.isEmpty() && points.isEmpty() && weights.isEmpty());
    EXPECT_EQ(curve.totalLength(), 0.0);
    EXPECT_FALSE(curve.hasFitData());
}

// Eight unclamped knots, degree 3 and four points give the domain [knot 3, knot 4] = [3, 4]. The
// returned knots begin at 3 and end at 4, which shows the ends were clamped onto that domain.
TEST(KgeNurbCurve, DefinitionComesBackNormalisedAndClampedAsPlanePoints)
{
    KgeNurbCurve curve;
    curve.setDefinition(3, knotsOf({0, 1, 2, 3, 4, 5, 6, 7}), points2d({{0, 0}, {1, 3}, {3, 3}, {4, 0}}),
                        KcArray<double>(), false);
    int degree = 0;
    bool rational = true, periodic = true;
    KgeKnotVector knots;
    KcArray<KcGePoint2d> points = points2d({{9, 9}});
    KcArray<double> weights;
    curve.getDefinitionData(degree, rational, periodic, knots, points, weights);
    EXPECT_EQ(degree, 3);
    EXPECT_FALSE(rational);
    EXPECT_FALSE(periodic);
    ASSERT_EQ(knots.length(), 8);
    EXPECT_EQ(knots.first(), 3.0);
    EXPECT_EQ(knots.last(), 4.0);
    // Because the knots are clamped, the first and last returned control points coincide with the
    // curve's start and end points.
    ASSERT_EQ(points.length(), 4) << "the caller's points are replaced";
    EXPECT_TRUE(near(points.first(), curve.startPoint(), 1e-12));
    EXPECT_TRUE(near(points.last(), curve.endPoint(), 1e-12));
    EXPECT_TRUE(near(curve.getControlPointAt(0), points.first()));
    // Index 4 is past the four control points and yields the origin.
    EXPECT_TRUE(near(curve.getControlPointAt(4), KcGePoint2d()));
}

TEST(KgeNurbCurve, FitQueriesAppendAfterWhatTheArrayHeld)
{
    KgeNurbCurve curve;
    curve.setFitData(points2d({{0, 0}, {1, 1}, {2, 0}}), KcGeVector2d(1, 0), KcGeVector2d(0, -1), 0, kgeZeroTol());
    KcArray<KcGePoint2d> points = points2d({{7, 7}});
    KcGeTol tol;
    bool tangents = false;
    KcGeVector2d start, end;
    int code = -1;
    // The curve holds three fit points, and they are appended after the {7, 7} already in the
    // array. The code comes back as the 0 that was given to `setFitData`.
    EXPECT_TRUE(curve.getFitDataAndKnotParam(points, tol, tangents, start, end, code));
    EXPECT_TRUE(points == points2d({{7, 7}, {0, 0}, {1, 1}, {2, 0}}));
    EXPECT_TRUE(tangents);
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(near(end, KcGeVector2d(0, -1)));

    points = points2d({{5, 5}});
    EXPECT_TRUE(curve.getFitData(points, tol, tangents, start, end));
    EXPECT_TRUE(points == points2d({{5, 5}, {0, 0}, {1, 1}, {2, 0}}));
    KcGePoint2d fit(9, 9);
    // Index 3 is past the three fit points, so the call fails and resets `fit` to the origin.
    EXPECT_FALSE(curve.getFitPointAt(3, fit));
    EXPECT_TRUE(near(fit, KcGePoint2d())) << "(0, 0) out of range";
    EXPECT_TRUE(curve.getFitPointAt(1, fit));
    EXPECT_TRUE(near(fit, KcGePoint2d(1, 1)));
}

TEST(KgeNurbCurve, CommonOperationsReportFalseWhileNurbsOperationsEvaluate)
{
    const KgeNurbCurve curve = quarterCircle2d();
    KcGePoint2d pnt(9, 9);
    // The generic evaluation fails here and leaves `pnt` untouched; the NURBS-specific
    // `evalPointAt` below does compute the point.
    EXPECT_FALSE(curve.evalPoint(0.5, pnt));
    EXPECT_TRUE(near(pnt, KcGePoint2d(9, 9)));
    double param = 42.0;
    EXPECT_FALSE(curve.closestParam(KcGePoint2d(2, 2), nullptr, param));
    EXPECT_EQ(param, 42.0);
    EXPECT_TRUE(near(curve.evalPointAt(0.5), KcGePoint2d(std::sqrt(0.5), std::sqrt(0.5)), 1e-14));
    // Along the diagonal from (2, 2), the closest point on the arc is the one at 45 degrees.
    EXPECT_TRUE(near(curve.closestPointTo(KcGePoint2d(2, 2)), KcGePoint2d(std::sqrt(0.5), std::sqrt(0.5)), 1e-9));
    EXPECT_TRUE(curve.projectToCurveNoRange(KcGePoint2d(2, 2), param, kgeZeroTol()));
    EXPECT_NEAR(param, 0.5, 1e-9);
    EXPECT_EQ(curve.copy(), nullptr);
    KgeBox2d box;
    curve.boundBlock(box, nullptr);
    EXPECT_EQ(box.minX, 1e20) << "the common box is empty";
    EXPECT_NEAR(curve.totalLength(), kPi / 2, 1e-9);
    // By the symmetric weights, u = 0.5 is the arc's midpoint, so half the parameter range covers
    // half the length.
    EXPECT_NEAR(curve.length(0.0, 0.5), kPi / 4, 1e-9);
    EXPECT_NEAR(curve.paramAtLength(0.0, kPi / 4, true), 0.5, 1e-6);
    // The end points (1, 0) and (0, 1) are sqrt(2) ≈ 1.414 apart, so they match under a tolerance
    // of 1.5 but not under zero tolerance.
    EXPECT_TRUE(curve.isClosed(KcGeTol(1.5)));
    EXPECT_FALSE(curve.isClosed(kgeZeroTol()));
}

TEST(KgeNurbCurve, RangedBoxIsTheSameWithoutAMatrixAndWithTheIdentity)
{
    const KgeNurbCurve curve = quarterCircle2d();
    // The range [0.25, 1] ends at (0, 1), which gives minX = 0 and maxY = 1. It starts past (1,
    // 0), so minY is above 0.
    const KcGeInterval range = bounded(0.25, 1.0);
    KgeBox2d plain, identity, moved;
    curve.boundBlock(plain, range, nullptr);
    const KcGeMatrix2d unit;
    curve.boundBlock(identity, range, &unit);
    EXPECT_EQ(plain.minX, identity.minX);
    EXPECT_EQ(plain.minY, identity.minY);
    EXPECT_EQ(plain.maxX, identity.maxX);
    EXPECT_EQ(plain.maxY, identity.maxY);
    EXPECT_EQ(plain.minX, 0.0);
    EXPECT_EQ(plain.maxY, 1.0);
    EXPECT_GT(plain.minY, 0.0) << "the piece starts above the x axis";

    // A system turned by 90 degrees about (1, 1): world (x, y) reads as (y - 1, 1 - x).
    const KcGeMatrix2d turned = matrix2dRows({0, -1, 1, 1, 0, 1, 0, 0, 1});
    curve.boundBlock(moved, range, &turned);
    // Each bound of the turned box is the matching plain bound mapped through (x, y) -> (y - 1, 1
    // - x); the turn swaps the axes and flips x.
    EXPECT_NEAR(moved.minX, plain.minY - 1, 1e-12);
    EXPECT_NEAR(moved.maxX, plain.maxY - 1, 1e-12);
    EXPECT_NEAR(moved.minY, 1 - plain.maxX, 1e-12);
    EXPECT_NEAR(moved.maxY, 1 - plain.minX, 1e-12);
}

TEST(KgeNurbCurve, SamplesAppendAsPlanePointsWithParameters)
{
    const KgeNurbCurve curve = quarterCircle2d();
    KcArray<KcGePoint2d> points = points2d({{7, 7}});
    KcArray<double> params;
    EXPECT_TRUE(curve.getSamplePoints(0.0, 1.0, 1e-4, points, &params));
    ASSERT_GT(points.length(), 3);
    // The {7, 7} that was already in the array has no parameter, so there is exactly one more
    // point than parameter.
    EXPECT_EQ(points.length(), params.length() + 1);
    EXPECT_TRUE(near(points[0], KcGePoint2d(7, 7)));
    for (int i = 1; i < points.length(); ++i)
        EXPECT_NEAR(points[i].asVector().length(), 1.0, 1e-12);
}

TEST(KgeNurbCurve, SamplingThatFailsAppendsNothing)
{
    KgeNurbCurve curve;
    // Control points near the double limit are combined with a zero tolerance.
    curve.setDefinition(2, knotsOf({0, 0, 0, 1, 1, 1}), points2d({{1e308, -1e308}, {-1e308, 1e308}, {1e308, 1e308}}),
                        KcArray<double>(), false);
    KcArray<KcGePoint2d> points = points2d({{7, 7}});
    KcArray<double> params;
    EXPECT_FALSE(curve.getSamplePoints(0.0, 1.0, 0.0, points, &params));
    // When sampling fails, the earlier {7, 7} is the only point left and no parameters are added;
    // a NaN tolerance fails the same way.
    EXPECT_EQ(points.length(), 1);
    EXPECT_EQ(params.length(), 0);
    EXPECT_FALSE(quarterCircle2d().getSamplePoints(0.0, 1.0, std::nan(""), points, &params));
    EXPECT_EQ(points.length(), 1);
}

TEST(KgeNurbCurve, TransformMovesControlPointsAndFitData)
{
    KgeNurbCurve curve = quarterCircle2d();
    curve.storeFitData(points2d({{1, 0}, {0, 1}}), KcGeVector2d(0, 2), KcGeVector2d(-3, 0), kgeZeroTol(), false);
    // Mirror in the y axis, then move by (5, 0): a similarity of the plane.
    curve.transformBy(matrix2dRows({-1, 0, 5, 0, 1, 0, 0, 0, 1}));
    // x -> 5 - x maps (1, 0) to (4, 0) and (0, 1) to (5, 1). The centre (0, 0) goes to (5, 0), so
    // every point stays at distance 1 from it.
    EXPECT_TRUE(near(curve.evalPointAt(0.0), KcGePoint2d(4, 0), 1e-12)) << "the parametrisation is kept";
    EXPECT_TRUE(near(curve.evalPointAt(1.0), KcGePoint2d(5, 1), 1e-12));
    EXPECT_NEAR(curve.evalPointAt(0.3).distanceTo(KcGePoint2d(5, 0)), 1.0, 1e-12);
    EXPECT_EQ(curve.weightAt(1), std::sqrt(2.0) / 2.0);
    EXPECT_TRUE(fitPointsOf(curve) == points2d({{4, 0}, {5, 1}}));
    KcGeVector2d start, end;
    curve.getFitTangents(start, end);
    // Tangents are vectors, so the move by (5, 0) does not touch them. The mirror turns (-3, 0)
    // into (3, 0) and leaves (0, 2) as it is.
    EXPECT_TRUE(near(start, KcGeVector2d(0, 2), 1e-12));
    EXPECT_TRUE(near(end, KcGeVector2d(3, 0), 1e-12));

    curve.transformBy(matrix2dRows({2, 0, 0, 0, 2, 0, 0, 0, 1}));
    EXPECT_TRUE(curve.hasFitData()) << "a uniform scale keeps the fit data";
    EXPECT_TRUE(fitPointsOf(curve) == points2d({{8, 0}, {10, 2}}));
    curve.getFitTangents(start, end);
    // After the uniform scale the fit points double, from (4, 0) to (8, 0), while the start
    // tangent is still (0, 2).
    EXPECT_TRUE(near(start, KcGeVector2d(0, 2), 1e-12));

    // Scaling y alone by 3 is not uniform, so the fit data is dropped. The end point (10, 2)
    // becomes (10, 6).
    curve.transformBy(matrix2dRows({1, 0, 0, 0, 3, 0, 0, 0, 1}));
    EXPECT_FALSE(curve.hasFitData());
    EXPECT_TRUE(near(curve.evalPointAt(1.0), KcGePoint2d(10, 6), 1e-12));
}

TEST(KgeNurbCurve, ForwardedEditsReachTheInnerCurve)
{
    KgeNurbCurve curve = quarterCircle2d();
    curve.setControlPointAt(1, KcGePoint2d(2, 2));
    EXPECT_TRUE(near(curve.getControlPointAt(1), KcGePoint2d(2, 2)));
    EXPECT_EQ(curve.curve3d().getControlPointAt(1).z, 0.0);
    // Adding a control point also adds its weight, so both counts go from 3 to 4.
    EXPECT_TRUE(curve.addControlPointAt(0.5, KcGePoint2d(1, 1), 1.0));
    EXPECT_EQ(curve.numControlPoints(), 4);
    EXPECT_EQ(curve.numWeights(), 4);
    EXPECT_TRUE(curve.deleteControlPointAt(0));
    EXPECT_EQ(curve.numControlPoints(), 3);

    // Of the four given fit points, the repeated (1, 0) leaves only three stored. The edits then
    // trace as {-1,0},{1,0},{2,1}; appending gives {-1,0},{1,0},{2,1},{3,3}; deleting index 1
    // gives the list checked below.
    curve.setFitPoints(3, points2d({{0, 0}, {1, 0}, {1, 0}, {2, 1}}), kgeZeroTol());
    EXPECT_EQ(curve.numFitPoints(), 3);
    EXPECT_EQ(curve.numControlPoints(), 0) << "fit points replace the definition";
    EXPECT_TRUE(curve.setFitPointAt(0, KcGePoint2d(-1, 0)));
    EXPECT_TRUE(curve.addFitPointAt(3, KcGePoint2d(3, 3)));
    EXPECT_TRUE(curve.deleteFitPointAt(1));
    EXPECT_TRUE(fitPointsOf(curve) == points2d({{-1, 0}, {2, 1}, {3, 3}}));
    EXPECT_TRUE(curve.setFitTangents(KcGeVector2d(1, 0), KcGeVector2d()));
    KcGeVector2d start, end;
    EXPECT_TRUE(curve.getFitTangents(start, end));
    EXPECT_TRUE(near(start, KcGeVector2d(1, 0)));
    EXPECT_TRUE(curve.setFitTolerance(KcGeTol(1e-3)));
    KcGeTol tol;
    EXPECT_TRUE(curve.getFitTolerance(tol));
    EXPECT_EQ(tol.equalPoint(), 1e-3);
    EXPECT_TRUE(curve.purgeFitData());
    EXPECT_FALSE(curve.hasFitData());
}

TEST(KgeNurbCurve, CopyConstructorCopiesTheInnerCurve)
{
    // The source is deleted before any check, so the copy must answer from its own inner curve.
    const KgeNurbCurve* source = new KgeNurbCurve(quarterCircle2d());
    const KgeNurbCurve copy(*source);
    delete source;
    EXPECT_EQ(copy.kind(), 25);
    EXPECT_TRUE(near(copy.evalPointAt(1.0), KcGePoint2d(0, 1), 1e-14));
    KcGePoint2d start, end;
    EXPECT_TRUE(copy.evalStartPoint(start));
    EXPECT_TRUE(copy.evalEndPoint(end));
    EXPECT_TRUE(near(start, KcGePoint2d(1, 0)));
    EXPECT_TRUE(near(end, KcGePoint2d(0, 1)));
}
