#include <gtest/gtest.h>

#include "CCharCodePage.h"
#include "KcGeTol.h"
#include "KernelData.h"
#include "KyDrawEventManager.h"
#include "CSetObjectFixHandle.h"
#include "foundation/KyStartUp.h"

// What the library sets up while it loads, before any call of a host.
TEST(KyStartUp, LoadTimeObjectsHoldTheirInitialState)
{
    EXPECT_EQ(CCharCodePage::getCurrentCodePage(), 39);
    EXPECT_EQ(KcGeContext::gTol.equalPoint(), 1e-7);
    EXPECT_EQ(KcGeContext::gTol.equalVector(), 1e-7);
    EXPECT_NE(KernelData::get().shxFilesManager, nullptr);
    EXPECT_TRUE(CSetObjectFixHandle::PendingHandle().isNull());
}

// The library registers the start-up listener while it loads, and the kernel
// start-up again with the event manager made after a shut-down: once, and
// engine event 0 then sets the selection module up.
TEST(KyStartUp, TheStartUpListenerSetsTheSelectionModuleUpOnEngineEventZero)
{
    KyDrawEventManager::destroyInstance();
    Ky::RegisterStartUpListener();
    Ky::RegisterStartUpListener();
    KyDrawEventManager& events = *KyDrawEventManager::getInstance();
    ASSERT_EQ(events.listeners(KyDrawEvent::kInitialized).size(), 1u);
    EXPECT_TRUE(events.listeners(KyDrawEvent::kCommandStart).empty());
    events.dispatch(nullptr, KyDrawEvent::kInitialized);
    EXPECT_EQ(events.listeners(KyDrawEvent::kCommandStart).size(), 1u);
    EXPECT_EQ(events.listeners(KyDrawEvent::kCommandEnd).size(), 1u);
    EXPECT_EQ(events.listeners(KyDrawEvent::kJigCommand).size(), 1u);
    KyDrawEventManager::destroyInstance();
}
