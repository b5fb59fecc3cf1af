#pragma once

#include <cstddef>

// Large blocks of memory taken from the system directly rather than from the
// C heap: they come zeroed, cost no time until their pages are first touched,
// and are backed by huge pages where the system offers them on request, so
// that filling tens of megabytes takes few page faults. Nothing depends on
// huge pages being there.
namespace KyPlatform
{
// At least `bytes` zeroed bytes; null when they cannot be had or `bytes` is 0.
void* AllocatePages(size_t bytes);
// Gives back a block of AllocatePages with the size it was asked for.
void FreePages(void* block, size_t bytes);
// A range of `bytes` addresses that no memory backs yet and that may not be
// touched; null when the address space cannot be had or `bytes` is 0. Never
// given back.
void* ReservePages(size_t bytes);
// Makes `bytes` from `start`, a page boundary inside a reserved range, zeroed
// memory that may be read and written; false when the system refuses.
bool CommitPages(void* start, size_t bytes);
// Has the C heap keep `bytes` of free memory at its top when it gives memory
// back to the system, and ask for as much more whenever it grows, so that a
// caller that frees and takes the same large amount again and again finds it
// still there instead of faulting every page in anew. Process-wide; false
// where the C library has no such setting.
bool KeepHeapTop(size_t bytes);
} // namespace KyPlatform
