/*
 * Solves a bordered banded system by block elimination. decompose factors the inner banded matrix
 * A, transforms the border blocks C and R through A's triangular factors, forms the Schur
 * complement in the corner D and factors it. solveColumn then reuses those transformed blocks for
 * each right-hand side, so solvePoints and solveValues expect decompose to have succeeded first.
 * at() lets callers fill all four blocks through one wrapped index.
 */
#include "curvekernel/KyCsSz.h"

#include <algorithm>
#include <new>

#include "curvekernel/KyDzSz.h"
#include "curvekernel/KyKernelIndex.h"
#include "curvekernel/KyLuSolve.h"
#include "curvekernel/KyQbSqSz.h"
#include "curvekernel/KySx2dXz.h"

KyCsSz::KyCsSz(KyDzSz* inner, int32_t border, int& status)
    : m_inner(nullptr), m_q(0), m_m(0), m_n(0), m_scratch(0.0)
{
    status = KyKernel::kOk;
    // A nonempty inner matrix and a positive border width are both required; on rejection the size
    // stays 0, so at() hands out a scratch cell and decompose fails.
    if (inner == nullptr || inner->size() <= 0 || border <= 0) {
        status = KyKernel::kInvalidInput;
        return;
    }
    const int32_t q = inner->size();
    int cStatus = KyKernel::kOk, rStatus = KyKernel::kOk, dStatus = KyKernel::kOk;
    m_c.reset(new (std::nothrow) KySx2dXz(border, q, cStatus));
    m_r.reset(new (std::nothrow) KySx2dXz(border, q, rStatus));
    m_d.reset(new (std::nothrow) KyQbSqSz(border, dStatus));
    // If any block is missing, all three are freed, leaving no inner reference and size 0.
    if (!m_c || !m_r || !m_d || cStatus != KyKernel::kOk || rStatus != KyKernel::kOk || dStatus != KyKernel::kOk) {
        m_c.reset();
        m_r.reset();
        m_d.reset();
        status = KyKernel::kNoMemory;
        return;
    }
    m_inner = inner;
    m_q = q;
    m_m = border;
    m_n = q + border;
}

KyCsSz::~KyCsSz() = default;

double& KyCsSz::at(int32_t row, int32_t column)
{
    if (m_n <= 0) {
        m_scratch = 0.0;
        return m_scratch;
    }
    row = KyKernel::wrapModulo(row, m_n);
    column = KyKernel::wrapModulo(column, m_n);
    // With q = 5 and m = 2, row 6 and column 3 land in R at [1][3], while row 2 and column 5 read
    // C, which is stored transposed, at [0][2].
    if (row < m_q)
        return column < m_q ? m_inner->at(row, column) : (*m_c)[column - m_q][row];
    return column < m_q ? (*m_r)[row - m_q][column] : m_d->at(row - m_q, column - m_q);
}

int KyCsSz::decompose()
{
    // After the first success the blocks hold factored data, so running the transformations again
    // would corrupt them.
    if (m_decomposed)
        return KyKernel::kOk;
    if (m_n <= 0)
        return KyKernel::kFailed;
    KyDzSz& a = *m_inner;
    const int innerStatus = a.decompose();
    if (innerStatus != KyKernel::kOk)
        return innerStatus;
    KySx2dXz& c = *m_c;
    KySx2dXz& r = *m_r;
    const int32_t q = m_q;

    // C := L_A^-1 C, one stored row (one border column) at a time.
    for (int32_t k = 0; k < m_m; ++k)
        KyLu::forward(a, [&c, k](int32_t j) -> double& { return c[k][j]; });
    // R := R U_A^-1.
    for (int32_t k = 0; k < m_m; ++k) {
        // Solves against U_A from the right: row[j] is finished from the entries to its left,
        // starting at the first nonzero row of A's column j, so the band limits the inner loop.
        double* row = r[k];
        for (int32_t j = 0; j < q; ++j) {
            double sum = row[j];
            for (int32_t i = a.firstColumn(j); i < j; ++i)
                sum -= row[i] * a.cell(i, j);
            row[j] = sum / a.cell(j, j);
        }
    }
    // D := D - R C, the Schur complement of A.
    for (int32_t s = 0; s < m_m; ++s) {
        for (int32_t t = 0; t < m_m; ++t) {
            double sum = 0.0;
            for (int32_t j = 0; j < q; ++j)
                sum += r[s][j] * c[t][j];
            // The corner is overwritten in place, which is another reason the elimination must run
            // at most once.
            m_d->at(s, t) -= sum;
        }
    }
    // Factoring the complement completes the decomposition; a failure here is returned and leaves
    // m_decomposed clear.
    const int status = m_d->decompose();
    if (status == KyKernel::kOk)
        m_decomposed = 1;
    return status;
}

template <class Column>
void KyCsSz::solveColumn(Column y)
{
    KyDzSz& a = *m_inner;
    const KySx2dXz& c = *m_c;
    const KySx2dXz& r = *m_r;
    const int32_t q = m_q;
    auto border = [&y, q](int32_t k) -> double& { return y(q + k); };

    // Forward step with A's lower factor on the first q entries.
    KyLu::forward(a, y);
    // The border entries become y_b - R y, eliminating the border rows against the transformed R.
    for (int32_t k = 0; k < m_m; ++k) {
        double sum = border(k);
        for (int32_t j = 0; j < q; ++j)
            sum -= r[k][j] * y(j);
        border(k) = sum;
    }
    // The factored corner is solved completely, giving the border unknowns.
    KyLu::forward(*m_d, border);
    KyLu::backward(*m_d, border);
    // Back substitution with A's upper factor, also removing the contribution of the border
    // columns, C times the border unknowns.
    for (int32_t j = q - 1; j >= 0; --j) {
        double sum = y(j);
        const int32_t last = a.lastColumn(j);
        for (int32_t k = j + 1; k <= last; ++k)
            sum -= a.cell(j, k) * y(k);
        for (int32_t k = 0; k < m_m; ++k)
            sum -= c[k][j] * border(k);
        y(j) = sum / a.cell(j, j);
    }
}

int KyCsSz::solvePoints(KyDSz& points)
{
    // The array may be longer than n; entries past n are left untouched. The three coordinates are
    // solved as separate columns.
    if (points.count() < m_n)
        return KyKernel::kInvalidInput;
    for (unsigned int coordinate = 0; coordinate < 3; ++coordinate)
        solveColumn([&points, coordinate](int32_t i) -> double& { return points[i][coordinate]; });
    return KyKernel::kOk;
}

int KyCsSz::solveValues(KySxXz& values)
{
    if (values.count() < m_n)
        return KyKernel::kInvalidInput;
    solveColumn([&values](int32_t i) -> double& { return values[i]; });
    return KyKernel::kOk;
}
