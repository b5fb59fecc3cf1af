#pragma once

#include <cstdint>
#include <vector>

#include "KcDbDwgFiler.h"

class KyStream;

// Writes nothing: counts the bytes KyFileFiler would store for the same calls
// in the same modes, and keeps the non-null ids written, in call order with
// repeats. So an object record can carry its data's length and references
// ahead of the data without a second buffer. Reads count what their write twin
// counts, except strings and chunks (0), and give zero values.
// thread: one caller.
class KyStatisticsFiler : public KcDbDwgFiler
{
public:
    // The modes are those of `stream`, or of the context's current stream
    // when it is null.
    KyStatisticsFiler(KyStream* stream, int entityFileVersion, int16_t entityVersion);
    ~KyStatisticsFiler() override;
    KyStatisticsFiler(const KyStatisticsFiler&) = delete;
    KyStatisticsFiler& operator=(const KyStatisticsFiler&) = delete;

    int32_t byteCount() const { return m_byteCount; }
    const std::vector<KcDbObjectId>& referencedIds() const { return m_referencedIds; }
    // Appends the handle of each kept id's object, in order; 0 for an id whose
    // object cannot be read. Returns the number of kept ids.
    uint32_t getReferencedHandles(std::vector<int64_t>& handles) const;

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
    Kcad::ErrorStatus readColor(KcCmColor& color) override;
    Kcad::ErrorStatus writeColor(const KcCmColor& color) override;
    Kcad::ErrorStatus readDouble(double* value) override;
    Kcad::ErrorStatus writeDouble(double value) override;
    Kcad::ErrorStatus readFloat(float* value) override;
    Kcad::ErrorStatus writeFloat(float value) override;
    Kcad::ErrorStatus readReal(double* value) override;
    Kcad::ErrorStatus writeReal(double value) override;
    Kcad::ErrorStatus readString(KyStringA& value) override;
    // Gives the empty text.
    Kcad::ErrorStatus readString(const char*& value) override;
    // Gives a null text.
    Kcad::ErrorStatus readString(char** value) override;
    Kcad::ErrorStatus writeString(const KyStringA& value) override;
    Kcad::ErrorStatus writeString(const char* value) override;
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
    Kcad::ErrorStatus readBool(bool* value) override;
    Kcad::ErrorStatus writeBool(bool value) override;
    Kcad::ErrorStatus readBoolean(bool* value) override;
    Kcad::ErrorStatus writeBoolean(bool value) override;
    // Gives length 0 and a null buffer.
    Kcad::ErrorStatus readBChunk(mds_binary* value) override;
    Kcad::ErrorStatus writeBChunk(const mds_binary& value) override;
    Kcad::ErrorStatus writeXdata(const KyXdataMap& xdata) override;
    Kcad::ErrorStatus readXdata(KyXdataMap& xdata) override;

private:
    template <typename T>
    Kcad::ErrorStatus countRead(T* value, int32_t bytes);
    Kcad::ErrorStatus countId(const KcDbObjectId& id);
    Kcad::ErrorStatus countString(const char* text, size_t length);

    int32_t m_byteCount = 0;
    std::vector<KcDbObjectId> m_referencedIds;
    int32_t m_real;    // a coordinate real
    int32_t m_point3d; // readPoint3d / writePoint3d
};
