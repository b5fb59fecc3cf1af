// The kyweb field filer (KyFileFiler). Every typed read and write comes down
// to readBytes/writeBytes on the stream the format context held when the filer
// was made; the width and order of each field, given in KyFileFiler.h, are the
// file format, so changing one here breaks every stored file.
// Invariants: a failed read gives a zero result (readValue, readCoordinates,
// readId), and a stored string or chunk length is checked against the bytes
// left before anything is allocated for it. Coordinate reals follow the
// stream's float and 2-D modes as they were when the filer was made. Every key
// read is kept in the caller's key list and marks sawReference, which the
// object, dictionary and system-variable sections use to fix references up.
// readString(const char*&) hands out one process-wide buffer, so the filer has
// one caller at a time, like the format context.
#include "fileformat/KyFileFiler.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "fileformat/KyFileContext.h"
#include "fileformat/KyStream.h"

namespace
{
// The text behind every readString(const char*&) of the process.
std::string& sharedStringBuffer()
{
    // All readString overloads of all filers share this buffer, so a pointer from readString(const
    // char*&) stays valid only until the next string read.
    static std::string buffer;
    return buffer;
}
} // namespace

// The stream and its float and 2-D modes are taken from the context here, so a later change of the
// context's stream does not reach this filer.
KyFileFiler::KyFileFiler(KyFileObject* owner, int16_t entityVersion, std::vector<int64_t>* keys, bool keyMode)
    : KcDbDwgFiler(KcDb::kFileFiler, KcDb::KcDbKyEntityFileVersion(KyFileContext::current().level), entityVersion),
      m_owner(owner), m_stream(KyFileContext::current().stream), m_keys(keys),
      m_floatCoordinates(m_stream && m_stream->floatCoordinates()),
      m_twoDimensional(m_stream && m_stream->twoDimensional()), m_keyMode(keyMode)
{
}

KyFileFiler::~KyFileFiler() = default;

int32_t KyFileFiler::storedStringLength(const char* text, size_t length)
{
    // Null text, or text longer than kMaxStringLength, stores length 0, so over-long text is
    // written as an empty string rather than cut short.
    if (!text || length > size_t(kMaxStringLength))
        return 0;
    return int32_t(length);
}

Kcad::ErrorStatus KyFileFiler::readBytes(void* buffer, uint32_t length)
{
    // Without a stream, reads fail with eMemoryFilerExhausted and writes fail with eInvalidInput.
    return m_stream ? m_stream->get(buffer, length) : Kcad::eMemoryFilerExhausted;
}

Kcad::ErrorStatus KyFileFiler::writeBytes(const void* data, uint32_t length)
{
    return m_stream ? m_stream->put(data, length) : Kcad::eInvalidInput;
}

template <typename T>
Kcad::ErrorStatus KyFileFiler::readValue(T* value)
{
    // Reset on failure so the caller gets zero rather than partly read bytes. A null value pointer
    // still consumes the bytes.
    T read{};
    const Kcad::ErrorStatus status = readBytes(&read, sizeof(T));
    if (status != Kcad::eOk)
        read = T{};
    if (value)
        *value = read;
    return status;
}

template <typename T>
Kcad::ErrorStatus KyFileFiler::writeValue(T value)
{
    return writeBytes(&value, sizeof(T));
}

Kcad::ErrorStatus KyFileFiler::readCoordinates(double* values, int count)
{
    // The buffer holds three doubles, so count must not exceed 3. Example: three coordinates take
    // 12 bytes in float mode and 24 in double mode.
    unsigned char bytes[3 * sizeof(double)];
    const uint32_t width = m_floatCoordinates ? sizeof(float) : sizeof(double);
    // One read covers all the coordinates, and a failure zeroes every one of them.
    const Kcad::ErrorStatus status = readBytes(bytes, width * uint32_t(count));
    for (int i = 0; i < count; ++i) {
        if (status != Kcad::eOk) {
            values[i] = 0.0;
        } else if (m_floatCoordinates) {
            float value;
            // memcpy is used so the read avoids unaligned float access in the byte buffer.
            std::memcpy(&value, bytes + i * sizeof(float), sizeof(float));
            values[i] = value;
        } else {
            std::memcpy(&values[i], bytes + i * sizeof(double), sizeof(double));
        }
    }
    return status;
}

Kcad::ErrorStatus KyFileFiler::writeCoordinates(const double* values, int count)
{
    if (!m_floatCoordinates)
        return writeBytes(values, sizeof(double) * uint32_t(count));
    unsigned char bytes[3 * sizeof(float)];
    for (int i = 0; i < count; ++i) {
        // In float mode each double is narrowed to a float, losing precision.
        const float value = float(values[i]);
        std::memcpy(bytes + i * sizeof(float), &value, sizeof(float));
    }
    return writeBytes(bytes, sizeof(float) * uint32_t(count));
}

Kcad::ErrorStatus KyFileFiler::readStoredString(std::string& text)
{
    int16_t length = 0;
    // A failed length read or a zero length gives empty text and eOk, so a stream that ends at a
    // string reads as an empty string.
    if (readBytes(&length, sizeof length) != Kcad::eOk || length == 0) {
        text.clear();
        return Kcad::eOk;
    }
    // Example: a length of 300 with 200 bytes left is refused before the string is resized.
    // Negative lengths are refused too.
    if (length < 0 || uint32_t(length) > m_stream->bytesLeft())
        return Kcad::eMemoryFilerExhausted;
    text.resize(size_t(length));
    return readBytes(&text[0], uint32_t(length));
}

Kcad::ErrorStatus KyFileFiler::writeStoredString(const char* text, size_t length)
{
    const int32_t stored = storedStringLength(text, length);
    // Only non-null texts that are too long are counted as dropped.
    if (text && length > size_t(kMaxStringLength))
        ++m_droppedTexts;
    const int16_t field = int16_t(stored);
    const Kcad::ErrorStatus status = writeBytes(&field, sizeof field);
    // An empty or dropped text writes just the int16 length field.
    if (status != Kcad::eOk || stored == 0)
        return status;
    return writeBytes(text, uint32_t(stored));
}

Kcad::ErrorStatus KyFileFiler::readId(KcDbObjectId& id)
{
    // The id is nulled first, so every failure and every unresolved key leaves it null.
    id.setNull();
    int64_t key = 0;
    if (!m_stream || m_stream->readKey(key) != Kcad::eOk)
        return Kcad::eMemoryFilerExhausted;
    // A zero key is a null reference and does not mark sawReference.
    if (key != 0)
        m_sawReference = true;
    // Every key is kept, zeros included, so positions in the list match reference nodes in order.
    if (m_keys)
        m_keys->push_back(key);
    // Only key mode resolves a key to an id at once; otherwise the key waits in the list.
    if (m_keyMode && key != 0)
        id = m_stream->keyToId(key);
    return Kcad::eOk;
}

template <typename TaggedId>
Kcad::ErrorStatus KyFileFiler::readTaggedId(TaggedId* id)
{
    KcDbObjectId read;
    const Kcad::ErrorStatus status = readId(read);
    if (id)
        *id = read;
    return status;
}

Kcad::ErrorStatus KyFileFiler::writeId(const KcDbObjectId& id)
{
    return m_stream ? m_stream->writeKey(id.asOldId()) : Kcad::eInvalidInput;
}

Kcad::ErrorStatus KyFileFiler::readInt(int* value)
{
    return readValue(value);
}

Kcad::ErrorStatus KyFileFiler::writeInt(int value)
{
    // An int is always written as 32 bits.
    return writeValue(int32_t(value));
}

Kcad::ErrorStatus KyFileFiler::readObjectId(KcDbObjectId& id)
{
    return readId(id);
}

Kcad::ErrorStatus KyFileFiler::writeObjectId(const KcDbObjectId& id)
{
    return writeId(id);
}

Kcad::ErrorStatus KyFileFiler::readVector3d(KcGeVector3d* value)
{
    double xyz[3];
    const Kcad::ErrorStatus status = readCoordinates(xyz, 3);
    if (value)
        *value = KcGeVector3d(xyz[0], xyz[1], xyz[2]);
    return status;
}

Kcad::ErrorStatus KyFileFiler::writeVector3d(const KcGeVector3d& value)
{
    const double xyz[3] = {value.x, value.y, value.z};
    return writeCoordinates(xyz, 3);
}

Kcad::ErrorStatus KyFileFiler::readVector2d(KcGeVector2d* value)
{
    double xy[2];
    const Kcad::ErrorStatus status = readCoordinates(xy, 2);
    if (value)
        *value = KcGeVector2d(xy[0], xy[1]);
    return status;
}

Kcad::ErrorStatus KyFileFiler::writeVector2d(const KcGeVector2d& value)
{
    const double xy[2] = {value.x, value.y};
    return writeCoordinates(xy, 2);
}

Kcad::ErrorStatus KyFileFiler::readPoint3d(KcGePoint3d* value)
{
    double xyz[3] = {0.0, 0.0, 0.0};
    // In 2-D mode only x and y are read, and z keeps its initial 0.0.
    const Kcad::ErrorStatus status = readCoordinates(xyz, m_twoDimensional ? 2 : 3);
    if (value)
        *value = KcGePoint3d(xyz[0], xyz[1], xyz[2]);
    return status;
}

Kcad::ErrorStatus KyFileFiler::writePoint3d(const KcGePoint3d& value)
{
    const double xyz[3] = {value.x, value.y, value.z};
    // In 2-D mode z is not written.
    return writeCoordinates(xyz, m_twoDimensional ? 2 : 3);
}

Kcad::ErrorStatus KyFileFiler::read3dPoint3d(KcGePoint3d* value)
{
    double xyz[3];
    // Always three coordinates, whatever the 2-D mode; only the float mode applies.
    const Kcad::ErrorStatus status = readCoordinates(xyz, 3);
    if (value)
        *value = KcGePoint3d(xyz[0], xyz[1], xyz[2]);
    return status;
}

Kcad::ErrorStatus KyFileFiler::write3dPoint3d(const KcGePoint3d& value)
{
    const double xyz[3] = {value.x, value.y, value.z};
    return writeCoordinates(xyz, 3);
}

Kcad::ErrorStatus KyFileFiler::readLong(int32_t* value)
{
    return readValue(value);
}

Kcad::ErrorStatus KyFileFiler::writeLong(int32_t value)
{
    return writeValue(value);
}

Kcad::ErrorStatus KyFileFiler::readHardOwnershipId(KcDbHardOwnershipId* id)
{
    return readTaggedId(id);
}

Kcad::ErrorStatus KyFileFiler::writeHardOwnershipId(const KcDbHardOwnershipId& id)
{
    return writeId(id);
}

Kcad::ErrorStatus KyFileFiler::readSoftOwnershipId(KcDbSoftOwnershipId* id)
{
    return readTaggedId(id);
}

Kcad::ErrorStatus KyFileFiler::writeSoftOwnershipId(const KcDbSoftOwnershipId& id)
{
    return writeId(id);
}

Kcad::ErrorStatus KyFileFiler::readHardPointerId(KcDbHardPointerId* id)
{
    return readTaggedId(id);
}

Kcad::ErrorStatus KyFileFiler::writeHardPointerId(const KcDbHardPointerId& id)
{
    return writeId(id);
}

Kcad::ErrorStatus KyFileFiler::readSoftPointerId(KcDbSoftPointerId* id)
{
    return readTaggedId(id);
}

Kcad::ErrorStatus KyFileFiler::writeSoftPointerId(const KcDbSoftPointerId& id)
{
    return writeId(id);
}

Kcad::ErrorStatus KyFileFiler::readColor(KcCmColor& color)
{
    uint32_t word = 0;
    // The color word is read raw; on failure the color is left unchanged.
    const Kcad::ErrorStatus status = readBytes(&word, sizeof word);
    if (status == Kcad::eOk)
        color.setColor(word);
    return status;
}

Kcad::ErrorStatus KyFileFiler::writeColor(const KcCmColor& color)
{
    return writeValue(color.color());
}

Kcad::ErrorStatus KyFileFiler::readDouble(double* value)
{
    return readValue(value);
}

Kcad::ErrorStatus KyFileFiler::writeDouble(double value)
{
    return writeValue(value);
}

Kcad::ErrorStatus KyFileFiler::readFloat(float* value)
{
    return readValue(value);
}

Kcad::ErrorStatus KyFileFiler::writeFloat(float value)
{
    return writeValue(value);
}

Kcad::ErrorStatus KyFileFiler::readReal(double* value)
{
    double real = 0.0;
    // readReal follows the float mode, unlike readDouble, which always reads 8 bytes.
    const Kcad::ErrorStatus status = readCoordinates(&real, 1);
    if (value)
        *value = real;
    return status;
}

Kcad::ErrorStatus KyFileFiler::writeReal(double value)
{
    return writeCoordinates(&value, 1);
}

Kcad::ErrorStatus KyFileFiler::readString(KyStringA& value)
{
    std::string& text = sharedStringBuffer();
    const Kcad::ErrorStatus status = readStoredString(text);
    if (status == Kcad::eOk)
        value.assign(text);
    return status;
}

Kcad::ErrorStatus KyFileFiler::readString(const char*& value)
{
    std::string& text = sharedStringBuffer();
    const Kcad::ErrorStatus status = readStoredString(text);
    // On failure value points to empty text, never to null or stale text.
    if (status != Kcad::eOk)
        text.clear();
    value = text.c_str();
    return status;
}

Kcad::ErrorStatus KyFileFiler::readString(char** value)
{
    std::string& text = sharedStringBuffer();
    const Kcad::ErrorStatus status = readStoredString(text);
    char* copy = nullptr;
    if (status == Kcad::eOk) {
        // The copy is malloc'd for the caller to free. If allocation fails, the caller gets null
        // while the status stays eOk.
        copy = static_cast<char*>(std::malloc(text.size() + 1));
        if (copy)
            std::memcpy(copy, text.c_str(), text.size() + 1);
    }
    if (value)
        *value = copy;
    else
        std::free(copy);
    return status;
}

Kcad::ErrorStatus KyFileFiler::writeString(const KyStringA& value)
{
    return writeStoredString(value.c_str(), value.size());
}

Kcad::ErrorStatus KyFileFiler::writeString(const char* value)
{
    return writeStoredString(value, value ? std::strlen(value) : 0);
}

Kcad::ErrorStatus KyFileFiler::readStringVar(KyStringVariable& value)
{
    std::string& text = sharedStringBuffer();
    const Kcad::ErrorStatus status = readStoredString(text);
    if (status != Kcad::eOk)
        return status;
    // On failure the variable is not assigned.
    value.assign(text.c_str());
    return status;
}

Kcad::ErrorStatus KyFileFiler::writeStringVar(const KyStringVariable& value)
{
    // A null pointer or a non-positive length is written as an empty string.
    if (!value.m_pStr || value.m_nLength <= 0)
        return writeStoredString("", 0);
    // strnlen stops at the first NUL within m_nLength, so embedded NULs cut the text short.
    return writeStoredString(value.m_pStr, strnlen(value.m_pStr, size_t(value.m_nLength)));
}

Kcad::ErrorStatus KyFileFiler::readScale3d(KcGeScale3d* value)
{
    double xyz[3];
    const Kcad::ErrorStatus status = readCoordinates(xyz, 3);
    if (value) {
        value->sx = xyz[0];
        value->sy = xyz[1];
        value->sz = xyz[2];
    }
    return status;
}

Kcad::ErrorStatus KyFileFiler::writeScale3d(const KcGeScale3d& value)
{
    const double xyz[3] = {value.sx, value.sy, value.sz};
    return writeCoordinates(xyz, 3);
}

Kcad::ErrorStatus KyFileFiler::readPoint2d(KcGePoint2d* value)
{
    double xy[2];
    const Kcad::ErrorStatus status = readCoordinates(xy, 2);
    if (value)
        *value = KcGePoint2d(xy[0], xy[1]);
    return status;
}

Kcad::ErrorStatus KyFileFiler::writePoint2d(const KcGePoint2d& value)
{
    const double xy[2] = {value.x, value.y};
    return writeCoordinates(xy, 2);
}

Kcad::ErrorStatus KyFileFiler::readInt32(int32_t* value)
{
    return readValue(value);
}

Kcad::ErrorStatus KyFileFiler::writeInt32(int32_t value)
{
    return writeValue(value);
}

Kcad::ErrorStatus KyFileFiler::readInt64(int64_t* value)
{
    return readValue(value);
}

Kcad::ErrorStatus KyFileFiler::writeInt64(int64_t value)
{
    return writeValue(value);
}

Kcad::ErrorStatus KyFileFiler::readUInt64(uint64_t* value)
{
    return readValue(value);
}

Kcad::ErrorStatus KyFileFiler::writeUInt64(uint64_t value)
{
    return writeValue(value);
}

Kcad::ErrorStatus KyFileFiler::readInt16(int16_t* value)
{
    return readValue(value);
}

Kcad::ErrorStatus KyFileFiler::writeInt16(int16_t value)
{
    return writeValue(value);
}

Kcad::ErrorStatus KyFileFiler::readUInt32(uint32_t* value)
{
    return readValue(value);
}

Kcad::ErrorStatus KyFileFiler::writeUInt32(uint32_t value)
{
    return writeValue(value);
}

Kcad::ErrorStatus KyFileFiler::readUInt16(uint16_t* value)
{
    return readValue(value);
}

Kcad::ErrorStatus KyFileFiler::writeUInt16(uint16_t value)
{
    return writeValue(value);
}

Kcad::ErrorStatus KyFileFiler::readUInt8(uint8_t* value)
{
    return readValue(value);
}

Kcad::ErrorStatus KyFileFiler::writeUInt8(uint8_t value)
{
    return writeValue(value);
}

Kcad::ErrorStatus KyFileFiler::readInt8(int8_t* value)
{
    return readValue(value);
}

Kcad::ErrorStatus KyFileFiler::writeInt8(int8_t value)
{
    return writeValue(value);
}

Kcad::ErrorStatus KyFileFiler::readBool(bool* value)
{
    uint8_t byte = 0;
    const Kcad::ErrorStatus status = readValue(&byte);
    // Any non-zero byte reads as true.
    if (value)
        *value = byte != 0;
    return status;
}

Kcad::ErrorStatus KyFileFiler::writeBool(bool value)
{
    // Written as a single byte, 1 or 0.
    return writeValue(uint8_t(value ? 1 : 0));
}

Kcad::ErrorStatus KyFileFiler::readBoolean(bool* value)
{
    return readBool(value);
}

Kcad::ErrorStatus KyFileFiler::writeBoolean(bool value)
{
    return writeBool(value);
}

Kcad::ErrorStatus KyFileFiler::readBChunk(mds_binary* value)
{
    mds_binary chunk{0, nullptr};
    uint32_t length = 0;
    Kcad::ErrorStatus status = readBytes(&length, sizeof length);
    // A zero length gives an empty chunk with a null buffer. A length beyond the bytes left is
    // refused before anything is allocated.
    if (status == Kcad::eOk && length != 0) {
        if (length > m_stream->bytesLeft()) {
            status = Kcad::eMemoryFilerExhausted;
        } else {
            chunk.buf = static_cast<char*>(std::malloc(length));
            if (!chunk.buf) {
                status = Kcad::eMemoryFilerExhausted;
            } else {
                chunk.clen = length;
                status = readBytes(chunk.buf, length);
            }
        }
    }
    // The caller receives whatever was allocated, even when the read into it failed. With no value
    // pointer, the buffer is freed.
    if (value)
        *value = chunk;
    else
        std::free(chunk.buf);
    return status;
}

Kcad::ErrorStatus KyFileFiler::writeBChunk(const mds_binary& value)
{
    // A null buffer is written as length 0 whatever clen holds.
    const uint32_t length = value.buf ? value.clen : 0;
    const Kcad::ErrorStatus status = writeValue(length);
    if (status != Kcad::eOk || length == 0)
        return status;
    return writeBytes(value.buf, length);
}

Kcad::ErrorStatus KyFileFiler::writeXdata(const KyXdataMap&)
{
    // Writes nothing and succeeds; this filer carries no extended data.
    return Kcad::eOk;
}

Kcad::ErrorStatus KyFileFiler::readXdata(KyXdataMap&)
{
    // Reads nothing, leaves the map as it is and succeeds.
    return Kcad::eOk;
}
