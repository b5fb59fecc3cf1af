#pragma once

#include "KcDbObjectId.h"
#include "KyExport.h"

// The viewport display component of a layout: what shows the layout in a
// window. The least a drawing database and the free regeneration functions
// need: no display handle is made (the display has none to give yet), so the
// handle is the one a test sets; the active view record and the drawing
// background are the ids set here. thread: the host's.
class KYCAD_API KyLayoutViewportComponent
{
public:
    KyLayoutViewportComponent() = default;
    virtual ~KyLayoutViewportComponent();
    KyLayoutViewportComponent(const KyLayoutViewportComponent&) = delete;
    KyLayoutViewportComponent& operator=(const KyLayoutViewportComponent&) = delete;

    // Makes nothing: there is no display to make a handle in.
    virtual void CreateDisplayHandle();
    // The display handle the layout is drawn into; null until set.
    // lifetime: not owned here.
    virtual void* DisplayHandle();
    // The view record that holds the layout's zoom window; null until set.
    virtual KcDbObjectId ActiveViewRecordId();
    // The layout's drawing-background entity, drawn after the layout's own
    // entities at each regeneration; null until set.
    virtual KcDbObjectId DwgBackgroundId();

    void SetActiveViewRecordId(const KcDbObjectId& id) { m_activeViewRecordId = id; }
    void SetDwgBackgroundId(const KcDbObjectId& id) { m_dwgBackgroundId = id; }
    void SetDisplayHandle(void* handle) { m_displayHandle = handle; }

private:
    KcDbObjectId m_activeViewRecordId;
    KcDbObjectId m_dwgBackgroundId;
    void* m_displayHandle = nullptr;
};
