#pragma once

#include <memory>

#include "curvekernel/KySxSqXz.h"

class KyDzSz;
class KyQbSqSz;
class KySx2dXz;

// Cyclic (bordered banded) matrix of size n = q + m for periodic splines: an
// inner banded q x q matrix A that this matrix refers to but does not own,
// and three border blocks it owns: C (columns q.., stored transposed as m
// rows of q), R (rows q.., m x q) and the full m x m corner D. The owner
// deletes A separately, after this matrix.
class KyCsSz : public KySxSqXz
{
public:
    // Status 2 (and size 0 without an inner matrix) when a block cannot be had.
    KyCsSz(KyDzSz* inner, int32_t border, int& status);
    ~KyCsSz() override;

    KyCsSz(const KyCsSz&) = delete;
    KyCsSz& operator=(const KyCsSz&) = delete;

    int32_t size() const override { return m_n; }
    // Both indexes are reduced modulo n; the block is picked from them.
    double& at(int32_t row, int32_t column) override;
    // Block elimination around A. The matrix counts as decomposed only once
    // the corner block has been decomposed too.
    int decompose() override;
    int solvePoints(KyDSz& points) override;
    int solveValues(KySxXz& values) override;

private:
    template <class Column>
    void solveColumn(Column y);

    KyDzSz* m_inner;
    int32_t m_q;
    int32_t m_m;
    int32_t m_n;
    std::unique_ptr<KySx2dXz> m_c;
    std::unique_ptr<KySx2dXz> m_r;
    std::unique_ptr<KyQbSqSz> m_d;
    double m_scratch;
};
