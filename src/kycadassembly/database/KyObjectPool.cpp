#include "database/KyObjectPool.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <new>
#include <thread>

#include "platform/KyPlatformMemory.h"

namespace
{
constexpr size_t kObjectPoolStep = 8;
constexpr size_t kObjectPoolClassCount = KyObjectPool::kLargestPooledSize / kObjectPoolStep;
// Each block holds thousands of slots; 2 MiB, a huge page where the system
// backs memory with them.
constexpr size_t kObjectPoolBlockBytes = size_t(2) << 20;
// A thread carves its fresh slots from a run of whole pages of its own: the
// processor's prefetchers fetch the lines next to those a thread touches,
// within a 4 KiB page, so threads whose slots shared a page took each other's
// lines away on every round of making and freeing (two threads making lines
// at once each ran a third slower than alone).
constexpr size_t kObjectPoolPageBytes = 4096;
constexpr size_t kObjectPoolRunBytes = 64 * 1024;
static_assert(kObjectPoolBlockBytes % kObjectPoolRunBytes == 0, "a block holds whole runs");

// A free slot keeps the next free slot of its class in its first bytes, and
// the first slot of a batch on the shared lists the next batch after that:
// no slot is smaller than the two.
struct KyObjectPoolFreeSlot
{
    KyObjectPoolFreeSlot* next;
    KyObjectPoolFreeSlot* nextBatch;
};
constexpr size_t kObjectPoolSmallestSlot = sizeof(KyObjectPoolFreeSlot);

// Addresses not carved into slots yet.
struct KyObjectPoolRange
{
    char* unused;
    char* unusedEnd;
};

// The pages an ended thread left of its run, kept in their own first bytes
// until another thread takes them, so that threads that come and go do not
// each leave most of a run unused.
struct KyObjectPoolSpareRun
{
    KyObjectPoolSpareRun* next;
    char* end;
};

// Each thread keeps a short free list of its own per size class, so that
// threads making and freeing objects at once do not meet on every slot: it is
// refilled from the shared lists (or freshly carved slots) kThreadCacheBatch
// slots at a time, and gives back all but kThreadCacheBatch slots, in whole
// batches, once it holds kThreadCacheMost, both under the shared lock. A
// thread thus keeps at most kThreadCacheMost free slots of a class away from
// the others.
constexpr int kThreadCacheBatch = 64;
constexpr int kThreadCacheMost = 4 * kThreadCacheBatch;

// Held for a few instructions at a time (a pointer popped or pushed, or a
// slot carved), for which a std::mutex measured slower, alone and contended;
// a holder that is slow (a new block being mapped, a preempted thread) is
// waited for by yielding.
class KyObjectPoolLock
{
public:
    constexpr KyObjectPoolLock() = default;
    void lock() noexcept
    {
        for (int tries = 0; m_held.exchange(true, std::memory_order_acquire); ++tries) {
            while (m_held.load(std::memory_order_relaxed)) {
                if (++tries > 64)
                    std::this_thread::yield();
            }
        }
    }
    void unlock() noexcept { m_held.store(false, std::memory_order_release); }

private:
    std::atomic<bool> m_held{false};
};

// Constant-initialised and never destroyed, so objects may be made before
// any static constructor runs and freed after every static destructor.
struct KyObjectPoolState
{
    KyObjectPoolLock lock;
    // Per class, whole batches of kThreadCacheBatch free slots, each a chain
    // ended by null, linked through their first slots' nextBatch: a thread
    // takes or gives one at once, without walking its slots, which after a
    // drawing was freed lie all over memory that no cache holds.
    KyObjectPoolFreeSlot* batches[kObjectPoolClassCount] = {};
    // And slots given back one at a time or by an ending thread.
    KyObjectPoolFreeSlot* freeSlots[kObjectPoolClassCount] = {};
    // The part of the newest block not cut into runs or carved yet.
    KyObjectPoolRange block = {};
    KyObjectPoolSpareRun* spareRuns = nullptr;
};

KyObjectPoolState objectPoolState;

struct KyObjectPoolThreadList
{
    KyObjectPoolFreeSlot* first;
    int count;
};

// Plain data with a constant initialiser, so reaching it costs no guard and
// it outlives the thread's other thread-local objects: objects freed by
// later destructors of the thread (static ones on the main thread included)
// still find it, and go to the shared lists once `closed` is set.
struct KyObjectPoolThreadCache
{
    KyObjectPoolThreadList lists[kObjectPoolClassCount];
    KyObjectPoolRange run;
    bool registered;
    bool closed;
};

thread_local KyObjectPoolThreadCache objectPoolThreadCache = {};

size_t objectPoolClassOf(size_t bytes)
{
    return (std::max(bytes, kObjectPoolSmallestSlot) - 1) / kObjectPoolStep;
}

// `address` rounded up to a multiple of `alignment`, a power of two.
uintptr_t objectPoolRoundUp(const char* address, size_t alignment)
{
    return (reinterpret_cast<uintptr_t>(address) + alignment - 1) & ~uintptr_t(alignment - 1);
}

// A new slot of `slotBytes` from `range`; null when it has no room.
void* objectPoolCarveFrom(KyObjectPoolRange& range, size_t slotBytes)
{
    const uintptr_t start = objectPoolRoundUp(range.unused, slotBytes % 16 == 0 ? 16 : kObjectPoolStep);
    if (!range.unused || start + slotBytes > reinterpret_cast<uintptr_t>(range.unusedEnd))
        return nullptr;
    range.unused = reinterpret_cast<char*>(start + slotBytes);
    return reinterpret_cast<void*>(start);
}

// Makes a new block the newest, the rest of the old one staying unused;
// false when the system has no more memory. Called under the lock.
bool objectPoolNewBlock(KyObjectPoolState& pool)
{
    char* block = static_cast<char*>(KyPlatform::AllocatePages(kObjectPoolBlockBytes));
    if (!block)
        return false;
    pool.block = {block, block + kObjectPoolBlockBytes};
    return true;
}

// A new slot of `slotBytes` carved alone from the newest block, or from a
// new block; null when the system has no more memory. Called under the lock.
void* objectPoolCarve(KyObjectPoolState& pool, size_t slotBytes)
{
    if (void* slot = objectPoolCarveFrom(pool.block, slotBytes))
        return slot;
    return objectPoolNewBlock(pool) ? objectPoolCarveFrom(pool.block, slotBytes) : nullptr;
}

// Gives `run` what an ended thread left of its run, else the next whole
// pages of the newest block or of a new one; either holds a slot of any
// class. False when the system has no more memory. Called under the lock.
bool objectPoolTakeRun(KyObjectPoolState& pool, KyObjectPoolRange& run)
{
    if (KyObjectPoolSpareRun* spare = pool.spareRuns) {
        pool.spareRuns = spare->next;
        run = {reinterpret_cast<char*>(spare), spare->end};
        return true;
    }
    uintptr_t start = objectPoolRoundUp(pool.block.unused, kObjectPoolPageBytes);
    if (!pool.block.unused || start + kObjectPoolPageBytes > reinterpret_cast<uintptr_t>(pool.block.unusedEnd)) {
        if (!objectPoolNewBlock(pool))
            return false;
        start = reinterpret_cast<uintptr_t>(pool.block.unused);
    }
    const uintptr_t end = std::min(start + kObjectPoolRunBytes, reinterpret_cast<uintptr_t>(pool.block.unusedEnd));
    run = {reinterpret_cast<char*>(start), reinterpret_cast<char*>(end)};
    pool.block.unused = run.unusedEnd;
    return true;
}

// Keeps the whole pages left of an ending thread's run for the next thread
// that needs a run: the rest of the page it carved last stays unused, as its
// slots go to other threads. A thread carves a batch of slots at a time, so
// that is at most a page per batch. Called under the lock.
void objectPoolKeepSpareRun(KyObjectPoolState& pool, KyObjectPoolRange& run)
{
    const uintptr_t start = objectPoolRoundUp(run.unused, kObjectPoolPageBytes);
    if (run.unused && start + kObjectPoolPageBytes <= reinterpret_cast<uintptr_t>(run.unusedEnd)) {
        auto* spare = new (reinterpret_cast<void*>(start)) KyObjectPoolSpareRun{pool.spareRuns, run.unusedEnd};
        pool.spareRuns = spare;
    }
    run = {};
}

// One slot of `sizeClass` from the shared lists; null when the system has no
// more memory.
void* objectPoolTakeShared(size_t sizeClass)
{
    std::lock_guard<KyObjectPoolLock> guard(objectPoolState.lock);
    KyObjectPoolFreeSlot*& free = objectPoolState.freeSlots[sizeClass];
    KyObjectPoolFreeSlot*& batches = objectPoolState.batches[sizeClass];
    if (!free && batches) {
        // The batch's chain becomes the whole list of single slots.
        free = batches;
        batches = batches->nextBatch;
    }
    if (!free)
        return objectPoolCarve(objectPoolState, (sizeClass + 1) * kObjectPoolStep);
    KyObjectPoolFreeSlot* slot = free;
    free = slot->next;
    return slot;
}

// Hands the chain from `first` to `last` to the shared list of `sizeClass`.
// Called under the lock.
void objectPoolSpliceShared(KyObjectPoolFreeSlot* first, KyObjectPoolFreeSlot* last, size_t sizeClass)
{
    KyObjectPoolFreeSlot*& free = objectPoolState.freeSlots[sizeClass];
    last->next = free;
    free = first;
}

void objectPoolGiveShared(KyObjectPoolFreeSlot* slot, size_t sizeClass)
{
    std::lock_guard<KyObjectPoolLock> guard(objectPoolState.lock);
    objectPoolSpliceShared(slot, slot, sizeClass);
}

// Gives every slot of the thread's lists back to the shared lists and sends
// the thread's later frees there too; runs when the thread ends.
void objectPoolCloseThreadCache() noexcept
{
    KyObjectPoolThreadCache& cache = objectPoolThreadCache;
    std::lock_guard<KyObjectPoolLock> guard(objectPoolState.lock);
    for (size_t sizeClass = 0; sizeClass < kObjectPoolClassCount; ++sizeClass) {
        KyObjectPoolThreadList& list = cache.lists[sizeClass];
        if (!list.first)
            continue;
        KyObjectPoolFreeSlot* last = list.first;
        while (last->next)
            last = last->next;
        objectPoolSpliceShared(list.first, last, sizeClass);
        list = {};
    }
    objectPoolKeepSpareRun(objectPoolState, cache.run);
    cache.closed = true;
}

// Its destructor, run at the thread's end, closes the thread's cache.
struct KyObjectPoolThreadCloser
{
    ~KyObjectPoolThreadCloser() { objectPoolCloseThreadCache(); }
};

// Arranges, once per thread, that the thread's end gives its slots back.
void objectPoolRegisterThread(KyObjectPoolThreadCache& cache)
{
    if (cache.registered)
        return;
    static thread_local KyObjectPoolThreadCloser closer;
    (void)closer;
    cache.registered = true;
}

// Fills the thread's empty list of `sizeClass` with up to kThreadCacheBatch
// slots, a shared batch whole, else single shared slots, then ones freshly
// carved from the thread's run in address order, and takes the first; null
// when the system has no more memory and the list stays empty.
void* objectPoolRefill(KyObjectPoolThreadCache& cache, size_t sizeClass)
{
    objectPoolRegisterThread(cache);
    KyObjectPoolFreeSlot* first = nullptr;
    KyObjectPoolFreeSlot** tail = &first;
    int count = 0;
    {
        std::lock_guard<KyObjectPoolLock> guard(objectPoolState.lock);
        KyObjectPoolFreeSlot*& batches = objectPoolState.batches[sizeClass];
        if (batches) {
            first = batches;
            batches = first->nextBatch;
            cache.lists[sizeClass] = {first->next, kThreadCacheBatch - 1};
            return first;
        }
        KyObjectPoolFreeSlot*& free = objectPoolState.freeSlots[sizeClass];
        for (; free && count < kThreadCacheBatch; ++count) {
            *tail = free;
            tail = &free->next;
            free = free->next;
        }
        const size_t slotBytes = (sizeClass + 1) * kObjectPoolStep;
        for (; count < kThreadCacheBatch; ++count) {
            void* carved = objectPoolCarveFrom(cache.run, slotBytes);
            if (!carved) {
                if (!objectPoolTakeRun(objectPoolState, cache.run))
                    break;
                carved = objectPoolCarveFrom(cache.run, slotBytes);
            }
            auto* slot = static_cast<KyObjectPoolFreeSlot*>(carved);
            *tail = slot;
            tail = &slot->next;
        }
    }
    *tail = nullptr;
    if (!first)
        return nullptr;
    cache.lists[sizeClass] = {first->next, count - 1};
    return first;
}

// Gives the slots past the first kThreadCacheBatch of the thread's list of
// `sizeClass`, kThreadCacheMost in all, back to the shared batches, keeping
// the most recently freed ones, which are the warmest.
void objectPoolDrain(KyObjectPoolThreadList& list, size_t sizeClass)
{
    static_assert(kThreadCacheMost % kThreadCacheBatch == 0, "the slots given back make whole batches");
    constexpr int kBatchesGiven = kThreadCacheMost / kThreadCacheBatch - 1;
    KyObjectPoolFreeSlot* keptLast = list.first;
    for (int kept = 1; kept < kThreadCacheBatch; ++kept)
        keptLast = keptLast->next;
    // Cut into batches while the slots, just freed, are still in the cache.
    KyObjectPoolFreeSlot* firsts[kBatchesGiven];
    KyObjectPoolFreeSlot* last = keptLast;
    for (KyObjectPoolFreeSlot*& batch : firsts) {
        batch = last->next;
        last->next = nullptr;
        last = batch;
        for (int inBatch = 1; inBatch < kThreadCacheBatch; ++inBatch)
            last = last->next;
    }
    last->next = nullptr;
    list.count = kThreadCacheBatch;
    std::lock_guard<KyObjectPoolLock> guard(objectPoolState.lock);
    KyObjectPoolFreeSlot*& batches = objectPoolState.batches[sizeClass];
    for (KyObjectPoolFreeSlot* batch : firsts) {
        batch->nextBatch = batches;
        batches = batch;
    }
}
} // namespace

namespace KyObjectPool
{
void* allocate(size_t bytes)
{
    if (kBypassed || bytes > kLargestPooledSize)
        return ::operator new(bytes);
    const size_t sizeClass = objectPoolClassOf(bytes);
    KyObjectPoolThreadCache& cache = objectPoolThreadCache;
    void* slot;
    if (cache.closed) {
        slot = objectPoolTakeShared(sizeClass);
    } else if (KyObjectPoolFreeSlot* first = cache.lists[sizeClass].first) {
        KyObjectPoolFreeSlot* const next = first->next;
        cache.lists[sizeClass].first = next;
        --cache.lists[sizeClass].count;
        // The next slot of the list is read when it is taken, and freed slots
        // of a drawing made long ago are seldom in the cache: fetched now, it
        // is there by then. (A null pointer is not fetched.)
        __builtin_prefetch(next, 1);
        slot = first;
    } else {
        slot = objectPoolRefill(cache, sizeClass);
    }
    if (!slot)
        throw std::bad_alloc();
    return slot;
}

void release(void* object, size_t bytes) noexcept
{
    if (!object)
        return;
    if (kBypassed || bytes > kLargestPooledSize) {
        ::operator delete(object, bytes);
        return;
    }
    auto* slot = static_cast<KyObjectPoolFreeSlot*>(object);
    const size_t sizeClass = objectPoolClassOf(bytes);
    KyObjectPoolThreadCache& cache = objectPoolThreadCache;
    if (cache.closed) {
        objectPoolGiveShared(slot, sizeClass);
        return;
    }
    // A thread that only frees objects made elsewhere keeps slots too.
    objectPoolRegisterThread(cache);
    KyObjectPoolThreadList& list = cache.lists[sizeClass];
    slot->next = list.first;
    list.first = slot;
    if (++list.count >= kThreadCacheMost)
        objectPoolDrain(list, sizeClass);
}
} // namespace KyObjectPool
