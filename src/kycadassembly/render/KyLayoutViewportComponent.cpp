/*
 * Leaf of the layout-viewport composite: it creates no display handle and only returns the handle
 * and ids it holds.
 */
#include "KyLayoutViewportComponent.h"

KyLayoutViewportComponent::~KyLayoutViewportComponent() = default;

void KyLayoutViewportComponent::CreateDisplayHandle() {}

void* KyLayoutViewportComponent::DisplayHandle()
{
    return m_displayHandle;
}

KcDbObjectId KyLayoutViewportComponent::ActiveViewRecordId()
{
    return m_activeViewRecordId;
}

KcDbObjectId KyLayoutViewportComponent::DwgBackgroundId()
{
    return m_dwgBackgroundId;
}
