/*
 * Searches for the nearest points of two curves by repeated local steps. Each round, solve
 * evaluates both local models and then asks isWithinTolerance, which also records the squared
 * distance in m_best. It then picks a step by the kinds of the two models: radius 0 marks a
 * standing point, kInfinity a straight line, and any other value an osculating circle. The base
 * class's steps only report kNoResult; KyQxsdist supplies the geometry and KyQxsXYdist changes
 * only the tolerance test. A step may set m_settled, which ends the rounds and later answers
 * isCoincident.
 */
#include "curvekernel/Ky2QxJj.h"

#include <algorithm>
#include <cmath>

#include "curvekernel/KyKernelConstants.h"
#include "curvekernel/KyQx.h"
#include "curvekernel/KyQxJj.h"

using KyKernel::kInfinity;
using KyKernel::kParamTol;

namespace
{
constexpr int kMaxRounds = 21;
// When both steps are no larger than this times max(1, |t|), the search counts as converged.
constexpr double kStepFloor = 1e-15;

// Turns u a quarter turn counterclockwise about Z, with z set to 0.
KcGeVector3d turnedAboutZ(const KcGeVector3d& u)
{
    return KcGeVector3d(-u.y, u.x, 0.0);
}
} // namespace

Ky2QxJj::Ky2QxJj(const KyQx& curve1, const KyQx& curve2)
    : m_curve{&curve1, &curve2}, m_t{0.0, 0.0}, m_dt{0.0, 0.0}, m_speed{0.0, 0.0}, m_radius{0.0, 0.0},
      m_settled(0), m_tolerance(0.0), m_best(kInfinity)
{
}

Ky2QxJj::~Ky2QxJj() = default;

// Fills point, tangent, centre, speed and radius for both curves at m_t. The first failing status
// is returned, so curve 2 is not evaluated when curve 1 fails.
int Ky2QxJj::evaluateModels()
{
    for (int i = 0; i < 2; ++i) {
        const int status = m_curve[i]->evalOsculatingCircle(m_t[i], m_point[i], m_tangent[i], m_centre[i], m_speed[i],
                                                           m_radius[i]);
        if (status != KyKernel::kOk)
            return status;
    }
    return KyKernel::kOk;
}

int Ky2QxJj::solve(double t1, double t2)
{
    const double limit[2] = {solverStepLimit(*m_curve[0]), solverStepLimit(*m_curve[1])};
    m_t[0] = t1;
    m_t[1] = t2;
    int status = KyKernel::kOk;
    for (int round = 0; round < kMaxRounds; ++round) {
        status = evaluateModels();
        // The tolerance test runs on freshly evaluated points, so a start already within tolerance
        // returns with no step.
        if (status != KyKernel::kOk || isWithinTolerance())
            break;
        const bool point1 = m_radius[0] == 0.0;
        const bool point2 = m_radius[1] == 0.0;
        const bool line1 = m_radius[0] == kInfinity;
        const bool line2 = m_radius[1] == kInfinity;
        if (point1 && point2)
            break;
        if (point1)
            status = line2 ? stepPointLine(0, 1) : stepPointCircle(0, 1);
        else if (point2)
            status = line1 ? stepPointLine(1, 0) : stepPointCircle(1, 0);
        else if (line1 && line2)
            status = stepLineLine();
        else if (line1)
            status = stepLineCircle(0, 1);
        else if (line2)
            status = stepLineCircle(1, 0);
        else
            status = stepCircleCircle();
        if (status != KyKernel::kOk || m_settled != 0)
            break;
        // An oversized step is not applied, so the last evaluated points stay the answer.
        if (std::fabs(m_dt[0]) > limit[0] || std::fabs(m_dt[1]) > limit[1])
            break;
        m_t[0] += m_dt[0];
        m_t[1] += m_dt[1];
        // For example, at t = 1000 the floor is 1e-12, and at t = 0.5 it is 1e-15.
        if (std::fabs(m_dt[0]) <= std::max(1.0, std::fabs(m_t[0])) * kStepFloor &&
            std::fabs(m_dt[1]) <= std::max(1.0, std::fabs(m_t[1])) * kStepFloor)
            break;
    }
    double t[2] = {m_t[0], m_t[1]};
    // normalizeParam works on copies, so a parameter it cannot bring into range keeps its raw
    // value, and the result becomes kNoResult.
    const bool inRange1 = m_curve[0]->normalizeParam(t[0]);
    const bool inRange2 = m_curve[1]->normalizeParam(t[1]);
    if (inRange1)
        m_t[0] = t[0];
    if (inRange2)
        m_t[1] = t[1];
    return inRange1 && inRange2 ? status : KyKernel::kNoResult;
}

bool Ky2QxJj::isCoincident()
{
    if (m_settled != 0)
        return true;
    bool coincident = false;
    if (evaluateModels() == KyKernel::kOk) {
        const double r1 = m_radius[0];
        const double r2 = m_radius[1];
        if (r1 == 0.0 && r2 == 0.0) {
            coincident = true;
        } else if (r1 == kInfinity && r2 == kInfinity) {
            const double turn = m_tangent[0].x * m_tangent[1].y - m_tangent[0].y * m_tangent[1].x;
            coincident = std::fabs(turn) <= KyKernel::kUnitNormalTol && m_tangent[0].dotProduct(m_tangent[1]) > 0.0;
        } else if (r1 != 0.0 && r2 != 0.0 && r1 != kInfinity && r2 != kInfinity) {
            // Only the radii are compared: radii 10 and 10.0005 differ by 5e-4, which is within
            // about 1.0e-3, so they count as coincident.
            coincident = std::fabs(r1 - r2) <= 1e-4 * std::max(std::fabs(r1), std::fabs(r2));
        }
    }
    m_settled = coincident ? 1 : 0;
    return coincident;
}

void Ky2QxJj::turnTowards(int i, const KcGeVector3d& target)
{
    // The arc length R times angle, divided by speed, gives the parameter step; for example, R =
    // 2, s = 4 and a quarter turn give about 0.785.
    m_dt[i] = m_radius[i] / m_speed[i] * signedAngleZ(m_point[i] - m_centre[i], target);
}

// The default steps make no move and report kNoResult, which ends the rounds of solve.
int Ky2QxJj::stepPointLine(int, int)
{
    m_dt[0] = m_dt[1] = 0.0;
    return KyKernel::kNoResult;
}

int Ky2QxJj::stepPointCircle(int, int)
{
    m_dt[0] = m_dt[1] = 0.0;
    return KyKernel::kNoResult;
}

int Ky2QxJj::stepLineLine()
{
    m_dt[0] = m_dt[1] = 0.0;
    return KyKernel::kNoResult;
}

int Ky2QxJj::stepLineCircle(int, int)
{
    m_dt[0] = m_dt[1] = 0.0;
    return KyKernel::kNoResult;
}

int Ky2QxJj::stepCircleCircle()
{
    m_dt[0] = m_dt[1] = 0.0;
    return KyKernel::kNoResult;
}

// Without a distance test the base solver never stops for tolerance and leaves m_best as it was.
bool Ky2QxJj::isWithinTolerance()
{
    return false;
}

KyQxsdist::KyQxsdist(const KyQx& curve1, const KyQx& curve2, double tol) : Ky2QxJj(curve1, curve2)
{
    // The tolerance is squared once so that the tests compare squared distances with no square
    // root.
    m_tolerance = tol * tol;
}

KyQxsdist::~KyQxsdist() = default;

int KyQxsdist::stepPointLine(int a, int b)
{
    m_dt[a] = 0.0;
    // Projects the gap from b's point to a's point onto b's tangent, then divides by b's speed to
    // get a parameter step.
    m_dt[b] = (m_point[a] - m_point[b]).dotProduct(m_tangent[b]) / m_speed[b];
    return KyKernel::kOk;
}

int KyQxsdist::stepPointCircle(int a, int b)
{
    m_dt[a] = 0.0;
    m_dt[b] = 0.0;
    const KcGeVector3d fromCentre = m_point[a] - m_centre[b];
    // A point this close to the centre gives no usable direction to turn toward, so the solver
    // settles.
    if (fromCentre.length() < 0.001 * std::max(m_speed[0], m_speed[1])) {
        m_settled = 1;
        return KyKernel::kOk;
    }
    turnTowards(b, fromCentre);
    return KyKernel::kOk;
}

int KyQxsdist::stepLineLine()
{
    const KcGeVector3d d = m_point[1] - m_point[0];
    const KcGeVector3d& t1 = m_tangent[0];
    const KcGeVector3d& t2 = m_tangent[1];
    // This is the XY cross product of the tangents; at or below kParamTol the lines count as
    // parallel.
    const double e = t1.x * t2.y - t1.y * t2.x;
    if (std::fabs(e) <= kParamTol) {
        // For parallel lines, each curve moves half the offset along its own line, toward the
        // other.
        m_dt[0] = d.dotProduct(t1) / 2.0;
        m_dt[1] = -d.dotProduct(t2) / 2.0;
    } else {
        // Cramer's rule for P0 + a·t1 = P1 + b·t2 in XY. With t1 = (1,0), t2 = (0,1), P0 = (0,0)
        // and P1 = (2,3): e = 1, a = 2 and b = −3, so both points meet at (2,0).
        m_dt[0] = (d.x * t2.y - d.y * t2.x) / e;
        m_dt[1] = (d.x * t1.y - d.y * t1.x) / e;
    }
    m_dt[0] /= m_speed[0];
    m_dt[1] /= m_speed[1];
    return KyKernel::kOk;
}

int KyQxsdist::stepLineCircle(int a, int b)
{
    const KcGeVector3d& along = m_tangent[a];
    const KcGeVector3d fromCentre = m_point[a] - m_centre[b];
    double move = -fromCentre.dotProduct(along);
    // From b's centre to the foot of it on a's line.
    const KcGeVector3d toFoot = fromCentre + along * move;
    KcGeVector3d target = toFoot;
    const double r2 = m_radius[b] * m_radius[b];
    const double h2 = toFoot.lengthSqrd();
    if (h2 < r2 - kParamTol) {
        const double w = std::sqrt(r2 - h2);
        const KcGeVector3d current = m_point[b] - m_centre[b];
        const KcGeVector3d first = toFoot - along * w;
        const KcGeVector3d second = toFoot + along * w;
        // For example, take centre (0,0), radius 5 and a line through (−10,3) along (1,0): move is
        // 10, the foot is (0,3), w = 4, and the crossings are (−4,3) and (4,3). With b at (5,0),
        // the smaller turn picks (4,3) and move becomes 14.
        if (std::fabs(signedAngleZ(current, second)) < std::fabs(signedAngleZ(current, first))) {
            target = second;
            move += w;
        } else {
            target = first;
            move -= w;
        }
    }
    m_dt[a] = m_speed[a] != 0.0 ? move / m_speed[a] : move;
    turnTowards(b, target);
    return KyKernel::kOk;
}

int KyQxsdist::stepCircleCircle()
{
    const KcGePoint3d& c1 = m_centre[0];
    const KcGePoint3d& c2 = m_centre[1];
    const double r1 = std::fabs(m_radius[0]);
    const double r2 = std::fabs(m_radius[1]);
    const double dist = (c2 - c1).length();
    const double eps = (r1 + r2) * kParamTol;
    const bool firstLarger = r1 >= r2;
    const double big = firstLarger ? r1 : r2;
    const double small = firstLarger ? r2 : r1;
    KcGeVector3d target[2];
    // Concentric circles give no centre line to aim along, so the solver settles.
    if (dist < eps) {
        m_dt[0] = m_dt[1] = 0.0;
        m_settled = 1;
        return KyKernel::kOk;
    }
    if (dist >= r1 + r2 - KyKernel::kLengthTol) {
        target[0] = c2 - c1;
        target[1] = c1 - c2;
    } else if (dist <= big - small + eps) {
        // Nested: both aim along the line from the larger centre through the
        // smaller one.
        const KcGeVector3d outward = firstLarger ? c2 - c1 : c1 - c2;
        target[0] = outward;
        target[1] = outward;
    } else {
        if (2.0 * big * dist < eps) {
            m_dt[0] = m_dt[1] = 0.0;
            m_settled = 1;
            return KyKernel::kOk;
        }
        const KcGePoint3d& g = firstLarger ? c1 : c2;
        const KcGeVector3d u = ((firstLarger ? c2 : c1) - g) / dist;
        // Law of cosines in the larger circle: big 5 at (0,0) and small 4 at (3,0) give dist 3,
        // cosf = 18/30 = 0.6 and sinf = 0.8. The crossings are (3,±4), each 4 from the small
        // centre.
        const double cosf = (big * big - small * small + dist * dist) / (2.0 * big * dist);
        const double sinf = std::sqrt(std::max(0.0, 1.0 - cosf * cosf));
        const KcGeVector3d side = turnedAboutZ(u);
        const KcGePoint3d x1 = g + (u * cosf - side * sinf) * big;
        const KcGePoint3d x2 = g + (u * cosf + side * sinf) * big;
        const auto score = [&](const KcGePoint3d& x) {
            return (x - c1).dotProduct(m_point[0] - c1) + (x - c2).dotProduct(m_point[1] - c2);
        };
        // Keeps the crossing whose radius directions agree better with where both circles now
        // stand.
        const KcGePoint3d& x = score(x2) > score(x1) ? x2 : x1;
        target[0] = x - c1;
        target[1] = x - c2;
    }
    turnTowards(0, target[0]);
    turnTowards(1, target[1]);
    return KyKernel::kOk;
}

bool KyQxsdist::isWithinTolerance()
{
    m_best = (m_point[0] - m_point[1]).lengthSqrd();
    return m_best <= m_tolerance;
}

KyQxsXYdist::KyQxsXYdist(const KyQx& curve1, const KyQx& curve2, double tol) : KyQxsdist(curve1, curve2, tol) {}

KyQxsXYdist::~KyQxsXYdist() = default;

bool KyQxsXYdist::isWithinTolerance()
{
    const double dx = m_point[0].x - m_point[1].x;
    const double dy = m_point[0].y - m_point[1].y;
    m_best = dx * dx + dy * dy;
    return m_best < m_tolerance;
}
