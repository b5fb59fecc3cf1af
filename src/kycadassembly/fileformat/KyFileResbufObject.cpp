/*
 * Stores resbuf chains through a filer and reads them back. kindOf maps each node's type code to
 * one value kind; write sends the marker, the count and each node's type, kind and value, and read
 * rebuilds the chain node by node. A read refuses any kind that kindOf would not give for the
 * node's type. The chain read is owned by the object, which frees it on the next read or on
 * destruction, until release hands it over. replaceIds later puts resolved ids into the reference
 * nodes in chain order, the same order write and read use.
 */
#include "fileformat/KyFileResbufObject.h"

#include "KcDbDwgFiler.h"
#include "KcDbObjectPointer.h"
#include "KcGePoint3d.h"
#include "KyResbufList.h"
#include "KyResbufUtils.h"
#include "resbuf.h"

namespace
{
// Opens each stored chain, ahead of its node count.
constexpr uint8_t kChainMarker = 0xE9;

// Both bounds count: within(t, 10, 17) holds for 10 and for 17.
bool within(int type, int low, int high)
{
    return type >= low && type <= high;
}
} // namespace

KyFileResbufObject::KyFileResbufObject(const resbuf* chain)
    : m_chain(chain)
{
}

KyFileResbufObject::~KyFileResbufObject()
{
    // Frees a chain that was read and not released; the chain given for writing stays the
    // caller's.
    Ky::kcutRelRb(m_read);
}

KyFileResbufObject::Kind KyFileResbufObject::kindOf(int type)
{
    // For example, 330 gives kSelectionName, 1000 kText, 1004 kChunk, 1071 kInt32, and 20, which
    // lies in no range, gives kNothing, stored as type and kind with no value.
    if (type == -1 || type == -2 || within(type, 320, 369) || within(type, 390, 399) || type == 5006 || type == 5007)
        return kSelectionName;
    if (within(type, 0, 9) || within(type, 100, 102) || type == 105 || within(type, 110, 112) ||
        within(type, 300, 309) || within(type, 410, 419) || within(type, 999, 1003) || within(type, 1005, 1009) ||
        type == 5005 || type == 5020 || type == -4 || type == -9001)
        return kText;
    if (within(type, 10, 17) || within(type, 210, 219) || within(type, 1010, 1013) || type == 5002 || type == 5008 ||
        type == 5009)
        return kPoint;
    if (within(type, 38, 59) || within(type, 140, 149) || within(type, 1038, 1059) || type == 5001 || type == 5004)
        return kReal;
    if (within(type, 60, 79) || within(type, 170, 179) || within(type, 270, 299) || within(type, 370, 389) ||
        within(type, 400, 409) || within(type, 1060, 1070) || type == 5003)
        return kInt16;
    if (within(type, 90, 99) || type == 1071 || type == 5010)
        return kInt32;
    if (within(type, -8004, -8000))
        return kIdValue;
    if (within(type, 310, 319) || type == 1004)
        return kChunk;
    return kNothing;
}

Kcad::ErrorStatus KyFileResbufObject::write(KcDbDwgFiler& filer) const
{
    // The nodes are counted first because the count precedes them in the stored form.
    int32_t count = 0;
    for (const resbuf* node = m_chain; node; node = node->next)
        ++count;
    // Each step runs only while the ones before it succeeded, so the status returned is the first
    // failure.
    Kcad::ErrorStatus status = filer.writeUInt8(kChainMarker);
    if (status == Kcad::eOk)
        status = filer.writeLong(count);
    for (const resbuf* node = m_chain; node && status == Kcad::eOk; node = node->next) {
        const Kind kind = kindOf(node->type);
        // Type and kind go ahead of the value so that the reader can check the pair and choose the
        // value's form.
        status = filer.writeInt16(node->type);
        if (status == Kcad::eOk)
            status = filer.writeUInt8(kind);
        if (status != Kcad::eOk)
            break;
        switch (kind) {
        case kSelectionName: {
            KcDbObjectId id;
            // A selection name is turned into its object id, so it goes out as a key like every
            // other reference.
            Ky::kcdbGetObjectId(id, node->value.name);
            status = filer.writeObjectId(id);
            break;
        }
        case kText:
            status = filer.writeString(node->value.string);
            break;
        case kPoint:
            status = filer.writePoint3d(KcGePoint3d(node->value.point[0], node->value.point[1], node->value.point[2]));
            break;
        case kReal:
            status = filer.writeReal(node->value.real);
            break;
        case kInt16:
            status = filer.writeInt16(node->value.shortValue);
            break;
        case kInt32:
            status = filer.writeLong(node->value.longValue);
            break;
        case kIdValue: {
            KcDbObjectId id;
            // A kind-16 value holds an old-style id, made into an object id for writing.
            id.setFromOldId(node->value.id);
            status = filer.writeObjectId(id);
            break;
        }
        case kChunk:
            status = filer.writeBChunk(node->value.chunk);
            break;
        // Nothing follows the kind byte for codes kindOf does not know.
        case kNothing:
            break;
        }
    }
    return status;
}

Kcad::ErrorStatus KyFileResbufObject::read(KcDbDwgFiler& filer)
{
    // A chain left from an earlier read is freed, so the object holds only what this read
    // produces.
    Ky::kcutRelRb(m_read);
    m_read = nullptr;
    uint8_t marker = 0;
    int32_t count = 0;
    Kcad::ErrorStatus status = filer.readUInt8(&marker);
    if (status == Kcad::eOk)
        status = filer.readLong(&count);
    resbuf* tail = nullptr;
    // A count of 0 or below reads no nodes and leaves no chain, with eOk.
    for (int32_t i = 0; i < count && status == Kcad::eOk; ++i) {
        int16_t type = 0;
        uint8_t kind = 0;
        status = filer.readInt16(&type);
        if (status == Kcad::eOk)
            status = filer.readUInt8(&kind);
        if (status != Kcad::eOk)
            break;
        // The node's type code decides which member of its value the chain's
        // owner frees, so a kind of another type would corrupt the chain.
        if (kind != kindOf(type)) {
            status = Kcad::eMemoryFilerExhausted;
            break;
        }
        // Each node joins the chain before its value is read, so a failed value read is freed
        // along with the whole chain below.
        resbuf* node = Ky::kcutNewRb(type);
        if (!node) {
            status = Kcad::eMemoryFilerExhausted;
            break;
        }
        (tail ? tail->next : m_read) = node;
        tail = node;
        switch (kind) {
        case kSelectionName: {
            KcDbObjectId id;
            status = filer.readObjectId(id);
            // The reverse of the write: the id becomes a selection name again.
            Ky::kcdbGetAdsName(node->value.name, id);
            break;
        }
        case kText:
            status = filer.readString(&node->value.string);
            break;
        case kPoint: {
            KcGePoint3d point;
            status = filer.readPoint3d(&point);
            node->value.point[0] = point.x;
            node->value.point[1] = point.y;
            node->value.point[2] = point.z;
            break;
        }
        case kReal:
            status = filer.readReal(&node->value.real);
            break;
        case kInt16:
            status = filer.readInt16(&node->value.shortValue);
            break;
        case kInt32:
            status = filer.readLong(&node->value.longValue);
            break;
        case kIdValue: {
            KcDbObjectId id;
            status = filer.readObjectId(id);
            // The reverse of setFromOldId on writing.
            node->value.id = id.asOldId();
            break;
        }
        case kChunk:
            status = filer.readBChunk(&node->value.chunk);
            break;
        // Only kNothing reaches here, because the kind check has already refused every kind that
        // differs from kindOf.
        default:
            break;
        }
    }
    // A failure drops the whole chain, so a caller never receives part of one.
    if (status != Kcad::eOk) {
        Ky::kcutRelRb(m_read);
        m_read = nullptr;
    }
    return status;
}

resbuf* KyFileResbufObject::release()
{
    // After this the object no longer frees the chain it handed over.
    resbuf* chain = m_read;
    m_read = nullptr;
    return chain;
}

bool KyFileResbufObject::replaceIds(resbuf* chain, const std::vector<KcDbObjectId>& ids)
{
    // Ids go to reference nodes only, in chain order: a chain of a text node, a kind-10 node and a
    // kind-16 node takes ids[0] and ids[1] and needs exactly two.
    size_t next = 0;
    for (resbuf* node = chain; node; node = node->next) {
        const Kind kind = kindOf(node->type);
        if (kind != kSelectionName && kind != kIdValue)
            continue;
        // Too few ids: nodes already given keep their new ids, and the rest keep what they held.
        if (next == ids.size())
            return false;
        const KcDbObjectId& id = ids[next++];
        if (kind == kSelectionName)
            Ky::kcdbGetAdsName(node->value.name, id);
        else
            node->value.id = id.asOldId();
    }
    // Too many ids also gives false, after every reference node received one.
    return next == ids.size();
}
