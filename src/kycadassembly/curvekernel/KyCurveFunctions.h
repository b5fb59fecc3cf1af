#pragma once

#include "KcGePoint3d.h"
#include "KcGeVector3d.h"
#include "curvekernel/KySxHs.h"

class KyQx;

// Scalar functions of a curve's parameter that the default curve algorithms
// integrate or solve. Each holds the curve it was made for (not owned) and
// takes the curve's range.

// Speed |P'(t)|: integrated for arc lengths.
class KySpd : public KySxHs
{
public:
    explicit KySpd(const KyQx& curve);
    ~KySpd() override;

    int evaluate(double t, double& value) const override;

private:
    const KyQx& m_curve;
};

// (P(t) x P'(t)) . n: integrated for twice the swept area about n.
class KyJf : public KySxHs
{
public:
    KyJf(const KyQx& curve, const KcGeVector3d* normal);
    ~KyJf() override;

    int evaluate(double t, double& value) const override;

private:
    const KyQx& m_curve;
    KcGeVector3d m_normal;
};

// cross_z(P(t) - Q, P'(t)) with derivative cross_z(P(t) - Q, P''(t)): zero
// where the tangent line passes through Q in the XY projection.
class KyJdDQx : public KySxHs
{
public:
    KyJdDQx(const KyQx& curve, const KcGePoint3d& point);
    ~KyJdDQx() override;

    double period() const override;
    int evaluateWithDerivative(double t, double& value, double& derivative) const override;
    int evaluate(double t, double& value) const override;

private:
    const KyQx& m_curve;
    KcGePoint3d m_point;
};
