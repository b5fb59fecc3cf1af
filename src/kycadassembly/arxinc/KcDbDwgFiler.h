#pragma once

#include <cstdint>
#include <map>

#include "KcCmColor.h"
#include "KcDbObjectId.h"
#include "KcGePoint2d.h"
#include "KcGePoint3d.h"
#include "KcGeScale3d.h"
#include "KcGeVector2d.h"
#include "KcGeVector3d.h"
#include "KcGeVector3dFloat.h"
#include "KcRxClass.h"
#include "KcRxObject.h"
#include "KcadErrorStatus.h"
#include "KyExport.h"
#include "KyStringA.h"
#include "KyStringVariable.h"
#include "resbuf.h"

class KcDbObject;

namespace KcDb
{
// What a filer is used for; objects decide by it which fields they move.
enum FilerType : int32_t
{
    kFileFiler = 0,
    kCopyFiler = 1,
    kUndoFiler = 2,
    kDeepCloneFiler = 6,
};

// The generation of the objects' field layout a filer carries; objects move
// additional fields from generation 11 on.
enum KcDbKyEntityFileVersion : int32_t
{
    kKyEntityFileVersion11 = 11,
    kKyEntityFileVersion12 = 12,
    kKyEntityFileVersionCurrent = kKyEntityFileVersion12,
};
} // namespace KcDb

// Extended data as it travels through a filer: application name to the head of
// that application's value list.
typedef std::map<KyStringA, resbuf*> KyXdataMap;

// The reader and writer through which every database object moves its fields:
// an object writes them in one fixed order in dwgOutFields and reads them back
// in the same order, through the matching kinds, in dwgInFields. Object
// references travel only through the id operations, so deep clone and id
// replacement find them by kind. Every operation answers a Kcad::ErrorStatus.
// thread: one caller from construction to destruction.
class KYCAD_API KcDbDwgFiler : public KcRxObject
{
    KCRX_DECLARE_MEMBERS(KcDbDwgFiler);

public:
    // Filer type 0, entity file version 12, entity version 1.
    KcDbDwgFiler();
    KcDbDwgFiler(KcDb::FilerType filerType, KcDb::KcDbKyEntityFileVersion version, int16_t entityVersion);
    KcDbDwgFiler(const KcDbDwgFiler&) = default;
    KcDbDwgFiler& operator=(const KcDbDwgFiler&) = default;
    ~KcDbDwgFiler() override;

    virtual KcDb::FilerType filerType() const;
    virtual KcDb::KcDbKyEntityFileVersion getEntityFileVersion() const;
    virtual int16_t getEntityVersion() const;

    virtual Kcad::ErrorStatus readInt(int* value) = 0;
    virtual Kcad::ErrorStatus writeInt(int value) = 0;
    virtual Kcad::ErrorStatus readObjectId(KcDbObjectId& id) = 0;
    virtual Kcad::ErrorStatus writeObjectId(const KcDbObjectId& id) = 0;
    virtual Kcad::ErrorStatus readVector3d(KcGeVector3d* value) = 0;
    virtual Kcad::ErrorStatus writeVector3d(const KcGeVector3d& value) = 0;
    virtual Kcad::ErrorStatus readVector2d(KcGeVector2d* value) = 0;
    virtual Kcad::ErrorStatus writeVector2d(const KcGeVector2d& value) = 0;
    virtual Kcad::ErrorStatus readPoint3d(KcGePoint3d* value) = 0;
    virtual Kcad::ErrorStatus writePoint3d(const KcGePoint3d& value) = 0;
    virtual Kcad::ErrorStatus read3dPoint3d(KcGePoint3d* value) = 0;
    virtual Kcad::ErrorStatus write3dPoint3d(const KcGePoint3d& value) = 0;
    virtual Kcad::ErrorStatus readLong(int32_t* value) = 0;
    virtual Kcad::ErrorStatus writeLong(int32_t value) = 0;
    virtual Kcad::ErrorStatus readHardOwnershipId(KcDbHardOwnershipId* id) = 0;
    virtual Kcad::ErrorStatus writeHardOwnershipId(const KcDbHardOwnershipId& id) = 0;
    virtual Kcad::ErrorStatus readSoftOwnershipId(KcDbSoftOwnershipId* id) = 0;
    virtual Kcad::ErrorStatus writeSoftOwnershipId(const KcDbSoftOwnershipId& id) = 0;
    virtual Kcad::ErrorStatus readHardPointerId(KcDbHardPointerId* id) = 0;
    virtual Kcad::ErrorStatus writeHardPointerId(const KcDbHardPointerId& id) = 0;
    virtual Kcad::ErrorStatus readSoftPointerId(KcDbSoftPointerId* id) = 0;
    virtual Kcad::ErrorStatus writeSoftPointerId(const KcDbSoftPointerId& id) = 0;
    virtual Kcad::ErrorStatus readColor(KcCmColor& color) = 0;
    virtual Kcad::ErrorStatus writeColor(const KcCmColor& color) = 0;
    virtual Kcad::ErrorStatus readDouble(double* value) = 0;
    virtual Kcad::ErrorStatus writeDouble(double value) = 0;
    virtual Kcad::ErrorStatus readFloat(float* value) = 0;
    virtual Kcad::ErrorStatus writeFloat(float value) = 0;
    virtual Kcad::ErrorStatus readReal(double* value) = 0;
    virtual Kcad::ErrorStatus writeReal(double value) = 0;
    virtual Kcad::ErrorStatus readString(KyStringA& value) = 0;
    // lifetime: the text belongs to the filer (see the concrete filer).
    virtual Kcad::ErrorStatus readString(const char*& value) = 0;
    // lifetime: *value is a new heap text the caller frees with Ky::kcutDelString.
    virtual Kcad::ErrorStatus readString(char** value) = 0;
    virtual Kcad::ErrorStatus writeString(const KyStringA& value) = 0;
    virtual Kcad::ErrorStatus writeString(const char* value) = 0;
    virtual Kcad::ErrorStatus readStringVar(KyStringVariable& value) = 0;
    virtual Kcad::ErrorStatus writeStringVar(const KyStringVariable& value) = 0;
    // A big string is filed exactly like a string.
    virtual Kcad::ErrorStatus readBigString(KyStringA& value);
    virtual Kcad::ErrorStatus writeBigString(const KyStringA& value);
    virtual Kcad::ErrorStatus readScale3d(KcGeScale3d* value) = 0;
    virtual Kcad::ErrorStatus writeScale3d(const KcGeScale3d& value) = 0;
    virtual Kcad::ErrorStatus readPoint2d(KcGePoint2d* value) = 0;
    virtual Kcad::ErrorStatus writePoint2d(const KcGePoint2d& value) = 0;
    virtual Kcad::ErrorStatus readInt32(int32_t* value) = 0;
    virtual Kcad::ErrorStatus writeInt32(int32_t value) = 0;
    virtual Kcad::ErrorStatus readInt64(int64_t* value) = 0;
    virtual Kcad::ErrorStatus writeInt64(int64_t value) = 0;
    virtual Kcad::ErrorStatus readUInt64(uint64_t* value) = 0;
    virtual Kcad::ErrorStatus writeUInt64(uint64_t value) = 0;
    virtual Kcad::ErrorStatus readInt16(int16_t* value) = 0;
    virtual Kcad::ErrorStatus writeInt16(int16_t value) = 0;
    virtual Kcad::ErrorStatus readUInt32(uint32_t* value) = 0;
    virtual Kcad::ErrorStatus writeUInt32(uint32_t value) = 0;
    virtual Kcad::ErrorStatus readUInt16(uint16_t* value) = 0;
    virtual Kcad::ErrorStatus writeUInt16(uint16_t value) = 0;
    virtual Kcad::ErrorStatus readUInt8(uint8_t* value) = 0;
    virtual Kcad::ErrorStatus writeUInt8(uint8_t value) = 0;
    virtual Kcad::ErrorStatus readInt8(int8_t* value) = 0;
    virtual Kcad::ErrorStatus writeInt8(int8_t value) = 0;
    virtual Kcad::ErrorStatus readBool(bool* value) = 0;
    virtual Kcad::ErrorStatus writeBool(bool value) = 0;
    virtual Kcad::ErrorStatus readBoolean(bool* value) = 0;
    virtual Kcad::ErrorStatus writeBoolean(bool value) = 0;
    // lifetime: the bytes handed out by a read belong to the caller (C heap).
    virtual Kcad::ErrorStatus readBChunk(mds_binary* value) = 0;
    virtual Kcad::ErrorStatus writeBChunk(const mds_binary& value) = 0;
    // The whole application map in one call; the filer copies the lists.
    virtual Kcad::ErrorStatus writeXdata(const KyXdataMap& xdata) = 0;
    // Replaces the map's contents; the lists put into it belong to the caller.
    virtual Kcad::ErrorStatus readXdata(KyXdataMap& xdata) = 0;

    void setCurrentObject(const KcDbObject* object) { m_currentObject = object; }
    const KcDbObject* getCurrentObject() const { return m_currentObject; }

    // A real read through readReal (0 when none is read) narrowed to float;
    // answers readReal's status.
    Kcad::ErrorStatus readReal_p(float* value);
    Kcad::ErrorStatus writeReal_p(float value);
    // A vector read through readVector3d (zero when none is read), each
    // component narrowed; answers readVector3d's status.
    Kcad::ErrorStatus readVector3d_p(KcGeVector3dFloat* value);
    Kcad::ErrorStatus writeVector3d_p(const KcGeVector3dFloat& value);

protected:
    KcDb::FilerType m_filerType;
    KcDb::KcDbKyEntityFileVersion m_entityFileVersion;
    int16_t m_entityVersion;
    const KcDbObject* m_currentObject = nullptr;
};
