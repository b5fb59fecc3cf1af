/*
 * Exercises the plain value types KcGeVector2d, KcGeVector3d, KcGeVector3dFloat and KcGeScale3d.
 * It covers their defaults and constants, the tolerance-based direction and length tests, and
 * normalisation and angles. It also covers cross and dot products, rotation, mirroring and
 * projection, float to double conversion, and factor-by-factor scale arithmetic. Comparisons
 * without an explicit tolerance use the global KcGeContext::gTol, so its default 1e-7 sets the
 * thresholds in the cases here.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <type_traits>

#include "GeometryTestSupport.h"
#include "KcGeScale3d.h"
#include "KcGeVector2d.h"
#include "KcGeVector3d.h"
#include "KcGeVector3dFloat.h"
#include "KyBase.h"

using KyBase::kPI;

// These compile-time checks break the build if any of these types gains a non-trivial copy, move
// or destructor.
static_assert(std::is_trivially_copyable<KcGeVector2d>::value, "KcGeVector2d must stay a plain value");
static_assert(std::is_trivially_copyable<KcGeVector3d>::value, "KcGeVector3d must stay a plain value");
static_assert(std::is_trivially_copyable<KcGeVector3dFloat>::value, "KcGeVector3dFloat must stay a plain value");
static_assert(std::is_trivially_copyable<KcGeScale3d>::value, "KcGeScale3d must stay a plain value");

// Vectors default to zero and scales default to 1. kIdentity on the vector types is the zero
// vector, and converting a 2d vector to 3d sets z to 0.
TEST(KcGeVector, DefaultsAndConstants)
{
    EXPECT_EQ(KcGeVector2d().x, 0.0);
    EXPECT_EQ(KcGeVector3d().z, 0.0);
    EXPECT_EQ(KcGeVector3dFloat().y, 0.0f);
    EXPECT_EQ(KcGeScale3d().sz, 1.0);
    EXPECT_EQ(KcGeScale3d::kIdentity, KcGeScale3d(1, 1, 1));
    EXPECT_EQ(KcGeVector2d::kIdentity.lengthSqrd(), 0.0);
    EXPECT_EQ(KcGeVector3d::kIdentity.lengthSqrd(), 0.0);
    EXPECT_EQ(KcGeVector3d::kXAxis.crossProduct(KcGeVector3d::kYAxis).z, 1.0);
    EXPECT_EQ(KcGeVector2d::kXAxis.crossProduct(KcGeVector2d::kYAxis), 1.0);
    EXPECT_EQ(KcGeVector3d(KcGeVector2d(3, 4)).z, 0.0);
}

// The two calls give the same answer for every case, and opposite vectors count as not parallel.
// An angle of 1e-8 is inside the default 1e-7 and 1e-6 is outside.
TEST(KcGeVector2d, ParallelAndCodirectionalAreOneTestOnTheUnsignedAngle)
{
    const struct
    {
        KcGeVector2d a, b;
        bool parallel;
    } cases[] = {
        {{1, 0}, {-1, 0}, false},
        {{1, 0}, {2, 0}, true},
        {{1, 0}, {1, 1e-8}, true},
        {{1, 0}, {1, 1e-6}, false},
        {{0, 3}, {0, 0.5}, true},
    };
    for (const auto& c : cases) {
        KcGe::ErrorCondition flag = KcGe::k0Arg2;
        EXPECT_EQ(c.a.isParallelTo(c.b), c.parallel);
        EXPECT_EQ(c.a.isCodirectionalTo(c.b), c.parallel);
        EXPECT_EQ(c.a.isParallelTo(c.b, KcGeContext::gTol, flag), c.parallel);
        EXPECT_EQ(c.a.isCodirectionalTo(c.b, KcGeContext::gTol, flag), c.parallel);
        // The flag preset to k0Arg2 comes back unchanged, so these calls do not write it for
        // non-zero input.
        EXPECT_EQ(flag, KcGe::k0Arg2);
    }
}

// The dot product is not scaled by the lengths. (1000,0)·(1e-9,1) = 1e-6 is over 1e-7, so the
// vectors are not perpendicular even though the angle is tiny. (1,0)·(1e-8,1) = 1e-8 is under
// 1e-7, so they are.
TEST(KcGeVector2d, PerpendicularTestUsesTheRawDotProduct)
{
    KcGe::ErrorCondition flag = KcGe::kOk;
    EXPECT_FALSE(KcGeVector2d(1000, 0).isPerpendicularTo(KcGeVector2d(1e-9, 1)));
    EXPECT_FALSE(KcGeVector2d(1000, 0).isPerpendicularTo(KcGeVector2d(1e-9, 1), KcGeContext::gTol, flag));
    EXPECT_TRUE(KcGeVector2d(1, 0).isPerpendicularTo(KcGeVector2d(1e-8, 1)));
    EXPECT_TRUE(KcGeVector2d(1, 2).isPerpendicularTo(KcGeVector2d(-4, 2)));
}

TEST(KcGeVector, NormalizeGivesUnitOrZero)
{
    EXPECT_TRUE(near(KcGeVector2d(3, 4).normalize(), KcGeVector2d(0.6, 0.8), 1e-15));
    // A vector of length 1e-11 is too short to normalise and comes back as the zero vector instead
    // of a unit vector.
    const KcGeVector2d tiny = KcGeVector2d(1e-11, 0).normal();
    EXPECT_EQ(tiny.x, 0.0);
    EXPECT_EQ(tiny.y, 0.0);
    EXPECT_TRUE(near(KcGeVector3d(0, 3, 4).normal(), KcGeVector3d(0, 0.6, 0.8), 1e-15));
    const KcGeVector3d tiny3 = KcGeVector3d(0, 0, -5e-11).normal();
    EXPECT_EQ(tiny3.lengthSqrd(), 0.0);
    KcGe::ErrorCondition flag = KcGe::k0This;
    KcGeVector3d v(0, 0, 2);
    v.normalize(KcGeContext::gTol, flag);
    EXPECT_EQ(v.z, 1.0);
    // A successful normalise leaves the preset flag untouched.
    EXPECT_EQ(flag, KcGe::k0This);
}

TEST(KcGeVector3d, NormalizeGetLengthRespectsTheMinimum)
{
    KcGeVector3d v(3, 4, 0);
    // A length equal to the minimum is not enough: the call returns 0 and leaves the vector as it
    // was. With a minimum of 1 it returns 5 and normalises.
    EXPECT_EQ(v.normalizeGetLength(5), 0.0);
    EXPECT_EQ(v.x, 3.0);
    EXPECT_EQ(v.y, 4.0);
    EXPECT_EQ(v.normalizeGetLength(1), 5.0);
    EXPECT_TRUE(near(v, KcGeVector3d(0.6, 0.8, 0), 1e-15));
    KcGeVector3d zero;
    EXPECT_EQ(zero.normalizeGetLength(), 0.0);
}

TEST(KcGeVector3d, SetLengthScalesAlongTheDirection)
{
    // Length 5 scaled to 10 doubles each component. A zero vector has no direction and stays zero.
    EXPECT_TRUE(near(KcGeVector3d(3, 4, 0).setLength(10), KcGeVector3d(6, 8, 0), 1e-14));
    EXPECT_TRUE(near(KcGeVector3d(0, 0, -2).setLength(1), KcGeVector3d(0, 0, -1), 1e-15));
    EXPECT_EQ(KcGeVector3d().setLength(7).lengthSqrd(), 0.0);
}

TEST(KcGeVector, LengthTestsUseEqualVectorInclusively)
{
    // The tests are inclusive: a length of exactly 0.5 is zero-length under tolerance 0.5, and
    // |length - 1| <= 0.5 counts as unit.
    const KcGeTol tol(0.5);
    EXPECT_TRUE(KcGeVector3d(0, 0, 0.5).isZeroLength(tol));
    EXPECT_FALSE(KcGeVector3d(0, 0, 0.5000001).isZeroLength(tol));
    EXPECT_TRUE(KcGeVector2d(0, 1.5).isUnitLength(tol));
    EXPECT_FALSE(KcGeVector2d(1.5000001, 0).isUnitLength(tol));
    EXPECT_TRUE(KcGeVector3d(0.5, 0, 0).isUnitLength(tol));
    EXPECT_TRUE(KcGeVector2d(0, 5e-8).isZeroLength());
    EXPECT_TRUE(KcGeVector3d(0, 1 + 5e-8, 0).isUnitLength());
}

// The result lies in [0, 2π), so (0,-2) gives 3π/2 rather than -π/2. The zero vector gives 0, but
// (-1e-11,0) is not treated as zero and gives π.
TEST(KcGeVector2d, AngleCoversTheFullTurnFromPositiveX)
{
    const struct
    {
        KcGeVector2d v;
        double angle;
    } cases[] = {
        {{0, -2}, 3 * kPI / 2}, {{1, -1}, 7 * kPI / 4}, {{0, 0}, 0.0},     {{2, 0}, 0.0},
        {{1, 1}, kPI / 4},      {{0, 2}, kPI / 2},      {{-1, 1}, 3 * kPI / 4}, {{-3, 0}, kPI},
        {{-1, -1}, 5 * kPI / 4}, {{-1e-11, 0}, kPI},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(c.v.angle(), c.angle, 1e-13) << "(" << c.v.x << ", " << c.v.y << ")";
}

TEST(KcGeVector, AngleToZeroVectorIsRightAngleIn2dAndZeroIn3d)
{
    // In 2d the angle is unsigned, so (1,0) to (-1,1) is 3π/4. A zero vector yields π/2 there,
    // while in 3d it yields 0.
    EXPECT_NEAR(KcGeVector2d(1, 0).angleTo(KcGeVector2d(0, 0)), kPI / 2, 1e-15);
    EXPECT_NEAR(KcGeVector2d(1, 0).angleTo(KcGeVector2d(-1, 1)), 3 * kPI / 4, 1e-15);
    EXPECT_EQ(KcGeVector3d(1, 0, 0).angleTo(KcGeVector3d(0, 0, 0)), 0.0);
    EXPECT_EQ(KcGeVector3d().angleTo(KcGeVector3d(0, 1, 0)), 0.0);
    EXPECT_NEAR(KcGeVector3d(1, 0, 0).angleTo(KcGeVector3d(-1, 0, 0)), kPI, 1e-15);
    // A vector shorter than 1e-10 counts as zero.
    EXPECT_EQ(KcGeVector3d(1e-11, 0, 0).angleTo(KcGeVector3d(0, 1, 0)), 0.0);
    // The 1e200 components would overflow if squared directly, but the angle still comes out as
    // π/2.
    EXPECT_NEAR(KcGeVector3d(1e200, 0, 0).angleTo(KcGeVector3d(0, -1e200, 0)), kPI / 2, 1e-15);
}

TEST(KcGeVector3d, AngleToWithReferenceRunsCounterClockwiseAboutIt)
{
    // Turning counterclockwise about +z takes x to y in π/2. About -z the same turn is 2π - π/2 =
    // 3π/2.
    EXPECT_NEAR(KcGeVector3d::kXAxis.angleTo(KcGeVector3d::kYAxis, KcGeVector3d::kZAxis), kPI / 2, 1e-15);
    EXPECT_NEAR(KcGeVector3d::kXAxis.angleTo(KcGeVector3d::kYAxis, -KcGeVector3d::kZAxis), 3 * kPI / 2, 1e-15);
    EXPECT_NEAR(KcGeVector3d::kXAxis.angleTo(KcGeVector3d(1, -1, 0), KcGeVector3d::kZAxis), 7 * kPI / 4, 1e-15);
}

TEST(KcGeVector3d, LengthDoesNotOverflow)
{
    // Summing the squares directly would reach 2e400, past the double range. The result stays
    // finite and equals 1e200·√2. (2,3,6) gives exactly 7.
    const double len = KcGeVector3d(1e200, 1e200, 0).length();
    EXPECT_TRUE(std::isfinite(len));
    EXPECT_NEAR(len / 1e200, std::sqrt(2.0), 1e-15);
    EXPECT_NEAR(KcGeVector2d(-1e200, 1e200).length() / 1e200, std::sqrt(2.0), 1e-15);
    EXPECT_EQ(KcGeVector3d(2, 3, 6).length(), 7.0);
}

TEST(KcGeVector, PerpendicularsAndProducts)
{
    // perpVector turns x and y a quarter turn left and keeps z, so (1,2,5) becomes (-2,1,5) and
    // the z axis maps to itself.
    const KcGeVector3d up = KcGeVector3d(0, 0, 1).perpVector();
    EXPECT_EQ(up.x, 0.0);
    EXPECT_EQ(up.y, 0.0);
    EXPECT_EQ(up.z, 1.0);
    const KcGeVector3d p = KcGeVector3d(1, 2, 5).perpVector();
    EXPECT_EQ(p.x, -2.0);
    EXPECT_EQ(p.y, 1.0);
    EXPECT_EQ(p.z, 5.0);
    KcGeVector2d v(1, 2);
    EXPECT_EQ(v.perpVector().x, -2.0);
    v.turnLeft();
    EXPECT_EQ(v.x, -2.0);
    EXPECT_EQ(v.y, 1.0);
    // The 2d cross product is a scalar: 2·7 - 3·5 = -1. The 3d product of (1,2,3) and (4,5,6) is
    // (2·6-3·5, 3·4-1·6, 1·5-2·4) = (-3,6,-3).
    EXPECT_EQ(KcGeVector2d(2, 3).crossProduct(KcGeVector2d(5, 7)), -1.0);
    const KcGeVector3d c = KcGeVector3d(1, 2, 3).crossProduct(KcGeVector3d(4, 5, 6));
    EXPECT_EQ(c.x, -3.0);
    EXPECT_EQ(c.y, 6.0);
    EXPECT_EQ(c.z, -3.0);
    EXPECT_EQ((2.0 * KcGeVector3d(1, 2, 3)).dotProduct(KcGeVector3d(1, 1, 1)), 12.0);
}

TEST(KcGeVector, RotateAndMirror)
{
    EXPECT_TRUE(near(KcGeVector2d(1, 0).rotateBy(kPI / 2), KcGeVector2d(0, 1), 1e-15));
    EXPECT_TRUE(near(KcGeVector3d(1, 0, 0).rotateBy(kPI / 2, KcGeVector3d::kZAxis), KcGeVector3d(0, 1, 0), 1e-15));
    // The axis (2,0,0) is not unit length and still turns y into z.
    EXPECT_TRUE(near(KcGeVector3d(0, 1, 0).rotateBy(kPI / 2, KcGeVector3d(2, 0, 0)), KcGeVector3d(0, 0, 1), 1e-15));

    // In 2d the vector is reflected across the line along the argument, so (1,1) across the x axis
    // becomes (1,-1). A zero argument leaves it exactly unchanged.
    EXPECT_TRUE(near(KcGeVector2d(1, 1).mirror(KcGeVector2d(1, 0)), KcGeVector2d(1, -1), 1e-15));
    EXPECT_TRUE(near(KcGeVector2d(1, 0).mirror(KcGeVector2d(1, 1)), KcGeVector2d(0, 1), 1e-15));
    EXPECT_TRUE(near(KcGeVector2d(3, 4).mirror(KcGeVector2d(0, 0)), KcGeVector2d(3, 4), 0.0));
    // In 3d the argument is the normal of the mirror plane: v - 2(v·n)n. For n = (1,-1,0)/√2,
    // (1,0,0) becomes (0,1,0).
    EXPECT_TRUE(near(KcGeVector3d(1, 2, 3).mirror(KcGeVector3d(0, 0, 5)), KcGeVector3d(1, 2, -3), 1e-15));
    EXPECT_TRUE(near(KcGeVector3d(1, 0, 0).mirror(KcGeVector3d(1, -1, 0)), KcGeVector3d(0, 1, 0), 1e-15));
    EXPECT_TRUE(near(KcGeVector3d(1, 2, 3).mirror(KcGeVector3d()), KcGeVector3d(1, 2, 3), 0.0));
}

TEST(KcGeVector3d, ProjectionsOntoAPlaneThroughTheOrigin)
{
    // orthoProject removes the component along the plane normal. A zero normal returns the vector
    // unchanged.
    EXPECT_TRUE(near(KcGeVector3d(1, 2, 3).orthoProject(KcGeVector3d(0, 0, 2)), KcGeVector3d(1, 2, 0)));
    EXPECT_TRUE(near(KcGeVector3d(1, 2, 3).orthoProject(KcGeVector3d()), KcGeVector3d(1, 2, 3)));
    const KcGeVector3d n(0, 0, 1);
    // project slides along the given direction until z is 0. (1,1,5) minus 5·(1,0,1) gives
    // (-4,1,0). A direction lying in the plane never reaches it, so the result is the zero vector.
    EXPECT_TRUE(near(KcGeVector3d(1, 1, 5).project(n, KcGeVector3d(0, 0, 1)), KcGeVector3d(1, 1, 0)));
    EXPECT_TRUE(near(KcGeVector3d(1, 1, 5).project(n, KcGeVector3d(1, 0, 1)), KcGeVector3d(-4, 1, 0)));
    EXPECT_EQ(KcGeVector3d(1, 1, 5).project(n, KcGeVector3d(1, 0, 0)).lengthSqrd(), 0.0);
}

TEST(KcGeVector3dFloat, Is2dWhenOnlyZIsNonZero)
{
    // x and y must count as zero while z is non-zero. x = 1e-11 still counts as zero, and the
    // all-zero vector does not qualify.
    EXPECT_TRUE(KcGeVector3dFloat(0.0, 0.0, 1.0).is2d());
    EXPECT_FALSE(KcGeVector3dFloat(0.0, 0.0, 0.0).is2d());
    EXPECT_FALSE(KcGeVector3dFloat(1.0, 0.0, 0.0).is2d());
    EXPECT_TRUE(KcGeVector3dFloat(1e-11, 0.0, -2.0).is2d());
}

TEST(KcGeVector3dFloat, ConversionsAndOperations)
{
    const KcGeVector3dFloat all(0.5);
    EXPECT_EQ(all.x, 0.5f);
    EXPECT_EQ(all.z, 0.5f);
    // 0.1 narrows to float, so widening it back gives double(0.1f) rather than 0.1.
    KcGeVector3dFloat v(KcGeVector3d(0.1, 2, 3));
    EXPECT_EQ(v.x, 0.1f);
    const KcGeVector3d wide = v;
    EXPECT_EQ(wide.x, double(0.1f));
    const KcGeScale3d scale = v;
    EXPECT_EQ(scale.sy, 2.0);
    v = KcGeScale3d(4, 5, 6);
    EXPECT_EQ(v.z, 6.0f);
    v = KcGeVector3d(1, 0, 0);
    // Multiplying by a scalar scales v itself and returns a reference to it, not a new value.
    KcGeVector3dFloat& same = v * 3.0;
    EXPECT_EQ(&same, &v);
    EXPECT_EQ(v.x, 3.0f);
    v.rotateBy(kPI / 2, KcGeVector3dFloat(0.0, 0.0, 1.0));
    EXPECT_NEAR(v.x, 0.0f, 1e-6);
    EXPECT_NEAR(v.y, 3.0f, 1e-6);
    // Measured counterclockwise about -z, the turn from x to y is 3π/2.
    EXPECT_NEAR(KcGeVector3dFloat(1.0, 0.0, 0.0).angleTo(KcGeVector3dFloat(0.0, 1.0, 0.0),
                                                         KcGeVector3dFloat(0.0, 0.0, -1.0)),
                3 * kPI / 2, 1e-12);
    EXPECT_EQ(KcGeVector3d(KcGeVector3dFloat(1.0, 2.0, 3.0)).y, 2.0);
}

TEST(KcGeScale3d, ProductsAreFactorByFactor)
{
    KcGeScale3d s(1, 2, 3);
    // Products combine the factors one by one. Scaling by 2 and then by 0.5 restores (1,2,3).
    EXPECT_EQ(s * KcGeScale3d(2, 3, 4), KcGeScale3d(2, 6, 12));
    EXPECT_EQ(2.0 * s, KcGeScale3d(2, 4, 6));
    EXPECT_EQ(s * 0.5, KcGeScale3d(0.5, 1, 1.5));
    s *= KcGeScale3d(2, 2, 2);
    s *= 0.5;
    EXPECT_EQ(s, KcGeScale3d(1, 2, 3));
    // Indices 0, 1 and 2 address sx, sy and sz. set returns the scale so it can be indexed
    // straight away.
    s[1] = 7;
    EXPECT_EQ(s.sy, 7.0);
    EXPECT_EQ(s[2], 3.0);
    EXPECT_EQ(s.set(4, 5, 6)[0], 4.0);
}
