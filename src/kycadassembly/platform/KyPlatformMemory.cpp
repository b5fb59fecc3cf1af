#include "platform/KyPlatformMemory.h"

#include <sys/mman.h>

#include <climits>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace KyPlatform
{
void* AllocatePages(size_t bytes)
{
    if (bytes == 0)
        return nullptr;
    void* block = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED)
        return nullptr;
    return block;
}

void FreePages(void* block, size_t bytes)
{
    if (block && bytes != 0)
        munmap(block, bytes);
}

void* ReservePages(size_t bytes)
{
    if (bytes == 0)
        return nullptr;
    // Addresses without access are not counted against the memory the system
    // commits to, however large.
    void* block = mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    return block == MAP_FAILED ? nullptr : block;
}

bool CommitPages(void* start, size_t bytes)
{
    if (!start || bytes == 0)
        return false;
    if (mprotect(start, bytes, PROT_READ | PROT_WRITE) != 0)
        return false;
    return true;
}

bool KeepHeapTop(size_t bytes)
{
    // ThreadSanitizer's allocator serves malloc, and the C library's setting
    // would keep nothing (AddressSanitizer's refuses the setting itself).
#if defined(__GLIBC__) && !defined(__SANITIZE_THREAD__)
    return bytes <= size_t(INT_MAX) && mallopt(M_TOP_PAD, int(bytes)) == 1;
#else
    (void)bytes;
    return false;
#endif
}
} // namespace KyPlatform
