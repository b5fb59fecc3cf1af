/*
 * Builds a document around an optional view, creating its display table and helpers and linking
 * the view back to it. The destructor frees the handles first, then the view and the helpers.
 */
#include "KyDocBase.h"

#include "CTempMessageCommandManager.h"
#include "KyCursorPosPrecisionMag.h"
#include "KyDispalyTable.h"
#include "KyMessageManager.h"
#include "KyViewBase.h"

KyDocBase::KyDocBase(KyViewBase* view)
    : m_view(view), m_displayTable(new KyDispalyTable()), m_msgManager(nullptr), m_tempMessageCommands(nullptr),
      m_cursorPrecision(nullptr)
{
    if (m_view)
        m_view->SetDoc(this);
    // The view is linked to this document before the helpers are made, and onInit runs only after
    // all of them exist.
    m_cursorPrecision = new KyCursorPosPrecisionMag(this);
    m_tempMessageCommands = new CTempMessageCommandManager(this);
    m_msgManager = new KyMessageManager(new KcWaitMsgProcStrategy(this), new KcRuningMsgProcStrategy(this), this);
    if (m_view)
        m_view->onInit();
}

KyDocBase::~KyDocBase()
{
    // The handles go while their view is alive: their stores free their
    // vertex pools in the view's GL context.
    m_displayTable->Clear();
    // Deleted only after Clear above, so the view outlives the display handles.
    delete m_view;
    delete m_displayTable;
    delete m_cursorPrecision;
    delete m_tempMessageCommands;
    delete m_msgManager;
}

void* KyDocBase::DisplayHandle() const
{
    return m_displayTable->DisplayHandle();
}
