#pragma once

#include <cstdint>

#include "curvekernel/KyJhDx.h"

// Dense rows x columns matrix of doubles stored row by row, e.g. tables of
// basis-function values. When the block cannot be had the matrix is 0 x 0.
class KyJz : public KyJhDx
{
public:
    KyJz(int32_t rows, int32_t columns, double fill);
    ~KyJz() override;

    KyJz(const KyJz&) = delete;
    KyJz& operator=(const KyJz&) = delete;

    int32_t rows() const { return m_rows; }
    int32_t columns() const { return m_columns; }
    double& at(int32_t row, int32_t column) { return m_data[int64_t(row) * m_columns + column]; }
    double at(int32_t row, int32_t column) const { return m_data[int64_t(row) * m_columns + column]; }

private:
    int32_t m_columns;
    int32_t m_rows;
    double* m_data;
};
