#pragma once

#include "curvekernel/KyDSz.h"

// Control points of a B-spline: a point array that grows by 4.
class KyKzDXz : public KyDSz
{
public:
    KyKzDXz();
    // `n` points (0, 0, 0); status `kNoMemory` (and an empty array) without storage.
    KyKzDXz(int32_t n, int& status);
    // Copy of another point array's points.
    KyKzDXz(const KyDSz& other, int& status);
    ~KyKzDXz() override;
};
