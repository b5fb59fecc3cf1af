#include "KyLayoutViewportComponent.h"

KyLayoutViewportComponent::~KyLayoutViewportComponent() = default;

void KyLayoutViewportComponent::CreateDisplayHandle() {}

void* KyLayoutViewportComponent::DisplayHandle()
{
    return nullptr;
}

KcDbObjectId KyLayoutViewportComponent::ActiveViewRecordId()
{
    return m_activeViewRecordId;
}
