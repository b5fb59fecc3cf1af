#pragma once

#include <cstdint>

#include "KcGePoint3d.h"
#include "KcGeVector3d.h"

class KyQx;

// One-curve distance solver: moves a parameter on a curve until its point is
// nearest a fixed target Q. Each round replaces the curve near its current
// point by its osculating circle (or tangent line) and steps the parameter by
// the arc that brings the point nearest Q on that model. A short-lived value
// built on the stack for one query; it does not own the curve.
class KyQxJj
{
public:
    // `squaredTol` is the squared distance at which the search is done.
    KyQxJj(const KyQx& curve, const KcGePoint3d& target, double squaredTol);
    virtual ~KyQxJj();

    // At most 21 rounds from t0; a step longer than the curve's period (or 100
    // times its span when not periodic) ends them. The final t is brought
    // into the range: 14 when it cannot be, else the status of the rounds
    // (an evaluation error ends them with its status).
    int solve(double t0);

    double param() const { return m_t; }
    double step() const { return m_dt; }
    // The curve's point at the last evaluated parameter.
    const KcGePoint3d& point() const { return m_point; }
    // Squared distance between that point and the target.
    double squaredDistance() const { return m_distance; }
    bool settled() const { return m_settled != 0; }

protected:
    // Step along the tangent line: 14 and no step in the base.
    virtual int stepStraight();
    // Step around the osculating circle: 14 and no step in the base.
    virtual int stepCircle();
    // Stores the squared distance; false in the base.
    virtual bool isWithinTolerance();

    const KyQx* m_curve;
    double m_t;
    double m_dt;
    KcGePoint3d m_point;
    KcGeVector3d m_tangent;
    double m_speed;
    KcGePoint3d m_centre;
    double m_radius;
    int32_t m_settled;
    KcGePoint3d m_target;
    double m_tolerance;
    double m_distance;
};

// The one-curve solver with 3-D distances.
class KyTlFh : public KyQxJj
{
public:
    KyTlFh(const KyQx& curve, const KcGePoint3d& target, double squaredTol);
    ~KyTlFh() override;

protected:
    // dt = ((Q - P) . T) / s
    int stepStraight() override;
    // dt = R times the signed angle about Z from P - C to Q - C, over s;
    // settles when Q is the centre.
    int stepCircle() override;
    bool isWithinTolerance() override;
};

// The one-curve solver measuring in the XY projection only.
class KyXYTlFh : public KyTlFh
{
public:
    KyXYTlFh(const KyQx& curve, const KcGePoint3d& target, double squaredTol);
    ~KyXYTlFh() override;

protected:
    // No step when the tangent is within 1e-6 of vertical.
    int stepStraight() override;
    bool isWithinTolerance() override;
};

// Signed angle about Z from u to v; 0 when both the sine and the cosine part
// vanish.
double signedAngleZ(const KcGeVector3d& u, const KcGeVector3d& v);
// The largest step a distance solver may take on the curve: its period, or
// 100 times its span when it is not periodic.
double solverStepLimit(const KyQx& curve);
