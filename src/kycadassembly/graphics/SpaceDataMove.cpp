// The least the result objects of the store's queries need of moving filed
// units: each moved box is clipped to the range from the box the unit has
// now, so a unit whose box was cut before keeps the cut part only.
#include <unordered_set>
#include <vector>

#include "SpaceData.h"

void SpaceData::Move(stuGraphUnit* first, double dx, double dy)
{
    // Each chain once, however many of its units the list holds.
    std::vector<stuGraphUnit*> chains;
    std::unordered_set<stuGraphUnit*> seen;
    for (stuGraphUnit* unit = first; unit; unit = unit->pNext) {
        stuGraphUnit* start = getStart(unit);
        if (seen.insert(start).second)
            chains.push_back(start);
    }
    for (stuGraphUnit* start : chains)
        DelGraphUnitPriPubConnection(start);
    const double rootX1 = m_searchSpace.uiX1, rootY1 = m_searchSpace.uiY1;
    const double rootX2 = m_searchSpace.uiX2, rootY2 = m_searchSpace.uiY2;
    for (stuGraphUnit* start : chains) {
        for (stuGraphUnit* unit = start; unit; unit = unit->pNextOfEntity) {
            if (!unit->bPooled)
                continue;
            if (unit->uiFlag & c_uiFlagStatic) {
                // Filed or dropped below like the others, never in both places.
                DeleteStaticObject(unit);
                unit->pSearchLink = nullptr;
                unit->uiFlag &= ~c_uiFlagStatic;
            }
            double x1 = unit->dX + dx, y1 = unit->dY + dy;
            double x2 = x1 + double(unit->fWidth), y2 = y1 + double(unit->fHeight);
            uint8_t code1 = 0, code2 = 0;
            LineClipDouble(x1, y1, x2, y2, m_searchSpace.uiX2, m_searchSpace.uiY2, x1, y1, x2, y2, code1, code2);
            unit->dX = x1;
            unit->dY = y1;
            unit->fWidth = float(x2 - x1);
            unit->fHeight = float(y2 - y1);
            if (code1 != 0 || code2 != 0)
                unit->uiFlag |= c_uiFlagClipped;
            else
                unit->uiFlag &= ~c_uiFlagClipped;
            const bool meetsRange = x1 + double(unit->fWidth) > rootX1 && rootX2 > x1 &&
                                    y1 + double(unit->fHeight) > rootY1 && rootY2 > y1;
            if (meetsRange)
                Add(unit);
        }
    }
}
