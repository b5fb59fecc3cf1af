#pragma once

#include <cstdint>
#include <vector>

#include "KcDbDwgFiler.h"

class KyFileObject;
class KyStream;

// The filer of kyweb object fields: each call becomes little-endian bytes on
// the context's current stream, with no tags and no alignment.
//
// Widths: int, long, int32, uint32 and colour 4 bytes; int16 and uint16 2;
// int8, uint8 and bools 1; int64 and uint64 8; readDouble/writeDouble 8 in
// every mode; float 4. readReal/writeReal move the coordinate real: 8 bytes, or
// a 4-byte float in 4-byte-coordinate mode; points, vectors, 2-D points and
// scales are made of coordinate reals, and in 2-D-point mode readPoint3d and
// writePoint3d move x and y only (z reads as 0). The modes are the stream's
// when the filer is made.
//
// A string is an int16 length L of 0 to 32766 and L bytes; null texts and texts
// of 32767 bytes or more are stored empty. A byte chunk is a uint32 length and
// its bytes. Ids are stored as 8-byte keys through the stream's key hooks;
// every key read is appended to `keys`, a non-zero one sets sawReference, and
// in key mode the id is the one the stream's key-id hook gives, else null.
//
// A read the stream cannot satisfy answers eMemoryFilerExhausted with a zero
// result (0, 0.0, false, a null id or buffer, an empty text); readColor,
// readString(KyStringA&) and readStringVar then leave their output as it was.
// A stored string or chunk length is checked against the bytes left before
// anything is allocated for it: a negative or too large one answers
// eMemoryFilerExhausted. A string length that cannot be read at all reads as
// the empty string.
// thread: one caller; the filer lives no longer than its stream.
class KyFileFiler : public KcDbDwgFiler
{
public:
    // The longest text a string stores.
    static constexpr int32_t kMaxStringLength = 32766;

    // Works on the context's current stream, with the context's level as its
    // entity file version. `keys` may be null.
    KyFileFiler(KyFileObject* owner, int16_t entityVersion, std::vector<int64_t>* keys, bool keyMode);
    ~KyFileFiler() override;
    KyFileFiler(const KyFileFiler&) = delete;
    KyFileFiler& operator=(const KyFileFiler&) = delete;

    KyFileObject* owner() const { return m_owner; }
    KyStream* stream() const { return m_stream; }
    // Whether an id read met a non-zero key.
    bool sawReference() const { return m_sawReference; }
    // How many texts written were too long and stored empty.
    int droppedTexts() const { return m_droppedTexts; }

    // The length a text of `length` bytes is stored with: 0 for a null text
    // and for any text longer than kMaxStringLength.
    static int32_t storedStringLength(const char* text, size_t length);

    Kcad::ErrorStatus readInt(int* value) override;
    Kcad::ErrorStatus writeInt(int value) override;
    Kcad::ErrorStatus readObjectId(KcDbObjectId& id) override;
    Kcad::ErrorStatus writeObjectId(const KcDbObjectId& id) override;
    Kcad::ErrorStatus readVector3d(KcGeVector3d* value) override;
    Kcad::ErrorStatus writeVector3d(const KcGeVector3d& value) override;
    Kcad::ErrorStatus readVector2d(KcGeVector2d* value) override;
    Kcad::ErrorStatus writeVector2d(const KcGeVector2d& value) override;
    Kcad::ErrorStatus readPoint3d(KcGePoint3d* value) override;
    Kcad::ErrorStatus writePoint3d(const KcGePoint3d& value) override;
    Kcad::ErrorStatus read3dPoint3d(KcGePoint3d* value) override;
    Kcad::ErrorStatus write3dPoint3d(const KcGePoint3d& value) override;
    Kcad::ErrorStatus readLong(int32_t* value) override;
    Kcad::ErrorStatus writeLong(int32_t value) override;
    Kcad::ErrorStatus readHardOwnershipId(KcDbHardOwnershipId* id) override;
    Kcad::ErrorStatus writeHardOwnershipId(const KcDbHardOwnershipId& id) override;
    Kcad::ErrorStatus readSoftOwnershipId(KcDbSoftOwnershipId* id) override;
    Kcad::ErrorStatus writeSoftOwnershipId(const KcDbSoftOwnershipId& id) override;
    Kcad::ErrorStatus readHardPointerId(KcDbHardPointerId* id) override;
    Kcad::ErrorStatus writeHardPointerId(const KcDbHardPointerId& id) override;
    Kcad::ErrorStatus readSoftPointerId(KcDbSoftPointerId* id) override;
    Kcad::ErrorStatus writeSoftPointerId(const KcDbSoftPointerId& id) override;
    // The colour's packed word; a read replaces that word only.
    Kcad::ErrorStatus readColor(KcCmColor& color) override;
    Kcad::ErrorStatus writeColor(const KcCmColor& color) override;
    Kcad::ErrorStatus readDouble(double* value) override;
    Kcad::ErrorStatus writeDouble(double value) override;
    Kcad::ErrorStatus readFloat(float* value) override;
    Kcad::ErrorStatus writeFloat(float value) override;
    Kcad::ErrorStatus readReal(double* value) override;
    Kcad::ErrorStatus writeReal(double value) override;
    Kcad::ErrorStatus readString(KyStringA& value) override;
    // lifetime: the text lives in one buffer shared by every read of this
    // kind in the process, until the next one.
    Kcad::ErrorStatus readString(const char*& value) override;
    Kcad::ErrorStatus readString(char** value) override;
    Kcad::ErrorStatus writeString(const KyStringA& value) override;
    Kcad::ErrorStatus writeString(const char* value) override;
    // An empty string reads as no text and length 0.
    Kcad::ErrorStatus readStringVar(KyStringVariable& value) override;
    Kcad::ErrorStatus writeStringVar(const KyStringVariable& value) override;
    Kcad::ErrorStatus readScale3d(KcGeScale3d* value) override;
    Kcad::ErrorStatus writeScale3d(const KcGeScale3d& value) override;
    Kcad::ErrorStatus readPoint2d(KcGePoint2d* value) override;
    Kcad::ErrorStatus writePoint2d(const KcGePoint2d& value) override;
    Kcad::ErrorStatus readInt32(int32_t* value) override;
    Kcad::ErrorStatus writeInt32(int32_t value) override;
    Kcad::ErrorStatus readInt64(int64_t* value) override;
    Kcad::ErrorStatus writeInt64(int64_t value) override;
    Kcad::ErrorStatus readUInt64(uint64_t* value) override;
    Kcad::ErrorStatus writeUInt64(uint64_t value) override;
    Kcad::ErrorStatus readInt16(int16_t* value) override;
    Kcad::ErrorStatus writeInt16(int16_t value) override;
    Kcad::ErrorStatus readUInt32(uint32_t* value) override;
    Kcad::ErrorStatus writeUInt32(uint32_t value) override;
    Kcad::ErrorStatus readUInt16(uint16_t* value) override;
    Kcad::ErrorStatus writeUInt16(uint16_t value) override;
    Kcad::ErrorStatus readUInt8(uint8_t* value) override;
    Kcad::ErrorStatus writeUInt8(uint8_t value) override;
    Kcad::ErrorStatus readInt8(int8_t* value) override;
    Kcad::ErrorStatus writeInt8(int8_t value) override;
    // A stored byte other than 0 reads as true.
    Kcad::ErrorStatus readBool(bool* value) override;
    Kcad::ErrorStatus writeBool(bool value) override;
    Kcad::ErrorStatus readBoolean(bool* value) override;
    Kcad::ErrorStatus writeBoolean(bool value) override;
    // A chunk of length 0 reads as a null buffer; the bytes of a longer one are
    // a new C heap buffer for the caller. A length beyond the data gives
    // eMemoryFilerExhausted, length 0 and no buffer; when the bytes themselves
    // fail the buffer is kept.
    Kcad::ErrorStatus readBChunk(mds_binary* value) override;
    // A null buffer is stored as length 0.
    Kcad::ErrorStatus writeBChunk(const mds_binary& value) override;
    // Extended data does not travel through this filer: nothing happens.
    Kcad::ErrorStatus writeXdata(const KyXdataMap& xdata) override;
    Kcad::ErrorStatus readXdata(KyXdataMap& xdata) override;

private:
    Kcad::ErrorStatus readBytes(void* buffer, uint32_t length);
    Kcad::ErrorStatus writeBytes(const void* data, uint32_t length);
    template <typename T>
    Kcad::ErrorStatus readValue(T* value);
    template <typename T>
    Kcad::ErrorStatus writeValue(T value);
    Kcad::ErrorStatus readCoordinates(double* values, int count);
    Kcad::ErrorStatus writeCoordinates(const double* values, int count);
    Kcad::ErrorStatus readStoredString(std::string& text);
    Kcad::ErrorStatus writeStoredString(const char* text, size_t length);
    Kcad::ErrorStatus readId(KcDbObjectId& id);
    template <typename TaggedId>
    Kcad::ErrorStatus readTaggedId(TaggedId* id);
    Kcad::ErrorStatus writeId(const KcDbObjectId& id);

    KyFileObject* m_owner;
    KyStream* m_stream;
    std::vector<int64_t>* m_keys;
    bool m_sawReference = false;
    int m_droppedTexts = 0;
    bool m_floatCoordinates;
    bool m_twoDimensional;
    bool m_keyMode;
};
