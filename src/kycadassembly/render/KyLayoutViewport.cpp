#include "KyLayoutViewport.h"

#include "KyDisplay.h"
#include "KyViewData.h"

KyLayoutViewport::~KyLayoutViewport() = default;

KyViewData* KyLayoutViewport::ViewDataOf(void* displayHandle)
{
    return displayHandle ? static_cast<KyDisplay::stuDisplayHandle*>(displayHandle)->pViewData : nullptr;
}
