// KcDbDwgFilerImplement, the in-memory filer under copy, undo and deep
// clone (see KcDbDwgFilerImplement.h for its cursor rules and codes): the
// typed reads and writes, seeking, handing the resbuf list in and out, and
// the id passes of deep clone (nextReference, replaceId,
// translateReferences). The copy, undo and deep-clone filers derive from it
// (KcDbDwgCopyFiler.cpp, KcDbUndoFiler.cpp, KcDbDeepCloneFiler.cpp).
//
// The filer owns its list: every value is one resbuf node, freed with the
// filer unless ReleaseData hands the list out. Reads never fail: a node of
// another code leaves the cursor where it is and gives the default (0, an
// empty string, colour 7), so a record read back must follow the order it
// was written in, value for value. A colour keeps its alpha only with the
// marker written beside it. A temporary object written is owned by the list.
// One caller uses a filer from construction to destruction.
#include "KcDbDwgFilerImplement.h"

#include <cstdlib>
#include <cstring>

#include "KcDbCloneIdMapping.h"
#include "KcDbIdMapping.h"
#include "KyResbufList.h"
#include "KyResbufUtils.h"
#include "database/KyReferencePass.h"
#include "database/KyUncheckedObjectId.h"

namespace
{
// Int, long and colour values share kLongCode, and bool and all 8- and 16-bit values are stored
// under kIntCode. A read checks only the code, so a readLong where a colour was written still
// consumes that node.
constexpr int kIntCode = 1070;
constexpr int kLongCode = 1071;
constexpr int kRealCode = 1040;
constexpr int kPointCode = 1010;
constexpr int kStringCode = 1000;
constexpr int kChunkCode = 310;
// Written after a filed colour's alpha byte: the alpha is meaningful.
constexpr uint8_t kAlphaMarker = 0xA5;
} // namespace

KCRX_DEFINE_MEMBERS(KcDbDwgFilerImplement, "KcDbDwgFiler", nullptr, true)

KcDbDwgFilerImplement::KcDbDwgFilerImplement(KcDb::FilerType filerType, KcDb::KcDbKyEntityFileVersion version)
    : KcDbDwgFiler(filerType, version, 1)
{
    // m_head is a sentinel that belongs to the filer itself. It is zeroed so the list starts empty
    // and is never freed; the cursor resting on it means nothing has been read or written yet.
    std::memset(static_cast<void*>(&m_head), 0, sizeof(m_head));
    m_head.type = int16_t(KyRb::kShort);
    rewind();
}

KcDbDwgFilerImplement::~KcDbDwgFilerImplement()
{
    // Frees only the nodes after the sentinel; a list already released is no longer attached and
    // is left alone.
    Ky::kcutRelRb(m_head.next);
}

// m_cursor is the last node read or written, and the next read looks at its successor. m_scan is a
// separate position for the reference passes, so those passes don't move the read cursor.
void KcDbDwgFilerImplement::rewind()
{
    m_cursor = &m_head;
    m_scan = &m_head;
}

// Resetting both positions keeps them from pointing into the list the caller now holds; the filer
// is empty afterwards.
resbuf* KcDbDwgFilerImplement::ReleaseData()
{
    resbuf* list = m_head.next;
    m_head.next = nullptr;
    rewind();
    return list;
}

// The filer takes over the list and nulls the caller's pointer. If the caller passes the list the
// filer already holds, the filer keeps it rather than freeing it first.
void KcDbDwgFilerImplement::SetData(resbuf*& list)
{
    if (list != m_head.next)
        Ky::kcutRelRb(m_head.next);
    m_head.next = list;
    list = nullptr;
    rewind();
}

// Advances whatever the node's code is; at the end it returns null and the cursor stays put.
resbuf* KcDbDwgFilerImplement::readResbuf()
{
    resbuf* next = m_cursor->next;
    if (next)
        m_cursor = next;
    return next;
}

// Only peeks: a wrong code leaves the cursor where it is. So reading a double where an int16 sits
// gives 0.0, and a following readInt16 still gets the int16.
resbuf* KcDbDwgFilerImplement::readResbuf(int code)
{
    resbuf* next = m_cursor->next;
    if (!next || next->type != code)
        return nullptr;
    m_cursor = next;
    return next;
}

// Splices the node in after the cursor, so writing after a seek inserts rather than overwrites. A
// null node, as from a failed allocation, is skipped, which drops that value from the record.
void KcDbDwgFilerImplement::writeResbuf(resbuf* rb)
{
    if (!rb)
        return;
    rb->next = m_cursor->next;
    m_cursor->next = rb;
    m_cursor = rb;
}

// Returns null when kcutNewRb gives nothing, and callers then skip filling the value.
resbuf* KcDbDwgFilerImplement::appendNode(int code)
{
    resbuf* rb = Ky::kcutNewRb(code);
    writeResbuf(rb);
    return rb;
}

// whence 0, 1 and 2 count from the start, the cursor and the end, and a position is the number of
// nodes before the cursor. The target is clamped to the range from 0 to the node count. For
// example, with 5 nodes and the cursor after the second, seek(-4, 1) gives -2, which clamps to 0,
// and the next read takes the first node. Any other whence rewinds to the start. m_scan doesn't
// move, and the result is always eOk.
Kcad::ErrorStatus KcDbDwgFilerImplement::seek(int32_t offset, int whence)
{
    const int64_t count = tell();
    int64_t target = 0;
    if (whence == 0) {
        target = offset;
    } else if (whence == 1) {
        int64_t position = 0;
        // Counts the steps from the sentinel to the cursor.
        for (const resbuf* rb = &m_head; rb != m_cursor && rb->next; rb = rb->next)
            ++position;
        target = position + offset;
    } else if (whence == 2) {
        target = count + offset;
    }
    if (target < 0)
        target = 0;
    if (target > count)
        target = count;
    m_cursor = &m_head;
    for (int64_t i = 0; i < target; ++i)
        m_cursor = m_cursor->next;
    return Kcad::eOk;
}

// Counts every node in the list, wherever the cursor is; seek uses this count as the end position.
int32_t KcDbDwgFilerImplement::tell() const
{
    int32_t count = 0;
    for (const resbuf* rb = m_head.next; rb; rb = rb->next)
        ++count;
    return count;
}

// Each call resumes after the last reference it returned, because m_scan is left on that node.
// With ownedOnly set, only hard and soft ownership codes match; otherwise any code
// KyRb::isObjectReference accepts matches. On false, m_scan stays where it was, and later calls
// scan from the same place until rewind, SetData or ReleaseData resets it.
bool KcDbDwgFilerImplement::nextReference(bool ownedOnly, KcDbObjectId& id)
{
    for (resbuf* rb = m_scan->next; rb; rb = rb->next) {
        const bool wanted = ownedOnly ? (rb->type == KyRb::kHardOwnershipId || rb->type == KyRb::kSoftOwnershipId)
                                      : KyRb::isObjectReference(rb->type);
        if (wanted) {
            id = KyUncheckedObjectId(rb->value.id);
            m_scan = rb;
            return true;
        }
    }
    return false;
}

bool KcDbDwgFilerImplement::getNextDeepCloneObject(KcDbObjectId& id)
{
    return nextReference(false, id);
}

bool KcDbDwgFilerImplement::getNextOwnedObject(KcDbObjectId& id)
{
    return nextReference(true, id);
}

// Hands out `ids` in list order, one per reference node, starting from the head. An empty array
// returns false with nothing changed. With 3 references and 2 ids, the first two references are
// rewritten and false comes at the third. With more ids than references, every reference is
// rewritten and false is returned. True comes only from an exact count.
bool KcDbDwgFilerImplement::replaceId(const KcArray<KcDbObjectId>& ids)
{
    const int32_t count = ids.length();
    if (count == 0)
        return false;
    int32_t used = 0;
    for (resbuf* rb = m_head.next; rb; rb = rb->next) {
        if (!KyRb::isObjectReference(rb->type))
            continue;
        if (used == count)
            return false;
        rb->value.id = ids[used++].asOldId();
    }
    return used == count;
}

// Visits every reference node from the head, independent of m_scan, and writes an id back only
// when `translate` returns true; the result says whether any node changed.
template <class Translate>
bool KcDbDwgFilerImplement::translateReferences(Translate translate)
{
    bool changed = false;
    for (resbuf* rb = m_head.next; rb; rb = rb->next) {
        if (!KyRb::isObjectReference(rb->type))
            continue;
        KcDbObjectId id = KyUncheckedObjectId(rb->value.id);
        if (translate(id)) {
            rb->value.id = id.asOldId();
            changed = true;
        }
    }
    return changed;
}

bool KcDbDwgFilerImplement::replaceId(const KcDbCloneIdMapping& mapping)
{
    // `source` is set only when the operation copies between two different databases.
    const KcDbCloneOperation* operation = mapping.operation();
    const KcDbDatabase* source = nullptr;
    if (operation && operation->sourceDatabase != operation->destinationDatabase)
        source = operation->sourceDatabase;
    const auto& pairs = mapping.pairs();
    // A mapped id becomes its clone's id. An unmapped id is passed with `source` to belongsTo and
    // nulled when that returns true; otherwise it is left as written.
    return translateReferences([&](KcDbObjectId& id) {
        const auto found = pairs.find(id);
        if (found != pairs.end()) {
            id = found->second.cloneId();
            return true;
        }
        if (!KyReferencePass::belongsTo(id, source))
            return false;
        id.setNull();
        return true;
    });
}

bool KcDbDwgFilerImplement::replaceId(const KcDbIdMapping& mapping)
{
    KcDbDatabase* origin = nullptr;
    // The origin database is passed on just when the mapping spans databases; unmapped ids are
    // then handled as in the clone-mapping overload above.
    mapping.origDb(origin);
    const KcDbDatabase* foreign = mapping.isSameDatabse() ? nullptr : origin;
    return translateReferences([&](KcDbObjectId& id) {
        KcDbIdPair pair;
        pair.setKey(id);
        if (mapping.compute(pair)) {
            id = pair.value();
            return true;
        }
        if (!KyReferencePass::belongsTo(id, foreign))
            return false;
        id.setNull();
        return true;
    });
}

// Ownership of `object` passes in either case: the node keeps the pointer, or, if no node can be
// made, the object is deleted at once.
Kcad::ErrorStatus KcDbDwgFilerImplement::writeTempObject(KcRxObject* object)
{
    resbuf* rb = appendNode(KyRb::kTempObject);
    if (rb)
        rb->value.object = object;
    else
        delete object;
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbDwgFilerImplement::readTempObject(KcRxObject*& object)
{
    // The node keeps holding the pointer after this read.
    const resbuf* rb = readResbuf(KyRb::kTempObject);
    object = rb ? rb->value.object : nullptr;
    return Kcad::eOk;
}

// Integers.

int16_t KcDbDwgFilerImplement::takeShort()
{
    // Shared by every read of a 16-bit or narrower value; it gives 0 on a miss.
    const resbuf* rb = readResbuf(kIntCode);
    return rb ? rb->value.shortValue : int16_t(0);
}

Kcad::ErrorStatus KcDbDwgFilerImplement::readInt(int* value)
{
    int result = 0;
    // Accepts both widths, trying the long code first. For example, writeBool(true) stores a
    // kIntCode node holding 1; the kLongCode test misses, and the kIntCode branch reads 1.
    if (const resbuf* rb = readResbuf(kLongCode))
        result = rb->value.longValue;
    else if (const resbuf* rb16 = readResbuf(kIntCode))
        result = rb16->value.shortValue;
    if (value)
        *value = result;
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbDwgFilerImplement::writeInt(int value)
{
    // All 32 bits: a 16-bit node would corrupt counts above 32767 in copies,
    // undo images and deep clones.
    if (resbuf* rb = appendNode(kLongCode))
        rb->value.longValue = int32_t(value);
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbDwgFilerImplement::readInt16(int16_t* value)
{
    const int16_t result = takeShort();
    if (value)
        *value = result;
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbDwgFilerImplement::writeInt16(int16_t value)
{
    if (resbuf* rb = appendNode(kIntCode))
        rb->value.shortValue = value;
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbDwgFilerImplement::readUInt16(uint16_t* value)
{
    // The value is narrowed and widened through int16, so writeUInt16(65535) stores -1 and reads
    // back as 65535.
    const int16_t result = takeShort();
    if (value)
        *value = uint16_t(result);
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbDwgFilerImplement::writeUInt16(uint16_t value)
{
    return writeInt16(int16_t(value));
}

Kcad::ErrorStatus KcDbDwgFilerImplement::readInt8(int8_t* value)
{
    const int16_t result = takeShort();
    if (value)
        *value = int8_t(result);
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbDwgFilerImplement::writeInt8(int8_t value)
{
    return writeInt16(int16_t(value));
}

Kcad::ErrorStatus KcDbDwgFilerImplement::readUInt8(uint8_t* value)
{
    // writeUInt8(200) stores 200 in 16 bits and reads back as 200.
    const int16_t result = takeShort();
    if (value)
        *value = uint8_t(result);
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbDwgFilerImplement::writeUInt8(uint8_t value)
{
    return writeInt16(int16_t(value));
}

Kcad::ErrorStatus KcDbDwgFilerImplement::readBool(bool* value)
{
    // Goes through readInt, so a bool reads back whether it was written as 16 or 32 bits, and any
    // non-zero value is true.
    int result = 0;
    readInt(&result);
    if (value)
        *value = result != 0;
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbDwgFilerImplement::writeBool(bool value)
{
    return writeInt16(value ? 1 : 0);
}

Kcad::ErrorStatus KcDbDwgFilerImplement::readBoolean(bool* value)
{
    return readBool(value);
}

Kcad::ErrorStatus KcDbDwgFilerImplement::writeBoolean(bool value)
{
    return writeBool(value);
}

Kcad::ErrorStatus KcDbDwgFilerImplement::readLong(int32_t* value)
{
    // Takes kLongCode only; a 16-bit node gives 0 and stays for the next read.
    const resbuf* rb = readResbuf(kLongCode);
    if (value)
        *value = rb ? rb->value.longValue : 0;
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbDwgFilerImplement::writeLong(int32_t value)
{
    if (resbuf* rb = appendNode(kLongCode))
        rb->value.longValue = value;
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbDwgFilerImplement::readUInt32(uint32_t* value)
{
    int32_t result = 0;
    // Round-trips through int32: writeUInt32(4000000000) stores -294967296 and reads back as
    // 4000000000.
    readLong(&result);
    if (value)
        *value = uint32_t(result);
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbDwgFilerImplement::writeUInt32(uint32_t value)
{
    return writeLong(int32_t(value));
}

Kcad::ErrorStatus KcDbDwgFilerImplement::readInt32(int32_t* value)
{
    return readLong(value);
}

Kcad::ErrorStatus KcDbDwgFilerImplement::writeInt32(int32_t value)
{
    return writeLong(value);
}

Kcad::ErrorStatus KcDbDwgFilerImplement::readInt64(int64_t* value)
{
    // 64-bit integers share kObjectId and the id field with object ids, so readInt64 and
    // readObjectId can each consume the other's node.
    const resbuf* rb = readResbuf(KyRb::kObjectId);
    if (value)
        *value = rb ? rb->value.id : 0;
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbDwgFilerImplement::writeInt64(int64_t value)
{
    if (resbuf* rb = appendNode(KyRb::kObjectId))
        rb->value.id = value;
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbDwgFilerImplement::readUInt64(uint64_t* value)
{
    int64_t result = 0;
    readInt64(&result);
    if (value)
        *value = uint64_t(result);
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbDwgFilerImplement::writeUInt64(uint64_t value)
{
    return writeInt64(int64_t(value));
}

// Colours.

Kcad::ErrorStatus KcDbDwgFilerImplement::readColor(KcCmColor& color)
{
    // Shares kLongCode with long and int values, so a colour read where an integer was written
    // still takes that node.
    const resbuf* rb = readResbuf(kLongCode);
    if (!rb) {
        color.setColorIndex(7);
        return Kcad::eOk;
    }
    color.setColor(uint32_t(rb->value.color.word));
    if (rb->value.color.alphaMarker == kAlphaMarker)
        color.setN(rb->value.color.alpha);
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbDwgFilerImplement::writeColor(const KcCmColor& color)
{
    // The alpha travels beside the word so that clones and undo keep transparency.
    if (resbuf* rb = appendNode(kLongCode)) {
        rb->value.color.word = int32_t(color.color());
        rb->value.color.alpha = color.getN();
        rb->value.color.alphaMarker = kAlphaMarker;
    }
    return Kcad::eOk;
}

// Reals.

Kcad::ErrorStatus KcDbDwgFilerImplement::readDouble(double* value)
{
    // readReal and readFloat both come through here; a written float is widened to double and
    // narrowed back on read.
    const resbuf* rb = readResbuf(kRealCode);
    if (value)
        *value = rb ? rb->value.real : 0.0;
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbDwgFilerImplement::writeDouble(double value)
{
    if (resbuf* rb = appendNode(kRealCode))
        rb->value.real = value;
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbDwgFilerImplement::readReal(double* value)
{
    return readDouble(value);
}

Kcad::ErrorStatus KcDbDwgFilerImplement::writeReal(double value)
{
    return writeDouble(value);
}

Kcad::ErrorStatus KcDbDwgFilerImplement::readFloat(float* value)
{
    double result = 0.0;
    readDouble(&result);
    if (value)
        *value = float(result);
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbDwgFilerImplement::writeFloat(float value)
{
    return writeDouble(double(value));
}

// Points, vectors and scales.

Kcad::ErrorStatus KcDbDwgFilerImplement::readPoint(double* x, double* y, double* z)
{
    // x and y are written through without a null check and must point somewhere, while z may be
    // null for the 2-D reads. A 2-D write stores z as 0, so reading it back as 3-D gives z 0.
    const resbuf* rb = readResbuf(kPointCode);
    *x = rb ? rb->value.point[0] : 0.0;
    *y = rb ? rb->value.point[1] : 0.0;
    if (z)
        *z = rb ? rb->value.point[2] : 0.0;
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbDwgFilerImplement::writePoint(double x, double y, double z)
{
    if (resbuf* rb = appendNode(kPointCode)) {
        rb->value.point[0] = x;
        rb->value.point[1] = y;
        rb->value.point[2] = z;
    }
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbDwgFilerImplement::readPoint2d(KcGePoint2d* value)
{
    KcGePoint2d result;
    readPoint(&result.x, &result.y, nullptr);
    if (value)
        *value = result;
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbDwgFilerImplement::writePoint2d(const KcGePoint2d& value)
{
    return writePoint(value.x, value.y, 0.0);
}

Kcad::ErrorStatus KcDbDwgFilerImplement::readVector2d(KcGeVector2d* value)
{
    KcGeVector2d result;
    readPoint(&result.x, &result.y, nullptr);
    if (value)
        *value = result;
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbDwgFilerImplement::writeVector2d(const KcGeVector2d& value)
{
    return writePoint(value.x, value.y, 0.0);
}

Kcad::ErrorStatus KcDbDwgFilerImplement::readPoint3d(KcGePoint3d* value)
{
    KcGePoint3d result;
    readPoint(&result.x, &result.y, &result.z);
    if (value)
        *value = result;
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbDwgFilerImplement::writePoint3d(const KcGePoint3d& value)
{
    return writePoint(value.x, value.y, value.z);
}

Kcad::ErrorStatus KcDbDwgFilerImplement::read3dPoint3d(KcGePoint3d* value)
{
    return readPoint3d(value);
}

Kcad::ErrorStatus KcDbDwgFilerImplement::write3dPoint3d(const KcGePoint3d& value)
{
    return writePoint3d(value);
}

Kcad::ErrorStatus KcDbDwgFilerImplement::readVector3d(KcGeVector3d* value)
{
    KcGeVector3d result;
    readPoint(&result.x, &result.y, &result.z);
    if (value)
        *value = result;
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbDwgFilerImplement::writeVector3d(const KcGeVector3d& value)
{
    return writePoint(value.x, value.y, value.z);
}

Kcad::ErrorStatus KcDbDwgFilerImplement::readScale3d(KcGeScale3d* value)
{
    // A missing scale reads as zeros, not as the identity scale.
    KcGeScale3d result(0.0, 0.0, 0.0);
    readPoint(&result.sx, &result.sy, &result.sz);
    if (value)
        *value = result;
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbDwgFilerImplement::writeScale3d(const KcGeScale3d& value)
{
    return writePoint(value.sx, value.sy, value.sz);
}

// Strings and bytes.

Kcad::ErrorStatus KcDbDwgFilerImplement::readString(const char*& value)
{
    // On a miss, `value` is left as it was, which is why the callers below start it at null. The
    // pointer refers to the node's own storage, so it lasts as long as the node does.
    if (const resbuf* rb = readResbuf(kStringCode))
        value = rb->value.string;
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbDwgFilerImplement::readString(char** value)
{
    const char* text = nullptr;
    readString(text);
    if (value)
        Ky::kcutNewString(text, *value);
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbDwgFilerImplement::readString(KyStringA& value)
{
    const char* text = nullptr;
    readString(text);
    // A missing or null string reads as empty.
    value = text ? text : "";
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbDwgFilerImplement::writeString(const char* value)
{
    if (resbuf* rb = appendNode(kStringCode))
        Ky::kcutNewString(value, rb->value.string);
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbDwgFilerImplement::writeString(const KyStringA& value)
{
    return writeString(value.c_str());
}

// The variable is cleared first, and an empty string, a miss or a failed malloc all leave it
// cleared while still returning eOk. Otherwise it gets its own malloc'd copy; for example, "abc"
// takes 4 bytes with m_nLength 3.
Kcad::ErrorStatus KcDbDwgFilerImplement::readStringVar(KyStringVariable& value)
{
    const char* text = nullptr;
    readString(text);
    value.clear();
    const size_t length = text ? std::strlen(text) : 0;
    if (length == 0)
        return Kcad::eOk;
    char* copy = static_cast<char*>(std::malloc(length + 1));
    if (!copy)
        return Kcad::eOk;
    std::memcpy(copy, text, length + 1);
    value.m_pStr = copy;
    value.m_nLength = int32_t(length);
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbDwgFilerImplement::writeStringVar(const KyStringVariable& value)
{
    // An empty variable still writes a node, so later values stay where the reader expects them.
    return writeString(value.isEmpty() ? "" : value.text());
}

Kcad::ErrorStatus KcDbDwgFilerImplement::readBChunk(mds_binary* value)
{
    // The node is consumed even when `value` is null. The output is reset to empty, and a
    // non-empty chunk is copied into malloc'd memory that goes to the caller.
    const resbuf* rb = readResbuf(kChunkCode);
    if (!value)
        return Kcad::eOk;
    value->clen = 0;
    value->buf = nullptr;
    if (!rb || rb->value.chunk.clen == 0 || !rb->value.chunk.buf)
        return Kcad::eOk;
    char* bytes = static_cast<char*>(std::malloc(rb->value.chunk.clen));
    if (!bytes)
        return Kcad::eOk;
    std::memcpy(bytes, rb->value.chunk.buf, rb->value.chunk.clen);
    value->buf = bytes;
    value->clen = rb->value.chunk.clen;
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbDwgFilerImplement::writeBChunk(const mds_binary& value)
{
    // A node is written even for an empty chunk, so each writeBChunk pairs with one readBChunk;
    // the bytes are copied only for a non-empty chunk.
    resbuf* rb = appendNode(kChunkCode);
    if (!rb || value.clen == 0 || !value.buf)
        return Kcad::eOk;
    char* bytes = static_cast<char*>(std::malloc(value.clen));
    if (!bytes)
        return Kcad::eOk;
    std::memcpy(bytes, value.buf, value.clen);
    rb->value.chunk.buf = bytes;
    rb->value.chunk.clen = value.clen;
    return Kcad::eOk;
}

// Object references.

Kcad::ErrorStatus KcDbDwgFilerImplement::readId(int code, KcDbObjectId* id)
{
    // The code selects the reference kind: reading with another kind misses, and the node stays
    // for the next read.
    const resbuf* rb = readResbuf(code);
    if (id)
        *id = KyUncheckedObjectId(rb ? rb->value.id : 0);
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbDwgFilerImplement::writeId(int code, const KcDbObjectId& id)
{
    if (resbuf* rb = appendNode(code))
        rb->value.id = id.asOldId();
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbDwgFilerImplement::readObjectId(KcDbObjectId& id)
{
    return readId(KyRb::kObjectId, &id);
}

Kcad::ErrorStatus KcDbDwgFilerImplement::writeObjectId(const KcDbObjectId& id)
{
    return writeId(KyRb::kObjectId, id);
}

Kcad::ErrorStatus KcDbDwgFilerImplement::readHardOwnershipId(KcDbHardOwnershipId* id)
{
    return readId(KyRb::kHardOwnershipId, id);
}

Kcad::ErrorStatus KcDbDwgFilerImplement::writeHardOwnershipId(const KcDbHardOwnershipId& id)
{
    return writeId(KyRb::kHardOwnershipId, id);
}

Kcad::ErrorStatus KcDbDwgFilerImplement::readSoftOwnershipId(KcDbSoftOwnershipId* id)
{
    return readId(KyRb::kSoftOwnershipId, id);
}

Kcad::ErrorStatus KcDbDwgFilerImplement::writeSoftOwnershipId(const KcDbSoftOwnershipId& id)
{
    return writeId(KyRb::kSoftOwnershipId, id);
}

Kcad::ErrorStatus KcDbDwgFilerImplement::readHardPointerId(KcDbHardPointerId* id)
{
    return readId(KyRb::kHardPointerId, id);
}

Kcad::ErrorStatus KcDbDwgFilerImplement::writeHardPointerId(const KcDbHardPointerId& id)
{
    return writeId(KyRb::kHardPointerId, id);
}

Kcad::ErrorStatus KcDbDwgFilerImplement::readSoftPointerId(KcDbSoftPointerId* id)
{
    return readId(KyRb::kSoftPointerId, id);
}

Kcad::ErrorStatus KcDbDwgFilerImplement::writeSoftPointerId(const KcDbSoftPointerId& id)
{
    return writeId(KyRb::kSoftPointerId, id);
}

// Extended data.

Kcad::ErrorStatus KcDbDwgFilerImplement::writeXdata(const KyXdataMap& xdata)
{
    // The block is bracketed by begin and end nodes even for an empty map. Each application writes
    // a kXdataApp node holding its name, followed by a copy of its chain.
    appendNode(KyRb::kXdataBegin);
    for (const auto& application : xdata) {
        if (resbuf* name = appendNode(KyRb::kXdataApp))
            Ky::kcutNewString(application.first.c_str(), name->value.string);
        resbuf* copy = Ky::DuplicateResBuf(application.second);
        // When DuplicateResBuf gives null, only the name node is written, and readXdata drops an
        // application that has no nodes.
        if (!copy)
            continue;
        resbuf* last = Ky::GetLastResBuf(copy);
        // The copied chain is spliced in after the cursor, and the cursor moves to its last node,
        // so the next write follows the chain.
        last->next = m_cursor->next;
        m_cursor->next = copy;
        m_cursor = last;
    }
    appendNode(KyRb::kXdataEnd);
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbDwgFilerImplement::readXdata(KyXdataMap& xdata)
{
    // The map is cleared first; without a begin node it stays empty and the cursor doesn't move.
    xdata.clear();
    if (!readResbuf(KyRb::kXdataBegin))
        return Kcad::eOk;
    resbuf* node = readResbuf();
    while (node && node->type == KyRb::kXdataApp) {
        const KyStringA name(node->value.string ? node->value.string : "");
        resbuf* head = nullptr;
        resbuf* tail = nullptr;
        // The inner loop stops with the cursor already on the next application or on the end node,
        // which is why the outer loop tests `node` without another read; the end node is consumed
        // as well.
        node = readResbuf();
        while (node && node->type != KyRb::kXdataApp && node->type != KyRb::kXdataEnd) {
            // Each node is copied on its own into a new chain for this application.
            if (resbuf* copy = Ky::DuplicateResBufNode(node)) {
                if (tail)
                    tail->next = copy;
                else
                    head = copy;
                tail = copy;
            }
            node = readResbuf();
        }
        // A duplicate application name keeps the first chain and frees the new copy, and an
        // application with no nodes adds nothing.
        if (head && !xdata.emplace(name, head).second)
            Ky::kcutRelRb(head);
    }
    return Kcad::eOk;
}
