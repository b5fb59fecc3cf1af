#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "GraphUnitOpt.h"
#include "KcGePoint2d.h"
#include "KyVBOObject.h"
#include "KyViewData.h"
#include "SpaceData.h"
#include "KyUnitObjects.h"

// A plain builder that keeps the units it is handed and frees them at the end.
class KeepingBuilder : public GraphUnitOpt
{
public:
    explicit KeepingBuilder(void* handle) : GraphUnitOpt(handle) {}
    ~KeepingBuilder() override { clear(); }
    // Frees the units received so far; the next unit starts a new chain
    // rather than linking to a freed one.
    void clear()
    {
        for (SpaceData::stuGraphUnit* unit : received)
            FreeGraphUnitStatic(unit);
        received.clear();
        ReInitOptEnt(GetExData());
    }
    std::vector<SpaceData::stuGraphUnit*> received;

protected:
    void OnAddGraphUnitData(SpaceData::stuGraphUnit* unit) override { received.push_back(unit); }
};

// The box of a unit in drawing coordinates, through the view it was built for.
inline void unitDrawingBox(const KyViewData& view, const SpaceData::stuGraphUnit& unit, KcGePoint2d& low,
                           KcGePoint2d& high)
{
    const KcGePoint2d a = view.LToD(KcGePoint2d(unit.dX, unit.dY));
    const KcGePoint2d b = view.LToD(KcGePoint2d(unit.dX + unit.fWidth, unit.dY + unit.fHeight));
    low = KcGePoint2d(std::min(a.x, b.x), std::min(a.y, b.y));
    high = KcGePoint2d(std::max(a.x, b.x), std::max(a.y, b.y));
}

// The vertices of an OpenGL-object unit's objects.
inline uint32_t unitVertexCount(const SpaceData::stuGraphUnit& unit)
{
    uint32_t count = 0;
    for (const KyVBOObject* object : unitObjects(&unit))
        count += object->range->size / object->range->pool->stride;
    return count;
}
