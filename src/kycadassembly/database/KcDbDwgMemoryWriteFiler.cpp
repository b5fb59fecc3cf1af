/*
 * Collects binary values in a heap buffer that the filer owns, grows as needed and frees on
 * destruction. Each typed writer copies its value's bytes in host order through Write, which
 * doubles the buffer when it fills up and caps the total at UINT32_MAX bytes. Data returns the
 * internal buffer without copying, and that pointer is valid only until the next write or the
 * destruction of the filer. GetData gives the caller a separate copy to release with std::free.
 */
#include "KcDbDwgMemoryWriteFiler.h"

#include <cstdlib>
#include <cstring>

// A zero or failed first allocation leaves the capacity at 0, and the first Write then allocates
// by calling realloc on a null pointer.
KcDbDwgMemoryWriteFiler::KcDbDwgMemoryWriteFiler(uint32_t capacity)
    : m_buffer(capacity ? static_cast<char*>(std::malloc(capacity)) : nullptr),
      m_capacity(m_buffer ? capacity : 0), m_written(0)
{
}

KcDbDwgMemoryWriteFiler::~KcDbDwgMemoryWriteFiler()
{
    std::free(m_buffer);
}

Kcad::ErrorStatus KcDbDwgMemoryWriteFiler::Write(const void* data, uint32_t length)
{
    if (length == 0)
        return Kcad::eOk;
    if (!data)
        return Kcad::eInvalidInput;
    // The sum is computed in 64 bits so that m_written + length cannot wrap around before it is
    // compared with the 32-bit limit.
    const uint64_t needed = uint64_t(m_written) + length;
    if (needed > UINT32_MAX)
        return Kcad::eMemoryFilerExhausted;
    if (needed > m_capacity) {
        // Doubling keeps the cost of appends amortized constant, and an empty buffer starts at
        // exactly the size needed. Example: capacity 16, written 14, length 8 gives needed 22 and
        // grown 32.
        uint64_t grown = m_capacity ? uint64_t(m_capacity) * 2 : needed;
        if (grown < needed)
            grown = needed;
        if (grown > UINT32_MAX)
            grown = UINT32_MAX;
        // When realloc fails the old block is left intact, so the filer keeps its earlier contents
        // and size.
        char* buffer = static_cast<char*>(std::realloc(m_buffer, size_t(grown)));
        if (!buffer)
            return Kcad::eMemoryFilerExhausted;
        m_buffer = buffer;
        m_capacity = uint32_t(grown);
    }
    std::memcpy(m_buffer + m_written, data, length);
    m_written += length;
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbDwgMemoryWriteFiler::writeInt8(int8_t value)
{
    return Write(&value, sizeof(value));
}

Kcad::ErrorStatus KcDbDwgMemoryWriteFiler::writeInt16(int16_t value)
{
    return Write(&value, sizeof(value));
}

Kcad::ErrorStatus KcDbDwgMemoryWriteFiler::writeInt32(int32_t value)
{
    return Write(&value, sizeof(value));
}

Kcad::ErrorStatus KcDbDwgMemoryWriteFiler::writeInt64(int64_t value)
{
    return Write(&value, sizeof(value));
}

Kcad::ErrorStatus KcDbDwgMemoryWriteFiler::writeReal(double value)
{
    return Write(&value, sizeof(value));
}

Kcad::ErrorStatus KcDbDwgMemoryWriteFiler::writeColor(const KcCmColor& color)
{
    const uint32_t word = color.color();
    return Write(&word, sizeof(word));
}

Kcad::ErrorStatus KcDbDwgMemoryWriteFiler::writeHardPointerId(const KcDbObjectId& id)
{
    const int64_t value = id.asOldId();
    return Write(&value, sizeof(value));
}

Kcad::ErrorStatus KcDbDwgMemoryWriteFiler::writeVector3d(const KcGeVector3d& value)
{
    // The three components are packed as x, y, z doubles, the layout that readVector3d reads back
    // one at a time.
    const double xyz[3] = {value.x, value.y, value.z};
    return Write(xyz, sizeof(xyz));
}

const void* KcDbDwgMemoryWriteFiler::Data(uint32_t* size) const
{
    if (size)
        *size = m_written;
    return m_buffer;
}

void KcDbDwgMemoryWriteFiler::GetData(void*& data, uint32_t& length) const
{
    // The block passed in is freed first, so data must be null or a block from std::malloc. If
    // nothing has been written or the allocation fails, data comes back null and length comes back
    // 0.
    std::free(data);
    data = nullptr;
    length = 0;
    if (m_written == 0)
        return;
    data = std::malloc(m_written);
    if (!data)
        return;
    std::memcpy(data, m_buffer, m_written);
    length = m_written;
}
