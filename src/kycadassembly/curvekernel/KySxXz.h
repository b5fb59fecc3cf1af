#pragma once

#include "curvekernel/KyJhSz.h"

// Growable array of doubles that knows whether it is sorted. The ascending
// flag is 1 once the elements are known to be non-decreasing; searches sort
// first when it is 0.
class KySxXz : public KyJhSz
{
public:
    KySxXz();
    // `n` elements of 0.0 (n < 1 gives an empty array). `status` is 2 when the
    // storage cannot be had (the array is then empty), else 0.
    KySxXz(int32_t n, int& status);
    // Copy of the other's elements and ascending flag, capacity = its count.
    KySxXz(const KySxXz& other, int& status);
    ~KySxXz() override;

    // Takes the other's count (capacity = count), grow step, elements and
    // ascending flag. Assigning an array to itself does nothing. Returns 0, or
    // 2 with this array unchanged when storage cannot be had.
    int assign(const KySxXz& other);

    // Pointer to the element at `index`; null outside the array.
    double* at(int32_t index) const;
    double& operator[](int32_t index) { return values()[index]; }
    double operator[](int32_t index) const { return values()[index]; }
    double* data() const { return values(); }
    bool isAscending() const { return m_ascending != 0; }
    // Declares the values sorted without checking them; the knot vector's
    // validation is what catches a wrong claim.
    void markAscending() { m_ascending = 1; }

    // Grows by one and stores x last; the ascending flag drops when x is below
    // its predecessor. Returns 0 or 2.
    int append(double x);
    // Opens one slot at `index` and stores x; the flag drops when x is below
    // the element before it. -1 for a negative index; 0 or 2 otherwise. An
    // index beyond the count leaves zeros before it.
    int insertAt(double x, int32_t index);
    // Opens `n` zeroed slots at `index` (the grow rule). Returns 0, 2 or -1.
    int makeRoom(int32_t index, int32_t n);
    // Writes `n` copies of `value` at `index`. `kBadSizeOrDegree` for a negative n, `kTooManyEntries` when
    // the count would pass 1640, else the status of makeRoom.
    int insertRepeated(double value, int32_t index, int32_t n);
    // Removes `n` elements from `index` on; when n is at least the count the
    // whole array is freed whatever the index. Returns the new count; the
    // ascending flag does not change.
    virtual int32_t removeAt(int32_t index, int32_t n);
    // Frees the storage; count and capacity 0. Returns 0.
    int clear();
    // Sets the count to `n`, taking a block of exactly n elements when the
    // capacity is short; new elements read 0.0. n = 0 frees the storage.
    void setCount(int32_t n);
    // Reverses the order and drops the ascending flag.
    void reverse();
    // Sorts into non-decreasing order and sets the ascending flag: insertion
    // sort up to 10 elements, Shell sort up to 40, heap sort above.
    virtual void sort();

    // Sorts if needed, then: false with index -1 for an empty array or x below
    // the first element minus tol; otherwise index is the last element not
    // above x + tol and the result tells whether it lies within tol of x.
    bool findInterval(double x, double tol, int32_t& index);
    // Sorts if needed, then bisects [lo, hi) for the last index whose element
    // is at most x; lo when there is none (the element at lo is not compared).
    int32_t findIndexInRange(double x, int32_t lo, int32_t hi);
    // Inserts x in order unless an element lies within tol of it; index is
    // where x is or was found. Returns the status of the insertion, 0 when
    // nothing was inserted.
    int insertSortedUnique(double x, double tol, int32_t& index);
    // Whether an element lies within tol of x. Does not sort.
    bool contains(double x, double tol) const;
    // Brings `index` into [0, count) by whole counts and returns how many
    // counts were taken off (negative when added). An empty array returns 0
    // and leaves the index.
    int32_t wrapIndex(int32_t& index) const;

protected:
    double* values() const { return static_cast<double*>(m_data); }
    // Binary search over the whole sorted array: the last index whose element
    // is at most `limit`, or -1 when even the first is above it.
    int32_t lastNotAbove(double limit) const;

    unsigned char m_ascending;
};
