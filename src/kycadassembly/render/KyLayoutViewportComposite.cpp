/*
 * Holds a list of child viewports. CreateDisplayHandle goes to every non-null child, while each
 * getter forwards to m_active and returns a null handle or null id when no child is active.
 */
#include "KyLayoutViewportComposite.h"

KyLayoutViewportComposite::KyLayoutViewportComposite() : m_children(new std::vector<KyLayoutViewportComponent*>()) {}

// Every child in the list is deleted here, so the composite owns them; the list itself is
// heap-allocated and freed last.
KyLayoutViewportComposite::~KyLayoutViewportComposite()
{
    for (KyLayoutViewportComponent* child : *m_children)
        delete child;
    delete m_children;
}

void KyLayoutViewportComposite::CreateDisplayHandle()
{
    for (KyLayoutViewportComponent* child : *m_children)
        if (child)
            child->CreateDisplayHandle();
}

void* KyLayoutViewportComposite::DisplayHandle()
{
    return m_active ? m_active->DisplayHandle() : nullptr;
}

KcDbObjectId KyLayoutViewportComposite::ActiveViewRecordId()
{
    return m_active ? m_active->ActiveViewRecordId() : KcDbObjectId::kNull;
}

KcDbObjectId KyLayoutViewportComposite::LayoutBackgroundId()
{
    return m_active ? m_active->LayoutBackgroundId() : KcDbObjectId::kNull;
}

KcDbObjectId KyLayoutViewportComposite::DwgBackgroundId()
{
    return m_active ? m_active->DwgBackgroundId() : KcDbObjectId::kNull;
}

KcDbObjectId KyLayoutViewportComposite::getBlockTableRecordId()
{
    return m_active ? m_active->getBlockTableRecordId() : KcDbObjectId::kNull;
}

KcDbObjectId KyLayoutViewportComposite::GeLayoutId()
{
    return m_active ? m_active->GeLayoutId() : KcDbObjectId::kNull;
}
