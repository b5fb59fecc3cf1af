#pragma once

#include <cstdint>
#include <memory>

// Plain rows x columns array of doubles: one block, row i starting at
// i * columns, and a table of row pointers. Every element starts at 0.
class KySx2dXz
{
public:
    // Status 2 (and a 0 x 0 array) when storage cannot be had.
    KySx2dXz(int32_t rows, int32_t columns, int& status);
    ~KySx2dXz();

    KySx2dXz(const KySx2dXz&) = delete;
    KySx2dXz& operator=(const KySx2dXz&) = delete;

    int32_t rows() const { return m_rows; }
    int32_t columns() const { return m_columns; }
    double* operator[](int32_t row) { return m_rowStarts[row]; }
    const double* operator[](int32_t row) const { return m_rowStarts[row]; }

private:
    int32_t m_rows;
    int32_t m_columns;
    std::unique_ptr<double*[]> m_rowStarts;
    std::unique_ptr<double[]> m_block;
};
