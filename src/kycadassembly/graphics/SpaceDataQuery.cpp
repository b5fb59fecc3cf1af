// The store's region queries: query stamps and the hide-object guard.
#include "SpaceData.h"

// ---------------------------------------------------------------- stamps

void SpaceData::IncreaseRetFlagCount()
{
    if (m_uiRetFlag >= c_uiRetFlagMaxConnt) {
        m_uiRetFlag = c_uiRetFlagMinCount;
        for (stuData* block = m_pDataHead; block; block = block->pNextAll) {
            for (stuGraphUnit& unit : block->units)
                unit.uiFlag &= ~c_uiFlagStampMask;
        }
        return;
    }
    m_uiRetFlag += c_uiRetFlagIncreaseValue;
}

// ---------------------------------------------------------------- hide-object guard

std::atomic<int> SpaceDataGetHideObject::s_liveGuards{0};

SpaceDataGetHideObject::SpaceDataGetHideObject()
{
    s_liveGuards.fetch_add(1, std::memory_order_acq_rel);
}

SpaceDataGetHideObject::~SpaceDataGetHideObject()
{
    s_liveGuards.fetch_sub(1, std::memory_order_acq_rel);
}

bool SpaceDataGetHideObject::IsGetHideObject()
{
    return s_liveGuards.load(std::memory_order_acquire) > 0;
}
