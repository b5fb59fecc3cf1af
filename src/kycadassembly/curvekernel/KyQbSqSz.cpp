/*
 * Holds a square matrix whose at() wraps both indexes cyclically. Factorisation and solves are
 * handed to KyLu, which reads the matrix through n, firstColumn, lastColumn and cell.
 */
#include "curvekernel/KyQbSqSz.h"

#include "curvekernel/KyKernelIndex.h"
#include "curvekernel/KyLuSolve.h"

KyQbSqSz::KyQbSqSz(int32_t n, int& status) : KySx2dXz(n, n, status) {}

KyQbSqSz::~KyQbSqSz() = default;

double& KyQbSqSz::at(int32_t row, int32_t column)
{
    const int32_t n = rows();
    if (n <= 0) {
        // An empty matrix has no cell to return, so a reset scratch value is handed out. A write
        // to it is lost on the next such call.
        m_scratch = 0.0;
        return m_scratch;
    }
    return (*this)[KyKernel::wrapModulo(row, n)][KyKernel::wrapModulo(column, n)];
}

int KyQbSqSz::decompose()
{
    return KyLu::decomposeOnce(*this, m_decomposed);
}

int KyQbSqSz::solvePoints(KyDSz& points)
{
    return KyLu::solvePoints(*this, points, 0);
}

int KyQbSqSz::solveValues(KySxXz& values)
{
    return KyLu::solveValues(*this, values);
}
