#pragma once

#include "KyExport.h"

class KyDocBase;

// The drawing view of a document. The least a drawing database needs: the
// view knows its document; the window, painting and input come with the
// graphics pipeline. thread: the host's.
class KYCAD_API KyViewBase
{
public:
    explicit KyViewBase(KyDocBase* doc);
    virtual ~KyViewBase();
    KyViewBase(const KyViewBase&) = delete;
    KyViewBase& operator=(const KyViewBase&) = delete;

    KyDocBase* GetDoc() const { return m_doc; }
    void SetDoc(KyDocBase* doc) { m_doc = doc; }

private:
    KyDocBase* m_doc;
};
