#include <gtest/gtest.h>

#include "KyDisplayParam.h"
#include "SpaceData.h"

namespace
{
using Unit = SpaceData::stuGraphUnit;

class StoreQueries : public ::testing::Test
{
protected:
    Unit* file(double x1, double y1, double x2, double y2, int64_t id)
    {
        Unit* unit = nullptr;
        if (!store.BulidGraphUnitNew(&param, 0, unit, x1, y1, x2, y2, id, true, nullptr, false, false, 1))
            return nullptr;
        EXPECT_TRUE(store.AddGraphUnit(unit));
        return unit;
    }

    SpaceData store{nullptr};
    Ky::stuDisplayParam param;
};

TEST_F(StoreQueries, TheStampWrapsAfter254AdvancesAndClearsEveryPooledStamp)
{
    Unit* a = file(10, 10, 20, 20, 1);
    Unit* b = file(3.0e8, 3.0e8, 3.1e8, 3.1e8, 2);
    ASSERT_TRUE(a && b);
    const uint32_t otherBits = a->uiFlag & ~SpaceData::c_uiFlagStampMask;

    EXPECT_EQ(store.retFlagCount(), SpaceData::c_uiRetFlagMinCount);
    for (int i = 0; i < 254; ++i)
        store.IncreaseRetFlagCount();
    EXPECT_EQ(store.retFlagCount(), SpaceData::c_uiRetFlagMaxConnt);

    a->uiFlag = otherBits | 0x7f000000u;
    b->uiFlag = (b->uiFlag & ~SpaceData::c_uiFlagStampMask) | SpaceData::c_uiRetFlagMaxConnt;
    store.IncreaseRetFlagCount();
    EXPECT_EQ(store.retFlagCount(), SpaceData::c_uiRetFlagMinCount);
    EXPECT_EQ(a->uiFlag, otherBits);
    EXPECT_EQ(b->uiFlag & SpaceData::c_uiFlagStampMask, 0u);

    store.IncreaseRetFlagCount();
    EXPECT_EQ(store.retFlagCount(), SpaceData::c_uiRetFlagMinCount + SpaceData::c_uiRetFlagIncreaseValue);
}

TEST(HideObjectGuard, NestedGuardsKeepTheFlagUntilTheLastEnds)
{
    EXPECT_FALSE(SpaceDataGetHideObject::IsGetHideObject());
    {
        SpaceDataGetHideObject outer;
        EXPECT_TRUE(SpaceDataGetHideObject::IsGetHideObject());
        {
            SpaceDataGetHideObject inner;
            EXPECT_TRUE(SpaceDataGetHideObject::IsGetHideObject());
        }
        EXPECT_TRUE(SpaceDataGetHideObject::IsGetHideObject());
    }
    EXPECT_FALSE(SpaceDataGetHideObject::IsGetHideObject());
}
} // namespace
