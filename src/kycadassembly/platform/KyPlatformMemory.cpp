#include "platform/KyPlatformMemory.h"

#include <sys/mman.h>

namespace KyPlatform
{
void* AllocatePages(size_t bytes)
{
    if (bytes == 0)
        return nullptr;
    void* block = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED)
        return nullptr;
#ifdef MADV_HUGEPAGE
    // Only a request: a system without huge pages keeps small ones.
    madvise(block, bytes, MADV_HUGEPAGE);
#endif
    return block;
}

void FreePages(void* block, size_t bytes)
{
    if (block && bytes != 0)
        munmap(block, bytes);
}
} // namespace KyPlatform
