#include <gtest/gtest.h>

#include "KyDrawEventManager.h"
#include "KySystemEventManager.h"
#include "database/ArxData.h"
#include "database/CSetObjectFixHandle.h"

TEST(ArxData, RegistersItsOwnReactorWhileItLives)
{
    KySystemEventReactor* reactor = nullptr;
    {
        ArxData data;
        reactor = data.systemEventReactor();
        EXPECT_TRUE(KySystemEventManager::getInstance()->IsRegister(reactor));
        // The engine reactor takes every notification without effect yet.
        KcEdCommandEvent event(0, "LINE");
        KySystemEventManager::getInstance()->fireStartRunCommand(nullptr, event);
        KySystemEventManager::getInstance()->fireDatabaseModify(nullptr);
    }
    EXPECT_FALSE(KySystemEventManager::getInstance()->IsRegister(reactor));
    KySystemEventManager::destroyInstance();
    KyDrawEventManager::destroyInstance();
}

TEST(ArxData, FixedHandleHoldsZeroAtLoad)
{
    EXPECT_TRUE(CSetObjectFixHandle::s_handle.isNull());
    EXPECT_EQ(CSetObjectFixHandle::s_handle, KcDbHandle(0));
}
