#pragma once
// The entity chains a list of units (threaded by pNext) belongs to.
#include <unordered_set>
#include <vector>

#include "SpaceData.h"

// The first unit of each chain, once, in the order the list first meets it,
// however many units of one chain the list holds.
inline std::vector<SpaceData::stuGraphUnit*> entityChainsOf(SpaceData::stuGraphUnit* first)
{
    std::vector<SpaceData::stuGraphUnit*> chains;
    std::unordered_set<SpaceData::stuGraphUnit*> seen;
    for (SpaceData::stuGraphUnit* unit = first; unit; unit = unit->pNext) {
        SpaceData::stuGraphUnit* start = SpaceData::getStart(unit);
        if (seen.insert(start).second)
            chains.push_back(start);
    }
    return chains;
}
