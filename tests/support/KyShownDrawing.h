#pragma once

#include "KcDbLayout.h"
#include "KyDispalyTable.h"
#include "KyDocArx.h"
#include "KyLayoutViewport.h"
#include "KyLayoutViewportComponent.h"
#include "KyRegen.h"
#include "KyViewData.h"

// Gives the current layout of `doc` a display handle of its own, made the
// document's current display, whose view of `width` x `height` pixels shows
// the drawing rectangle [low, high]; the view data, or null when the layout
// has no component.
inline KyViewData* showDocumentLayout(KyDocArx& doc, double width, double height, const KcGePoint3d& low,
                                      const KcGePoint3d& high)
{
    KyLayoutViewportComponent* component = KcDbLayoutImp::GetViewprotComponent(doc.GetCurLayoutId());
    if (!component)
        return nullptr;
    component->CreateDisplayHandle();
    void* handle = component->DisplayHandle();
    if (!handle)
        return nullptr;
    KyViewData* view = KyLayoutViewport::ViewDataOf(handle);
    bool regen = false;
    view->setViewSize(width, height, regen);
    view->ZoomW(low, high, regen);
    doc.DispalyTable()->SetCurDisplayData(handle);
    return view;
}

// Draws the document's current layout anew into its current display.
inline void regenerateDocument(KyDocArx& doc)
{
    Ky::Regen(doc.KcApDoc(), -1.0, KcDbObjectId::kNull, true);
}
