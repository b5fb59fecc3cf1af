/*
 * Detects whether a tessellated curve passes within the tolerance of a target point. Each sampled
 * point is tested directly, and the chord from the previous sample is tested by projection
 * followed by a closest-point search on the curve. Between calls the sink keeps the previous point
 * and its parameter, with m_first marking that no chord exists yet.
 */
#include "curvekernel/KyCsHc.h"

#include "curvekernel/KyKernelConstants.h"
#include "curvekernel/KyQx.h"

KyCsHc::KyCsHc(const KyQx& curve, const KcGePoint3d& target, double tol)
    : m_curve(curve), m_target(target), m_tol(tol), m_tol2(tol * tol), m_previous(), m_previousParam(0.0),
      m_found(0), m_first(1)
{
}

KyCsHc::~KyCsHc() = default;

int KyCsHc::addPoint(const KcGePoint3d& point, double t)
{
    // Squared distances are compared against the squared tolerance, so no square root is taken.
    bool found = (point - m_target).lengthSqrd() < m_tol2;
    if (!found && m_first == 0) {
        const KcGeVector3d chord = point - m_previous;
        const double chord2 = chord.lengthSqrd();
        // Chords of squared length at or below kParamTol are skipped, which also keeps the
        // division for s away from zero.
        if (chord2 > KyKernel::kParamTol) {
            const KcGeVector3d toTarget = m_target - m_previous;
            const double s = chord.dotProduct(toTarget) / chord2;
            // Near the chord, the curve may pass the target between the two
            // samples: a local search from the matching parameter decides.
            if (s > 0.0 && s < 1.0 && (toTarget - chord * s).lengthSqrd() < 2.0 * m_tol2) {
                KcGePoint3d closest;
                double param = 0.0;
                double distance2 = 0.0;
                // The seed interpolates linearly between the two sample parameters: s = 0.25
                // between t = 2 and t = 4 gives 2.5.
                const double seed = (1.0 - s) * m_previousParam + s * t;
                found = m_curve.closestPointNear(m_target, seed, closest, param, distance2, KyKernel::kParamTol) ==
                            KyKernel::kOk &&
                        distance2 < m_tol2;
            }
        }
    }
    m_previous = point;
    m_previousParam = t;
    m_first = 0;
    if (!found)
        return KyKernel::kOk;
    m_found = 1;
    // The nonzero status stops the tessellation; m_found keeps the hit for found().
    return KyKernel::kNoResult;
}

bool KyCsHc::skipsFirstPoint(double, double)
{
    return true;
}
