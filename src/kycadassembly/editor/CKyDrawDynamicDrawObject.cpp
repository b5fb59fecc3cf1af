/*
 * Hooks draw into a document's after-paint event. Regist creates at most one listener, and its
 * callback passes draw the painted KyDocArx's KcApDoc, or null for other documents. Deleting the
 * listener, through UnRegist or the destructor, unhooks it.
 */
#include "CKyDrawDynamicDrawObject.h"

#include "KyDocArx.h"
#include "KyDrawEventManager.h"

CKyDrawDynamicDrawObject::~CKyDrawDynamicDrawObject()
{
    UnRegist();
}

void CKyDrawDynamicDrawObject::Regist(KyDocBase* doc)
{
    // A second Regist keeps the first listener and ignores the new document.
    if (m_listener)
        return;
    m_listener = KyDrawEvent::create(
        KyDrawEvent::kAfterPaint,
        [this](KyDrawEventData* data) {
            auto* painting = dynamic_cast<KyDocArx*>(data ? data->doc : nullptr);
            draw(painting ? painting->KcApDoc() : nullptr);
            return 0;
        },
        true, doc);
    m_listener->addListener();
}

void CKyDrawDynamicDrawObject::UnRegist()
{
    // A creator-owned listener leaves the manager when it is deleted.
    delete m_listener;
    m_listener = nullptr;
}
