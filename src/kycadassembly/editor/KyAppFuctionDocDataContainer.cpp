/*
 * Keeps one KyAppFuctionDocData per document in a map owned by a container. The container
 * registers itself as a document-manager reactor and becomes the current container. Creating a
 * document or a first lookup through getOrCreate fills the map, and documentToBeDestroyed or the
 * container's destructor deletes entries. Each data object owns a pick handler, built on the
 * document's control when the engine document is a COcxDoc, and a vector-line helper.
 */
#include "editor/KyAppFuctionDocDataContainer.h"

#include "COcxDoc.h"
#include "KcApDocManagerImp.h"
#include "KcApDocument.h"
#include "KyDocumentFunctions.h"
#include "editor/KyDrawSelect.h"
#include "editor/KyDynamicDrawVectorLine.h"

namespace
{
KyAppFuctionDocDataContainer* g_currentDocDataContainer = nullptr;
} // namespace

KyAppFuctionDocData::KyAppFuctionDocData(KcApDocument* doc) : m_doc(doc)
{
    auto* control = dynamic_cast<COcxDoc*>(doc ? doc->arxDoc() : nullptr);
    // The handler is made even when the engine document is not a COcxDoc; it then gets a null
    // control and a null dialog.
    auto* select = new KyDrawSelect(control, control ? control->GetOcxDlg() : nullptr);
    select->Regist(MessagProcessor::kRegistWaiting);
    m_select = select;
    m_vectorLine = new KyDynamicDrawVectorLine(doc);
}

KyAppFuctionDocData::~KyAppFuctionDocData()
{
    delete m_select;
    delete m_vectorLine;
}

KyDrawSelect* KyAppFuctionDocData::drawSelect() const
{
    // m_select is held as its MessagProcessor base. The cast back holds because the constructor
    // stores only a KyDrawSelect there.
    return static_cast<KyDrawSelect*>(m_select);
}

KyAppFuctionDocDataContainer::KyAppFuctionDocDataContainer()
{
    if (KcApDocManagerImp* manager = Ky::kcDocManagerImp())
        manager->addReactor(this);
    // The newest container becomes current. An older one stays registered as a reactor but is no
    // longer returned by current().
    g_currentDocDataContainer = this;
}

KyAppFuctionDocDataContainer::~KyAppFuctionDocDataContainer()
{
    // The current pointer is cleared only while it still names this container, so destroying an
    // older container leaves a newer one current.
    if (g_currentDocDataContainer == this)
        g_currentDocDataContainer = nullptr;
    if (KcApDocManagerImp* manager = Ky::kcDocManagerImp())
        manager->removeReactor(this);
    for (auto& entry : m_data)
        delete entry.second;
}

KyAppFuctionDocDataContainer* KyAppFuctionDocDataContainer::current()
{
    return g_currentDocDataContainer;
}

void KyAppFuctionDocDataContainer::documentCreated(KcApDocument* doc)
{
    getOrCreate(doc);
}

void KyAppFuctionDocDataContainer::documentToBeDestroyed(KcApDocument* doc)
{
    // A document that was never asked for has no entry and is skipped.
    auto found = m_data.find(doc);
    if (found == m_data.end())
        return;
    delete found->second;
    m_data.erase(found);
}

KyAppFuctionDocData* KyAppFuctionDocDataContainer::getOrCreate(KcApDocument* doc)
{
    if (!doc)
        return nullptr;
    // operator[] inserts a null entry for a new document, which the next line fills; a repeated
    // call returns the same data.
    KyAppFuctionDocData*& data = m_data[doc];
    if (!data)
        data = new KyAppFuctionDocData(doc);
    return data;
}

KyAppFuctionDocData* KyAppFuctionDocDataContainer::find(KcApDocument* doc) const
{
    auto found = m_data.find(doc);
    return found == m_data.end() ? nullptr : found->second;
}
