#pragma once

#include "KyExport.h"

class COcxDoc;

// The object snap of a document. The least a document needs: it knows its
// document; the snap search comes with the object snap.
class KYCAD_API KyDrawOsnapManager
{
public:
    explicit KyDrawOsnapManager(COcxDoc* doc) : m_doc(doc) {}
    virtual ~KyDrawOsnapManager();
    KyDrawOsnapManager(const KyDrawOsnapManager&) = delete;
    KyDrawOsnapManager& operator=(const KyDrawOsnapManager&) = delete;

    COcxDoc* document() const { return m_doc; }

private:
    COcxDoc* m_doc;
};
