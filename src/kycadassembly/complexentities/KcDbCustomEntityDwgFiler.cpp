/*
 * Keeps a name-to-value map of resbuf chains for a custom entity and files it to and from a DWG
 * filer. Typed setters build a one-node chain with Ky::kcutBuildList and pass it to SetValue,
 * which owns it from then on. Typed getters find the chain by name through GetValue and accept it
 * only when its kind matches. The map is either created and owned here, when constructed with
 * null, or borrowed through the constructor or setMap, and clearData deletes only an owned map.
 * dwgOutFields writes a count and then a name, a type and a payload for each entry, and
 * dwgInFields empties the map and rebuilds it in that same order.
 */
#include "KcDbCustomEntityDwgFiler.h"

#include <limits>

#include "KcDbDwgFiler.h"
#include "KcDbObject.h"
#include "KyIdList.h"
#include "KyResbufList.h"
#include "KyResbufUtils.h"

namespace
{
// The value classes a named value is filed as; an object reference travels
// as a 32-bit handle and comes back as a plain integer.
constexpr int kCustomValueReal = 5001;
constexpr int kCustomValueText = 5005;
constexpr int kCustomValuePoint = 5009;
constexpr int kCustomValueLong = 5010;
constexpr int kCustomValueObjectRef = -8000;

// The handle of the object an id value names, when the registry knows the id
// and the handle fits in 32 bits; 0 otherwise.
int32_t customValueHandleOf(int64_t idValue)
{
    KcDbObjectId id;
    id.setFromOldId(idValue);
    if (id.isNull())
        return 0;
    const KcDbObject* object = KyIdList::GetObjectPointer(id);
    if (!object)
        return 0;
    KcDbHandle handle;
    if (object->getAcDbHandle(handle) != Kcad::eOk)
        return 0;
    // A handle of 4294967295 passes this test and becomes -1 after the cast to int32_t. A handle
    // of 4294967296 fails it and gives 0, the same result as an id the registry cannot resolve.
    const uint64_t value = handle.value();
    return value <= uint64_t(std::numeric_limits<uint32_t>::max()) ? int32_t(uint32_t(value)) : 0;
}
} // namespace

// A null map makes the filer create an empty one and own it. A given map is borrowed, so it must
// outlive the filer, and its chains are not released on destruction.
KcDbCustomEntityDwgFiler::KcDbCustomEntityDwgFiler(KcDbCustomValueMap* map)
    : m_map(map ? map : new KcDbCustomValueMap()), m_ownsMap(map == nullptr)
{
}

KcDbCustomEntityDwgFiler::~KcDbCustomEntityDwgFiler()
{
    // Releases the chains and the map itself only when the map is owned.
    clearData();
}

void KcDbCustomEntityDwgFiler::clearData()
{
    // A borrowed map is left untouched, chains included. An owned map has its chains released
    // before it is deleted.
    if (m_ownsMap && m_map) {
        clearEmptyMap();
        delete m_map;
    }
    // From here the filer has no map: getters return false or null, and setters store nothing
    // until setMap gives it one.
    m_map = nullptr;
    m_ownsMap = false;
}

void KcDbCustomEntityDwgFiler::setMap(KcDbCustomValueMap* map)
{
    // Any owned map is released first. The new map, even a null one, is then borrowed, because
    // clearData has reset m_ownsMap to false.
    clearData();
    m_map = map;
}

void KcDbCustomEntityDwgFiler::clearEmptyMap()
{
    if (!m_map)
        return;
    // Releases every stored chain and then empties the map. The map object itself stays, whoever
    // owns it. dwgInFields calls this even on a borrowed map.
    for (auto& entry : *m_map)
        Ky::kcutRelRb(entry.second);
    m_map->clear();
}

const resbuf* KcDbCustomEntityDwgFiler::GetValue(const KyStringA& name) const
{
    if (!m_map)
        return nullptr;
    const auto found = m_map->find(name);
    return found == m_map->end() ? nullptr : found->second;
}

// Looks up the chain for `name` and accepts it only if Ky::DXFToType maps the head node's type to
// `kind`. A value stored by writeDouble therefore makes readLong on the same name return false and
// leave its output unchanged.
const resbuf* KcDbCustomEntityDwgFiler::firstOfKind(const char* name, int kind) const
{
    const resbuf* value = GetValue(KyStringA(name));
    return value && Ky::DXFToType(value->type) == kind ? value : nullptr;
}

bool KcDbCustomEntityDwgFiler::GetDouble(const KyStringA& name, double& value) const
{
    return readDouble(name.c_str(), value);
}

bool KcDbCustomEntityDwgFiler::GetLong(const KyStringA& name, int32_t& value) const
{
    return readLong(name.c_str(), value);
}

bool KcDbCustomEntityDwgFiler::GetPoint(const KyStringA& name, KcGePoint3d& value) const
{
    const resbuf* node = firstOfKind(name.c_str(), kCustomValuePoint);
    if (!node)
        return false;
    value = KcGePoint3d(node->value.point[0], node->value.point[1], node->value.point[2]);
    return true;
}

bool KcDbCustomEntityDwgFiler::GetString(const KyStringA& name, KyStringA& value) const
{
    return readString(name.c_str(), value);
}

bool KcDbCustomEntityDwgFiler::SetDouble(const KyStringA& name, double value)
{
    return writeDouble(name.c_str(), value);
}

bool KcDbCustomEntityDwgFiler::SetLong(const KyStringA& name, int32_t value)
{
    return writeLong(name.c_str(), value);
}

bool KcDbCustomEntityDwgFiler::SetPoint(const KyStringA& name, const KcGePoint3d& value)
{
    const double xyz[3] = {value.x, value.y, value.z};
    // The point goes to the list builder as an array of three doubles. The result still passes
    // through SetValue, so it replaces any earlier value under this name, whatever its kind.
    resbuf* chain = Ky::kcutBuildList(kCustomValuePoint, xyz, 0);
    SetValue(name, chain);
    return true;
}

bool KcDbCustomEntityDwgFiler::SetString(const KyStringA& name, const KyStringA& value)
{
    return writeString(name.c_str(), value.c_str());
}

void KcDbCustomEntityDwgFiler::SetValue(const KyStringA& name, resbuf*& chain)
{
    // With no map the call does nothing, and `chain` stays with the caller.
    if (!m_map)
        return;
    // operator[] creates an empty slot when the name is new. An old chain in the slot is released
    // unless it is the very chain being stored. Afterwards the caller's pointer is null. A null
    // chain removes the name, so no empty slot is left behind.
    resbuf*& slot = (*m_map)[name];
    if (slot != chain)
        Ky::kcutRelRb(slot);
    slot = chain;
    chain = nullptr;
    if (!slot)
        m_map->erase(name);
}

bool KcDbCustomEntityDwgFiler::readDouble(const char* name, double& value) const
{
    const resbuf* node = firstOfKind(name, kCustomValueReal);
    if (!node)
        return false;
    value = node->value.real;
    return true;
}

bool KcDbCustomEntityDwgFiler::readLong(const char* name, int32_t& value) const
{
    const resbuf* node = firstOfKind(name, kCustomValueLong);
    if (!node)
        return false;
    value = node->value.longValue;
    return true;
}

bool KcDbCustomEntityDwgFiler::readString(const char* name, KyStringA& value) const
{
    const resbuf* node = firstOfKind(name, kCustomValueText);
    if (!node)
        return false;
    // A text node with a null string pointer reads back as an empty string instead of failing.
    value = node->value.string ? node->value.string : "";
    return true;
}

bool KcDbCustomEntityDwgFiler::readPoint(const char* name, double& x, double& y, double& z) const
{
    const resbuf* node = GetValue(KyStringA(name));
    // Compares the raw node type with kCustomValuePoint, without the DXFToType mapping that
    // firstOfKind applies.
    if (!node || node->type != kCustomValuePoint)
        return false;
    x = node->value.point[0];
    y = node->value.point[1];
    z = node->value.point[2];
    return true;
}

bool KcDbCustomEntityDwgFiler::writeDouble(const char* name, double value)
{
    // Each write replaces the whole entry. A real stored under a name that held text turns that
    // name into a real.
    resbuf* chain = Ky::kcutBuildList(kCustomValueReal, value, 0);
    SetValue(KyStringA(name), chain);
    return true;
}

bool KcDbCustomEntityDwgFiler::writeLong(const char* name, int32_t value)
{
    resbuf* chain = Ky::kcutBuildList(kCustomValueLong, int(value), 0);
    SetValue(KyStringA(name), chain);
    return true;
}

bool KcDbCustomEntityDwgFiler::writeString(const char* name, const char* value)
{
    // A null text is stored as an empty string.
    resbuf* chain = Ky::kcutBuildList(kCustomValueText, value ? value : "", 0);
    SetValue(KyStringA(name), chain);
    return true;
}

bool KcDbCustomEntityDwgFiler::writePoint(const char* name, double x, double y, double z)
{
    // With no map this reports success without storing anything.
    if (!m_map)
        return true;
    const KyStringA key(name);
    const auto found = m_map->find(key);
    // An existing point node under this name is updated in place and keeps its chain. Any other
    // kind, or a missing name, gets a fresh node that SetValue stores.
    if (found != m_map->end() && found->second && found->second->type == kCustomValuePoint) {
        found->second->value.point[0] = x;
        found->second->value.point[1] = y;
        found->second->value.point[2] = z;
        return true;
    }
    resbuf* node = Ky::kcutNewRb(kCustomValuePoint);
    // If kcutNewRb gives null, SetValue receives null and erases any entry under the name.
    if (node) {
        node->value.point[0] = x;
        node->value.point[1] = y;
        node->value.point[2] = z;
    }
    SetValue(key, node);
    return true;
}

Kcad::ErrorStatus KcDbCustomEntityDwgFiler::dwgOutFields(KcDbDwgFiler* filer) const
{
    if (!filer)
        return Kcad::eInvalidInput;
    // The count is filed as an int32_t, so a map with more entries than int32_t can hold is
    // refused before anything is written.
    const size_t count = m_map ? m_map->size() : 0;
    if (count > size_t(std::numeric_limits<int32_t>::max()))
        return Kcad::eInvalidInput;
    // The count is written even without a map. In that case it is 0 and nothing follows it, so a
    // reader always finds a count.
    Kcad::ErrorStatus status = filer->writeInt32(int32_t(count));
    if (!m_map)
        return status;
    for (const auto& entry : *m_map) {
        // A failed write is reported at the next entry or at the end, so the entry after a failure
        // is never started.
        if (status != Kcad::eOk)
            return status;
        const resbuf* node = entry.second;
        // A null chain is filed as type 5000 with no payload. dwgInFields skips that type through
        // its default case.
        const int32_t type = node ? int32_t(node->type) : 5000;
        status = filer->writeString(entry.first.c_str());
        if (status == Kcad::eOk)
            status = filer->writeInt32(type);
        // No payload follows when the name or the type failed to write, or when the chain is null.
        if (status != Kcad::eOk || !node)
            continue;
        switch (type) {
        case kCustomValueReal:
            status = filer->writeDouble(node->value.real);
            break;
        case kCustomValueText:
            status = filer->writeString(node->value.string ? node->value.string : "");
            break;
        case kCustomValuePoint:
            status = filer->writePoint3d(KcGePoint3d(node->value.point[0], node->value.point[1], node->value.point[2]));
            break;
        case kCustomValueLong:
            status = filer->writeInt32(node->value.longValue);
            break;
        // An object reference is filed as its handle, or as 0 when customValueHandleOf cannot
        // resolve it.
        case kCustomValueObjectRef:
            status = filer->writeInt32(customValueHandleOf(node->value.id));
            break;
        // Any other type is filed with its name and type only.
        default:
            break;
        }
    }
    return status;
}

Kcad::ErrorStatus KcDbCustomEntityDwgFiler::dwgInFields(KcDbDwgFiler* filer)
{
    if (!filer)
        return Kcad::eInvalidInput;
    // Stored values are released first, so after the read the map holds only what this read
    // produced.
    clearEmptyMap();
    int32_t count = 0;
    Kcad::ErrorStatus status = filer->readInt32(&count);
    if (status != Kcad::eOk)
        return status;
    // Values are read while they come: a count larger than the data ends at
    // the first read that fails, with nothing reserved ahead.
    if (count < 0)
        return Kcad::eMemoryFilerExhausted;
    for (int32_t i = 0; i < count; ++i) {
        KyStringA name;
        int32_t type = 0;
        // Each entry starts with its name and type. Failing to read either ends the read, and the
        // entries stored so far are kept.
        if ((status = filer->readString(name)) != Kcad::eOk || (status = filer->readInt32(&type)) != Kcad::eOk)
            return status;
        resbuf* chain = nullptr;
        switch (type) {
        case kCustomValueReal: {
            double value = 0.0;
            status = filer->readDouble(&value);
            chain = Ky::kcutBuildList(kCustomValueReal, value, 0);
            break;
        }
        case kCustomValueLong:
        case kCustomValueObjectRef: {
            int32_t value = 0;
            status = filer->readInt32(&value);
            chain = Ky::kcutBuildList(kCustomValueLong, int(value), 0);
            break;
        }
        case kCustomValueText: {
            KyStringA value;
            status = filer->readString(value);
            chain = Ky::kcutBuildList(kCustomValueText, value.c_str(), 0);
            break;
        }
        case kCustomValuePoint: {
            KcGePoint3d value;
            status = filer->readPoint3d(&value);
            const double xyz[3] = {value.x, value.y, value.z};
            chain = Ky::kcutBuildList(kCustomValuePoint, xyz, 0);
            break;
        }
        default:
            // An unknown type, 5000 included, is skipped without reading a payload, which matches
            // dwgOutFields writing none for such types.
            continue;
        }
        // With a count of 3 and a failure in the second payload, the first value stays stored, the
        // second chain is released and the error is returned.
        if (status != Kcad::eOk) {
            Ky::kcutRelRb(chain);
            return status;
        }
        // SetValue takes the chain. If the data repeats a name, the last value under it wins.
        SetValue(name, chain);
    }
    return Kcad::eOk;
}
