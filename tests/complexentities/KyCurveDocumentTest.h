#pragma once

#include <memory>

#include "../database/KyDrawingFixture.h"
#include "KyDispalyTable.h"
#include "KyDocArx.h"
#include "KyTestDisplay.h"

// A drawing, and an active document whose current display can disperse
// curves (hatch loops, splines).
class CurveDocumentTest : public DrawingTest
{
protected:
    void SetUp() override
    {
        DrawingTest::SetUp();
        document = std::make_unique<KyDocArx>();
        document->DispalyTable()->SetCurDisplayData(display.handle);
        Ky::SetKernelActiveDoc(document.get());
    }
    void TearDown() override
    {
        Ky::SetKernelActiveDoc(nullptr);
        document->DispalyTable()->SetCurDisplayData(nullptr);
        document.reset();
        DrawingTest::TearDown();
    }

    TestDisplay display{400, 400};
    std::unique_ptr<KyDocArx> document;
};
