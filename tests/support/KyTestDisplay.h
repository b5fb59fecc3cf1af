#pragma once

#include "KyDisplay.h"
#include "KyLayoutViewport.h"
#include "KyViewData.h"

// A display handle of its own, without a view, whose view data is resized to
// width x height pixels; released at the end.
class TestDisplay
{
public:
    TestDisplay(double width, double height) : handle(KyDisplay::InitDisplay(nullptr))
    {
        bool regen = false;
        KyLayoutViewport::ViewDataOf(handle)->setViewSize(width, height, regen);
    }
    ~TestDisplay() { KyDisplay::Release(handle); }
    TestDisplay(const TestDisplay&) = delete;
    TestDisplay& operator=(const TestDisplay&) = delete;

    KyViewData& viewData() const { return *KyLayoutViewport::ViewDataOf(handle); }

    void* const handle;
};
