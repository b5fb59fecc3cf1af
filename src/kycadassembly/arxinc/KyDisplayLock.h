#pragma once

#include <atomic>
#include <cstdint>
#include <shared_mutex>
#include <thread>

#include "KyExport.h"

// The lock of one display handle, which guards its graphic-unit store.
//
// Exclusive: every change of the store (building, filing, removing, reset,
// move, rebuild, vertex-pool changes), every query that stamps units or
// relinks them into a result list (held by the result object until it is
// deleted), and the collection of a paint. Shared: the fast-exit query, which
// writes nothing.
//
// A thread that holds the lock exclusively takes it again, in either form,
// without waiting (the count goes up and down); a thread that holds it shared
// may take it shared again. A thread that holds it shared must never ask for
// it exclusively: that would wait for itself. Release what you hold (result
// objects included) before waiting on another thread.
//
// Not copied. thread: any; each hold is released by the thread that took it.
class KYCAD_API KyDisplayLock
{
public:
    KyDisplayLock() = default;
    ~KyDisplayLock() = default;
    KyDisplayLock(const KyDisplayLock&) = delete;
    KyDisplayLock& operator=(const KyDisplayLock&) = delete;

    // Exclusive hold; at once when this thread holds it exclusively already.
    void lock();
    void unlock();
    // Shared hold; at once when this thread holds it in either form already.
    void lock_shared();
    void unlock_shared();
    // Whether this thread holds the lock exclusively.
    bool isHeldExclusivelyHere() const { return m_owner.load(std::memory_order_acquire) == std::this_thread::get_id(); }

    // Scoped holds of a lock that may be null (a store without a display
    // handle has no lock): nothing is taken then.
    class KYCAD_API Exclusive
    {
    public:
        explicit Exclusive(KyDisplayLock* lock) : m_lock(lock)
        {
            if (m_lock)
                m_lock->lock();
        }
        ~Exclusive()
        {
            if (m_lock)
                m_lock->unlock();
        }
        Exclusive(const Exclusive&) = delete;
        Exclusive& operator=(const Exclusive&) = delete;

    private:
        KyDisplayLock* m_lock;
    };
    class KYCAD_API Shared
    {
    public:
        explicit Shared(KyDisplayLock* lock) : m_lock(lock)
        {
            if (m_lock)
                m_lock->lock_shared();
        }
        ~Shared()
        {
            if (m_lock)
                m_lock->unlock_shared();
        }
        Shared(const Shared&) = delete;
        Shared& operator=(const Shared&) = delete;

    private:
        KyDisplayLock* m_lock;
    };

private:
    std::shared_mutex m_mutex;
    // The thread that holds the lock exclusively; no thread while none does.
    std::atomic<std::thread::id> m_owner{};
    // Nested exclusive holds of the owner; only the owner touches it.
    uint32_t m_depth = 0;
};
