#pragma once

#include <cstdint>

#include "KcGePoint3d.h"
#include "KcGeVector3d.h"

class KyQx;

// Two-curve distance solver: moves a parameter on each of two curves until
// their points are nearest each other. Each round replaces both curves by
// their local models (a point, a tangent line or an osculating circle) and
// steps by the move that brings the models together. A short-lived value for
// one query; it does not own the curves.
class Ky2QxJj
{
public:
    Ky2QxJj(const KyQx& curve1, const KyQx& curve2);
    virtual ~Ky2QxJj();

    // At most 21 rounds from (t1, t2); a step longer than a curve's period
    // (or 100 times its span) ends them. Both parameters are then brought
    // into their ranges: 14 when either cannot be, else the rounds' status.
    int solve(double t1, double t2);
    // Whether the curves run together at the current parameters: both
    // standing still, parallel tangent lines of one direction, or circles of
    // radii within 1e-4 of each other relative to the larger (or a step that
    // already settled). The answer is kept as the settled flag.
    bool isCoincident();

    // Index 0 is curve 1, index 1 curve 2.
    double param(int i) const { return m_t[i]; }
    const KcGePoint3d& point(int i) const { return m_point[i]; }
    double bestSquaredDistance() const { return m_best; }
    bool settled() const { return m_settled != 0; }

protected:
    // Curve a stands at a point; b moves to the foot of it on b's tangent line.
    virtual int stepPointLine(int a, int b);
    // Curve a stands at a point; b turns around its circle towards it.
    virtual int stepPointCircle(int a, int b);
    virtual int stepLineLine();
    // Curve a is straight, b curved.
    virtual int stepLineCircle(int a, int b);
    virtual int stepCircleCircle();
    // Stores the squared distance of the points as the best one.
    virtual bool isWithinTolerance();

    // Local models of both curves at the current parameters.
    int evaluateModels();
    // dt_i := (R_i / s_i) times the signed angle from P_i - C_i to `target`.
    void turnTowards(int i, const KcGeVector3d& target);

    const KyQx* m_curve[2];
    double m_t[2];
    double m_dt[2];
    KcGePoint3d m_point[2];
    KcGeVector3d m_tangent[2];
    double m_speed[2];
    KcGePoint3d m_centre[2];
    double m_radius[2];
    int32_t m_settled;
    double m_tolerance;
    double m_best;
};

// The two-curve solver with 3-D distances; `tol` is stored squared.
class KyQxsdist : public Ky2QxJj
{
public:
    KyQxsdist(const KyQx& curve1, const KyQx& curve2, double tol);
    ~KyQxsdist() override;

protected:
    int stepPointLine(int a, int b) override;
    // Settles when the point is within 0.001 times the larger speed of the
    // centre.
    int stepPointCircle(int a, int b) override;
    // Both move to the crossing of the tangent lines in XY; parallel lines
    // split their offset.
    int stepLineLine() override;
    // The line moves to a point where it cuts the circle (the one the circle
    // reaches by the smaller turn), or to the foot of the centre.
    int stepLineCircle(int a, int b) override;
    // Concentric circles settle; apart or nested ones aim along the centre
    // line; crossing ones aim at the crossing point nearer both.
    int stepCircleCircle() override;
    // Within tolerance when not above it.
    bool isWithinTolerance() override;
};

// The two-curve solver measuring in the XY projection only.
class KyQxsXYdist : public KyQxsdist
{
public:
    KyQxsXYdist(const KyQx& curve1, const KyQx& curve2, double tol);
    ~KyQxsXYdist() override;

protected:
    // Within tolerance when strictly below it.
    bool isWithinTolerance() override;
};
