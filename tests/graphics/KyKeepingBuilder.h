#pragma once

#include <vector>

#include "GraphUnitOpt.h"
#include "SpaceData.h"

// A plain builder that keeps the units it is handed and frees them at the end.
class KeepingBuilder : public GraphUnitOpt
{
public:
    explicit KeepingBuilder(void* handle) : GraphUnitOpt(handle) {}
    ~KeepingBuilder() override
    {
        for (SpaceData::stuGraphUnit* unit : received)
            FreeGraphUnitStatic(unit);
    }
    std::vector<SpaceData::stuGraphUnit*> received;

protected:
    void OnAddGraphUnitData(SpaceData::stuGraphUnit* unit) override { received.push_back(unit); }
};
