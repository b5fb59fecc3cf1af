#pragma once

#include <map>

#include "KcApDocManager.h"
#include "KyExport.h"

class KcApDocument;
class KyDrawSelect;
class KyDynamicDrawVectorLine;
class MessagProcessor;

// The editor's data of one document: its pick-and-grip handler (registered
// with the document's waiting strategy) and its temporary vector lines.
// thread: the OpenGL thread.
class KYCAD_API KyAppFuctionDocData
{
public:
    // Makes both for `doc` (its engine document need not be a control's).
    explicit KyAppFuctionDocData(KcApDocument* doc);
    virtual ~KyAppFuctionDocData();
    KyAppFuctionDocData(const KyAppFuctionDocData&) = delete;
    KyAppFuctionDocData& operator=(const KyAppFuctionDocData&) = delete;

    KcApDocument* document() const { return m_doc; }
    // Null for a document that belongs to no control's document class.
    KyDrawSelect* drawSelect() const;
    KyDynamicDrawVectorLine* vectorLine() const { return m_vectorLine; }

private:
    KcApDocument* m_doc;
    MessagProcessor* m_select;
    KyDynamicDrawVectorLine* m_vectorLine;
};

// The editor's data of every document: a document-manager reactor (for its
// life) that makes a document's data when the document is created, or when
// it is first asked for, and deletes it when the document is about to be
// destroyed. thread: the OpenGL thread.
class KYCAD_API KyAppFuctionDocDataContainer : public KcApDocManagerReactor
{
public:
    KyAppFuctionDocDataContainer();
    ~KyAppFuctionDocDataContainer() override;
    KyAppFuctionDocDataContainer(const KyAppFuctionDocDataContainer&) = delete;
    KyAppFuctionDocDataContainer& operator=(const KyAppFuctionDocDataContainer&) = delete;

    void documentCreated(KcApDocument* doc) override;
    void documentToBeDestroyed(KcApDocument* doc) override;

    // The data of `doc`, made on first use; null for a null document.
    KyAppFuctionDocData* getOrCreate(KcApDocument* doc);
    // The data of `doc` when it has been made; null otherwise.
    KyAppFuctionDocData* find(KcApDocument* doc) const;

    // The container that lives; null when none does.
    static KyAppFuctionDocDataContainer* current();

private:
    std::map<KcApDocument*, KyAppFuctionDocData*> m_data;
};
