#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "KcDbDatabase.h"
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

// A started engine and one new default drawing, freed before the engine stops.
class NewDrawingTest : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        database = std::make_unique<KcDbDatabase>();
    }
    void TearDown() override
    {
        database.reset();
        EngineTest::TearDown();
    }

    std::unique_ptr<KcDbDatabase> database;
};
