/*
 * The base owns its display table, made in the constructor, and its view, replaced by SetView;
 * DisplayHandle() forwards to the table.
 */
#include "KyDocBase.h"

#include "KyDispalyTable.h"
#include "KyViewBase.h"

KyDocBase::KyDocBase() : m_displayTable(new KyDispalyTable()) {}

KyDocBase::~KyDocBase() = default;

void KyDocBase::SetView(KyViewBase* view)
{
    m_view.reset(view);
}

void* KyDocBase::DisplayHandle() const
{
    return m_displayTable->DisplayHandle();
}

void KyDocBase::onPaintEvent() {}
