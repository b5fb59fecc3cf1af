#pragma once

#include "curvekernel/KySxHs.h"

class KySxXz;
class KyYtx;

// Scalar function t(s) through samples (s_i, t_i) with slopes dt/ds = w_i,
// held as a degree-1 spline in the XY plane whose point (X, Y) gives
// t = X / Y: a ratio of linear functions on each half of every sample
// interval. The arc-length curves use it with s the arc length, t the curve
// parameter and w the reciprocal speed.
class KyLxHs : public KySxHs
{
public:
    // n = the count of s. `kInvalidInput` for fewer than 2 samples, short t or w arrays,
    // a slope within 1e-9 of 0 or of the other sign than the first, t not
    // strictly monotone in the slopes' direction or s not strictly
    // increasing; `kNoMemory` without storage. A function that failed holds no spline
    // and must not be evaluated.
    KyLxHs(const KySxXz& s, const KySxXz& t, const KySxXz& w, int& status);
    ~KyLxHs() override;

    KyLxHs& operator=(const KyLxHs&) = delete;

    // Null when the spline cannot be cloned.
    KySxHs* clone() const override;
    double period() const override;
    // t and dt/ds at s (not clamped to the samples); `kDegenerate` where |Y| <= 1e-9.
    int evaluateWithDerivative(double s, double& value, double& derivative) const override;
    // t at s clamped to [s_0, s_(n-1)]; status 1 with the value unwritten
    // where |Y| <= 1e-9.
    int evaluate(double s, double& value) const override;

    const KyYtx* spline() const { return m_spline; }

private:
    KyLxHs(const KyLxHs& other);

    KyYtx* m_spline;
};
