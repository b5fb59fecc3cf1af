#include "database/KyObjectPool.h"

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
// Each block holds thousands of slots; 2 MiB is one huge page.
constexpr size_t kObjectPoolBlockBytes = size_t(2) << 20;

// A free slot keeps the next free slot of its class in its first bytes.
struct KyObjectPoolFreeSlot
{
    KyObjectPoolFreeSlot* next;
};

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
    KyObjectPoolFreeSlot* freeSlots[kObjectPoolClassCount] = {};
    // The part of the newest block not carved yet.
    char* unused = nullptr;
    char* unusedEnd = nullptr;
};

KyObjectPoolState objectPoolState;

size_t objectPoolClassOf(size_t bytes)
{
    return bytes == 0 ? 0 : (bytes - 1) / kObjectPoolStep;
}

// A new slot of `slotBytes` from the unused part of the newest block, or from
// a new block; null when the system has no more. Called under the lock.
void* objectPoolCarve(KyObjectPoolState& pool, size_t slotBytes)
{
    const size_t alignment = slotBytes % 16 == 0 ? 16 : kObjectPoolStep;
    uintptr_t start = (reinterpret_cast<uintptr_t>(pool.unused) + alignment - 1) & ~uintptr_t(alignment - 1);
    if (!pool.unused || start + slotBytes > reinterpret_cast<uintptr_t>(pool.unusedEnd)) {
        // The rest of the old block, less than one slot, stays unused.
        char* block = static_cast<char*>(KyPlatform::AllocatePages(kObjectPoolBlockBytes));
        if (!block)
            return nullptr;
        pool.unused = block;
        pool.unusedEnd = block + kObjectPoolBlockBytes;
        start = reinterpret_cast<uintptr_t>(block);
    }
    pool.unused = reinterpret_cast<char*>(start + slotBytes);
    return reinterpret_cast<void*>(start);
}
} // namespace

namespace KyObjectPool
{
void* allocate(size_t bytes)
{
    if (kBypassed || bytes > kLargestPooledSize)
        return ::operator new(bytes);
    const size_t sizeClass = objectPoolClassOf(bytes);
    void* slot = nullptr;
    {
        std::lock_guard<KyObjectPoolLock> guard(objectPoolState.lock);
        KyObjectPoolFreeSlot*& free = objectPoolState.freeSlots[sizeClass];
        if (free) {
            slot = free;
            free = free->next;
        } else {
            slot = objectPoolCarve(objectPoolState, (sizeClass + 1) * kObjectPoolStep);
        }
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
    std::lock_guard<KyObjectPoolLock> guard(objectPoolState.lock);
    KyObjectPoolFreeSlot*& free = objectPoolState.freeSlots[objectPoolClassOf(bytes)];
    slot->next = free;
    free = slot;
}
} // namespace KyObjectPool
