#pragma once

#include <cstdint>
#include <map>

#include "KyExport.h"

namespace Ky
{
// The shared path of entity ids of a graphic unit drawn inside block
// references: ids[0] is the innermost block reference, ids[count - 1] the
// top-level entity. Reference counted: every unit (and whoever else keeps the
// path) holds one reference; the last freeRef deletes the array. Made on the
// heap only (SpaceData::AllocSubEntityId). Not copied.
class KYCAD_API KySubEntityIdArray
{
public:
    // No ids, reference count 0.
    KySubEntityIdArray();
    // Deletes the id buffer.
    ~KySubEntityIdArray();
    KySubEntityIdArray(const KySubEntityIdArray&) = delete;
    KySubEntityIdArray& operator=(const KySubEntityIdArray&) = delete;

    void addRef() { ++uiRefCount; }
    // With a count of 1 or less deletes this array (and its ids); otherwise
    // drops one reference.
    void freeRef();
    // True when the array has ids and its last (top-level) id is `id`.
    bool isValid(int64_t id) const;

    uint32_t uiRefCount;
    // new[]-allocated, owned.
    int64_t* pIds;
    uint16_t usCount;
};

// Holds one reference of a path and drops it when it ends. Not copied.
class KYCAD_API KySubEntityIdArrayAutoPtr
{
public:
    explicit KySubEntityIdArrayAutoPtr(KySubEntityIdArray* array = nullptr) : m_pArray(array) {}
    ~KySubEntityIdArrayAutoPtr();
    KySubEntityIdArrayAutoPtr(const KySubEntityIdArrayAutoPtr&) = delete;
    KySubEntityIdArrayAutoPtr& operator=(const KySubEntityIdArrayAutoPtr&) = delete;

    KySubEntityIdArray* get() const { return m_pArray; }

private:
    KySubEntityIdArray* m_pArray;
};

// The decoded path of one graphic unit as a query hands it out. With a path of
// n ids: pPath = [id, ids[0], ..., ids[n - 1]] (length n + 1), sub-entity id =
// id, main entity id = ids[n - 1]. Without a path (null, or one without ids):
// no pPath, length 0, sub-entity id 0, main entity id = id. Not copied.
class KYCAD_API KySubEntityIdArrayGetSubEntityIds
{
public:
    KySubEntityIdArrayGetSubEntityIds(int64_t id, const KySubEntityIdArray* array);
    ~KySubEntityIdArrayGetSubEntityIds();
    KySubEntityIdArrayGetSubEntityIds(const KySubEntityIdArrayGetSubEntityIds&) = delete;
    KySubEntityIdArrayGetSubEntityIds& operator=(const KySubEntityIdArrayGetSubEntityIds&) = delete;

    int64_t* pPath;
    uint16_t usPathLength;
    int64_t llSubEntityId;
    int64_t llMainEntityId;
};

// Decoded paths of graphic units, built on first request and kept until the
// map ends. Not copied.
class KYCAD_API KySubEntityIdArrayGetSubEntityIdsMap
{
public:
    KySubEntityIdArrayGetSubEntityIdsMap() = default;
    ~KySubEntityIdArrayGetSubEntityIdsMap();
    KySubEntityIdArrayGetSubEntityIdsMap(const KySubEntityIdArrayGetSubEntityIdsMap&) = delete;
    KySubEntityIdArrayGetSubEntityIdsMap& operator=(const KySubEntityIdArrayGetSubEntityIdsMap&) = delete;

    // The decoded path of `unit` (a SpaceData::stuGraphUnit), from its entity id
    // and sub-entity path. lifetime: as long as the map.
    const KySubEntityIdArrayGetSubEntityIds* get(void* unit);

private:
    std::map<void*, KySubEntityIdArrayGetSubEntityIds*> m_paths;
};
} // namespace Ky
