#pragma once

#include <shared_mutex>

#include "KyExport.h"
#include "KyLineGraphProperty.h"
#include "SpaceData.h"

class KyDocBase;
class KyViewBase;
class KyViewData;

// The display facade over the display handles of the views. A display handle
// is the untyped address of a stuDisplayHandle: the view it draws into, its
// own graphic-unit store and its own view data. Handles made here belong to
// no table; whoever made one releases it.
// thread: handles are made on the OpenGL thread, or on the command thread for
// jigs (InitDisplay makes no GL call).
class KYCAD_API KyDisplay
{
public:
    // The record behind a display handle; the first three fields stay in this
    // order, which the renderer relies on. Not copied.
    struct stuDisplayHandle
    {
        // May be null.
        KyViewBase* pView;
        // Owned.
        SpaceData* pSpaceData;
        // Owned; its owner handle is this record, and the store points back at it.
        KyViewData* pViewData;
        // Default state; used when temporary lines are drawn for this handle.
        Ky::stuLineGraphProperty tempLineGraphProperty;
        // Taken (shared for queries, unique for changes) by the users of the
        // store from other threads; the store itself takes no lock.
        std::shared_mutex lock;

        stuDisplayHandle() = default;
        stuDisplayHandle(const stuDisplayHandle&) = delete;
        stuDisplayHandle& operator=(const stuDisplayHandle&) = delete;
    };

    // A new handle for `view` (may be null): a store for the view, and a view
    // data of the view's size and colour (1000 x 1000 in the kernel's default
    // background colour without a view). Null when memory runs out.
    static void* InitDisplay(KyViewBase* view);
    // Destroys the handle's store and view data and the record; nothing for null.
    static void Release(void* handle);
    // The handle's view; null for a null handle.
    static KyViewBase* TraitsView(void* handle);
    // The handle's temporary line graphic property. lifetime: the handle's.
    static Ky::stuLineGraphProperty* TraitsTempOpenGLLineGraphProperty(void* handle);
    // Takes `unit` and the other units of its entity out of the handle's store
    // and frees them to the store's pool; true. False, changing nothing, for a
    // null handle or one without a store.
    static bool RemoveSpaceData(SpaceData::stuGraphUnit* unit, void* handle);

    // Drops the GPU buffers of the display handle of the document.
    static void invalidVboVaoEbo(KyDocBase* doc, void* displayHandle);
    // Reloads the default GL programs of the document's view after its
    // renderer was recreated.
    static void rendererRecreated(KyDocBase* doc);

    // What the last calls of the two operations above received; null before
    // the first. They only record it until the renderer's buffers exist.
    struct stuInvalidCall
    {
        KyDocBase* doc;
        void* displayHandle;
    };
    static const stuInvalidCall& lastInvalidVboVaoEbo();
    static KyDocBase* lastRendererRecreated();
};
