/*
 * A growable array of trivially copyable elements in malloc'd storage, tracking a logical length
 * (elements in use) and a physical length (slots held). Every growth path goes through growTo,
 * which calls setPhysicalLength to realloc and construct new slots. append, insertAt and
 * setLogicalLength choose the new size from growStep. Whole-range copies go through the policy R,
 * by default one memcpy, so source and destination must not overlap.
 */
#pragma once

#include <cassert>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>

// Moves the elements of a KcArray with raw memory copies.
template <class T>
class KcArrayMemCopyReallocator
{
public:
    // A count of zero or below copies nothing; memcpy needs dest and source not to overlap.
    static void reallocateArray(T* dest, const T* source, int32_t count)
    {
        if (count > 0)
            std::memcpy(static_cast<void*>(dest), static_cast<const void*>(source), size_t(count) * sizeof(T));
    }
};

// The growable array of the public API.
//
// Storage comes from malloc/realloc and elements move by memory copy; no
// element destructor ever runs, so T must be trivially copyable. New slots of a type
// with a default constructor are constructed before use.
//
// Growth: while the array is small it doubles; beyond 65536 bytes of elements it
// grows by 65536 / sizeof(T) slots at a time (or by the grow length when larger).
// After a failed allocation the array is empty (no storage, both lengths 0).
template <class T, class R = KcArrayMemCopyReallocator<T>>
class KcArray
{
    static_assert(std::is_trivially_copyable<T>::value,
                  "KcArray moves its elements by memory copy and never destroys them");

public:
    // With physicalLength 0 nothing is allocated and mpArray stays null until the first growth.
    explicit KcArray(int32_t physicalLength = 0, int32_t growLength = 8)
        : mpArray(nullptr), mPhysicalLen(0), mLogicalLen(0), mGrowLen(growLength)
    {
        assert(mGrowLen > 0 && "mGrowLen > 0");
        assert(physicalLength >= 0 && "mPhysicalLen >= 0");
        // If malloc fails here, the array is simply empty.
        if (physicalLength > 0)
            allocate(physicalLength);
    }

    // Reserves other's physical length but copies only its logical elements; the grow length is
    // copied too. A failed allocation leaves an empty array.
    KcArray(const KcArray& other)
        : mpArray(nullptr), mPhysicalLen(0), mLogicalLen(0), mGrowLen(other.mGrowLen)
    {
        if (other.mPhysicalLen > 0 && allocate(other.mPhysicalLen)) {
            R::reallocateArray(mpArray, other.mpArray, other.mLogicalLen);
            mLogicalLen = other.mLogicalLen;
        }
    }

    ~KcArray() { std::free(mpArray); }

    // The grow length is not copied. Storage is reused when it already holds other's elements.
    // Otherwise it is replaced by exactly other's logical length: this at 4 slots, other at 10
    // elements, gives 10 slots.
    KcArray& operator=(const KcArray& other)
    {
        if (this == &other)
            return *this;
        if (mPhysicalLen < other.mLogicalLen) {
            std::free(mpArray);
            mpArray = nullptr;
            mPhysicalLen = 0;
            mLogicalLen = 0;
            // On failure the old contents are already freed, so the target ends empty.
            if (!allocate(other.mLogicalLen))
                return *this;
        }
        R::reallocateArray(mpArray, other.mpArray, other.mLogicalLen);
        mLogicalLen = other.mLogicalLen;
        return *this;
    }

    // Only logical elements are compared with T's ==; physical and grow lengths play no part.
    bool operator==(const KcArray& other) const
    {
        if (mLogicalLen != other.mLogicalLen)
            return false;
        for (int32_t i = 0; i < mLogicalLen; ++i)
            if (!(mpArray[i] == other.mpArray[i]))
                return false;
        return true;
    }

    // Index of the new element, or -1 when storage could not be had.
    int32_t append(const T& value)
    {
        const T copy = value;   // value may live in this array's storage
        // growTo may realloc, which is why the value was copied first. Example: 8 of 8 slots with
        // grow length 8 gives growStep(8) = 8, so 16 slots.
        if (mLogicalLen >= mPhysicalLen && !growTo(mLogicalLen + growStep(mLogicalLen)))
            return -1;
        mpArray[mLogicalLen] = copy;
        return mLogicalLen++;
    }

    KcArray& append(const KcArray& other)
    {
        const int32_t count = other.mLogicalLen;
        if (count == 0)
            return *this;
        // Growth below may realloc other's storage when other is this array.
        const KcArray copy(other);   // other may be this array
        const int32_t needed = mLogicalLen + count;
        // The larger of exact need and one step wins. For 10 of 10 slots, grow length 8 and 3
        // incoming, needed is 13 and stepped is 20, so 20 slots.
        const int32_t stepped = mLogicalLen + growStep(mLogicalLen);
        // A failed grow empties the array, so its old elements are lost too.
        if (needed > mPhysicalLen && !growTo(needed > stepped ? needed : stepped))
            return *this;
        R::reallocateArray(mpArray + mLogicalLen, copy.mpArray, count);
        mLogicalLen = needed;
        return *this;
    }

    KcArray& insertAt(int32_t index, const T& value)
    {
        assert(index >= 0 && index <= mLogicalLen && "index >= 0 && index <= mLogicalLen");
        // With asserts off, an out-of-range index leaves the array unchanged.
        if (index < 0 || index > mLogicalLen)
            return *this;
        const T copy = value;
        if (mLogicalLen >= mPhysicalLen && !growTo(mLogicalLen + growStep(mLogicalLen)))
            return *this;
        // The tail moves up one slot; the ranges overlap, hence memmove. Inserting at the end
        // needs no move.
        if (index < mLogicalLen)
            std::memmove(static_cast<void*>(mpArray + index + 1), static_cast<const void*>(mpArray + index),
                         size_t(mLogicalLen - index) * sizeof(T));
        mpArray[index] = copy;
        ++mLogicalLen;
        return *this;
    }

    KcArray& removeAt(int32_t index)
    {
        assert(index >= 0 && index < mLogicalLen);
        if (index < 0 || index >= mLogicalLen)
            return *this;
        // Removing the last element needs no move; the vacated slot keeps its old bytes.
        if (index < mLogicalLen - 1)
            std::memmove(static_cast<void*>(mpArray + index), static_cast<const void*>(mpArray + index + 1),
                         size_t(mLogicalLen - index - 1) * sizeof(T));
        --mLogicalLen;
        return *this;
    }

    KcArray& removeFirst() { return removeAt(0); }
    // On an empty array the index is -1, which is ignored when asserts are off.
    KcArray& removeLast() { return removeAt(mLogicalLen - 1); }

    // Removes the first element equal to value; false when there is none.
    bool remove(const T& value, int32_t start = 0)
    {
        int32_t index = -1;
        if (!find(value, index, start))
            return false;
        removeAt(index);
        return true;
    }

    // Storage is kept, so physicalLength does not change.
    KcArray& removeAll()
    {
        mLogicalLen = 0;
        return *this;
    }

    KcArray& setAt(int32_t index, const T& value)
    {
        // Only the assert checks the index; without it the write is unchecked.
        assert(index >= 0 && index < mLogicalLen);
        mpArray[index] = value;
        return *this;
    }

    KcArray& reverse()
    {
        for (int32_t i = 0, j = mLogicalLen - 1; i < j; ++i, --j) {
            const T tmp = mpArray[i];
            mpArray[i] = mpArray[j];
            mpArray[j] = tmp;
        }
        return *this;
    }

    bool contains(const T& value, int32_t start = 0) const
    {
        int32_t index = -1;
        return find(value, index, start);
    }

    bool find(const T& value, int32_t& index, int32_t start = 0) const
    {
        // A negative start searches from 0. index is written only on a match.
        for (int32_t i = start < 0 ? 0 : start; i < mLogicalLen; ++i) {
            if (mpArray[i] == value) {
                index = i;
                return true;
            }
        }
        return false;
    }

    int32_t findFrom(const T& value, int32_t start) const
    {
        // Stays -1 when find reports no match.
        int32_t index = -1;
        find(value, index, start);
        return index;
    }

    KcArray& setPhysicalLength(int32_t length)
    {
        assert(length >= 0 && "mPhysicalLen >= 0");
        if (length < 0 || length == mPhysicalLen)
            return *this;
        // With no storage or a target of 0, the old block is dropped and a fresh one allocated. A
        // failed malloc leaves the array empty.
        if (length == 0 || !mpArray) {
            std::free(mpArray);
            mpArray = nullptr;
            mPhysicalLen = 0;
            if (length > 0)
                allocate(length);
            if (mLogicalLen > mPhysicalLen)
                mLogicalLen = mPhysicalLen;
            return *this;
        }
        // realloc moves the block as one memory copy, or not at all where the
        // allocator can remap it in place; either way the elements keep their bytes.
        T* moved = static_cast<T*>(std::realloc(static_cast<void*>(mpArray), size_t(length) * sizeof(T)));
        // If realloc fails, the block is freed and the array ends empty.
        if (!moved) {
            std::free(mpArray);
            mpArray = nullptr;
            mPhysicalLen = 0;
            mLogicalLen = 0;
            return *this;
        }
        // Slots beyond the old physical end are constructed.
        if (length > mPhysicalLen)
            constructSlots(moved + mPhysicalLen, length - mPhysicalLen);
        // Example: logical 3, physical 8, new length 10. Slots 8..9 are constructed above and
        // slots 3..7 here.
        const int32_t kept = mLogicalLen < mPhysicalLen ? mLogicalLen : mPhysicalLen;
        // Slots that held no element read as freshly constructed ones.
        if (kept < mPhysicalLen && kept < length)
            constructSlots(moved + kept, (mPhysicalLen < length ? mPhysicalLen : length) - kept);
        mpArray = moved;
        mPhysicalLen = length;
        if (mLogicalLen > mPhysicalLen)
            mLogicalLen = mPhysicalLen;
        return *this;
    }

    // Growing exposes slots as they are. They may hold removed elements' old values, constructed
    // values, or uninitialised bytes for trivially default-constructible T.
    KcArray& setLogicalLength(int32_t length)
    {
        if (length < 0)
            return *this;
        if (mPhysicalLen < length) {
            // Example: 5 slots, grow length 8, length 6. stepped is 5 + 8 = 13, so 13 slots.
            const int32_t stepped = mPhysicalLen + growStep(mPhysicalLen);
            if (!growTo(length > stepped ? length : stepped))
                return *this;
        }
        mLogicalLen = length;
        return *this;
    }

    KcArray& setGrowLength(int32_t growLength)
    {
        assert(growLength > 0 && "mGrowLen > 0");
        if (growLength > 0)
            mGrowLen = growLength;
        return *this;
    }

    int32_t logicalLength() const { return mLogicalLen; }
    int32_t length() const { return mLogicalLen; }
    int32_t physicalLength() const { return mPhysicalLen; }
    int32_t growLength() const { return mGrowLen; }
    bool isEmpty() const { return mLogicalLen == 0; }

    T& at(int32_t index)
    {
        assert(index >= 0 && index < mLogicalLen);
        return mpArray[index];
    }
    const T& at(int32_t index) const
    {
        assert(index >= 0 && index < mLogicalLen);
        return mpArray[index];
    }
    T& operator[](int32_t index) { return at(index); }
    const T& operator[](int32_t index) const { return at(index); }
    T& first() { return at(0); }
    const T& first() const { return at(0); }
    T& last() { return at(mLogicalLen - 1); }
    const T& last() const { return at(mLogicalLen - 1); }

    T* asArrayPtr() { return mpArray; }
    const T* asArrayPtr() const { return mpArray; }
    T* asArray() { return mpArray; }
    const T* asArray() const { return mpArray; }

    T* begin() { return mpArray; }
    T* end() { return mpArray + mLogicalLen; }
    const T* begin() const { return mpArray; }
    const T* end() const { return mpArray + mLogicalLen; }

    // Slots added when a full array of `length` elements must grow.
    int32_t growStep(int32_t length) const
    {
        // Doubling is capped at 64 KiB of elements. For 8-byte T the cap is 8192: length 100 grows
        // by 100, length 20000 by 8192, and the grow length wins when larger.
        constexpr int32_t cap = int32_t(65536 / sizeof(T)) > 0 ? int32_t(65536 / sizeof(T)) : 1;
        const int32_t doubling = length < cap ? length : cap;
        return mGrowLen > doubling ? mGrowLen : doubling;
    }

private:
    // Replaces the storage by `length` fresh slots; false (and nothing held) when malloc fails.
    bool allocate(int32_t length)
    {
        // Does not free earlier storage. Callers either free it first or have a null mpArray.
        T* fresh = static_cast<T*>(std::malloc(size_t(length) * sizeof(T)));
        if (!fresh)
            return false;
        constructSlots(fresh, length);
        mpArray = fresh;
        mPhysicalLen = length;
        return true;
    }

    bool growTo(int32_t length)
    {
        setPhysicalLength(length);
        // setPhysicalLength reports nothing, so success is read from the resulting physical
        // length.
        return mPhysicalLen >= length;
    }

    static void constructSlots(T* slots, int32_t count)
    {
        // Trivially default-constructible types are left uninitialised.
        if constexpr (!std::is_trivially_default_constructible<T>::value) {
            for (int32_t i = 0; i < count; ++i)
                new (static_cast<void*>(slots + i)) T();
        }
    }

    // Null whenever the physical length is 0.
    T* mpArray;
    int32_t mPhysicalLen;
    // Never above mPhysicalLen.
    int32_t mLogicalLen;
    // Positive; the minimum step of growth.
    int32_t mGrowLen;
};
