#pragma once

#include "curvekernel/KyQx.h"

// A curve shown through a transform, without copying it: points are the base
// curve's points mapped by the transform. Neither the base curve nor the
// transform is owned; both must outlive the wrapper, and changing the base
// changes what the wrapper answers. The wrapper has no derivatives, so every
// default algorithm that needs them fails with -1 on it.
class KyBianHQx : public KyQx
{
public:
    // `kInvalidInput` in `status` when `base` is null (the transform is then not kept).
    KyBianHQx(const KyQx* base, const KyBianH* transform, int& status);
    ~KyBianHQx() override;

    // A wrapper of the same base and transform; null without a base.
    KyQx* clone() const override;
    double startParam() const override;
    double endParam() const override;
    double period() const override;
    int evalDerivatives(double t, int order, KcGeVector3d* out) const override;
    int evalPointDeriv(double t, KcGePoint3d& point, KcGeVector3d& firstDeriv) const override;
    // The base curve's point mapped by the transform; `kInvalidInput` without a base.
    int evalPoint(double t, KcGePoint3d& point) const override;
    int kind() const override;
    bool isPlanar() const override;

private:
    KyBianHQx(const KyBianHQx& other) = default;

    const KyQx* m_base;
    const KyBianH* m_transform;
};
