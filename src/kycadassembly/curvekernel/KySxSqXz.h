#pragma once

#include <cstdint>

#include "curvekernel/KyJhDx.h"

class KyDSz;
class KySxXz;

// Square matrix decomposed in place into a unit lower and an upper triangular
// factor without pivoting, then solved for any number of right-hand sides.
// Calling order: fill through at, decompose once, solve. Solving before a
// successful decomposition is the caller's fault.
class KySxSqXz : public KyJhDx
{
public:
    KySxSqXz() = default;
    ~KySxSqXz() override;

    virtual int32_t size() const = 0;
    virtual double& at(int32_t row, int32_t column) = 0;
    // 0, or -1 when a pivot is at most 1e-9 in magnitude. A decomposed
    // matrix returns 0 at once.
    virtual int decompose() = 0;
    // Solves in place for a column of points (each coordinate separately).
    // `kInvalidInput` when the array holds fewer than size() points.
    virtual int solvePoints(KyDSz& points) = 0;
    // Solves in place for a column of doubles; `kInvalidInput` when it is too short.
    virtual int solveValues(KySxXz& values) = 0;

    bool isDecomposed() const { return m_decomposed != 0; }

protected:
    int32_t m_decomposed = 0;
};
