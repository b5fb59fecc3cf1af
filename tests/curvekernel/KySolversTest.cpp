/*
 * Checks the linear solvers: the full square matrix KyQbSqSz, the banded KyDzSz and the cyclic
 * KyCsSz, which wraps a banded inner matrix with a dense border. Most tests follow the same steps.
 * They build a dense reference matrix, copy its nonzero entries into the solver with load and
 * decompose once. Then they solve right-hand sides made as A * x from a known x and compare the
 * in-place result with x. Other tests pin down storage size, modular indexing, and the codes -1
 * for a vanishing pivot and 2100 for a bad length, offset or inner matrix.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "curvekernel/KyCsSz.h"
#include "curvekernel/KyDSz.h"
#include "curvekernel/KyDzSz.h"
#include "curvekernel/KyQbSqSz.h"
#include "curvekernel/KySx2dXz.h"
#include "curvekernel/KySxXz.h"

namespace
{
using Dense = std::vector<std::vector<double>>;

// Copies only the nonzero entries; every other cell keeps the zero it was built with. A nonzero
// entry outside a banded solver's band would be dropped without error, so the dense matrix must
// fit the solver's pattern.
void load(KySxSqXz& m, const Dense& values)
{
    for (size_t i = 0; i < values.size(); ++i) {
        for (size_t j = 0; j < values[i].size(); ++j) {
            if (values[i][j] != 0.0)
                m.at(int32_t(i), int32_t(j)) = values[i][j];
        }
    }
}

// Right-hand side A * x, computed from the dense copy of the system.
void multiply(const Dense& a, const std::vector<double>& x, KySxXz& out)
{
    // Cleared first so the same vector can be reused. Its length becomes the row count of a, and x
    // must be at least as long as each row.
    out.clear();
    for (const auto& row : a) {
        double sum = 0;
        for (size_t j = 0; j < row.size(); ++j)
            sum += row[j] * x[j];
        out.append(sum);
    }
}

void expectSolution(const KySxXz& y, const std::vector<double>& x, double tol = 1e-12)
{
    // ASSERT here only leaves this helper, so the calling test goes on after a length mismatch.
    ASSERT_EQ(size_t(y.count()), x.size());
    for (size_t i = 0; i < x.size(); ++i)
        EXPECT_NEAR(y[int32_t(i)], x[i], tol) << i;
}

// A diagonally dominant banded system of size n and half bandwidth b.
Dense bandedSystem(int n, int b)
{
    Dense a(size_t(n), std::vector<double>(size_t(n), 0.0));
    for (int i = 0; i < n; ++i) {
        // The column range is clamped to the matrix: n = 9, b = 2 gives columns 0..2 in row 0 and
        // 6..8 in row 8. The diagonal 4 + i outweighs the at most four off-diagonal terms, each at
        // most 1.
        for (int j = std::max(0, i - b); j <= std::min(n - 1, i + b); ++j)
            a[size_t(i)][size_t(j)] = i == j ? 4.0 + i : 1.0 / (1 + i + 2 * j);
    }
    return a;
}
} // namespace

TEST(BandedMatrix, StorageHoldsOnlyTheBand)
{
    int status = -1;
    // A half bandwidth of 7 on a 4 x 4 matrix is capped at 3, so all 16 cells are stored. In
    // general the count is n(2b + 1) - b(b + 1), e.g. 5 * 3 - 2 = 13 for the tridiagonal case.
    KyDzSz capped(4, 7, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(capped.bandwidth(), 3);
    EXPECT_EQ(capped.storedCount(), 16);
    KyDzSz tridiagonal(5, 1, status);
    EXPECT_EQ(tridiagonal.storedCount(), 13);
    KyDzSz diagonal(3, 0, status);
    EXPECT_EQ(diagonal.storedCount(), 3);

    // Every stored cell is its own element.
    for (int i = 0; i < 5; ++i) {
        // Each cell gets the distinct value 10 * i + j, so reading each one back proves no two
        // band cells share storage.
        for (int j = i - 1; j <= i + 1; ++j) {
            if (j >= 0 && j < 5)
                tridiagonal.at(i, j) = 10 * i + j;
        }
    }
    for (int i = 0; i < 5; ++i) {
        for (int j = std::max(0, i - 1); j <= std::min(4, i + 1); ++j)
            EXPECT_EQ(tridiagonal.at(i, j), 10 * i + j);
    }
}

TEST(BandedMatrix, WritesOutsideTheBandNeverShowLater)
{
    int status = 0;
    KyDzSz m(5, 1, status);
    // Column 3 is two past the band of row 0, so the write is discarded and the read gives 0.
    m.at(0, 3) = 42.0;
    EXPECT_EQ(m.at(0, 3), 0.0);
    EXPECT_EQ(m.at(4, 0), 0.0);
    // Within [row - b, row + b] but outside the matrix: the wrapped column is
    // not stored in this row either.
    m.at(0, -1) = 5.0;
    EXPECT_EQ(m.at(0, -1), 0.0);
    // (0, 4) and (-1, 0) read 0 as well. (1, 1) lies in the band but was never written, so fresh
    // storage reads 0.
    EXPECT_EQ(m.at(0, 4), 0.0);
    EXPECT_EQ(m.at(-1, 0), 0.0);
    EXPECT_EQ(m.at(1, 1), 0.0);
}

TEST(FullMatrix, IndexesWrapModuloTheSize)
{
    int status = -1;
    KyQbSqSz m(3, status);
    EXPECT_EQ(status, 0);
    // Indexes wrap modulo 3: row -1 is row 2, and (4, -2) is (1, 1); operator[] reaches the same
    // cell.
    m.at(-1, 0) = 7.0;
    EXPECT_EQ(m.at(2, 0), 7.0);
    EXPECT_EQ(m[2][0], 7.0);
    m.at(4, -2) = 3.0;
    EXPECT_EQ(m.at(1, 1), 3.0);

    KySx2dXz plain(2, 3, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(plain[1][2], 0.0);
    plain[1][2] = 1.0;
    // Row 1 starts three doubles after row 0, so the 2 x 3 cells sit row after row in one block.
    EXPECT_EQ(&plain[1][0], &plain[0][0] + 3);
}

TEST(FullMatrix, ZeroFirstPivotFailsBeforeAnythingChanges)
{
    const Dense a = {{0, 1, 2}, {3, 4, 5}, {6, 7, 9}};
    int status = 0;
    KyQbSqSz m(3, status);
    load(m, a);
    // No row exchange is tried: column 0 has 3 and 6 below the zero pivot, yet decompose fails and
    // leaves every entry and the undecomposed state as they were.
    EXPECT_EQ(m.decompose(), -1);
    EXPECT_FALSE(m.isDecomposed());
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(m.at(i, j), a[size_t(i)][size_t(j)]);
    }

    KyDzSz banded(3, 1, status);
    banded.at(0, 0) = 1e-9;
    banded.at(1, 1) = 1;
    // A pivot of 1e-9 also counts as vanishing, and the stored value is kept.
    EXPECT_EQ(banded.decompose(), -1);
    EXPECT_EQ(banded.at(0, 0), 1e-9);

    // A later vanishing pivot is found too.
    const Dense singular = {{1, 2}, {2, 4}};
    KyQbSqSz s(2, status);
    load(s, singular);
    // After the first elimination step the second pivot is 4 - 2 * 2 / 1 = 0.
    EXPECT_EQ(s.decompose(), -1);
}

TEST(FullMatrix, OneDecompositionSolvesSeveralRightHandSides)
{
    const Dense a = {{4, -2, 1}, {3, 6, -4}, {2, 1, 8}};
    int status = 0;
    KyQbSqSz m(3, status);
    load(m, a);
    ASSERT_EQ(m.decompose(), 0);
    EXPECT_TRUE(m.isDecomposed());
    const double afterFirst = m.at(1, 0);
    // A second decompose on a decomposed matrix returns 0 and leaves the stored factor at (1, 0)
    // as it was.
    EXPECT_EQ(m.decompose(), 0);
    EXPECT_EQ(m.at(1, 0), afterFirst);

    for (const std::vector<double>& x : {std::vector<double>{1, 2, 3}, std::vector<double>{-0.5, 0, 7}}) {
        KySxXz y;
        multiply(a, x, y);
        // solveValues overwrites y with the solution, so y is compared straight with x.
        ASSERT_EQ(m.solveValues(y), 0);
        expectSolution(y, x);
    }
    KySxXz tooShort;
    tooShort.append(1.0);
    // One value for a 3 x 3 system gives 2100, and the input is left untouched.
    EXPECT_EQ(m.solveValues(tooShort), 2100);
    EXPECT_EQ(tooShort[0], 1.0);
}

TEST(BandedMatrix, SolvesValuesAndPointsWithAnOffset)
{
    const int n = 9, b = 2;
    const Dense a = bandedSystem(n, b);
    int status = 0;
    KyDzSz m(n, b, status);
    load(m, a);
    ASSERT_EQ(m.decompose(), 0);

    std::vector<double> xs, ys, zs;
    for (int i = 0; i < n; ++i) {
        xs.push_back(i + 1.0);
        ys.push_back(-2.0 * i);
        zs.push_back(0.25 * i * i);
    }
    KySxXz rx, ry, rz;
    multiply(a, xs, rx);
    multiply(a, ys, ry);
    multiply(a, zs, rz);

    // Two leading points that the solve must leave alone.
    KyDSz points;
    points.append(KcGePoint3d(-7, -7, -7));
    points.append(KcGePoint3d(-8, -8, -8));
    for (int i = 0; i < n; ++i)
        points.append(KcGePoint3d(rx[i], ry[i], rz[i]));
    // Offset 2 solves the x, y and z columns of points 2..10, each as its own right-hand side,
    // while the two leading points stay as they were.
    ASSERT_EQ(m.solvePoints(points, 2), 0);
    EXPECT_EQ(points[1].x, -8.0);
    for (int i = 0; i < n; ++i) {
        EXPECT_NEAR(points[2 + i].x, xs[size_t(i)], 1e-12);
        EXPECT_NEAR(points[2 + i].y, ys[size_t(i)], 1e-12);
        EXPECT_NEAR(points[2 + i].z, zs[size_t(i)], 1e-12);
    }
    // From offset 3 only 8 points remain for 9 rows, giving 2100.
    EXPECT_EQ(m.solvePoints(points, 3), 2100);

    // The same decomposition still serves a plain value solve afterwards.
    ASSERT_EQ(m.solveValues(rx), 0);
    expectSolution(rx, xs);
}

TEST(CyclicMatrix, SolvesASystemWhoseCornersCoupleFirstAndLastRows)
{
    // Inner tridiagonal 3 x 3 plus one border row and column; the corners
    // (0, 3) and (3, 0) close the cycle.
    const Dense a = {{4, 1, 0, 1}, {1, 4, 1, 0}, {0, 1, 4, 1}, {1, 0, 1, 4}};
    int status = -1;
    KyDzSz inner(3, 1, status);
    ASSERT_EQ(status, 0);
    {
        // A border of 1 around the 3 x 3 inner matrix gives size 4. The cyclic matrix keeps a
        // pointer to inner and does not destroy it, as the check after this block shows.
        KyCsSz cyclic(&inner, 1, status);
        ASSERT_EQ(status, 0);
        EXPECT_EQ(cyclic.size(), 4);
        load(cyclic, a);
        // Indexing wraps modulo 4: (-1, 0) is (3, 0) and (4, 7) is (0, 3), the two corners.
        EXPECT_EQ(cyclic.at(-1, 0), 1.0);
        EXPECT_EQ(cyclic.at(4, 7), 1.0);
        ASSERT_EQ(cyclic.decompose(), 0);
        EXPECT_EQ(cyclic.decompose(), 0);

        for (const std::vector<double>& x : {std::vector<double>{1, 2, 3, 4}, std::vector<double>{0, -1, 5, 0.5}}) {
            KySxXz y;
            multiply(a, x, y);
            ASSERT_EQ(cyclic.solveValues(y), 0);
            expectSolution(y, x);
        }
        KyDSz points;
        KySxXz rx;
        multiply(a, {1, 2, 3, 4}, rx);
        for (int i = 0; i < 4; ++i)
            points.append(KcGePoint3d(rx[i], 2 * rx[i], 0));
        ASSERT_EQ(cyclic.solvePoints(points), 0);
        EXPECT_NEAR(points[3].x, 4.0, 1e-12);
        EXPECT_NEAR(points[3].y, 8.0, 1e-12);
    }
    // The cyclic decomposition factored inner in place, and inner outlives the cyclic matrix.
    EXPECT_TRUE(inner.isDecomposed());
}

TEST(CyclicMatrix, WiderBorderMatchesADenseSolve)
{
    // Seven inner rows with half bandwidth 2 plus a dense border of three rows and columns give n
    // = 10. The diagonal 10 + i outweighs the at most nine off-diagonal terms 0.5 / (1 + i + j).
    const int q = 7, border = 3, n = q + border;
    Dense a(n, std::vector<double>(n, 0.0));
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            const bool inBand = i < q && j < q && std::abs(i - j) <= 2;
            const bool inBorder = i >= q || j >= q;
            if (i == j)
                a[size_t(i)][size_t(j)] = 10.0 + i;
            else if (inBand || inBorder)
                a[size_t(i)][size_t(j)] = 0.5 / (1 + i + j);
        }
    }
    int status = 0;
    KyDzSz inner(q, 2, status);
    KyCsSz cyclic(&inner, border, status);
    load(cyclic, a);
    ASSERT_EQ(cyclic.decompose(), 0);
    std::vector<double> x;
    for (int i = 0; i < n; ++i)
        x.push_back(std::sin(i + 1.0));
    KySxXz y;
    multiply(a, x, y);
    ASSERT_EQ(cyclic.solveValues(y), 0);
    expectSolution(y, x, 1e-12);
}

TEST(CyclicMatrix, SingularCornerIsNotReportedAsDecomposed)
{
    // The Schur complement of the corner is zero: 1 - 1*1/1.
    int status = 0;
    KyDzSz inner(1, 0, status);
    KyCsSz cyclic(&inner, 1, status);
    load(cyclic, {{1, 1}, {1, 1}});
    EXPECT_EQ(cyclic.decompose(), -1);
    EXPECT_FALSE(cyclic.isDecomposed());

    // A null inner matrix sets status 2100 and leaves a matrix of size 0.
    KyCsSz none(nullptr, 1, status);
    EXPECT_EQ(status, 2100);
    EXPECT_EQ(none.size(), 0);
}
