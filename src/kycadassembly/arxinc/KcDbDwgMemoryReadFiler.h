#pragma once

#include <cstdint>

#include "KcCmColor.h"
#include "KcDbObjectId.h"
#include "KcGeVector3d.h"
#include "KcadErrorStatus.h"
#include "KyExport.h"

// Reads the values that KcDbDwgMemoryWriteFiler lays out, from the caller's
// bytes. A read with too few bytes left answers 360 and leaves its value
// untouched, except where noted. Not a KcDbDwgFiler.
class KYCAD_API KcDbDwgMemoryReadFiler
{
public:
    // lifetime: `data` must outlive the filer; it is not copied or freed.
    KcDbDwgMemoryReadFiler(const void* data, uint32_t size);
    virtual ~KcDbDwgMemoryReadFiler();
    KcDbDwgMemoryReadFiler(const KcDbDwgMemoryReadFiler&) = delete;
    KcDbDwgMemoryReadFiler& operator=(const KcDbDwgMemoryReadFiler&) = delete;

    // Copies the next `length` bytes; 360 with nothing copied when fewer remain.
    Kcad::ErrorStatus Read(void* data, uint32_t length);
    Kcad::ErrorStatus readInt8(int8_t* value);
    Kcad::ErrorStatus readInt16(int16_t* value);
    Kcad::ErrorStatus readInt32(int32_t* value);
    Kcad::ErrorStatus readInt64(int64_t* value);
    Kcad::ErrorStatus readReal(double* value);
    // Sets the colour's first word; with fewer than 4 bytes left it sets the
    // word to 0 and answers 360.
    Kcad::ErrorStatus readColor(KcCmColor& color);
    // With fewer than 8 bytes left the id becomes null and the answer is 360.
    Kcad::ErrorStatus readHardPointerId(KcDbObjectId* id);
    // x, y and z one after the other; a shortage answers 360 with the
    // components read so far stored.
    Kcad::ErrorStatus readVector3d(KcGeVector3d* value);

private:
    const char* m_data;
    uint32_t m_size;
    uint32_t m_position;
};
