#pragma once

#include "KyExport.h"

class KyDocBase;

// The cursor precision of a document's input. The least the document base
// needs: it only knows its document. Not copied. thread: the host's.
class KYCAD_API KyCursorPosPrecisionMag
{
public:
    explicit KyCursorPosPrecisionMag(KyDocBase* doc) : m_doc(doc) {}
    virtual ~KyCursorPosPrecisionMag() = default;
    KyCursorPosPrecisionMag(const KyCursorPosPrecisionMag&) = delete;
    KyCursorPosPrecisionMag& operator=(const KyCursorPosPrecisionMag&) = delete;
    KyDocBase* document() const { return m_doc; }

private:
    KyDocBase* m_doc;
};
