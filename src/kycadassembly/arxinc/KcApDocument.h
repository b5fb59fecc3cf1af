#pragma once

#include "KcRxObject.h"
#include "KyExport.h"

class KcDbDatabase;
class KyDocBase;

// One document as the drawing database sees it: the engine document it
// belongs to, its database and its file name. A database that belongs to a
// document reaches it through KcDbDatabase::GetDocument.
class KYCAD_API KcApDocument : public KcRxObject
{
    KCRX_DECLARE_MEMBERS(KcApDocument);

public:
    KcApDocument() = default;
    ~KcApDocument() override;

    // The engine document this document belongs to.
    virtual KyDocBase* GetDocBase() const = 0;
    // The document's drawing database; null when it has none.
    virtual KcDbDatabase* database() const = 0;
    // The file name; never null.
    virtual const char* name() const = 0;
    // Stores the file name; null stores "".
    virtual void SetFileName(const char* fileName) = 0;
};
