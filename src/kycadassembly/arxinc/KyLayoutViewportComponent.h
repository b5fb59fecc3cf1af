#pragma once

#include "KcDbObjectId.h"
#include "KyExport.h"

// What shows a layout in a window: one viewport (KyLayoutViewport) or a
// group of them (KyLayoutViewportComposite). A component ties the layout to
// its display handle, to the view record that holds its zoom window and to
// its two background entities. thread: the host's.
class KYCAD_API KyLayoutViewportComponent
{
public:
    KyLayoutViewportComponent() = default;
    virtual ~KyLayoutViewportComponent() = default;
    KyLayoutViewportComponent(const KyLayoutViewportComponent&) = delete;
    KyLayoutViewportComponent& operator=(const KyLayoutViewportComponent&) = delete;

    // Makes the display handle and zooms the view record onto the layout.
    virtual void CreateDisplayHandle() = 0;
    // The display handle the layout is drawn into, or null.
    virtual void* DisplayHandle() = 0;
    // The view record that holds the layout's zoom window.
    virtual KcDbObjectId ActiveViewRecordId() = 0;
    // The layout's paper sheet entity.
    virtual KcDbObjectId LayoutBackgroundId() = 0;
    // The layout's drawing-background entity, drawn after the layout's own
    // entities at each regeneration.
    virtual KcDbObjectId DwgBackgroundId() = 0;
    // The block table record the layout shows.
    virtual KcDbObjectId getBlockTableRecordId() = 0;
    virtual KcDbObjectId GeLayoutId() = 0;
};
