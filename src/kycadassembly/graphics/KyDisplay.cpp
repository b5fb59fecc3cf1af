#include "KyDisplay.h"

#include <new>

#include "KernelData.h"
#include "KyViewBase.h"
#include "KyViewData.h"
#include "SpaceData.h"

namespace
{
KyDisplay::stuInvalidCall g_lastInvalid{nullptr, nullptr};
KyDocBase* g_lastRecreated = nullptr;

constexpr int kDefaultViewSize = 1000;

KyDisplay::stuDisplayHandle* recordOf(void* handle)
{
    return static_cast<KyDisplay::stuDisplayHandle*>(handle);
}
} // namespace

void* KyDisplay::InitDisplay(KyViewBase* view)
{
    auto* record = new (std::nothrow) stuDisplayHandle();
    if (!record)
        return nullptr;
    record->pView = view;
    record->pSpaceData = new (std::nothrow) SpaceData(view);
    const int width = view ? view->getWidth() : kDefaultViewSize;
    const int height = view ? view->getHeight() : kDefaultViewSize;
    const uint32_t color = view ? view->GetViewColor() : Ky::GetDefBkColor();
    record->pViewData = new (std::nothrow) KyViewData(record, double(width), double(height), color);
    if (!record->pSpaceData || !record->pViewData) {
        Release(record);
        return nullptr;
    }
    record->pSpaceData->InitViewData(record->pViewData);
    return record;
}

void KyDisplay::Release(void* handle)
{
    if (!handle)
        return;
    stuDisplayHandle* record = recordOf(handle);
    delete record->pSpaceData;
    delete record->pViewData;
    delete record;
}

KyViewBase* KyDisplay::TraitsView(void* handle)
{
    return handle ? recordOf(handle)->pView : nullptr;
}

Ky::stuLineGraphProperty* KyDisplay::TraitsTempOpenGLLineGraphProperty(void* handle)
{
    return &recordOf(handle)->tempLineGraphProperty;
}

bool KyDisplay::RemoveSpaceData(SpaceData::stuGraphUnit* unit, void* handle)
{
    if (!handle || !recordOf(handle)->pSpaceData)
        return false;
    recordOf(handle)->pSpaceData->DelGrapUnitAndPriPubConnection(unit);
    return true;
}

void KyDisplay::invalidVboVaoEbo(KyDocBase* doc, void* displayHandle)
{
    g_lastInvalid = {doc, displayHandle};
}

void KyDisplay::rendererRecreated(KyDocBase* doc)
{
    g_lastRecreated = doc;
}

const KyDisplay::stuInvalidCall& KyDisplay::lastInvalidVboVaoEbo()
{
    return g_lastInvalid;
}

KyDocBase* KyDisplay::lastRendererRecreated()
{
    return g_lastRecreated;
}
