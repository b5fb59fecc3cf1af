/*
 * Exercises KcDbSpline through its two definitions: fit points, from fittedSpline, and control
 * points with knots, from closedControlSpline. It covers the fixed statuses of an empty spline,
 * how fit and NURBS data read back, curve queries, grips, splitting, transforms, mirrors and the
 * extents cache. Many checks compare one query with another instead of fixed numbers. For example,
 * getParamAtPoint must invert getPointAtParam, and expectSameShape samples one curve and looks for
 * each mapped sample on the other. Numeric statuses are asserted exactly as the spline returns
 * them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "../database/KyDrawingFixture.h"
#include "KcDbExtents.h"
#include "KcDbLine.h"
#include "KcDbSpline.h"
#include "KcGeMatrix3d.h"
#include "KyCurveDocumentTest.h"

namespace
{
// Copies an initializer list into the KcArray form that the spline setters take.
KcArray<KcGePoint3d> splinePoints(std::initializer_list<KcGePoint3d> points)
{
    KcArray<KcGePoint3d> out;
    for (const KcGePoint3d& point : points)
        out.append(point);
    return out;
}

KcArray<double> splineValues(std::initializer_list<double> values)
{
    KcArray<double> out;
    for (double value : values)
        out.append(value);
    return out;
}

// A spline fitted through four points, z 5 on the way in.
KcDbSpline* fittedSpline()
{
    auto* spline = new KcDbSpline();
    spline->setFitData(splinePoints({{0, 0, 5}, {10, 10, 5}, {20, 0, 5}, {30, 10, 5}}), 3, 1e-7, KcGeVector3d(),
                       KcGeVector3d(), false, true);
    return spline;
}

// A clamped cubic through six control points whose first and last coincide.
KcDbSpline* closedControlSpline()
{
    auto* spline = new KcDbSpline();
    // Ten knots = 6 control points + degree 3 + 1. The fourfold 0 and 3 clamp the curve to its
    // first and last control points, so both ends sit at the origin.
    spline->setNurbsData(3, false, false, false,
                         splinePoints({{0, 0, 0}, {10, 0, 0}, {15, 8, 0}, {5, 15, 0}, {-5, 8, 0}, {0, 0, 0}}),
                         splineValues({0, 0, 0, 0, 1, 2, 3, 3, 3, 3}), KcArray<double>(), 1e-10, 1e-10);
    return spline;
}

std::vector<KcGePoint3d> gripsOf(const KcDbSpline& spline)
{
    KcArray<KcGePoint3d> grips;
    KcArray<int> modes;
    KcArray<int> ids;
    // Only the points are kept; modes and ids are discarded.
    spline.getGripPoints(grips, modes, ids);
    return std::vector<KcGePoint3d>(grips.begin(), grips.end());
}

void expectSameShape(const KcDbSpline& a, const KcDbSpline& b, const KcGeMatrix3d& map, double tol)
{
    double start = 0, end = 0;
    a.getStartParam(start);
    a.getEndParam(end);
    // Eleven samples, i = 0..10, spread over the whole parameter span including both ends.
    for (int i = 0; i <= 10; ++i) {
        KcGePoint3d onA;
        ASSERT_EQ(a.getPointAtParam(start + (end - start) * i / 10.0, onA), Kcad::eOk);
        onA.transformBy(map);
        KcGePoint3d onB;
        // Matching is done by closest point rather than by parameter, so the two curves may be
        // parameterised differently.
        ASSERT_EQ(b.getClosestPointTo(onA, onB, false), Kcad::eOk);
        EXPECT_NEAR(onA.distanceTo(onB), 0.0, tol) << "sample " << i;
    }
}
} // namespace

using SplineTest = CurveDocumentTest;

TEST_F(SplineTest, FreshSplineAnswersNothingAndTheFixedStatuses)
{
    KcDbSpline fresh;
    KcArray<KcGePoint3d> points;
    KcArray<double> params;
    // An empty spline returns the same non-eOk status for sampling, grips, intersection and NURBS
    // data, but a different one for fit data.
    EXPECT_EQ(fresh.getSamplePoints(0.01, points, params), Kcad::ErrorStatus(291));
    EXPECT_TRUE(gripsOf(fresh).empty());
    KcArray<KcGePoint3d> grips;
    KcArray<int> modes, ids;
    EXPECT_EQ(fresh.getGripPoints(grips, modes, ids), Kcad::ErrorStatus(291));
    KcDbLine line(KcGePoint3d(0, 0, 0), KcGePoint3d(10, 10, 0));
    EXPECT_EQ(fresh.intersectWith(&line, KcDb::kOnBothOperands, points), Kcad::ErrorStatus(291));
    int degree = 0;
    bool rational = true, closed = true, periodic = true;
    KcArray<KcGePoint3d> control;
    KcArray<double> knots, weights;
    double pointTol = 0, knotTol = 0;
    EXPECT_EQ(fresh.getNurbsData(degree, rational, closed, periodic, control, knots, weights, pointTol, knotTol),
              Kcad::ErrorStatus(291));
    KcArray<KcGePoint3d> fit;
    double fitTol = 0;
    bool tangents = false;
    KcGeVector3d startTangent, endTangent;
    EXPECT_EQ(fresh.getFitData(fit, degree, fitTol, tangents, startTangent, endTangent), Kcad::ErrorStatus(22));
    KcDbExtents extents;
    EXPECT_NE(fresh.getGeomExtents(extents, true), Kcad::eOk) << "no box of a curve without definition";

    std::unique_ptr<KcDbSpline> fitted(fittedSpline());
    KcArray<void*> offsets;
    // Offsetting a fit spline fails with its own status and leaves the output array empty.
    EXPECT_EQ(fitted->getOffsetCurvesEx(1.0, offsets, KcGePoint3d(0, 5, 0)), Kcad::ErrorStatus(157));
    EXPECT_TRUE(offsets.isEmpty());
    KcArray<void*> pieces;
    EXPECT_EQ(fitted->explode(pieces), Kcad::eInvalidInput);
    const std::vector<KcGePoint3d> before = gripsOf(*fitted);
    // Two identical points give no mirror line: the call is rejected and the grips stay as they
    // were.
    EXPECT_EQ(fitted->Mirror(KcGePoint3d(3, 3, 0), KcGePoint3d(3, 3, 0)), Kcad::eInvalidInput);
    EXPECT_EQ(gripsOf(*fitted), before);
}

TEST_F(SplineTest, FitPointsAreStoredFlatAndNurbsDataNeverSaysClosed)
{
    std::unique_ptr<KcDbSpline> spline(fittedSpline());
    KcArray<KcGePoint3d> fit;
    int degree = 0;
    double fitTol = 0;
    bool tangents = true;
    // The outputs are preset away from what the spline holds, so each must really be written.
    KcGeVector3d startTangent(1, 1, 1), endTangent(1, 1, 1);
    ASSERT_EQ(spline->getFitData(fit, degree, fitTol, tangents, startTangent, endTangent), Kcad::eOk);
    ASSERT_EQ(fit.length(), 4);
    // The third fit point was given at z 5 but reads back at z 0.
    EXPECT_EQ(fit[2], KcGePoint3d(20, 0, 0));
    EXPECT_EQ(degree, 3);
    EXPECT_DOUBLE_EQ(fitTol, 1e-7);
    // The zero tangent vectors given at creation come back as zero.
    EXPECT_EQ(startTangent, KcGeVector3d(0, 0, 0));
    EXPECT_TRUE(spline->hasFitData());

    std::unique_ptr<KcDbSpline> loop(closedControlSpline());
    int nurbsDegree = 0;
    bool rational = true, closed = true, periodic = true;
    KcArray<KcGePoint3d> control;
    KcArray<double> knots, weights;
    double pointTol = 0, knotTol = 0;
    ASSERT_EQ(loop->getNurbsData(nurbsDegree, rational, closed, periodic, control, knots, weights, pointTol, knotTol),
              Kcad::eOk);
    EXPECT_FALSE(closed) << "ends meet, still reported open";
    EXPECT_FALSE(rational);
    EXPECT_EQ(nurbsDegree, 3);
    EXPECT_EQ(control.length(), 6);
    EXPECT_EQ(knots.length(), 10);
    // One tolerance value is reported for both points and knots.
    EXPECT_EQ(pointTol, knotTol);
}

TEST_F(SplineTest, CurveQueriesAgreeWithEachOtherAndWriteOnlyXY)
{
    std::unique_ptr<KcDbSpline> spline(fittedSpline());
    double start = 0, end = 0;
    ASSERT_EQ(spline->getStartParam(start), Kcad::eOk);
    ASSERT_EQ(spline->getEndParam(end), Kcad::eOk);
    ASSERT_LT(start, end);
    // An interior parameter; getParamAtPoint must map the resulting point back to it within 1e-6.
    const double middle = (start + end) * 0.4;
    // z is preset to 7 to show the query writes only x and y.
    KcGePoint3d point(0, 0, 7);
    ASSERT_EQ(spline->getPointAtParam(middle, point), Kcad::eOk);
    EXPECT_EQ(point.z, 7) << "z untouched";
    double back = 0;
    ASSERT_EQ(spline->getParamAtPoint(point, back), Kcad::eOk);
    EXPECT_NEAR(back, middle, 1e-6);

    KcGePoint3d atDist(0, 0, -3);
    ASSERT_EQ(spline->getPointAtDist(12.0, atDist), Kcad::eOk);
    EXPECT_EQ(atDist.z, -3);
    KcGePoint3d onCurve;
    ASSERT_EQ(spline->getClosestPointTo(atDist, onCurve, false), Kcad::eOk);
    // The comparison point takes onCurve's own z, so only the x-y distance counts.
    EXPECT_NEAR(onCurve.distanceTo(KcGePoint3d(atDist.x, atDist.y, onCurve.z)), 0.0, 1e-6);
    double dist = 0;
    ASSERT_EQ(spline->getDistAtPoint(atDist, dist), Kcad::eOk);
    EXPECT_NEAR(dist, 12.0, 0.05) << "the sample polyline is a little shorter than the curve";

    KcArray<KcGePoint3d> snaps;
    KcArray<int> ids;
    // The end snaps are the two end fit points with z 0, not the 5 they were given.
    ASSERT_EQ(spline->getOsnapPoints(KcDb::kOsModeEnd, 0, KcGePoint3d(), KcGePoint3d(), KcGeMatrix3d(), snaps, ids),
              Kcad::eOk);
    ASSERT_EQ(snaps.length(), 2);
    EXPECT_EQ(snaps[0], KcGePoint3d(0, 0, 0));
    EXPECT_EQ(snaps[1], KcGePoint3d(30, 10, 0));
    snaps.removeAll();
    // A near snap picked at (10, 12) lands within 0.5 of the fit point (10, 10).
    ASSERT_EQ(spline->getOsnapPoints(KcDb::kOsModeNear, 0, KcGePoint3d(10, 12, 0), KcGePoint3d(), KcGeMatrix3d(),
                                     snaps, ids),
              Kcad::eOk);
    ASSERT_EQ(snaps.length(), 1);
    EXPECT_NEAR(snaps[0].distanceTo(KcGePoint3d(10, 10, 0)), 0.0, 0.5);
    snaps.removeAll();
    // A centre snap has no answer for a spline: the call still returns eOk, with an empty list.
    EXPECT_EQ(spline->getOsnapPoints(KcDb::kOsModeCen, 0, KcGePoint3d(10, 12, 0), KcGePoint3d(), KcGeMatrix3d(),
                                     snaps, ids),
              Kcad::eOk);
    EXPECT_TRUE(snaps.isEmpty());

    // The vertical line x = 5, running from y -5 to 20, crosses the curve exactly once.
    KcDbLine line(KcGePoint3d(5, -5, 0), KcGePoint3d(5, 20, 0));
    KcArray<KcGePoint3d> crossings;
    ASSERT_EQ(spline->intersectWith(&line, KcDb::kOnBothOperands, crossings), Kcad::eOk);
    ASSERT_EQ(crossings.length(), 1);
    EXPECT_NEAR(crossings[0].x, 5.0, 1e-9);
}

TEST_F(SplineTest, GripsAreFitPointsOrControlPointsAndMoveThem)
{
    std::unique_ptr<KcDbSpline> fitted(fittedSpline());
    std::vector<KcGePoint3d> grips = gripsOf(*fitted);
    // A fit spline's grips are its four fit points.
    ASSERT_EQ(grips.size(), 4u);
    KcArray<int> second;
    second.append(1);
    // Grip 1 moves by (0, 5, 9) to (10, 15, 0): the z of the move is dropped and grip 0 stays put.
    ASSERT_EQ(fitted->moveGripPointsAt(second, KcGeVector3d(0, 5, 9)), Kcad::eOk);
    grips = gripsOf(*fitted);
    EXPECT_EQ(grips[1], KcGePoint3d(10, 15, 0));
    EXPECT_EQ(grips[0], KcGePoint3d(0, 0, 0));
    double start = 0, end = 0;
    fitted->getStartParam(start);
    fitted->getEndParam(end);
    KcGePoint3d near;
    ASSERT_EQ(fitted->getClosestPointTo(KcGePoint3d(10, 15, 0), near, false), Kcad::eOk);
    EXPECT_NEAR(near.distanceTo(KcGePoint3d(10, 15, 0)), 0.0, 1e-6) << "refitted through the moved point";

    std::unique_ptr<KcDbSpline> loop(closedControlSpline());
    grips = gripsOf(*loop);
    ASSERT_EQ(grips.size(), 5u) << "the last control point repeats the first";
    KcArray<int> first;
    first.append(0);
    // Grip 0 stands for both coinciding control points, so moving it moves both the start and the
    // end.
    EXPECT_EQ(loop->moveGripPointsAt(first, KcGeVector3d(1, 2, 0)), Kcad::eOk);
    KcGePoint3d startPoint, endPoint;
    loop->getStartPoint(startPoint);
    loop->getEndPoint(endPoint);
    EXPECT_EQ(startPoint, KcGePoint3d(1, 2, 0));
    EXPECT_EQ(endPoint, KcGePoint3d(1, 2, 0));

    grips = gripsOf(*loop);
    // An empty index list succeeds and changes nothing.
    EXPECT_EQ(loop->moveGripPointsAt(KcArray<int>(), KcGeVector3d(5, 5, 0)), Kcad::eOk);
    EXPECT_EQ(gripsOf(*loop), grips);
    KcArray<int> beyond;
    beyond.append(40);
    // An index beyond the five grips is rejected with a status, and nothing moves.
    EXPECT_EQ(loop->moveGripPointsAt(beyond, KcGeVector3d(5, 5, 0)), Kcad::ErrorStatus(291));
    EXPECT_EQ(gripsOf(*loop), grips);
}

TEST_F(SplineTest, SplitPiecesMeetAtTheSamplePolylinePoint)
{
    std::unique_ptr<KcDbSpline> spline(fittedSpline());
    KcGePoint3d middle;
    double start = 0, end = 0;
    spline->getStartParam(start);
    spline->getEndParam(end);
    const double param = (start + end) / 2;
    ASSERT_EQ(spline->getPointAtParam(param, middle), Kcad::eOk);

    KcArray<void*> byPoint;
    // Splitting at the curve's own midpoint gives two new splines owned by the caller; the
    // unique_ptrs below take them.
    ASSERT_EQ(spline->getSplitCurves(splinePoints({middle}), byPoint), Kcad::eOk);
    ASSERT_EQ(byPoint.length(), 2);
    std::unique_ptr<KcDbSpline> left(static_cast<KcDbSpline*>(byPoint[0]));
    std::unique_ptr<KcDbSpline> right(static_cast<KcDbSpline*>(byPoint[1]));
    KcGePoint3d leftEnd, rightStart, leftStart, rightEnd;
    left->getEndPoint(leftEnd);
    right->getStartPoint(rightStart);
    left->getStartPoint(leftStart);
    right->getEndPoint(rightEnd);
    EXPECT_EQ(leftEnd, rightStart) << "they meet exactly";
    EXPECT_LT(leftEnd.distanceTo(middle), 0.01);
    EXPECT_EQ(leftStart, KcGePoint3d(0, 0, 0));
    EXPECT_EQ(rightEnd, KcGePoint3d(30, 10, 0));

    KcArray<double> params;
    params.append(param);
    KcArray<void*> byParam;
    byParam.append(nullptr);
    ASSERT_EQ(spline->getSplitCurves(params, byParam), Kcad::eOk);
    ASSERT_EQ(byParam.length(), 2) << "emptied first";
    // Splitting by parameter must give the same pieces as splitting by point, compared grip by
    // grip. The byPoint pieces are still owned by left and right.
    for (int i = 0; i < 2; ++i) {
        std::unique_ptr<KcDbSpline> piece(static_cast<KcDbSpline*>(byParam[i]));
        EXPECT_EQ(gripsOf(*piece), gripsOf(*static_cast<KcDbSpline*>(byPoint[i])));
    }
}

TEST_F(SplineTest, TransformAndMirrorKeepTheShapeInXY)
{
    // Each shape check runs once for the fit-point definition and once for the control-point
    // definition.
    for (bool fitted : {true, false}) {
        SCOPED_TRACE(fitted ? "fit data" : "control points");
        std::unique_ptr<KcDbSpline> original(fitted ? fittedSpline() : closedControlSpline());
        std::unique_ptr<KcDbSpline> moved(KcDbSpline::cast(original->clone()));
        ASSERT_TRUE(moved);
        const KcGeMatrix3d turn = KcGeMatrix3d::rotation(0.7, KcGeVector3d::kZAxis, KcGePoint3d(3, 4, 0)) *
                                  KcGeMatrix3d::translation(KcGeVector3d(-8, 2, 0));
        ASSERT_EQ(moved->transformBy(turn), Kcad::eOk);
        expectSameShape(*original, *moved, turn, 1e-6);

        std::unique_ptr<KcDbSpline> mirrored(KcDbSpline::cast(original->clone()));
        // The mirror line runs to (1, 1, 4), but the result must match mirroring about the line y
        // = x in XY, so its z is ignored.
        ASSERT_EQ(mirrored->Mirror(KcGePoint3d(0, 0, 0), KcGePoint3d(1, 1, 4)), Kcad::eOk);
        expectSameShape(*original, *mirrored,
                        KcGeMatrix3d::mirroring(KcGePoint3d(0, 0, 0), KcGePoint3d(1, 1, 0)), 1e-6);
    }
}

TEST_F(SplineTest, ExtentsFollowTheCurveAndItsChanges)
{
    std::unique_ptr<KcDbSpline> spline(closedControlSpline());
    KcDbExtents extents;
    ASSERT_EQ(spline->getGeomExtents(extents, true), Kcad::eOk);
    // The curve bulges out to (-5, 8) and (5, 15) between its control points, so its extents pass
    // x -1 and y 10 while staying at z 0.
    EXPECT_EQ(extents.minPoint().z, 0);
    EXPECT_LE(extents.minPoint().x, -1.0);
    EXPECT_GE(extents.maxPoint().y, 10.0);
    // Moving the spline must invalidate any extents cached by the call above.
    ASSERT_EQ(spline->transformBy(KcGeMatrix3d::translation(KcGeVector3d(100, 0, 0))), Kcad::eOk);
    ASSERT_EQ(spline->getGeomExtents(extents, true), Kcad::eOk);
    EXPECT_GE(extents.minPoint().x, 90.0) << "the cache was dropped";
}
