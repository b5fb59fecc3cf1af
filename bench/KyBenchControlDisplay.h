#pragma once

#include "KcDbLayout.h"
#include "KyDispalyTable.h"
#include "COcxDoc.h"
#include "KyDocArx.h"
#include "KyLayoutViewportComponent.h"
#include "KyOcxObject.h"
#include "KyRegen.h"

// Draws the control's current layout into its display handle (made, and
// made the document's current one, when the document has none), as the
// control's first paint does; selections query that display.
inline void drawControlDisplay(KyOcxObject* control)
{
    KyDocArx* doc = control->GetDoc();
    if (!doc->DisplayHandle()) {
        KyLayoutViewportComponent* component = KcDbLayoutImp::GetViewprotComponent(doc->GetCurLayoutId());
        if (!component)
            return;
        component->CreateDisplayHandle();
        doc->DispalyTable()->SetCurDisplayData(component->DisplayHandle());
    }
    Ky::Regen(doc->KcApDoc(), -1.0, KcDbObjectId::kNull, true);
}
