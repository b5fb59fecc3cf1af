/*
 * Manages a reference-counted array of sub-entity ids and decodes it into a full id path. freeRef
 * drops one reference and deletes the array on the last one; the auto pointer releases its
 * reference when destroyed. The path map decodes one path per graph unit on its first lookup,
 * caches it, and deletes every cached path with the map.
 */
#include "KySubEntityIdArray.h"

#include "SpaceData.h"

namespace Ky
{
KySubEntityIdArray::KySubEntityIdArray() : uiRefCount(0), pIds(nullptr), usCount(0) {}

KySubEntityIdArray::~KySubEntityIdArray()
{
    delete[] pIds;
}

void KySubEntityIdArray::freeRef()
{
    // A count of 0 or 1 is treated as the last reference, so an array never given a reference is
    // deleted on its first release.
    if (uiRefCount <= 1)
        delete this;
    else
        --uiRefCount;
}

bool KySubEntityIdArray::isValid(int64_t id) const
{
    // Valid only when the last stored id equals the given one; an empty or unallocated array is
    // never valid.
    return pIds && usCount > 0 && pIds[usCount - 1] == id;
}

KySubEntityIdArrayAutoPtr::~KySubEntityIdArrayAutoPtr()
{
    if (m_pArray)
        m_pArray->freeRef();
}

KySubEntityIdArrayGetSubEntityIds::KySubEntityIdArrayGetSubEntityIds(int64_t id, const KySubEntityIdArray* array)
    : pPath(nullptr), usPathLength(0), llSubEntityId(0), llMainEntityId(id)
{
    // Without ids the given id stays the main entity and no path is made.
    if (!array || !array->pIds || array->usCount == 0)
        return;
    // SpaceData::AllocSubEntityId keeps paths below 65535 ids, so the length fits.
    const uint16_t count = array->usCount;
    // The path is the given id followed by every stored id; e.g. id 7 with ids {3, 9} gives {7, 3,
    // 9}, sub-entity 7 and main entity 9.
    pPath = new int64_t[count + 1u];
    pPath[0] = id;
    for (uint16_t i = 0; i < count; ++i)
        pPath[i + 1u] = array->pIds[i];
    usPathLength = uint16_t(count + 1u);
    llSubEntityId = id;
    llMainEntityId = array->pIds[count - 1u];
}

KySubEntityIdArrayGetSubEntityIds::~KySubEntityIdArrayGetSubEntityIds()
{
    delete[] pPath;
}

KySubEntityIdArrayGetSubEntityIdsMap::~KySubEntityIdArrayGetSubEntityIdsMap()
{
    for (auto& entry : m_paths)
        delete entry.second;
}

const KySubEntityIdArrayGetSubEntityIds* KySubEntityIdArrayGetSubEntityIdsMap::get(void* unit)
{
    auto found = m_paths.find(unit);
    if (found != m_paths.end())
        return found->second;
    // The key is taken to be a stuGraphUnit; decoded paths stay owned by the map.
    const auto* graphUnit = static_cast<const SpaceData::stuGraphUnit*>(unit);
    auto* decoded = new KySubEntityIdArrayGetSubEntityIds(graphUnit->llEntityId, graphUnit->subEntityIds());
    m_paths.emplace(unit, decoded);
    return decoded;
}
} // namespace Ky
