#pragma once

#include <cstdint>

namespace KyKernel
{
// `index` brought into [0, n) by adding or subtracting whole multiples of n;
// n must be positive.
inline int32_t wrapModulo(int32_t index, int32_t n)
{
    index %= n;
    return index < 0 ? index + n : index;
}
} // namespace KyKernel
