/*
 * Iterative closest-point searches on a KyQx that model the curve at each round by its osculating
 * circle. KyQxJj::solve evaluates point, tangent, speed, centre and radius into shared members,
 * asks isWithinTolerance whether to stop, and otherwise lets stepStraight or stepCircle write the
 * parameter step m_dt. The base steps return kNoResult, so only subclasses move: KyTlFh measures
 * in 3-D, KyXYTlFh in the XY projection, both with squared distances.
 */
#include "curvekernel/KyQxJj.h"

#include <algorithm>
#include <cmath>

#include "curvekernel/KyKernelConstants.h"
#include "curvekernel/KyQx.h"

using KyKernel::kInfinity;
using KyKernel::kParamTol;

namespace
{
constexpr int kMaxRounds = 21;
constexpr double kStepFloor = 1e-15;
} // namespace

// Angle from u to v about Z, from the XY cross term and the full dot product: u = (1,0,0), v =
// (0,1,0) gives atan2(1, 0) = pi/2. Both terms within kParamTol give 0.
double signedAngleZ(const KcGeVector3d& u, const KcGeVector3d& v)
{
    const double sine = u.x * v.y - u.y * v.x;
    const double cosine = u.dotProduct(v);
    if (std::fabs(sine) <= kParamTol && std::fabs(cosine) <= kParamTol)
        return 0.0;
    return std::atan2(sine, cosine);
}

double solverStepLimit(const KyQx& curve)
{
    const double p = curve.period();
    // Largest step solve accepts: one period, else 100 times the range, e.g. 200 for [0, 2].
    return p != 0.0 ? p : 100.0 * (curve.endParam() - curve.startParam());
}

KyQxJj::KyQxJj(const KyQx& curve, const KcGePoint3d& target, double squaredTol)
    : m_curve(&curve), m_t(0.0), m_dt(0.0), m_speed(0.0), m_radius(0.0), m_settled(0), m_target(target),
      m_tolerance(squaredTol), m_distance(0.0)
{
}

KyQxJj::~KyQxJj() = default;

int KyQxJj::solve(double t0)
{
    const double limit = solverStepLimit(*m_curve);
    m_t = t0;
    int status = KyKernel::kOk;
    for (int round = 0; round < kMaxRounds; ++round) {
        status = m_curve->evalOsculatingCircle(m_t, m_point, m_tangent, m_centre, m_speed, m_radius);
        if (status != KyKernel::kOk)
            break;
        if (isWithinTolerance() || m_radius == 0.0)
            break;
        status = m_radius == kInfinity ? stepStraight() : stepCircle();
        if (status != KyKernel::kOk || m_settled != 0)
            break;
        if (std::fabs(m_dt) > limit)
            break;
        m_t += m_dt;
        // Breaking here leaves m_t one step past the point, tangent and radius last evaluated.
        if (std::fabs(m_dt) <= std::max(1.0, std::fabs(m_t)) * kStepFloor)
            break;
    }
    double t = m_t;
    // A parameter that cannot be brought into range gives kNoResult whatever the rounds returned.
    if (!m_curve->normalizeParam(t))
        return KyKernel::kNoResult;
    m_t = t;
    return status;
}

int KyQxJj::stepStraight()
{
    m_dt = 0.0;
    return KyKernel::kNoResult;
}

int KyQxJj::stepCircle()
{
    m_dt = 0.0;
    return KyKernel::kNoResult;
}

bool KyQxJj::isWithinTolerance()
{
    return false;
}

KyTlFh::KyTlFh(const KyQx& curve, const KcGePoint3d& target, double squaredTol) : KyQxJj(curve, target, squaredTol)
{
}

KyTlFh::~KyTlFh() = default;

int KyTlFh::stepStraight()
{
    // The offset along the unit tangent is an arc length; dividing by the speed makes it a
    // parameter step: offset 2 at speed 4 gives 0.5.
    m_dt = (m_target - m_point).dotProduct(m_tangent) / m_speed;
    return KyKernel::kOk;
}

int KyTlFh::stepCircle()
{
    const KcGeVector3d fromCentre = m_point - m_centre;
    const KcGeVector3d toTarget = m_target - m_centre;
    const double sine = fromCentre.x * toTarget.y - fromCentre.y * toTarget.x;
    const double cosine = fromCentre.dotProduct(toTarget);
    if (std::fabs(sine) <= kParamTol && std::fabs(cosine) <= kParamTol) {
        // The target is the centre: every point of the circle is equally near.
        m_settled = 1;
        m_dt = 0.0;
        return KyKernel::kOk;
    }
    // Radius times the angle seen from the centre is an arc length, over the speed a parameter
    // step: radius 2, angle pi/4, speed 1 give pi/2.
    m_dt = m_radius * std::atan2(sine, cosine) / m_speed;
    return KyKernel::kOk;
}

bool KyTlFh::isWithinTolerance()
{
    m_distance = (m_point - m_target).lengthSqrd();
    return m_distance < m_tolerance;
}

KyXYTlFh::KyXYTlFh(const KyQx& curve, const KcGePoint3d& target, double squaredTol) : KyTlFh(curve, target, squaredTol)
{
}

KyXYTlFh::~KyXYTlFh() = default;

int KyXYTlFh::stepStraight()
{
    const KcGeVector3d flat(m_tangent.x, m_tangent.y, 0.0);
    const double c2 = flat.lengthSqrd();
    if (std::sqrt(c2) <= KyKernel::kLengthTol) {
        m_dt = 0.0;
        return KyKernel::kOk;
    }
    const KcGeVector3d toTarget(m_target.x - m_point.x, m_target.y - m_point.y, 0.0);
    // Dividing by c2 rather than its root allows for the tangent's XY shortening: one unit of arc
    // moves the XY point only sqrt(c2).
    m_dt = toTarget.dotProduct(flat) / (c2 * m_speed);
    return KyKernel::kOk;
}

bool KyXYTlFh::isWithinTolerance()
{
    const double dx = m_point.x - m_target.x;
    const double dy = m_point.y - m_target.y;
    m_distance = dx * dx + dy * dy;
    return m_distance < m_tolerance;
}
