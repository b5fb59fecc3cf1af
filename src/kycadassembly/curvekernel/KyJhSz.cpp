/*
 * Storage engine of the kernel arrays: one calloc'd block addressed by byte offset, with the
 * element size passed in by the caller. This lets arrays of wider elements reuse the grow, shift,
 * shrink and reverse code. openRoom is the only step that raises the count. reallocate is the only
 * step that replaces the block: it copies the kept elements into a fresh zeroed block and frees
 * the old one. The pointer operations pass the slot size; removeAt and closeRange lower the count
 * but never the capacity.
 */
#include "curvekernel/KyJhSz.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "curvekernel/KyKernelConstants.h"

namespace
{
constexpr std::size_t kSlotSize = sizeof(void*);

void* allocateZeroed(int32_t elements, std::size_t elementSize)
{
    if (elements <= 0)
        return nullptr;
    return std::calloc(std::size_t(elements), elementSize);
}
} // namespace

KyJhSz::KyJhSz() : m_count(0), m_capacity(0), m_growStep(KyKernel::kDefaultGrowStep), m_data(nullptr) {}

KyJhSz::~KyJhSz()
{
    std::free(m_data);
}

KyJhDx* KyJhSz::at(int32_t index) const
{
    if (index < 0 || index >= m_count)
        return nullptr;
    // The block is read as pointers whatever element size a subclass uses.
    return static_cast<KyJhDx**>(m_data)[index];
}

int32_t KyJhSz::removeAt(int32_t index)
{
    closeRange(index, 1, kSlotSize);
    return m_count;
}

void KyJhSz::reverse()
{
    reverseElements(kSlotSize);
}

void KyJhSz::rotateLeft(int32_t first)
{
    if (first <= 0 || first >= m_count)
        return;
    KyJhDx** slots = static_cast<KyJhDx**>(m_data);
    // Worked example: [a, b, c, d] rotated at 1 becomes [b, c, d, a].
    std::rotate(slots, slots + first, slots + m_count);
}

int KyJhSz::compact()
{
    return compactTo(kSlotSize);
}

int KyJhSz::openRoom(int32_t index, int32_t n, std::size_t elementSize)
{
    if (index < 0 || n < 0)
        return KyKernel::kFailed;
    // Worked example: count 5, index 8, n 2 gives 10 elements; count 5, index 2, n 3 gives 8.
    const int64_t wanted = int64_t(n) + std::max(m_count, index);
    if (wanted > std::numeric_limits<int32_t>::max())
        return KyKernel::kNoMemory;
    const int32_t newCount = int32_t(wanted);
    if (newCount > m_capacity) {
        // Worked example: capacity 10, step 10, new count 11 grows to 20; new count 35 grows
        // straight to 35.
        const int64_t grown = int64_t(m_capacity) + std::max<int64_t>(m_growStep, newCount - m_capacity);
        const int32_t newCapacity = int32_t(std::min<int64_t>(grown, std::numeric_limits<int32_t>::max()));
        const int status = reallocate(newCapacity, elementSize);
        if (status != KyKernel::kOk)
            return status;
    }
    // Opened slots and a gap are zeroed: after a shift they would still hold
    // copies of moved elements, and slots past the count may hold values from
    // before a removal; an owning array must never see such a pointer twice.
    unsigned char* base = bytes();
    if (index < m_count) {
        // Moves the tail up by n; memmove handles the overlapping ranges.
        std::memmove(base + std::size_t(index + n) * elementSize, base + std::size_t(index) * elementSize,
                     std::size_t(m_count - index) * elementSize);
        std::memset(base + std::size_t(index) * elementSize, 0, std::size_t(n) * elementSize);
    } else {
        // Worked example: count 5, index 8, n 2 zeroes slots 5 to 9, which covers both the gap and
        // the new slots.
        std::memset(base + std::size_t(m_count) * elementSize, 0,
                    std::size_t(index + n - m_count) * elementSize);
    }
    m_count = newCount;
    return KyKernel::kOk;
}

void KyJhSz::closeRange(int32_t index, int32_t n, std::size_t elementSize)
{
    if (index < 0 || index >= m_count || n <= 0)
        return;
    // A range past the end is clipped. Worked example: count 5, index 3, n 10 removes 2 elements.
    n = std::min(n, m_count - index);
    unsigned char* base = bytes();
    std::memmove(base + std::size_t(index) * elementSize, base + std::size_t(index + n) * elementSize,
                 std::size_t(m_count - index - n) * elementSize);
    // The bytes past the new count keep their old values until openRoom zeroes them before reuse.
    m_count -= n;
}

int KyJhSz::compactTo(std::size_t elementSize)
{
    if (m_count == m_capacity)
        return KyKernel::kOk;
    // An empty array passes 0, which frees the block.
    return reallocate(m_count, elementSize);
}

int KyJhSz::reallocate(int32_t capacity, std::size_t elementSize)
{
    // A capacity of 0 or less releases the block and also resets the count.
    if (capacity <= 0) {
        releaseStorage();
        return KyKernel::kOk;
    }
    void* block = allocateZeroed(capacity, elementSize);
    if (block == nullptr)
        return KyKernel::kNoMemory;
    const int32_t kept = std::min(m_count, capacity);
    // The kept > 0 test avoids reading the block when there is none yet.
    if (kept > 0)
        std::memcpy(block, m_data, std::size_t(kept) * elementSize);
    std::free(m_data);
    m_data = block;
    m_capacity = capacity;
    return KyKernel::kOk;
}

void KyJhSz::releaseStorage()
{
    std::free(m_data);
    m_data = nullptr;
    m_count = 0;
    m_capacity = 0;
}

void KyJhSz::reverseElements(std::size_t elementSize)
{
    if (m_count < 2)
        return;
    // The swap buffer is 32 bytes, so elementSize must not exceed 32.
    unsigned char tmp[32];
    unsigned char* base = bytes();
    // Elements are swapped pairwise from the outside in; for an odd count the middle element stays
    // put.
    for (int32_t i = 0, j = m_count - 1; i < j; ++i, --j) {
        unsigned char* a = base + std::size_t(i) * elementSize;
        unsigned char* b = base + std::size_t(j) * elementSize;
        std::memcpy(tmp, a, elementSize);
        std::memcpy(a, b, elementSize);
        std::memcpy(b, tmp, elementSize);
    }
}
