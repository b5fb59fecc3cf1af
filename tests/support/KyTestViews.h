#pragma once

#include "KyDocBase.h"
#include "KyViewBase.h"

// A view whose pure operations only count their calls; tests derive from it
// where they need more.
class KyTestView : public KyViewBase
{
public:
    explicit KyTestView(KyDocBase* doc = nullptr) : KyViewBase(doc) {}
    void invalidVboVaoEboForInstances() override { ++instanceInvalidations; }
    void onDrawInstance(KyOpenGLRenderingManage*, KyViewData*, KyVBO::stuDrawParam*) override {}
    void onSize() override { ++sizes; }
    void onCreateOpenGL() override { ++creates; }
    void onDestroyOpenGL() override { ++destroys; }

    int instanceInvalidations = 0;
    int sizes = 0;
    int creates = 0;
    int destroys = 0;
};

// A document over the view it is given (it owns it) that counts its paint events.
class KyTestDocBase : public KyDocBase
{
public:
    explicit KyTestDocBase(KyViewBase* view) : KyDocBase(view) {}
    void onPaintEvent() override { ++paintEvents; }

    int paintEvents = 0;
};
