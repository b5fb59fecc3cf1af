/*
 * Tests the kind codes, copying and intervals of the 2D curve classes, their uniform and range
 * sampling, KgeKnotVector insertion, search and removal, and adaptive sampling of 3D curves. Three
 * local KgeCurve3d subclasses override only evalPoint, so getSamplePoints runs through the base
 * class. The subclasses are a smooth parabola, a curve with one kink, and a parabola that yields
 * NaN inside a chosen parameter range while counting its evaluations.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "KyBase.h"
#include "geometry/KgeCircArc.h"
#include "geometry/KgeCircArc3d.h"
#include "geometry/KgeEllipArcReal.h"
#include "geometry/KgeGeometryHelpers.h"
#include "geometry/KgeKnotVector.h"
#include "geometry/KgeLine.h"
#include "geometry/KgeLine3d.h"
#include "geometry/KgeLineSeg.h"
#include "geometry/KgePlane.h"
#include "geometry/KgeRay.h"

namespace
{
// A 3D test curve: the parabola (t, k t^2, 0).
class Parabola3d : public KgeCurve3d
{
public:
    // With k = 0 this is a straight line, used by the flat-piece test.
    explicit Parabola3d(double k) : m_k(k) {}
    bool evalPoint(double param, KcGePoint3d& pnt) const override
    {
        pnt = KcGePoint3d(param, m_k * param * param, 0.0);
        return true;
    }

private:
    double m_k;
};

// A 3D test curve with one kink: (t, |t - c|, 0).
class Kink3d : public KgeCurve3d
{
public:
    // The corner lies at t = c. The recursion test uses c = 1/3, which halving [0, 1] never
    // reaches exactly.
    explicit Kink3d(double c) : m_c(c) {}
    bool evalPoint(double param, KcGePoint3d& pnt) const override
    {
        pnt = KcGePoint3d(param, std::fabs(param - m_c), 0.0);
        return true;
    }

private:
    double m_c;
};

// The parabola (t, t^2, 0), but with no number at parameters in [from, to];
// it counts its evaluations.
class Hole3d : public KgeCurve3d
{
public:
    Hole3d(double from, double to) : m_from(from), m_to(to) {}
    bool evalPoint(double param, KcGePoint3d& pnt) const override
    {
        // mutable lets the const evalPoint count calls; one test uses the count to bound the
        // sampler's work.
        ++evaluations;
        // It still returns true, so a hole shows only as a NaN y coordinate that the sampler must
        // notice.
        const double y = param >= m_from && param <= m_to ? std::nan("") : param * param;
        pnt = KcGePoint3d(param, y, 0.0);
        return true;
    }
    mutable int evaluations = 0;

private:
    double m_from;
    double m_to;
};
} // namespace

TEST(KgeObjectModel, KindCodesOfTheConcreteClasses)
{
    const KcGePoint2d a(0, 0), b(1, 2);
    const struct {
        const char* name;
        int32_t kind;
        int32_t expected;
    } cases[] = {
        {"KgeCircArc", KgeCircArc().kind(), 7},
        {"KgeCircArc from three points", KgeCircArc(a, KcGePoint2d(1, 1), KcGePoint2d(2, 0)).kind(), 7},
        {"KgeEllipArc", KgeEllipArc().kind(), 7},
        {"KgeEllipArcReal", KgeEllipArcReal().kind(), 11},
        {"KgeEllipArcReal with radii", KgeEllipArcReal(a, KcGeVector2d(1, 0), KcGeVector2d(0, 1), 2, 1, 0, 1).kind(), 11},
        {"KgeLineSeg", KgeLineSeg().kind(), 17},
        {"KgeLineSeg from points", KgeLineSeg(a, b).kind(), 17},
        {"KgeLine", KgeLine(a, b).kind(), 15},
        {"KgeRay", KgeRay(a, b).kind(), 15},
        {"KgeLinear", KgeLinear().kind(), 15},
        {"KgePlane", KgePlane(0, 0, 1, 0).kind(), 19},
        {"KgeLine3d", KgeLine3d(KcGePoint3d(), KcGePoint3d(1, 0, 0)).kind(), 0},
        {"KgeCircArc3d", KgeCircArc3d().kind(), 0},
    };
    // The 3D classes report kind 0.
    for (const auto& c : cases)
        EXPECT_EQ(c.kind, c.expected) << c.name;
    EXPECT_TRUE(Kge::isLinearKind(13) && Kge::isLinearKind(15) && Kge::isLinearKind(17) && Kge::isLinearKind(21));
    EXPECT_FALSE(Kge::isLinearKind(7) || Kge::isLinearKind(11) || Kge::isLinearKind(25));
}

TEST(KgeObjectModel, CopyGivesTheConcreteClassOrNull)
{
    const KcGePoint2d a(0, 0), b(1, 2);
    // These classes give null from copy, so a caller cannot assume a copy exists.
    EXPECT_EQ(KgeLine(a, b).copy(), nullptr);
    EXPECT_EQ(KgeRay(a, b).copy(), nullptr);
    EXPECT_EQ(KgeLinear().copy(), nullptr);
    EXPECT_EQ(KgeLine3d(KcGePoint3d(), KcGePoint3d(1, 0, 0)).copy(), nullptr);
    EXPECT_EQ(KgeCircArc3d().copy(), nullptr);
    EXPECT_EQ(KgePlane(0, 0, 1, 0).copy(), nullptr);

    KgeLineSeg seg(a, b);
    KcGeInterval range = kgeUnboundedInterval();
    range.setBounded(0.25, 0.5);
    // The interval is bounded to [0.25, 0.5] before copying, so the compared segment is not in its
    // default state.
    seg.setInterval(range);
    std::unique_ptr<KgeCurve> segCopy(seg.copy());
    ASSERT_NE(dynamic_cast<KgeLineSeg*>(segCopy.get()), nullptr);
    EXPECT_TRUE(segCopy->isEqualTo(seg, KcGeTol()));

    const KgeCircArc arc(KcGePoint2d(1, 1), 3.0, 0.5, 2.0, KcGeVector2d(0, 1), true);
    std::unique_ptr<KgeCurve> arcCopy(arc.copy());
    ASSERT_NE(dynamic_cast<KgeCircArc*>(arcCopy.get()), nullptr);
    EXPECT_TRUE(arcCopy->isEqualTo(arc, KcGeTol()));
}

TEST(KgeObjectModel, UnboundedLinesLeaveTheCallersIntervalAlone)
{
    const KcGePoint2d a(0, 0), b(1, 2);
    const KgeLine line(a, b);
    const KgeRay ray(a, b);
    for (const KgeCurve* curve : {static_cast<const KgeCurve*>(&line), static_cast<const KgeCurve*>(&ray)}) {
        KcGeInterval interval = kgeUnboundedInterval();
        // set stores 3 and 4 without marking either side bounded. The line and the ray then leave
        // all of it as given, including the 1e-12 tolerance from kgeUnboundedInterval.
        interval.set(3.0, 4.0);
        curve->getInterval(interval);
        EXPECT_EQ(interval.lowerBound(), 3.0);
        EXPECT_EQ(interval.upperBound(), 4.0);
        EXPECT_FALSE(interval.isBoundedBelow());
        EXPECT_FALSE(interval.isBoundedAbove());
        EXPECT_DOUBLE_EQ(interval.tolerance(), 1e-12);
    }
}

TEST(KgeObjectModel, UniformPointsNeedTwoBoundsAndSkipTheClosingPoint)
{
    KcArray<KcGePoint2d> points;
    // The sentinel point shows that the array is emptied even when nothing is produced.
    points.append(KcGePoint2d(9, 9));
    const KgeCircArc circle(KcGePoint2d(0, 0), 1.0);
    circle.getUniformPoints(1, points);
    EXPECT_TRUE(points.isEmpty());

    points.append(KcGePoint2d(9, 9));
    // An unbounded line gives no points, even for a count of 5.
    KgeLine(KcGePoint2d(0, 0), KcGePoint2d(1, 0)).getUniformPoints(5, points);
    EXPECT_TRUE(points.isEmpty());

    // A count of 4 on the full circle gives 0, 2π/3 and 4π/3; the fourth point would repeat the
    // first and is skipped.
    circle.getUniformPoints(4, points);
    ASSERT_EQ(points.length(), 3);
    EXPECT_NEAR(points[1].x, std::cos(2 * KyBase::kPI / 3), 1e-15);
    EXPECT_NEAR(points[2].y, std::sin(4 * KyBase::kPI / 3), 1e-15);

    // The open segment keeps its end: a count of 3 gives (0, 0), (1, 2) and (2, 4).
    KgeLineSeg(KcGePoint2d(0, 0), KcGePoint2d(2, 4)).getUniformPoints(3, points);
    ASSERT_EQ(points.length(), 3);
    EXPECT_EQ(points[1].x, 1.0);
    EXPECT_EQ(points[2].y, 4.0);
}

TEST(KgeObjectModel, SampleRangeEmptiesBothArraysFirst)
{
    KcArray<KcGePoint2d> points;
    KcArray<double> params;
    points.append(KcGePoint2d(9, 9));
    params.append(9.0);
    const KgeLineSeg seg(KcGePoint2d(0, 0), KcGePoint2d(2, 0));
    // The segment's parameter runs 0 to 1 from (0, 0) to (2, 0). A straight piece yields only its
    // two ends, and the sentinels are gone from both arrays.
    ASSERT_TRUE(seg.getSampleRange(0.0, 1.0, 0.1, points, &params));
    ASSERT_EQ(points.length(), 2);
    EXPECT_EQ(points[1].x, 2.0);
    EXPECT_EQ(params[0], 0.0);
    EXPECT_EQ(seg.pointAtFraction(0.5).x, 1.0);
    // The closest point to (5, 3) is clamped to the segment end (2, 0).
    EXPECT_EQ(seg.closestPointTo(KcGePoint2d(5, 3)).x, 2.0);
}

TEST(KgeKnotVector, InsertPlacesEqualValuesFirstAndKeepsOrder)
{
    const double values[] = {1.0, 2.0, 2.0, 3.0};
    // With a tolerance of 0.5, 2.0 goes before the existing 2.0s at index 1, 0.5 goes to the
    // front, and 9.0 goes after all 6 at index 6.
    KgeKnotVector knots(4, values, 0.5);
    EXPECT_EQ(knots.insert(2.0), 1);
    EXPECT_EQ(knots.insert(0.5), 0);
    EXPECT_EQ(knots.insert(9.0), 6);
    ASSERT_EQ(knots.length(), 7);
    for (int i = 1; i < knots.length(); ++i)
        EXPECT_LE(knots[i - 1], knots[i]);

    KgeKnotVector zeros;
    zeros.insert(0.0);
    // -0.0 compares equal to 0.0 and equal values go first, so the later -0.0 ends at index 0.
    zeros.insert(-0.0);
    EXPECT_TRUE(std::signbit(zeros[0]));
    EXPECT_FALSE(std::signbit(zeros[1]));
}

TEST(KgeKnotVector, ContainsNeedsAValueStrictlyWithinTolerance)
{
    const double values[] = {1.0, 3.0};
    const KgeKnotVector knots(2, values, 0.5);
    // With a tolerance of 0.5, 1.5 and 0.5 are exactly 0.5 from the knot 1 and are rejected. 2.0
    // is 1 from both knots.
    EXPECT_FALSE(knots.contains(1.5));
    EXPECT_FALSE(knots.contains(0.5));
    EXPECT_TRUE(knots.contains(1.25));
    EXPECT_TRUE(knots.contains(2.75));
    EXPECT_FALSE(knots.contains(2.0));
    EXPECT_FALSE(KgeKnotVector().contains(0.0));
}

TEST(KgeKnotVector, RemoveAtIgnoresIndicesOutOfRange)
{
    const double values[] = {1.0, 2.0, 3.0};
    KgeKnotVector knots(3, values);
    // removeAt returns the vector, so the calls chain; -1 and 3 fall outside [0, 2] and are
    // ignored.
    knots.removeAt(-1).removeAt(3);
    EXPECT_EQ(knots.length(), 3);
    knots.removeAt(1);
    ASSERT_EQ(knots.length(), 2);
    EXPECT_EQ(knots.last(), 3.0);
    // Without a given tolerance the vector uses 1e-9.
    EXPECT_DOUBLE_EQ(knots.tolerance(), 1e-9);
    EXPECT_EQ(KgeKnotVector().data(), nullptr);

    KgeKnotVector copy(0.25);
    // Assignment copies the tolerance too, replacing 0.25.
    copy = knots;
    EXPECT_EQ(copy.length(), 2);
    EXPECT_EQ(copy.tolerance(), 1e-9);
}

TEST(KgeCurve3dSampling, FlatPiecesAddNoPoint)
{
    const Parabola3d line(0.0);
    KcArray<KcGePoint3d> points;
    KcArray<double> params;
    // Even at zero tolerance a straight piece adds nothing between its two ends.
    ASSERT_TRUE(line.getSamplePoints(-2.0, 3.0, 0.0, points, &params));
    ASSERT_EQ(points.length(), 2);
    EXPECT_EQ(points[0].x, -2.0);
    EXPECT_EQ(points[1].x, 3.0);
    EXPECT_EQ(params[1], 3.0);
}

TEST(KgeCurve3dSampling, CurvedPiecesMeetTheTolerance)
{
    const Parabola3d parabola(1.0);
    KcArray<KcGePoint3d> points;
    ASSERT_TRUE(parabola.getSamplePoints(0.0, 1.0, 1e-3, points, nullptr));
    // The chord of a parabola piece of width w strays w^2 / 4 at its middle.
    EXPECT_EQ(points.length(), 17);
    // A width of 1/8 strays 1/64 > 1e-3, while 1/16 strays 1/1024 ≤ 1e-3. That gives 16 equal
    // pieces and 17 points.
    for (int i = 1; i < points.length(); ++i)
        EXPECT_NEAR(points[i].x - points[i - 1].x, 1.0 / 16, 1e-15);
}

TEST(KgeCurve3dSampling, RecursionStopsAfterTwentyOneLevels)
{
    // Only the piece holding the kink is ever bent, so it splits on every level
    // and the finest step shows the deepest level reached: pieces of level 20 are
    // split once more, those of level 21 no longer.
    const Kink3d kink(1.0 / 3.0);
    KcArray<KcGePoint3d> points;
    KcArray<double> params;
    ASSERT_TRUE(kink.getSamplePoints(0.0, 1.0, 0.0, points, &params));
    ASSERT_EQ(params.length(), points.length());
    // Only the kink's piece keeps splitting, about two points per level, so a zero tolerance still
    // stays under 100 points.
    EXPECT_LT(points.length(), 100);
    double finest = 1.0;
    for (int i = 1; i < params.length(); ++i) {
        ASSERT_GT(params[i], params[i - 1]);
        finest = std::fmin(finest, params[i] - params[i - 1]);
    }
    EXPECT_EQ(finest, std::ldexp(1.0, -21));
}

TEST(KgeCurve3dSampling, ToleranceNoDistanceCanMeetIsAFailureWithNoPoints)
{
    const Parabola3d parabola(1.0);
    // NaN, infinite and negative tolerances fail without touching the sentinel entries in either
    // array.
    for (const double tolerance : {std::nan(""), HUGE_VAL, -HUGE_VAL, -1.0}) {
        SCOPED_TRACE(tolerance);
        KcArray<KcGePoint3d> points;
        KcArray<double> params;
        points.append(KcGePoint3d(9, 9, 9));
        params.append(9.0);
        EXPECT_FALSE(parabola.getSamplePoints(0.0, 1.0, tolerance, points, &params));
        EXPECT_EQ(points.length(), 1);
        EXPECT_EQ(params.length(), 1);
    }
}

TEST(KgeCurve3dSampling, SamplingStopsAtTheFirstPointThatIsNoNumber)
{
    struct Case
    {
        const char* what;
        double from;
        double to;
    };
    // The holes cover the start parameter, the end parameter and the interior [0.6, 0.61].
    const Case cases[] = {{"at the start", 0.0, 0.0}, {"at the end", 1.0, 1.0}, {"inside", 0.6, 0.61}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Hole3d curve(c.from, c.to);
        KcArray<KcGePoint3d> points;
        KcArray<double> params;
        points.append(KcGePoint3d(9, 9, 9));
        EXPECT_FALSE(curve.getSamplePoints(0.0, 1.0, 1e-3, points, &params));
        // A failure leaves both arrays as they were given: one sentinel point and no parameters.
        EXPECT_EQ(points.length(), 1);
        EXPECT_EQ(params.length(), 0);
        // A few levels down to the hole, not the hundred thousand evaluations
        // of splitting the hole to the depth limit (a NaN distance is never
        // within the tolerance).
        EXPECT_LT(curve.evaluations, 1000);
    }
}

TEST(KgeCurve3dSampling, CurvesWithoutGeometrySampleToTwoZeroPoints)
{
    KcArray<KcGePoint3d> points;
    KcArray<double> params;
    // A default KgeCircArc3d still succeeds, giving two points at the origin.
    ASSERT_TRUE(KgeCircArc3d().getSamplePoints(0.0, 1.0, 0.01, points, &params));
    ASSERT_EQ(points.length(), 2);
    EXPECT_EQ(points[0].distanceTo(KcGePoint3d()), 0.0);
    EXPECT_EQ(points[1].distanceTo(KcGePoint3d()), 0.0);

    const KgeLine3d line(KcGePoint3d(1, 1, 1), KcGePoint3d(3, 1, 1));
    KgeBox3d box;
    line.boundBlock(box);
    // boundBlock leaves the box at its 1e20 marker, and totalLength gives 0; direction is still
    // (1, 0, 0), from (1, 1, 1) to (3, 1, 1).
    EXPECT_EQ(box.minX, 1e20);
    EXPECT_EQ(line.totalLength(), 0.0);
    EXPECT_EQ(line.direction().x, 1.0);
}
