#pragma once

#include <cstdint>

#include "KcArray.h"
#include "KcDbDwgFiler.h"
#include "KyExport.h"
#include "resbuf.h"

class KcDbCloneIdMapping;
class KcDbIdMapping;

// The in-memory filer: every value written becomes one typed resbuf node of a
// list the filer owns, and reads take the nodes back in order. It carries
// copy, undo before-images and deep clone, and the id passes deep clone rests on.
//
// Cursor rules: a write links its node after the cursor and moves the cursor
// onto it, so a write after a seek into the list inserts there. A read looks
// at the cursor's successor; when that carries the read's code the value is
// taken and the cursor moves onto it, otherwise the read gives its default and
// the cursor stays. Every read and write answers 0.
//
// Codes: int 1071 (a 1070 node is read too); int16, uint16, int8, uint8, bool
// 1070; long, int32, uint32, colour 1071; double, real, float 1040; points,
// vectors, scales 1010; strings 1000; byte chunks 310; object id, int64, uint64
// -8000; hard/soft ownership -8001/-8002; hard/soft pointer -8003/-8004;
// temporary object -8500; extended data between -9000 and -9002.
// thread: one caller from construction to destruction.
class KYCAD_API KcDbDwgFilerImplement : public KcDbDwgFiler
{
    KCRX_DECLARE_MEMBERS(KcDbDwgFilerImplement);

public:
    // An empty list, entity version 1, cursor and scan position at the head.
    KcDbDwgFilerImplement(KcDb::FilerType filerType, KcDb::KcDbKyEntityFileVersion version);
    ~KcDbDwgFilerImplement() override;
    KcDbDwgFilerImplement(const KcDbDwgFilerImplement&) = delete;
    KcDbDwgFilerImplement& operator=(const KcDbDwgFilerImplement&) = delete;

    void setEntityFileVersion(KcDb::KcDbKyEntityFileVersion version) { m_entityFileVersion = version; }
    Kcad::ErrorStatus filerStatus() const { return Kcad::eOk; }

    // True when the list holds at least one node.
    bool IsHaveData() const { return m_head.next != nullptr; }
    // The first node. lifetime: owned by the filer.
    resbuf* GetData() const { return m_head.next; }
    // Detaches the whole list and returns its first node (null when empty);
    // the filer is left empty. lifetime: owned by the caller.
    resbuf* ReleaseData();
    // Frees the filer's list and adopts `list`, setting the caller's pointer to
    // null; cursor and scan position go to the head.
    void SetData(resbuf*& list);

    // Takes the cursor's successor whatever its code and moves the cursor onto
    // it; null at the end. lifetime: the node stays in the list.
    resbuf* readResbuf();

    // Places the cursor `offset` nodes from the head (whence 0), from the
    // cursor (1) or from the end (2), kept within 0 and the node count; any
    // other whence places it on the head. Always 0.
    Kcad::ErrorStatus seek(int32_t offset, int whence);
    // The number of nodes in the list, wherever the cursor is.
    int32_t tell() const;

    // The next object reference (-8004 to -8000) after the scan position, which
    // moves onto it; false at the end. The scan position ignores the cursor.
    bool getNextDeepCloneObject(KcDbObjectId& id);
    // As above for owning references (-8001 and -8002) only.
    bool getNextOwnedObject(KcDbObjectId& id);
    // Gives the object references of the list, in order, the ids of the array.
    // True only when there are exactly as many references as ids; with more
    // references the walk stops after the last id.
    bool replaceId(const KcArray<KcDbObjectId>& ids);
    // Translates every object reference of the list: a source the mapping
    // holds takes its clone id (which may be null); otherwise, while the
    // running operation copies between two databases, a reference to an
    // object of its source database (erased ones included) becomes null.
    // References into other databases, and to removed objects, stay. True
    // when any reference changed.
    bool replaceId(const KcDbCloneIdMapping& mapping);
    // The same through a host's id mapping: a key takes its value; when the
    // mapping's origin and destination databases differ, a reference to an
    // unmapped object of the origin database becomes null.
    bool replaceId(const KcDbIdMapping& mapping);

    // Files a heap object of the runtime-class tree; the list owns it from now on.
    Kcad::ErrorStatus writeTempObject(KcRxObject* object);
    // The filed object, still owned by the list; null when none is next.
    Kcad::ErrorStatus readTempObject(KcRxObject*& object);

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
    // The colour's first word and its alpha; with no colour next, colour index
    // 7. A 1071 node written as a long sets the first word and leaves the alpha.
    Kcad::ErrorStatus readColor(KcCmColor& color) override;
    Kcad::ErrorStatus writeColor(const KcCmColor& color) override;
    Kcad::ErrorStatus readDouble(double* value) override;
    Kcad::ErrorStatus writeDouble(double value) override;
    Kcad::ErrorStatus readFloat(float* value) override;
    Kcad::ErrorStatus writeFloat(float value) override;
    Kcad::ErrorStatus readReal(double* value) override;
    Kcad::ErrorStatus writeReal(double value) override;
    // "" when no string is next.
    Kcad::ErrorStatus readString(KyStringA& value) override;
    // The node's own text (lifetime: while the list lives); left unchanged
    // when no string is next.
    Kcad::ErrorStatus readString(const char*& value) override;
    // A new heap copy, "" when no string is next.
    Kcad::ErrorStatus readString(char** value) override;
    Kcad::ErrorStatus writeString(const KyStringA& value) override;
    // A null text is filed as "".
    Kcad::ErrorStatus writeString(const char* value) override;
    // The variable's old text is freed; "" and no string give no text, length 0.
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
    Kcad::ErrorStatus readBChunk(mds_binary* value) override;
    Kcad::ErrorStatus writeBChunk(const mds_binary& value) override;
    // -9000, then per application in key order its name (-9001) and a copy of
    // its list, then -9002.
    Kcad::ErrorStatus writeXdata(const KyXdataMap& xdata) override;
    // Empties the map (without freeing what it held) and fills it with copies
    // of the applications' lists; the cursor ends on the -9002 node. A name
    // already in the map keeps its first list.
    Kcad::ErrorStatus readXdata(KyXdataMap& xdata) override;

protected:
    // The cursor's successor when it carries `code`, the cursor moving onto it; else null.
    resbuf* readResbuf(int code);
    // Links `rb` after the cursor and moves the cursor onto it; the filer owns it.
    void writeResbuf(resbuf* rb);

private:
    // A new node of `code` linked after the cursor; null when the heap is exhausted.
    resbuf* appendNode(int code);
    // The value of a 1070 node read from the cursor's successor, or 0.
    int16_t takeShort();
    Kcad::ErrorStatus readId(int code, KcDbObjectId* id);
    Kcad::ErrorStatus writeId(int code, const KcDbObjectId& id);
    Kcad::ErrorStatus readPoint(double* x, double* y, double* z);
    Kcad::ErrorStatus writePoint(double x, double y, double z);
    bool nextReference(bool ownedOnly, KcDbObjectId& id);
    // Offers every object reference of the list to `translate`, which may
    // change it and answers whether it did; true when any changed.
    template <class Translate>
    bool translateReferences(Translate translate);
    void rewind();

    resbuf m_head;
    resbuf* m_cursor;
    resbuf* m_scan;
};
