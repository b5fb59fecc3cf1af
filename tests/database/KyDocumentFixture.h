#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "COcxDoc.h"
#include "KyDispalyTable.h"
#include "KyDocumentFunctions.h"
#include "KyDrawingFixture.h"
#include "KyLayoutViewport.h"
#include "KyProbeEntity.h"
#include "KyTestDisplay.h"
#include "KyViewData.h"

// A started engine with an active control document whose current display
// handle leads to `view`: 200 by 100 pixels at one unit per pixel about the
// origin. What probe entities saw is forgotten before and after.
class DocumentTest : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        KyProbeEntity::registerClass();
        forgetProbes();
        doc.reset(new COcxDoc(nullptr));
        Ky::SetActiveDoc(doc.get());
        bool regen = false;
        view.ZoomW(KcGePoint3d(-100, -50, 0), KcGePoint3d(100, 50, 0), regen);
        doc->DispalyTable()->SetCurDisplayData(display.handle);
    }

    void TearDown() override
    {
        Ky::SetActiveDoc(nullptr);
        doc.reset();
        forgetProbes();
        EngineTest::TearDown();
    }

    KcDbDatabase& database() { return doc->DataBase(); }
    static void forgetProbes()
    {
        KyProbeEntity::s_seen.clear();
        KyProbeEntity::s_hook = nullptr;
    }

    std::unique_ptr<COcxDoc> doc;
    TestDisplay display{200.0, 100.0};
    KyViewData& view = display.viewData();
};
