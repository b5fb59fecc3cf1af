// KyTyQx, the kernel's ellipse, elliptical arc, circle and circular arc
// (P(t) = C + M cos t + m sin t, see KyTyQx.h), and KyTy, the same as a
// whole closed ellipse. What KyQx does in general by sampling is done here
// in closed form: evaluation, box, length and area of circles, closest
// points, tessellation, offsets, tangents and perpendiculars from a point,
// line crossings, bulge vertices, projection and the spline knots.
//
// Angles are radians measured with the kernel's 13-digit pi
// (KyKernelConstants.h), and the thresholds here (a sweep that counts as
// full, one that gives two bulge vertices) are written in that pi too:
// results are compared digit for digit with the kernel's reference figures.
// Evaluation refuses angles beyond 1000 radians. A transform makes M and m
// perpendicular again (toPrincipalAxes) and shifts start and end by the same
// angle, so the arc keeps its end points. A KyTy that trims (trimTo)
// successfully deletes itself.
#include "curvekernel/KyTyQx.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "curvekernel/KyCZSz.h"
#include "curvekernel/KyCcq.h"
#include "curvekernel/KyDxs.h"
#include "curvekernel/KyFS.h"
#include "curvekernel/KyFw.h"
#include "curvekernel/KyHC.h"
#include "curvekernel/KyKernelConstants.h"
#include "curvekernel/KyKernelVectors.h"
#include "curvekernel/KyPm.h"
#include "curvekernel/KyQxJj.h"
#include "curvekernel/KySxXz.h"
#include "curvekernel/KyXxHs.h"
#include "curvekernel/KyYsQx.h"
#include "curvekernel/KyZx.h"

using KyKernel::kFailed;
using KyKernel::kHalfPi;
using KyKernel::kLengthTol;
using KyKernel::kNoMemory;
using KyKernel::kNoResult;
using KyKernel::kOk;
using KyKernel::kParamTol;
using KyKernel::kPi;
using KyKernel::kTwoPi;

namespace
{
constexpr double kThreeHalfPi = 4.7123889803847;
// Arcs longer than this (just under a full turn) count as full for the visitors.
constexpr double kFullSweep = 6.2831853061796;
// Sweeps above this give two bulge vertices.
constexpr double kBulgeFullSweep = 6.2821853071796;
// Evaluation refuses angles farther out than this.
constexpr double kLargestAngle = 1000.0;

const KcGeVector3d kZAxis(0.0, 0.0, 1.0);

// Returns a copy normalized through vecNormalizeAbove3 with kLengthTol and leaves the argument
// untouched; used to build frames and normals from the axes.
KcGeVector3d unitOrSelf(const KcGeVector3d& v)
{
    KcGeVector3d u = v;
    vecNormalizeAbove3(u, kLengthTol);
    return u;
}
} // namespace

// Moves a by the whole number of turns that brings it nearest x, then returns the remaining gap.
// Example: x = 0.1, a = 6.2: (0.1 - 6.2)/2pi ≈ -0.97 rounds to -1, so a becomes about -0.083 and
// the gap is about 0.183.
double nearestEquivalentAngle(double x, double& a)
{
    a += kTwoPi * std::round((x - a) / kTwoPi);
    return std::fabs(a - x);
}

KyTyQx::KyTyQx(const KcGePoint3d& centre, const KcGeVector3d& majorAxis, const KcGeVector3d& minorAxis, double start,
               double end)
    : m_start(start), m_end(end), m_centre(centre), m_major(majorAxis), m_minor(minorAxis)
{
}

KyTyQx::KyTyQx(const KcGePoint3d& start, const KcGeVector3d& tangent, const KcGePoint3d& end, double radius,
               int& status)
    : m_start(0.0), m_end(0.0)
{
    // The z part of tangent × (end - start) tells which side of the tangent end lies on. A value
    // near zero means end is straight ahead or behind, so no circle through both fits, and
    // kNoResult is returned.
    const double turn = tangent.crossProduct(end - start).z;
    if (std::fabs(turn) <= kParamTol || std::fabs(radius) <= kLengthTol) {
        status = kNoResult;
        return;
    }
    KcGeVector3d n = kZAxis.crossProduct(tangent);
    if (turn < 0.0)
        n = -n;
    if (vecNormalize3(n) != kOk) {
        status = KyKernel::kZeroVector;
        return;
    }
    // The centre lies one radius from start along the in-plane normal to the tangent, turned
    // toward end. The arc is built in the XY plane with axes along x and y.
    const KcGePoint3d centre = start + n * radius;
    const KcGeVector3d toStart = start - centre;
    const KcGeVector3d toEnd = end - centre;
    const auto atCentre = [](const KcGeVector3d& v) {
        return std::fabs(v.x) <= kParamTol && std::fabs(v.y) <= kParamTol;
    };
    if (atCentre(toStart) || atCentre(toEnd)) {
        status = kFailed;
        return;
    }
    double a0 = std::atan2(toStart.y, toStart.x);
    double a1 = std::atan2(toEnd.y, toEnd.x);
    // Start and end at nearly the same raw angle (arc length below kLengthTol before any turn is
    // added) fail.
    if (radius * std::fabs(a1 - a0) < kLengthTol) {
        status = kFailed;
        return;
    }
    m_centre = centre;
    m_major = KcGeVector3d(radius, 0.0, 0.0);
    m_minor = KcGeVector3d(0.0, radius, 0.0);
    // A counterclockwise arc, where radial × tangent points up, keeps its angles, and end is
    // lifted a turn when needed so that it exceeds start. A clockwise arc flips the minor axis and
    // negates both angles, since P(-t) with -m traces the same points; after the lift start is at
    // least end, so negation again gives start ≤ end.
    if (toStart.crossProduct(tangent).z > 0.0) {
        if (a0 > a1)
            a1 += kTwoPi;
    } else {
        if (a0 < a1)
            a0 += kTwoPi;
        a0 = -a0;
        a1 = -a1;
        m_minor = -m_minor;
    }
    m_start = a0;
    m_end = a1;
    status = kOk;
}

KyTyQx::KyTyQx(const KcGePoint3d& start, const KcGePoint3d& end, double bulge, const KcGeVector3d& normal,
               int& status)
    : m_start(0.0), m_end(4.0 * std::atan(std::fabs(bulge)))
{
    // Bulge is tan of a quarter of the included angle, so the initializer sets the sweep to
    // 4·atan|bulge|. k is the centre's offset from the chord midpoint along normal × half-chord,
    // measured in half-chord units. Example: bulge 1 is a half circle, giving k = 0 (centre at the
    // midpoint) and sweep pi.
    const double k = (1.0 - bulge * bulge) / (2.0 * bulge);
    const KcGePoint3d middle = start + (end - start) * 0.5;
    m_centre = middle + normal.crossProduct((end - start) * 0.5) * k;
    // Taking start - centre as the major axis puts start at angle 0. The minor axis is the major
    // axis turned a quarter about normal, and it is negated for a negative bulge so that the arc
    // turns the other way.
    m_major = start - m_centre;
    m_minor = normal.crossProduct(m_major);
    if (bulge < 0.0)
        m_minor = -m_minor;
    status = kOk;
}

KyTyQx::KyTyQx(const KcGePoint3d& centre, double radius, int& status) : m_start(0.0), m_end(0.0)
{
    if (std::fabs(radius) <= kLengthTol) {
        status = kFailed;
        return;
    }
    m_centre = centre;
    m_major = KcGeVector3d(radius, 0.0, 0.0);
    m_minor = KcGeVector3d(0.0, radius, 0.0);
    m_end = kTwoPi;
    status = kOk;
}

KyTyQx::KyTyQx(double radius, const KcGePoint3d& centre, double start, double sweep, int& status)
    : m_start(0.0), m_end(0.0)
{
    if (std::fabs(radius) <= kLengthTol) {
        status = KyKernel::kDegenerate;
        return;
    }
    m_centre = centre;
    m_major = KcGeVector3d(radius, 0.0, 0.0);
    m_minor = KcGeVector3d(0.0, radius, 0.0);
    m_start = start;
    m_end = start + sweep;
    // A negative sweep is turned positive by negating both angles and the minor axis, which traces
    // the same points. Example: start 1, sweep -0.5 gives [1, 0.5], which becomes [-1, -0.5].
    if (m_end < m_start) {
        m_start = -m_start;
        m_end = -m_end;
        m_minor = -m_minor;
    }
    status = kOk;
}

KyTyQx::KyTyQx(const KyTyQx& other) = default;

KyTyQx::~KyTyQx() = default;

KyQx* KyTyQx::clone() const
{
    return new (std::nothrow) KyTyQx(*this);
}

double KyTyQx::startParam() const
{
    return m_start;
}

double KyTyQx::endParam() const
{
    return m_end;
}

double KyTyQx::period() const
{
    return kTwoPi;
}

int KyTyQx::reduceAngle(double t, double& a)
{
    // Beyond kLargestAngle the angle is set to 0 and kFailed is returned, but the evaluators still
    // compute at angle 0 and return that status. fmod keeps the sign of t, so a lies in (-2pi,
    // 2pi).
    if (std::fabs(t) > kLargestAngle) {
        a = 0.0;
        return kFailed;
    }
    a = std::fmod(t, kTwoPi);
    return kOk;
}

// out must hold order + 1 vectors: out[0] is the point and out[k] is the k-th derivative. Example:
// order 3 gives the point, d1, -radial and -d1.
int KyTyQx::evalDerivatives(double t, int order, KcGeVector3d* out) const
{
    double a = 0.0;
    const int status = reduceAngle(t, a);
    const double c = std::cos(a);
    const double s = std::sin(a);
    const KcGeVector3d radial = m_major * c + m_minor * s;
    const KcGeVector3d d1 = m_minor * c - m_major * s;
    // The derivatives cycle with period four: radial, d1, -radial, -d1.
    const KcGeVector3d cycle[4] = {radial, d1, -radial, -d1};
    out[0] = m_centre.asVector() + radial;
    for (int k = 1; k <= order; ++k)
        out[k] = cycle[k % 4];
    return status;
}

int KyTyQx::evalPointDeriv(double t, KcGePoint3d& point, KcGeVector3d& firstDeriv) const
{
    double a = 0.0;
    const int status = reduceAngle(t, a);
    const double c = std::cos(a);
    const double s = std::sin(a);
    point = m_centre + m_major * c + m_minor * s;
    firstDeriv = m_minor * c - m_major * s;
    return status;
}

int KyTyQx::evalPoint(double t, KcGePoint3d& point) const
{
    double a = 0.0;
    const int status = reduceAngle(t, a);
    point = m_centre + m_major * std::cos(a) + m_minor * std::sin(a);
    return status;
}

int KyTyQx::kind() const
{
    return KyCurveKind::kEllipse;
}

int KyTyQx::complexity() const
{
    return 4;
}

bool KyTyQx::isPlanar() const
{
    return true;
}

bool KyTyQx::canTransformInPlace() const
{
    return true;
}

// Centre and both axes are written back only when all three mappings succeed, so a failed
// transform leaves the curve unchanged. The range is not touched, and the axes may stop being
// perpendicular.
int KyTyQx::mapBy(const KyBianH& transform)
{
    KcGePoint3d centre;
    KcGeVector3d major;
    KcGeVector3d minor;
    int status = transform.transformPoint(m_centre, centre);
    if (status == kOk)
        status = transform.transformVector(m_major, major);
    if (status == kOk)
        status = transform.transformVector(m_minor, minor);
    if (status != kOk)
        return status;
    m_centre = centre;
    m_major = major;
    m_minor = minor;
    return kOk;
}

int KyTyQx::applyTransform(const KyBianH& transform, double& phi)
{
    const int status = mapBy(transform);
    if (status != kOk)
        return status;
    phi = 0.0;
    // With the rotated axes, the new P(t) equals the old P(t + phi). Subtracting phi from both
    // ends therefore keeps the arc's end points, and the turn restores perpendicular axes after a
    // shear or an uneven scale.
    if (toPrincipalAxes(phi)) {
        m_start -= phi;
        m_end -= phi;
    }
    return kOk;
}

// Works on a copy, transformed and turned to principal axes when a transform is given. It adds the
// end points, then every in-range parameter where x or y is extreme: M.x cos t + m.x sin t peaks
// at atan2(m.x, M.x) and bottoms out pi later, and likewise for y.
int KyTyQx::addToExtents(int, bool skipStart, KyFw& box, const KyBianH* transform) const
{
    KyTyQx copy(*this);
    if (transform != nullptr) {
        double phi = 0.0;
        const int status = copy.applyTransform(*transform, phi);
        if (status != kOk)
            return status;
    }
    KcGePoint3d p;
    if (!skipStart) {
        copy.evalPoint(copy.m_start, p);
        box.addPoint(p);
    }
    copy.evalPoint(copy.m_end, p);
    box.addPoint(p);
    const KcGeVector3d& M = copy.m_major;
    const KcGeVector3d& m = copy.m_minor;
    const auto addAt = [&copy, &box](double angle) {
        KcGePoint3d q;
        if (copy.normalizeParam(angle) && copy.evalPoint(angle, q) == kOk)
            box.addPoint(q);
    };
    // When neither axis has an x part, or neither has a y part, the closed-form angles are
    // skipped. Instead the points at 0, pi/2, pi and -pi/2 are added whether or not they lie in
    // the range.
    if ((std::fabs(M.x) > kParamTol || std::fabs(m.x) > kParamTol) &&
        (std::fabs(M.y) > kParamTol || std::fabs(m.y) > kParamTol)) {
        const double ax = std::atan2(m.x, M.x);
        addAt(ax);
        addAt(ax + kPi);
        const double ay = std::atan2(m.y, M.y);
        addAt(ay);
        addAt(ay + kPi);
        return kOk;
    }
    for (const double angle : {0.0, kHalfPi, kPi, -kHalfPi}) {
        copy.evalPoint(angle, p);
        box.addPoint(p);
    }
    return kOk;
}

// Compares only the axis lengths, not their angle. radius gets the longer length even when the
// check fails.
bool KyTyQx::isCircle(double& radius) const
{
    const double a = vecLength3(m_major);
    const double b = vecLength3(m_minor);
    radius = std::max(a, b);
    return std::fabs(a - b) <= kLengthTol;
}

double KyTyQx::maxRadius() const
{
    return std::max(vecLength3(m_major), vecLength3(m_minor));
}

// A circle's arc length is sweep times radius; other ellipses use the generic KyQx::length.
int KyTyQx::length(double& length) const
{
    double r = 0.0;
    if (!isCircle(r))
        return KyQx::length(length);
    length = std::fabs(m_end - m_start) * r;
    return kOk;
}

int KyTyQx::addSignedArea2(double& accumulator, const KcGeVector3d* normal) const
{
    const KcGeVector3d n = vecNormalOrZ3(normal);
    const KcGeVector3d c = m_centre.asVector();
    // Adds twice the signed area swept from the origin, the integral of (P × P')·n over the range.
    // Expanding P = C + M cos t + m sin t gives (M × m)·n per radian, plus centre terms that
    // integrate to the cos and sin differences here.
    accumulator += vecTriple3(m_major, m_minor, n) * (m_end - m_start) +
                   vecTriple3(c, m_major, n) * (std::cos(m_end) - std::cos(m_start)) +
                   vecTriple3(c, m_minor, n) * (std::sin(m_end) - std::sin(m_start));
    return kOk;
}

int KyTyQx::closestPointExcept(const KcGePoint3d& point, KcGePoint3d& closest, double& t, double& distance,
                               double, double excluded) const
{
    const KcGeVector3d v = point - m_centre;
    const double a = m_major.dotProduct(m_major);
    const double b = m_minor.dotProduct(m_minor);
    int status = kOk;
    if (a <= kParamTol || b <= kParamTol) {
        t = m_start;
        closest = m_centre;
        distance = v.length();
    } else {
        const double qa = v.dotProduct(m_major) / a;
        const double qb = v.dotProduct(m_minor) / b;
        const double t0 = std::atan2(qb, qa);
        const bool trueCircle = (a + b) * kParamTol >= std::fabs(a - b) &&
                                (a + b) * kParamTol >= std::fabs(m_major.dotProduct(m_minor));
        if (trueCircle) {
            double angle = t0;
            // A point at the centre is equally far from every point, so the middle of the range is
            // taken.
            if (std::fabs(qa) <= kParamTol && std::fabs(qb) <= kParamTol)
                angle = (m_start + m_end) / 2.0;
            else if (!normalizeParam(angle))
                status = kNoResult;
            t = angle;
            evalPoint(t, closest);
            distance = (point - closest).length();
        } else {
            double squared = 0.0;
            status = closestPointNear(point, t0, closest, t, squared, kParamTol);
            distance = std::sqrt(squared);
        }
    }
    // A result within kParamTol of excluded reports kNoResult, yet t, closest and distance are
    // still filled.
    if (std::fabs(t - excluded) <= kParamTol)
        status = kNoResult;
    return status;
}

bool KyTyQx::hitAlongDirection(const KcGePoint3d& point, const KcGeVector3d& direction, double tol, double& t) const
{
    // Views the curve along direction. Unless d is already +z, point and a copy of the curve are
    // mapped by the inverse of a frame built from d. The point is then dropped along z onto the
    // curve's plane. A solver runs from every sampled parameter, and the best match by x-y squared
    // distance must come under tol².
    KcGeVector3d d = direction;
    vecNormalizeAbove3(d, kLengthTol);
    KyTyQx copy(*this);
    KcGePoint3d target = point;
    if (std::fabs(d.x) > kParamTol || std::fabs(d.y) > kParamTol || std::fabs(d.z - 1.0) > kParamTol) {
        const KyFS frame{Ky3X(d)};
        KyFS toView;
        if (toView.setInverse(frame) != kOk || toView.transformPoint(point, target) != kOk)
            return false;
        // Parameters must stay those of this curve: no principal-axes turn.
        if (copy.mapBy(toView) != kOk)
            return false;
    }
    KySxXz seeds;
    if (copy.sampleParams(seeds, nullptr, nullptr) != kOk)
        return false;
    const KyPm plane(copy.m_centre, copy.m_major.crossProduct(copy.m_minor), nullptr);
    KcGePoint3d hit;
    if (plane.projectAlong(target, kZAxis, hit, false) != kOk)
        return false;
    double best = KyKernel::kLargestDouble;
    bool found = false;
    for (int32_t i = 0; i < seeds.count(); ++i) {
        KyXYTlFh solver(copy, hit, tol * tol);
        if (solver.solve(seeds[i]) != kOk)
            continue;
        const double dx = solver.point().x - hit.x;
        const double dy = solver.point().y - hit.y;
        const double squared = dx * dx + dy * dy;
        if (squared < best) {
            best = squared;
            t = solver.param();
            found = true;
        }
    }
    return found && tol * tol > best;
}

int KyTyQx::tessellateRange(double t0, double t1, double tol, const KyBianH* transform, KyHC& sink) const
{
    const double r = maxRadius();
    const double span = t1 - t0;
    int count = 1;
    // The step keeps each chord's sagitta within tol/2 on the largest radius: h = acos(1 -
    // tol/(2r)) and the step is at most 2h. Example: r = 10, tol = 0.2 gives h ≈ 0.1415, and a
    // span of pi gives floor(11.1) + 1 = 12 steps. When tol exceeds r one step is used, and a
    // vanishing h gives 100.
    if (tol <= r && r >= kParamTol) {
        const double h = std::acos(1.0 - tol / (2.0 * r));
        count = 2.0 * h < kParamTol ? 100 : int(std::floor(span / (2.0 * h))) + 1;
    }
    const double step = span / count;
    // Only mapBy is applied, with no principal-axes turn, so the angles passed to sink stay this
    // curve's parameters.
    KyTyQx mapped(*this);
    if (transform != nullptr) {
        const int status = mapped.mapBy(*transform);
        if (status != kOk)
            return status;
    }
    const KcGePoint3d& centre = mapped.m_centre;
    const KcGeVector3d& major = mapped.m_major;
    const KcGeVector3d& minor = mapped.m_minor;
    // Points advance by rotating (cos, sin) by the step, which saves trig calls. The last point is
    // recomputed from t1 so that rounding drift does not reach the end.
    const double cosStep = std::cos(step);
    const double sinStep = std::sin(step);
    double c = std::cos(t0);
    double s = std::sin(t0);
    int first = 0;
    // When sink.skipsFirstPoint(t0, t1) is true, the rotation advances one step before the loop
    // starts at 1.
    if (sink.skipsFirstPoint(t0, t1)) {
        first = 1;
        const double c1 = c * cosStep - s * sinStep;
        s = s * cosStep + c * sinStep;
        c = c1;
    }
    for (int i = first; i <= count; ++i) {
        if (i == count) {
            c = std::cos(t1);
            s = std::sin(t1);
        }
        const double angle = i == count ? t1 : t0 + i * step;
        const int status = sink.addPoint(centre + major * c + minor * s, angle);
        if (status != kOk)
            return status;
        const double c1 = c * cosStep - s * sinStep;
        s = s * cosStep + c * sinStep;
        c = c1;
    }
    return kOk;
}

bool KyTyQx::isFull() const
{
    return std::fabs(m_end - m_start - kTwoPi) <= kParamTol;
}

bool KyTyQx::isClosed() const
{
    return isFull();
}

int KyTyQx::setParamRange(double start, double end)
{
    // Start must lie below end by more than kLengthTol; equal or reversed ends fail with nothing
    // changed. The single-end setters below allow equal ends.
    if (!(start < end - kLengthTol))
        return kFailed;
    m_start = start;
    m_end = end;
    return kOk;
}

int KyTyQx::setStartParam(double t)
{
    if (!(t <= m_end))
        return kFailed;
    m_start = t;
    return kOk;
}

int KyTyQx::setEndParam(double t)
{
    if (!(t >= m_start))
        return kFailed;
    m_end = t;
    return kOk;
}

// For a circle, length grows linearly with the parameter, so a KyXxHs is built from the length
// range 0 to r(b - a) and the parameter range a to b, then paired with this curve in a KyYsQx.
// byLength is deleted here only when the wrapper cannot be created.
int KyTyQx::arcLengthCurve(double a, double b, KyQx*& curve)
{
    double r = 0.0;
    if (!isCircle(r))
        return KyQx::arcLengthCurve(a, b, curve);
    curve = nullptr;
    KyXxHs* byLength = new (std::nothrow) KyXxHs(0.0, r * (b - a), a, b);
    if (byLength == nullptr)
        return kNoMemory;
    curve = new (std::nothrow) KyYsQx(this, byLength);
    if (curve == nullptr) {
        delete byLength;
        return kNoMemory;
    }
    return kOk;
}

int KyTyQx::approximationKnots(double tol, KyCZSz*& knots) const
{
    knots = nullptr;
    if (std::fabs(tol) <= kParamTol)
        return KyKernel::kDegenerate;
    const double span = m_end - m_start;
    // Cubic knots with n spans: knots 0 to 3 sit at the start, 4 to n + 2 are evenly spaced, and n
    // + 3 sits at the end. n grows with maxRadius·span/(64·tol), with a minimum of 2 beyond a
    // quarter turn and 1 otherwise. Example: r = 10, span pi, tol 0.01 gives 49 spans.
    int32_t n = int32_t(std::floor(maxRadius() * span / (64.0 * tol)));
    n = std::max(n, span > kHalfPi ? 2 : 1);
    int status = kOk;
    KyCZSz* made = new (std::nothrow) KyCZSz(3, n + 3, status);
    if (made == nullptr)
        return kNoMemory;
    if (status == kOk) {
        for (int32_t i = 0; i < 4; ++i)
            made->setKnot(i, m_start);
        for (int32_t k = 1; k < n; ++k)
            made->setKnot(3 + k, m_start + k * span / n);
        made->setKnot(n + 3, m_start + span);
        status = made->validate();
    }
    if (status != kOk) {
        delete made;
        return status;
    }
    knots = made;
    return kOk;
}

int KyTyQx::transformBy(const KyBianH& transform)
{
    double phi = 0.0;
    return applyTransform(transform, phi);
}

// Negating the range and the minor axis keeps the points: C + M cos t - m sin t equals the old
// P(-t). Example: [0.5, 2] becomes [-2, -0.5], and the new start gives the old end.
int KyTyQx::reverse()
{
    const double start = m_start;
    m_start = -m_end;
    m_end = -start;
    m_minor = -m_minor;
    return kOk;
}

int KyTyQx::selfIntersectionParams(KySxXz&, double) const
{
    return kOk;
}

int KyTyQx::selfIntersectionParamsProjected(KySxXz&, double, const KcGeVector3d&, const KcGePoint3d*) const
{
    return kFailed;
}

int KyTyQx::translateBy(const KcGeVector3d& offset)
{
    m_centre += offset;
    return kOk;
}

// Returns a newly allocated clone of the ellipse itself, not a spline.
int KyTyQx::toSpline(double, KyQx*& spline) const
{
    spline = clone();
    return spline == nullptr ? kNoMemory : kOk;
}

int KyTyQx::offsetCurve(double distance, KyQx*& curve, const KcGeVector3d* normal) const
{
    double r = 0.0;
    if (!isCircle(r))
        return KyQx::offsetCurve(distance, curve, normal);
    curve = nullptr;
    const double length = vecLength3(m_major);
    if (length <= kLengthTol)
        return KyKernel::kZeroVector;
    // A circle's offset is concentric, so both axes scale by f = 1 ± distance/r. When (M × m)·n >
    // 0, a positive distance shrinks the circle. Example: r = 5, distance 1 gives f = 0.8 and
    // radius 4.
    const double c = vecTriple3(m_major, m_minor, vecNormalOrZ3(normal));
    const double f = (c > 0.0 ? -distance : distance) / length + 1.0;
    KyTyQx* copy = static_cast<KyTyQx*>(clone());
    if (copy == nullptr)
        return kNoMemory;
    copy->m_major *= f;
    copy->m_minor *= f;
    curve = copy;
    return kOk;
}

int KyTyQx::accept(KyCcq& visitor)
{
    // Only sweeps up to kFullSweep reach visitCurve; longer ones are skipped with kOk.
    if (m_end - m_start <= kFullSweep)
        return visitor.visitCurve(*this);
    return kOk;
}

int KyTyQx::acceptTyped(KyCcq& visitor)
{
    if (m_end - m_start <= kFullSweep)
        return visitor.visitEllipticalArc(*this);
    // A sweep beyond kFullSweep goes to visitEllipse as a whole-ellipse KyTy copy that lives only
    // for this call.
    KyTy whole(*this);
    return visitor.visitEllipse(whole);
}

int KyTyQx::checkOffset(double distance, const KcGeVector3d* normal) const
{
    const double c = vecTriple3(m_major, m_minor, vecNormalOrZ3(normal));
    // kOffsetBeyondRadius is returned when the distance exceeds the smallest radius of curvature
    // in range. A zero distance, or one whose sign is opposite to the turning sense (an outward
    // offset), passes at once.
    if (std::fabs(distance) < kParamTol || c * distance < 0.0)
        return kOk;
    const double lenMajor = vecLength3(m_major);
    const double lenMinor = vecLength3(m_minor);
    const double a = std::max(lenMajor, lenMinor);
    const double b = std::min(lenMajor, lenMinor);
    double end1 = 0.0;
    double end2 = kPi;
    if (lenMajor < lenMinor) {
        end1 = kHalfPi;
        end2 = kThreeHalfPi;
    }
    double largest = 0.0;
    // The largest curvature a/b² lies at the ends of the longer axis: 0 and pi, or the quarter
    // turns when the minor vector is longer. If either lies in range that value is used; otherwise
    // the larger end curvature is used. Example: a = 4, b = 2 gives 1, so |distance| > 1 fails.
    if (normalizeParam(end1) || normalizeParam(end2)) {
        largest = b * b < kParamTol ? KyKernel::kInfinity : a / (b * b);
    } else {
        double k0 = 0.0;
        double k1 = 0.0;
        int status = curvatureAt(m_start, k0, normal);
        if (status == kOk)
            status = curvatureAt(m_end, k1, normal);
        if (status != kOk)
            return status;
        largest = std::max(std::fabs(k0), std::fabs(k1));
    }
    return 1.0 / std::fabs(distance) < largest ? KyKernel::kOffsetBeyondRadius : kOk;
}

int KyTyQx::tangentParamFrom(const KcGePoint3d& point, double t0, double& t) const
{
    const KcGeVector3d v = point - m_centre;
    // Tangency from point means (P - point) × P' has no z part. Expanding P with v = point - C
    // gives the coefficients e, f and g passed to solveCosSinEquation.
    const double e = v.crossProduct(m_minor).z;
    const double f = m_major.crossProduct(v).z;
    const double g = m_minor.crossProduct(m_major).z;
    int count = 0;
    double r[2] = {0.0, 0.0};
    const int status = solveCosSinEquation(e, f, g, count, r[0], r[1]);
    if (status != kOk)
        return status;
    // Each root is moved to the turn nearest t0, and roots are tried in order of closeness to t0.
    // The first one inside the range wins.
    const double d0 = count > 0 ? nearestEquivalentAngle(t0, r[0]) : 0.0;
    const double d1 = count > 1 ? nearestEquivalentAngle(t0, r[1]) : 0.0;
    if (count == 2 && d1 < d0)
        std::swap(r[0], r[1]);
    for (int i = 0; i < count; ++i) {
        double angle = r[i];
        if (normalizeParam(angle)) {
            t = angle;
            return status;
        }
    }
    return kNoResult;
}

int KyTyQx::perpendicularFoot(const KcGePoint3d& point, const KcGePoint3d* nearPoint, KcGePoint3d& foot,
                              double&) const
{
    // Works in the ellipse's own frame, with x along M and y along m, where the curve is x²/A² +
    // y²/B² = 1 and point becomes (u, v). A partial arc is rebuilt there from the angles of its
    // end points.
    const KcGeVector3d ux = unitOrSelf(m_major);
    const KcGeVector3d uy = unitOrSelf(m_minor);
    const KcGeVector3d uz = ux.crossProduct(uy);
    const KyFS frame(m_centre, ux, uy, &uz);
    const double A = vecLength3(m_major);
    const double B = vecLength3(m_minor);
    KcGePoint3d q;
    if (frame.inverseTransformPoint(point, q) != kOk)
        return kNoResult;
    const double u = q.x;
    const double v = q.y;
    KyTyQx copy(KcGePoint3d(), KcGeVector3d(A, 0.0, 0.0), KcGeVector3d(0.0, B, 0.0), 0.0, kTwoPi);
    if (!isFull()) {
        KcGePoint3d s;
        KcGePoint3d e;
        KcGePoint3d sl;
        KcGePoint3d el;
        evalPoint(m_start, s);
        evalPoint(m_end, e);
        frame.inverseTransformPoint(s, sl);
        frame.inverseTransformPoint(e, el);
        double a0 = std::atan2(sl.y / B, sl.x / A);
        double a1 = std::atan2(el.y / B, el.x / A);
        // Angles within 5e-6 of zero snap to 0 at the start and to a full turn at the end, so an
        // arc ending on the positive x axis is not read as ending at 0.
        if (std::fabs(a0) <= 5e-6)
            a0 = 0.0;
        if (std::fabs(a1) <= 5e-6)
            a1 = kTwoPi;
        // An arc across angle 0 continues past the full turn rather than
        // losing the piece beyond it.
        if (a1 < a0)
            a1 += kTwoPi;
        copy.setStartParam(a0);
        copy.setEndParam(a1);
    }
    // With nearPoint, candidates are ranked by angular gap to that point's closest parameter,
    // folded to at most pi. Example: reference 0.1 against 6.2 gives 6.1, folded to about 0.183.
    // Without nearPoint they are ranked by the plain score.
    bool haveNear = false;
    double reference = 0.0;
    if (nearPoint != nullptr) {
        KcGePoint3d nl;
        KcGePoint3d closest;
        double distance = 0.0;
        if (frame.inverseTransformPoint(*nearPoint, nl) == kOk &&
            copy.closestPointExcept(nl, closest, reference, distance, kParamTol, KyKernel::kInfinity) == kOk)
            haveNear = true;
    }
    const auto angularScore = [reference](double angle) {
        double d = std::fabs(std::fmod(angle - reference, kTwoPi));
        return d > kPi ? kTwoPi - d : d;
    };
    bool found = false;
    double bestScore = 0.0;
    KcGePoint3d best;
    const auto consider = [&](double x, double y, double angle, double plainScore) {
        double a = angle;
        if (!copy.normalizeParam(a))
            return;
        const double score = haveNear ? angularScore(a) : plainScore;
        if (!found || score < bestScore) {
            found = true;
            bestScore = score;
            best = KcGePoint3d(x, y, 0.0);
        }
    };
    const auto pickBetter = [&](double x0, double y0, double a0, double s0, double x1, double y1, double a1,
                                double s1) {
        const double score0 = haveNear ? angularScore(a0) : s0;
        const double score1 = haveNear ? angularScore(a1) : s1;
        if (score0 <= score1)
            consider(x0, y0, a0, s0);
        else
            consider(x1, y1, a1, s1);
    };
    const bool onMinorLine = std::fabs(u) <= kLengthTol;
    const bool onMajorLine = std::fabs(v) <= kLengthTol;
    // On an axis line only that axis's two vertices are tried, and the nearer one is taken by |v ∓
    // B| (or |u ∓ A|) or by angle.
    if (onMinorLine)
        pickBetter(0.0, B, kHalfPi, std::fabs(v - B), 0.0, -B, kThreeHalfPi, std::fabs(v + B));
    if (onMajorLine)
        pickBetter(A, 0.0, 0.0, std::fabs(u - A), -A, 0.0, kPi, std::fabs(u + A));
    if (!onMinorLine && !onMajorLine) {
        const double a = A * A;
        const double b = B * B;
        const double o = a - b;
        // (u, v) lies on the normal at (x, y) when (v - y)·x·B² = y·A²·(u - x); eliminating y
        // gives this quartic in x. Real roots outside [-A, A] have no ellipse point, and y is
        // tried with both signs.
        KyDxs quartic(-a * a * a * u * u, 2.0 * a * a * u * o, a * (a * u * u + b * v * v - o * o),
                      -2.0 * a * u * o, o * o);
        KySxXz roots;
        quartic.roots(roots);
        for (int32_t i = 0; i < roots.count(); ++i) {
            const double x = roots[i];
            if (x < -A || x > A || 1.0 - x * x / a < 0.0)
                continue;
            double y = B * std::sqrt(1.0 - x * x / a);
            const auto isFoot = [&](double yy) { return std::fabs((v - yy) * x * b - yy * a * (u - x)) <= kLengthTol; };
            if (!isFoot(y)) {
                y = -y;
                if (!isFoot(y))
                    continue;
            }
            double angle = std::atan2(y, x);
            if (angle < 0.0)
                angle += kTwoPi;
            const double dx = u - x;
            const double dy = v - y;
            consider(x, y, angle, dx * dx + dy * dy);
        }
    }
    if (!found)
        return kNoResult;
    // best is in frame coordinates and is mapped back to world here.
    frame.transformPoint(best, foot);
    return kOk;
}

int KyTyQx::countLineCrossing(const KyZx& line, int& count) const
{
    // Counts where the curve meets the ray from basePoint along direction, judged in XY. n = z × d
    // is normal to the ray, and n·(P(t) - q) = 0 supplies the coefficients. count is added to, not
    // reset. A single root, or a crossing at an arc end, gives kNoResult and leaves count
    // unchanged.
    const KcGeVector3d d = line.direction();
    const KcGeVector3d n = kZAxis.crossProduct(d);
    const KcGePoint3d& q = line.basePoint();
    int roots = 0;
    double r[2] = {0.0, 0.0};
    const int status = solveCosSinEquation(n.dotProduct(m_major), n.dotProduct(m_minor), n.dotProduct(m_centre - q),
                                           roots, r[0], r[1]);
    if (status != kOk)
        return status;
    if (roots == 1)
        return kNoResult;
    int added = 0;
    for (int i = 0; i < roots; ++i) {
        double t = r[i];
        if (!normalizeParam(t))
            continue;
        KcGePoint3d x;
        evalPoint(t, x);
        if ((x - q).dotProduct(d) < -kLengthTol)
            continue;
        if (std::fabs(t - m_start) <= kParamTol || std::fabs(t - m_end) <= kParamTol)
            return kNoResult;
        ++added;
    }
    count += added;
    return kOk;
}

int KyTyQx::toBulgeVertex(KcGePoint3d* points, double* bulges, int& count) const
{
    // points and bulges need room for two entries. The start point is always written; non-circles
    // then fail, and an arc of near-zero length returns kOk with count 0.
    count = 0;
    evalPoint(m_start, points[0]);
    bulges[0] = 0.0;
    double r = 0.0;
    if (!isCircle(r))
        return kFailed;
    double d = m_end - m_start;
    if (std::fabs(d * r) <= kLengthTol)
        return kOk;
    count = 1;
    // Bulge is tan(sweep/4). A sweep above kBulgeFullSweep is halved into two vertices with equal
    // bulges, the second at start + d. Example: sweep pi gives bulge 1. The sign is negative when
    // the arc turns clockwise seen from +z.
    if (d > kBulgeFullSweep) {
        count = 2;
        d /= 2.0;
    }
    bulges[0] = std::tan(d / 4.0);
    if (m_major.crossProduct(m_minor).z < 0.0)
        bulges[0] = -bulges[0];
    if (count == 2) {
        bulges[1] = bulges[0];
        evalPoint(m_start + d, points[1]);
    }
    return kOk;
}

KyQx* KyTyQx::projectEdgeOn(const KyPm& plane, const KcGeVector3d& direction, const KcGeVector3d& normal,
                            bool planeCoords) const
{
    // Edge-on view: the projection is a segment. w = normal × direction lies across the view. The
    // segment ends are the candidates with the smallest and largest w·P: the two in-range extremes
    // and, for a partial arc, its ends.
    KcGeVector3d w = normal.crossProduct(direction);
    vecNormalizeAbove3(w, kLengthTol);
    // The extremes of w . P lie where w . P' = 0: t0 and t0 + pi.
    const double t0 = std::atan2(w.dotProduct(m_minor), w.dotProduct(m_major));
    struct Candidate
    {
        double t;
        bool extreme;
    };
    Candidate candidates[4];
    int n = 0;
    for (double t : {t0, t0 + kPi}) {
        if (normalizeParam(t))
            candidates[n++] = {t, true};
    }
    if (!isFull()) {
        candidates[n++] = {m_start, false};
        candidates[n++] = {m_end, false};
    }
    if (n == 0)
        return nullptr;
    int lo = 0;
    int hi = 0;
    double value[4];
    for (int i = 0; i < n; ++i) {
        KcGePoint3d p;
        evalPoint(candidates[i].t, p);
        value[i] = w.dotProduct(p.asVector());
        if (value[i] < value[lo])
            lo = i;
        if (value[i] > value[hi])
            hi = i;
    }
    // A true extreme leads, as an arc end only closes the segment; between
    // two extremes (or two ends) the smaller w . P comes first.
    int first = lo;
    int second = hi;
    if (candidates[hi].extreme && !candidates[lo].extreme)
        std::swap(first, second);
    KcGePoint3d p0;
    KcGePoint3d p1;
    KcGePoint3d q0;
    KcGePoint3d q1;
    evalPoint(candidates[first].t, p0);
    evalPoint(candidates[second].t, p1);
    if (plane.projectAlong(p0, direction, q0, planeCoords) != kOk ||
        plane.projectAlong(p1, direction, q1, planeCoords) != kOk)
        return nullptr;
    KyZx* segment = new (std::nothrow) KyZx(q0, q1);
    if (segment != nullptr)
        segment->setInPlaneCoords(planeCoords);
    return segment;
}

KyQx* KyTyQx::projectOnPlane(const KyPm& plane, const KcGeVector3d* direction, bool planeCoords) const
{
    KcGeVector3d dir = direction != nullptr ? *direction : vecNegate3(plane.normal());
    vecNormalizeAbove3(dir, kLengthTol);
    // A direction nearly parallel to the plane is refused. Parallel projection maps the ellipse to
    // the one through the projected centre and axis tips.
    if (std::fabs(dir.dotProduct(plane.normal())) <= 3e-4)
        return nullptr;
    const KcGeVector3d normal = unitNormal();
    const double along = std::fabs(normal.dotProduct(dir));
    if (along <= kLengthTol)
        return projectEdgeOn(plane, dir, normal, planeCoords);
    KcGePoint3d c;
    KcGePoint3d a;
    KcGePoint3d b;
    if (plane.projectAlong(m_centre, dir, c, planeCoords) != kOk ||
        plane.projectAlong(m_centre + m_major, dir, a, planeCoords) != kOk ||
        plane.projectAlong(m_centre + m_minor, dir, b, planeCoords) != kOk)
        return nullptr;
    KyTyQx* result = new (std::nothrow) KyTyQx(c, a - c, b - c, m_start, m_end);
    if (result == nullptr)
        return nullptr;
    double phi = 0.0;
    // Unless viewed straight on, the projected axes may not be perpendicular. toPrincipalAxes
    // restores them, and a partial range is shifted by phi as in applyTransform.
    if (std::fabs(along - 1.0) > kLengthTol && result->toPrincipalAxes(phi) && !result->isFull()) {
        result->m_start -= phi;
        result->m_end -= phi;
    }
    result->setInPlaneCoords(planeCoords);
    return result;
}

int KyTyQx::lengthAtParam(double t, double& length) const
{
    double r = 0.0;
    if (!isCircle(r))
        return KyQx::lengthAtParam(t, length);
    length = std::fabs(t - m_start) * r;
    return kOk;
}

// Inverse of lengthAtParam for circles: t = start + s/r. Other ellipses return kNoResult.
int KyTyQx::paramAtLengthFast(double s, double& t) const
{
    double r = 0.0;
    if (!isCircle(r))
        return kNoResult;
    t = s / r + m_start;
    return kOk;
}

int KyTyQx::angleOfPoint(const KcGePoint3d& point, double& angle) const
{
    const KcGeVector3d v = point - m_centre;
    // The dot products are not divided by the squared axis lengths, so the angle matches the
    // parameter only when M and m have equal length.
    const double y = v.dotProduct(m_minor);
    const double x = v.dotProduct(m_major);
    if (std::fabs(x) <= kParamTol && std::fabs(y) <= kParamTol)
        return kFailed;
    angle = std::atan2(y, x);
    return kOk;
}

KcGeVector3d KyTyQx::unitNormal() const
{
    return unitOrSelf(m_major).crossProduct(unitOrSelf(m_minor));
}

bool KyTyQx::isCoplanarWith(const KyTyQx& other) const
{
    const KcGeVector3d ux = unitOrSelf(m_major);
    const KcGeVector3d uy = unitOrSelf(m_minor);
    const KcGeVector3d uz = ux.crossProduct(uy);
    const KyFS frame(m_centre, ux, uy, &uz);
    KcGePoint3d c;
    KcGePoint3d a;
    KcGePoint3d b;
    KcGePoint3d o;
    // The other's axis tips are placed at this centre, so they test direction only; a parallel
    // plane at a distance is caught through the centre alone.
    if (frame.inverseTransformPoint(other.m_centre, c) != kOk ||
        frame.inverseTransformPoint(m_centre + other.m_major, a) != kOk ||
        frame.inverseTransformPoint(m_centre + other.m_minor, b) != kOk)
        return false;
    return std::fabs(c.z) <= kLengthTol && std::fabs(a.z) <= kLengthTol && std::fabs(b.z) <= kLengthTol;
}

bool KyTyQx::liesInXYPlane() const
{
    return std::fabs(m_centre.z) <= kLengthTol && std::fabs(m_major.z) <= kLengthTol &&
           std::fabs(m_minor.z) <= kLengthTol;
}

bool KyTyQx::toPrincipalAxes(double& phi)
{
    // Returns false, leaving phi untouched, when the axes are already perpendicular within
    // kParamTol. Otherwise phi = atan2(2 M·m, |M|² - |m|²)/2 makes the new dot product zero.
    // Example: M = (1, 0, 0), m = (1, 1, 0) gives phi ≈ 1.017, major ≈ (1.376, 0.851, 0), minor ≈
    // (-0.325, 0.526, 0).
    const double mm = m_major.dotProduct(m_minor);
    if (std::fabs(mm) <= kParamTol)
        return false;
    phi = std::atan2(2.0 * mm, m_major.dotProduct(m_major) - m_minor.dotProduct(m_minor)) / 2.0;
    const double c = std::cos(phi);
    const double s = std::sin(phi);
    const KcGeVector3d major = m_major * c + m_minor * s;
    const KcGeVector3d minor = m_minor * c - m_major * s;
    // The rotation keeps the turning sense: negating the new minor axis would
    // mirror a clockwise ellipse, so it is left as it comes out.
    m_major = major;
    m_minor = minor;
    return true;
}

void KyTyQx::makeMajorFirst()
{
    // New M = m and new m = -M give new P(t) = old P(t + pi/2). A partial range therefore moves
    // down by pi/2 to keep its points, while a full ellipse keeps its range.
    const KcGeVector3d major = m_major;
    m_major = m_minor;
    m_minor = -major;
    if (!isFull()) {
        m_start -= kHalfPi;
        m_end -= kHalfPi;
    }
}

void KyTyQx::setAxes(const KcGeVector3d& majorAxis, const KcGeVector3d& minorAxis)
{
    m_major = majorAxis;
    m_minor = minorAxis;
}

KyTy::KyTy(const KyTyQx& other) : KyTyQx(other) {}

KyTy::~KyTy() = default;

KyQx* KyTy::clone() const
{
    return new (std::nothrow) KyTy(*this);
}

int KyTy::trimTo(double start, double end, KyQx*& result)
{
    result = nullptr;
    // Returns a new KyTyQx arc with the given range, then deletes this object. The caller must
    // drop its pointer, and the object must come from new. On failure nothing is deleted.
    KyTyQx* copy = new (std::nothrow) KyTyQx(*this);
    if (copy == nullptr)
        return kNoMemory;
    const int status = copy->setParamRange(start, end);
    if (status != kOk) {
        delete copy;
        return status;
    }
    result = copy;
    delete this;
    return kOk;
}

int KyTy::acceptTyped(KyCcq& visitor)
{
    return visitor.visitEllipse(*this);
}
