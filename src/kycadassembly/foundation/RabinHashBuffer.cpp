/*
 * Remembers the Rabin hash of each string in a map guarded by a per-object mutex, computing a
 * value only on the first request. A process-wide instance lives in a function-local slot with its
 * own mutex, so creating and destroying it does not race with itself.
 */
#include "RabinHashBuffer.h"

#include "RabinHashFunction32.h"

namespace
{
std::mutex& instanceMutex()
{
    static std::mutex m;
    return m;
}

RabinHashBuffer*& instanceSlot()
{
    static RabinHashBuffer* instance = nullptr;
    return instance;
}
} // namespace

RabinHashBuffer::~RabinHashBuffer() = default;

RabinHashBuffer::RabinHashBuffer(const RabinHashBuffer& other)
{
    // Only the source is locked; the object being built is not yet visible elsewhere.
    std::lock_guard<std::mutex> lock(other.m_mutex);
    m_hashes = other.m_hashes;
}

RabinHashBuffer& RabinHashBuffer::operator=(const RabinHashBuffer& other)
{
    if (this != &other) {
        // std::scoped_lock takes both mutexes without deadlock even when two threads assign two
        // buffers to each other crosswise.
        std::scoped_lock lock(m_mutex, other.m_mutex);
        m_hashes = other.m_hashes;
    }
    return *this;
}

RabinHashBuffer* RabinHashBuffer::getInstance()
{
    std::lock_guard<std::mutex> lock(instanceMutex());
    RabinHashBuffer*& instance = instanceSlot();
    if (!instance)
        instance = new RabinHashBuffer();
    return instance;
}

// Deletes the shared instance; no thread may still use a pointer obtained earlier, and the next
// getInstance creates an empty one.
void RabinHashBuffer::destoryInstance()
{
    std::lock_guard<std::mutex> lock(instanceMutex());
    delete instanceSlot();
    instanceSlot() = nullptr;
}

int32_t RabinHashBuffer::hash(const std::string& text)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_hashes.find(text);
    if (found != m_hashes.end())
        return found->second;
    // One function object, built on the first miss, serves all instances; the result equals
    // KyT::getStringHash for the same text.
    static const RabinHashFunction32 function(1);
    const int32_t value = int32_t(function.hash(text.data(), 0, int32_t(text.size()), 0));
    m_hashes.emplace(text, value);
    return value;
}
