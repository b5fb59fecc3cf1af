/*
 * Allocates rows x columns doubles without throwing and fills each one. The sizes are recorded
 * only after that succeeds, so a failed request leaves 0 x 0.
 */
#include "curvekernel/KyJz.h"

#include <cstddef>
#include <new>

KyJz::KyJz(int32_t rows, int32_t columns, double fill) : m_columns(0), m_rows(0), m_data(nullptr)
{
    if (rows <= 0 || columns <= 0)
        return;
    const int64_t size = int64_t(rows) * columns;
    m_data = new (std::nothrow) double[std::size_t(size)];
    if (m_data == nullptr)
        return;
    for (int64_t i = 0; i < size; ++i)
        m_data[i] = fill;
    m_rows = rows;
    m_columns = columns;
}

KyJz::~KyJz()
{
    delete[] m_data;
}
