/*
 * Stores a banded square matrix row by row in one packed array and delegates factorising and
 * solving to the KyLu routines, which reach the band through firstColumn, lastColumn and cell. The
 * constructor lays out the row offsets, and `at` screens out-of-band indices before it hands out a
 * reference.
 */
#include "curvekernel/KyDzSz.h"

#include <algorithm>
#include <new>

#include "curvekernel/KyKernelIndex.h"
#include "curvekernel/KyLuSolve.h"

KyDzSz::KyDzSz(int32_t n, int32_t bandwidth, int& status)
    : m_n(0), m_b(0), m_stored(0), m_zero(0.0)
{
    status = KyKernel::kOk;
    // An n of zero or less leaves an empty matrix with no storage and status kOk.
    if (n <= 0)
        return;
    const int32_t b = std::clamp(bandwidth, 0, n - 1);
    // Example n = 4, b = 1: 2 * 7 - 4 = 10 cells, in rows of 2, 3, 3 and 2.
    const int64_t stored = int64_t(b + 1) * (2 * int64_t(n) - b) - n;
    m_band.reset(new (std::nothrow) double[std::size_t(stored)]());
    m_rowBase.reset(new (std::nothrow) std::ptrdiff_t[std::size_t(n)]);
    if (!m_band || !m_rowBase) {
        m_band.reset();
        m_rowBase.reset();
        status = KyKernel::kNoMemory;
        return;
    }
    m_n = n;
    m_b = b;
    m_stored = int32_t(stored);
    std::ptrdiff_t offset = 0;
    for (int32_t i = 0; i < n; ++i) {
        // Subtracting the first column lets cell index by absolute column: for n = 4, b = 1 the
        // bases are 0, 2, 4 and 6, so cell(2, 1) is band[5].
        m_rowBase[i] = offset - firstColumn(i);
        offset += lastColumn(i) - firstColumn(i) + 1;
    }
}

KyDzSz::~KyDzSz() = default;

double& KyDzSz::at(int32_t row, int32_t column)
{
    m_zero = 0.0;
    if (row < 0 || row >= m_n || column < row - m_b || column > row + m_b)
        return m_zero;
    column = KyKernel::wrapModulo(column, m_n);
    if (column < firstColumn(row) || column > lastColumn(row))
        return m_zero;
    return cell(row, column);
}

int KyDzSz::decompose()
{
    return KyLu::decomposeOnce(*this, m_decomposed);
}

int KyDzSz::solvePoints(KyDSz& points)
{
    return solvePoints(points, 0);
}

int KyDzSz::solvePoints(KyDSz& points, int32_t offset)
{
    return KyLu::solvePoints(*this, points, offset);
}

int KyDzSz::solveValues(KySxXz& values)
{
    return KyLu::solveValues(*this, values);
}
