/*
 * Builds a scalar function from samples and slopes by filling the knots and control points of a
 * planar spline so that X / Y reproduces t. The spline then takes over those arrays, and its
 * parameter range becomes the function's range. Evaluation divides X by Y; the slope comes from
 * the quotient rule.
 */
#include "curvekernel/KyLxHs.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "curvekernel/KyCZSz.h"
#include "curvekernel/KyKernelConstants.h"
#include "curvekernel/KyKzDXz.h"
#include "curvekernel/KySxXz.h"
#include "curvekernel/KyYtx.h"

using KyKernel::kOk;
using KyKernel::kParamTol;

KyLxHs::KyLxHs(const KySxXz& s, const KySxXz& t, const KySxXz& w, int& status) : m_spline(nullptr)
{
    const int32_t n = s.count();
    if (n < 2 || t.count() < n || w.count() < n || std::fabs(w[0]) <= kParamTol) {
        status = KyKernel::kInvalidInput;
        return;
    }
    // Every later slope and every t step must share the sign of the first slope.
    const double sign = w[0] > 0.0 ? 1.0 : -1.0;
    const int32_t count = 2 * n - 1;
    status = kOk;
    KyCZSz* knots = new (std::nothrow) KyCZSz(1, count, status);
    if (knots == nullptr || status != kOk) {
        delete knots;
        status = KyKernel::kNoMemory;
        return;
    }
    KyKzDXz* points = new (std::nothrow) KyKzDXz(count, status);
    if (points == nullptr || status != kOk) {
        delete knots;
        delete points;
        status = KyKernel::kNoMemory;
        return;
    }
    knots->setKnot(0, s[0]);
    knots->setKnot(1, s[0]);
    (*points)[0].set(t[0], 1.0, 0.0);
    // omega scales each sample point to (t_i omega, omega), and each step multiplies it by
    // sqrt(w_(i-1) / w_i). Example: slopes 1 then 4 give omega 1, then 0.5.
    double omega = 1.0;
    for (int32_t i = 1; i < n; ++i) {
        const double h = s[i] - s[i - 1];
        const double dt = t[i] - t[i - 1];
        if (sign * w[i] < kParamTol || sign * dt < kParamTol || h < kParamTol) {
            delete knots;
            delete points;
            status = KyKernel::kInvalidInput;
            return;
        }
        // Index 2n - 1 sets the end of the knot vector.
        knots->setKnot(2 * i + 1, s[i]);
        knots->setKnot(2 * i, (s[i - 1] + s[i]) / 2.0);
        const double previousOmega = omega;
        omega = previousOmega * std::sqrt(w[i - 1] / w[i]);
        (*points)[2 * i].set(t[i] * omega, omega, 0.0);
        // The middle point of an interval has Y = g and X equal to the omega-weighted mean of the
        // end t values times g. Example: t from 0 to 1, s step 1, slopes 1 and 4 give g = 3 / 2 =
        // 1.5 and X = 0.5, so the middle point yields t = 1/3.
        const double g = (w[i - 1] * previousOmega + w[i] * omega) * h / (2.0 * dt);
        (*points)[2 * i - 1].set((t[i] * omega + t[i - 1] * previousOmega) * g / (previousOmega + omega), g, 0.0);
    }
    m_spline = new (std::nothrow) KyYtx(knots, points, status);
    if (m_spline == nullptr) {
        status = KyKernel::kNoMemory;
        return;
    }
    // A spline that reported an error is deleted, which leaves the function with no spline.
    if (status != kOk) {
        delete m_spline;
        m_spline = nullptr;
        return;
    }
    setRange(m_spline->startParam(), m_spline->endParam());
}

// Copies the base part only; clone fills in the spline afterwards.
KyLxHs::KyLxHs(const KyLxHs& other) : KySxHs(other), m_spline(nullptr) {}

KyLxHs::~KyLxHs()
{
    delete m_spline;
}

KySxHs* KyLxHs::clone() const
{
    if (m_spline == nullptr)
        return nullptr;
    KyLxHs* copy = new (std::nothrow) KyLxHs(*this);
    if (copy == nullptr)
        return nullptr;
    copy->m_spline = static_cast<KyYtx*>(m_spline->clone());
    if (copy->m_spline == nullptr) {
        delete copy;
        return nullptr;
    }
    return copy;
}

double KyLxHs::period() const
{
    return 0.0;
}

int KyLxHs::evaluateWithDerivative(double s, double& value, double& derivative) const
{
    if (m_spline == nullptr)
        return KyKernel::kInvalidInput;
    KcGePoint3d point;
    KcGeVector3d d1;
    const int status = m_spline->evalPointDeriv(s, point, d1);
    if (status != kOk)
        return status;
    if (std::fabs(point.y) <= kParamTol)
        return KyKernel::kDegenerate;
    value = point.x / point.y;
    // Quotient rule: (X / Y)' = (X' - (X / Y) Y') / Y.
    derivative = (d1.x - value * d1.y) / point.y;
    return kOk;
}

int KyLxHs::evaluate(double s, double& value) const
{
    if (m_spline == nullptr)
        return KyKernel::kInvalidInput;
    KcGePoint3d point;
    const int status = m_spline->evalPoint(std::clamp(s, m_start, m_end), point);
    if (status != kOk)
        return status;
    if (std::fabs(point.y) <= kParamTol)
        return 1;
    value = point.x / point.y;
    return kOk;
}
