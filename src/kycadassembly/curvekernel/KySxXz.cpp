/*
 * Implements a growable array of doubles over the storage inherited from KyJhSz (m_data, m_count,
 * m_capacity, m_growStep), and tracks whether the array is sorted. Growing, shifting and reversing
 * go through the inherited reallocate, openRoom, closeRange and reverseElements helpers, each
 * called with sizeof(double) as the element size. insertAt and reverse can clear m_ascending, and
 * sort sets it. findInterval, findIndexInRange and insertSortedUnique sort first when the flag is
 * clear and then bisect. contains cannot sort, so when the flag is clear it scans every element
 * instead.
 */
#include "curvekernel/KySxXz.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "curvekernel/KyKernelConstants.h"

namespace
{
// Stable in-place insertion sort: each value moves left past larger predecessors, so equal values
// keep their relative order. Only sort calls it, and only for arrays of at most 10 elements.
void insertionSort(double* a, int32_t n)
{
    for (int32_t i = 1; i < n; ++i) {
        const double v = a[i];
        int32_t j = i - 1;
        while (j >= 0 && a[j] > v) {
            a[j + 1] = a[j];
            --j;
        }
        a[j + 1] = v;
    }
}

// Gaps follow 1, 4, 13, 40, ... (3g + 1), starting from the largest below n. For n = 40 the start
// is 13, because 3·13 + 1 = 40 is not below n. Each pass is an insertion sort over elements gap
// apart, and the last pass, with gap 1, finishes the sort.
void shellSort(double* a, int32_t n)
{
    int32_t gap = 1;
    while (3 * gap + 1 < n)
        gap = 3 * gap + 1;
    for (; gap >= 1; gap /= 3) {
        for (int32_t i = gap; i < n; ++i) {
            const double v = a[i];
            int32_t j = i;
            while (j >= gap && a[j - gap] > v) {
                a[j] = a[j - gap];
                j -= gap;
            }
            a[j] = v;
        }
    }
}

// Max-heap sift over [0, end): the children of i are 2i + 1 and 2i + 2. The root swaps with its
// larger child until neither child is greater.
void siftDown(double* a, int32_t root, int32_t end)
{
    while (2 * root + 1 < end) {
        int32_t child = 2 * root + 1;
        if (child + 1 < end && a[child] < a[child + 1])
            ++child;
        if (!(a[root] < a[child]))
            return;
        std::swap(a[root], a[child]);
        root = child;
    }
}

// The last index of [lo, hi) whose element is at most x, assuming sorted
// elements; lo itself is never compared.
int32_t bisectLastNotAbove(const double* a, int32_t lo, int32_t hi, double x)
{
    // Invariant: a[lo] is treated as not above x and every index from hi on as above it. The loop
    // ends when one candidate is left.
    while (hi - lo > 1) {
        const int32_t mid = lo + (hi - lo) / 2;
        if (a[mid] <= x)
            lo = mid;
        else
            hi = mid;
    }
    return lo;
}

// Builds a max-heap from the last parent (n/2 - 1) down to 0. It then swaps the maximum to the end
// of the shrinking prefix and re-heaps, which leaves ascending order in place.
void heapSort(double* a, int32_t n)
{
    for (int32_t start = n / 2 - 1; start >= 0; --start)
        siftDown(a, start, n);
    for (int32_t end = n - 1; end > 0; --end) {
        std::swap(a[0], a[end]);
        siftDown(a, 0, end);
    }
}
} // namespace

KySxXz::KySxXz() : m_ascending(0) {}

KySxXz::KySxXz(int32_t n, int& status) : m_ascending(0)
{
    status = KyKernel::kOk;
    if (n < 1)
        return;
    status = reallocate(n, sizeof(double));
    if (status == KyKernel::kOk)
        m_count = n;
}

KySxXz::KySxXz(const KySxXz& other, int& status) : m_ascending(0)
{
    status = KyKernel::kOk;
    if (other.m_count > 0) {
        status = reallocate(other.m_count, sizeof(double));
        if (status != KyKernel::kOk)
            return;
        // The block holds plain doubles, so a byte copy of count elements reproduces them.
        std::memcpy(m_data, other.m_data, std::size_t(other.m_count) * sizeof(double));
        m_count = other.m_count;
    }
    m_ascending = other.m_ascending;
}

KySxXz::~KySxXz() = default;

int KySxXz::assign(const KySxXz& other)
{
    if (&other == this)
        return KyKernel::kOk;
    // The new block is allocated and filled before m_data is freed; that order lets an allocation
    // failure return with the old contents still intact.
    void* block = nullptr;
    if (other.m_count > 0) {
        block = std::calloc(std::size_t(other.m_count), sizeof(double));
        if (block == nullptr)
            return KyKernel::kNoMemory;
        std::memcpy(block, other.m_data, std::size_t(other.m_count) * sizeof(double));
    }
    std::free(m_data);
    m_data = block;
    m_count = other.m_count;
    m_capacity = other.m_count;
    m_growStep = other.m_growStep;
    m_ascending = other.m_ascending;
    return KyKernel::kOk;
}

double* KySxXz::at(int32_t index) const
{
    if (index < 0 || index >= m_count)
        return nullptr;
    return values() + index;
}

int KySxXz::append(double x)
{
    return insertAt(x, m_count);
}

int KySxXz::insertAt(double x, int32_t index)
{
    if (index < 0)
        return KyKernel::kFailed;
    const int status = makeRoom(index, 1);
    if (status != KyKernel::kOk)
        return status;
    double* a = values();
    a[index] = x;
    // Appending values no smaller than the last keeps the flag set, so an array built in order
    // needs no sort call.
    if (index > 0 && x < a[index - 1])
        m_ascending = 0;
    return KyKernel::kOk;
}

int KySxXz::makeRoom(int32_t index, int32_t n)
{
    return openRoom(index, n, sizeof(double));
}

int KySxXz::insertRepeated(double value, int32_t index, int32_t n)
{
    if (n < 0)
        return KyKernel::kBadSizeOrDegree;
    // The sum is formed in 64 bits so that m_count + n cannot overflow int32_t before the limit
    // check.
    if (int64_t(m_count) + n > KyKernel::kMaxKnots)
        return KyKernel::kTooManyEntries;
    const int status = makeRoom(index, n);
    if (status != KyKernel::kOk)
        return status;
    double* a = values();
    for (int32_t i = 0; i < n; ++i)
        a[index + i] = value;
    return KyKernel::kOk;
}

int32_t KySxXz::removeAt(int32_t index, int32_t n)
{
    if (n >= m_count) {
        releaseStorage();
        return 0;
    }
    closeRange(index, n, sizeof(double));
    return m_count;
}

int KySxXz::clear()
{
    releaseStorage();
    return KyKernel::kOk;
}

void KySxXz::setCount(int32_t n)
{
    if (n == m_count || n < 0)
        return;
    if (n == 0) {
        releaseStorage();
        return;
    }
    // If reallocation fails, the count stays as it was.
    if (n > m_capacity && reallocate(n, sizeof(double)) != KyKernel::kOk)
        return;
    // Only growth past the old count needs zeroing; shrinking just lowers the count and keeps the
    // capacity.
    if (n > m_count)
        std::memset(values() + m_count, 0, std::size_t(n - m_count) * sizeof(double));
    m_count = n;
}

void KySxXz::reverse()
{
    reverseElements(sizeof(double));
    m_ascending = 0;
}

void KySxXz::sort()
{
    // A flagged array is never re-sorted, so markAscending on unsorted data turns sort into a
    // no-op.
    if (m_ascending)
        return;
    double* a = values();
    if (m_count <= 10)
        insertionSort(a, m_count);
    else if (m_count <= 40)
        shellSort(a, m_count);
    else
        heapSort(a, m_count);
    m_ascending = 1;
}

int32_t KySxXz::lastNotAbove(double limit) const
{
    const double* a = values();
    // The negated test also rejects a NaN limit. Here the empty case gives -1, whereas
    // bisectLastNotAbove alone would return lo.
    if (m_count == 0 || !(a[0] <= limit))
        return -1;
    return bisectLastNotAbove(a, 0, m_count, limit);
}

bool KySxXz::findInterval(double x, double tol, int32_t& index)
{
    index = -1;
    if (m_count == 0)
        return false;
    if (!m_ascending)
        sort();
    const double* a = values();
    if (x < a[0] - tol)
        return false;
    // Searching at x + tol finds the last element that can still be within tol of x. Example: with
    // {1, 2, 3}, x = 2.05 and tol = 0.1, the limit is 2.15 and index is 1. Since |2.05 - 2| = 0.05
    // ≤ 0.1, the result is true.
    index = lastNotAbove(x + tol);
    if (index < 0)
        return false;
    return std::fabs(x - a[index]) <= tol;
}

int32_t KySxXz::findIndexInRange(double x, int32_t lo, int32_t hi)
{
    if (!m_ascending)
        sort();
    // lo and hi are used as given, with no check against the count.
    return bisectLastNotAbove(values(), lo, hi, x);
}

int KySxXz::insertSortedUnique(double x, double tol, int32_t& index)
{
    if (m_count == 0) {
        index = 0;
        return append(x);
    }
    if (!m_ascending)
        sort();
    const double* a = values();
    if (x < a[0] - tol) {
        index = 0;
        return insertAt(x, 0);
    }
    // When a[c] is not within tol, x lies above a[c], so inserting at c + 1 keeps the order and
    // the flag. Example: {1, 3}, x = 2, tol = 0.1 gives c = 0; then |2 - 1| > 0.1, so the array
    // becomes {1, 2, 3}.
    const int32_t c = lastNotAbove(x + tol);
    if (c >= 0 && std::fabs(x - a[c]) <= tol) {
        index = c;
        return KyKernel::kOk;
    }
    index = c + 1;
    return insertAt(x, c + 1);
}

bool KySxXz::contains(double x, double tol) const
{
    if (m_count == 0)
        return false;
    const double* a = values();
    // Bisection is used only when the flag is set. A const method cannot sort, so an unsorted
    // array is scanned linearly.
    if (m_ascending) {
        if (x < a[0] - tol)
            return false;
        const int32_t c = lastNotAbove(x + tol);
        return c >= 0 && std::fabs(x - a[c]) <= tol;
    }
    for (int32_t i = 0; i < m_count; ++i) {
        if (std::fabs(x - a[i]) <= tol)
            return true;
    }
    return false;
}

int32_t KySxXz::wrapIndex(int32_t& index) const
{
    if (m_count <= 0)
        return 0;
    // Whole counts are taken off at once; the result equals stepping one
    // count at a time.
    int32_t wraps = index / m_count;
    // Integer division truncates toward zero, so a negative index leaves a negative remainder;
    // adding one count to it and taking one off wraps corrects this. Example: count 5, index -7
    // gives -1 and -2, then rest 3 and wraps -2 (3 - 2·5 = -7).
    int32_t rest = index % m_count;
    if (rest < 0) {
        rest += m_count;
        --wraps;
    }
    index = rest;
    return wraps;
}
