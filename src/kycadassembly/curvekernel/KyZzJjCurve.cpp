/*
 * Keeps one owned curve with its box and its ascending cut parameters: the constructor sizes the
 * box, the destructor deletes the curve unless releaseCurve took it, and recordSplit snaps each
 * parameter to an end and inserts it in order, skipping near-duplicates.
 */
#include "curvekernel/KyZzJjCurve.h"

#include "curvekernel/KyKernelConstants.h"
#include "curvekernel/KyQx.h"

using namespace KyKernel;

KyZzJjCurve::KyZzJjCurve(KyQx* curve, double tol, void* data) : m_curve(curve), m_data(data)
{
    if (m_curve != nullptr && m_curve->addToExtents(0, false, m_box, nullptr) != kOk)
        m_box.reset();
    m_box.grow(tol);
}

KyZzJjCurve::~KyZzJjCurve()
{
    delete m_curve;
}

KyQx* KyZzJjCurve::releaseCurve()
{
    KyQx* curve = m_curve;
    m_curve = nullptr;
    return curve;
}

void KyZzJjCurve::snapToEnds(double& x, double tol) const
{
    m_curve->isShortStep(m_curve->startParam(), tol, x);
    m_curve->isShortStep(m_curve->endParam(), tol, x);
}

int KyZzJjCurve::recordSplit(double x, double tol)
{
    snapToEnds(x, tol);
    const int32_t n = m_splits.count();
    int32_t below = -1;
    // below becomes the index of the last split not above x, or -1; with splits {0.2, 0.5} and x =
    // 0.4 it stops at 0, so x goes in at index 1.
    while (below + 1 < n && m_splits[below + 1] <= x)
        ++below;
    if (n > 0) {
        double probe = x;
        // A step within tol of that neighbour means x is already recorded.
        if (m_curve->isShortStep(m_splits[below >= 0 ? below : 0], tol, probe))
            return kOk;
    }
    return m_splits.insertAt(x, below + 1);
}
