#pragma once

#include "curvekernel/KySxHs.h"

// Linear map of [s0, s1] onto [t0, t1], extrapolated outside:
// f(s) = ((s - s0) t1 + (s1 - s) t0) / (s1 - s0). Straight curves use it to
// reparametrise themselves by arc length.
class KyXxHs : public KySxHs
{
public:
    KyXxHs(double s0, double s1, double t0, double t1);
    ~KyXxHs() override;

    // Same ends, default tolerances and iteration limit.
    KySxHs* clone() const override;
    // -1 with f = t0 and f' = 0 when |s1 - s0| <= 1e-9 (no extent to map).
    int evaluateWithDerivative(double s, double& value, double& derivative) const override;
    // -1 with f = t0 when |s1 - s0| <= 1e-9.
    int evaluate(double s, double& value) const override;

private:
    double m_t0;
    double m_t1;
};
