#pragma once

#include <cstdint>

#include "curvekernel/KyHC.h"

class KyQx;

// Point sink that watches a tessellation for a target point: it is found when
// a tessellation point lies within d of it, or when it lies near a chord and
// a closest-point search on the curve from there ends within d. Finding it
// stops the tessellation with status 14.
class KyCsHc : public KyHC
{
public:
    // The curve must outlive the sink.
    KyCsHc(const KyQx& curve, const KcGePoint3d& target, double tol);
    ~KyCsHc() override;

    int addPoint(const KcGePoint3d& point, double t) override;
    bool skipsFirstPoint(double t0, double t1) override;

    bool found() const { return m_found != 0; }

private:
    const KyQx& m_curve;
    KcGePoint3d m_target;
    double m_tol;
    double m_tol2;
    KcGePoint3d m_previous;
    double m_previousParam;
    int32_t m_found;
    int32_t m_first;
};
