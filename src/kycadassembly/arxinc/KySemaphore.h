#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "KyExport.h"

// A counting semaphore: wait takes one unit, blocking while none is left;
// notify gives one back and wakes one waiter.
class KYCAD_API KySemaphore
{
public:
    explicit KySemaphore(int64_t count = 0) : m_count(count) {}
    KySemaphore(const KySemaphore&) = delete;
    KySemaphore& operator=(const KySemaphore&) = delete;

    void wait();
    void notify();

private:
    int64_t m_count;
    int64_t m_wakeups = 0;
    std::mutex m_mutex;
    std::condition_variable m_condition;
};
