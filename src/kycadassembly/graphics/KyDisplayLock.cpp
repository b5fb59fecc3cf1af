#include "KyDisplayLock.h"

#include <algorithm>
#include <vector>

namespace
{
// The locks this thread holds shared, once per hold, so that a nested shared
// hold does not wait behind a writer that waits for the outer one.
thread_local std::vector<const KyDisplayLock*> t_sharedHolds;

bool heldSharedHere(const KyDisplayLock* lock)
{
    return std::find(t_sharedHolds.begin(), t_sharedHolds.end(), lock) != t_sharedHolds.end();
}
} // namespace

void KyDisplayLock::lock()
{
    if (isHeldExclusivelyHere()) {
        ++m_depth;
        return;
    }
    m_mutex.lock();
    m_owner.store(std::this_thread::get_id(), std::memory_order_release);
    m_depth = 1;
}

void KyDisplayLock::unlock()
{
    if (--m_depth != 0)
        return;
    m_owner.store(std::thread::id(), std::memory_order_release);
    m_mutex.unlock();
}

void KyDisplayLock::lock_shared()
{
    if (isHeldExclusivelyHere()) {
        ++m_depth;
        return;
    }
    if (!heldSharedHere(this))
        m_mutex.lock_shared();
    t_sharedHolds.push_back(this);
}

void KyDisplayLock::unlock_shared()
{
    if (isHeldExclusivelyHere()) {
        unlock();
        return;
    }
    // The latest hold goes first; the mutex is released with the last one.
    auto last = std::find(t_sharedHolds.rbegin(), t_sharedHolds.rend(), this);
    if (last == t_sharedHolds.rend())
        return;
    t_sharedHolds.erase(std::next(last).base());
    if (!heldSharedHere(this))
        m_mutex.unlock_shared();
}
