#pragma once

#include <cstdint>
#include <cstring>

// Byte images of kernel objects: values are copied at a moving cursor with no
// alignment, in the machine's little-endian order.
namespace KyKernel
{
inline void writeInt32(unsigned char*& cursor, int32_t value)
{
    std::memcpy(cursor, &value, sizeof(value));
    cursor += sizeof(value);
}

inline void writeDouble(unsigned char*& cursor, double value)
{
    std::memcpy(cursor, &value, sizeof(value));
    cursor += sizeof(value);
}
} // namespace KyKernel
