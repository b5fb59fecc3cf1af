#pragma once

#include "KyDocArx.h"
#include "KyExport.h"

class IntelliPanTool3d;
class KyDrawEntityDynmicDraw;
class KyDrawOsnapManager;
class KyOcxObject;
class KySelectManager;

// The document of a drawing control: an engine document with the control
// that owns it, its select and snap managers, its dynamic-draw surface and
// its pan tool (registered with the document's message manager).
// thread: the host's.
class KYCAD_API COcxDoc : public KyDocArx
{
public:
    // `owner` may be null for a document that belongs to no control.
    explicit COcxDoc(KyOcxObject* owner);
    ~COcxDoc() override;

    // Shows the dynamic-draw surface over the frame.
    void onPaintEvent() override;
    // Nothing to do.
    void Init() {}

    KyOcxObject* GetOcxDlg() const { return m_owner; }
    // lifetime of the four: as long as the document.
    KySelectManager* getSelectManager() const { return m_selectManager; }
    KyDrawOsnapManager* getOsnapManager() const { return m_osnapManager; }
    KyDrawEntityDynmicDraw* getEntityDynmicDraw() const { return m_dynamicDraw; }
    IntelliPanTool3d* getPanTool() const { return m_panTool; }

private:
    KyOcxObject* m_owner;
    KySelectManager* m_selectManager;
    KyDrawOsnapManager* m_osnapManager;
    KyDrawEntityDynmicDraw* m_dynamicDraw;
    IntelliPanTool3d* m_panTool;
};
