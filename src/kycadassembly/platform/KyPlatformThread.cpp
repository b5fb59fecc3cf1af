/*
 * Returns the calling thread's kernel id from gettid, widened to 64 bits.
 */
#include "platform/KyPlatformThread.h"

#include <unistd.h>

namespace KyPlatform
{
uint64_t CurrentThreadId()
{
    return uint64_t(::gettid());
}
} // namespace KyPlatform
