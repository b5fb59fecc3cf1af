#pragma once

#include <cstddef>

// Large blocks of memory taken from the system directly rather than from the
// C heap: they come zeroed and cost no time until their pages are first
// touched. They are not asked to be huge pages: where the system makes huge
// pages only on request, the first touch of each one waits while the system
// finds and clears 2 MiB, which took several times as long per byte as small
// pages (a fresh process filling 256 MiB: 0.5 to 0.9 s against 0.1 to 0.2 s),
// and later passes over the memory ran no faster. A system that backs all
// memory with huge pages still does so here.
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
// where the C library has no such setting, or does not serve malloc (under
// the sanitizers).
bool KeepHeapTop(size_t bytes);
} // namespace KyPlatform
