#pragma once

#include <cstdint>

#include "KcCmColor.h"
#include "KcDbObjectId.h"
#include "KcGeVector3d.h"
#include "KcadErrorStatus.h"
#include "KyExport.h"

// Values written back to back into a byte buffer, untagged, each in the
// machine's little-endian form: Int8 1 byte, Int16 2, Int32 4, Int64 8, Real 8,
// Color 4 (the colour's first word), HardPointerId 8, Vector3d 24. The buffer
// grows (doubling) when a write passes its capacity; a write that cannot grow
// it answers 360 and writes nothing. Not a KcDbDwgFiler.
class KYCAD_API KcDbDwgMemoryWriteFiler
{
public:
    explicit KcDbDwgMemoryWriteFiler(uint32_t capacity);
    virtual ~KcDbDwgMemoryWriteFiler();
    KcDbDwgMemoryWriteFiler(const KcDbDwgMemoryWriteFiler&) = delete;
    KcDbDwgMemoryWriteFiler& operator=(const KcDbDwgMemoryWriteFiler&) = delete;

    Kcad::ErrorStatus Write(const void* data, uint32_t length);
    Kcad::ErrorStatus writeInt8(int8_t value);
    Kcad::ErrorStatus writeInt16(int16_t value);
    Kcad::ErrorStatus writeInt32(int32_t value);
    Kcad::ErrorStatus writeInt64(int64_t value);
    Kcad::ErrorStatus writeReal(double value);
    Kcad::ErrorStatus writeColor(const KcCmColor& color);
    Kcad::ErrorStatus writeHardPointerId(const KcDbObjectId& id);
    Kcad::ErrorStatus writeVector3d(const KcGeVector3d& value);

    // The buffer itself and, when `size` is given, the number of bytes written.
    // lifetime: until the next write or the filer's end.
    const void* Data(uint32_t* size = nullptr) const;
    // Frees what `data` points to (C heap) when not null, then hands out a
    // fresh copy of the written bytes (null when none) and their number.
    // lifetime: the copy belongs to the caller, who frees it with free().
    void GetData(void*& data, uint32_t& length) const;

private:
    char* m_buffer;
    uint32_t m_capacity;
    uint32_t m_written;
};
