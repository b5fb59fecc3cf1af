// The counting filer (KyStatisticsFiler): every write adds the bytes
// KyFileFiler would store for it, and every non-null id written is kept, so
// that a custom record can state its data's length and references before the
// data itself (KyFileKcDbObject::writeCustomBlock and the pieces of a custom
// record). Nothing is written and every call answers eOk.
// Invariants: each count must equal the width KyFileFiler.h gives for the
// same call, in the same coordinate modes (4- or 8-byte reals, 2-D points),
// taken from the stream when the filer is made: a count that drifts from the
// real filer stores a wrong length, by which the reader skips or checks data.
// Strings count through KyFileFiler::storedStringLength, ids as 8-byte keys.
// Reads give zero values and count as their write twins, strings and chunks
// excepted.
#include "fileformat/KyStatisticsFiler.h"

#include <cstring>

#include "KcDbHandle.h"
#include "KcDbObject.h"
#include "KyIdListDirectObject.h"
#include "fileformat/KyFileContext.h"
#include "fileformat/KyFileFiler.h"
#include "fileformat/KyStream.h"

namespace
{
constexpr int32_t kKeyBytes = 8;

// The context's current stream may itself be null, and the constructor allows for that.
KyStream* streamOrCurrent(KyStream* stream)
{
    return stream ? stream : KyFileContext::current().stream;
}
} // namespace

KyStatisticsFiler::KyStatisticsFiler(KyStream* stream, int entityFileVersion, int16_t entityVersion)
    : KcDbDwgFiler(KcDb::kFileFiler, KcDb::KcDbKyEntityFileVersion(entityFileVersion), entityVersion)
{
    KyStream* modes = streamOrCurrent(stream);
    // Float coordinates with 2-D points give m_real 4 and m_point3d 2 * 4 = 8; neither option
    // gives 8 and 24. With no stream at all, both fall back to 8-byte reals and three coordinates.
    m_real = modes && modes->floatCoordinates() ? 4 : 8;
    m_point3d = (modes && modes->twoDimensional() ? 2 : 3) * m_real;
}

KyStatisticsFiler::~KyStatisticsFiler() = default;

uint32_t KyStatisticsFiler::getReferencedHandles(std::vector<int64_t>& handles) const
{
    // The handle keeps its default value when the object cannot be opened, so each id appends
    // exactly one entry and the new entries line up with referencedIds() index for index, repeats
    // included.
    for (const KcDbObjectId& id : m_referencedIds) {
        KyIdListDirectReadObject reader(id);
        KcDbHandle handle;
        if (reader.object())
            reader.object()->getAcDbHandle(handle);
        handles.push_back(int64_t(handle.value()));
    }
    // This is the number of kept ids, not the size of `handles`, which keeps whatever it held
    // before the call.
    return uint32_t(m_referencedIds.size());
}

// Shared by the reads whose write twin adds a fixed width. It adds that width even when `value` is
// null, and otherwise value-initialises the target.
template <typename T>
Kcad::ErrorStatus KyStatisticsFiler::countRead(T* value, int32_t bytes)
{
    m_byteCount += bytes;
    if (value)
        *value = T{};
    return Kcad::eOk;
}

// A null id still costs a key width, so the count does not depend on whether an id is set. Only
// non-null ids enter the list.
Kcad::ErrorStatus KyStatisticsFiler::countId(const KcDbObjectId& id)
{
    m_byteCount += kKeyBytes;
    if (!id.isNull())
        m_referencedIds.push_back(id);
    return Kcad::eOk;
}

Kcad::ErrorStatus KyStatisticsFiler::countString(const char* text, size_t length)
{
    // A fixed 2 bytes plus the stored length: a text whose stored length is 5 adds 7.
    m_byteCount += 2 + KyFileFiler::storedStringLength(text, length);
    return Kcad::eOk;
}

Kcad::ErrorStatus KyStatisticsFiler::readInt(int* value)
{
    return countRead(value, 4);
}

Kcad::ErrorStatus KyStatisticsFiler::writeInt(int)
{
    m_byteCount += 4;
    return Kcad::eOk;
}

// This read takes a reference rather than a pointer, so it cannot go through countRead and nulls
// the id itself.
Kcad::ErrorStatus KyStatisticsFiler::readObjectId(KcDbObjectId& id)
{
    id.setNull();
    m_byteCount += kKeyBytes;
    return Kcad::eOk;
}

Kcad::ErrorStatus KyStatisticsFiler::writeObjectId(const KcDbObjectId& id)
{
    return countId(id);
}

Kcad::ErrorStatus KyStatisticsFiler::readVector3d(KcGeVector3d* value)
{
    return countRead(value, 3 * m_real);
}

Kcad::ErrorStatus KyStatisticsFiler::writeVector3d(const KcGeVector3d&)
{
    m_byteCount += 3 * m_real;
    return Kcad::eOk;
}

Kcad::ErrorStatus KyStatisticsFiler::readVector2d(KcGeVector2d* value)
{
    return countRead(value, 2 * m_real);
}

Kcad::ErrorStatus KyStatisticsFiler::writeVector2d(const KcGeVector2d&)
{
    m_byteCount += 2 * m_real;
    return Kcad::eOk;
}

Kcad::ErrorStatus KyStatisticsFiler::readPoint3d(KcGePoint3d* value)
{
    return countRead(value, m_point3d);
}

Kcad::ErrorStatus KyStatisticsFiler::writePoint3d(const KcGePoint3d&)
{
    m_byteCount += m_point3d;
    return Kcad::eOk;
}

// Always three coordinates, even in 2-D mode, unlike readPoint3d.
Kcad::ErrorStatus KyStatisticsFiler::read3dPoint3d(KcGePoint3d* value)
{
    return countRead(value, 3 * m_real);
}

Kcad::ErrorStatus KyStatisticsFiler::write3dPoint3d(const KcGePoint3d&)
{
    m_byteCount += 3 * m_real;
    return Kcad::eOk;
}

Kcad::ErrorStatus KyStatisticsFiler::readLong(int32_t* value)
{
    return countRead(value, 4);
}

Kcad::ErrorStatus KyStatisticsFiler::writeLong(int32_t)
{
    m_byteCount += 4;
    return Kcad::eOk;
}

Kcad::ErrorStatus KyStatisticsFiler::readHardOwnershipId(KcDbHardOwnershipId* id)
{
    return countRead(id, kKeyBytes);
}

Kcad::ErrorStatus KyStatisticsFiler::writeHardOwnershipId(const KcDbHardOwnershipId& id)
{
    return countId(id);
}

Kcad::ErrorStatus KyStatisticsFiler::readSoftOwnershipId(KcDbSoftOwnershipId* id)
{
    return countRead(id, kKeyBytes);
}

Kcad::ErrorStatus KyStatisticsFiler::writeSoftOwnershipId(const KcDbSoftOwnershipId& id)
{
    return countId(id);
}

Kcad::ErrorStatus KyStatisticsFiler::readHardPointerId(KcDbHardPointerId* id)
{
    return countRead(id, kKeyBytes);
}

Kcad::ErrorStatus KyStatisticsFiler::writeHardPointerId(const KcDbHardPointerId& id)
{
    return countId(id);
}

Kcad::ErrorStatus KyStatisticsFiler::readSoftPointerId(KcDbSoftPointerId* id)
{
    return countRead(id, kKeyBytes);
}

Kcad::ErrorStatus KyStatisticsFiler::writeSoftPointerId(const KcDbSoftPointerId& id)
{
    return countId(id);
}

// The colour is left as the caller passed it, and the width is a fixed 4 bytes whatever the
// coordinate mode.
Kcad::ErrorStatus KyStatisticsFiler::readColor(KcCmColor&)
{
    m_byteCount += 4;
    return Kcad::eOk;
}

Kcad::ErrorStatus KyStatisticsFiler::writeColor(const KcCmColor&)
{
    m_byteCount += 4;
    return Kcad::eOk;
}

// A double is 8 bytes even in float mode, whereas readReal follows m_real.
Kcad::ErrorStatus KyStatisticsFiler::readDouble(double* value)
{
    return countRead(value, 8);
}

Kcad::ErrorStatus KyStatisticsFiler::writeDouble(double)
{
    m_byteCount += 8;
    return Kcad::eOk;
}

Kcad::ErrorStatus KyStatisticsFiler::readFloat(float* value)
{
    return countRead(value, 4);
}

Kcad::ErrorStatus KyStatisticsFiler::writeFloat(float)
{
    m_byteCount += 4;
    return Kcad::eOk;
}

Kcad::ErrorStatus KyStatisticsFiler::readReal(double* value)
{
    return countRead(value, m_real);
}

Kcad::ErrorStatus KyStatisticsFiler::writeReal(double)
{
    m_byteCount += m_real;
    return Kcad::eOk;
}

// Unlike the other reads, the string reads add nothing to the count.
Kcad::ErrorStatus KyStatisticsFiler::readString(KyStringA& value)
{
    value.clear();
    return Kcad::eOk;
}

Kcad::ErrorStatus KyStatisticsFiler::readString(const char*& value)
{
    // The text is a string literal, so the caller must neither free nor change it.
    value = "";
    return Kcad::eOk;
}

Kcad::ErrorStatus KyStatisticsFiler::readString(char** value)
{
    if (value)
        *value = nullptr;
    return Kcad::eOk;
}

Kcad::ErrorStatus KyStatisticsFiler::writeString(const KyStringA& value)
{
    return countString(value.c_str(), value.size());
}

Kcad::ErrorStatus KyStatisticsFiler::writeString(const char* value)
{
    // A null text is counted as the empty text of length 0.
    return countString(value, value ? std::strlen(value) : 0);
}

Kcad::ErrorStatus KyStatisticsFiler::readStringVar(KyStringVariable& value)
{
    value.clear();
    return Kcad::eOk;
}

Kcad::ErrorStatus KyStatisticsFiler::writeStringVar(const KyStringVariable& value)
{
    // A missing buffer or a length of 0 or less counts as the empty text. Otherwise the length
    // stops at the first NUL within m_nLength: "ab\0cd" with m_nLength 5 counts as length 2.
    if (!value.m_pStr || value.m_nLength <= 0)
        return countString("", 0);
    return countString(value.m_pStr, strnlen(value.m_pStr, size_t(value.m_nLength)));
}

Kcad::ErrorStatus KyStatisticsFiler::readScale3d(KcGeScale3d* value)
{
    // Three reals like writeScale3d; the zero scale is built explicitly rather than
    // value-initialised.
    m_byteCount += 3 * m_real;
    if (value)
        *value = KcGeScale3d(0.0, 0.0, 0.0);
    return Kcad::eOk;
}

Kcad::ErrorStatus KyStatisticsFiler::writeScale3d(const KcGeScale3d&)
{
    m_byteCount += 3 * m_real;
    return Kcad::eOk;
}

Kcad::ErrorStatus KyStatisticsFiler::readPoint2d(KcGePoint2d* value)
{
    return countRead(value, 2 * m_real);
}

Kcad::ErrorStatus KyStatisticsFiler::writePoint2d(const KcGePoint2d&)
{
    m_byteCount += 2 * m_real;
    return Kcad::eOk;
}

Kcad::ErrorStatus KyStatisticsFiler::readInt32(int32_t* value)
{
    return countRead(value, 4);
}

Kcad::ErrorStatus KyStatisticsFiler::writeInt32(int32_t)
{
    m_byteCount += 4;
    return Kcad::eOk;
}

Kcad::ErrorStatus KyStatisticsFiler::readInt64(int64_t* value)
{
    return countRead(value, 8);
}

Kcad::ErrorStatus KyStatisticsFiler::writeInt64(int64_t)
{
    m_byteCount += 8;
    return Kcad::eOk;
}

Kcad::ErrorStatus KyStatisticsFiler::readUInt64(uint64_t* value)
{
    return countRead(value, 8);
}

Kcad::ErrorStatus KyStatisticsFiler::writeUInt64(uint64_t)
{
    m_byteCount += 8;
    return Kcad::eOk;
}

Kcad::ErrorStatus KyStatisticsFiler::readInt16(int16_t* value)
{
    return countRead(value, 2);
}

Kcad::ErrorStatus KyStatisticsFiler::writeInt16(int16_t)
{
    m_byteCount += 2;
    return Kcad::eOk;
}

Kcad::ErrorStatus KyStatisticsFiler::readUInt32(uint32_t* value)
{
    return countRead(value, 4);
}

Kcad::ErrorStatus KyStatisticsFiler::writeUInt32(uint32_t)
{
    m_byteCount += 4;
    return Kcad::eOk;
}

Kcad::ErrorStatus KyStatisticsFiler::readUInt16(uint16_t* value)
{
    return countRead(value, 2);
}

Kcad::ErrorStatus KyStatisticsFiler::writeUInt16(uint16_t)
{
    m_byteCount += 2;
    return Kcad::eOk;
}

Kcad::ErrorStatus KyStatisticsFiler::readUInt8(uint8_t* value)
{
    return countRead(value, 1);
}

Kcad::ErrorStatus KyStatisticsFiler::writeUInt8(uint8_t)
{
    m_byteCount += 1;
    return Kcad::eOk;
}

Kcad::ErrorStatus KyStatisticsFiler::readInt8(int8_t* value)
{
    return countRead(value, 1);
}

Kcad::ErrorStatus KyStatisticsFiler::writeInt8(int8_t)
{
    m_byteCount += 1;
    return Kcad::eOk;
}

Kcad::ErrorStatus KyStatisticsFiler::readBool(bool* value)
{
    return countRead(value, 1);
}

Kcad::ErrorStatus KyStatisticsFiler::writeBool(bool)
{
    m_byteCount += 1;
    return Kcad::eOk;
}

Kcad::ErrorStatus KyStatisticsFiler::readBoolean(bool* value)
{
    return countRead(value, 1);
}

Kcad::ErrorStatus KyStatisticsFiler::writeBoolean(bool)
{
    m_byteCount += 1;
    return Kcad::eOk;
}

Kcad::ErrorStatus KyStatisticsFiler::readBChunk(mds_binary* value)
{
    if (value) {
        value->clen = 0;
        value->buf = nullptr;
    }
    return Kcad::eOk;
}

Kcad::ErrorStatus KyStatisticsFiler::writeBChunk(const mds_binary& value)
{
    // A 4-byte length plus the payload. A null buffer counts as empty: clen 10 adds 4 with a null
    // buf and 14 with one.
    m_byteCount += 4 + int32_t(value.buf ? value.clen : 0);
    return Kcad::eOk;
}

// Extended data adds no bytes and no ids, whether read or written.
Kcad::ErrorStatus KyStatisticsFiler::writeXdata(const KyXdataMap&)
{
    return Kcad::eOk;
}

Kcad::ErrorStatus KyStatisticsFiler::readXdata(KyXdataMap&)
{
    return Kcad::eOk;
}
