/*
 * Unit tests for the 3x3 homogeneous 2D matrix. They cover products that treat a factor within a
 * small tolerance of the identity as the exact identity, and inversion that falls back to the
 * exact identity for singular input. They also cover rotation, scaling and shear about a centre,
 * reading back scale and angle, and the translation and coordinate-system setters. matrix2dRows
 * takes nine values row by row, as the transpose check at the end confirms.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <type_traits>

#include "GeometryTestSupport.h"
#include "KcGeMatrix2d.h"
#include "KyBase.h"

using KyBase::kPI;

// The build fails if a user-defined copy, move or destructor is ever added, so the matrix can be
// copied byte for byte.
static_assert(std::is_trivially_copyable<KcGeMatrix2d>::value, "KcGeMatrix2d must stay a plain value");

TEST(KcGeMatrix2d, ProductDropsAFactorNearTheIdentity)
{
    // Affine test matrix: the last row is 0 0 1.
    const KcGeMatrix2d m = matrix2dRows({2, 1, 5, 0.5, 3, -2, 0, 0, 1});
    KcGeMatrix2d almost;
    // A default-constructed matrix serves as the identity here, so `almost` differs from it in one
    // element by 5e-8.
    almost.entry[0][1] = -5e-8;
    // The check below is exact equality, so a product with `almost` must not pick up even
    // rounding-level changes.
    const KcGeMatrix2d products[] = {m * KcGeMatrix2d::kIdentity, KcGeMatrix2d::kIdentity * m, m * almost,
                                     almost * m};
    for (const KcGeMatrix2d& p : products)
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                EXPECT_EQ(p.entry[r][c], m.entry[r][c]);
    // The right factor acts first.
    const KcGeMatrix2d move = KcGeMatrix2d::translation(KcGeVector2d(1, 0));
    const KcGeMatrix2d turn = KcGeMatrix2d::rotation(kPI / 2);
    // Traced: move takes (1,0) to (2,0), then the quarter turn takes (2,0) to (0,2).
    EXPECT_TRUE(near((turn * move) * KcGePoint2d(1, 0), KcGePoint2d(0, 2), 1e-15));
    KcGeMatrix2d chained = move;
    // preMultBy puts its argument on the left, giving turn * move.
    chained.preMultBy(turn);
    EXPECT_TRUE(near(chained, turn * move));
    chained = move;
    // postMultBy puts its argument on the right (move * turn), and *= with the identity must leave
    // that unchanged.
    chained.postMultBy(turn);
    chained *= KcGeMatrix2d::kIdentity;
    // setToProduct(a, b) stores a * b, so this matches move * turn.
    EXPECT_TRUE(near(chained, KcGeMatrix2d().setToProduct(move, turn)));
}

TEST(KcGeMatrix2d, InverseUndoesTheMatrixAndSingularGivesIdentity)
{
    const KcGeMatrix2d m = matrix2dRows({2, 1, 5, 0.5, 3, -2, 0, 0, 1});
    EXPECT_TRUE(near(m * m.inverse(), KcGeMatrix2d::kIdentity, 1e-14));
    // The bottom row 0.5 0 1 makes this matrix projective, so inverse() must handle a non-affine
    // last row.
    const KcGeMatrix2d projective = matrix2dRows({2, 0, 1, 0, 1, 0, 0.5, 0, 1});
    EXPECT_TRUE(near(projective * projective.inverse(), KcGeMatrix2d::kIdentity, 1e-14));

    // The cases are a second row equal to twice the first, the zero matrix, and a zero scale about
    // (4,4).
    const KcGeMatrix2d singulars[] = {
        matrix2dRows({1, 2, 3, 2, 4, 6, 0, 0, 1}),
        matrix2dRows({0, 0, 0, 0, 0, 0, 0, 0, 0}),
        KcGeMatrix2d::scaling(0, KcGePoint2d(4, 4)),
    };
    // Taken by value because invert() changes the matrix and the array is const.
    for (KcGeMatrix2d s : singulars) {
        EXPECT_TRUE(s.isSingular());
        // The tolerance is 0.0: the fallback must be the exact identity, not a near one.
        EXPECT_TRUE(near(s.inverse(), KcGeMatrix2d::kIdentity, 0.0));
        EXPECT_TRUE(near(s.invert(), KcGeMatrix2d::kIdentity, 0.0));
    }
    EXPECT_FALSE(m.isSingular());
    EXPECT_FALSE(KcGeMatrix2d::kIdentity.isSingular());
}

TEST(KcGeMatrix2d, RotationScalingAndShearAboutACentre)
{
    // (2,0) lies 1 along x from the centre (1,0); a quarter turn puts it 1 along y, at (1,1).
    EXPECT_TRUE(near(KcGeMatrix2d::rotation(kPI / 2, KcGePoint2d(1, 0)) * KcGePoint2d(2, 0), KcGePoint2d(1, 1), 1e-15));
    // (2,1) is offset (1,0) from the centre (1,1); tripling gives (3,0), and adding the centre
    // gives (4,1).
    EXPECT_TRUE(near(KcGeMatrix2d::scaling(3, KcGePoint2d(1, 1)) * KcGePoint2d(2, 1), KcGePoint2d(4, 1), 1e-15));
    // x' = x + 0.5 (y - 1), y' = y - 0.25 x about (0, 1).
    const KcGeMatrix2d shear = KcGeMatrix2d::shear(0.5, -0.25, KcGePoint2d(0, 1));
    // Traced with the formula above: (0,3) gives x' = 0 + 0.5*2 = 1 and y' = 3; (4,1) gives x' = 4
    // and y' = 1 - 0.25*4 = 0.
    EXPECT_TRUE(near(shear * KcGePoint2d(0, 3), KcGePoint2d(1, 3), 1e-15));
    EXPECT_TRUE(near(shear * KcGePoint2d(4, 1), KcGePoint2d(4, 0), 1e-15));
    // Vectors ignore the translation.
    const KcGeVector2d v = KcGeMatrix2d::rotation(kPI / 2, KcGePoint2d(7, 7)) * KcGeVector2d(1, 0);
    EXPECT_TRUE(near(v, KcGeVector2d(0, 1), 1e-15));
    KcGeVector2d w(1, 1);
    // transformBy returns the vector itself, and the centre (5,5) has no effect on it.
    EXPECT_TRUE(near(w.transformBy(KcGeMatrix2d::scaling(2, KcGePoint2d(5, 5))), KcGeVector2d(2, 2)));
}

TEST(KcGeMatrix2d, MatrixScaleAndAngle)
{
    // The centre (10,-4) does not change the reported scale.
    EXPECT_NEAR(KcGeMatrix2d::getMatrixScale(KcGeMatrix2d::scaling(3, KcGePoint2d(10, -4))), 3.0, 1e-14);
    const KcGeMatrix2d turn = KcGeMatrix2d::rotation(kPI / 6);
    EXPECT_NEAR(KcGeMatrix2d::getMatrixAngle(turn), kPI / 6, 1e-15);
    const KcGeMatrix2d moved = KcGeMatrix2d::translation(KcGeVector2d(0, 50)) * turn;
    // A y translation of 50 moves the reported angle by more than 0.1, so getMatrixAngle depends
    // on the translation column, not only on the linear part.
    EXPECT_GT(std::fabs(KcGeMatrix2d::getMatrixAngle(moved) - kPI / 6), 0.1);
    // A negative angle comes back shifted by a full turn: -pi/2 is reported as 3pi/2.
    EXPECT_NEAR(KcGeMatrix2d::getMatrixAngle(KcGeMatrix2d::rotation(-kPI / 2)), 3 * kPI / 2, 1e-15);
    // 5 is the length of the first column (3,4); the second column has length 1.
    EXPECT_EQ(matrix2dRows({3, 0, 0, 4, 1, 0, 0, 0, 1}).scale(), 5.0);
}

TEST(KcGeMatrix2d, TranslationAndCoordinateSystem)
{
    // A vector converts implicitly into a pure translation matrix.
    const KcGeMatrix2d t = KcGeVector2d(2, 3);
    EXPECT_TRUE(near(t * KcGePoint2d(1, 1), KcGePoint2d(3, 4)));
    EXPECT_EQ(t.translation(), KcGeVector2d(2, 3));
    KcGeMatrix2d m = KcGeMatrix2d::rotation(1.0);
    // setTranslation replaces only the translation column; the rotation entries stay, as the
    // cos(1) check shows.
    m.setTranslation(KcGeVector2d(-1, -1));
    EXPECT_EQ(m.translation(), KcGeVector2d(-1, -1));
    EXPECT_NEAR(m.entry[0][0], std::cos(1.0), 1e-16);

    KcGeMatrix2d cs;
    // Traced: (1,1) maps to origin + 1*x + 1*y = (1,2) + (0,1) + (-2,0) = (-1,3).
    cs.setCoordSystem(KcGePoint2d(1, 2), KcGeVector2d(0, 1), KcGeVector2d(-2, 0));
    EXPECT_TRUE(near(cs * KcGePoint2d(1, 1), KcGePoint2d(-1, 3)));
    KcGePoint2d origin;
    KcGeVector2d x, y;
    // The axes come back exactly as given, without normalising: the y axis stays (-2,0).
    cs.getCoordSystem(origin, x, y);
    EXPECT_EQ(origin, KcGePoint2d(1, 2));
    EXPECT_EQ(x, KcGeVector2d(0, 1));
    EXPECT_EQ(y, KcGeVector2d(-2, 0));
    EXPECT_EQ(cs(2, 2), 1.0);

    const KcGeMatrix2d a = matrix2dRows({1, 2, 3, 4, 5, 6, 7, 8, 9});
    // transpose()(0,2) reads a's (2,0), which is 7.
    EXPECT_EQ(a.transpose()(0, 2), 7.0);
    KcGeMatrix2d b = a;
    // transposeIt returns a reference so calls can chain; two transposes must restore a exactly.
    EXPECT_TRUE(near(b.transposeIt().transposeIt(), a, 0.0));
    EXPECT_TRUE(near(b.setToIdentity(), KcGeMatrix2d::kIdentity, 0.0));
}
