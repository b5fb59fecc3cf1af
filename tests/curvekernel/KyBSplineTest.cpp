/*
 * Tests KyYtx, a spline curve made from a knot vector (KyCZSz), control points (KyKzDXz) and
 * optional weights (KySxXz). The tests cover evaluation, derivatives, rational curves, failed
 * construction, reversal, range setters, the byte image, closure, transforms, projection, copying,
 * swap, reset and visitors. newKnots, newPoints and newWeights allocate the members on the heap
 * and pass them to KyYtx constructors. The construction test shows when the curve takes them over
 * or deletes them, and when the caller must delete them. Analytic first derivatives are checked
 * against numericDerivative, and most shapes come from the shared test-curve helpers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "KyKernelTestHelpers.h"
#include "KyTestCurves.h"
#include "curvekernel/KyCZSz.h"
#include "curvekernel/KyCcq.h"
#include "curvekernel/KyFS.h"
#include "curvekernel/KyKernelConstants.h"
#include "curvekernel/KyKzDXz.h"
#include "curvekernel/KyPm.h"
#include "curvekernel/KySxXz.h"
#include "curvekernel/KyYtx.h"

namespace
{
// The clamped quadratic on knots [0, 0, 0, 1] with range end 2.
std::unique_ptr<KyYtx> clampedQuadratic()
{
    // Four stored knots with degree 2 pair with four control points, and the curve's range runs
    // from 0 to the end value 2.
    return makeSpline(2, {0, 0, 0, 1}, 2.0,
                      {KcGePoint3d(0, 0, 0), KcGePoint3d(1, 2, 0), KcGePoint3d(3, 2, 1), KcGePoint3d(4, 0, 1)});
}

// The slot just past the stored knots takes the range end. The constructor status is not checked
// here, because the tests read the curve's own status instead.
KyCZSz* newKnots(int32_t degree, const std::vector<double>& knots, double end)
{
    int status = 0;
    KyCZSz* k = new KyCZSz(degree, int32_t(knots.size()), status);
    for (std::size_t i = 0; i < knots.size(); ++i)
        k->setKnot(int32_t(i), knots[i]);
    k->setKnot(int32_t(knots.size()), end);
    return k;
}

KyKzDXz* newPoints(const std::vector<KcGePoint3d>& points)
{
    int status = 0;
    KyKzDXz* p = new KyKzDXz(int32_t(points.size()), status);
    for (std::size_t i = 0; i < points.size(); ++i)
        (*p)[int32_t(i)] = points[i];
    return p;
}

KySxXz* newWeights(const std::vector<double>& weights)
{
    int status = 0;
    KySxXz* w = new KySxXz(int32_t(weights.size()), status);
    for (std::size_t i = 0; i < weights.size(); ++i)
        (*w)[int32_t(i)] = weights[i];
    return w;
}

// Central differences of the point, for checking analytic derivatives.
KcGeVector3d numericDerivative(const KyQx& curve, double t)
{
    // A central difference has O(h²) error, so with h = 1e-6 a tolerance of 1e-6 leaves room for
    // rounding.
    const double h = 1e-6;
    KcGePoint3d a;
    KcGePoint3d b;
    curve.evalPoint(t - h, a);
    curve.evalPoint(t + h, b);
    return (b - a) / (2 * h);
}

// Records which of the two visit methods ran, so the test can tell accept from acceptTyped.
class SplineVisitRecorder : public KyCcq
{
public:
    int visitSplineCurve(KyYtx&) override
    {
        last = "general";
        return 0;
    }
    int visitSpline(KyYtx&) override
    {
        last = "typed";
        return 0;
    }
    std::string last;
};
} // namespace

TEST(BSplineCurve, ClampedQuadraticReachesItsEndControlPoints)
{
    const auto spline = clampedQuadratic();
    ASSERT_NE(spline, nullptr);
    EXPECT_EQ(spline->startParam(), 0);
    EXPECT_EQ(spline->endParam(), 2);
    EXPECT_EQ(spline->period(), 0);
    KcGePoint3d p;
    // The clamped ends pass through the first control point (0, 0, 0) at t = 0 and the last one
    // (4, 0, 1) at t = 2.
    ASSERT_EQ(spline->evalPoint(0, p), 0);
    expectPoint(p, 0, 0, 0);
    ASSERT_EQ(spline->evalPoint(2, p), 0);
    expectPoint(p, 4, 0, 1);
    EXPECT_EQ(spline->kind(), 5);
    EXPECT_EQ(spline->complexity(), 12 * 2 * 2 * 4);
    // The control points leave the plane of the first three.
    EXPECT_FALSE(spline->isPlanar());
    // The cubic's control points all lie in one plane.
    EXPECT_TRUE(makeClampedCubic()->isPlanar());
    EXPECT_TRUE(spline->canTransformInPlace());
}

TEST(BSplineCurve, DerivativesOfOrderAboveTwoFailAndOrderZeroFillsAllThree)
{
    const auto spline = clampedQuadratic();
    KcGeVector3d all[3];
    // Order 3 is refused with -1.
    EXPECT_EQ(spline->evalDerivatives(0.7, 3, all), -1);
    ASSERT_EQ(spline->evalDerivatives(0.7, 2, all), 0);
    KcGeVector3d fromZero[3];
    // Order 0 still fills the point and both derivatives, matching the order-2 call entry by
    // entry.
    ASSERT_EQ(spline->evalDerivatives(0.7, 0, fromZero), 0);
    for (int k = 0; k < 3; ++k)
        expectVector(fromZero[k], all[k].x, all[k].y, all[k].z);
    // The first derivative is that of the point; the second that of the first.
    const KcGeVector3d d1 = numericDerivative(*spline, 0.7);
    expectVector(all[1], d1.x, d1.y, d1.z, 1e-6);
    KcGePoint3d p;
    KcGeVector3d first;
    // evalPointDeriv gives the same point and first derivative as evalDerivatives.
    ASSERT_EQ(spline->evalPointDeriv(0.7, p, first), 0);
    expectPoint(p, all[0].x, all[0].y, all[0].z);
    expectVector(first, all[1].x, all[1].y, all[1].z);
}

TEST(BSplineCurve, RationalQuarterCircleStaysOnTheCircle)
{
    const auto arc = makeRationalQuarterCircle();
    ASSERT_NE(arc, nullptr);
    EXPECT_TRUE(arc->isRational());
    for (double t : {0.0, 0.1, 0.35, 0.5, 0.8, 1.0}) {
        KcGeVector3d d[3];
        ASSERT_EQ(arc->evalDerivatives(t, 2, d), 0);
        // Every evaluated point has length 1, so it lies on the unit circle about the origin.
        EXPECT_NEAR(d[0].length(), 1.0, 1e-12) << t;
        // Moving along a circle: the velocity is perpendicular to the radius.
        EXPECT_NEAR(d[0].dotProduct(d[1]), 0.0, 1e-12) << t;
        const KcGeVector3d numeric = numericDerivative(*arc, t);
        expectVector(d[1], numeric.x, numeric.y, numeric.z, 1e-6);
        // Same point through de Boor's homogeneous algorithm.
        KcGePoint3d homogeneous;
        double weight = 0;
        ASSERT_EQ(arc->evalPointWeight(t, homogeneous, weight), 0);
        // The weighted point divided by its weight gives the same Cartesian point as
        // evalDerivatives.
        expectPoint(homogeneous / weight, d[0].x, d[0].y, d[0].z);
    }
    KcGePoint3d middle;
    arc->controlPointAt(middle, 1);
    expectPoint(middle, 1, 1, 0);
    EXPECT_NEAR(arc->weightAt(4), std::sqrt(0.5), 1e-15);
}

TEST(BSplineCurve, EqualWeightsMakeANonRationalCurve)
{
    int status = -7;
    // All the weights are 2. The stored points come back halved, for example (2, 4, 0) becomes (1,
    // 2, 0), so the points passed in are divided by their weight. The curve then matches
    // clampedQuadratic exactly, with no weights kept.
    KyYtx spline(newKnots(2, {0, 0, 0, 1}, 2.0),
                 newPoints({KcGePoint3d(0, 0, 0), KcGePoint3d(2, 4, 0), KcGePoint3d(6, 4, 2), KcGePoint3d(8, 0, 2)}),
                 newWeights({2, 2, 2, 2}), status);
    ASSERT_EQ(status, 0);
    EXPECT_FALSE(spline.isRational());
    EXPECT_EQ(spline.weights(), nullptr);
    expectPoint((*spline.points())[1], 1, 2, 0);
    const auto plain = clampedQuadratic();
    KcGePoint3d a;
    KcGePoint3d b;
    spline.evalPoint(1.3, a);
    plain->evalPoint(1.3, b);
    expectPoint(a, b.x, b.y, b.z);
}

TEST(BSplineCurve, InvalidMembersFailConstruction)
{
    const std::vector<KcGePoint3d> four = {KcGePoint3d(0, 0, 0), KcGePoint3d(1, 1, 0), KcGePoint3d(2, 1, 0),
                                           KcGePoint3d(3, 0, 0)};
    int status = 0;
    // A weight below 1e-9: the members are deleted (the sanitizer build sees
    // any leak).
    KyYtx tiny(newKnots(2, {0, 0, 0, 1}, 2), newPoints(four), newWeights({1, 1e-10, 1, 1}), status);
    EXPECT_EQ(status, 2102);
    EXPECT_EQ(tiny.knots(), nullptr);
    EXPECT_EQ(tiny.points(), nullptr);
    EXPECT_EQ(tiny.weights(), nullptr);

    // Five stored knots do not fit four points at degree 2, whereas four do in clampedQuadratic.
    KyYtx mismatched(newKnots(2, {0, 0, 0, 1, 1.5}, 2), newPoints(four), nullptr, status);
    EXPECT_EQ(status, 2102);
    EXPECT_EQ(mismatched.points(), nullptr);
    KyYtx badWeights(newKnots(2, {0, 0, 0, 1}, 2), newPoints(four), newWeights({1, 2, 1}), status);
    EXPECT_EQ(status, 2102);

    // Without knots or points nothing is taken over.
    KyKzDXz* points = newPoints(four);
    // A curve without knots reports 2100 and does not take the points, so the caller deletes them.
    KyYtx noKnots(nullptr, points, nullptr, status);
    EXPECT_EQ(status, 2100);
    delete points;
    KyCZSz* knots = newKnots(2, {0, 0, 0, 1}, 2);
    // The same holds for the form that takes a KyDSz pointer and three extra arguments: without
    // points, the caller keeps and deletes the knots.
    KyYtx noPoints(knots, static_cast<KyDSz*>(nullptr), nullptr, 0, 1, 0, status);
    EXPECT_EQ(status, 2100);
    delete knots;
    // The two-member form owns what it is given in every case.
    KyYtx owning(newKnots(2, {0, 0, 0, 1}, 2), static_cast<KyKzDXz*>(nullptr), status);
    EXPECT_EQ(status, 2100);
}

TEST(BSplineCurve, ReverseTwiceRestoresTheCurve)
{
    auto spline = makeClampedCubic();
    const auto original = makeClampedCubic();
    ASSERT_EQ(spline->reverse(), 0);
    // Parameter t of the old curve is A - t of the new one (A = 3 here).
    KcGePoint3d a;
    KcGePoint3d b;
    original->evalPoint(0.4, a);
    spline->evalPoint(3 - 0.4, b);
    expectPoint(b, a.x, a.y, a.z);
    // After reversal the first control point is the old last one, (7, 0, 0).
    expectPoint((*spline->points())[0], 7, 0, 0);
    ASSERT_EQ(spline->reverse(), 0);
    for (int32_t i = 0; i < 6; ++i) {
        const KcGePoint3d& p = (*original->points())[i];
        expectPoint((*spline->points())[i], p.x, p.y, p.z);
        EXPECT_EQ((*spline->knots())[i], (*original->knots())[i]);
    }
    EXPECT_EQ(spline->startParam(), 0);
    EXPECT_EQ(spline->endParam(), 3);

    // A narrowed range stays narrowed, mapped onto the reversed parameters.
    ASSERT_EQ(spline->setParamRange(0.5, 2), 0);
    ASSERT_EQ(spline->reverse(), 0);
    EXPECT_DOUBLE_EQ(spline->startParam(), 1);
    EXPECT_DOUBLE_EQ(spline->endParam(), 2.5);
}

TEST(BSplineCurve, RangeSettersRefuseRangesThatDoNotFit)
{
    auto spline = makeClampedCubic();
    // A range only 5e-7 long, a start past the end of 3 and an end before the start of 0 are all
    // refused, and the range stays [0, 3].
    EXPECT_EQ(spline->setParamRange(1, 1.0000005), -1);
    EXPECT_EQ(spline->setStartParam(3.5), -1);
    EXPECT_EQ(spline->setEndParam(-0.5), -1);
    EXPECT_EQ(spline->startParam(), 0);
    EXPECT_EQ(spline->endParam(), 3);
    EXPECT_EQ(spline->setParamRange(1, 2), 0);
    // After narrowing to [1, 2], the end cannot move below the start of 1, but the start can move
    // up to 1.5.
    EXPECT_EQ(spline->setEndParam(0.5), -1);
    EXPECT_EQ(spline->setStartParam(1.5), 0);
    EXPECT_EQ(spline->startParam(), 1.5);
    EXPECT_EQ(spline->endParam(), 2);
}

TEST(BSplineCurve, ByteImageHoldsRangeKnotsAndStoredPoints)
{
    const auto spline = makeClampedCubic({KcGePoint3d(0, 0, 0), KcGePoint3d(1, 2, 0), KcGePoint3d(3, 3, 0),
                                          KcGePoint3d(5, 1, 0), KcGePoint3d(6, -1, 0)});
    ASSERT_EQ(spline->writeSize(), 208);
    // Eight guard bytes past the expected size show that writeTo stops at byte 208.
    std::vector<unsigned char> bytes(208 + 8, 0xAB);
    unsigned char* cursor = bytes.data();
    // writeTo moves the cursor forward by the number of bytes it writes.
    ASSERT_EQ(spline->writeTo(cursor), 0);
    EXPECT_EQ(cursor - bytes.data(), 208);
    EXPECT_EQ(bytes[208], 0xAB);
    int32_t kind = 0;
    double end = 0;
    int32_t knotCount = 0;
    int32_t pointCount = 0;
    double lastX = 0;
    // Layout traced from the offsets: the kind at 0 and the end at 12, then the knot image from
    // byte 28 (count, degree, length, then five knots, ending at 28 + 16 + 40 = 84), then the
    // point count at 84 and 24-byte points from 88. The fifth point's x is at 88 + 4·24, and 88 +
    // 5·24 = 208.
    std::memcpy(&kind, &bytes[0], 4);
    std::memcpy(&end, &bytes[12], 8);
    std::memcpy(&knotCount, &bytes[28], 4);
    std::memcpy(&pointCount, &bytes[84], 4);
    std::memcpy(&lastX, &bytes[88 + 4 * 24], 8);
    EXPECT_EQ(kind, 5);
    EXPECT_EQ(end, 2);
    EXPECT_EQ(knotCount, 5);
    EXPECT_EQ(pointCount, 5);
    EXPECT_EQ(lastX, 6);
}

TEST(BSplineCurve, ClosedWhenPeriodicOrWhenEndControlPointsMeet)
{
    const auto eight = makeFigureEightSpline();
    ASSERT_NE(eight, nullptr);
    EXPECT_TRUE(eight->isClosed());
    EXPECT_EQ(eight->period(), 6);
    EXPECT_FALSE(makeClampedCubic()->isClosed());
    // This clamped cubic is not periodic, but its first and last control points coincide, and that
    // alone makes it count as closed.
    const auto loop = makeClampedCubic({KcGePoint3d(0, 0, 0), KcGePoint3d(2, 0, 0), KcGePoint3d(2, 2, 0),
                                        KcGePoint3d(0, 2, 0), KcGePoint3d(0, 0, 0)});
    EXPECT_TRUE(loop->isClosed());

    // A periodic curve is evaluated by whole periods away, up to 8 of them.
    KcGePoint3d a;
    KcGePoint3d b;
    ASSERT_EQ(eight->evalPoint(1.25, a), 0);
    // 1.25 + 18 lies three periods of 6 away, so it evaluates to the same point as 1.25.
    ASSERT_EQ(eight->evalPoint(1.25 + 3 * 6, b), 0);
    expectPoint(b, a.x, a.y, a.z, 1e-12);
    // The mirror symmetry of the figure eight.
    ASSERT_EQ(eight->evalPoint(1.25 + 3, b), 0);
    expectPoint(b, -a.x, a.y, 0, 1e-12);
    // 1.25 + 60 lies ten periods away, past the limit, so evaluation returns -1.
    EXPECT_EQ(eight->evalPoint(1.25 + 10 * 6, b), -1);
}

TEST(BSplineCurve, TransformsMoveCartesianControlPointsAndKeepWeights)
{
    auto arc = makeRationalQuarterCircle();
    ASSERT_EQ(arc->translateBy(KcGeVector3d(5, 0, 0)), 0);
    KyFS turn;
    // The frame sends the x axis to (0, 1, 0) and the y axis to (-1, 0, 0), a quarter turn about
    // z. This moves the centre that was shifted to (5, 0) onto (0, 5).
    turn.setFrame(KcGePoint3d(0, 0, 0), KcGeVector3d(0, 1, 0), KcGeVector3d(-1, 0, 0), nullptr, false);
    ASSERT_EQ(arc->transformBy(turn), 0);
    // The transform leaves the weights as they were.
    EXPECT_NEAR(arc->weightAt(1), std::sqrt(0.5), 1e-15);
    // Still a unit quarter circle, now about (0, 5) after the quarter turn.
    KcGePoint3d p;
    for (double t : {0.0, 0.3, 1.0}) {
        ASSERT_EQ(arc->evalPoint(t, p), 0);
        EXPECT_NEAR((p - KcGePoint3d(0, 5, 0)).length(), 1.0, 1e-12);
    }
    // Argument 1 moves the end point at t = 1, and -1 moves the start point at t = 0.
    ASSERT_EQ(arc->setEndPoint(1, KcGePoint3d(-2, 5, 0)), 0);
    ASSERT_EQ(arc->evalPoint(1, p), 0);
    expectPoint(p, -2, 5, 0);
    ASSERT_EQ(arc->setEndPoint(-1, KcGePoint3d(0, 7, 0)), 0);
    ASSERT_EQ(arc->evalPoint(0, p), 0);
    expectPoint(p, 0, 7, 0);
}

TEST(BSplineCurve, ProjectionKeepsKnotsWeightsAndTheNarrowedRange)
{
    auto arc = makeRationalQuarterCircle();
    ASSERT_EQ(arc->translateBy(KcGeVector3d(0, 0, 3)), 0);
    ASSERT_EQ(arc->setParamRange(0.2, 0.7), 0);
    const KyPm floor(KcGePoint3d(0, 0, 0), KcGeVector3d(0, 0, 1), KcGeVector3d(1, 0, 0));
    // The projection is a new curve that the caller owns; it keeps the weights and the narrowed
    // range [0.2, 0.7].
    std::unique_ptr<KyQx> flat(arc->projectOnPlane(floor, nullptr, true));
    ASSERT_NE(flat, nullptr);
    EXPECT_TRUE(flat->isRational());
    EXPECT_TRUE(flat->isPlanar());
    EXPECT_TRUE(flat->inPlaneCoords());
    EXPECT_EQ(flat->startParam(), 0.2);
    EXPECT_EQ(flat->endParam(), 0.7);
    KcGePoint3d above;
    KcGePoint3d below;
    arc->evalPoint(0.4, above);
    flat->evalPoint(0.4, below);
    // Projecting onto the plane z = 0 keeps x and y and drops the height of 3.
    expectPoint(below, above.x, above.y, 0);
}

TEST(BSplineCurve, CopiesAreDeepAndVisitorsSeeASpline)
{
    auto arc = makeRationalQuarterCircle();
    arc->setParamRange(0.1, 0.9);
    arc->setMarker(7);
    std::unique_ptr<KyQx> copy(arc->clone());
    ASSERT_NE(copy, nullptr);
    auto* spline = static_cast<KyYtx*>(copy.get());
    // The clone has its own points and weights and copies the range and the marker.
    EXPECT_NE(spline->points(), arc->points());
    EXPECT_NE(spline->weights(), arc->weights());
    EXPECT_EQ(spline->startParam(), 0.1);
    EXPECT_EQ(spline->endParam(), 0.9);
    EXPECT_EQ(spline->marker(), 7);
    KyQx* asSpline = nullptr;
    // toSpline allocates a new curve of kind 5, which the caller deletes.
    ASSERT_EQ(arc->toSpline(0.01, asSpline), 0);
    EXPECT_EQ(asSpline->kind(), 5);
    delete asSpline;

    SplineVisitRecorder visitor;
    // accept calls visitSplineCurve, while acceptTyped calls visitSpline.
    ASSERT_EQ(arc->accept(visitor), 0);
    EXPECT_EQ(visitor.last, "general");
    ASSERT_EQ(arc->acceptTyped(visitor), 0);
    EXPECT_EQ(visitor.last, "typed");

    // swap and reset move the members without copying them.
    int status = -7;
    KyYtx other(*arc, status);
    ASSERT_EQ(status, 0);
    auto plain = makeClampedCubic();
    // swap exchanges the members together with the range, so plain becomes rational and starts at
    // 0.1.
    other.swap(*plain);
    EXPECT_FALSE(other.isRational());
    EXPECT_TRUE(plain->isRational());
    EXPECT_EQ(plain->startParam(), 0.1);
    const KyCZSz* knots = other.knots();
    const KyDSz* points = other.points();
    // reset detaches the knots and points without deleting them, which is why the test deletes
    // them afterwards. The empty curve reports planar with an end of 0.
    ASSERT_EQ(other.reset(), 0);
    EXPECT_EQ(other.points(), nullptr);
    EXPECT_TRUE(other.isPlanar());
    EXPECT_EQ(other.endParam(), 0);
    delete knots;
    delete points;
}
