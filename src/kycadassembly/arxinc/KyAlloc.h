#pragma once

#include <cstddef>

#include "KyExport.h"

// Plain allocation on the engine's C heap, for extension code and plug-ins
// that hand memory to the engine or receive it from it.
// thread: any.

// malloc(size); null when it fails. Freed with _KyFree_.
KYCAD_API void* _KyAlloc_(size_t size);
// free(pointer); nothing for null.
KYCAD_API void _KyFree_(void* pointer);

// malloc, free and realloc behind static operations.
class KYCAD_API MallocAlloc
{
public:
    static void* allocate(size_t size);
    static void deallocate(void* pointer);
    static void deallocate(void* pointer, size_t size);
    // realloc(pointer, newSize); the old size is not read.
    static void* reallocate(void* pointer, size_t oldSize, size_t newSize);
};

// The same operations under a second name; it keeps no pool and has no objects.
class KYCAD_API MemPoolAlloc
{
public:
    virtual ~MemPoolAlloc();
    static void* allocate(size_t size);
    static void deallocate(void* pointer, size_t size);
    static void* reallocate(void* pointer, size_t oldSize, size_t newSize);

private:
    MemPoolAlloc() = default;
};
