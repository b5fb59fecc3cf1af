#pragma once

#include "KyExport.h"

class COcxDoc;

// The grid selection of a document; it keeps only its document.
class KYCAD_API KySelectManager
{
public:
    explicit KySelectManager(COcxDoc* doc) : m_doc(doc) {}
    virtual ~KySelectManager();
    KySelectManager(const KySelectManager&) = delete;
    KySelectManager& operator=(const KySelectManager&) = delete;

    COcxDoc* document() const { return m_doc; }

private:
    COcxDoc* m_doc;
};
