#pragma once

#include "curvekernel/KyHC.h"
#include "curvekernel/KyKzDXz.h"
#include "curvekernel/KySxXz.h"

// Point sink that keeps every point with its parameter, in order.
class Ky4DSz : public KyHC
{
public:
    Ky4DSz();
    ~Ky4DSz() override;

    // Appends both; `kNoMemory` when storage cannot be had.
    int addPoint(const KcGePoint3d& point, double t) override;
    // True: a chain of pieces holds each joint once.
    bool skipsFirstPoint(double t0, double t1) override;

    const KyKzDXz& points() const { return m_points; }
    const KySxXz& params() const { return m_params; }

private:
    KyKzDXz m_points;
    KySxXz m_params;
};
