/*
 * Evaluates NURBS curves held as KgeNurbData. A span search finds the knot interval of a
 * parameter. basisDerivs fills a table with the nonzero basis functions of that span and their
 * derivatives. evalDerivs combines the table with the control points and weights, and applies the
 * quotient rule for rational curves. Zero-length spans are absorbed by ratio returning 0, and
 * scratch buffers hold the working arrays.
 */
#include "geometry/KgeNurbEval.h"

#include <cmath>

#include "geometry/KgeKnotVector.h"
#include "geometry/KgeNurbData.h"
#include "geometry/KgeScratchBuffer.h"

namespace
{
// Zero-length knot spans make 0/0 terms in the recurrences; by convention they
// contribute nothing.
double ratio(double numerator, double denominator)
{
    return denominator == 0.0 ? 0.0 : numerator / denominator;
}

// The upper bound of u + tol among knots[degree+1 .. count-degree-2], minus one.
int spanAbove(double u, int degree, const double* knots, int count, double tol)
{
    // Returns one less than the first searched knot above u+tol, so the result lies in
    // degree..count-degree-2. With degree 2 and knots {0,0,0,1,2,2,2}, only index 3 is searched:
    // u=0.5 gives 2, and u=1.5 or u=2 gives 3.
    int low = degree + 1;
    int high = count - degree - 1;   // one past the last index searched
    const double key = u + tol;
    while (low < high) {
        const int mid = low + (high - low) / 2;
        if (knots[mid] > key)
            high = mid;
        else
            low = mid + 1;
    }
    return low - 1;
}

// Rows 0 to 6 of Pascal's triangle, read by binomial for n below 7.
constexpr double kBinomialTable[7][7] = {
    {1, 0, 0, 0, 0, 0, 0},   {1, 1, 0, 0, 0, 0, 0},    {1, 2, 1, 0, 0, 0, 0},  {1, 3, 3, 1, 0, 0, 0},
    {1, 4, 6, 4, 1, 0, 0},   {1, 5, 10, 10, 5, 1, 0}, {1, 6, 15, 20, 15, 6, 1},
};

// Snapping distance of findSpanSnapped.
constexpr double kSnapDistance = 1e-10;
} // namespace

void findSpanMult(double u, int degree, const double* knots, int count, int& span, int& mult, double tol)
{
    span = -1;
    mult = 0;
    if (!knots || degree < 0 || count < 2 * (degree + 1))
        return;
    span = spanAbove(u, degree, knots, count, tol);
    const int k = span + 1;
    // When u reaches knot k within tol, the run of equal knots is counted upwards from k;
    // otherwise it is counted downwards from k-1. For example, with degree 2, knots
    // {0,0,0,1,2,2,2} and u=1, the span is 3. Knot 4 is 2, so only knots[3] is counted and mult is
    // 1.
    if (u + tol >= knots[k]) {
        for (int i = k; i < count && std::fabs(knots[i] - u) <= tol; ++i)
            ++mult;
    } else {
        for (int i = k - 1; i >= 0 && std::fabs(knots[i] - u) <= tol; --i)
            ++mult;
    }
}

int findSpanSnapped(double u, const double* knots, int count, int degree)
{
    if (!knots || degree < 0 || count < 2 * (degree + 1))
        return -1;
    const int last = count - degree - 1;
    const double start = knots[degree];
    const double end = knots[last];
    // A parameter within 1e-10 of a domain end is moved onto it, so a value that misses an end by
    // rounding still finds a span.
    if (std::fabs(u - end) <= kSnapDistance)
        u = end;
    else if (std::fabs(u - start) <= kSnapDistance)
        u = start;
    // The domain end belongs to the last span, not to the empty one after it. For example, with
    // knots {0,0,0,1,2,2,2} and degree 2, last is 4, so u=2 returns 3. For u=0.5 the bisection
    // tries mid 3, then mid 2, and returns 2 because 0 <= 0.5 < 1.
    if (u == end)
        return last - 1;
    if (u < start || u > end)
        return -1;
    int low = degree;
    int high = last;
    int mid = (low + high) / 2;
    while (u < knots[mid] || u >= knots[mid + 1]) {
        if (u < knots[mid])
            high = mid;
        else
            low = mid;
        mid = (low + high) / 2;
    }
    return mid;
}

int findSpanSnapped(double u, const KgeKnotVector& knots, int degree)
{
    return findSpanSnapped(u, knots.data(), knots.length(), degree);
}

bool basisDerivs(double u, int degree, int order, int span, const KgeNurbData& curve, double* table, int rows,
                 int columns)
{
    const int p = degree;
    if (!table || p < 0 || order < 0 || rows < order + 1 || columns < p + 1 || span < p ||
        span + p >= curve.numKnots || !curve.knots)
        return false;
    const double* knots = curve.knots;
    // Zeroing the whole table keeps the rows for derivatives above the degree at zero, because
    // only rows up to min(order, p) are written.
    for (int i = 0; i < rows * columns; ++i)
        table[i] = 0.0;

    // ndu holds the basis functions (upper triangle) and the knot differences
    // (lower triangle) of the triangular scheme; a holds two rows of the
    // derivative coefficients.
    const int width = p + 1;
    KgeScratchBuffer<double, 64> nduBuffer(width * width);
    KgeScratchBuffer<double, 32> work(4 * width);
    if (!nduBuffer.isValid() || !work.isValid())
        return false;
    double* ndu = nduBuffer.data();
    double* left = work.data();
    double* right = left + width;
    double* a = right + width;   // two rows of `width`
    const auto at = [width](double* m, int r, int c) -> double& { return m[r * width + c]; };

    // Column j receives the j+1 nonzero basis functions of degree j. Below the diagonal, row j
    // keeps the knot sums that the derivative pass divides by.
    at(ndu, 0, 0) = 1.0;
    for (int j = 1; j <= p; ++j) {
        left[j] = u - knots[span + 1 - j];
        right[j] = knots[span + j] - u;
        double saved = 0.0;
        for (int r = 0; r < j; ++r) {
            at(ndu, j, r) = right[r + 1] + left[j - r];
            const double temp = ratio(at(ndu, r, j - 1), at(ndu, j, r));
            at(ndu, r, j) = saved + right[r + 1] * temp;
            saved = left[j - r] * temp;
        }
        at(ndu, j, j) = saved;
    }
    for (int j = 0; j <= p; ++j)
        table[j] = at(ndu, j, p);

    const int top = order < p ? order : p;
    // Each function r gets its derivative coefficients from a two-row recurrence in a; swapping s1
    // and s2 reuses the rows without copying.
    for (int r = 0; r <= p; ++r) {
        int s1 = 0;
        int s2 = 1;
        at(a, 0, 0) = 1.0;
        for (int k = 1; k <= top; ++k) {
            double d = 0.0;
            const int rk = r - k;
            const int pk = p - k;
            if (r >= k) {
                at(a, s2, 0) = ratio(at(a, s1, 0), at(ndu, pk + 1, rk));
                d = at(a, s2, 0) * at(ndu, rk, pk);
            }
            const int j1 = rk >= -1 ? 1 : -rk;
            const int j2 = (r - 1 <= pk) ? k - 1 : p - r;
            for (int j = j1; j <= j2; ++j) {
                at(a, s2, j) = ratio(at(a, s1, j) - at(a, s1, j - 1), at(ndu, pk + 1, rk + j));
                d += at(a, s2, j) * at(ndu, rk + j, pk);
            }
            if (r <= pk) {
                at(a, s2, k) = -ratio(at(a, s1, k - 1), at(ndu, pk + 1, r));
                d += at(a, s2, k) * at(ndu, r, pk);
            }
            table[k * columns + r] = d;
            const int swap = s1;
            s1 = s2;
            s2 = swap;
        }
    }
    // The recurrence leaves out the factor p!/(p-k)!, which is applied here row by row. For
    // example, with p=3, rows 1, 2 and 3 are scaled by 3, 6 and 6.
    double factor = p;
    for (int k = 1; k <= top; ++k) {
        for (int j = 0; j <= p; ++j)
            table[k * columns + j] *= factor;
        factor *= p - k;
    }
    return true;
}

bool evalDerivs(const KgeNurbData& curve, double u, KcGePoint3d* out, int count, double tol)
{
    if (!out || count < 1)
        return false;
    for (int k = 0; k < count; ++k)
        out[k] = KcGePoint3d();
    if (!curve.isEvaluable())
        return false;
    const int p = curve.degree();
    // Unlike findSpanSnapped, u is not checked against the domain. A parameter outside it is
    // evaluated on the polynomial of the first or last span.
    int span = spanAbove(u, p, curve.knots, curve.numKnots, tol);
    // A full knot at the domain end with knots beyond it leaves u on an empty
    // span; the curve there is the limit from the span below.
    while (span > p && curve.knots[span + 1] <= curve.knots[span])
        --span;
    const int columns = p + 1;
    KgeScratchBuffer<double, 16> table(count * columns);
    KgeScratchBuffer<double, 4> weightDerivs(count);
    if (!table.isValid() || !weightDerivs.isValid())
        return false;
    if (!basisDerivs(u, p, count - 1, span, curve, table.data(), count, columns))
        return false;

    const bool rational = curve.isRational();
    for (int k = 0; k < count; ++k) {
        double x = 0.0, y = 0.0, z = 0.0, w = 0.0;
        for (int j = 0; j <= p; ++j) {
            const int index = span - p + j;
            const double weight = rational ? curve.weights[index] : 1.0;
            const double n = table[k * columns + j] * weight;
            const KcGePoint3d& pnt = curve.points[index];
            x += n * pnt.x;
            y += n * pnt.y;
            z += n * pnt.z;
            w += n;
        }
        out[k].set(x, y, z);
        weightDerivs[k] = w;
    }
    if (!rational)
        return true;
    const double w0 = weightDerivs[0];
    // A zero weight sum leaves the point undefined, so all outputs are zeroed and the call fails.
    if (w0 == 0.0) {
        for (int k = 0; k < count; ++k)
            out[k] = KcGePoint3d();
        return false;
    }
    // Works in increasing order. Derivative k subtracts binomial(k,i)·w^(i)·C^(k-i), using lower
    // derivatives that are already finished, then divides by w. For k=1 this gives C' = (A' -
    // w'·C) / w.
    for (int k = 0; k < count; ++k) {
        KcGePoint3d c = out[k];
        for (int i = 1; i <= k; ++i) {
            const double f = binomial(k, i) * weightDerivs[i];
            c.x -= f * out[k - i].x;
            c.y -= f * out[k - i].y;
            c.z -= f * out[k - i].z;
        }
        out[k] = c / w0;
    }
    return true;
}

double binomial(int n, int k)
{
    if (k < 0 || n < 0 || k > n)
        return 0.0;
    if (n < 7)
        return kBinomialTable[n][k];
    // Larger coefficients are built as a falling product divided by k!. For example, binomial(8,3)
    // = 336 / 2 / 3 = 56.
    double value = 1.0;
    for (int i = 0; i < k; ++i)
        value *= static_cast<double>(n - i);
    for (int i = 2; i <= k; ++i)
        value /= static_cast<double>(i);
    return value;
}

KgeBox3d controlBox(const KcGePoint3d* points, int count)
{
    KgeBox3d box;
    // A null array or a count of zero or below adds no point.
    for (int i = 0; points && i < count; ++i)
        box.addPoint(points[i].x, points[i].y, points[i].z);
    return box;
}
