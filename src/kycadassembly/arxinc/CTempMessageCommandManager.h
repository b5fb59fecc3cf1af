#pragma once

#include "KyExport.h"

class KyDocBase;

// The manager of a document's temporary message commands. The least the
// document base needs: it only knows its document. Not copied. thread: the host's.
class KYCAD_API CTempMessageCommandManager
{
public:
    explicit CTempMessageCommandManager(KyDocBase* doc) : m_doc(doc) {}
    virtual ~CTempMessageCommandManager() = default;
    CTempMessageCommandManager(const CTempMessageCommandManager&) = delete;
    CTempMessageCommandManager& operator=(const CTempMessageCommandManager&) = delete;
    KyDocBase* document() const { return m_doc; }

private:
    KyDocBase* m_doc;
};
