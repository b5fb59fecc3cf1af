/*
 * Checks the free geometry helpers against values worked by hand: overflow-resistant lengths, 2D
 * angles, perpendiculars, normalisation with a floor, matrix classification, projective
 * transforms, interval intersection and comparison, angle wrapping, half turns about a line,
 * ellipse-arc boxes and line/plane intersection. The anonymous-namespace helpers build bounded
 * intervals and compare points and boxes one component at a time within a tolerance. The tests
 * share no state. A default KcGeMatrix3d acts as the identity here, as the projective case shows.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "KyBase.h"
#include "geometry/KgeGeometryHelpers.h"
#include "geometry/KgeLine3d.h"

namespace
{
constexpr double kPi = KyBase::kPI;

// Starts from the unbounded interval and sets both ends, so the result is bounded below and above
// at exactly the given limits.
KcGeInterval bounded(double lower, double upper)
{
    KcGeInterval interval = kgeUnboundedInterval();
    interval.setBounded(lower, upper);
    return interval;
}

void expectPoint(const KcGePoint3d& p, double x, double y, double z, double tol = 1e-12)
{
    EXPECT_NEAR(p.x, x, tol);
    EXPECT_NEAR(p.y, y, tol);
    EXPECT_NEAR(p.z, z, tol);
}

// Expected values run minX, minY, minZ, maxX, maxY, maxZ, which is the order of the brace lists in
// the ellipse tests.
void expectBox(const KgeBox3d& box, const double (&expected)[6], double tol = 1e-12)
{
    EXPECT_NEAR(box.minX, expected[0], tol);
    EXPECT_NEAR(box.minY, expected[1], tol);
    EXPECT_NEAR(box.minZ, expected[2], tol);
    EXPECT_NEAR(box.maxX, expected[3], tol);
    EXPECT_NEAR(box.maxY, expected[4], tol);
    EXPECT_NEAR(box.maxZ, expected[5], tol);
}
} // namespace

TEST(KgeGeometryHelpers, SafeLengthSurvivesHugeComponentsAndZero)
{
    // Squaring 1e200 would overflow to infinity, so getting sqrt(2)·1e200 shows the length is
    // formed without squaring the raw components. Dividing by 1e200 brings the result into a range
    // where the tight tolerance means something.
    EXPECT_NEAR(safeLength3d(KcGeVector3d(1e200, 1e200, 0.0)) / 1e200, std::sqrt(2.0), 1e-15);
    EXPECT_EQ(safeLength3d(KcGeVector3d()), 0.0);
    EXPECT_NEAR(safeLength2d(KcGeVector2d(-3e200, 4e200)) / 1e200, 5.0, 1e-14);
    EXPECT_DOUBLE_EQ(safeLength2d(KcGeVector2d(3.0, 4.0)), 5.0);
}

TEST(KgeGeometryHelpers, Angle2dCoversAxesAndTheZeroVector)
{
    // Angles fall in [0, 2π): (1, −1) gives 7π/4 rather than −π/4. The zero vector is expected to
    // give 3π/2, the same as (0, −1).
    const struct {
        double x, y, angle;
    } cases[] = {
        {0.0, 0.0, 3 * kPi / 2}, {-1.0, 0.0, kPi},     {0.0, 1.0, kPi / 2}, {0.0, -1.0, 3 * kPi / 2},
        {1.0, 0.0, 0.0},         {1.0, -1.0, 7 * kPi / 4}, {-1.0, 1.0, 3 * kPi / 4},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(angle2d(KcGeVector2d(c.x, c.y)), c.angle, 1e-15) << c.x << ", " << c.y;
}

TEST(KgeGeometryHelpers, Perpendicular3dSwitchesNearTheZAxis)
{
    // A vector along z gets the x axis as its perpendicular, and one along x gets the y axis.
    expectPoint(perpendicular3d(KcGeVector3d(0, 0, 1)).asPoint(), 1, 0, 0);
    expectPoint(perpendicular3d(KcGeVector3d(1, 0, 0)).asPoint(), 0, 1, 0);
    // Not normalised afterwards: only the unit vector's components are used.
    expectPoint(perpendicular3d(KcGeVector3d(0, 0, 5)).asPoint(), 1, 0, 0);
    const KcGeVector3d slanted(1, 2, 3);
    // For a general direction only orthogonality is checked, not which perpendicular is chosen.
    EXPECT_NEAR(perpendicular3d(slanted).dotProduct(slanted), 0.0, 1e-15);
}

TEST(KgeGeometryHelpers, NormalisationRespectsItsFloor)
{
    KcGeVector2d small(1e-11, 0.0);
    // The length 1e-11 is below the floor 1e-10, so the result is 0 and the vector keeps its
    // components.
    EXPECT_EQ(normaliseGetLength2d(small, 1e-10), 0.0);
    EXPECT_EQ(small.x, 1e-11);
    int status = -1;
    // Status 1 reports a length below the floor. The 3D case below reports 0 for success.
    normalise2dStatus(small, 1e-10, status);
    EXPECT_EQ(status, 1);
    KcGeVector3d v(0.0, 3.0, 4.0);
    // (0, 3, 4) has length 5 and is scaled in place to (0, 0.6, 0.8).
    EXPECT_DOUBLE_EQ(normaliseGetLength3d(v, 1e-10), 5.0);
    EXPECT_DOUBLE_EQ(v.z, 0.8);
    normalise3dStatus(v, 1e-10, status);
    EXPECT_EQ(status, 0);
    // (3e-8, 4e-8) has length 5e-8. A limit just above it counts as zero, and a limit just below
    // does not.
    EXPECT_TRUE(isZeroLength2d(KcGeVector2d(3e-8, 4e-8), 5.001e-8));
    EXPECT_FALSE(isZeroLength3d(KcGeVector3d(3e-8, 4e-8, 0.0), 4.999e-8));
}

TEST(KgeGeometryHelpers, SimilarityNeedsUniformScaleAndRightAngles)
{
    // A rotation by 0.5 rad scaled by 2 in x and y, with z also scaled by 2, so the scale is
    // uniform. The translation in column 3 has no bearing on similarity.
    const double c = std::cos(0.5) * 2.0;
    const double s = std::sin(0.5) * 2.0;
    KcGeMatrix3d rotationScale;
    rotationScale(0, 0) = c;
    rotationScale(0, 1) = -s;
    rotationScale(1, 0) = s;
    rotationScale(1, 1) = c;
    rotationScale(2, 2) = 2.0;
    rotationScale(0, 3) = 7.0;
    EXPECT_TRUE(isSimilarity(rotationScale, 1e-10));

    // Only the y scale changes, so the scale is not uniform.
    KcGeMatrix3d stretch;
    stretch(1, 1) = 2.0;
    EXPECT_FALSE(isSimilarity(stretch, 1e-10));

    // Both columns have unit length, (1, 0) and (0.5, √0.75), but they are 60° apart, so the
    // right-angle test fails.
    KcGeMatrix3d sheared;
    sheared(0, 1) = 0.5;
    sheared(1, 1) = std::sqrt(0.75);
    EXPECT_FALSE(isSimilarity(sheared, 1e-10));
}

TEST(KgeGeometryHelpers, PerspectiveLooksAtTheFirstThreeEntriesOfTheLastRow)
{
    KcGeMatrix3d mat;
    mat(3, 3) = 5.0;
    // Row 3 holds only the 5 in its last entry; that entry alone does not count as perspective.
    EXPECT_FALSE(hasPerspective(mat, 1e-10));
    mat(3, 1) = 1e-6;
    EXPECT_TRUE(hasPerspective(mat, 1e-10));
    // w = 1e-6·2 + 5 = 5.000002, and each coordinate is divided by w.
    expectPoint(transformPointProjective(KcGePoint3d(1, 2, 3), mat), 1 / 5.000002, 2 / 5.000002, 3 / 5.000002);
}

TEST(KgeGeometryHelpers, IntervalIntersectionTable)
{
    // Preset to [−9, 9], so the checks below can see whether the call writes out.
    KcGeInterval out = bounded(-9, 9);
    EXPECT_FALSE(intersectIntervals(kgeUnboundedInterval(), kgeUnboundedInterval(), out));
    ASSERT_TRUE(intersectIntervals(bounded(0, 2), bounded(1, 5), out));
    EXPECT_EQ(out.lowerBound(), 1.0);
    EXPECT_EQ(out.upperBound(), 2.0);
    EXPECT_FALSE(intersectIntervals(bounded(0, 1), bounded(2, 3), out));
    // A lower-bound difference of 5e-11 still counts as equal.
    EXPECT_TRUE(intervalsEqual(bounded(0, 1), bounded(5e-11, 1)));
    EXPECT_FALSE(intervalsEqual(bounded(0, 1), kgeUnboundedInterval()));
    EXPECT_TRUE(lowerBoundsEqual(kgeUnboundedInterval(), kgeUnboundedInterval()));
    EXPECT_FALSE(upperBoundsEqual(bounded(0, 1), kgeUnboundedInterval()));
}

TEST(KgeGeometryHelpers, NormaliseAngleLandsInTheHalfOpenWindow)
{
    // The results fit the window [second − period/2, second + period/2). With a second argument of
    // π the window is [0, 2π), so 7π/2 − 2π = 3π/2 and 2π wraps to 0. With a second argument of 0,
    // −100.5π + 50·2π = −π/2.
    EXPECT_NEAR(normaliseAngle(7 * kPi / 2, kPi, 2 * kPi), 3 * kPi / 2, 1e-14);
    EXPECT_EQ(normaliseAngle(0.0, kPi, 2 * kPi), 0.0);
    EXPECT_NEAR(normaliseAngle(2 * kPi, kPi, 2 * kPi), 0.0, 1e-15);
    EXPECT_NEAR(normaliseAngle(-100.5 * kPi, 0.0, 2 * kPi), -kPi / 2, 1e-12);
    // A period of 0 has no window: the angle comes back unchanged.
    EXPECT_EQ(normaliseAngle(3.0, 1.0, 0.0), 3.0);
}

TEST(KgeGeometryHelpers, LineMirrorIsTheHalfTurnAboutTheLine)
{
    // A half turn about the x axis negates y and z.
    const KcGeMatrix3d aboutX = lineMirrorMatrix(KgeLine3d(KcGePoint3d(0, 0, 0), KcGePoint3d(1, 0, 0)));
    expectPoint(KcGePoint3d(1, 2, 3).transformBy(aboutX), 1, -2, -3);

    // The line runs through (1, 0, 0) along (1, 1, 0). (2, 0, 0) is offset by (0.5, 0.5) along the
    // line and (0.5, −0.5) across it. Flipping the cross part gives (1, 0, 0) + (0, 1, 0).
    const KcGeMatrix3d diagonal = lineMirrorMatrix(KgeLine3d(KcGePoint3d(1, 0, 0), KcGePoint3d(2, 1, 0)));
    expectPoint(KcGePoint3d(2, 0, 0).transformBy(diagonal), 1, 1, 0);

    // A line through two equal points gives a matrix that leaves points where they are.
    const KcGeMatrix3d none = lineMirrorMatrix(KgeLine3d(KcGePoint3d(4, 5, 6), KcGePoint3d(4, 5, 6)));
    expectPoint(KcGePoint3d(1, 2, 3).transformBy(none), 1, 2, 3);
}

TEST(KgeGeometryHelpers, EllipseArcBoxFindsInteriorExtremaOnly)
{
    const KcGePoint3d centre;
    const KcGeVector3d u(1, 0, 0), v(0, 1, 0);
    // The full circle spans the unit square. The quarter arc from 0 to π/2 has no interior
    // extremum, so its box comes from its end points (1, 0) and (0, 1).
    expectBox(ellipseArcBox3d(centre, u, v, 1, 1, 0, 2 * kPi, nullptr), {-1, -1, 0, 1, 1, 0});
    expectBox(ellipseArcBox3d(centre, u, v, 1, 1, 0, kPi / 2, nullptr), {0, 0, 0, 1, 1, 0});
    // With radii 2 and 1, the end points are (±√2, √0.5). The top y = 1 comes from the interior
    // extremum at π/2.
    expectBox(ellipseArcBox3d(centre, u, v, 2, 1, kPi / 4, 3 * kPi / 4, nullptr),
              {-std::sqrt(2.0), std::sqrt(0.5), 0, std::sqrt(2.0), 1, 0});

    // The matrix moves the box by (10, 0, −1).
    KcGeMatrix3d shift;
    shift(0, 3) = 10.0;
    shift(2, 3) = -1.0;
    expectBox(ellipseArcBox3d(centre, u, v, 1, 1, 0, kPi / 2, &shift), {10, 0, -1, 11, 1, -1});

    // Circle of radius 2 about (1, 1) from π to 3π/2. The end points are (−1, 1) and (1, −1), and
    // there is no interior extremum between them.
    const KgeBox2d flat = ellipseArcBox2d(KcGePoint2d(1, 1), KcGeVector2d(1, 0), KcGeVector2d(0, 1), 2, 2, kPi,
                                          3 * kPi / 2, nullptr);
    EXPECT_NEAR(flat.minX, -1, 1e-12);
    EXPECT_NEAR(flat.minY, -1, 1e-12);
    EXPECT_NEAR(flat.maxX, 1, 1e-12);
    EXPECT_NEAR(flat.maxY, 1, 1e-12);
}

TEST(KgeGeometryHelpers, LinePlaneIntersectionReportsLinesInThePlane)
{
    const KcGeTol tol;
    KcGePoint3d out(7, 7, 7);
    bool inPlane = true;
    // The first pair is the plane z = 2 (a point and a normal), and the second is the line through
    // (1, 1, 0) along (0, 1, 1). At t = 2 the line reaches (1, 3, 2).
    ASSERT_TRUE(intersectLinePlane(KcGePoint3d(0, 0, 2), KcGeVector3d(0, 0, 1), KcGePoint3d(1, 1, 0),
                                   KcGeVector3d(0, 1, 1), inPlane, out, tol));
    EXPECT_FALSE(inPlane);
    expectPoint(out, 1, 3, 2);

    out = KcGePoint3d(7, 7, 7);
    // The line lies in z = 2. The call succeeds with inPlane set, and out is left untouched, as
    // the zero tolerance shows.
    EXPECT_TRUE(intersectLinePlane(KcGePoint3d(0, 0, 2), KcGeVector3d(0, 0, 1), KcGePoint3d(1, 1, 2),
                                   KcGeVector3d(1, 0, 0), inPlane, out, tol));
    EXPECT_TRUE(inPlane);
    expectPoint(out, 7, 7, 7, 0.0);

    // The parallel line at z = 3 misses the plane. inPlane is cleared and out is left as it was.
    EXPECT_FALSE(intersectLinePlane(KcGePoint3d(0, 0, 2), KcGeVector3d(0, 0, 1), KcGePoint3d(1, 1, 3),
                                    KcGeVector3d(1, 0, 0), inPlane, out, tol));
    EXPECT_FALSE(inPlane);
    expectPoint(out, 7, 7, 7, 0.0);
}
