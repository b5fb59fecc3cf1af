#pragma once

#include <cstddef>

// The memory of database objects (KcDbObject and every class derived from
// it, the host's included): size classes in steps of 8 bytes up to
// kLargestPooledSize, each with a free list, over slots carved from large
// blocks of KyPlatform::AllocatePages. A slot costs its size rounded up to 8
// bytes, at least 16, and no header, and the blocks come as zeroed pages (see
// KyPlatform::AllocatePages). Larger requests go to the global operator new.
//
// A freed slot goes on the free list of its class and is handed out again
// first (last in, first out), as malloc reuses memory; nothing relies on an
// address coming back or not. The blocks are never given back to the system:
// a process keeps the most memory its objects ever took at once, ready for
// the objects it makes next.
//
// A slot is aligned to 16 bytes when its size is a multiple of 16, else to 8,
// which suits every type whose alignment is at most 16.
//
// Under AddressSanitizer or LeakSanitizer (and MemorySanitizer) the pool
// stands aside and every request goes to the global operator new and delete,
// so that those tools still see each object's memory: its leaks, double
// frees and uses after free. ThreadSanitizer watches the pool itself: its
// per-thread caches and their hand-back are the code it must check.
// Each thread keeps a few dozen free slots per class of its own, taken from
// and given back to the shared lists in batches under the pool's lock, so
// threads making objects at once seldom meet, and carves its fresh slots from
// pages of its own; a thread's slots go back to the shared lists when it
// ends. An object may be freed on any thread.
// thread: any.
namespace KyObjectPool
{
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kBypassed = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer) || __has_feature(memory_sanitizer)
constexpr bool kBypassed = true;
#else
constexpr bool kBypassed = false;
#endif
#else
constexpr bool kBypassed = false;
#endif

// The largest object size that has a size class of its own.
constexpr size_t kLargestPooledSize = 256;

// At least `bytes` bytes for one object; throws std::bad_alloc when they
// cannot be had. Sizes under 16 (0 too) are served as 16.
void* allocate(size_t bytes);
// Gives back `object`, which allocate returned for the same `bytes`. Null is
// ignored.
void release(void* object, size_t bytes) noexcept;
} // namespace KyObjectPool
