#pragma once

#include "curvekernel/KyJhSz.h"

// Owning array of kernel objects. Every non-null pointer it holds is deleted
// through the object's virtual destructor when the array is cleared or
// destroyed; a slot may hold null after deleteAt.
class KyJhDxSz : public KyJhSz
{
public:
    KyJhDxSz();
    // Storage for `capacity` pointers, count 0. When the storage cannot be had
    // the array starts empty with capacity 0.
    explicit KyJhDxSz(int32_t capacity);
    ~KyJhDxSz() override;

    // Deletes every non-null element, frees the storage; count and capacity 0.
    virtual void clear();
    // Stores `object` last; the array owns it from then on. Returns 0, or 2
    // when storage cannot be had (the caller then still owns the object).
    virtual int append(KyJhDx* object);
    // Opens one slot at `index` and stores `object` there (an index beyond the
    // count leaves null slots before it). -1 for a negative index, 2 without
    // storage; the array owns the object only on success.
    virtual int insertAt(KyJhDx* object, int32_t index);

    // Appends the `n` pointers of `other` from `index` on. The pointers are
    // shared: the caller then empties `other` without deleting (removeAt from
    // the end). `kInvalidInput` when the range does not lie within `other`.
    int appendRange(const KyJhDxSz& other, int32_t index, int32_t n);
    // Deletes the element at `index` and leaves null in its slot; the count
    // does not change. An index outside the array does nothing.
    void deleteAt(int32_t index);
    // Opens `n` null slots at `index` (the grow rule). Returns 0, 2 or -1.
    int makeRoom(int32_t index, int32_t n);

protected:
    KyJhDx** slots() const { return static_cast<KyJhDx**>(m_data); }
};
