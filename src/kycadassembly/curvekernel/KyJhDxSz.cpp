/*
 * Owning pointer array built on the slot block of its base class. Every insertion goes through
 * makeRoom, which zeroes the slots it opens, so gaps and emptied slots hold null. Deleting null
 * does nothing, which lets clear delete every slot up to the count.
 */
#include "curvekernel/KyJhDxSz.h"

#include "curvekernel/KyKernelConstants.h"

KyJhDxSz::KyJhDxSz() = default;

KyJhDxSz::KyJhDxSz(int32_t capacity)
{
    if (capacity > 0)
        reallocate(capacity, sizeof(KyJhDx*));
}

KyJhDxSz::~KyJhDxSz()
{
    // The qualified name keeps the call on this class's clear; in a destructor an override in a
    // subclass would not run anyway.
    KyJhDxSz::clear();
}

void KyJhDxSz::clear()
{
    KyJhDx** items = slots();
    for (int32_t i = 0; i < m_count; ++i)
        delete items[i];
    releaseStorage();
}

int KyJhDxSz::append(KyJhDx* object)
{
    // Appending is an insert at the count, so it follows the same grow rule and statuses.
    return insertAt(object, m_count);
}

int KyJhDxSz::insertAt(KyJhDx* object, int32_t index)
{
    if (index < 0)
        return KyKernel::kFailed;
    const int status = makeRoom(index, 1);
    if (status != KyKernel::kOk)
        return status;
    slots()[index] = object;
    return KyKernel::kOk;
}

int KyJhDxSz::appendRange(const KyJhDxSz& other, int32_t index, int32_t n)
{
    // The check is written as count - n so that index + n cannot overflow. Worked example: with 5
    // elements, index 3 and n 2 pass, but index 3 and n 3 fail.
    if (index < 0 || n < 0 || index > other.m_count - n)
        return KyKernel::kInvalidInput;
    if (n == 0)
        return KyKernel::kOk;
    const int32_t start = m_count;
    const int status = makeRoom(start, n);
    if (status != KyKernel::kOk)
        return status;
    // Read after the growth, which may have moved this array's own block.
    KyJhDx** source = other.slots();
    KyJhDx** target = slots();
    for (int32_t i = 0; i < n; ++i)
        target[start + i] = source[index + i];
    return KyKernel::kOk;
}

void KyJhDxSz::deleteAt(int32_t index)
{
    if (index < 0 || index >= m_count)
        return;
    KyJhDx*& slot = slots()[index];
    delete slot;
    // Null keeps a later clear from deleting the same object again.
    slot = nullptr;
}

int KyJhDxSz::makeRoom(int32_t index, int32_t n)
{
    return openRoom(index, n, sizeof(KyJhDx*));
}
