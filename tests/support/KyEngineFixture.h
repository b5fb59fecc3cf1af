#pragma once

#include <gtest/gtest.h>

#include "KyDrawEventManager.h"
#include "KySystemEventManager.h"
#include "editor/KyArxInit.h"

// A started engine for the length of one test.
class EngineTest : public ::testing::Test
{
protected:
    void SetUp() override { Ky::InitArx(); }
    void TearDown() override
    {
        Ky::UnInitArx();
        KySystemEventManager::destroyInstance();
        KyDrawEventManager::destroyInstance();
    }
};
