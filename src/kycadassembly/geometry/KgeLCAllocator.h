#pragma once

// Allocators of the implementation geometry. Owning NURBS records take their
// arrays from one and give them back to the same one, so a record never needs
// to know how its blocks were made.
class KgeAllocation
{
public:
    virtual ~KgeAllocation() = default;

    // A block of `size` bytes, or null when none can be had (or `size` <= 0).
    virtual void* allocate(int size) = 0;
    // Gives a block back; null is allowed.
    virtual void release(void* block) = 0;

protected:
    constexpr KgeAllocation() = default;
    KgeAllocation(const KgeAllocation&) = default;
    KgeAllocation& operator=(const KgeAllocation&) = default;
};

// The C runtime heap: malloc and free.
class KgeLCAllocator : public KgeAllocation
{
public:
    // constexpr so that the shared object is constant-initialised: it is usable
    // from any static initialiser, whatever the order in which they run.
    constexpr KgeLCAllocator() = default;

    void* allocate(int size) override;
    void release(void* block) override;
};

// The one process-wide allocator that every owning NURBS record points to. It
// keeps no state, so records on different threads may share it.
KgeLCAllocator& kgeSharedAllocator();
