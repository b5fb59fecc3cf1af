/*
 * Unit tests for the kernel's vector helpers, the rectangle classifier, the growable vectors Ky3X
 * and KyXianL, the affine frame KyFS, the transform interface's defaults and the dense matrix
 * KyJz. Each test builds small literal inputs and checks the outputs against hand-worked values,
 * mostly through expectVector and expectPoint. Status codes such as 2103, 2104 and 2100 are
 * checked as returned numbers. The random-turn test reseeds the kernel's generator so its draws
 * repeat. ShiftX overrides only point mapping, so the interface's own vector and array methods are
 * the ones under test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "KyKernelTestHelpers.h"
#include "curvekernel/KyDSz.h"
#include "curvekernel/KyFS.h"
#include "curvekernel/KyJz.h"
#include "curvekernel/KyKernelRandom.h"
#include "curvekernel/KyKernelVectors.h"
#include "curvekernel/KyXianL.h"

namespace
{
// Pi taken from acos(-1), used as the reference for angle checks with tolerances down to 1e-15.
const double kPiExact = std::acos(-1.0);
// Just under the 1/64 bound that the frame test treats as near the Z axis; paired with sqrt(1 -
// kNearX^2) it gives a unit normal.
const double kNearX = 1.0 / 64 - 1e-9;



// A transform that only maps points, to reach the interface's defaults.
class ShiftX : public KyBianH
{
public:
    // Shifts each point by +1 in x and succeeds. Nothing else is overridden, so the test expects
    // canApplyDirectly to be false and transformVector to return -1.
    int transformPoint(const KcGePoint3d& in, KcGePoint3d& out) const override
    {
        out = KcGePoint3d(in.x + 1.0, in.y, in.z);
        return 0;
    }
};
} // namespace

// Equality needs each component under 1e-9: (0.9e-9, -0.9e-9) matches but 1e-9 does not.
// vecLength3 returns 0 for a 1e-8 vector yet the full 5e-7 for (3e-7, 4e-7).
TEST(KernelVectors, EqualityAndLengthUseTheirFixedFloors)
{
    // 1e-9 itself is not "less than 1e-9".
    EXPECT_FALSE(vecIsEqual3(KcGePoint3d(0, 0, 0), KcGePoint3d(0, 1e-9, 0)));
    EXPECT_TRUE(vecIsEqual3(KcGePoint3d(0, 0, 0), KcGePoint3d(0.9e-9, -0.9e-9, 0)));
    EXPECT_EQ(vecLength3(KcGeVector3d(1e-8, 0, 0)), 0.0);
    EXPECT_DOUBLE_EQ(vecLength3(KcGeVector3d(3e-7, 4e-7, 0)), 5e-7);
    EXPECT_DOUBLE_EQ(pointDistance3(KcGePoint3d(1, 1, 1), KcGePoint3d(1, 4, 5)), 5.0);
}

TEST(KernelVectors, NormalizeLeavesAZeroVectorAndReports2103)
{
    // With only y = 1e-10 the vector counts as zero: normalising reports 2103 and leaves every
    // component exactly as it was.
    KcGeVector3d zero(0, 1e-10, 0);
    EXPECT_EQ(vecNormalize3(zero), 2103);
    expectVector(zero, 0, 1e-10, 0, 0);
    KcGeVector3d v(0, 3, 4);
    EXPECT_EQ(vecNormalize3(v), 0);
    expectVector(v, 0, 0.6, 0.8);

    // With a floor of 1e-6, the 1e-7 vector comes back unchanged while the call still returns its
    // length.
    KcGeVector3d small(1e-7, 0, 0);
    EXPECT_DOUBLE_EQ(vecNormalizeAbove3(small, 1e-6), 1e-7);
    expectVector(small, 1e-7, 0, 0, 0);
}

TEST(KernelVectors, SignedAngleAboutANormal)
{
    // angle starts at 5 so the test can see the zero-vector case overwrite it with 0 as well as
    // return 2103.
    double angle = 5.0;
    EXPECT_EQ(vecSignedAngle3(KcGeVector3d(), KcGeVector3d(), nullptr, angle), 2103);
    EXPECT_EQ(angle, 0.0);
    EXPECT_EQ(vecSignedAngle3(KcGeVector3d(1, 0, 0), KcGeVector3d(0, 1, 0), nullptr, angle), 0);
    EXPECT_NEAR(angle, kPiExact / 2, 1e-15);
    // Measured about -Z, the same quarter turn from x to y comes out as -pi/2.
    const KcGeVector3d down(0, 0, -1);
    vecSignedAngle3(KcGeVector3d(1, 0, 0), KcGeVector3d(0, 1, 0), &down, angle);
    EXPECT_NEAR(angle, -kPiExact / 2, 1e-15);
    // A half turn is +pi, never -pi.
    vecSignedAngle3(KcGeVector3d(1, 0, 0), KcGeVector3d(-1, 0, 0), nullptr, angle);
    EXPECT_GT(angle, 0.0);
    // A negative-zero y must still give +pi, not -pi.
    vecSignedAngle3(KcGeVector3d(1, 0, 0), KcGeVector3d(-1, -0.0, 0), nullptr, angle);
    EXPECT_GT(angle, 0.0);
}

TEST(KernelVectors, SmallProductsAndTurns)
{
    const KcGeVector3d x(1, 0, 0), y(0, 1, 0);
    expectVector(vecCross3(x, y), 0, 0, 1);
    expectVector(vecNegate3(KcGeVector3d(1, -2, 3)), -1, 2, -3);
    expectVector(vecDivide3(KcGeVector3d(2, 4, 6), 2), 1, 2, 3);
    // x . (y x (0, 0, 2)) = 2; vecTripleZ3 with a null normal gives the Z part of y x x, which is
    // -1 for the swapped order.
    EXPECT_EQ(vecTriple3(x, y, KcGeVector3d(0, 0, 2)), 2.0);
    EXPECT_EQ(vecTripleZ3(y, x, nullptr), -1.0);
    KcGeVector3d u(2, 0, 0);
    // A null normal turns u a quarter turn counter-clockwise about Z: (2, 0, 0) becomes (0, 2, 0).
    // Scaling by 3 and then dividing by 2 gives (0, 3, 0).
    vecTurnAboutNormal3(u, nullptr);
    expectVector(u, 0, 2, 0);
    vecScaleInPlace3(u, 3);
    vecDivideInPlace3(u, 2);
    expectVector(u, 0, 3, 0);
    // Falls back to +Z for a null pointer and otherwise returns the given normal.
    expectVector(vecNormalOrZ3(nullptr), 0, 0, 1);
    expectVector(vecNormalOrZ3(&x), 1, 0, 0);
}

TEST(KernelVectors, RandomTurnStaysBetweenSixtyAndOneHundredTwentyDegrees)
{
    // Reseeding first makes the 2000 draws the same on every run, so the band checks below are
    // repeatable.
    KyKernel::reseedRandom();
    double lowest = 10, highest = -10;
    for (int i = 0; i < 2000; ++i) {
        KcGeVector3d v(1, 0, 7);
        // From (1, 0) only x and y turn: z must stay 7, and the returned value must equal the new
        // y.
        const double s = vecRandomTurn2(v);
        ASSERT_FALSE(std::isnan(v.x) || std::isnan(v.y) || std::isnan(s));
        const double angle = std::atan2(v.y, v.x);
        lowest = std::min(lowest, angle);
        highest = std::max(highest, angle);
        EXPECT_NEAR(v.y, s, 1e-15);
        EXPECT_EQ(v.z, 7.0);
    }
    EXPECT_GE(lowest, kPiExact / 3 - 1e-12);
    EXPECT_LE(highest, 2 * kPiExact / 3 + 1e-12);
    // The draws spread over the whole band.
    EXPECT_LT(lowest, kPiExact / 3 + 0.05);
    EXPECT_GT(highest, 2 * kPiExact / 3 - 0.05);

    // Reseeding repeats the sequence.
    KyKernel::reseedRandom();
    // Two single draws, each after its own reseed, must agree bit for bit.
    KcGeVector3d a(1, 0, 0);
    vecRandomTurn2(a);
    KyKernel::reseedRandom();
    KcGeVector3d b(1, 0, 0);
    vecRandomTurn2(b);
    EXPECT_EQ(a.x, b.x);
    EXPECT_EQ(a.y, b.y);
}

TEST(KernelVectors, PointNearLineInTheXYProjection)
{
    // The band is 2 tol times the 3D length of p0 p1 (here sqrt(125)) over
    // the XY cross product, so a slope in Z widens it.
    const KcGePoint3d p0(0, 0, 0), p1(10, 0, 5);
    // XY cross product 10 x 0.021 = 0.21 is within 2 x 0.01 x sqrt(125), about 0.224, so the point
    // is near. With y = 0.023 it is 0.23, which is outside.
    EXPECT_TRUE(pointNearLineXY(p0, p1, KcGePoint3d(20, 0.021, -3), 0.01));
    EXPECT_FALSE(pointNearLineXY(p0, p1, KcGePoint3d(20, 0.023, 0), 0.01));
    // With a flat p1 the 3D length drops to 10 and the band to 0.2, so the same 0.21 falls
    // outside.
    EXPECT_FALSE(pointNearLineXY(p0, KcGePoint3d(10, 0, 0), KcGePoint3d(20, 0.021, 0), 0.01));
    // With a segment of length 0.005, shorter than tol, the test expects true even for the far
    // point (3, 3, 3).
    EXPECT_TRUE(pointNearLineXY(p0, KcGePoint3d(0.005, 0, 0), KcGePoint3d(3, 3, 3), 0.01));
}

TEST(KernelVectors, PointByteImageIsThreeDoubles)
{
    // writePoint3 stores x, y and z as three 8-byte doubles and moves the cursor 24 bytes on,
    // which puts z at offset 16.
    unsigned char image[24];
    unsigned char* cursor = image;
    EXPECT_EQ(writePoint3(KcGePoint3d(1, -2, 0.5), cursor), 0);
    EXPECT_EQ(cursor, image + 24);
    EXPECT_EQ(pointWriteSize(), 24);
    double z = 0;
    std::memcpy(&z, image + 16, 8);
    EXPECT_EQ(z, 0.5);
}

TEST(PointInRectangle, ClassifiesInsideEdgeCornerAndOutside)
{
    // Corner b is at the origin, b to a runs 4 along x and b to c runs 2 along y. The cases expect
    // 1 inside, 2 within tol of a side, 3 within tol of a corner and 0 outside.
    const KcGePoint3d a(4, 0, 0), b(0, 0, 0), c(0, 2, 0);
    const double tol = 0.01;
    struct Case
    {
        KcGePoint3d p;
        int expected;
    };
    const Case cases[] = {
        {{2, 1, 0}, 1},     {{2, 0, 0}, 2},      {{2, 2.005, 0}, 2}, {{4, 1, 0}, 2},  {{0, 0, 0}, 3},
        {{4.005, 2, 0}, 3}, {{2, -0.02, 0}, 0},  {{4.02, 1, 0}, 0},  {{-0.02, 0, 0}, 0},
    };
    for (const Case& k : cases)
        EXPECT_EQ(classifyPointInRectangle(k.p, a, b, c, tol), k.expected) << k.p.x << "," << k.p.y;

    // Collapsed to a point.
    const KcGePoint3d o(1, 1, 0);
    // With all three corners at one point, anything within tol of it counts as a corner (3), and
    // anything beyond is outside.
    EXPECT_EQ(classifyPointInRectangle(KcGePoint3d(1.005, 1, 0), o, o, o, tol), 3);
    EXPECT_EQ(classifyPointInRectangle(KcGePoint3d(1.02, 1, 0), o, o, o, tol), 0);
    // Collapsed to a segment: every point on it is near the other pair of sides.
    EXPECT_EQ(classifyPointInRectangle(KcGePoint3d(2, 0.005, 0), a, b, b, tol), 2);
    // With the zero-length side given first (b, b, a), a point 0.02 off the segment is outside.
    EXPECT_EQ(classifyPointInRectangle(KcGePoint3d(2, 0.02, 0), b, b, a, tol), 0);
}

TEST(KernelVector, ElementOperations)
{
    // (1, 2, 2) has length 3 and a dot product of 2 with the y axis; crossing it with y gives (-2,
    // 0, 1).
    Ky3X a(1, 2, 2);
    EXPECT_EQ(a.length(), 3.0);
    Ky3X b(KcGeVector3d(0, 1, 0));
    EXPECT_EQ(a.dot(b), 2.0);
    Ky3X c = a.cross(b);
    expectVector(c.asVector(), -2, 0, 1);
    EXPECT_NEAR(Ky3X(1, 0, 0).angleTo(Ky3X(0, 5, 0)), kPiExact / 2, 1e-15);
    // Rounding must not push the cosine past 1.
    for (double t = 0.05; t < 3; t += 0.1) {
        const Ky3X skew(t, 0.7 * t + 0.1, 0.3 - t);
        const double same = skew.angleTo(skew);
        const double opposite = skew.angleTo(skew.negated());
        ASSERT_FALSE(std::isnan(same) || std::isnan(opposite)) << t;
        EXPECT_NEAR(same, 0.0, 1e-7);
        EXPECT_NEAR(opposite, kPiExact, 1e-7);
    }

    // normalized returns a unit copy and leaves a at length 3.
    KyXianL n = a.normalized();
    EXPECT_NEAR(n.length(), 1.0, 1e-15);
    EXPECT_EQ(a.length(), 3.0);
    Ky3X tiny(1e-7, 0, 0);
    // On a 1e-7 vector the call returns the length but leaves the component at 1e-7 unscaled.
    EXPECT_DOUBLE_EQ(tiny.normalizeGetLength(), 1e-7);
    EXPECT_EQ(tiny[0], 1e-7);
    // (1, 2, 2) times 2 divided by 4 is (0.5, 1, 1); adding it to (1, 1, 1) gives (1.5, 2, 2).
    a.scale(2);
    a.divide(4);
    expectVector(a.asVector(), 0.5, 1, 1);
    expectPoint(a.addToPoint(KcGePoint3d(1, 1, 1)), 1.5, 2, 2);

    // Two default vectors compare equal, while a z difference of 1e-7 already makes two vectors
    // unequal.
    EXPECT_TRUE(KyXianL().equals(KyXianL()));
    EXPECT_TRUE(Ky3X(1, 2, 3).equals(Ky3X(KcGePoint3d(1, 2, 3))));
    EXPECT_FALSE(Ky3X(1, 2, 3).equals(Ky3X(1, 2, 3.0000001)));
    // After append, longer has one more element than Ky3X(1, 1, 1), so they are unequal even
    // though the shared elements match.
    KyXianL longer;
    longer.setFromPoint(KcGePoint3d(1, 1, 1));
    longer.append(5.0);
    EXPECT_FALSE(longer.equals(Ky3X(1, 1, 1)));
    // The shorter vector's missing elements count as zero.
    EXPECT_EQ(longer.dot(Ky3X(1, 1, 1)), 3.0);
}

TEST(AffineTransform, FrameOfANormalFollowsTheArbitraryAxisRule)
{
    struct Case
    {
        KcGeVector3d normal, ax, ay;
    };
    // Within 1/64 of the Z axis the X column is Y x N: for N = (n, 0, c) that is (c, 0, -n).
    // Column 2 must be N normalised, and the translation must be zero.
    const Case cases[] = {
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
        {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {{0, 0, 7}, {1, 0, 0}, {0, 1, 0}},
        // Just within 1/64 still counts as near the Z axis.
        {{kNearX, 0, std::sqrt(1 - kNearX * kNearX)}, {std::sqrt(1 - kNearX * kNearX), 0, -kNearX}, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        const KyFS frame{Ky3X(c.normal)};
        expectVector(frame.column(0), c.ax.x, c.ax.y, c.ax.z);
        expectVector(frame.column(1), c.ay.x, c.ay.y, c.ay.z);
        KcGeVector3d n = c.normal;
        vecNormalize3(n);
        expectVector(frame.column(2), n.x, n.y, n.z);
        expectVector(frame.translation(), 0, 0, 0, 0);
    }
    // Just beyond 1/64 the X axis comes from the Z axis.
    const double s = 1.0 / 64 + 1e-6;
    // Past 1/64 the X column comes from Z x N = (0, s, 0), normalised to (0, 1, 0).
    const KyFS beyond{Ky3X(s, 0, std::sqrt(1 - s * s))};
    expectVector(beyond.column(0), 0, 1, 0);
    // A zero normal leaves the identity.
    const KyFS none{Ky3X(0, 0, 0)};
    expectVector(none.column(0), 1, 0, 0);
    expectVector(none.column(2), 0, 0, 1);
}

TEST(AffineTransform, InverseUndoesTheTransform)
{
    const KcGeVector3d z(0.2, -0.3, 2.0);
    // Origin (5, -1, 2) with a non-unit x, a skewed y and an explicit z. The inverse built by
    // setInverse must be undone by frame, and inverseTransformPoint must match it.
    const KyFS frame(KcGePoint3d(5, -1, 2), KcGeVector3d(2, 0, 0), KcGeVector3d(0.3, 4, 0), &z);
    KyFS inverse;
    ASSERT_EQ(inverse.setInverse(frame), 0);
    for (const KcGePoint3d& p : {KcGePoint3d(0, 0, 0), KcGePoint3d(1, 2, 3), KcGePoint3d(-40, 7.5, 1e3)}) {
        KcGePoint3d local, back, viaInverse;
        inverse.transformPoint(p, local);
        frame.transformPoint(local, back);
        expectPoint(back, p.x, p.y, p.z, 1e-9);
        ASSERT_EQ(frame.inverseTransformPoint(p, viaInverse), 0);
        expectPoint(viaInverse, local.x, local.y, local.z, 1e-12);
    }
    // The frame maps (a, b, c) to origin + a x + b y + c z with unit axes.
    KcGePoint3d p;
    // The unit x axis added to (5, -1, 2) gives (6, -1, 2), so the length-2 x input has been
    // normalised.
    frame.transformPoint(KcGePoint3d(1, 0, 0), p);
    expectPoint(p, 6, -1, 2);
    KcGeVector3d v;
    EXPECT_EQ(frame.transformVector(KcGeVector3d(0, 0, 1), v), 0);
    EXPECT_NEAR(vecLength3(v), 1.0, 1e-15);
    EXPECT_TRUE(frame.canApplyDirectly());
}

TEST(AffineTransform, FrameWithoutZCrossesXAndY)
{
    KyFS frame;
    // With no z vector and false, column 2 is x cross y unscaled: (2, 0, 0) x (0, 3, 0) = (0, 0,
    // 6).
    frame.setFrame(KcGePoint3d(0, 0, 0), KcGeVector3d(2, 0, 0), KcGeVector3d(0, 3, 0), nullptr, false);
    expectVector(frame.column(2), 0, 0, 6);
    const KcGeVector3d tiny(0, 0, 1e-7);
    // With true, x comes back normalised, but the 1e-7 z is kept as given.
    frame.setFrame(KcGePoint3d(0, 0, 0), KcGeVector3d(2, 0, 0), KcGeVector3d(0, 3, 0), &tiny, true);
    expectVector(frame.column(0), 1, 0, 0);
    expectVector(frame.column(2), 0, 0, 1e-7, 0);
}

TEST(AffineTransform, SingularMatrixGives2104AndWritesNothing)
{
    // Row 1 is twice row 0, so the matrix is singular. out is prefilled with 9s to show that
    // nothing gets written.
    const double singular[3][3] = {{1, 2, 3}, {2, 4, 6}, {0, 0, 1}};
    double out[3][3] = {{9, 9, 9}, {9, 9, 9}, {9, 9, 9}};
    EXPECT_EQ(invert3x3(singular, out), 2104);
    for (auto& row : out) {
        for (double v : row)
            EXPECT_EQ(v, 9.0);
    }
    // The inverse maps v0 = w0/2, v1 = w2 and v2 = w1/4, giving 1 at [1][2] and 0.25 at [2][1].
    // Cofactor (0, 0) is 0*0 - 4*1 = -4.
    const double m[3][3] = {{2, 0, 0}, {0, 0, 4}, {0, 1, 0}};
    ASSERT_EQ(invert3x3(m, out), 0);
    EXPECT_EQ(out[0][0], 0.5);
    EXPECT_EQ(out[1][2], 1.0);
    EXPECT_EQ(out[2][1], 0.25);
    EXPECT_EQ(cofactor3x3(m, 0, 0), -4.0);

    KyFS flat;
    // x and y are parallel, so flat cannot be inverted. target keeps its translation and columns,
    // and out3 keeps (4, 4, 4).
    flat.setFrame(KcGePoint3d(1, 2, 3), KcGeVector3d(1, 0, 0), KcGeVector3d(2, 0, 0), nullptr, false);
    KyFS target;
    target.setFrame(KcGePoint3d(7, 8, 9), KcGeVector3d(0, 1, 0), KcGeVector3d(1, 0, 0), nullptr, false);
    EXPECT_EQ(target.setInverse(flat), 2104);
    expectVector(target.translation(), 7, 8, 9, 0);
    expectVector(target.column(0), 0, 1, 0, 0);
    KcGePoint3d out3(4, 4, 4);
    EXPECT_EQ(flat.inverseTransformPoint(KcGePoint3d(1, 1, 1), out3), 2104);
    expectPoint(out3, 4, 4, 4, 0);
}

TEST(TransformInterface, PointArraysAndDefaults)
{
    const ShiftX shift;
    EXPECT_FALSE(shift.canApplyDirectly());
    KcGeVector3d v;
    EXPECT_EQ(shift.transformVector(KcGeVector3d(1, 0, 0), v), -1);

    int status = 0;
    KyDSz source(2, status);
    source[1] = KcGePoint3d(1, 1, 1);
    KyDSz shortTarget(1, status);
    // A target shorter than the source gets 2100 and stays untouched.
    EXPECT_EQ(shift.transformPoints(source, shortTarget), 2100);
    EXPECT_EQ(shortTarget[0].x, 0.0);
    KyDSz longTarget(3, status);
    longTarget[2] = KcGePoint3d(9, 9, 9);
    // A longer target gets the shifted points in its first two slots, while its third keeps (9, 9,
    // 9).
    EXPECT_EQ(shift.transformPoints(source, longTarget), 0);
    expectPoint(longTarget[0], 1, 0, 0);
    expectPoint(longTarget[1], 2, 1, 1);
    expectPoint(longTarget[2], 9, 9, 9);
    EXPECT_EQ(shift.transformPointsInPlace(source), 0);
    expectPoint(source[1], 2, 1, 1);
}

TEST(DenseMatrix, FillsEveryElement)
{
    // KyJz(rows, columns, fill) sets every element to fill, and a matrix with zero rows is
    // allowed.
    KyJz m(2, 3, 1.5);
    EXPECT_EQ(m.rows(), 2);
    EXPECT_EQ(m.columns(), 3);
    m.at(1, 2) = 4.0;
    EXPECT_EQ(m.at(0, 0), 1.5);
    EXPECT_EQ(m.at(1, 2), 4.0);
    KyJz empty(0, 3, 1.0);
    EXPECT_EQ(empty.rows(), 0);
}
