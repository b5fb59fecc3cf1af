/*
 * Finds where a spline crosses a line. KyTcz carries the spline and the parameter of the previous
 * sample. KyYtxLj::sweep walks the knot spans and feeds each sample to handle. handle asks the
 * line detector whether the sample changed side; if so, it refines with the curve-pair Newton,
 * seeded between the previous and current parameters, and passes the refined line parameter to
 * addCrossing. KyYtxLjJsq keeps the distinct crossings ahead of the base point in sorted order.
 * KyZjLj instead narrows the caller's four hit-range slots.
 */
#include "curvekernel/KyYtxLj.h"

#include "curvekernel/KyCZSz.h"
#include "curvekernel/KyKernelConstants.h"
#include "curvekernel/KyQxPair.h"
#include "curvekernel/KySplineTessellation.h"
#include "curvekernel/KyYtx.h"
#include "curvekernel/KyZx.h"

using namespace KyKernel;

namespace
{
// The stack arrays in sweepSpan hold p + 1 homogeneous points and 2p knots, so they fit only for
// degree up to 9.
constexpr int32_t kMaxSpanPoints = 10;
} // namespace

// Starting at the start parameter gives the first sample a seed partner.
KyTcz::KyTcz(const KyYtx& spline) : m_spline(&spline), m_previousParam(spline.startParam())
{
}

KyTcz::~KyTcz() = default;

KyYtxLj::KyYtxLj(const KyYtx& spline, const KyZx& line, int& status) : KyTcz(spline), KyLj(line, status)
{
}

KyYtxLj::~KyYtxLj() = default;

int KyYtxLj::handle(const KcGePoint3d& point, double weight, double t)
{
    // The detector works on Cartesian points, so a rational sample is divided by its weight first.
    const KcGePoint3d cartesian = m_spline->isRational() ? point * (1.0 / weight) : point;
    double u = 0.0;
    double w = 0.0;
    const double previous = m_previousParam;
    // Updated before the side test, so every sample, crossing or not, becomes the next one's
    // predecessor.
    m_previousParam = t;
    if (!crossing(cartesian, u, w))
        return kOk;
    double onLine = 0.0;
    double onSpline = 0.0;
    // The seed interpolates by w between this sample (w = 0) and the previous one (w = 1); for
    // example, w = 0.25 seeds at 0.75 t + 0.25 previous.
    const int status = curvePairNewton(&line(), m_spline, u, (1.0 - w) * t + w * previous, onLine, onSpline, 0.0);
    if (status == kOk)
        return addCrossing(onLine);
    // kNoResult (no convergence) is no crossing; any other failure ends the sweep.
    return status == kNoResult ? kOk : status;
}

int KyYtxLj::sweep()
{
    const KyCZSz& knots = *m_spline->knots();
    // A periodic spline sweeps one extra span so that a side change across the seam is seen.
    const int32_t last = knots.isPeriodic() ? knots.count() + 1 : knots.count();
    for (int32_t span = 0; span < last; ++span) {
        const double start = knots.knotAt(span);
        const double end = knots.knotAt(span + 1);
        // Spans of zero length, from repeated knots, have no samples.
        if (!(end > start))
            continue;
        const int status = sweepSpan(span, start, end);
        if (status != kOk)
            return status;
    }
    // Spans hand over only their samples before the end knot, so the closing knot is evaluated
    // here.
    const double t = knots.knotAt(last);
    KcGePoint3d point;
    double weight = 1.0;
    const int status = m_spline->evalPointWeight(t, point, weight);
    return status != kOk ? status : handle(point, weight, t);
}

int KyYtxLj::sweepSpan(int32_t span, double start, double end)
{
    const int32_t p = m_spline->degree();
    const int32_t samples = 3 * p;
    const double h = (end - start) / samples;
    // Samples 0 .. p are evaluated directly. Example p = 3: 9 samples per span; 0 .. 3 are
    // evaluated and 4 .. 8 come from forward differences.
    for (int32_t j = 0; j <= p; ++j) {
        const double t = start + j * h;
        KcGePoint3d point;
        double weight = 1.0;
        int status = m_spline->evalPointWeight(t, point, weight);
        if (status == kOk)
            status = handle(point, weight, t);
        if (status != kOk)
            return status;
    }
    double homogeneous[kMaxSpanPoints][4];
    double knots[2 * kMaxSpanPoints];
    double table[kMaxSpanPoints][4];
    m_spline->spanPoints(span, homogeneous);
    // The 2p knots span - p + 1 .. span + p, the layout the span evaluators read.
    for (int32_t j = 0; j < 2 * p; ++j)
        knots[j] = m_spline->knots()->knotAt(span - p + 1 + j);
    spanForwardDifferences(p, knots, homogeneous, start, h, table);
    // p steps move the difference table onto sample p, so each later step yields the next sample
    // before it is handled.
    for (int32_t j = 0; j < p; ++j)
        forwardDifferenceStep(p, table);
    for (int32_t j = p + 1; j < samples; ++j) {
        forwardDifferenceStep(p, table);
        const int status = handle(KcGePoint3d(table[0][0], table[0][1], table[0][2]), table[0][3], start + j * h);
        if (status != kOk)
            return status;
    }
    return kOk;
}

KyYtxLjJsq::KyYtxLjJsq(const KyYtx& spline, const KyZx& line, int& status) : KyYtxLj(spline, line, status)
{
}

KyYtxLjJsq::~KyYtxLjJsq() = default;

int KyYtxLjJsq::addCrossing(double u)
{
    // Crossings at or behind the base point are not counted.
    if (!(u > kParamTol))
        return kOk;
    int32_t index = -1;
    // A crossing within kParamTol of one already held is a duplicate; otherwise inserting after
    // the found index keeps the list sorted.
    if (findInterval(u, kParamTol, index))
        return kOk;
    return insertAt(u, index + 1);
}

KyZjLj::KyZjLj(const KyYtx& spline, const KyZx& line, bool keepZero, double* nearestAhead, double* farthestAhead,
               double* nearestBehind, double* farthestBehind, int& status)
    : KyYtxLj(spline, line, status), m_nearestAhead(nearestAhead), m_farthestAhead(farthestAhead),
      m_nearestBehind(nearestBehind), m_farthestBehind(farthestBehind), m_keepZero(keepZero)
{
}

KyZjLj::~KyZjLj() = default;

int KyZjLj::addCrossing(double u)
{
    updateHitRanges(u, m_keepZero, m_nearestAhead, m_farthestAhead, m_nearestBehind, m_farthestBehind);
    return kOk;
}
