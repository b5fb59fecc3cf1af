#pragma once

#include "curvekernel/KyJhDx.h"

// The kernel's precision object: one fixed tolerance (1e-10) used to snap
// parameters onto segment ends. One instance lives for the whole library and
// is never written after static initialisation.
class KyJhJd : public KyJhDx
{
public:
    static const KyJhJd& instance();

    double tolerance() const { return m_tol; }
    // True when -tol <= a - b <= tol.
    bool isEqual(double a, double b) const;

private:
    KyJhJd();
    double m_tol;
};
