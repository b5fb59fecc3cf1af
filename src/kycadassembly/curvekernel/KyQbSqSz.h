#pragma once

#include "curvekernel/KySx2dXz.h"
#include "curvekernel/KySxSqXz.h"

// Full n x n matrix for small systems.
class KyQbSqSz : public KySxSqXz, public KySx2dXz
{
public:
    // Status 2 (and size 0) when storage cannot be had.
    KyQbSqSz(int32_t n, int& status);
    ~KyQbSqSz() override;

    int32_t size() const override { return rows(); }
    // Both indexes are reduced modulo n, so at(-1, 0) is row n - 1.
    double& at(int32_t row, int32_t column) override;
    int decompose() override;
    int solvePoints(KyDSz& points) override;
    int solveValues(KySxXz& values) override;

    // The factorisation's view of the matrix.
    int32_t n() const { return rows(); }
    int32_t firstColumn(int32_t) const { return 0; }
    int32_t lastColumn(int32_t) const { return rows() - 1; }
    double& cell(int32_t row, int32_t column) { return (*this)[row][column]; }

private:
    double m_scratch = 0.0;
};
