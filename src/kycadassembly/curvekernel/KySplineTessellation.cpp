#include "curvekernel/KySplineTessellation.h"

#include <algorithm>
#include <cmath>

#include "curvekernel/KyBianH.h"
#include "curvekernel/KyCZSz.h"
#include "curvekernel/KyCsHc.h"
#include "curvekernel/KyDSz.h"
#include "curvekernel/KyFS.h"
#include "curvekernel/KyFw.h"
#include "curvekernel/KyHC.h"
#include "curvekernel/KyKernelConstants.h"
#include "curvekernel/KySxXz.h"
#include "curvekernel/KyYtx.h"
#include "curvekernel/KyYtxKzHc.h"

using KyKernel::kOk;
using KyKernel::kParamTol;

namespace
{
constexpr int32_t kMaxSpanPoints = 10;
// A whole tessellation stays within this many points.
constexpr int32_t kMaxTessellationPoints = 32767;
// Counts above this are cut before they become integers; the per-span cap is
// far smaller.
constexpr double kLargestCount = 1e9;
} // namespace

int spanSegmentCount(const KcGePoint3d& a, const KcGePoint3d& b, const KcGePoint3d& c, double wa, double wb,
                     double wc, int32_t degree, double tol)
{
    const KcGeVector3d v = (a.asVector() + c.asVector()) / 2.0 - b.asVector();
    const double l = wb - (wa + wc) / 2.0;
    const double m = std::sqrt(v.lengthSqrd() + l * l);
    if (m <= kParamTol)
        return 1;
    const double x = tol * std::max(wc, std::min(wb, wa));
    if (x < kParamTol)
        return 1;
    return int(std::min(std::floor(std::sqrt(m / x)), kLargestCount)) + degree;
}

void spanForwardDifferences(int32_t degree, const double* knots, const double (*points)[4], double x, double h,
                            double (*table)[4])
{
    const int32_t p = degree;
    // Control points of the derivatives, level k in place, and the k-th
    // derivative at x divided by k! (the Taylor coefficient).
    double q[kMaxSpanPoints][4];
    double taylor[kMaxSpanPoints][4];
    for (int32_t i = 0; i <= p; ++i)
        for (int c = 0; c < 4; ++c)
            q[i][c] = points[i][c];
    double factorial = 1.0;
    for (int32_t k = 0; k <= p; ++k) {
        if (k > 0) {
            factorial *= k;
            // Level k pairs control points over the knots of their common
            // support, an interval that holds the span.
            for (int32_t i = 0; i <= p - k; ++i) {
                const double scale = (p - k + 1) / (knots[i + p] - knots[i + k - 1]);
                for (int c = 0; c < 4; ++c)
                    q[i][c] = scale * (q[i + 1][c] - q[i][c]);
            }
        }
        double blended[kMaxSpanPoints][4];
        for (int32_t i = 0; i <= p - k; ++i)
            for (int c = 0; c < 4; ++c)
                blended[i][c] = q[i][c];
        deBoorBlend(p - k, knots + k, blended, x, taylor[k]);
        for (int c = 0; c < 4; ++c)
            taylor[k][c] /= factorial;
    }
    // The k-th difference of j^m at j = 0 is k! S(m, k), S the Stirling
    // numbers of the second kind.
    double stirling[kMaxSpanPoints][kMaxSpanPoints] = {};
    stirling[0][0] = 1.0;
    for (int32_t m = 1; m <= p; ++m)
        for (int32_t k = 1; k <= m; ++k)
            stirling[m][k] = k * stirling[m - 1][k] + stirling[m - 1][k - 1];
    double kFactorial = 1.0;
    for (int32_t k = 0; k <= p; ++k) {
        if (k > 0)
            kFactorial *= k;
        for (int c = 0; c < 4; ++c)
            table[k][c] = 0.0;
        double hm = std::pow(h, k);
        for (int32_t m = k; m <= p; ++m, hm *= h)
            for (int c = 0; c < 4; ++c)
                table[k][c] += taylor[m][c] * hm * kFactorial * stirling[m][k];
    }
}

void forwardDifferenceStep(int32_t degree, double (*table)[4])
{
    for (int32_t k = 0; k < degree; ++k)
        for (int c = 0; c < 4; ++c)
            table[k][c] += table[k + 1][c];
}

int KyYtx::spanSegmentCount(int32_t i, double tol) const
{
    return ::spanSegmentCount(m_points->atCyclic(i), m_points->atCyclic(i + 1), m_points->atCyclic(i + 2),
                              weightAt(i), weightAt(i + 1), weightAt(i + 2), degree(), tol);
}

namespace
{
// Hands one homogeneous sample to the sink as a Cartesian point.
int emitSample(const double* sample, bool rational, double t, const KyBianH* transform, KyHC& sink)
{
    KcGePoint3d point(sample[0], sample[1], sample[2]);
    if (rational) {
        if (sample[3] < kParamTol)
            return KyKernel::kDegenerate;
        point /= sample[3];
    }
    return addPointMapped(sink, point, t, transform);
}

// One piece of a spline tessellation between two C0 knots.
class SplinePieceTessellator
{
public:
    SplinePieceTessellator(const KyYtx& spline, double tol, const KyBianH* transform, KyHC& sink)
        : m_spline(spline), m_tol(tol), m_transform(transform), m_sink(sink), m_degree(spline.degree()),
          m_rational(spline.isRational()),
          m_cap(kMaxTessellationPoints / (4 * std::max<int32_t>(spline.controlPointCount(), 1)))
    {
    }

    int run(double from, double to)
    {
        if (!(to > from))
            return kOk;
        const KyCZSz& knots = *m_spline.knots();
        int32_t span = 0;
        int status = m_spline.findSpan(from, span);
        if (status != kOk)
            return status;
        const int32_t p = m_degree;
        // The counts of the p - 1 control triples the current span uses.
        int window[kMaxSpanPoints] = {};
        for (int32_t i = 0; i + 3 <= p; ++i)
            window[i] = m_spline.spanSegmentCount(span - p + i, m_tol);
        for (;; ++span) {
            const double spanStart = std::max(from, knots.knotAt(span));
            if (spanStart >= to)
                break;
            const double spanEnd = std::min(to, knots.knotAt(span + 1));
            int n = 1;
            if (p > 1) {
                for (int32_t i = 0; i + 2 < p; ++i)
                    window[i] = window[i + 1];
                window[p - 2] = m_spline.spanSegmentCount(span + 1 - 3, m_tol);
                n = *std::max_element(window, window + p - 1);
            }
            if (!(spanEnd > spanStart) || n <= 0)
                continue;
            m_span = span;
            status = emitSpan(spanStart, spanEnd, std::min(m_cap, n));
            if (status != kOk)
                return status;
        }
        return kOk;
    }

private:
    int sample(double t, double* out) const
    {
        KcGePoint3d point;
        double weight = 1.0;
        const int status = m_spline.evalPointWeight(t, point, weight);
        out[0] = point.x;
        out[1] = point.y;
        out[2] = point.z;
        out[3] = weight;
        return status;
    }

    // The points at start + k h for k = 0 .. n - 1 of span m_span; the span's
    // end is the next span's start (or the closing point of the
    // tessellation). The first p + 1 are evaluated, the rest stepped.
    int emitSpan(double start, double end, int n)
    {
        const int32_t p = m_degree;
        const double h = (end - start) / n;
        double table[kMaxSpanPoints][4];
        const int direct = std::min(n - 1, p);
        for (int k = 0; k <= direct; ++k) {
            const double t = start + k * h;
            int status = sample(t, table[k]);
            if (status == kOk)
                status = emitSample(table[k], m_rational, t, m_transform, m_sink);
            if (status != kOk)
                return status;
        }
        if (n - 1 <= p)
            return kOk;
        double span[kMaxSpanPoints][4];
        double knots[2 * kMaxSpanPoints];
        m_spline.spanPoints(m_span, span);
        for (int32_t j = 0; j < 2 * p; ++j)
            knots[j] = m_spline.knots()->knotAt(m_span - p + 1 + j);
        spanForwardDifferences(p, knots, span, start, h, table);
        for (int k = 0; k < p; ++k)
            forwardDifferenceStep(p, table);
        for (int k = p + 1; k < n; ++k) {
            forwardDifferenceStep(p, table);
            const int status = emitSample(table[0], m_rational, start + k * h, m_transform, m_sink);
            if (status != kOk)
                return status;
        }
        return kOk;
    }

    const KyYtx& m_spline;
    double m_tol;
    const KyBianH* m_transform;
    KyHC& m_sink;
    int32_t m_degree;
    bool m_rational;
    int m_cap;
    // The span being emitted.
    int32_t m_span = 0;
};
} // namespace

int KyYtx::tessellateRange(double t0, double t1, double tol, const KyBianH* transform, KyHC& sink) const
{
    KySxXz breaks;
    m_knots->knotsOfMultiplicity(m_knots->degree(), breaks);
    SplinePieceTessellator pieces(*this, tol, transform, sink);
    double from = t0;
    int status = kOk;
    for (int32_t i = 0; i < breaks.count() && status == kOk; ++i) {
        const double corner = breaks[i];
        if (corner > from && corner < t1) {
            status = pieces.run(from, corner);
            from = corner;
        }
    }
    if (status == kOk)
        status = pieces.run(from, t1);
    if (status != kOk)
        return status;
    KcGePoint3d last;
    status = evalPoint(t1, last);
    if (status != kOk)
        return status;
    return addPointMapped(sink, last, t1, transform);
}

int KyYtx::sampleParams(KySxXz& params, const double* from, const double* to) const
{
    const double c = from != nullptr ? *from : m_start;
    const double e = to != nullptr ? *to : m_end;
    const int32_t p = m_knots->degree();
    const double t0 = m_knots->knotAt(0);
    const double length = m_knots->rangeLength();
    const bool periodic = m_knots->period() != 0.0;
    int status = kOk;
    double g = 0.0;
    if (periodic) {
        g = c + m_period;
    } else {
        g = t0 + length;
        // Seeds before the start let searches reach the extension of the
        // first span.
        if (c < t0) {
            status = params.append(t0 - length / 2.0);
            if (status == kOk)
                status = params.append(t0);
        }
    }
    double h = std::max(t0, c);
    for (int32_t i = 0; status == kOk && e > h && g > h; ++i) {
        const double m = std::min(e, m_knots->knotAt(i));
        if (m > h) {
            for (int32_t k = 1; k <= p && status == kOk; ++k)
                status = params.append(h + k * (m - h) / (p + 1));
            h = m;
        }
    }
    if (status == kOk && !periodic && e > g) {
        status = params.append(g);
        if (status == kOk)
            status = params.append(g + length / 2.0);
    }
    return status;
}

int KyYtx::addToExtents(int mode, bool, KyFw& box, const KyBianH* transform) const
{
    const int32_t n = controlPointCount();
    const auto addControlPoints = [&](KyFw& target) {
        for (int32_t i = 0; i < n; ++i) {
            KcGePoint3d point;
            controlPointAt(point, i);
            target.addPointTransformed(point, transform);
        }
    };
    if (mode == 0) {
        addControlPoints(box);
        return kOk;
    }
    // The control points hold the curve (convex hull), so their box sets the
    // scale of the tessellation.
    KyFw hull;
    addControlPoints(hull);
    // The mapped X of a point moves with C'(s) . (row 0 of the linear part),
    // so that row is the direction to probe; the same for Y.
    KcGeVector3d xProbe(1.0, 0.0, 0.0);
    KcGeVector3d yProbe(0.0, 1.0, 0.0);
    if (const KyFS* affine = dynamic_cast<const KyFS*>(transform)) {
        xProbe.set(affine->entry(0, 0), affine->entry(0, 1), affine->entry(0, 2));
        yProbe.set(affine->entry(1, 0), affine->entry(1, 1), affine->entry(1, 2));
    }
    const double tol = std::max(hull.xmax - hull.xmin, hull.ymax - hull.ymin) / 100.0;
    KyYtxKzHc sink(*this, xProbe, yProbe, transform, box);
    if (tessellate(tol, transform, sink) != kOk)
        addControlPoints(box);
    return kOk;
}

bool KyYtx::isOn(const KcGePoint3d& point, double tol) const
{
    KyCsHc sink(*this, point, tol);
    tessellate(tol, nullptr, sink);
    return sink.found();
}
