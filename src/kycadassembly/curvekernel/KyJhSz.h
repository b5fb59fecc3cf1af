#pragma once

#include <cstddef>
#include <cstdint>

#include "curvekernel/KyJhDx.h"

// Common base of the kernel's growable arrays: a count, a capacity, a grow step
// and one block of elements. The element operations of this class treat the
// block as 8-byte slots holding object pointers; arrays of wider elements
// replace them.
class KyJhSz : public KyJhDx
{
public:
    KyJhSz();
    ~KyJhSz() override;

    KyJhSz(const KyJhSz&) = delete;
    KyJhSz& operator=(const KyJhSz&) = delete;

    int32_t count() const { return m_count; }
    int32_t capacity() const { return m_capacity; }
    int32_t growStep() const { return m_growStep; }

    // The object pointer at `index`; null when the index is negative or not
    // below the count.
    KyJhDx* at(int32_t index) const;
    // Takes the pointer at `index` out without deleting it and shifts the later
    // ones down. Returns the new count; an index outside the array changes nothing.
    int32_t removeAt(int32_t index);
    // Reverses the order of the pointers.
    void reverse();
    // Rotates the pointers so that the one at `first` comes first and those
    // before it follow the last; nothing happens for an index outside the array.
    void rotateLeft(int32_t first);
    // Shrinks the storage to exactly the count (an empty array frees it).
    // Returns 0, or 2 with the array unchanged when the new block cannot be had.
    virtual int compact();

protected:
    // The grow rule shared by every insertion: opens room for `n` elements of
    // `elementSize` bytes at `index`. The count becomes n + max(count, index);
    // the opened slots and a gap left by an index beyond the count are zeroed. When the capacity
    // is short it grows by max(grow step, shortfall) into a fresh zeroed block.
    // Returns 0, `kNoMemory` when storage cannot be had (array unchanged), -1 for a
    // negative index or count.
    int openRoom(int32_t index, int32_t n, std::size_t elementSize);
    // Removes `n` elements from `index` on. Does nothing when the range does
    // not start inside the array; a range passing the end stops at the end.
    void closeRange(int32_t index, int32_t n, std::size_t elementSize);
    int compactTo(std::size_t elementSize);
    // Reallocates to exactly `capacity` elements (not below the count), keeping
    // the elements; a capacity of 0 frees the storage. Returns 0 or 2.
    int reallocate(int32_t capacity, std::size_t elementSize);
    void releaseStorage();
    void reverseElements(std::size_t elementSize);

    unsigned char* bytes() const { return static_cast<unsigned char*>(m_data); }

    int32_t m_count;
    int32_t m_capacity;
    int32_t m_growStep;
    void* m_data;
};
