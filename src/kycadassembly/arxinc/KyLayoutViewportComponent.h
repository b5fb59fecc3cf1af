#pragma once

#include "KcDbObjectId.h"
#include "KyExport.h"

// The viewport display component of a layout: what shows the layout in a
// window. The least a drawing database needs: no display handle is made (the
// display has none to give yet), and the active view record is the one set
// here. thread: the host's.
class KYCAD_API KyLayoutViewportComponent
{
public:
    KyLayoutViewportComponent() = default;
    virtual ~KyLayoutViewportComponent();
    KyLayoutViewportComponent(const KyLayoutViewportComponent&) = delete;
    KyLayoutViewportComponent& operator=(const KyLayoutViewportComponent&) = delete;

    // Makes nothing: there is no display to make a handle in.
    virtual void CreateDisplayHandle();
    // Null: no handle was made.
    virtual void* DisplayHandle();
    // The view record that holds the layout's zoom window; null until set.
    virtual KcDbObjectId ActiveViewRecordId();
    void SetActiveViewRecordId(const KcDbObjectId& id) { m_activeViewRecordId = id; }

private:
    KcDbObjectId m_activeViewRecordId;
};
