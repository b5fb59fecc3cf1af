/*
 * Unit tests for the 4x4 homogeneous 3D matrix. Products snap a near-identity factor to the
 * identity, and equality uses a per-element tolerance. The tolerance-based inverse leaves the
 * result alone on failure and writes only the first three rows, while the float-precision
 * inverse_new handles projective matrices. Further tests cover the builders for rotation, scaling,
 * plane frames, mirroring and segment alignment, plus conversions to and from the 2D matrix. The
 * helpers `general` and `expectSameElements` supply a fixed affine matrix and exact
 * element-by-element comparison for the tests below.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <type_traits>

#include "GeometryTestSupport.h"
#include "KcGeMatrix3d.h"
#include "KcGeScale3d.h"
#include "KyBase.h"

using KyBase::kPI;

// The build fails if the matrix ever gains a user-defined copy, move or destructor.
static_assert(std::is_trivially_copyable<KcGeMatrix3d>::value, "KcGeMatrix3d must stay a plain value");

namespace
{
// An affine matrix with no special structure.
KcGeMatrix3d general()
{
    // The last row is 0 0 0 1, so the matrix stays affine.
    return matrix3dRows({2, 1, 0, 5, 0.5, 3, -1, -2, 1, 0, 4, 7, 0, 0, 0, 1});
}

void expectSameElements(const KcGeMatrix3d& a, const KcGeMatrix3d& b)
{
    // Exact equality, unlike near(), and each failure reports the element's row and column.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(a.entry[r][c], b.entry[r][c]) << "element " << r << ", " << c;
}
} // namespace

TEST(KcGeMatrix3d, ProductDropsAFactorNearTheIdentity)
{
    const KcGeMatrix3d m = general();
    expectSameElements(m * KcGeMatrix3d::kIdentity, m);
    expectSameElements(KcGeMatrix3d::kIdentity * m, m);
    KcGeMatrix3d almost;
    // The test expects 5e-8 to be snapped away and 2e-7 to be kept, so the cutoff lies between
    // them.
    almost.entry[1][2] = 5e-8;
    expectSameElements(m * almost, m);
    expectSameElements(almost * m, m);
    KcGeMatrix3d notQuite;
    notQuite.entry[1][2] = 2e-7;
    // m * notQuite adds m[0][1] * 2e-7 = 2e-7 to entry [0][2], which is more than the 1e-7 that
    // operator== tolerates below.
    EXPECT_NE(m * notQuite, m);
}

TEST(KcGeMatrix3d, ProductAppliesTheRightFactorFirst)
{
    const KcGeMatrix3d move = KcGeMatrix3d::translation(KcGeVector3d(1, 0, 0));
    const KcGeMatrix3d turn = KcGeMatrix3d::rotation(kPI / 2, KcGeVector3d::kZAxis);
    // Traced: move takes (1,0,0) to (2,0,0), then the quarter turn about Z gives (0,2,0).
    EXPECT_TRUE(near((turn * move) * KcGePoint3d(1, 0, 0), KcGePoint3d(0, 2, 0), 1e-15));
    // Reversed order: the turn gives (0,1,0) first, then the move gives (1,1,0).
    EXPECT_TRUE(near((move * turn) * KcGePoint3d(1, 0, 0), KcGePoint3d(1, 1, 0), 1e-15));
    KcGeMatrix3d m = move;
    // postMultBy and *= put their argument on the right; preMultBy puts it on the left.
    m.postMultBy(turn);
    EXPECT_TRUE(near(m, move * turn));
    m = move;
    m.preMultBy(turn);
    EXPECT_TRUE(near(m, turn * move));
    m = move;
    m *= turn;
    EXPECT_TRUE(near(m, move * turn));
    EXPECT_TRUE(near(KcGeMatrix3d().setToProduct(turn, move), turn * move));
}

TEST(KcGeMatrix3d, EqualityComparesEveryElementWithEqualVector)
{
    KcGeMatrix3d a;
    // A difference of 1e-7 in one element still compares equal, but 1.5e-7 does not.
    a.entry[3][0] = 1e-7;
    EXPECT_EQ(a, KcGeMatrix3d::kIdentity);
    a.entry[3][0] = 1.5e-7;
    EXPECT_NE(a, KcGeMatrix3d::kIdentity);
    // An explicit tolerance of 1e-6 accepts the difference that operator== rejects.
    EXPECT_TRUE(a.isEqualTo(KcGeMatrix3d::kIdentity, KcGeTol(1e-6)));
}

TEST(KcGeMatrix3d, InverseWithToleranceFailsWithoutTouchingTheResult)
{
    // The pivot 1e-7 is below the tolerance 1e-6 in the first call, so that call fails; result is
    // filled with 9s and 8s to detect any write.
    const KcGeMatrix3d m = matrix3dRows({1e-7, 0, 0, 3, 0, 1, 0, 4, 0, 0, 1, 5, 0, 0, 0, 1});
    KcGeMatrix3d result = matrix3dRows({9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 8, 8, 8, 8});
    const KcGeMatrix3d before = result;
    EXPECT_FALSE(m.inverse(result, 1e-6));
    expectSameElements(result, before);

    // With tolerance 1e-8 the call succeeds. Inverting x' = 1e-7 x + 3 gives x = 1e7 x' - 3e7; y
    // and z just undo shifts of 4 and 5.
    ASSERT_TRUE(m.inverse(result, 1e-8));
    // Row 3 of the expected matrix keeps the 8s from before, because the inverse writes only rows
    // 0-2.
    const KcGeMatrix3d expected = matrix3dRows({1e7, 0, 0, -3e7, 0, 1, 0, -4, 0, 0, 1, -5, 8, 8, 8, 8});
    EXPECT_TRUE(near(result, expected, 1e-6));
    // Only rows 0-2 are written.
    EXPECT_EQ(result.entry[3][0], 8.0);
    EXPECT_EQ(result.entry[3][3], 8.0);
}

TEST(KcGeMatrix3d, InverseUndoesAnAffineMatrix)
{
    const KcGeMatrix3d m = general();
    EXPECT_TRUE(near(m * m.inverse(), KcGeMatrix3d::kIdentity, 1e-14));
    EXPECT_TRUE(near(m.inverse() * m, KcGeMatrix3d::kIdentity, 1e-14));
    KcGeMatrix3d inPlace = m;
    inPlace.invert();
    // invert() in place must give bit-for-bit the same result as inverse().
    EXPECT_TRUE(near(inPlace, m.inverse(), 0.0));
    // A result that is this matrix itself.
    KcGeMatrix3d self = m;
    // The output and input are the same object, and the answer must still match inverse() exactly.
    ASSERT_TRUE(self.inverse(self, 1e-12));
    EXPECT_TRUE(near(self, m.inverse(), 0.0));
}

TEST(KcGeMatrix3d, SingularMatricesInvertToTheIdentity)
{
    const KcGeMatrix3d zero = matrix3dRows({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    expectSameElements(zero.inverse(), KcGeMatrix3d::kIdentity);
    KcGeMatrix3d z = zero;
    expectSameElements(z.invert(), KcGeMatrix3d::kIdentity);
    // Scaling z by 0 about (2,2,2) flattens space, so the inverse falls back to the exact
    // identity.
    const KcGeMatrix3d flat = KcGeMatrix3d::scaling(1, 1, 0, KcGePoint3d(2, 2, 2));
    expectSameElements(flat.inverse(), KcGeMatrix3d::kIdentity);
}

TEST(KcGeMatrix3d, SinglePrecisionInverseHandlesProjectiveMatrices)
{
    // The last row 0 0 0.5 1 is projective. The 1e-6 tolerance below reflects the single precision
    // named in the test title.
    const KcGeMatrix3d m = matrix3dRows({2, 0, 0, 1, 0, 3, 0, 2, 0, 0, 1, 0, 0, 0, 0.5, 1});
    KcGeMatrix3d inv;
    ASSERT_TRUE(m.inverse_new(inv));
    EXPECT_TRUE(near(m * inv, KcGeMatrix3d::kIdentity, 1e-6));
    EXPECT_TRUE(near(m.inverse_new(), inv, 0.0));
    KcGeMatrix3d inPlace = m;
    EXPECT_TRUE(near(inPlace.invert_new(), inv, 0.0));

    // Only one nonzero entry, so the matrix is singular.
    KcGeMatrix3d singular = matrix3dRows({0.1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    KcGeMatrix3d out;
    EXPECT_FALSE(singular.inverse_new(out));
    // On failure the output holds the input rounded to float: 0.1 comes back as double(0.1f), and
    // entry[3][3] is 0 rather than the identity's 1.
    EXPECT_EQ(out.entry[0][0], double(0.1f));
    EXPECT_EQ(out.entry[3][3], 0.0);
    EXPECT_EQ(singular.invert_new().entry[0][0], double(0.1f));
}

TEST(KcGeMatrix3d, RotationBuilder)
{
    // An angle of 1e-17 gives the exact identity even with an off-origin centre and a non-unit
    // axis.
    expectSameElements(KcGeMatrix3d().setToRotation(1e-17, KcGeVector3d(1, 2, 3), KcGePoint3d(5, 5, 0)),
                       KcGeMatrix3d::kIdentity);
    // An angle of 2e10 about Z also gives the exact identity.
    expectSameElements(KcGeMatrix3d::rotation(2e10, KcGeVector3d::kZAxis), KcGeMatrix3d::kIdentity);
    const KcGeMatrix3d aboutPoint = KcGeMatrix3d::rotation(kPI / 2, KcGeVector3d(0, 0, 1), KcGePoint3d(1, 0, 0));
    // (2,0,0) is 1 along x from the centre (1,0,0); a quarter turn puts it at (1,1,0). A point on
    // the axis line, such as (1,0,7), stays put.
    EXPECT_TRUE(near(aboutPoint * KcGePoint3d(2, 0, 0), KcGePoint3d(1, 1, 0), 1e-15));
    EXPECT_TRUE(near(aboutPoint * KcGePoint3d(1, 0, 7), KcGePoint3d(1, 0, 7), 1e-15));

    // An axis equal to X under the default tolerance rotates exactly about X.
    const double angle = 0.7;
    // The axis (1, 2e-4, 0) is accepted as X, so the two results are identical element for
    // element.
    expectSameElements(KcGeMatrix3d::rotation(angle, KcGeVector3d(1, 2e-4, 0)),
                       KcGeMatrix3d::rotation(angle, KcGeVector3d::kXAxis));
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    expectSameElements(KcGeMatrix3d::rotation(angle, KcGeVector3d::kXAxis),
                       matrix3dRows({1, 0, 0, 0, 0, c, -s, 0, 0, s, c, 0, 0, 0, 0, 1}));
    expectSameElements(KcGeMatrix3d::rotation(angle, KcGeVector3d::kYAxis),
                       matrix3dRows({c, 0, s, 0, 0, 1, 0, 0, -s, 0, c, 0, 0, 0, 0, 1}));
    // A long axis takes the general path and is normalised.
    EXPECT_TRUE(near(KcGeMatrix3d::rotation(angle, KcGeVector3d(0, 0, 2)),
                     KcGeMatrix3d::rotation(angle, KcGeVector3d::kZAxis), 1e-15));
    // A third of a turn about the diagonal carries X to Y.
    const KcGeMatrix3d diagonal = KcGeMatrix3d::rotation(2 * kPI / 3, KcGeVector3d(1, 1, 1));
    // A turn of 120 degrees about (1,1,1) cycles the axes, so X lands on Y.
    EXPECT_TRUE(near(diagonal * KcGeVector3d::kXAxis, KcGeVector3d::kYAxis, 1e-15));
}

TEST(KcGeMatrix3d, ScalingTranslationAndCoordinateSystem)
{
    const KcGeMatrix3d s = KcGeMatrix3d::scaling(2, KcGePoint3d(1, 1, 1));
    EXPECT_TRUE(near(s * KcGePoint3d(1, 1, 1), KcGePoint3d(1, 1, 1)));
    // Traced: (2,0,1) - (1,1,1) = (1,-1,0), doubled to (2,-2,0), plus the centre gives (3,-1,1).
    EXPECT_TRUE(near(s * KcGePoint3d(2, 0, 1), KcGePoint3d(3, -1, 1)));
    EXPECT_TRUE(near(s * KcGeVector3d(1, 0, 0), KcGeVector3d(2, 0, 0)));
    const KcGeMatrix3d s3 = KcGeMatrix3d::scaling(1, 2, 3);
    // det = 1*2*3 = 6, and scale() is 3 here, the largest factor.
    EXPECT_EQ(s3.det(), 6.0);
    EXPECT_EQ(s3.scale(), 3.0);
    // norm() is the square root of the sum of squares of all 16 entries, so for the identity it is
    // sqrt(4) = 2.
    EXPECT_EQ(KcGeMatrix3d::kIdentity.norm(), 2.0);
    EXPECT_TRUE(near(KcGeMatrix3d(KcGeScale3d(1, 2, 3)), s3, 0.0));

    KcGeMatrix3d t = KcGeMatrix3d::translation(KcGeVector3d(1, 2, 3));
    EXPECT_TRUE(near(t * KcGePoint3d(1, 1, 1), KcGePoint3d(2, 3, 4)));
    // Vectors ignore the translation column.
    EXPECT_TRUE(near(t * KcGeVector3d(1, 1, 1), KcGeVector3d(1, 1, 1)));
    t.setTranslation(KcGeVector3d(0, 0, 9));
    EXPECT_EQ(t.translation(), KcGeVector3d(0, 0, 9));
    // getCsOrigin reads the translation column back as a point.
    EXPECT_EQ(t.getCsOrigin(), KcGePoint3d(0, 0, 9));

    KcGeMatrix3d cs;
    cs.setCoordSystem(KcGePoint3d(1, 2, 3), KcGeVector3d(0, 1, 0), KcGeVector3d(-1, 0, 0), KcGeVector3d(0, 0, 2));
    // Traced: (1,2,3) + 1*(0,1,0) + 1*(-1,0,0) + 1*(0,0,2) = (0,3,5).
    EXPECT_TRUE(near(cs * KcGePoint3d(1, 1, 1), KcGePoint3d(0, 3, 5)));
    KcGePoint3d origin;
    KcGeVector3d x, y, z;
    cs.getCoordSystem(origin, x, y, z);
    EXPECT_EQ(origin, KcGePoint3d(1, 2, 3));
    EXPECT_EQ(x, KcGeVector3d(0, 1, 0));
    EXPECT_EQ(y, KcGeVector3d(-1, 0, 0));
    EXPECT_EQ(z, KcGeVector3d(0, 0, 2));
    // The single-axis getters return each axis as a point, unnormalised: z stays (0,0,2).
    EXPECT_EQ(cs.getCsXAxis(), KcGePoint3d(0, 1, 0));
    EXPECT_EQ(cs.getCsYAxis(), KcGePoint3d(-1, 0, 0));
    EXPECT_EQ(cs.getCsZAxis(), KcGePoint3d(0, 0, 2));
    EXPECT_EQ(cs.entry[3][3], 1.0);
}

TEST(KcGeMatrix3d, PlaneFramesFollowTheArbitraryAxisRule)
{
    expectSameElements(KcGeMatrix3d::planeToWorld(KcGeVector3d(0, 0, 1)), KcGeMatrix3d::kIdentity);
    KcGeMatrix3d down;
    down.setToPlaneToWorld(KcGeVector3d(0, 0, -1));
    // The normal -Z gives axes -X, +Y and -Z, with no translation.
    EXPECT_TRUE(near(down, matrix3dRows({-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1}), 0.0));

    // Outside the 1/64 square the x axis is Z x N.
    const KcGeMatrix3d tilted = KcGeMatrix3d::planeToWorld(KcGeVector3d(0, 1, 0));
    // Traced: (0,1,0) has |y| >= 1/64, so the x axis is Z x N = (0,0,1) x (0,1,0) = (-1,0,0).
    EXPECT_TRUE(near(tilted * KcGeVector3d::kXAxis, KcGeVector3d(-1, 0, 0), 1e-15));
    EXPECT_TRUE(near(tilted * KcGeVector3d::kZAxis, KcGeVector3d(0, 1, 0), 1e-15));
    // Inside the 1/64 square the x axis is Y x N.
    const KcGeMatrix3d nearZ = KcGeMatrix3d::planeToWorld(KcGeVector3d(0.01, 0, 1));
    // Both |x| = 0.01 and |y| = 0 are below 1/64, so the x axis is Y x N = (0,1,0) x (0.01,0,1) =
    // (1,0,-0.01), normalised.
    EXPECT_TRUE(near(nearZ * KcGeVector3d::kXAxis, KcGeVector3d(1, 0, -0.01).normal(), 1e-15));
    EXPECT_TRUE(nearZ.isUniScaledOrtho());
    const KcGeMatrix3d pastEdge = KcGeMatrix3d::planeToWorld(KcGeVector3d(0.02, 0, 1));
    // 0.02 exceeds 1/64, so Z x N = (0,0.02,0), which normalises to (0,1,0).
    EXPECT_TRUE(near(pastEdge * KcGeVector3d::kXAxis, KcGeVector3d(0, 1, 0), 1e-15));

    const KcGeVector3d normal(1, 2, 3);
    const KcGeMatrix3d toWorld = KcGeMatrix3d::planeToWorld(normal);
    // The image of Z is the normalised normal, even when the normal given has length sqrt(14).
    EXPECT_TRUE(near(toWorld * KcGeVector3d::kZAxis, normal.normal(), 1e-15));
    // worldToPlane is the inverse of planeToWorld for the same normal.
    EXPECT_TRUE(near(KcGeMatrix3d::worldToPlane(normal) * toWorld, KcGeMatrix3d::kIdentity, 1e-15));
    KcGeMatrix3d back;
    back.setToWorldToPlane(normal);
    EXPECT_TRUE(near(back * (toWorld * KcGePoint3d(3, 4, 5)), KcGePoint3d(3, 4, 5), 1e-14));
}

TEST(KcGeMatrix3d, MirroringThroughTwoPointsTurnsHalfwayAboutTheirLine)
{
    const KcGePoint3d p(3, 4, 5);
    // Points only 1e-7 or 9e-7 apart give the exact identity instead of a line.
    expectSameElements(KcGeMatrix3d::mirroring(p, p + KcGeVector3d(1e-7, 0, 0)), KcGeMatrix3d::kIdentity);
    expectSameElements(KcGeMatrix3d::mirroring(p, p + KcGeVector3d(0, 9e-7, 0)), KcGeMatrix3d::kIdentity);
    const KcGeMatrix3d xLine = KcGeMatrix3d::mirroring(KcGePoint3d(0, 0, 0), KcGePoint3d(1, 0, 0));
    // A half turn about the x axis maps (1,1,0) to (1,-1,0) and (0,0,1) to (0,0,-1).
    EXPECT_TRUE(near(xLine * KcGePoint3d(1, 1, 0), KcGePoint3d(1, -1, 0), 1e-15));
    EXPECT_TRUE(near(xLine * KcGePoint3d(0, 0, 1), KcGePoint3d(0, 0, -1), 1e-15));
    // The line y = x + 1 reflects the origin to (-1, 1).
    const KcGeMatrix3d slanted = KcGeMatrix3d::mirroring(KcGePoint3d(0, 1, 0), KcGePoint3d(2, 3, 0));
    // For points in the z = 0 plane the half turn acts as a 2D reflection in the line. (5,6,0)
    // lies on y = x + 1, so it stays fixed.
    EXPECT_TRUE(near(slanted * KcGePoint3d(0, 0, 0), KcGePoint3d(-1, 1, 0), 1e-15));
    EXPECT_TRUE(near(slanted * KcGePoint3d(5, 6, 0), KcGePoint3d(5, 6, 0), 1e-14));
}

TEST(KcGeMatrix3d, MirroringThroughAPointReflectsEveryPointThroughIt)
{
    const KcGeMatrix3d m = KcGeMatrix3d::mirroring(KcGePoint3d(1, 2, 3));
    // Point mirroring maps p to 2c - p: the origin goes to (2,4,6), the centre stays, and vectors
    // are negated.
    EXPECT_TRUE(near(m * KcGePoint3d(0, 0, 0), KcGePoint3d(2, 4, 6)));
    EXPECT_TRUE(near(m * KcGePoint3d(1, 2, 3), KcGePoint3d(1, 2, 3)));
    EXPECT_TRUE(near(m * KcGeVector3d(1, 0, 0), KcGeVector3d(-1, 0, 0)));
    KcGeMatrix3d set = general();
    // setToMirroring must overwrite the earlier contents entirely.
    EXPECT_TRUE(near(set.setToMirroring(KcGePoint3d(1, 2, 3)), m, 0.0));
}

TEST(KcGeMatrix3d, AlignCoordSysMapsOneSegmentOntoAnother)
{
    const struct
    {
        KcGePoint3d p1, p2, p3, p4;
    } cases[] = {
        {{0, 0, 0}, {1, 0, 0}, {5, 5, 0}, {5, 7, 0}},
        {{1, 1, 0}, {2, 1, 0}, {0, 0, 0}, {1, 1, 0}},
        {{2, 0, 0}, {2, 3, 0}, {-1, -1, 0}, {-4, -1, 0}},
    };
    for (const auto& c : cases) {
        // Each case needs m to send p1 to p3 and p2 to p4. The segment lengths differ in the first
        // two cases (1 to 2, and 1 to sqrt 2), so a scale is included.
        const KcGeMatrix3d m = KcGeMatrix3d::alignCoordSys(c.p1, c.p2, c.p3, c.p4);
        EXPECT_TRUE(near(m * c.p1, c.p3, 1e-14));
        EXPECT_TRUE(near(m * c.p2, c.p4, 1e-14));
    }
    KcGeMatrix3d unchanged = general();
    // For this input the test expects the setter to leave the matrix exactly as it was.
    unchanged.setToAlignCoordSys(KcGePoint3d(1, 1, 1), KcGeVector3d::kYAxis, KcGeVector3d::kZAxis,
                                 KcGeVector3d::kXAxis, KcGePoint3d(), KcGeVector3d::kXAxis, KcGeVector3d::kYAxis,
                                 KcGeVector3d::kZAxis);
    expectSameElements(unchanged, general());
    // For the same input, the static builder gives the exact identity.
    expectSameElements(KcGeMatrix3d::alignCoordSys(KcGePoint3d(1, 1, 1), KcGeVector3d::kYAxis, KcGeVector3d::kZAxis,
                                                   KcGeVector3d::kXAxis, KcGePoint3d(), KcGeVector3d::kXAxis,
                                                   KcGeVector3d::kYAxis, KcGeVector3d::kZAxis),
                       KcGeMatrix3d::kIdentity);
}

TEST(KcGeMatrix3d, AngleXYPlaneRunsCounterClockwiseAboutZ)
{
    EXPECT_NEAR(KcGeMatrix3d::rotation(kPI / 6, KcGeVector3d::kZAxis).angleXYPlane(), kPI / 6, 1e-15);
    // The angle is measured counter-clockwise and reported in [0, 2pi) here: -pi/6 comes back as
    // 2pi - pi/6.
    EXPECT_NEAR(KcGeMatrix3d::rotation(-kPI / 6, KcGeVector3d::kZAxis).angleXYPlane(), 2 * kPI - kPI / 6, 1e-14);
    // Unlike the 2D getMatrixAngle, a translation does not change the result.
    EXPECT_NEAR(
        (KcGeMatrix3d::translation(KcGeVector3d(5, 5, 0)) * KcGeMatrix3d::rotation(kPI / 2, KcGeVector3d::kZAxis))
            .angleXYPlane(),
        kPI / 2, 1e-15);
}

TEST(KcGeMatrix3d, ConversionsToAndFromTwoDimensions)
{
    const KcGeMatrix3d m = matrix3dRows({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
    const KcGeMatrix2d local = m.convertToLocalXYPlane();
    // Row 2 and column 2 (the z parts) are dropped and the last row is set to 0 0 1: rows 1 2 4
    // and 5 6 8 remain.
    EXPECT_TRUE(near(local, matrix2dRows({1, 2, 4, 5, 6, 8, 0, 0, 1}), 0.0));
    KcGeVector3d normal(7, 7, 7);
    double elevation = 3;
    // convertToLocal gives the same matrix and leaves its normal and elevation arguments
    // unchanged.
    EXPECT_TRUE(near(m.convertToLocal(normal, elevation), local, 0.0));
    EXPECT_EQ(normal, KcGeVector3d(7, 7, 7));
    EXPECT_EQ(elevation, 3.0);

    KcGeMatrix3d lifted = general();
    // Lifting overwrites every element of `general()`. In all three cases entry[2][2] ends up
    // equal to the 2D entry[0][0]: 2, about 0, and 1.
    lifted.copyFrom(KcGeMatrix2d::scaling(2));
    EXPECT_TRUE(near(lifted, KcGeMatrix3d::scaling(2), 0.0));
    lifted.copyFrom(KcGeMatrix2d::rotation(kPI / 2));
    EXPECT_NEAR(lifted.entry[2][2], 0.0, 1e-15);
    lifted.copyFrom(matrix2dRows({1, 2, 3, 4, 5, 6, 0, 0, 1}));
    // The 2D translation column (3, 6) lands in 3D column 3, with z translation 0.
    EXPECT_TRUE(near(lifted, matrix3dRows({1, 2, 0, 3, 4, 5, 0, 6, 0, 0, 1, 0, 0, 0, 0, 1}), 0.0));
}

TEST(KcGeMatrix3d, HomogeneousTransformDividesByW)
{
    // The last row 0 0 1 0 makes w equal to z.
    const KcGeMatrix3d m = matrix3dRows({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0});
    KcGePoint3d p(2, 4, 2);
    // Traced: (2,4,2) has w = 2, so dividing gives (1,2,1).
    EXPECT_TRUE(near(p.transformBy_new(m), KcGePoint3d(1, 2, 1), 0.0));
    // The affine transform ignores the last row.
    EXPECT_TRUE(near(KcGePoint3d(2, 4, 2).transformBy(m), KcGePoint3d(2, 4, 2), 0.0));
}

TEST(KcGeMatrix3d, SingularAndOrthogonalityQueries)
{
    const KcGeMatrix3d zero = matrix3dRows({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_TRUE(zero.isSingular());
    EXPECT_FALSE(KcGeMatrix3d::kIdentity.isSingular());
    // A determinant of 5e-8 already counts as singular.
    EXPECT_TRUE(KcGeMatrix3d::scaling(1, 1, 5e-8).isSingular());
    EXPECT_EQ(zero.norm(), 0.0);
    EXPECT_NEAR(general().norm(), std::sqrt(4 + 1 + 25 + 0.25 + 9 + 1 + 4 + 1 + 16 + 49 + 1.0), 1e-14);

    const KcGeMatrix3d turnedAndScaled =
        KcGeMatrix3d::rotation(0.3, KcGeVector3d(1, 2, 3)) * KcGeMatrix3d::scaling(2);
    // A rotation times a uniform scale passes both tests. Uneven scaling is only scaled-ortho,
    // shear passes neither, and a zero scale fails isScaledOrtho.
    EXPECT_TRUE(turnedAndScaled.isScaledOrtho());
    EXPECT_TRUE(turnedAndScaled.isUniScaledOrtho());
    const KcGeMatrix3d uneven = KcGeMatrix3d::scaling(1, 2, 1);
    EXPECT_TRUE(uneven.isScaledOrtho());
    EXPECT_FALSE(uneven.isUniScaledOrtho());
    const KcGeMatrix3d sheared = matrix3dRows({1, 0.5, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    EXPECT_FALSE(sheared.isScaledOrtho());
    EXPECT_FALSE(KcGeMatrix3d::scaling(1, 0, 1).isScaledOrtho());
}

TEST(KcGeMatrix3d, TransposeAndElementAccess)
{
    const KcGeMatrix3d m = matrix3dRows({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
    const KcGeMatrix3d t = m.transpose();
    // t(0,3) reads m's (3,0), which is 13, and t[3][0] reads m's (0,3), which is 4.
    EXPECT_EQ(t(0, 3), 13.0);
    EXPECT_EQ(t[3][0], 4.0);
    KcGeMatrix3d twice = t;
    expectSameElements(twice.transposeIt(), m);
    KcGeMatrix3d e;
    // Both operator() and operator[] return writable elements.
    e(1, 2) = 6;
    e[2][1] = 7;
    EXPECT_EQ(e.entry[1][2], 6.0);
    EXPECT_EQ(e(2, 1), 7.0);
    expectSameElements(e.setToIdentity(), KcGeMatrix3d::kIdentity);
}
