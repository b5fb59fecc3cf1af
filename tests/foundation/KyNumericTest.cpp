/*
 * Checks the angle helpers in KyT: NormalizerAng with its eleven-decimal turn, NormalizeAngPrecise
 * with the full 2pi and its usable flag, NormalizeAngWithinTurn, the ellipse parameter, and arc
 * intersections. It also checks the real-number and tolerance tests. Tables pair each input with
 * its expected result, and each failure message names the input.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "KyNumeric.h"

TEST(KyAngles, NormalizeIntoOneTurnAndEndsAfterStarts)
{
    const struct
    {
        double in;
        double out;
    } starts[] = {
        {-0.5, 5.78318530716}, {7.0, 0.71681469284}, {0.0, 0.0}, {6.28318530716, 6.28318530716},
        {6.2831853073, 0.00000000014}, {2e6, 0.0}, {-2e6, 0.0},
    };
    // Starts fold into one turn of 6.28318530716: -0.5 becomes 5.78318530716, 7.0 becomes
    // 0.71681469284, and 6.2831853073 leaves 0.00000000014. A start of exactly one turn is kept,
    // while 2e6 and -2e6 are set to 0.
    for (const auto& c : starts) {
        double start = c.in;
        KyT::NormalizerAng(&start, nullptr);
        EXPECT_NEAR(start, c.out, 1e-11) << c.in;
    }

    double start = 1000000.0;
    KyT::NormalizerAng(&start, nullptr);
    EXPECT_GE(start, 0.0) << "the largest accepted start still lands in one turn";
    EXPECT_LT(start, 6.28318530716);

    double end = 3.0;
    start = 2e6;
    // A start that is rejected and set to 0 ends the call, so the end keeps 3.0. NaN is handled
    // the same way.
    KyT::NormalizerAng(&start, &end);
    EXPECT_EQ(start, 0.0);
    EXPECT_EQ(end, 3.0) << "an invalid start leaves the end alone";
    start = std::numeric_limits<double>::quiet_NaN();
    KyT::NormalizerAng(&start, &end);
    EXPECT_EQ(start, 0.0);
    EXPECT_EQ(end, 3.0);

    start = 6.0;
    end = 0.5;
    // An end below the start is raised by one turn: 0.5 + 6.28318530716 = 6.78318530716.
    KyT::NormalizerAng(&start, &end);
    EXPECT_EQ(start, 6.0);
    EXPECT_NEAR(end, 6.78318530716, 1e-12);

    start = 1.0;
    end = std::numeric_limits<double>::infinity();
    KyT::NormalizerAng(&start, &end);
    EXPECT_EQ(end, 0.0) << "an invalid end becomes 0 and is not raised above the start";
    // A null start with a valid end pointer is accepted.
    KyT::NormalizerAng(nullptr, &end);
}

TEST(KyAngles, PreciseNormalizationUsesTheFullTurnAndTellsUsableAngles)
{
    const double pi = 3.141592653589793;
    const double twoPi = 6.283185307179586;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct
    {
        double in;
        double out;
        bool usable;
    } angles[] = {
        {-pi / 2, 3 * pi / 2, true},
        {7.0, 7.0 - twoPi, true},
        {twoPi, twoPi, true}, // kept: only angles from 2pi + 1e-10 on lose a turn
        {twoPi + 2e-10, 2e-10, true},
        {-5e-11, -5e-11, true},
        {12345.0, std::fmod(12345.0, twoPi), true},
        {1e7, 0.0, true}, // finite but too large: set to 0, yet usable
        {-1e7, 0.0, true},
        {nan, 0.0, false},
        {inf, 0.0, false},
        {-inf, 0.0, false},
        {1e-310, 0.0, false},
    };
    // Only angles from 2pi + 1e-10 on lose a turn, and small negatives such as -5e-11 are kept.
    // Finite values that are too large become 0 yet still count as usable. NaN, the infinities and
    // the subnormal 1e-310 become 0 and report false.
    for (const auto& c : angles) {
        double angle = c.in;
        EXPECT_EQ(KyT::NormalizeAngPrecise(angle), c.usable) << c.in;
        EXPECT_NEAR(angle, c.out, 1e-9) << c.in;
    }

    double start = 3 * pi / 2;
    double end = pi / 2;
    // Start 3pi/2 with end pi/2: the end lies below the start, so it becomes pi/2 + 2pi = 5pi/2.
    EXPECT_TRUE(KyT::NormalizeAngPrecise(start, &end));
    EXPECT_DOUBLE_EQ(end, 5 * pi / 2) << "an end below the start is raised by a turn";

    const struct
    {
        double start;
        double end;
        double startOut;
        double endOut;
        bool usable;
    } pairs[] = {
        {nan, 1.0, 0.0, 1.0, false}, // the first angle ends the call
        {2e7, 1.0, 0.0, 1.0, true},
        {1.0, nan, 1.0, 0.0, false}, // the second becomes 0 and is not raised
        {1.0, -3e6, 1.0, 0.0, true},
    };
    // The start is checked first, and an unusable start returns false at once and leaves the end
    // alone. An oversized but finite angle is still set to 0 and reported usable. A zeroed end is
    // never raised by a turn, even when it then lies below the start, as 1.0 with -3e6 shows.
    for (const auto& c : pairs) {
        double first = c.start;
        double second = c.end;
        EXPECT_EQ(KyT::NormalizeAngPrecise(first, &second), c.usable) << c.start << " " << c.end;
        EXPECT_EQ(first, c.startOut);
        EXPECT_EQ(second, c.endOut);
    }
}

TEST(KyAngles, WithinTurnNeverReachesAWholeTurn)
{
    const double pi = 3.141592653589793;
    const double twoPi = 6.283185307179586;
    const struct
    {
        double in;
        double out;
    } angles[] = {
        {0.0, 0.0},
        {twoPi, 0.0}, // what NormalizeAngPrecise keeps at 2pi is no turn
        {twoPi - 5e-11, 0.0},
        {-5e-11, 0.0},
        {-pi / 2, 3 * pi / 2},
        {3 * pi, pi},
        {twoPi - 1e-6, twoPi - 1e-6},
        {1e7, 0.0},
    };
    // Results stay inside [0, 2pi). 2pi, and values within 5e-11 of either end of the turn, snap
    // to 0, and 3pi folds to pi. 2pi - 1e-6 lies far enough from the end to be kept.
    for (const auto& c : angles)
        EXPECT_NEAR(KyT::NormalizeAngWithinTurn(c.in), c.out, 1e-12) << c.in;
    EXPECT_EQ(KyT::NormalizeAngWithinTurn(twoPi), 0.0);
}

TEST(KyAngles, EllipseParameterFollowsTheFlaggedRadii)
{
    // On a circle the parameter is the polar angle.
    for (double a : {0.3, 2.0, 4.0, 5.9}) {
        double t = -1;
        KyT::ComputerEllipseArcAng(a, t, 2.0, 2.0, 0);
        EXPECT_NEAR(t, a, 1e-9) << a;
    }
    // Ellipse with 2 along zero and 1 across: the point at parameter t is (2cos t, sin t).
    const double t = 1.0;
    const double polar = std::atan2(std::sin(t), 2 * std::cos(t));
    double flagged = 0;
    // With flag 1 the radii are read in the other order, so (1.0, 2.0, flag 1) gives the same
    // parameter as (2.0, 1.0, flag 0).
    KyT::ComputerEllipseArcAng(polar, flagged, 1.0, 2.0, 1);
    EXPECT_NEAR(flagged, t, 1e-9);
    double unflagged = 0;
    KyT::ComputerEllipseArcAng(polar, unflagged, 2.0, 1.0, 0);
    EXPECT_NEAR(unflagged, t, 1e-9);
    double lower = 0;
    KyT::ComputerEllipseArcAng(-polar, lower, 2.0, 1.0, 0);
    EXPECT_NEAR(lower, 6.28318530716 - t, 1e-9) << "below the axis the parameter goes past pi";
}

TEST(KyAngles, ArcIntersectionReportsPointsAndSpans)
{
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    // Unit circles centred at the origin and at (1.5, 0) meet where x = 1.5/2 = 0.75 and y =
    // ±sqrt(1 - 0.5625) ≈ ±0.6614378. The upper point comes first.
    EXPECT_EQ(KyT::ComputerIntersectArcAndArc(0, 0, 1, 0, 6.28318530716, 1.5, 0, 1, 0, 6.28318530716, x1, y1, x2, y2),
        15);
    EXPECT_NEAR(x1, 0.75, 1e-12);
    EXPECT_NEAR(y1, 0.6614378277661, 1e-12);
    EXPECT_NEAR(x2, 0.75, 1e-12);
    EXPECT_NEAR(y2, -0.6614378277661, 1e-12);

    // Upper half of arc 1 only; arc 2 only its left quarter around pi.
    EXPECT_EQ(KyT::ComputerIntersectArcAndArc(0, 0, 1, 0, 3.14159265358, 1.5, 0, -1, 2.0, 2.6, x1, y1, x2, y2), 3);
    EXPECT_EQ(KyT::ComputerIntersectArcAndArc(0, 0, 1, 3.5, 6.0, 1.5, 0, 1, 3.5, 4.0, x1, y1, x2, y2), 12);
    EXPECT_EQ(KyT::ComputerIntersectArcAndArc(0, 0, 1, 3.5, 6.0, 1.5, 0, 1, 2.0, 2.6, x1, y1, x2, y2), 6);

    // Tangent circles meet in one point, reported twice.
    EXPECT_EQ(KyT::ComputerIntersectArcAndArc(0, 0, 1, 0, 6.28318530716, 2, 0, 1, 0, 6.28318530716, x1, y1, x2, y2),
        15);
    EXPECT_NEAR(x1, 1.0, 1e-9);
    EXPECT_NEAR(y1, 0.0, 1e-9);
    EXPECT_NEAR(x2, 1.0, 1e-9);

    const struct
    {
        double cx2, r1, r2;
    } misses[] = {{2.5, 1, 1}, {0, 1, 1}, {1, 0, 1}, {1, 1, 0}, {0.2, 3, 1}};
    // Each miss returns -1 and leaves all four outputs at 42, which sum to 168. The misses are
    // circles too far apart, concentric circles, a zero radius, and one circle inside the other
    // (0.2 + 1 < 3).
    for (const auto& m : misses) {
        x1 = y1 = x2 = y2 = 42;
        EXPECT_EQ(KyT::ComputerIntersectArcAndArc(0, 0, m.r1, 0, 1, m.cx2, 0, m.r2, 0, 1, x1, y1, x2, y2), -1)
            << m.cx2 << " " << m.r1 << " " << m.r2;
        EXPECT_EQ(x1 + y1 + x2 + y2, 168.0);
    }
}

TEST(KyNumbers, ValidRealsAreZeroOrNormal)
{
    // isFiniteReal must agree with IsValidReal on every value, including subnormal, infinite and
    // NaN inputs.
    for (double value : {1e-310, std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                         std::numeric_limits<double>::quiet_NaN(), 0.0, 1.0, -1e300})
        EXPECT_EQ(KyT::isFiniteReal(value), KyT::IsValidReal(value)) << value;

    EXPECT_FALSE(KyT::IsValidReal(1e-310));
    EXPECT_FALSE(KyT::IsValidReal(std::numeric_limits<double>::infinity()));
    EXPECT_FALSE(KyT::IsValidReal(-std::numeric_limits<double>::infinity()));
    EXPECT_FALSE(KyT::IsValidReal(std::numeric_limits<double>::quiet_NaN()));
    EXPECT_TRUE(KyT::IsValidReal(0.0));
    EXPECT_TRUE(KyT::IsValidReal(-0.0));
    // The smallest normal double is accepted, while the subnormal 1e-310 is not.
    EXPECT_TRUE(KyT::IsValidReal(2.2250738585072014e-308));
    EXPECT_TRUE(KyT::IsValidReal(-1e300));

    EXPECT_TRUE(KyT::IsNumerical("-12.5"));
    // Only plain decimals count, so an exponent such as 1e5 fails. A null text gets the same
    // answer as an empty one.
    EXPECT_FALSE(KyT::IsNumerical("1e5"));
    EXPECT_EQ(KyT::IsNumerical(nullptr), KyT::IsNumerical(""));
}

TEST(KyNumbers, ToleranceTestsIncludeBothBounds)
{
    struct Case
    {
        double a, b, tol;
        bool equal;
    } cases[] = {
        {1.0, 1.5, 0.5, true}, {1.5, 1.0, 0.5, true}, {1.0, 1.5, 0.25, false}, {1.0, 1.0, 0.0, true},
        {1.0, 1.0 + 1e-9, 1e-10, false},
    };
    // A difference exactly equal to the tolerance still counts as equal in either order, as 1.0
    // and 1.5 with 0.5 show. Values 1e-9 apart with a tolerance of 1e-10 are unequal.
    for (const Case& c : cases) {
        EXPECT_EQ(KyT::IsEqualInline(c.a, c.b, c.tol), c.equal) << c.a << " " << c.b << " " << c.tol;
        EXPECT_EQ(KyT::IsZeroInline(c.a - c.b, c.tol), c.equal) << c.a << " " << c.b << " " << c.tol;
    }
    EXPECT_TRUE(KyT::IsZeroInline(-0.5, 0.5));
    EXPECT_FALSE(KyT::IsZeroInline(-0.5000001, 0.5));
}
