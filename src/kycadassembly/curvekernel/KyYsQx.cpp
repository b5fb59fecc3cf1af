/*
 * Wraps a base curve so that it is evaluated at t = f(s). A point query first maps s through the
 * owned function, then evaluates the base curve at the result, scaling the derivative by f'(s).
 * makeArcLengthCurve builds the function from samples and wraps it, deleting whatever it made if a
 * later step fails.
 */
#include "curvekernel/KyYsQx.h"

#include <new>

#include "curvekernel/KyKernelConstants.h"
#include "curvekernel/KyLxHs.h"
#include "curvekernel/KySxHs.h"

KyYsQx::KyYsQx(const KyQx* base, KySxHs* function) : m_base(base), m_function(function) {}

KyYsQx::~KyYsQx()
{
    delete m_function;
}

KyQx* KyYsQx::clone() const
{
    // The base curve is shared between the copy and the original, not cloned; only the function is
    // duplicated.
    KySxHs* function = m_function != nullptr ? m_function->clone() : nullptr;
    if (function == nullptr)
        return nullptr;
    // The copy owns the cloned function, so when the copy cannot be allocated, the clone is
    // deleted here.
    KyYsQx* copy = new (std::nothrow) KyYsQx(m_base, function);
    if (copy == nullptr)
        delete function;
    return copy;
}

double KyYsQx::startParam() const
{
    return m_function != nullptr ? m_function->startParam() : 0.0;
}

double KyYsQx::endParam() const
{
    return m_function != nullptr ? m_function->endParam() : 0.0;
}

double KyYsQx::period() const
{
    return 0.0;
}

// Higher derivatives are not offered by the wrapper; every call fails.
int KyYsQx::evalDerivatives(double, int, KcGeVector3d*) const
{
    return KyKernel::kFailed;
}

int KyYsQx::evalPointDeriv(double s, KcGePoint3d& point, KcGeVector3d& firstDeriv) const
{
    if (m_base == nullptr || m_function == nullptr)
        return KyKernel::kInvalidInput;
    double t = 0.0;
    double dt = 0.0;
    const int status = m_function->evaluateWithDerivative(s, t, dt);
    if (status != KyKernel::kOk)
        return status;
    const int baseStatus = m_base->evalPointDeriv(t, point, firstDeriv);
    // Chain rule: d/ds base(f(s)) = base'(t) * f'(s). The scaling is applied even when the base
    // call failed, and the base status is returned as it is.
    firstDeriv *= dt;
    return baseStatus;
}

int KyYsQx::evalPoint(double s, KcGePoint3d& point) const
{
    if (m_base == nullptr || m_function == nullptr)
        return KyKernel::kInvalidInput;
    double t = 0.0;
    const int status = m_function->evaluate(s, t);
    if (status != KyKernel::kOk)
        return status;
    return m_base->evalPoint(t, point);
}

int KyYsQx::kind() const
{
    return KyCurveKind::kReparametrised;
}

bool KyYsQx::isPlanar() const
{
    return m_base != nullptr && m_base->isPlanar();
}

int makeArcLengthCurve(const KyQx* base, const KySxXz& s, const KySxXz& t, const KySxXz& r, KyQx*& curve)
{
    curve = nullptr;
    int status = KyKernel::kOk;
    // The function's constructor reports its status through `status`, so the object has to be
    // checked for allocation and for that status separately.
    KyLxHs* byLength = new (std::nothrow) KyLxHs(s, t, r, status);
    if (byLength == nullptr)
        return KyKernel::kNoMemory;
    if (status != KyKernel::kOk) {
        delete byLength;
        return status;
    }
    // The wrapper did not come into being, so the function is still this code's to delete.
    curve = new (std::nothrow) KyYsQx(base, byLength);
    if (curve == nullptr) {
        delete byLength;
        return KyKernel::kNoMemory;
    }
    return KyKernel::kOk;
}
