/*
 * Sends every allocation entry point, both the free functions and the two allocator classes,
 * straight to the C heap through malloc, free and realloc. The size passed to deallocate and the
 * old size passed to reallocate are ignored.
 */
#include "KyAlloc.h"

#include <cstdlib>

void* _KyAlloc_(size_t size)
{
    return std::malloc(size);
}

void _KyFree_(void* pointer)
{
    std::free(pointer);
}

void* MallocAlloc::allocate(size_t size)
{
    return std::malloc(size);
}

void MallocAlloc::deallocate(void* pointer)
{
    std::free(pointer);
}

void MallocAlloc::deallocate(void* pointer, size_t)
{
    std::free(pointer);
}

void* MallocAlloc::reallocate(void* pointer, size_t, size_t newSize)
{
    return std::realloc(pointer, newSize);
}

MemPoolAlloc::~MemPoolAlloc() = default;

void* MemPoolAlloc::allocate(size_t size)
{
    return std::malloc(size);
}

void MemPoolAlloc::deallocate(void* pointer, size_t)
{
    std::free(pointer);
}

void* MemPoolAlloc::reallocate(void* pointer, size_t, size_t newSize)
{
    return std::realloc(pointer, newSize);
}
