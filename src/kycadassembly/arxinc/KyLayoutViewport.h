#pragma once

#include "KcDbObjectId.h"
#include "KyExport.h"

class KyViewData;

// The on-screen viewport of a layout. A view record keeps a pointer to the
// one that shows it and zooms it through the view data its display handle
// leads to. thread: the host's.
class KYCAD_API KyLayoutViewport
{
public:
    KyLayoutViewport() = default;
    virtual ~KyLayoutViewport();
    KyLayoutViewport(const KyLayoutViewport&) = delete;
    KyLayoutViewport& operator=(const KyLayoutViewport&) = delete;

    // The display handle of the viewport, or null when it has none.
    // lifetime: the viewport's.
    virtual void* DisplayHandle() = 0;
    // The layout the viewport shows.
    virtual KcDbObjectId GeLayoutId() = 0;

    // The view data of a display handle (KyDisplay::InitDisplay); null for a
    // null handle.
    static KyViewData* ViewDataOf(void* displayHandle);
};
