/*
 * Builds a document's select, osnap and dynamic-draw helpers and a pan tool, and registers the pan
 * tool with the message manager for the document's lifetime. The destructor unregisters the tool
 * before deleting it and the helpers. Painting redraws through the dynamic-draw helper.
 */
#include "COcxDoc.h"

#include "KyDrawEntityDynmicDraw.h"
#include "KyMessageManager.h"
#include "IntelliPanTool3d.h"
#include "KyDrawOsnapManager.h"
#include "editor/KySelectManager.h"

COcxDoc::COcxDoc(KyOcxObject* owner)
    : m_owner(owner), m_selectManager(new KySelectManager(this)), m_osnapManager(new KyDrawOsnapManager(this)),
      m_dynamicDraw(new KyDrawEntityDynmicDraw(this)), m_panTool(new IntelliPanTool3d())
{
    MsgManager()->RegistIntelliCmd(m_panTool);
}

COcxDoc::~COcxDoc()
{
    MsgManager()->unRegistIntelliCmd(m_panTool);
    delete m_selectManager;
    delete m_osnapManager;
    delete m_dynamicDraw;
    delete m_panTool;
}

void COcxDoc::onPaintEvent()
{
    m_dynamicDraw->updateDisplay();
}
