#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "KyDisplay.h"
#include "SpaceData.h"

// Every unit in the display store of `handle`: the grid's, then the static
// objects'.
inline std::vector<SpaceData::stuGraphUnit*> storedUnits(void* handle)
{
    std::vector<SpaceData::stuGraphUnit*> heads;
    SpaceData::stuGraphUnit* virtualHead = nullptr;
    SpaceData::stuGraphUnit* staticHead = nullptr;
    KyDisplay::GetAllDisplayDataAndVirtual(heads, virtualHead, staticHead, handle);
    std::vector<SpaceData::stuGraphUnit*> units;
    for (SpaceData::stuGraphUnit* head : {heads.empty() ? nullptr : heads[0], staticHead})
        for (SpaceData::stuGraphUnit* unit = head; unit; unit = unit->pNext)
            units.push_back(unit);
    return units;
}

// The entities of those units, sorted.
inline std::vector<int64_t> storedEntityIds(void* handle)
{
    std::vector<int64_t> ids;
    for (const SpaceData::stuGraphUnit* unit : storedUnits(handle))
        ids.push_back(unit->llEntityId);
    std::sort(ids.begin(), ids.end());
    return ids;
}
