// The store's side of a paint and of a new drawing-to-logical transform: the
// static objects of a rectangle, every GPU-object unit, re-filing every unit
// after the transform changed, and the unclipped boxes kept for moves.
#include <cstdint>
#include <functional>
#include <iterator>
#include <vector>

#include "KcGeMatrix2d.h"
#include "KcGePoint2d.h"
#include "KyDisplayLock.h"
#include "KyVBOObject.h"
#include "SpaceData.h"

// Visits each static object whose box meets the rectangle and that passes isNeedGetForCross, under
// the display lock. With newStamp, IncreaseRetFlagCount is called first; either way, units already
// stamped are skipped.
bool SpaceData::GetForStaticObject(double x1, double y1, double x2, double y2,
                                   const std::function<void(stuGraphUnit*)>& visit, bool newStamp)
{
    KyDisplayLock::Exclusive hold(m_pLock);
    if (newStamp)
        IncreaseRetFlagCount();
    // The callback may take units out of the list: the successor is read first.
    for (stuGraphUnit* unit = GetStaticObject(); unit;) {
        stuGraphUnit* next = unit->pNext;
        if (!isStamped(unit)) {
            stamp(unit);
            if (!unitBoxMisses(unit, x1, y1, x2, y2) && isNeedGetForCross(x1, y1, x2, y2, unit)) {
                // The chain is stamped before the callback runs, so the callback already sees it
                // stamped.
                stampChain(unit);
                if (visit)
                    visit(unit);
            }
        }
        unit = next;
    }
    return true;
}

// Appends to units rather than replacing them. A fresh cursor with no limit walks every data block
// in one call.
bool SpaceData::GetAllOpenGLObject(std::vector<stuGraphUnit*>& units)
{
    stuUnitCursor cursor;
    GetOpenGLObjects(cursor, SIZE_MAX, units);
    return !units.empty();
}

// A resumable walk: the cursor keeps its block and slot between calls, and each call takes at most
// `most` OpenGL units. For example, with five such units and most = 2, the calls yield 2, 2 and 1
// units, and then false once cursor.block is null.
bool SpaceData::GetOpenGLObjects(stuUnitCursor& cursor, size_t most, std::vector<stuGraphUnit*>& units)
{
    KyDisplayLock::Exclusive hold(m_pLock);
    // Only a cursor that has not begun starts at the head of the data blocks. A finished cursor
    // stays finished.
    if (!cursor.begun)
        cursor = stuUnitCursor{m_pDataHead, 0, true};
    size_t taken = 0;
    while (cursor.block && taken < most) {
        stuGraphUnit& unit = cursor.block->units[cursor.slot];
        if (unit.kind() == kOpenGLObject) {
            units.push_back(&unit);
            ++taken;
        }
        // When the slot passes the end of the block's array, the walk moves to the next block.
        if (++cursor.slot == std::size(cursor.block->units)) {
            cursor.block = cursor.block->pNextAll;
            cursor.slot = 0;
        }
    }
    return taken != 0;
}

// Gives every grid record back to its free list. Then it maps each in-use unit's box through the
// matrix and files the unit again. Units outside the root range, or that the grid cannot take,
// become static objects.
bool SpaceData::reBuildSearchSpace(const KcGeMatrix2d& matrix)
{
    KyDisplayLock::Exclusive hold(m_pLock);
    // The grid goes, the units stay where they are in their pools.
    DelAllSearchSpace();
    DelAllPrivate();
    DelAllPublic();
    DelAllDiGui();
    resetRoot();
    m_pCurSearchSpace = &m_searchSpace;
    ClearStaticObject();
    m_pReservedFor = nullptr;
    // The matrix's first diagonal entry serves as the elevation scale for the VBO chains.
    const double scale = matrix.entry[0][0];
    const double rootX1 = m_searchSpace.uiX1, rootY1 = m_searchSpace.uiY1;
    const double rootX2 = m_searchSpace.uiX2, rootY2 = m_searchSpace.uiY2;
    for (stuData* block = m_pDataHead; block; block = block->pNextAll) {
        for (stuGraphUnit& unit : block->units) {
            // Kind 0 marks a slot that holds no unit.
            if (unit.kind() == 0)
                continue;
            if (unit.kind() == kOpenGLObject && unit.subkind() == 0 && unit.pData) {
                auto* chain = static_cast<KyVBOObject*>(static_cast<stuOpenGLObjectPropery*>(unit.pData)->pObject);
                KyVBO::SetChainElevation(chain, scale);
            }
            const KcGePoint2d low = matrix * KcGePoint2d(unit.dX, unit.dY);
            const KcGePoint2d high =
                matrix * KcGePoint2d(unit.dX + double(unit.fWidth), unit.dY + double(unit.fHeight));
            // The old grid records were all given back above, so the unit's filing state and links
            // are cleared before it is filed again.
            unit.uiFlag &= ~0xFu;
            unit.ucStamp = 0;
            unit.dX = low.x;
            unit.dY = low.y;
            unit.fWidth = coveringExtent(low.x, high.x);
            unit.fHeight = coveringExtent(low.y, high.y);
            unit.pSearchLink = nullptr;
            unit.pNext = nullptr;
            auto kept = m_unclippedBoxes.find(&unit);
            if (kept != m_unclippedBoxes.end()) {
                const KcGePoint2d keptLow = matrix * KcGePoint2d(kept->second.x1, kept->second.y1);
                const KcGePoint2d keptHigh = matrix * KcGePoint2d(kept->second.x2, kept->second.y2);
                kept->second = {keptLow.x, keptLow.y, keptHigh.x, keptHigh.y};
            }
            // A box that only touches the root's edge counts as a miss. For example, high.x ==
            // rootX1 makes the unit static.
            const bool misses = high.x <= rootX1 || low.x >= rootX2 || high.y <= rootY1 || low.y >= rootY2;
            unit.uiFlag &= ~c_uiFlagStatic;
            // A unit the grid cannot take for want of memory is kept as a
            // static object rather than lost.
            if (misses || !AddGraphUnit(&unit)) {
                unit.uiFlag |= c_uiFlagStatic;
                AddStaticObject(&unit);
            }
        }
    }
    return true;
}

// Returns false, leaving the outputs untouched, when no box is kept for the unit.
bool SpaceData::unclippedBox(const stuGraphUnit* unit, double& x1, double& y1, double& x2, double& y2) const
{
    auto kept = m_unclippedBoxes.find(unit);
    if (kept == m_unclippedBoxes.end())
        return false;
    x1 = kept->second.x1;
    y1 = kept->second.y1;
    x2 = kept->second.x2;
    y2 = kept->second.y2;
    return true;
}

// A later call for the same unit overwrites its kept box.
void SpaceData::keepUnclippedBox(const stuGraphUnit* unit, double x1, double y1, double x2, double y2)
{
    m_unclippedBoxes[unit] = {x1, y1, x2, y2};
}

void SpaceData::forgetUnclippedBox(const stuGraphUnit* unit)
{
    if (!m_unclippedBoxes.empty())
        m_unclippedBoxes.erase(unit);
}
