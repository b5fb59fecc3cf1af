/*
 * Reads fixed-size binary values in order from a memory block the caller supplies. Each typed
 * reader forwards to Read, which copies bytes from the current position and moves the position
 * forward only when the copy succeeds, so a failed read leaves the position where it was. Values
 * are copied in host byte order, the same layout the typed writers of the write filer store. The
 * filer keeps the caller's pointer without copying the block, so the block must outlive the filer.
 */
#include "KcDbDwgMemoryReadFiler.h"

#include <cstring>

#include "database/KyUncheckedObjectId.h"

// A null data pointer forces the size to 0, so every read of one byte or more then fails as
// exhausted and never touches memory.
KcDbDwgMemoryReadFiler::KcDbDwgMemoryReadFiler(const void* data, uint32_t size)
    : m_data(static_cast<const char*>(data)), m_size(data ? size : 0), m_position(0)
{
}

KcDbDwgMemoryReadFiler::~KcDbDwgMemoryReadFiler() = default;

Kcad::ErrorStatus KcDbDwgMemoryReadFiler::Read(void* data, uint32_t length)
{
    // Checking against the remaining byte count, not against m_position + length, avoids overflow,
    // because m_position never exceeds m_size. Example: size 10, position 8, length 4 gives 4 > 2
    // and the read fails. A zero length passes this check even when the block is used up.
    if (length > m_size - m_position)
        return Kcad::eMemoryFilerExhausted;
    if (length == 0)
        return Kcad::eOk;
    if (!data)
        return Kcad::eInvalidInput;
    std::memcpy(data, m_data + m_position, length);
    m_position += length;
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbDwgMemoryReadFiler::readInt8(int8_t* value)
{
    return Read(value, sizeof(*value));
}

Kcad::ErrorStatus KcDbDwgMemoryReadFiler::readInt16(int16_t* value)
{
    return Read(value, sizeof(*value));
}

Kcad::ErrorStatus KcDbDwgMemoryReadFiler::readInt32(int32_t* value)
{
    return Read(value, sizeof(*value));
}

Kcad::ErrorStatus KcDbDwgMemoryReadFiler::readInt64(int64_t* value)
{
    return Read(value, sizeof(*value));
}

Kcad::ErrorStatus KcDbDwgMemoryReadFiler::readReal(double* value)
{
    return Read(value, sizeof(*value));
}

Kcad::ErrorStatus KcDbDwgMemoryReadFiler::readColor(KcCmColor& color)
{
    uint32_t word = 0;
    const Kcad::ErrorStatus status = Read(&word, sizeof(word));
    // A failed read still sets the color, to 0, so the caller never sees a stale value.
    color.setColor(status == Kcad::eOk ? word : 0);
    return status;
}

Kcad::ErrorStatus KcDbDwgMemoryReadFiler::readHardPointerId(KcDbObjectId* id)
{
    int64_t value = 0;
    const Kcad::ErrorStatus status = Read(&value, sizeof(value));
    // A null id still consumes the bytes, so the next value stays aligned.
    if (id)
        *id = KyUncheckedObjectId(status == Kcad::eOk ? value : 0);
    return status;
}

Kcad::ErrorStatus KcDbDwgMemoryReadFiler::readVector3d(KcGeVector3d* value)
{
    double xyz[3] = {0.0, 0.0, 0.0};
    for (int i = 0; i < 3; ++i) {
        // Each component is read separately, so a failure on y or z leaves the earlier components
        // already stored and the position already past them.
        const Kcad::ErrorStatus status = Read(&xyz[i], sizeof(double));
        if (status != Kcad::eOk)
            return status;
        if (value)
            (*value)[unsigned(i)] = xyz[i];
    }
    return Kcad::eOk;
}
