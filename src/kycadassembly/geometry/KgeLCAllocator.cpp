#include "geometry/KgeLCAllocator.h"

#include <cstdlib>

namespace
{
// Constant-initialised (constexpr constructor, no dynamic initialiser), so it is
// complete at load; its destructor runs at process exit.
KgeLCAllocator gSharedAllocator;
} // namespace

void* KgeLCAllocator::allocate(int size)
{
    if (size <= 0)
        return nullptr;
    return std::malloc(static_cast<size_t>(size));
}

void KgeLCAllocator::release(void* block)
{
    std::free(block);
}

KgeLCAllocator& kgeSharedAllocator()
{
    return gSharedAllocator;
}
