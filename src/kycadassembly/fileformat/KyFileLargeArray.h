#pragma once

#include <cstddef>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

#include "platform/KyPlatformMemory.h"

// A growing array of plain values for the tables a whole drawing fills while
// it is saved: its blocks come from the system zeroed (see
// KyPlatform::AllocatePages), and growth copies the values into a block
// twice as large. A block that cannot be had throws
// std::bad_alloc, as a vector's would.
// thread: one owner.
template <typename T>
class KyFileLargeArray
{
    static_assert(std::is_trivially_copyable<T>::value, "values are moved as bytes");

public:
    KyFileLargeArray() = default;
    ~KyFileLargeArray() { KyPlatform::FreePages(m_data, m_capacity * sizeof(T)); }
    KyFileLargeArray(const KyFileLargeArray&) = delete;
    KyFileLargeArray& operator=(const KyFileLargeArray&) = delete;

    // Room for `count` values; what is there stays.
    void reserve(size_t count)
    {
        if (count > m_capacity)
            moveTo(count);
    }
    // `count` values of all zero bytes in place of what was there.
    void assignZeroed(size_t count)
    {
        KyPlatform::FreePages(m_data, m_capacity * sizeof(T));
        m_data = nullptr;
        m_size = m_capacity = 0;
        if (count != 0)
            moveTo(count);
        m_size = count;
    }
    void push_back(const T& value)
    {
        if (m_size == m_capacity)
            moveTo(m_capacity < kLeastCapacity ? kLeastCapacity : 2 * m_capacity);
        m_data[m_size++] = value;
    }
    void clear() { m_size = 0; }
    void swap(KyFileLargeArray& other)
    {
        std::swap(m_data, other.m_data);
        std::swap(m_size, other.m_size);
        std::swap(m_capacity, other.m_capacity);
    }

    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    T* data() { return m_data; }
    const T* data() const { return m_data; }
    T& operator[](size_t i) { return m_data[i]; }
    const T& operator[](size_t i) const { return m_data[i]; }
    const T* begin() const { return m_data; }
    const T* end() const { return m_data + m_size; }

private:
    // A block below this size is not worth a system call.
    static constexpr size_t kLeastCapacity = 4096 / sizeof(T) ? 4096 / sizeof(T) : 1;

    void moveTo(size_t capacity)
    {
        if (capacity > size_t(-1) / sizeof(T))
            throw std::bad_alloc();
        T* block = static_cast<T*>(KyPlatform::AllocatePages(capacity * sizeof(T)));
        if (!block)
            throw std::bad_alloc();
        if (m_size != 0)
            std::memcpy(static_cast<void*>(block), m_data, m_size * sizeof(T));
        KyPlatform::FreePages(m_data, m_capacity * sizeof(T));
        m_data = block;
        m_capacity = capacity;
    }

    T* m_data = nullptr;
    size_t m_size = 0;
    size_t m_capacity = 0;
};
