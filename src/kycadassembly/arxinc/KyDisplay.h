#pragma once

#include "KyExport.h"

class KyDocBase;
class KyViewBase;

// The display facade over the display handles of a document's views. The
// least the free view functions need: there is no graphic-unit store and no
// GPU buffer yet, so dropping buffers and reloading programs only record what
// they receive; a display handle is still the address of its view data,
// which leads to no view, so TraitsView answers null for every handle.
// thread: the OpenGL thread.
class KYCAD_API KyDisplay
{
public:
    // Drops the GPU buffers of the display handle of the document.
    static void invalidVboVaoEbo(KyDocBase* doc, void* displayHandle);
    // Reloads the default GL programs of the document's view after its
    // renderer was recreated.
    static void rendererRecreated(KyDocBase* doc);
    // The view that owns the display handle, or null.
    static KyViewBase* TraitsView(void* displayHandle);

    // What the last calls received; null before the first.
    struct stuInvalidCall
    {
        KyDocBase* doc;
        void* displayHandle;
    };
    static const stuInvalidCall& lastInvalidVboVaoEbo();
    static KyDocBase* lastRendererRecreated();
};
