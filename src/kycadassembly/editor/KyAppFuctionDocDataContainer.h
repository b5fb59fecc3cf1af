#pragma once

#include <map>
#include <memory>

#include "KcApDocManager.h"
#include "KyExport.h"

class KcApDocument;

// The editor's data of one document. The least the shell needs: it knows
// its document; the temporary vector drawing comes with the host drawing
// functions.
class KYCAD_API KyAppFuctionDocData
{
public:
    explicit KyAppFuctionDocData(KcApDocument* doc) : m_doc(doc) {}
    virtual ~KyAppFuctionDocData() = default;
    KyAppFuctionDocData(const KyAppFuctionDocData&) = delete;
    KyAppFuctionDocData& operator=(const KyAppFuctionDocData&) = delete;

    KcApDocument* document() const { return m_doc; }

private:
    KcApDocument* m_doc;
};

// The editor's data of every document: a document-manager reactor that
// makes a document's data when the document is created and drops it when
// the document is about to be destroyed. It registers itself with the
// engine's document manager for its life.
class KYCAD_API KyAppFuctionDocDataContainer : public KcApDocManagerReactor
{
public:
    KyAppFuctionDocDataContainer();
    ~KyAppFuctionDocDataContainer() override;

    void documentCreated(KcApDocument* doc) override;
    void documentToBeDestroyed(KcApDocument* doc) override;

    // The data of `doc`; null for a document created before the container.
    KyAppFuctionDocData* getDocData(KcApDocument* doc) const;

private:
    std::map<KcApDocument*, std::unique_ptr<KyAppFuctionDocData>> m_data;
};
