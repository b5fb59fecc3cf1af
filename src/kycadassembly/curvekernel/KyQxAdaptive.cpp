// The default algorithms of KyQx that adapt to the curve's shape: chord
// tessellation, knot placement for spline approximation, arc-length
// reparametrisation and picking along a sight line. They use only the
// curve's evaluation.

#include <algorithm>
#include <cmath>
#include <new>

#include "curvekernel/Ky2QxJj.h"
#include "curvekernel/KyBianH.h"
#include "curvekernel/KyCZSz.h"
#include "curvekernel/KyCurveFunctions.h"
#include "curvekernel/KyFS.h"
#include "curvekernel/KyHC.h"
#include "curvekernel/KyKernelConstants.h"
#include "curvekernel/KyKernelRandom.h"
#include "curvekernel/KyKernelVectors.h"
#include "curvekernel/KyLxHs.h"
#include "curvekernel/KyQx.h"
#include "curvekernel/KySxXz.h"
#include "curvekernel/KyUndX.h"
#include "curvekernel/KyXianL.h"
#include "curvekernel/KyYsQx.h"
#include "curvekernel/KyYtx.h"

using KyKernel::kFailed;
using KyKernel::kNoMemory;
using KyKernel::kNoResult;
using KyKernel::kOk;
using KyKernel::kParamTol;

namespace
{
// Caps of the chord tessellation.
constexpr int kMaxTessellationPieces = 4095;
constexpr int kMaxTrialsPerPiece = 99;
// Caps of the knot placement.
constexpr int kMaxKnotStepTrials = 100;
constexpr int kMaxKnotAttempts = 10;
// Samples of the arc-length interpolation: intervals, then points.
constexpr int kArcLengthIntervals = 32;

// Squared deviation measure of the chord tests, in the XY projection: four
// times the squared distance of B from the line through A and C, or the
// squared distance of B from A when C stands on A.
double chordDeviationXY(const KcGePoint3d& a, const KcGePoint3d& b, const KcGePoint3d& c)
{
    const double ux = b.x - a.x;
    const double uy = b.y - a.y;
    const double vx = c.x - a.x;
    const double vy = c.y - a.y;
    const double base2 = vx * vx + vy * vy;
    // A chord whose squared length is within kParamTol gives no direction, so the distance from A
    // is measured instead.
    if (base2 <= kParamTol)
        return ux * ux + uy * uy;
    const double cross = ux * vy - uy * vx;
    return std::max(0.0, 4.0 * cross * cross / base2);
}

// A parameter a fraction 0.3333 (1 + r) of the way from `from` to `to`, r
// drawn from the engine generator.
double probeParam(double from, double to)
{
    return from + 0.3333 * (1.0 + KyKernel::randomUnit()) * (to - from);
}

// |a - 4b + 6c - 4d + e|
double fourthDifference(const KcGePoint3d* p, int a, int step)
{
    // Weights 1, -4, 6, -4, 1 cancel for any cubic, so five points of a cubic at spacing `step`
    // from index a give 0; the value measures their departure from one.
    const KcGeVector3d sum = p[a].asVector() - p[a + step].asVector() * 4.0 + p[a + 2 * step].asVector() * 6.0 -
                             p[a + 3 * step].asVector() * 4.0 + p[a + 4 * step].asVector();
    return sum.length();
}
} // namespace

bool KyQx::hitAlongDirection(const KcGePoint3d& point, const KcGeVector3d& direction, double tol, double& t) const
{
    KcGeVector3d d = direction;
    vecNormalizeAbove3(d, KyKernel::kLengthTol);
    KcGePoint3d target = point;
    KyFS toView;
    KyQx* mapped = nullptr;
    // A sight line already along Z needs no change of frame; the clone gives the code below one
    // object to delete either way.
    if (vecIsEqual3(d, KcGeVector3d(0.0, 0.0, 1.0))) {
        mapped = clone();
    } else {
        // Into the frame of the sight direction, where the sight line runs
        // along Z and the pick becomes a distance in XY.
        const KyFS frame{Ky3X(d)};
        // Any failure leaves mapped null and the pick false. transformedCopy may hand back a curve
        // over toView, so mapped must be deleted while toView is alive.
        if (toView.setInverse(frame) != kOk || toView.transformPoint(point, target) != kOk ||
            transformedCopy(toView, mapped) != kOk)
            mapped = nullptr;
    }
    if (mapped == nullptr)
        return false;

    // Unbounded both ways, so hits in front of and behind the point count alike.
    const KyUndX sight(target, KcGeVector3d(0.0, 0.0, 1.0), -KyKernel::kInfinity, KyKernel::kInfinity);
    KySxXz curveSeeds;
    KySxXz lineSeeds;
    bool found = false;
    if (mapped->sampleParams(curveSeeds, nullptr, nullptr) == kOk &&
        sight.sampleParams(lineSeeds, nullptr, nullptr) == kOk) {
        // Squared XY distances are compared, so only hits within tol qualify and each later hit at
        // least as near replaces the current one; t is written only on a hit.
        double best = tol * tol;
        for (int32_t i = 0; i < curveSeeds.count(); ++i) {
            for (int32_t j = 0; j < lineSeeds.count(); ++j) {
                KyQxsXYdist solver(*mapped, sight, tol);
                if (solver.solve(curveSeeds[i], lineSeeds[j]) != kOk)
                    continue;
                const double dx = solver.point(0).x - solver.point(1).x;
                const double dy = solver.point(0).y - solver.point(1).y;
                const double distance2 = dx * dx + dy * dy;
                double param = solver.param(0);
                // normalizeParam writes the wrapped or snapped parameter back, so t always lies
                // within the curve's range.
                if (distance2 <= best && mapped->normalizeParam(param)) {
                    best = distance2;
                    t = param;
                    found = true;
                }
            }
        }
    }
    delete mapped;
    return found;
}

int KyQx::tessellateRange(double t0, double t1, double tol, const KyBianH* transform, KyHC& sink) const
{
    if (t1 < t0 + KyKernel::kLengthTol)
        return kOk;
    const double limit = tol * tol;
    KyKernel::reseedRandom();
    KcGePoint3d p0;
    int status = evalPoint(t0, p0);
    if (status != kOk)
        return status;
    if (!sink.skipsFirstPoint(t0, t1)) {
        status = addPointMapped(sink, p0, t0, transform);
        if (status != kOk)
            return status;
    }
    // Initial guess for the first piece only; later pieces start from the accepted length of the
    // previous one.
    double step = (t1 - t0) / 32.0;
    for (int piece = 0; piece < kMaxTessellationPieces && t0 < t1; ++piece) {
        // The first trial of a piece stays within the range, so the curve is
        // never evaluated past t1.
        double u = std::min(t0 + step, t1);
        double lo = t0;
        double hi = t1;
        bool first = true;
        for (int trial = 0; trial < kMaxTrialsPerPiece; ++trial) {
            KcGePoint3d p1;
            KcGePoint3d pm;
            KcGePoint3d probe;
            const double f = probeParam(t0, u);
            status = evalPoint(u, p1);
            if (status == kOk)
                status = evalPoint(f, pm);
            if (status != kOk)
                return status;
            // g is four times the squared XY distance d of the probe from the chord, so g <= limit
            // means 2d <= tol. The two further probes, in the two sub-chords, run only while the
            // chord still passes.
            double g = chordDeviationXY(p0, p1, pm);
            if (g <= limit) {
                status = evalPoint(probeParam(t0, f), probe);
                if (status != kOk)
                    return status;
                g = std::max(g, chordDeviationXY(p0, pm, probe));
            }
            if (g <= limit) {
                status = evalPoint(probeParam(f, u), probe);
                if (status != kOk)
                    return status;
                g = std::max(g, chordDeviationXY(pm, p1, probe));
            }
            if (g <= limit) {
                // Accepted when limit/4 < g <= limit, i.e. tol/2 < 2d <= tol. A smoother chord
                // raises lo so the piece grows; a rougher one lowers hi.
                if (g > limit / 4.0)
                    break;
                lo = u;
            } else {
                hi = std::max(t0, u);
            }
            const double mid = (lo + hi) / 2.0;
            double next = 0.0;
            // A nearly straight chord: the first trial jumps to hi (t1 at first), later ones
            // bisect.
            if (g < kParamTol) {
                next = first ? hi : mid;
            } else {
                // Chord sag grows with the square of the piece, so g with its fourth power; the
                // fourth root aims the step at 0.6 limit. g = 9.6 limit gives s = 0.5, halving the
                // step. Factors within 20 % of 1, and guesses outside [lo, hi], bisect instead.
                const double s = std::pow(0.6 * limit / g, 0.25);
                next = std::fabs(s - 1.0) <= 0.2 ? mid : t0 + s * step;
            }
            if (next < lo || next > hi)
                next = mid;
            u = next;
            step = u - t0;
            first = false;
            // The bracket has collapsed; u is taken as it stands.
            if (hi < lo + kParamTol)
                break;
        }
        if (u > t1)
            u = t1;
        status = evalPoint(u, p0);
        if (status == kOk)
            status = addPointMapped(sink, p0, u, transform);
        if (status != kOk)
            return status;
        t0 = u;
    }
    return kOk;
}

int KyQx::chordDeviation(double t0, double dt, double limit, KcGePoint3d* points, double& deviation) const
{
    // Coarse pass first: points 2, 4, 6, 8 with points[0] give one fourth difference over the
    // whole piece, so a rough piece fails after four evaluations. points must hold nine entries.
    for (int i = 2; i <= 8; i += 2) {
        const int status = evalPoint(t0 + i * dt / 8.0, points[i]);
        if (status != kOk)
            return status;
    }
    deviation = fourthDifference(points, 0, 2);
    // A failure here leaves the odd points unwritten and deviation at its coarse value.
    if (limit < deviation)
        return kNoResult;
    for (int i = 1; i <= 7; i += 2) {
        const int status = evalPoint(t0 + i * dt / 8.0, points[i]);
        if (status != kOk)
            return status;
    }
    // Halving the spacing shrinks a fourth difference 16-fold, so the first half's fine value is
    // multiplied by 16 to compare with the coarse one.
    deviation = std::max(deviation, 16.0 * fourthDifference(points, 0, 1));
    if (limit < deviation)
        return kNoResult;
    deviation = std::max(deviation, fourthDifference(points, 4, 1));
    return limit < deviation ? kNoResult : kOk;
}

int KyQx::adaptiveKnotStep(double limit, double minStep, double& t, KcGePoint3d* points, double& step,
                           bool& reachedEnd) const
{
    reachedEnd = false;
    const double end = endParam();
    double lo = t;
    // lo is the end of the longest piece that passed, hi of the shortest that failed; hi starts
    // unbounded.
    double hi = KyKernel::kInfinity;
    for (int trial = 0; trial < kMaxKnotStepTrials; ++trial) {
        double deviation = 0.0;
        const int status = chordDeviation(t, step, limit, points, deviation);
        if (status == kNoResult) {
            hi = t + step;
        } else if (status != kOk) {
            return status;
        } else {
            lo = t + step;
            if (deviation > 0.7 * limit)
                break;
        }
        // Stops once a passing piece reaches the end or the bracket is narrower than minStep.
        // Otherwise a zero deviation jumps to the end, and any other scales the step towards 0.85
        // limit by the fourth root: a deviation of 16 times 0.85 limit halves it.
        if (lo >= end || hi - lo < minStep)
            break;
        if (deviation < kParamTol)
            step = end - t;
        else
            step *= std::pow(0.85 * limit / deviation, 0.25);
        // A guess within minStep of either bracket end bisects instead.
        if (t + step > hi - minStep || t + step < lo + minStep)
            step = (lo + hi) / 2.0 - t;
    }
    // When no piece passed by kParamTol, t stays and reachedEnd stays false.
    if (lo - t >= kParamTol) {
        reachedEnd = lo >= end;
        t = reachedEnd ? end : lo;
    }
    // points[0] is reloaded at the new t, so the next call starts from it.
    return evalPoint(t, points[0]);
}

int KyQx::approximationKnots(double tol, KyCZSz*& knots) const
{
    knots = nullptr;
    // The deviation limit starts at 3 % of tol and loosens fourfold after each failed attempt.
    double limit = 0.03 * tol;
    const double start = startParam();
    const double end = endParam();
    if (std::fabs(limit) <= kParamTol || end - start < kParamTol)
        return KyKernel::kDegenerate;
    int status = kOk;
    KyCZSz* made = new (std::nothrow) KyCZSz(3, 0, status);
    if (made == nullptr)
        return kNoMemory;
    if (status != kOk) {
        delete made;
        return status;
    }

    // A curve that closes on itself smoothly gets periodic knots: two at the
    // start leave the seam C1 inside one period.
    int32_t multiplicity = 4;
    // Clamped ends repeat the start four times; equal point, first and second derivative at both
    // ends cut that to two. When derivatives fail, the ends must at least evaluate as points, else
    // that status is returned.
    KcGeVector3d atStart[3];
    KcGeVector3d atEnd[3];
    if (evalDerivatives(start, 2, atStart) == kOk && evalDerivatives(end, 2, atEnd) == kOk) {
        if (vecIsEqual3(atStart[0], atEnd[0]) && vecIsEqual3(atStart[1], atEnd[1]) &&
            vecIsEqual3(atStart[2], atEnd[2]))
            multiplicity = 2;
    } else {
        KcGePoint3d p;
        status = evalPoint(start, p);
        if (status == kOk)
            status = evalPoint(end, p);
        if (status != kOk) {
            delete made;
            return status;
        }
    }

    // No piece is refined below a ten-thousandth of the range.
    const double minStep = (end - start) / 10000.0;
    KcGePoint3d points[9];
    double step = 0.0;
    bool reached = false;
    for (int attempt = 0; attempt < kMaxKnotAttempts && !reached; ++attempt) {
        // Each attempt starts afresh: knots cleared, the start appended with its multiplicity, the
        // step reset to the whole range so the first trial tries one piece.
        made->clear();
        status = evalPoint(start, points[0]);
        for (int32_t i = 0; i < multiplicity && status == kOk; ++i)
            status = made->append(start);
        step = end - start;
        double t = start;
        while (status == kOk && !reached) {
            if (made->count() >= KyKernel::kMaxKnots) {
                status = KyKernel::kTooManyEntries;
                break;
            }
            status = adaptiveKnotStep(limit, minStep, t, points, step, reached);
            if (status == kOk)
                status = made->append(t);
        }
        // Any failure, an evaluation error or too many knots, leads to another attempt with a
        // looser limit rather than an immediate return.
        if (status != kOk) {
            reached = false;
            limit *= 4.0;
        }
    }
    if (!reached) {
        delete made;
        return kFailed;
    }
    // The walk ends with a knot at the end. With more than four knots it is pulled back to the
    // later of end - step and the midpoint of end and the previous knot: knots ..., 0.6, 1.0 with
    // step 0.3 give max(0.7, 0.8) = 0.8.
    const int32_t k = made->count();
    // The last knot stands on the end; the end belongs to the range length.
    if (k > 4)
        (*made)[k - 1] = std::max(end - step, (end + (*made)[k - 2]) / 2.0);
    made->setKnot(k, end);
    knots = made;
    return kOk;
}

int KyQx::arcLengthCurve(double a, double b, KyQx*& curve)
{
    curve = nullptr;
    int status = kOk;
    KySxXz s(kArcLengthIntervals + 1, status);
    KySxXz t(kArcLengthIntervals + 1, status);
    KySxXz w(kArcLengthIntervals + 1, status);
    // An array that cannot get its storage is empty.
    if (s.count() != kArcLengthIntervals + 1 || t.count() != kArcLengthIntervals + 1 ||
        w.count() != kArcLengthIntervals + 1)
        return kNoMemory;
    const KySpd speed(*this);
    for (int i = 0; i <= kArcLengthIntervals; ++i) {
        // Equal parameter steps: a = 0, b = 1 samples at i/32. For b < a the steps and, by
        // integrate's sign rule, the lengths run negative.
        t[i] = a + i * (b - a) / kArcLengthIntervals;
        if (i == 0) {
            s[i] = 0.0;
        } else {
            // s[i] accumulates the 6-point Gauss integral of the speed over each interval, so
            // s[32] is the length from a to b.
            double piece = 0.0;
            status = integrate(speed, t[i - 1], t[i], piece);
            if (status != kOk)
                return status;
            s[i] = s[i - 1] + piece;
        }
        // Each sample also carries w from the speed functor's evalReciprocal; its failure stops
        // the construction.
        status = speed.evalReciprocal(t[i], w[i]);
        if (status != kOk)
            return status;
    }
    // The result is built over this curve as well as the tables, which is why this curve must
    // outlive it.
    return makeArcLengthCurve(this, s, t, w, curve);
}

int KyQx::toSpline(double tol, KyQx*& spline) const
{
    spline = nullptr;
    int status = kOk;
    // KyYtx builds the approximation from this curve and tol and reports through status; one that
    // was made but failed is deleted, so spline stays null.
    KyYtx* made = new (std::nothrow) KyYtx(this, tol, status);
    if (made == nullptr)
        return kNoMemory;
    if (status != kOk) {
        delete made;
        return status;
    }
    spline = made;
    return kOk;
}
