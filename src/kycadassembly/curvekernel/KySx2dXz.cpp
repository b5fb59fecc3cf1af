/*
 * Allocates one zero-filled block and a row-pointer table with non-throwing new. Both are kept or
 * neither is, and the dimensions are set only after both exist, so a failed or empty array reports
 * 0 x 0.
 */
#include "curvekernel/KySx2dXz.h"

#include <new>

#include "curvekernel/KyKernelConstants.h"

KySx2dXz::KySx2dXz(int32_t rows, int32_t columns, int& status)
    : m_rows(0), m_columns(0)
{
    status = KyKernel::kOk;
    // A non-positive size gives an empty array with a success status.
    if (rows <= 0 || columns <= 0)
        return;
    m_block.reset(new (std::nothrow) double[std::size_t(rows) * std::size_t(columns)]());
    m_rowStarts.reset(new (std::nothrow) double*[std::size_t(rows)]);
    if (!m_block || !m_rowStarts) {
        m_block.reset();
        m_rowStarts.reset();
        status = KyKernel::kNoMemory;
        return;
    }
    for (int32_t i = 0; i < rows; ++i)
        m_rowStarts[i] = m_block.get() + std::size_t(i) * std::size_t(columns);
    m_rows = rows;
    m_columns = columns;
}

KySx2dXz::~KySx2dXz() = default;
