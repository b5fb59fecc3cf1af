/*
 * Checks the hooks used when there is no application: callMain runs its callable before returning,
 * whatever the async flag, and RemoveSpaceData takes a graph unit out of a display handle's store
 * and returns it to the store's pool.
 */
#include <gtest/gtest.h>

#include <functional>

#include "KyDisplay.h"
#include "KyDisplayParam.h"
#include "KyNoAppFunction.h"
#include "SpaceData.h"

TEST(KyNoAppFunction, CallMainRunsAtOnceWhateverTheFlag)
{
    KyNoAppFunction hooks;
    EXPECT_FALSE(hooks.isRuningThreadCommand());
    for (bool async : {false, true}) {
        int runs = 0;
        hooks.callMain([&runs] { ++runs; }, async);
        EXPECT_EQ(runs, 1) << "async " << async;
        // An empty callable is still invoked, so std::bad_function_call reaches the caller instead
        // of being swallowed.
        EXPECT_THROW(hooks.callMain(std::function<void()>(), async), std::bad_function_call);
    }
}

TEST(KyNoAppFunction, RemoveSpaceDataTakesTheUnitOutOfTheHandlesStore)
{
    void* handle = KyDisplay::InitDisplay(nullptr);
    ASSERT_NE(handle, nullptr);
    SpaceData& store = *static_cast<KyDisplay::stuDisplayHandle*>(handle)->pSpaceData;
    Ky::stuDisplayParam param;
    auto fileUnit = [&] {
        SpaceData::stuGraphUnit* unit = nullptr;
        EXPECT_TRUE(store.BulidGraphUnitNew(&param, 0, unit, 100, 100, 200, 200, 7, true, nullptr, false, false, 1));
        EXPECT_TRUE(store.AddGraphUnit(unit));
        return unit;
    };
    const SpaceData::stuSearchPane& pane = store.rootSearchSpace().panes[0];

    SpaceData::stuGraphUnit* unit = fileUnit();
    ASSERT_EQ(pane.privateKind(), SpaceData::kPrivateBucket);
    KyNoAppFunction hooks;
    EXPECT_TRUE(hooks.RemoveSpaceData(unit, handle));
    EXPECT_NE(pane.privateKind(), SpaceData::kPrivateBucket);
    // The unit went back to the store's pool: the next one built takes its place.
    EXPECT_EQ(fileUnit(), unit);

    // The unit was filed again just above, yet a null display handle still makes the call report
    // false.
    EXPECT_FALSE(hooks.RemoveSpaceData(unit, nullptr));
    KyDisplay::Release(handle);
}
