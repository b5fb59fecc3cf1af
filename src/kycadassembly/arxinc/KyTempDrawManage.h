#pragma once

#include "KyExport.h"

class KyDocBase;

// The document's manager of temporary drawing, which its view creates in
// onInit and frees with itself. The least the view base needs: it only knows
// its document. Not copied. thread: the OpenGL thread.
class KYCAD_API KyTempDrawManage
{
public:
    explicit KyTempDrawManage(KyDocBase* doc) : m_doc(doc) {}
    virtual ~KyTempDrawManage() = default;
    KyTempDrawManage(const KyTempDrawManage&) = delete;
    KyTempDrawManage& operator=(const KyTempDrawManage&) = delete;
    KyDocBase* document() const { return m_doc; }

private:
    KyDocBase* m_doc;
};
