// Moving filed units. A unit that clipping cut to the range (flag 0x20) is
// moved from the whole box the store kept for it, so that a unit moved out
// of the range and back regains all of its box.
#include <vector>

#include "KyDisplayLock.h"
#include "SpaceData.h"
#include "SpaceDataChains.h"

void SpaceData::Move(stuGraphUnit* first, double dx, double dy)
{
    KyDisplayLock::Exclusive hold(m_pLock);
    const std::vector<stuGraphUnit*> chains = entityChainsOf(first);
    for (stuGraphUnit* start : chains)
        DelGraphUnitPriPubConnection(start);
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
            double x1 = unit->dX, y1 = unit->dY;
            double x2 = x1 + double(unit->fWidth), y2 = y1 + double(unit->fHeight);
            if (unit->uiFlag & c_uiFlagClipped)
                unclippedBox(unit, x1, y1, x2, y2);
            x1 += dx;
            y1 += dy;
            x2 += dx;
            y2 += dy;
            uint8_t code1 = 0, code2 = 0;
            ClipCode(x1, y1, m_searchSpace.uiX2, m_searchSpace.uiY2, code1);
            ClipCode(x2, y2, m_searchSpace.uiX2, m_searchSpace.uiY2, code2);
            if (code1 != 0 || code2 != 0) {
                unit->uiFlag |= c_uiFlagClipped;
                keepUnclippedBox(unit, x1, y1, x2, y2);
            } else {
                unit->uiFlag &= ~c_uiFlagClipped;
                forgetUnclippedBox(unit);
            }
            double cx1 = x1, cy1 = y1, cx2 = x2, cy2 = y2;
            uint8_t clipCode1 = 0, clipCode2 = 0;
            // Rejected: both corners become the invalid coordinate.
            LineClipDouble(cx1, cy1, cx2, cy2, m_searchSpace.uiX2, m_searchSpace.uiY2, x1, y1, x2, y2, clipCode1,
                           clipCode2);
            unit->dX = x1;
            unit->dY = y1;
            unit->fWidth = coveringExtent(x1, x2);
            unit->fHeight = coveringExtent(y1, y2);
            if (meetsRange(unit))
                Add(unit);
        }
    }
}
