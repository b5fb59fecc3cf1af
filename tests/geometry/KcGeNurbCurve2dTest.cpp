/*
 * Tests for the 2D NURBS curve facade over its kernel object. They check that definition data is
 * appended to caller arrays, that a kernel fit replaces the curve only on success, and that NaN or
 * infinite input leaves the curve unchanged. Further tests cover the bounding box, evaluation and
 * arc-length queries, deep copying, adopted implementation objects and transformation. Most tests
 * start from `peakedCubic`, a non-rational clamped cubic built with set().
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "KcGeNurbCurve2d.h"
#include "NurbsTestSupport.h"
#include "geometry/KgeNurbCurve.h"

namespace
{
// A clamped cubic with a tall middle: its five uniform points all lie well
// below the curve's highest point.
KcGeNurbCurve2d peakedCubic()
{
    KcGeNurbCurve2d curve;
    // 11 knots = 7 control points + degree 3 + 1. The inner knots 0.5, 1 and 3.5 are uneven, and
    // an empty weights array makes the curve non-rational.
    curve.set(3, doubles({0, 0, 0, 0, 0.5, 1, 3.5, 4, 4, 4, 4}),
              points2d({{0, 0}, {1, 0}, {2, 10}, {3, -10}, {4, 10}, {5, 0}, {6, 0}}), KcArray<double>(), false);
    return curve;
}

TEST(NurbFacade, DefinitionDataIsAppendedAfterWhatTheArraysHeld)
{
    const KcGeNurbCurve2d curve = peakedCubic();
    int degree = 0;
    // Every output is seeded with a wrong value, so the checks below show which ones are
    // overwritten and which arrays are appended to.
    bool rational = true, periodic = true;
    KcArray<double> knots = doubles({-7});
    KcArray<KcGePoint2d> points = points2d({{9, 9}});
    KcArray<double> weights = doubles({5});
    double knotTol = 0;
    curve.getDefinitionData(degree, rational, periodic, knots, points, weights, knotTol);
    EXPECT_EQ(degree, 3);
    EXPECT_FALSE(rational);
    EXPECT_FALSE(periodic);
    EXPECT_EQ(knotTol, 1e-9);
    // 12 = the seeded -7 plus 11 knots; likewise 8 points = 1 seed + 7.
    ASSERT_EQ(knots.length(), 12);
    EXPECT_EQ(knots[0], -7.0);
    EXPECT_EQ(knots[1], 0.0);
    EXPECT_EQ(knots[5], 0.5);
    EXPECT_EQ(knots[11], 4.0);
    ASSERT_EQ(points.length(), 8);
    EXPECT_EQ(points[0].x, 9.0);
    EXPECT_EQ(points[3].y, 10.0);
    EXPECT_EQ(points[7].x, 6.0);
    // The curve is non-rational, so nothing is appended and only the seeded weight remains.
    EXPECT_EQ(weights.length(), 1);
    EXPECT_EQ(weights[0], 5.0);
    EXPECT_EQ(curve.numControlPoints(), 7);
    EXPECT_EQ(curve.startParam(), 0.0);
    EXPECT_EQ(curve.endParam(), 4.0);
}

TEST(NurbFacade, KernelFitReplacesTheCurveOnlyWhenItSucceeds)
{
    KcGeNurbCurve2d curve = peakedCubic();
    const KcArray<KcGePoint2d> fit = points2d({{0, 0}, {1, 1}, {2, 0}, {3, 1}});
    // The test labels further down treat the final true as asking for a kernel fit, and false as
    // storing the fit data only.
    curve.setFitData(fit, KcGeVector2d(1, 0), KcGeVector2d(1, 0), KcGeTol(1e-6), false, true);
    EXPECT_TRUE(curve.hasFitData());
    // Four fit points give six control points.
    EXPECT_EQ(curve.numControlPoints(), 6); // the kernel fit: fit points + 2
    KcArray<KcGePoint2d> stored;
    KcGeTol tol;
    bool exist = false;
    KcGeVector2d start, end;
    EXPECT_TRUE(curve.getFitData(stored, tol, exist, start, end));
    ASSERT_EQ(stored.length(), 4);
    EXPECT_EQ(stored[3].y, 1.0);
    EXPECT_EQ(tol.equalPoint(), 1e-6);
    for (int i = 0; i < fit.length(); ++i) {
        bool ok = false;
        const KcGePoint2d near = curve.closestPointTo(fit[i], KcGeContext::gTol, &ok);
        EXPECT_TRUE(ok);
        EXPECT_LT(near.distanceTo(fit[i]), 1e-6) << i;
    }

    // Two equal points cannot be fitted: curve and fit data stay.
    curve.setFitData(points2d({{5, 5}, {5, 5}}), KcGeVector2d(1, 0), KcGeVector2d(1, 0), KcGeTol(1e-3), false,
                     true);
    EXPECT_EQ(curve.numControlPoints(), 6);
    // Cleared first so the length check counts only what this call returns.
    stored.removeAll();
    curve.getFitData(stored, tol, exist, start, end);
    EXPECT_EQ(stored.length(), 4);
    EXPECT_EQ(tol.equalPoint(), 1e-6);
}

TEST(NurbFacade, ValuesThatAreNoNumbersLeaveTheDefinitionAsItWas)
{
    // The definition as getDefinitionData reports it.
    const auto definitionOf = [](const KcGeNurbCurve2d& curve) {
        int degree = 0;
        bool rational = false, periodic = false;
        KcArray<double> knots, weights;
        KcArray<KcGePoint2d> points;
        double knotTol = 0;
        curve.getDefinitionData(degree, rational, periodic, knots, points, weights, knotTol);
        knots.append(degree);
        knots.append(weights);
        for (const KcGePoint2d& p : points) {
            knots.append(p.x);
            knots.append(p.y);
        }
        return knots;
    };
    const double nan = std::nan("");
    const KcArray<double> knots = doubles({0, 0, 0, 0, 0.5, 1, 3.5, 4, 4, 4, 4});
    const KcArray<KcGePoint2d> points = points2d({{0, 0}, {1, 0}, {2, 10}, {3, -10}, {4, 10}, {5, 0}, {6, 0}});
    struct Case
    {
        const char* what;
        void (*apply)(KcGeNurbCurve2d&, const KcArray<double>&, const KcArray<KcGePoint2d>&, double);
    };
    const Case cases[] = {
        {"control point",
         [](KcGeNurbCurve2d& c, const KcArray<double>& k, const KcArray<KcGePoint2d>& p, double bad) {
             KcArray<KcGePoint2d> moved(p);
             moved[2].y = bad;
             c.set(3, k, moved, KcArray<double>(), false);
         }},
        {"weight",
         [](KcGeNurbCurve2d& c, const KcArray<double>& k, const KcArray<KcGePoint2d>& p, double bad) {
             c.set(3, k, p, doubles({1, 1, 1, bad, 1, 1, 1}), false);
         }},
        {"knot",
         [](KcGeNurbCurve2d& c, const KcArray<double>&, const KcArray<KcGePoint2d>& p, double bad) {
             c.set(3, doubles({0, 0, 0, 0, 0.5, bad, 3.5, 4, 4, 4, 4}), p, KcArray<double>(), false);
         }},
        {"fit point, kernel fit",
         [](KcGeNurbCurve2d& c, const KcArray<double>&, const KcArray<KcGePoint2d>&, double bad) {
             c.setFitData(points2d({{0, 0}, {1, bad}, {2, 0}}), KcGeVector2d(), KcGeVector2d(), KcGeTol(), false,
                          true);
         }},
        {"fit point, stored only",
         [](KcGeNurbCurve2d& c, const KcArray<double>&, const KcArray<KcGePoint2d>&, double bad) {
             c.setFitData(points2d({{0, 0}, {bad, 1}, {2, 0}}), KcGeVector2d(), KcGeVector2d(), KcGeTol(), false,
                          false);
         }},
        {"fit tangent",
         [](KcGeNurbCurve2d& c, const KcArray<double>&, const KcArray<KcGePoint2d>&, double bad) {
             c.setFitData(points2d({{0, 0}, {1, 1}, {2, 0}}), KcGeVector2d(bad, 0), KcGeVector2d(), KcGeTol(), false,
                          true);
         }},
    };
    for (const Case& c : cases) {
        // Six cases times NaN, +inf and -inf gives 18 runs; the trace names the case in any
        // failure.
        for (const double bad : {nan, HUGE_VAL, -HUGE_VAL}) {
            SCOPED_TRACE(std::string(c.what) + " " + std::to_string(bad));
            KcGeNurbCurve2d curve = peakedCubic();
            const KcArray<double> before = definitionOf(curve);
            c.apply(curve, knots, points, bad);
            // The definition must be unchanged, and because peakedCubic starts without fit data,
            // false shows that not even the store-only path kept the bad points.
            EXPECT_TRUE(definitionOf(curve) == before);
            EXPECT_FALSE(curve.hasFitData());
        }
    }
}

TEST(NurbFacade, BoundBlockEnclosesEverySampleOfTheCurve)
{
    const KcGeNurbCurve2d curve = peakedCubic();
    KcGePoint2d lo, hi;
    curve.orthoBoundBlock().getMinMaxPoints(lo, hi);
    double maxY = -1e30;
    double minY = 1e30;
    // 401 samples over the full range [0, 4], each of which must lie in the box.
    for (int i = 0; i <= 400; ++i) {
        bool ok = false;
        const KcGePoint2d p = curve.evalPoint(4.0 * i / 400, &ok);
        ASSERT_TRUE(ok);
        EXPECT_TRUE(p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y) << p.x << "," << p.y;
        maxY = std::max(maxY, p.y);
        minY = std::min(minY, p.y);
    }
    double uniformMaxY = -1e30; // the five uniform points miss the extremes
    double uniformMinY = 1e30;
    for (int i = 0; i <= 4; ++i) {
        uniformMaxY = std::max(uniformMaxY, curve.evalPoint(i).y);
        uniformMinY = std::min(uniformMinY, curve.evalPoint(i).y);
    }
    // At least one extreme lies more than 0.5 beyond the five integer-parameter points, so a box
    // built only from those points would fail the loop above.
    EXPECT_TRUE(uniformMaxY < maxY - 0.5 || uniformMinY > minY + 0.5) << uniformMaxY << " " << maxY << " "
                                                                       << uniformMinY << " " << minY;
    const KcGeNurbCurve2d empty;
    empty.orthoBoundBlock().getMinMaxPoints(lo, hi);
    // A curve with no definition reports a box of -1e20 to 1e20.
    EXPECT_EQ(lo.x, -1e20);
    EXPECT_EQ(hi.y, 1e20);
}

TEST(NurbFacade, PointQueriesAndLengthsAnswerWithOk)
{
    const KcGeNurbCurve2d curve = peakedCubic();
    bool ok = false;
    const KcGePoint2d p = curve.evalPoint(2.0, &ok);
    EXPECT_TRUE(ok);
    const KcGePoint2d c = curve.closestPointTo(KcGePoint2d(p.x, p.y), KcGeContext::gTol, &ok);
    EXPECT_TRUE(ok);
    // The closest point to an on-curve point is that point, to within 1e-7.
    EXPECT_LT(c.distanceTo(p), 1e-7);

    const double length = curve.distanceOfParam(4.0, &ok);
    EXPECT_TRUE(ok);
    // Chords never exceed the arc, so this 2000-segment polygon approaches the length from below;
    // a 0.1% relative gap is allowed.
    double polygon = 0.0;
    KcGePoint2d last = curve.startPoint();
    for (int i = 1; i <= 2000; ++i) {
        const KcGePoint2d q = curve.evalPoint(4.0 * i / 2000);
        polygon += q.distanceTo(last);
        last = q;
    }
    EXPECT_NEAR(length, polygon, 1e-3 * polygon);
    // paramOfDis inverts distanceOfParam: the parameter found at a third of the length maps back
    // to that length within 1e-6 relative.
    const double t = curve.paramOfDis(length / 3, &ok);
    EXPECT_TRUE(ok);
    EXPECT_NEAR(curve.distanceOfParam(t), length / 3, 1e-6 * length);
}

TEST(NurbFacade, ClosednessCopiesAndAdoptedImplementations)
{
    KcGeNurbCurve2d closed;
    // Degree 2 with 7 knots = 4 points + 2 + 1; the first and last control points coincide, so the
    // clamped curve ends where it starts.
    closed.set(2, doubles({0, 0, 0, 1, 2, 2, 2}), points2d({{0, 0}, {1, 0}, {1, 1}, {0, 0}}), KcArray<double>(),
               false);
    EXPECT_TRUE(closed.isClosed());
    EXPECT_FALSE(peakedCubic().isClosed());

    auto* imp = new KgeNurbCurve();
    // The facade adopts the given kernel object as its implementation; the test does not delete
    // imp afterwards.
    KcGeNurbCurve2d adopted(static_cast<void*>(imp));
    EXPECT_EQ(adopted.impObject(), imp);
    // Assignment copies into a separate implementation object, and self-assignment must keep the
    // data.
    adopted = closed;
    EXPECT_NE(adopted.impObject(), closed.impObject());
    EXPECT_EQ(adopted.numControlPoints(), 4);
    adopted = adopted;
    EXPECT_EQ(adopted.numControlPoints(), 4);
    // Copy construction also gives a separate implementation object.
    const KcGeNurbCurve2d copy(closed);
    EXPECT_NE(copy.impObject(), closed.impObject());
    EXPECT_EQ(copy.getControlPointAt(2).y, 1.0);

    KcGePoint2d point;
    KcGeNurbCurve2d edited(closed);
    // Editing the copy must not change the original's control point.
    edited.setControlPointAt(2, KcGePoint2d(3, 3));
    EXPECT_EQ(edited.getControlPointAt(2).x, 3.0);
    EXPECT_EQ(closed.getControlPointAt(2).x, 1.0);
    // Both calls are expected to report failure for these inputs.
    EXPECT_FALSE(edited.getPointAtDist_NurbCurve2d(0.5, point));
    EXPECT_FALSE(edited.set(points2d({{0, 0}, {1, 1}})));
}

TEST(NurbFacade, TransformByMovesTheCurve)
{
    KcGeNurbCurve2d curve = peakedCubic();
    const KcGePoint2d before = curve.evalPoint(1.5);
    KcGeMatrix2d move;
    // The curve at 1.5 and its start point (0,0) must both shift by (10,-2).
    move.setToTranslation(KcGeVector2d(10, -2));
    curve.transformBy(move);
    const KcGePoint2d after = curve.evalPoint(1.5);
    EXPECT_NEAR(after.x, before.x + 10, 1e-12);
    EXPECT_NEAR(after.y, before.y - 2, 1e-12);
    EXPECT_NEAR(curve.startPoint().x, 10, 1e-12);
}
} // namespace
