#include "KyLayoutViewport.h"

#include "KyViewData.h"

KyLayoutViewport::~KyLayoutViewport() = default;

// A display handle is, for now, the address of its view data.
KyViewData* KyLayoutViewport::ViewDataOf(void* displayHandle)
{
    return static_cast<KyViewData*>(displayHandle);
}

void* KyLayoutViewport::HandleOf(KyViewData* viewData)
{
    return viewData;
}
