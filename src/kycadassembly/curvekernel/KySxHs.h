#pragma once

#include <cstdint>

#include "curvekernel/KyJhDx.h"

// Scalar function f(t) of one parameter over [start, end], as the default
// curve algorithms integrate and solve it. The base evaluates nothing (-1).
class KySxHs : public KyJhDx
{
public:
    // Range [0, 0], value tolerance 1e-9, step tolerance 1e-15, 20 iterations.
    KySxHs();
    ~KySxHs() override;

    // A copy of the function; null in the base and when it cannot be had.
    virtual KySxHs* clone() const;
    // 0: not periodic.
    virtual double period() const;
    // f(t) and f'(t); -1 in the base.
    virtual int evaluateWithDerivative(double t, double& value, double& derivative) const;
    // f(t); -1 in the base.
    virtual int evaluate(double t, double& value) const;

    double startParam() const { return m_start; }
    double endParam() const { return m_end; }
    void setRange(double start, double end);

    // 1/f(t); -1 with `value` unwritten when |f(t)| <= 1e-9. Evaluation errors
    // are returned.
    int evalReciprocal(double t, double& value) const;
    // Newton's method t := t - f/f' from t0, kept within [start, end]: a
    // periodic function wraps, any other is clamped to the end it passed (the
    // iteration stops when it is clamped to the same end twice in a row).
    // 0 when the last evaluated |f| is within the value tolerance, else 14;
    // evaluation errors are returned.
    int solveNewton(double t0, double& t) const;

protected:
    double m_start;
    double m_end;
    // |f| a root must reach for solveNewton to report success.
    double m_valueTol;
    // |f| or |f/f'| at which the iteration stops moving.
    double m_stepTol;
    int32_t m_maxIterations;
};
