/*
 * Registers KyBoxEntity with the runtime class system under KcDbEntity and implements its counted
 * extents query.
 */
#include "KyEntityTestSupport.h"

#include "KcRxClass.h"

namespace
{
KcRxObject* newBoxEntity()
{
    return new KyBoxEntity();
}
} // namespace

KCRX_DEFINE_MEMBERS(KyBoxEntity, "KcDbEntity", newBoxEntity, true)

int KyBoxEntity::s_extentsCalls = 0;

// Counts every call, boxless or not, then reports eNoExtents or copies the box.
Kcad::ErrorStatus KyBoxEntity::getGeomExtents(KcDbExtents& extents, bool) const
{
    ++s_extentsCalls;
    if (!m_hasBox)
        return Kcad::eNoExtents;
    extents = m_box;
    return Kcad::eOk;
}
