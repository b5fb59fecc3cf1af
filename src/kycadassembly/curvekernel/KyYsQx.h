#pragma once

#include "curvekernel/KyQx.h"

class KySxHs;

// A curve evaluated at t = f(s): the base curve reparametrised by the scalar
// function f, whose range becomes the new range (the arc-length curves use
// it). The base curve is not owned and must outlive the wrapper; the function
// is owned.
class KyYsQx : public KyQx
{
public:
    // Takes ownership of `function`.
    KyYsQx(const KyQx* base, KySxHs* function);
    ~KyYsQx() override;

    // A wrapper of the same base with a clone of the function; null when
    // either cannot be had.
    KyQx* clone() const override;
    double startParam() const override;
    double endParam() const override;
    double period() const override;
    int evalDerivatives(double s, int order, KcGeVector3d* out) const override;
    // The base point and derivative at f(s), the derivative times f'(s).
    int evalPointDeriv(double s, KcGePoint3d& point, KcGeVector3d& firstDeriv) const override;
    int evalPoint(double s, KcGePoint3d& point) const override;
    int kind() const override;
    bool isPlanar() const override;

    const KySxHs* function() const { return m_function; }

private:
    const KyQx* m_base;
    KySxHs* m_function;
};

class KySxXz;

// A new arc-length curve over `base` from the samples (s lengths, t
// parameters, r reciprocal speeds): the KyLxHs through them wrapped in a
// KyYsQx. curve is null on failure (`kNoMemory` without memory, else the function's
// status).
int makeArcLengthCurve(const KyQx* base, const KySxXz& s, const KySxXz& t, const KySxXz& r, KyQx*& curve);
