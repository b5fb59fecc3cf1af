#include "editor/KyAppFuctionDocDataContainer.h"

#include "KcApDocManagerImp.h"
#include "KyDocumentFunctions.h"

KyAppFuctionDocDataContainer::KyAppFuctionDocDataContainer()
{
    if (KcApDocManagerImp* manager = Ky::kcDocManagerImp())
        manager->addReactor(this);
}

KyAppFuctionDocDataContainer::~KyAppFuctionDocDataContainer()
{
    if (KcApDocManagerImp* manager = Ky::kcDocManagerImp())
        manager->removeReactor(this);
}

void KyAppFuctionDocDataContainer::documentCreated(KcApDocument* doc)
{
    if (doc)
        m_data[doc].reset(new KyAppFuctionDocData(doc));
}

void KyAppFuctionDocDataContainer::documentToBeDestroyed(KcApDocument* doc)
{
    m_data.erase(doc);
}

KyAppFuctionDocData* KyAppFuctionDocDataContainer::getDocData(KcApDocument* doc) const
{
    auto found = m_data.find(doc);
    return found == m_data.end() ? nullptr : found->second.get();
}
