// The general algorithms of KyQx, the kernel's parametric curve, built on
// evaluation alone: curvature and the osculating circle, length by a
// ten-piece six-point Gauss-Legendre sum and its inversion, signed area,
// closest points (break parameters and samples as seeds, then KyTlFh's
// Newton steps), self-intersection, division, transformed copies and the
// cached box; and the defaults a subclass keeps unless it overrides them
// (most answer kFailed or kNoResult). The adaptive algorithms of the same
// class (tessellation, spline knot placement, arc-length reparametrisation,
// picking) live in KyQxAdaptive.cpp.
//
// Exact curves (KyZx, KyTyQx, KyYtx and the others) override with closed
// forms; a default must give the same answer, only slower. Statuses are
// KyKernelConstants.h's. getExtents computes its box once and keeps it for
// the curve's life, without a lock: it is for a curve that no longer changes
// and is read on one thread.
#include "curvekernel/KyQx.h"

#include <cmath>
#include <new>

#include "curvekernel/KyBianH.h"
#include "curvekernel/KyBianHQx.h"
#include "curvekernel/KyCcq.h"
#include "curvekernel/KyCurveFunctions.h"
#include "curvekernel/KyDSz.h"
#include "curvekernel/KyFw.h"
#include "curvekernel/KyKernelConstants.h"
#include "curvekernel/KyKernelRandom.h"
#include "curvekernel/KyKernelVectors.h"
#include "curvekernel/KyPm.h"
#include "curvekernel/KyPyQx.h"
#include "curvekernel/KyQxPair.h"
#include "curvekernel/KyZx.h"
#include "curvekernel/KyQxJj.h"
#include "curvekernel/KySxXz.h"

using KyKernel::kFailed;
using KyKernel::kInfinity;
using KyKernel::kLargestDouble;
using KyKernel::kNoResult;
using KyKernel::kOk;
using KyKernel::kParamTol;

namespace
{
// Node offsets and weights of the 6-point Gauss-Legendre rule on [0, 1],
// symmetric about 1/2 (the weights sum to 1/2 per side).
constexpr double kGaussNodes[3] = {0.033765242898424, 0.169395306766868, 0.380690406958402};
constexpr double kGaussWeights[3] = {0.085662246189585, 0.18038078652407, 0.233956967286345};

// Arc-length integrals are summed over this many equal pieces.
constexpr int kLengthPieces = 10;
// Newton steps of the arc-length inversion.
constexpr int kLengthSteps = 50;

// The 6-point rule of f over [a, b]; an evaluation error stops the sum.
int gaussLegendre6(const KySxHs& f, double a, double b, double& value)
{
    const double h = b - a;
    double sum = 0.0;
    // Each node offset is used from both ends, pairing a + h·x with b − h·x under one weight. The
    // weights total 1/2 per side, so a constant c integrates to c(b − a).
    for (int k = 0; k < 3; ++k) {
        double fa = 0.0;
        double fb = 0.0;
        int status = f.evaluate(a + h * kGaussNodes[k], fa);
        if (status == kOk)
            status = f.evaluate(b - h * kGaussNodes[k], fb);
        if (status != kOk)
            return status;
        sum += kGaussWeights[k] * (fa + fb);
    }
    value = h * sum;
    return kOk;
}
} // namespace

// The extents cache starts empty and is filled by the first getExtents call.
KyQx::KyQx() : m_inPlaneCoords(0), m_marker(0), m_extents(nullptr) {}

// The copy does not take the other curve's cached box. It builds its own on demand, so no two
// curves ever delete the same box.
KyQx::KyQx(const KyQx& other)
    : KyJhDx(other), m_inPlaneCoords(other.m_inPlaneCoords), m_marker(other.m_marker), m_extents(nullptr)
{
}

KyQx::~KyQx()
{
    delete m_extents;
}

int KyQx::evalCurvature(double t, KcGePoint3d& point, KcGeVector3d& unitTangent, double& curvature, double* speed,
                        const KcGeVector3d* normal) const
{
    // Curvature starts at kInfinity. A curve standing still returns kOk with this value and the
    // direction of the second derivative.
    curvature = kInfinity;
    KcGeVector3d d[3];
    const int status = evalDerivatives(t, 2, d);
    if (status != kOk)
        return status;
    point = d[0].asPoint();
    const double s = vecLength3(d[1]);
    if (s <= kParamTol) {
        // Standing still: the curve leaves the point along its second
        // derivative, so that is the direction it is heading.
        const double accel = vecLength3(d[2]);
        if (accel <= kParamTol) {
            unitTangent = KcGeVector3d();
            return KyKernel::kZeroVector;
        }
        unitTangent = d[2] / accel;
    } else {
        unitTangent = d[1] / s;
        // The triple product gives the curvature signed about the normal, divided by s². Example:
        // a circle of radius r at unit angular rate has s = r and |d[2]| = r. The triple product
        // has magnitude r, so the curvature has magnitude r / r² = 1/r.
        curvature = vecTriple3(unitTangent, d[2], vecNormalOrZ3(normal)) / (s * s);
    }
    // The raw speed is reported even when it is below tolerance.
    if (speed != nullptr)
        *speed = s;
    return kOk;
}

int KyQx::evalDerivatives(double, int, KcGeVector3d*) const
{
    return kFailed;
}

int KyQx::evalPointDeriv(double, KcGePoint3d&, KcGeVector3d&) const
{
    return kFailed;
}

int KyQx::evalPoint(double, KcGePoint3d&) const
{
    return kFailed;
}

int KyQx::kind() const
{
    return KyCurveKind::kOther;
}

int KyQx::complexity() const
{
    return 10000000;
}

bool KyQx::normalizeParam(double& t) const
{
    const double start = startParam();
    const double end = endParam();
    const double p = period();
    double x = t;
    // A periodic parameter is shifted by whole periods into the range. A value more than 1000
    // periods from start is refused rather than looped on.
    if (p > 0.0) {
        if (std::fabs(x - start) >= 1000.0 * p)
            return false;
        while (x >= end + kParamTol)
            x -= p;
        while (x <= start - kParamTol)
            x += p;
    }
    // Snapping to an end within kParamTol lets values just outside the range pass the test below.
    // Example: with range [0, 2π] and period 2π, t = 7 becomes about 0.717.
    if (std::fabs(x - start) <= kParamTol)
        x = start;
    else if (std::fabs(x - end) <= kParamTol)
        x = end;
    if (x < start || x > end)
        return false;
    t = x;
    return true;
}

bool KyQx::isPlanar() const
{
    return false;
}

bool KyQx::canTransformInPlace() const
{
    return false;
}

bool KyQx::isRational() const
{
    return false;
}

bool KyQx::isDegenerate() const
{
    // A range shorter than kParamTol, or a reversed one, counts as degenerate.
    return endParam() < startParam() + kParamTol;
}

int KyQx::evalPointWeight(double t, KcGePoint3d& point, double& weight) const
{
    // This is the non-rational default: the weight is 1 and the point is the plain point.
    weight = 1.0;
    return evalPoint(t, point);
}

int KyQx::setEndPoint(int, const KcGePoint3d&)
{
    return kOk;
}

int KyQx::addToExtents(int, bool, KyFw&, const KyBianH*) const
{
    return kFailed;
}

int KyQx::addToExtentsQuick(bool skipStart, KyFw& box, const KyBianH* transform) const
{
    return addToExtents(1, skipStart, box, transform);
}

int KyQx::speedIntegral(double a, double b, double& length) const
{
    const KySpd speed(*this);
    // The range is split into ten equal pieces, each done by the 6-point rule, which is 60 speed
    // evaluations per call. The last piece ends exactly at b, so rounding in i·h leaves no gap. If
    // b < a, h is negative and so is the result.
    const double h = (b - a) / kLengthPieces;
    double sum = 0.0;
    for (int i = 0; i < kLengthPieces; ++i) {
        double piece = 0.0;
        const double from = a + i * h;
        const double to = i + 1 == kLengthPieces ? b : from + h;
        const int status = integrate(speed, from, to, piece);
        if (status != kOk)
            return status;
        sum += piece;
    }
    length = sum;
    return kOk;
}

int KyQx::length(double& length) const
{
    return speedIntegral(startParam(), endParam(), length);
}

int KyQx::addSignedArea2(double& accumulator, const KcGeVector3d* normal) const
{
    const KyJf integrand(*this, normal);
    double value = 0.0;
    // The accumulator is left untouched on failure, so a caller summing several curves keeps its
    // earlier total.
    const int status = integrate(integrand, startParam(), endParam(), value);
    if (status == kOk)
        accumulator += value;
    return status;
}

int KyQx::closestPointExcept(const KcGePoint3d& point, KcGePoint3d& closest, double& t, double& distance, double tol,
                             double excluded) const
{
    // Comparisons use squared distances. Once a candidate lies within tol, both search loops stop.
    const double tol2 = tol * tol;
    double best = kLargestDouble;
    KySxXz* seeds = nullptr;
    // Break parameters are tried first as plain evaluations. By default these are start and end,
    // or none for a periodic curve.
    int status = breakParams(1, seeds);
    if (status != kOk)
        return status;

    for (int32_t i = 0; i < seeds->count() && best >= tol2; ++i) {
        const double e = (*seeds)[i];
        KcGePoint3d p;
        status = evalPoint(e, p);
        // On an evaluation failure the best result so far is reported, and kNoResult is turned
        // into success.
        if (status != kOk) {
            delete seeds;
            distance = std::sqrt(best);
            return status == kNoResult ? kOk : status;
        }
        const double d2 = (p - point).lengthSqrd();
        // Candidates within kLengthTol of `excluded` in parameter are skipped, so a caller can ask
        // for the nearest point other than a known one. kInfinity excludes nothing.
        if (d2 < best && std::fabs(e - excluded) > KyKernel::kLengthTol) {
            best = d2;
            closest = p;
            t = e;
        }
    }

    if (best >= tol2) {
        seeds->clear();
        // The seed list is reused for the samples. Each sample starts its own KyTlFh Newton
        // search, and a search that fails is simply skipped.
        status = sampleParams(*seeds, nullptr, nullptr);
        for (int32_t i = 0; status == kOk && i < seeds->count() && best >= tol2; ++i) {
            KyTlFh solver(*this, point, tol2);
            if (solver.solve((*seeds)[i]) != kOk)
                continue;
            if (solver.squaredDistance() < best && std::fabs(solver.param() - excluded) > KyKernel::kLengthTol) {
                best = solver.squaredDistance();
                closest = solver.point();
                t = solver.param();
            }
        }
        if (status == kNoResult)
            status = kOk;
    }
    delete seeds;
    // If nothing was found, best is still kLargestDouble, so distance is its square root and
    // closest and t are left unwritten.
    distance = std::sqrt(best);
    return status;
}

int KyQx::closestPointNear(const KcGePoint3d& point, double t0, KcGePoint3d& closest, double& t,
                           double& squaredDistance, double tol) const
{
    // This is a single Newton search from t0 with no seeding. The outputs are written only on
    // success.
    KyTlFh solver(*this, point, tol * tol);
    const int status = solver.solve(t0);
    if (status == kOk) {
        closest = solver.point();
        t = solver.param();
        squaredDistance = solver.squaredDistance();
    }
    return status;
}

int KyQx::closestPointTo(const KcGePoint3d& point, KcGePoint3d& closest, double& t, double& distance,
                         bool skipStart) const
{
    distance = kInfinity;
    // A failed interior search is not final. Distance is reset so that either end point can still
    // win and set the status to kOk.
    int status = closestPointExcept(point, closest, t, distance, kParamTol, kInfinity);
    if (status != kOk)
        distance = kInfinity;
    KcGePoint3d end;
    // The ends are checked directly by distance. skipStart leaves out only the start; the end is
    // always checked.
    if (!skipStart && startPoint(end) == kOk && (end - point).length() < distance) {
        distance = (end - point).length();
        closest = end;
        t = startParam();
        status = kOk;
    }
    if (endPoint(end) == kOk && (end - point).length() < distance) {
        distance = (end - point).length();
        closest = end;
        t = endParam();
        status = kOk;
    }
    return status;
}

bool KyQx::isOn(const KcGePoint3d& point, double tol) const
{
    KcGePoint3d closest;
    double t = 0.0;
    double distance = kInfinity;
    // The result is true only when the search succeeds and the nearest point is within tol. tol
    // also serves as the search's early-exit threshold.
    return closestPointExcept(point, closest, t, distance, tol, kInfinity) == kOk && distance <= tol;
}

int KyQx::tessellate(double tol, const KyBianH* transform, KyHC& sink) const
{
    return tessellateRange(startParam(), endParam(), tol, transform, sink);
}

bool KyQx::isClosed() const
{
    KcGePoint3d start;
    KcGePoint3d end;
    if (evalPoint(startParam(), start) != kOk || evalPoint(endParam(), end) != kOk)
        return false;
    // The curve is closed when its start and end points compare equal. A failing evaluation counts
    // as open.
    return vecIsEqual3(start, end);
}

int KyQx::sampleParams(KySxXz& params, const double* from, const double* to) const
{
    const double a = from != nullptr ? *from : startParam();
    const double b = to != nullptr ? *to : endParam();
    // Five evenly spaced parameters are produced, both ends included: a = 0 and b = 4 give 0, 1,
    // 2, 3, 4. They are appended without clearing params.
    for (int i = 0; i <= 4; ++i) {
        const int status = params.append(a + i * (b - a) / 4.0);
        if (status != kOk)
            return status;
    }
    return kOk;
}

int KyQx::setParamRange(double, double)
{
    return kFailed;
}

int KyQx::setStartParam(double)
{
    return kFailed;
}

int KyQx::setEndParam(double)
{
    return kFailed;
}

int KyQx::trimTo(double start, double end, KyQx*& result)
{
    const int status = setParamRange(start, end);
    // Trimming happens in place: result is this curve itself or null, never a new object.
    result = status == kOk ? this : nullptr;
    return status;
}

int KyQx::breakParams(int, KySxXz*& params) const
{
    params = new (std::nothrow) KySxXz();
    if (params == nullptr)
        return KyKernel::kNoMemory;
    // A periodic curve gets an empty list and kOk. On success the caller owns the list. On an
    // append failure the list is deleted and null returned.
    if (period() != 0.0)
        return kOk;
    int status = params->append(startParam());
    if (status == kOk)
        status = params->append(endParam());
    if (status != kOk) {
        delete params;
        params = nullptr;
    }
    return status;
}

int KyQx::nextCornerParam(double, double& next) const
{
    // The default has no corners, so next is the end parameter and the status is kNoResult.
    next = endParam();
    return kNoResult;
}

int KyQx::transformBy(const KyBianH&)
{
    return kFailed;
}

int KyQx::transformedCopy(const KyBianH& transform, KyQx*& copy) const
{
    copy = nullptr;
    // The curve is cloned and transformed only when both the curve and the transform allow it.
    // Otherwise a KyBianHQx is built from pointers to this curve and to the transform.
    if (canTransformInPlace() && transform.canApplyDirectly()) {
        KyQx* transformed = clone();
        if (transformed == nullptr)
            return KyKernel::kNoMemory;
        const int status = transformed->transformBy(transform);
        if (status != kOk) {
            delete transformed;
            return status;
        }
        copy = transformed;
        return kOk;
    }
    int status = kOk;
    KyBianHQx* wrapper = new (std::nothrow) KyBianHQx(this, &transform, status);
    if (wrapper == nullptr)
        return KyKernel::kNoMemory;
    if (status != kOk) {
        delete wrapper;
        return status;
    }
    copy = wrapper;
    return kOk;
}

int KyQx::reverse()
{
    return kFailed;
}

int KyQx::selfIntersectionParams(KySxXz& params, double tol) const
{
    KySxXz seeds;
    int status = sampleParams(seeds, nullptr, nullptr);
    if (status != kOk)
        return status;
    // Every ordered pair of samples, including i = j, seeds a Newton search of the curve against
    // itself. With the default five samples that is 25 searches.
    for (int32_t i = 0; i < seeds.count(); ++i) {
        for (int32_t j = 0; j < seeds.count(); ++j) {
            double u1 = 0.0;
            double u2 = 0.0;
            status = curvePairNewton(this, this, seeds[i], seeds[j], u1, u2, tol);
            if (status == kNoResult)
                continue;
            if (status != kOk)
                return status;
            // A solution with both parameters equal is just a point meeting itself and is
            // discarded.
            if (std::fabs(u1 - u2) <= kParamTol)
                continue;
            int32_t index = 0;
            // Both parameters of a hit are stored. params is not cleared here, so hits add to
            // whatever it already held.
            status = params.insertSortedUnique(u1, KyKernel::kLengthTol, index);
            if (status == kOk)
                status = params.insertSortedUnique(u2, KyKernel::kLengthTol, index);
            if (status != kOk)
                return status;
        }
    }
    return kOk;
}

int KyQx::selfIntersectionParamsProjected(KySxXz& params, double tol, const KcGeVector3d& direction,
                                          const KcGePoint3d* origin) const
{
    params.clear();
    // The plane passes through origin, or through the coordinate origin when none is given, with
    // normal opposite to direction. The projection is owned here and deleted after the search. A
    // curve whose projectOnPlane returns null gives kFailed.
    const KyPm plane(origin != nullptr ? *origin : KcGePoint3d(), vecNegate3(direction), nullptr);
    KyQx* projection = projectOnPlane(plane, nullptr, true);
    if (projection == nullptr)
        return kFailed;
    const int status = projection->selfIntersectionParams(params, tol);
    delete projection;
    return status;
}

int KyQx::integrate(const KySxHs& f, double a, double b, double& value) const
{
    // speedIntegral and addSignedArea2 both go through this virtual, so a subclass can replace the
    // quadrature for both.
    return gaussLegendre6(f, a, b, value);
}

int KyQx::writeTo(unsigned char*&) const
{
    return kFailed;
}

int KyQx::writeSize() const
{
    return 0;
}

int KyQx::curvatureAt(double t, double& curvature, const KcGeVector3d* normal) const
{
    KcGePoint3d point;
    KcGeVector3d tangent;
    return evalCurvature(t, point, tangent, curvature, nullptr, normal);
}

int KyQx::translateBy(const KcGeVector3d&)
{
    return kFailed;
}

int KyQx::offsetCurve(double distance, KyQx*& curve, const KcGeVector3d* normal) const
{
    curve = new (std::nothrow) KyPyQx(this, distance, normal);
    return curve == nullptr ? KyKernel::kNoMemory : kOk;
}

int KyQx::accept(KyCcq& visitor)
{
    return visitor.visitCurve(*this);
}

int KyQx::acceptTyped(KyCcq&)
{
    return kFailed;
}

bool KyQx::isAxisParallel(bool, double) const
{
    return false;
}

int KyQx::checkOffset(double, const KcGeVector3d*) const
{
    return kFailed;
}

int KyQx::startPoint(KcGePoint3d& point) const
{
    return evalPoint(startParam(), point);
}

int KyQx::endPoint(KcGePoint3d& point) const
{
    return evalPoint(endParam(), point);
}

bool KyQx::isBounded() const
{
    // A bound at or beyond ±kInfinity makes the curve unbounded on that side.
    return startParam() > -kInfinity && endParam() < kInfinity;
}

int KyQx::tangentParamFrom(const KcGePoint3d& point, double t0, double& t) const
{
    const KyJdDQx f(*this, point);
    return f.solveNewton(t0, t);
}

int KyQx::perpendicularFoot(const KcGePoint3d&, const KcGePoint3d*, KcGePoint3d&, double&) const
{
    return kOk;
}

int KyQx::lineHitRanges(const KyZx& line, bool keepZero, double* nearestAhead, double* farthestAhead,
                        double* nearestBehind, double* farthestBehind) const
{
    KySxXz onLine;
    KySxXz onCurve;
    // Only the line-side parameters feed the ranges. Hits found before an intersection failure are
    // still applied, and the failure status is returned.
    const int status = intersectCurvePair(&line, this, onLine, onCurve, kParamTol);
    for (int32_t i = 0; i < onLine.count(); ++i)
        updateHitRanges(onLine[i], keepZero, nearestAhead, farthestAhead, nearestBehind, farthestBehind);
    return status;
}

int KyQx::countLineCrossing(const KyZx&, int&) const
{
    return kFailed;
}

int KyQx::toBulgeVertex(KcGePoint3d*, double*, int&) const
{
    return kFailed;
}

int KyQx::toUnboundedLine(int& count, KyQx*& curve)
{
    curve = this;
    ++count;
    return kNoResult;
}

bool KyQx::mergeCollinear(const KyQx&)
{
    return false;
}

KyQx* KyQx::projectOnPlane(const KyPm&, const KcGeVector3d*, bool) const
{
    return nullptr;
}

int KyQx::lengthBetween(double a, double b, double& length) const
{
    // Equal ends short-circuit to 0 without any evaluation.
    if (a == b) {
        length = 0.0;
        return kOk;
    }
    return speedIntegral(a, b, length);
}

int KyQx::paramAtLength(double s, double& t, KcGePoint3d& point) const
{
    double total = 0.0;
    int status = length(total);
    if (status != kOk)
        return status;
    // A zero-length curve, or s outside [0, total], fails. An s exactly at either end is answered
    // from the end point without iteration.
    if (std::fabs(total) <= kParamTol || s < 0.0 || s > total)
        return kFailed;
    if (s == 0.0) {
        t = startParam();
        return startPoint(point);
    }
    if (s == total) {
        t = endParam();
        return endPoint(point);
    }
    const double start = startParam();
    const double fraction = s / total;
    // The first guess is proportional to s: s = 3 of a total of 12 over [0, 8] gives t = 2.
    t = fraction * endParam() + (1.0 - fraction) * start;
    for (int i = 0; i < kLengthSteps; ++i) {
        double l = 0.0;
        status = lengthBetween(start, t, l);
        if (status != kOk)
            return status;
        KcGeVector3d d1;
        status = evalPointDeriv(t, point, d1);
        if (status != kOk)
            return status;
        if (std::fabs(l - s) < KyKernel::kLengthTol)
            return kOk;
        const double speed = vecLength3(d1);
        if (speed <= KyKernel::kUnitNormalTol)
            return kFailed;
        // This is a Newton step on L(t) − s, whose derivative is the speed. Each step
        // re-integrates from start to t, which is 60 speed evaluations. After kLengthSteps steps
        // the last t and point are returned with kOk.
        t -= (l - s) / speed;
    }
    return kOk;
}

int KyQx::divide(int n, bool byLength, KyDSz& points, KySxXz* params) const
{
    points.clear();
    if (params != nullptr)
        params->clear();
    if (n < 1)
        return KyKernel::kInvalidInput;
    // n = 1 has no division points inside the range, so the lists stay empty.
    if (n == 1)
        return kOk;
    double total = 0.0;
    if (byLength && length(total) != kOk)
        return kFailed;

    const double start = startParam();
    const double end = endParam();
    // On any failure both lists are emptied, so a caller never sees a partial division.
    const auto fail = [&](int status) {
        points.clear();
        if (params != nullptr)
            params->clear();
        return status;
    };
    for (int i = 1; i < n; ++i) {
        // t is the even-parameter guess. When dividing by length, paramAtLength overwrites it, so
        // params holds the parameter actually used. Example: n = 4 over [0, 1] by parameter gives
        // 0.25, 0.5 and 0.75.
        double t = start + i * (end - start) / n;
        KcGePoint3d point;
        const int status = byLength ? paramAtLength(i * total / n, t, point) : evalPoint(t, point);
        if (status != kOk)
            return fail(status);
        int stored = points.append(point);
        if (stored == kOk && params != nullptr)
            stored = params->append(t);
        if (stored != kOk)
            return fail(stored);
    }
    // A closed curve also gets its end point, so n parts give n points around the loop. An open
    // curve gets only the n − 1 interior points.
    if (isClosed()) {
        KcGePoint3d point;
        int status = endPoint(point);
        if (status == kOk)
            status = points.append(point);
        if (status == kOk && params != nullptr)
            status = params->append(end);
        if (status != kOk)
            return fail(status);
    }
    return kOk;
}

int KyQx::divideByParam(int n, KyDSz& points, KySxXz* params) const
{
    return divide(n, false, points, params);
}

int KyQx::divideByLength(int n, KyDSz& points, KySxXz* params) const
{
    return divide(n, true, points, params);
}

int KyQx::lengthAtParam(double t, double& length) const
{
    // A t before start gives a negative length, because the integration step is signed.
    return speedIntegral(startParam(), t, length);
}

int KyQx::paramAtLengthFast(double, double&) const
{
    return kNoResult;
}

void KyQx::getExtents(KyFw& box) const
{
    // The first call builds and keeps the box. A failed build is kept as a reset box, so later
    // calls return it empty without retrying. An allocation failure keeps nothing and returns an
    // empty box.
    if (m_extents == nullptr) {
        m_extents = new (std::nothrow) KyFw();
        if (m_extents == nullptr) {
            box.reset();
            return;
        }
        if (addToExtents(1, false, *m_extents, nullptr) != kOk)
            m_extents->reset();
    }
    box = *m_extents;
}

int KyQx::evalAtRandomParam(double& t, KcGePoint3d& point, KcGeVector3d& firstDeriv) const
{
    const double start = startParam();
    const double r = 0.8 * (endParam() - start);
    if (std::fabs(r) <= kParamTol)
        return kFailed;
    // For randomUnit in [0, 1] the parameter stays in the middle 80% of the range: a range of [0,
    // 10] gives t in [1, 9].
    t = start + (0.1 + KyKernel::randomUnit()) * r;
    return evalPointDeriv(t, point, firstDeriv);
}

bool KyQx::isShortStep(double a, double limit, double& t) const
{
    KcGePoint3d point;
    KcGeVector3d d1;
    if (evalPointDeriv((a + t) / 2.0, point, d1) != kOk)
        return false;
    // The chord from a to t is estimated as |t − a| times the speed at the midpoint. Example: a =
    // 0, t = 0.1 and speed 5 give 0.5. When the estimate fits within limit, t is pulled back to a
    // and the result is true.
    if (limit < std::fabs(t - a) * vecLength3(d1))
        return false;
    t = a;
    return true;
}

int KyQx::evalOsculatingCircle(double t, KcGePoint3d& point, KcGeVector3d& unitTangent, KcGePoint3d& centre,
                               double& speed, double& radius) const
{
    double curvature = 0.0;
    const int status = evalCurvature(t, point, unitTangent, curvature, &speed, nullptr);
    if (status != kOk)
        return status;
    // A tangent turning less than 0.001 radian per unit of parameter counts as
    // straight; a point that does not move counts as a point.
    if (std::fabs(speed * curvature) <= 0.001) {
        // Example: speed 2 with curvature 0.0004 gives 0.0008, so the curve counts as straight.
        // Its radius is infinite and centre is left unwritten.
        if (speed >= kParamTol) {
            radius = kInfinity;
        } else {
            radius = 0.0;
            speed = 0.0;
            centre = point;
        }
        return kOk;
    }
    // 1/curvature keeps its sign, so a negative curvature puts the centre on the opposite side of
    // the turned tangent.
    radius = 1.0 / curvature;
    KcGeVector3d inward = unitTangent;
    vecTurnAboutNormal3(inward, nullptr);
    centre = point + inward * radius;
    return kOk;
}

void updateHitRanges(double u, bool keepZero, double* nearestAhead, double* farthestAhead, double* nearestBehind,
                     double* farthestBehind)
{
    // A slot can be replaced when it is present and, with keepZero, does not already hold a value
    // within kParamTol of 0. With keepZero, a stored zero therefore stays.
    const auto replaceable = [keepZero](const double* slot) {
        return slot != nullptr && !(keepZero && std::fabs(*slot) <= kParamTol);
    };
    // u = 0 counts as both ahead and behind, so it can update all four slots.
    if (u >= 0.0) {
        if (replaceable(nearestAhead) && u < *nearestAhead)
            *nearestAhead = u;
        if (replaceable(farthestAhead) && u > *farthestAhead)
            *farthestAhead = u;
    }
    if (u <= 0.0) {
        if (replaceable(nearestBehind) && u > *nearestBehind)
            *nearestBehind = u;
        if (replaceable(farthestBehind) && u < *farthestBehind)
            *farthestBehind = u;
    }
}
