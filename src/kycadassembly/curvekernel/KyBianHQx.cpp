/*
 * Wraps a base curve and a transform. Range and period come straight from the base, and each point
 * is the base point passed through the transform.
 */
#include "curvekernel/KyBianHQx.h"

#include <new>

#include "curvekernel/KyBianH.h"
#include "curvekernel/KyKernelConstants.h"

KyBianHQx::KyBianHQx(const KyQx* base, const KyBianH* transform, int& status)
    : m_base(base), m_transform(base != nullptr ? transform : nullptr)
{
    // With a null base, every query below falls back to 0, null, false or kInvalidInput.
    status = base != nullptr ? KyKernel::kOk : KyKernel::kInvalidInput;
}

KyBianHQx::~KyBianHQx() = default;

KyQx* KyBianHQx::clone() const
{
    if (m_base == nullptr)
        return nullptr;
    // The nothrow new gives null when memory runs out, as a missing base does.
    return new (std::nothrow) KyBianHQx(*this);
}

double KyBianHQx::startParam() const
{
    return m_base != nullptr ? m_base->startParam() : 0.0;
}

double KyBianHQx::endParam() const
{
    return m_base != nullptr ? m_base->endParam() : 0.0;
}

double KyBianHQx::period() const
{
    return m_base != nullptr ? m_base->period() : 0.0;
}

int KyBianHQx::evalDerivatives(double, int, KcGeVector3d*) const
{
    return KyKernel::kFailed;
}

int KyBianHQx::evalPointDeriv(double, KcGePoint3d&, KcGeVector3d&) const
{
    return KyKernel::kFailed;
}

int KyBianHQx::evalPoint(double t, KcGePoint3d& point) const
{
    if (m_base == nullptr)
        return KyKernel::kInvalidInput;
    KcGePoint3d onBase;
    const int status = m_base->evalPoint(t, onBase);
    if (status != KyKernel::kOk)
        return status;
    // Without a transform, the base point passes through unchanged.
    if (m_transform == nullptr) {
        point = onBase;
        return KyKernel::kOk;
    }
    m_transform->transformPoint(onBase, point);
    return KyKernel::kOk;
}

int KyBianHQx::kind() const
{
    return KyCurveKind::kTransformed;
}

bool KyBianHQx::isPlanar() const
{
    return m_base != nullptr && m_base->isPlanar();
}
