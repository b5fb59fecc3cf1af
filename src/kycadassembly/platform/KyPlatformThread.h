#pragma once

#include <cstdint>

namespace KyPlatform
{
// The kernel's id of the calling thread (what log lines and crash reports
// print); distinct among the live threads of the process.
uint64_t CurrentThreadId();
} // namespace KyPlatform
