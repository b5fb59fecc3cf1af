// Shape-keeping changes of a NURBS definition (declared in KgeNurbRefine.h):
// knot refinement (refineKnots), clamping to a range (trimToInterval,
// clampEnds), the end normalisation every new definition of KgeNurbCurve3d
// goes through (normaliseEnds), and the clamped piece of a curve over a range
// (extractSubCurve, for the boxes of KgeNurbCurve3d). All work in homogeneous
// form (Homog): weighted coordinates and the weight, so rational and
// non-rational curves share one insertion (insertUpToDegree).
// Invariants: a routine either completes or leaves its inputs as they were,
// and refuses a definition whose counts do not agree (knots = points + p + 1)
// the same way; no knot is ever raised above multiplicity p (p + 1 at the
// domain ends), counting a value listed twice, since the insertion breaks
// beyond it. A piece never reaches beyond the knot domain. extractSubCurve
// may hand out a view of the curve's arrays, which must not outlive them.
#include "geometry/KgeNurbRefine.h"

#include <algorithm>
#include <cmath>

#include "geometry/KgeKnotVector.h"
#include "geometry/KgeNurbData.h"
#include "geometry/KgeNurbEval.h"
#include "geometry/KgeScratchBuffer.h"

namespace
{
// A control point in homogeneous form (weighted coordinates and the weight). A
// non-rational point has weight 1 and is never divided by it.
struct Homog
{
    double x, y, z, w;
};

Homog blend(const Homog& a, double alpha, const Homog& b)
{
    const double beta = 1.0 - alpha;
    return Homog{alpha * a.x + beta * b.x, alpha * a.y + beta * b.y, alpha * a.z + beta * b.z,
                 alpha * a.w + beta * b.w};
}

Homog toHomog(const KcGePoint3d& pnt, const double* weights, int index)
{
    const double w = weights ? weights[index] : 1.0;
    return Homog{pnt.x * w, pnt.y * w, pnt.z * w, w};
}

KcGePoint3d fromHomog(const Homog& h, bool rational)
{
    if (!rational)
        return KcGePoint3d(h.x, h.y, h.z);
    return KcGePoint3d(h.x / h.w, h.y / h.w, h.z / h.w);
}

bool countsAgree(int p, int knotCount, int pointCount, int weightCount)
{
    return p >= 0 && pointCount >= p + 1 && knotCount == pointCount + p + 1 &&
           (weightCount == 0 || weightCount == pointCount);
}

bool countsAgree(int p, const KgeKnotVector& knots, const KcArray<KcGePoint3d>& points, const KcArray<double>& weights)
{
    return countsAgree(p, knots.length(), points.length(), weights.length());
}

// The upper bound of u + tol among knots[p+1 .. count-p-2], minus one.
int spanOf(double u, int p, const double* knots, int count, double tol)
{
    int span = -1;
    int mult = 0;
    findSpanMult(u, p, knots, count, span, mult, tol);
    return span;
}

// Each of the first `count` knot differences at the start (or at the end) is
// within `tol`.
bool isClampedAt(const double* knots, int knotCount, int p, double tol)
{
    for (int i = 0; i < p; ++i) {
        if (knots[i + 1] - knots[i] > tol)
            return false;
        if (knots[knotCount - 1 - i] - knots[knotCount - 2 - i] > tol)
            return false;
    }
    return true;
}

// Inserts `u` into the span [knots[span], knots[span+1]) until it reaches
// multiplicity p, from multiplicity `mult`, on the p + 1 - mult control points
// of the span copied into `work`. `onNewPoint(step, work)` sees the working row
// after each insertion step (1 .. p - mult).
template <class OnStep>
void insertUpToDegree(double u, int p, int span, int mult, const double* knots, Homog* work, OnStep onStep)
{
    const int steps = p - mult;
    for (int j = 1; j <= steps; ++j) {
        const int l = span - p + j;
        for (int i = 0; i <= p - j - mult; ++i) {
            const double alpha = (u - knots[l + i]) / (knots[i + span + 1] - knots[l + i]);
            work[i] = blend(work[i + 1], alpha, work[i]);
        }
        onStep(j, work);
    }
}
} // namespace

KcArray<double> mergeSorted(const KcArray<double>& a, const KcArray<double>& b)
{
    KcArray<double> merged;
    merged.setLogicalLength(a.length() + b.length());
    if (merged.length() != a.length() + b.length())
        return KcArray<double>();
    std::merge(a.begin(), a.end(), b.begin(), b.end(), merged.begin());
    return merged;
}

bool refineKnots(int p, KgeKnotVector& knots, KcArray<KcGePoint3d>& points, KcArray<double>& weights,
                 const KcArray<double>& values, const KcArray<int>& mults, double tol)
{
    if (values.length() != mults.length() || !countsAgree(p, knots, points, weights))
        return false;
    const int n = points.length();
    const int m = knots.length();
    const double* u = knots.data();
    const double start = u[p];
    const double end = u[n];

    KcArray<double> inserted;
    for (int v = 0; v < values.length(); ++v) {
        const double x = values[v];
        if (x < start || x > end)
            continue;
        int span = -1;
        int s = 0;
        findSpanMult(x, p, u, m, span, s, tol);
        if (s >= p + 1)
            continue;
        const int target = (std::fabs(x - start) < tol || std::fabs(x - end) < tol) ? p + 1 : p;
        // A value listed twice must not pass the target together: a knot above
        // multiplicity p + 1 breaks the insertion.
        int queued = 0;
        for (double y : inserted)
            if (std::fabs(y - x) <= tol)
                ++queued;
        const int count = std::min(target - s - queued, mults[v]);
        for (int c = 0; c < count; ++c)
            inserted.append(x);
    }
    if (inserted.isEmpty())
        return true;
    std::sort(inserted.begin(), inserted.end());

    KcArray<double> oldKnots;
    oldKnots.setLogicalLength(m);
    std::copy(u, u + m, oldKnots.begin());
    const KcArray<double> merged = mergeSorted(oldKnots, inserted);
    const int r = inserted.length();
    if (merged.length() != m + r)
        return false;

    const bool rational = !weights.isEmpty();
    const double* w = rational ? weights.asArrayPtr() : nullptr;
    KcArray<Homog> q;
    q.setLogicalLength(n + r);
    if (q.length() != n + r)
        return false;
    const int a = spanOf(inserted.first(), p, u, m, tol);
    const int b = spanOf(inserted.last(), p, u, m, tol) + 1;
    for (int j = 0; j <= a - p; ++j)
        q[j] = toHomog(points[j], w, j);
    for (int j = b - 1; j < n; ++j)
        q[j + r] = toHomog(points[j], w, j);

    int i = b + p - 1;
    int k = b + p - 1 + r;
    for (int jj = r - 1; jj >= 0; --jj) {
        const double x = inserted[jj];
        while (x <= u[i] && i > p) {
            q[k - p - 1] = toHomog(points[i - p - 1], w, i - p - 1);
            --k;
            --i;
        }
        q[k - p - 1] = q[k - p];
        for (int l = 1; l <= p; ++l) {
            const int ind = k - p + l;
            double alpha = merged[k + l] - x;
            if (std::fabs(alpha) < tol) {
                q[ind - 1] = q[ind];
            } else {
                alpha /= merged[k + l] - u[i - p + l];
                q[ind - 1] = blend(q[ind - 1], alpha, q[ind]);
            }
        }
        --k;
    }

    KcArray<KcGePoint3d> newPoints;
    KcArray<double> newWeights;
    newPoints.setLogicalLength(n + r);
    if (rational)
        newWeights.setLogicalLength(n + r);
    if (newPoints.length() != n + r || (rational && newWeights.length() != n + r))
        return false;
    for (int j = 0; j < n + r; ++j) {
        newPoints[j] = fromHomog(q[j], rational);
        if (rational)
            newWeights[j] = q[j].w;
    }
    knots.set(merged.length(), merged.asArrayPtr(), knots.tolerance());
    points = newPoints;
    weights = newWeights;
    return true;
}

bool trimToInterval(int p, KgeKnotVector& knots, KcArray<KcGePoint3d>& points, KcArray<double>& weights, double u0,
                    double u1)
{
    if (!countsAgree(p, knots, points, weights))
        return false;
    const double tol = knots.tolerance();
    const int n = points.length();
    const double start = knots[p];
    const double end = knots[n];
    if (std::fabs(u0 - start) <= tol && std::fabs(u1 - end) <= tol && start == knots.first() && end == knots.last())
        return true;
    // A range no longer than the tolerance would give both ends the same knots
    // and a definition of fewer points than its order.
    if (u1 - u0 <= tol || u0 < start - tol || u1 > end + tol)
        return false;

    KgeKnotVector refined(knots);
    KcArray<KcGePoint3d> refinedPoints(points);
    KcArray<double> refinedWeights(weights);
    KcArray<double> values;
    values.append(u0);
    values.append(u1);
    KcArray<int> mults;
    mults.append(p);
    mults.append(p);
    if (!refineKnots(p, refined, refinedPoints, refinedWeights, values, mults, tol))
        return false;

    const double* v = refined.data();
    const int m = refined.length();
    const int first = spanOf(u0, p, v, m, tol);
    int last = spanOf(u1, p, v, m, tol);
    while (last > 0 && v[last] >= u1 - tol)
        --last;
    const int count = last - first + p + 1;
    if (first < p || count < p + 1)
        return false;

    KcArray<KcGePoint3d> newPoints;
    KcArray<double> newWeights;
    KcArray<double> newKnots;
    for (int j = first - p; j <= last; ++j) {
        newPoints.append(refinedPoints[j]);
        if (!refinedWeights.isEmpty())
            newWeights.append(refinedWeights[j]);
    }
    for (int j = 0; j <= p; ++j)
        newKnots.append(u0);
    for (int j = first + 1; j <= last; ++j)
        newKnots.append(v[j]);
    for (int j = 0; j <= p; ++j)
        newKnots.append(u1);
    if (newPoints.length() != count || newKnots.length() != count + p + 1)
        return false;
    knots.set(newKnots.length(), newKnots.asArrayPtr(), tol);
    points = newPoints;
    weights = newWeights;
    return true;
}

bool clampEnds(int p, KgeKnotVector& knots, KcArray<KcGePoint3d>& points, KcArray<double>& weights)
{
    if (!countsAgree(p, knots, points, weights))
        return false;
    return trimToInterval(p, knots, points, weights, knots[p], knots[points.length()]);
}

void normaliseEnds(int p, KgeKnotVector& knots, KcArray<KcGePoint3d>& points, KcArray<double>& weights)
{
    if (!countsAgree(p, knots, points, weights))
        return;
    const double tol = knots.tolerance();
    const bool rational = !weights.isEmpty();

    int span = -1;
    int s = 0;
    findSpanMult(knots[p], p, knots.data(), knots.length(), span, s, tol);
    if (s >= p + 1 && s < span + 1)
        s = span + 1;
    const int surplus = s - (p + 1);
    if (surplus > 0 && surplus < points.length() - p) {
        const double startValue = knots[p];
        for (int i = 0; i < surplus; ++i) {
            knots.removeAt(0);
            points.removeAt(0);
            if (rational)
                weights.removeAt(0);
        }
        for (int i = 0; i <= p; ++i)
            knots[i] = startValue;
    }

    const int m = knots.length();
    int runStart = p + 1;
    while (runStart < m) {
        int runEnd = runStart + 1;
        while (runEnd < m && knots[runEnd] - knots[runStart] <= tol)
            ++runEnd;
        // The run is over: it meets a different knot or the end of the array.
        if (runEnd - runStart > p) {
            const int keep = runStart + p + 1;
            while (knots.length() > keep)
                knots.removeAt(knots.length() - 1);
            const int pointCount = keep - p - 1;
            if (pointCount < points.length()) {
                points.setLogicalLength(pointCount);
                if (rational)
                    weights.setLogicalLength(pointCount);
            }
            return;
        }
        runStart = runEnd;
    }
}

bool extractSubCurve(const KgeNurbData& curve, double r0, double r1, KgeNurbData& out, bool allowView, double tol)
{
    if (!curve.isEvaluable())
        return false;
    const int p = curve.degree();
    const int n = curve.numPoints;
    const int m = curve.numKnots;
    const double* u = curve.knots;
    const double start = u[p];
    const double end = u[n];
    if (r1 - r0 <= tol)
        return false;
    if (std::min(end, r1) - std::max(start, r0) <= tol)
        return false;
    if (std::fabs(r0 - start) <= tol && std::fabs(r1 - end) <= tol && isClampedAt(u, m, p, tol)) {
        if (allowView) {
            out.setView(u, m, curve.points, n, curve.weights, curve.numWeights);
            return true;
        }
        return out.copyFrom(curve);
    }
    // The piece never reaches beyond the knot domain.
    r0 = std::max(r0, start);
    r1 = std::min(r1, end);

    const bool rational = curve.isRational();
    const double* w = rational ? curve.weights : nullptr;

    // Left end: r0 becomes a knot of multiplicity p + 1; the points of the piece
    // are the new ones of the insertion followed by the curve's own from index
    // span - mult.
    int span0 = -1;
    int mult0 = 0;
    findSpanMult(r0, p, u, m, span0, mult0, tol);
    if (mult0 > p)
        mult0 = p;
    const int steps0 = p - mult0;
    const int firstKept = span0 - mult0;

    // Right end: the first knot at or above r1 - tol, and r1's multiplicity.
    int j1 = static_cast<int>(std::lower_bound(u, u + m, r1 - tol) - u);
    int mult1 = 0;
    while (j1 + mult1 < m && std::fabs(u[j1 + mult1] - r1) <= tol)
        ++mult1;
    if (mult1 > p + 1)
        mult1 = p + 1;
    const int steps1 = mult1 >= p ? 0 : p - mult1;

    // Interior knots strictly inside the range.
    const int interiorFirst = span0 + 1;
    const int interiorLast = j1 - 1;
    const int interior = interiorLast >= interiorFirst ? interiorLast - interiorFirst + 1 : 0;
    const int pointCount = interior + p + 1;

    // The left-trimmed definition is built in the output's own arrays, which are
    // then cut down at the right: its knots are r0 (p + 1 times) and the curve's
    // knots above span0; its points the new left points and the curve's points
    // from firstKept on, held as weighted points with the weights beside them.
    const int leftKnotCount = (p + 1) + (m - span0 - 1);
    const int leftPointCount = steps0 + (n - firstKept);
    const int shift = span0 - p;   // left-trimmed index = curve index - shift
    const int rightFirst = j1 - shift;   // first knot at or above r1 - tol
    if (rightFirst != pointCount || rightFirst < p + 1 || leftKnotCount < pointCount + p + 1)
        return false;
    KgeScratchBuffer<Homog, 4> work(p + 1);
    if (!work.isValid() || !out.allocate(leftKnotCount, leftPointCount, rational ? leftPointCount : 0))
        return false;
    double* knotsOut = out.ownedKnots();
    KcGePoint3d* pointsOut = out.ownedPoints();
    double* weightsOut = out.ownedWeights();
    const auto store = [&](int i, const Homog& h) {
        pointsOut[i].set(h.x, h.y, h.z);
        if (rational)
            weightsOut[i] = h.w;
    };
    const auto load = [&](int i) {
        return Homog{pointsOut[i].x, pointsOut[i].y, pointsOut[i].z, rational ? weightsOut[i] : 1.0};
    };

    for (int i = 0; i <= p; ++i)
        knotsOut[i] = r0;
    for (int i = span0 + 1; i < m; ++i)
        knotsOut[p + 1 + i - span0 - 1] = u[i];
    for (int i = 0; i <= p - mult0; ++i)
        work[i] = toHomog(curve.points[span0 - p + i], w, span0 - p + i);
    insertUpToDegree(r0, p, span0, mult0, u, work.data(),
                     [&](int step, Homog* row) { store(steps0 - step, row[p - step - mult0]); });
    for (int i = firstKept; i < n; ++i)
        store(steps0 + i - firstKept, toHomog(curve.points[i], w, i));

    if (steps1 > 0) {
        const int spanR = rightFirst + mult1 - 1;
        const int keptLeft = rightFirst - steps1;
        for (int i = 0; i <= p - mult1; ++i)
            work[i] = load(spanR - p + i);
        insertUpToDegree(r1, p, spanR, mult1, knotsOut, work.data(),
                         [&](int step, Homog* row) { store(keptLeft + step - 1, row[0]); });
    }
    for (int i = 0; i <= p; ++i)
        knotsOut[rightFirst + i] = r1;
    if (rational) {
        for (int i = 0; i < pointCount; ++i)
            pointsOut[i] /= weightsOut[i];
    }
    out.numKnots = pointCount + p + 1;
    out.numPoints = pointCount;
    out.numWeights = rational ? pointCount : 0;
    return true;
}
