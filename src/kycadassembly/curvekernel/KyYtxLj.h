#pragma once

#include <cstdint>

#include "KcGePoint3d.h"
#include "curvekernel/KyLj.h"
#include "curvekernel/KySxXz.h"

class KyYtx;
class KyZx;

// A sweep over a spline's samples, span by span; the spline is not owned.
class KyTcz
{
public:
    explicit KyTcz(const KyYtx& spline);
    virtual ~KyTcz();

    // One sample: the homogeneous point (weighted coordinates), its weight
    // and its parameter. A non-zero status ends the sweep.
    virtual int handle(const KcGePoint3d& point, double weight, double t) = 0;

protected:
    const KyYtx* m_spline;
    double m_previousParam;
};

// Where a spline crosses a straight line in the XY projection: the samples'
// changes of side are refined by the curve-pair Newton, and each refined
// line parameter goes to addCrossing.
class KyYtxLj : public KyTcz, public KyLj
{
public:
    // status is the line detector's (`kZeroVector` for a line without direction).
    KyYtxLj(const KyYtx& spline, const KyZx& line, int& status);
    ~KyYtxLj() override;

    // Samples 3p points per non-empty knot span (the first p + 1 evaluated,
    // the rest by forward differences) and the point at the last knot, over
    // the knots 0 .. N of a clamped spline and 0 .. N + 1 of a periodic one,
    // whose extra span shows a change of side across the seam. The first
    // non-zero status of an evaluation or of handle ends it.
    int sweep();
    // A refinement that does not converge (14) is no crossing.
    int handle(const KcGePoint3d& point, double weight, double t) override;
    // One refined crossing at line parameter u.
    virtual int addCrossing(double u) = 0;

private:
    int sweepSpan(int32_t span, double start, double end);
};

// Collects the distinct line parameters of crossings ahead of the line's base
// point, in order: a crossing at or behind the base point (u <= 1e-9) or
// within 1e-9 of one already held (the seam span of a periodic spline finds
// its crossings twice) is left out.
class KyYtxLjJsq : public KyYtxLj, public KySxXz
{
public:
    KyYtxLjJsq(const KyYtx& spline, const KyZx& line, int& status);
    ~KyYtxLjJsq() override;

    int addCrossing(double u) override;
};

// Narrows the four hit-range slots of KyQx::lineHitRanges (any may be null)
// by every crossing; with keepZero a slot within 1e-9 of 0 stays.
class KyZjLj : public KyYtxLj
{
public:
    KyZjLj(const KyYtx& spline, const KyZx& line, bool keepZero, double* nearestAhead, double* farthestAhead,
           double* nearestBehind, double* farthestBehind, int& status);
    ~KyZjLj() override;

    int addCrossing(double u) override;

private:
    double* m_nearestAhead;
    double* m_farthestAhead;
    double* m_nearestBehind;
    double* m_farthestBehind;
    bool m_keepZero;
};
