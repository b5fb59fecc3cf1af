/*
 * Counting semaphore: a negative m_count is the number of waiters, and m_wakeups holds releases
 * not yet taken, so each notify lets exactly one waiter through and spurious wakeups keep waiting.
 */
#include "KySemaphore.h"

void KySemaphore::wait()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (--m_count < 0) {
        m_condition.wait(lock, [this] { return m_wakeups >= 1; });
        --m_wakeups;
    }
}

void KySemaphore::notify()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (++m_count <= 0) {
        ++m_wakeups;
        m_condition.notify_one();
    }
}
