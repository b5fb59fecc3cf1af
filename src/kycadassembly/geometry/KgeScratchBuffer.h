#pragma once

#include <cstddef>
#include <cstdlib>
#include <new>
#include <type_traits>

// Working storage for the NURBS routines: `N` elements live inside the object,
// larger requests take one heap block that is freed with it, so the common small
// cases allocate nothing. The elements are not initialised.
template <class T, int N>
class KgeScratchBuffer
{
    static_assert(std::is_trivially_copyable<T>::value && std::is_trivially_destructible<T>::value,
                  "scratch elements are raw storage");

public:
    explicit KgeScratchBuffer(int count)
    {
        if (count <= N) {
            m_data = reinterpret_cast<T*>(m_local);
            return;
        }
        m_heap = std::malloc(sizeof(T) * static_cast<size_t>(count));
        m_data = static_cast<T*>(m_heap);
    }
    ~KgeScratchBuffer() { std::free(m_heap); }
    KgeScratchBuffer(const KgeScratchBuffer&) = delete;
    KgeScratchBuffer& operator=(const KgeScratchBuffer&) = delete;

    // Null when the heap block could not be had.
    T* data() { return m_data; }
    bool isValid() const { return m_data != nullptr; }
    T& operator[](int i) { return m_data[i]; }

private:
    alignas(T) unsigned char m_local[sizeof(T) * N];
    void* m_heap = nullptr;
    T* m_data = nullptr;
};
