#pragma once

#include <cmath>
#include <cstdint>

#include "curvekernel/KyDSz.h"
#include "curvekernel/KyKernelConstants.h"
#include "curvekernel/KySxXz.h"

// In-place LU factorisation and substitution shared by the full and the
// banded matrix. A matrix type supplies n(), firstColumn(i) and lastColumn(i)
// (the stored columns of row i, inclusive) and cell(i, j) for a stored cell.
// Right-hand sides are reached through an accessor y(i) -> double&.
namespace KyLu
{
// Doolittle, row by row, no pivoting; exact zeros are skipped both as
// multipliers and as elements of the pivot row.
template <class Matrix>
int decompose(Matrix& a)
{
    const int32_t n = a.n();
    if (n <= 0 || std::fabs(a.cell(0, 0)) <= KyKernel::kParamTol)
        return KyKernel::kFailed;
    for (int32_t i = 1; i < n; ++i) {
        for (int32_t j = a.firstColumn(i); j < i; ++j) {
            double& multiplier = a.cell(i, j);
            if (multiplier == 0.0)
                continue;
            multiplier /= a.cell(j, j);
            const int32_t last = a.lastColumn(j);
            for (int32_t k = j + 1; k <= last; ++k) {
                const double pivotRow = a.cell(j, k);
                if (pivotRow != 0.0)
                    a.cell(i, k) -= multiplier * pivotRow;
            }
        }
        if (std::fabs(a.cell(i, i)) <= KyKernel::kParamTol)
            return KyKernel::kFailed;
    }
    return KyKernel::kOk;
}

// decompose unless `decomposed` is already set; sets it on success.
template <class Matrix>
int decomposeOnce(Matrix& a, int32_t& decomposed)
{
    if (decomposed)
        return KyKernel::kOk;
    const int status = decompose(a);
    if (status == KyKernel::kOk)
        decomposed = 1;
    return status;
}

template <class Matrix, class Column>
void forward(Matrix& a, Column y)
{
    const int32_t n = a.n();
    for (int32_t i = 0; i < n; ++i) {
        double sum = y(i);
        for (int32_t j = a.firstColumn(i); j < i; ++j)
            sum -= a.cell(i, j) * y(j);
        y(i) = sum;
    }
}

template <class Matrix, class Column>
void backward(Matrix& a, Column y)
{
    for (int32_t i = a.n() - 1; i >= 0; --i) {
        double sum = y(i);
        const int32_t last = a.lastColumn(i);
        for (int32_t k = i + 1; k <= last; ++k)
            sum -= a.cell(i, k) * y(k);
        y(i) = sum / a.cell(i, i);
    }
}

template <class Matrix, class Column>
void solve(Matrix& a, Column y)
{
    forward(a, y);
    backward(a, y);
}

// Solves for `count` points from `offset` on, one coordinate at a time.
// `kInvalidInput` when the array is too short.
template <class Matrix>
int solvePoints(Matrix& a, KyDSz& points, int32_t offset)
{
    if (offset < 0 || int64_t(offset) + a.n() > points.count())
        return KyKernel::kInvalidInput;
    for (unsigned int c = 0; c < 3; ++c)
        solve(a, [&points, offset, c](int32_t i) -> double& { return points[offset + i][c]; });
    return KyKernel::kOk;
}

template <class Matrix>
int solveValues(Matrix& a, KySxXz& values)
{
    if (values.count() < a.n())
        return KyKernel::kInvalidInput;
    solve(a, [&values](int32_t i) -> double& { return values[i]; });
    return KyKernel::kOk;
}
} // namespace KyLu
