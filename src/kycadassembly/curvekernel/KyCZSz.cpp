// KyCZSz, the B-spline knot vector (see KyCZSz.h for the extended-knot
// model): construction and checks, the span search, the basis functions
// and their first two derivatives, knot runs and insertion, the break
// parameters of a given continuity, reversal and the byte image. KyYtx
// (KyYtx.cpp, KyYtxQueries.cpp), the spline tessellation and the fitting
// code evaluate through it.
//
// Knots are stored for one period only; every index is read through
// knotAt, which wraps it by whole periods, so a change must never read the
// stored array past N. findSpan remembers its last span to start the next
// search there: evaluation writes to the vector, so one spline must not be
// evaluated on two threads at once. Statuses are the kernel's
// (KyKernelConstants.h); a failed construction holds no knots. The degree
// stays within 1 to 9 and the count within kMaxKnots, so the fixed arrays of
// basisFunctions never overflow.
#include "curvekernel/KyCZSz.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "curvekernel/KyByteImage.h"
#include "curvekernel/KyKernelConstants.h"

namespace
{
constexpr int32_t kMaxDegree = 9;
// Parameters more than this many periods from the base period are refused.
constexpr int32_t kMaxWraps = 8;

bool degreeInRange(int32_t degree)
{
    return degree >= 1 && degree <= kMaxDegree;
}

bool countInRange(int32_t count)
{
    return count >= 0 && count <= KyKernel::kMaxKnots;
}

bool nearlyEqual(double a, double b)
{
    return std::fabs(a - b) <= KyKernel::kParamTol;
}
} // namespace

KyCZSz::KyCZSz(int32_t degree, int32_t count, int& status)
    // A count out of range takes no storage, so a bad request cannot ask for a
    // huge block.
    : KySxXz(countInRange(count) ? count : 0, status), m_degree(degree), m_spanCache(0), m_rangeLength(0.0)
{
    if (status != KyKernel::kOk)
        return;
    if (!countInRange(count) || !degreeInRange(degree)) {
        releaseStorage();
        status = KyKernel::kBadSizeOrDegree;
    }
}

KyCZSz::KyCZSz(const KyCZSz& other, int& status)
    : KySxXz(other, status), m_degree(other.m_degree), m_spanCache(other.m_spanCache),
      m_rangeLength(other.m_rangeLength)
{
}

KyCZSz::~KyCZSz() = default;

void KyCZSz::setKnot(int32_t index, double value)
{
    if (index == m_count && m_count > 0)
        m_rangeLength = value - storedKnot(0);
    else if (index >= 0 && index < m_count)
        values()[index] = value;
}

double KyCZSz::knotAt(int32_t index) const
{
    if (m_count <= 0)
        return 0.0;
    const int32_t wraps = wrapIndex(index);
    return storedKnot(index) + wraps * m_rangeLength;
}

void KyCZSz::paramRange(double& start, double& end) const
{
    start = knotAt(0);
    end = start + m_rangeLength;
}

void KyCZSz::getRange(double& start, double& end, double& periodOut) const
{
    paramRange(start, end);
    periodOut = period();
}

bool KyCZSz::isPeriodic() const
{
    // A degree left invalid by a failed construction reads no knot.
    return m_degree >= m_count || m_degree < 0 || storedKnot(m_degree) != storedKnot(0);
}

double KyCZSz::period() const
{
    return isPeriodic() ? m_rangeLength : 0.0;
}

int KyCZSz::validate()
{
    const int32_t n = m_count;
    if (!degreeInRange(m_degree) || m_rangeLength < KyKernel::kParamTol || n < std::min<int32_t>(m_degree, 3))
        return KyKernel::kBadSizeOrDegree;
    double* t = values();
    int32_t i = 0;
    while (i < n) {
        int32_t j = i + 1;
        while (j < n && nearlyEqual(t[j], t[i])) {
            t[j] = t[i];
            ++j;
        }
        if (j - i > m_degree + 1)
            return KyKernel::kBadSizeOrDegree;
        if (j < n && t[i] > t[j])
            return KyKernel::kBadSizeOrDegree;
        i = j;
    }
    if (t[n - 1] + KyKernel::kParamTol > t[0] + m_rangeLength || n > KyKernel::kMaxKnots)
        return KyKernel::kBadSizeOrDegree;
    m_spanCache = n - 1;
    return KyKernel::kOk;
}

int KyCZSz::findSpan(double x, int32_t& span)
{
    const int32_t n = m_count;
    if (n <= 0) {
        span = m_spanCache;
        return KyKernel::kBadSizeOrDegree;
    }
    const double* t = values();
    int32_t wraps = 0;
    if (isPeriodic() && m_rangeLength != 0.0) {
        const double end = t[0] + m_rangeLength;
        while (x > end && wraps <= kMaxWraps) {
            x -= m_rangeLength;
            ++wraps;
        }
        while (x < t[0] && wraps >= -kMaxWraps) {
            x += m_rangeLength;
            --wraps;
        }
        if (wraps > kMaxWraps || wraps < -kMaxWraps) {
            span = m_spanCache;
            return KyKernel::kFailed;
        }
    }

    int32_t c = std::clamp(m_spanCache, 0, n - 1);
    if (x >= t[c]) {
        if (c < n - 1 && !(x < t[c + 1])) {
            ++c;
            if (c < n - 1 && !(x < t[c + 1])) {
                c = findIndexInRange(x, c + 1, n - 1);
                // The bisection never tests its upper bound; a parameter on
                // the last stored knot belongs to the span that starts there,
                // as it does when reached through the cached neighbour.
                if (x >= t[n - 1])
                    c = n - 1;
            }
        }
    } else if (c > 0) {
        --c;
        if (c > 0 && x < t[c]) {
            c = findIndexInRange(x, 0, c);
            if (x < t[0])
                c = 0;
        }
    }
    // A parameter on a run of equal knots belongs to the span after the run.
    while (c < n - 1 && t[c] >= t[c + 1])
        ++c;
    m_spanCache = c;
    span = c + wraps * n;
    return KyKernel::kOk;
}

void KyCZSz::basisFunctions(int32_t span, double x, double* values, double* firstDerivs, double* secondDerivs)
{
    const int32_t p = m_degree;
    if (!degreeInRange(p))
        return;
    double u[2 * kMaxDegree];
    for (int32_t j = 0; j < 2 * p; ++j)
        u[j] = knotAt(span - p + 1 + j);

    // Level i of the triangle lives in row i mod 3, so the top three levels
    // are all still at hand when the derivatives are formed.
    double rows[3][kMaxDegree + 1];
    rows[0][0] = 1.0;
    for (int32_t i = 1; i <= p; ++i) {
        const double* prev = rows[(i - 1) % 3];
        double* cur = rows[i % 3];
        cur[0] = (u[p] - x) / (u[p] - u[p - i]) * prev[0];
        for (int32_t j = 1; j < i; ++j) {
            cur[j] = (u[p + j] - x) / (u[p + j] - u[p + j - i]) * prev[j] +
                     (x - u[p + j - i - 1]) / (u[p + j - 1] - u[p + j - i - 1]) * prev[j - 1];
        }
        cur[i] = (x - u[p - 1]) / (u[p + i - 1] - u[p - 1]) * prev[i - 1];
    }
    if (values != nullptr)
        std::memcpy(values, rows[p % 3], sizeof(double) * std::size_t(p + 1));

    // Level p - 1 value k spans u[k] .. u[p + k]; level p - 2 value k spans
    // u[k + 1] .. u[p + k]. Both contain the (non-empty) span, so no divisor
    // below is zero.
    const double* q = rows[(p - 1) % 3];
    if (firstDerivs != nullptr) {
        firstDerivs[0] = -p * q[0] / (u[p] - u[0]);
        for (int32_t j = 1; j < p; ++j)
            firstDerivs[j] = p * (q[j - 1] / (u[p + j - 1] - u[j - 1]) - q[j] / (u[p + j] - u[j]));
        firstDerivs[p] = p * q[p - 1] / (u[2 * p - 1] - u[p - 1]);
    }
    if (secondDerivs != nullptr) {
        if (p < 2) {
            std::fill(secondDerivs, secondDerivs + p + 1, 0.0);
            return;
        }
        const double* r = rows[(p - 2) % 3];
        // Derivatives of the degree p - 1 functions, without their factor p - 1.
        double dq[kMaxDegree];
        for (int32_t k = 0; k < p; ++k) {
            const double left = k > 0 ? r[k - 1] / (u[p + k - 1] - u[k]) : 0.0;
            const double right = k < p - 1 ? r[k] / (u[p + k] - u[k + 1]) : 0.0;
            dq[k] = left - right;
        }
        const double factor = double(p) * double(p - 1);
        for (int32_t m = 0; m <= p; ++m) {
            const double left = m > 0 ? dq[m - 1] / (u[p + m - 1] - u[m - 1]) : 0.0;
            const double right = m < p ? dq[m] / (u[p + m] - u[m]) : 0.0;
            secondDerivs[m] = factor * (left - right);
        }
    }
}

int KyCZSz::knotRunAt(double& x, int32_t& first, int32_t& last, int32_t& multiplicity)
{
    int32_t span = 0;
    const int status = findSpan(x, span);
    if (status != KyKernel::kOk)
        return status;
    bool onKnot = false;
    int32_t start = span;
    if (nearlyEqual(x, knotAt(span))) {
        x = knotAt(span);
        onKnot = true;
    }
    if (nearlyEqual(x, knotAt(span + 1))) {
        x = knotAt(span + 1);
        onKnot = true;
        start = span + 1;
    }
    if (!onKnot) {
        first = span;
        last = span + 1;
        multiplicity = 0;
        return KyKernel::kOk;
    }
    // Extended indexes: a run may wrap past either end of the stored knots.
    // A run never holds more than the stored knots.
    first = start;
    last = start;
    while (first > start - m_count && nearlyEqual(x, knotAt(first - 1)))
        --first;
    while (last < first + m_count - 1 && nearlyEqual(x, knotAt(last + 1)))
        ++last;
    multiplicity = last - first + 1;
    return KyKernel::kOk;
}

int KyCZSz::insertKnot(double& x, int32_t r, int32_t& index, int32_t& count)
{
    int32_t first = 0;
    int32_t last = 0;
    int32_t multiplicity = 0;
    const int status = knotRunAt(x, first, last, multiplicity);
    if (status != KyKernel::kOk)
        return status;
    count = m_degree - multiplicity - r;
    if (count < 1) {
        count = 0;
        return KyKernel::kOk;
    }
    if (int64_t(m_count) + count > KyKernel::kMaxKnots)
        return KyKernel::kTooManyEntries;
    // An insertion point outside the stored knots (a parameter beyond the
    // base period) would leave a gap of zero knots.
    if (last < 0 || last > m_count)
        return KyKernel::kInvalidInput;
    const int insertStatus = insertRepeated(x, last, count);
    if (insertStatus != KyKernel::kOk)
        return insertStatus;
    index = last;
    return KyKernel::kOk;
}

int32_t KyCZSz::knotsOfMultiplicity(int32_t m, KySxXz& list) const
{
    const int32_t p = m_degree;
    if (m > p + 1)
        return 0;
    const int32_t n = m_count;
    const double* t = values();
    int32_t runStart = 0;
    int32_t runLength = 1;
    for (int32_t j = 1; j < n; ++j) {
        if (nearlyEqual(t[j], t[runStart])) {
            ++runLength;
            if (j == n - 1 && runLength == m)
                list.append(t[runStart]);
        } else {
            if (runLength == m)
                list.append(t[runStart]);
            runStart = j;
            runLength = 1;
        }
    }
    const bool clamped = p < n && t[p] == t[0];
    if ((clamped || m_rangeLength == 0.0) && m == p + 1 && n > 0)
        list.append(t[0] + m_rangeLength);
    return list.count();
}

int KyCZSz::breakParams(double from, double to, int32_t c, KySxXz*& list) const
{
    list = new (std::nothrow) KySxXz();
    if (list == nullptr)
        return KyKernel::kNoMemory;
    const int32_t p = m_degree;
    int status = KyKernel::kOk;
    if (from > knotAt(p))
        status = list->append(from);
    // A run is listed once the knot after it differs. Runs before `from`
    // (reached when the first knot inside is compared with the one before
    // it) are not listed, and the run cut off by `to` is, so the list holds
    // only parameters of [from, to].
    int32_t run = 1;
    for (int32_t j = 1; j <= m_count && status == KyKernel::kOk; ++j) {
        const double knot = knotAt(j);
        if (knot < from)
            continue;
        const double previous = knotAt(j - 1);
        const bool pastEnd = knot > to;
        if (knot == previous && !pastEnd) {
            ++run;
            continue;
        }
        if (run > p - c && previous >= from)
            status = list->append(previous);
        run = 1;
        if (pastEnd)
            break;
    }
    if (status == KyKernel::kOk && to > knotAt(p) + m_rangeLength)
        status = list->append(to);
    if (status != KyKernel::kOk) {
        delete list;
        list = nullptr;
    }
    return status;
}

int32_t KyCZSz::removeAt(int32_t index, int32_t n)
{
    if (m_count > 0 && n > 0) {
        wrapIndex(index);
        const int32_t head = std::min(n, m_count - index);
        const int32_t tail = n - head;
        KySxXz::removeAt(index, head);
        if (tail > 0 && m_count > 0)
            KySxXz::removeAt(0, tail);
    }
    m_spanCache = std::max(m_count - 1, 0);
    return m_count - n;
}

void KyCZSz::sort() {}

int KyCZSz::reverse()
{
    const int32_t n = m_count;
    if (n <= 0)
        return KyKernel::kOk;
    double* fresh = static_cast<double*>(std::calloc(std::size_t(n), sizeof(double)));
    if (fresh == nullptr)
        return KyKernel::kNoMemory;
    const int32_t p = m_degree;
    const double a = knotAt(p + n);
    for (int32_t i = 0; i < n; ++i)
        fresh[i] = a - knotAt(p + n - i);
    std::free(m_data);
    m_data = fresh;
    m_capacity = n;
    m_spanCache = 0;
    return KyKernel::kOk;
}

int KyCZSz::writeTo(unsigned char*& cursor) const
{
    KyKernel::writeInt32(cursor, m_count);
    KyKernel::writeInt32(cursor, m_degree);
    KyKernel::writeDouble(cursor, m_rangeLength);
    const double* t = values();
    for (int32_t i = 0; i < m_count; ++i)
        KyKernel::writeDouble(cursor, t[i]);
    return KyKernel::kOk;
}

int32_t KyCZSz::writeSize() const
{
    return 16 + 8 * m_count;
}
