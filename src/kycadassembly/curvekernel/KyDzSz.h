#pragma once

#include <cstddef>
#include <memory>

#include "curvekernel/KySxSqXz.h"

// Banded n x n matrix for open splines: row i keeps only the columns
// max(0, i - b) .. min(n - 1, i + b), b the half bandwidth (capped at n - 1).
// The band holds (b + 1)(2n - b) - n doubles.
class KyDzSz : public KySxSqXz
{
public:
    // Status 2 (and size and bandwidth 0) when storage cannot be had.
    KyDzSz(int32_t n, int32_t bandwidth, int& status);
    ~KyDzSz() override;

    KyDzSz(const KyDzSz&) = delete;
    KyDzSz& operator=(const KyDzSz&) = delete;

    int32_t size() const override { return m_n; }
    int32_t bandwidth() const { return m_b; }
    int32_t storedCount() const { return m_stored; }
    // A column outside [row - b, row + b] (or outside the stored band once
    // reduced modulo n) yields a scratch cell that reads 0 on every such
    // access, so a stray write never shows up later.
    double& at(int32_t row, int32_t column) override;
    int decompose() override;
    int solvePoints(KyDSz& points) override;
    // Solves for the points at offset .. offset + n - 1 of a longer array.
    int solvePoints(KyDSz& points, int32_t offset);
    int solveValues(KySxXz& values) override;

    // The factorisation's view of the band.
    int32_t n() const { return m_n; }
    int32_t firstColumn(int32_t row) const { return row > m_b ? row - m_b : 0; }
    int32_t lastColumn(int32_t row) const { return row + m_b < m_n - 1 ? row + m_b : m_n - 1; }
    double& cell(int32_t row, int32_t column) { return m_band[std::ptrdiff_t(m_rowBase[row]) + column]; }

private:
    int32_t m_n;
    int32_t m_b;
    int32_t m_stored;
    std::unique_ptr<double[]> m_band;
    // Column j of row i sits at m_band[m_rowBase[i] + j].
    std::unique_ptr<std::ptrdiff_t[]> m_rowBase;
    double m_zero;
};
