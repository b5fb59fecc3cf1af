#pragma once

#include "KcRxObject.h"
#include "KyExport.h"
#include "KyStringA.h"

class KcDbDatabase;
class KyDocArx;
class KyDocBase;

// One document as extension code and the drawing database see it: the
// engine document it belongs to, its database and its name (the file name
// the database last read or wrote). A database that belongs to a document
// reaches it through KcDbDatabase::GetDocument.
class KYCAD_API KcApDocument : public KcRxObject
{
    KCRX_DECLARE_MEMBERS(KcApDocument);

public:
    KcApDocument() = default;
    ~KcApDocument() override;

    // The engine document this document belongs to; null for a document
    // that is no engine document of its own.
    virtual KyDocArx* arxDoc() const = 0;
    // The document's drawing database; null when it has none.
    virtual KcDbDatabase* database() const = 0;
    // The name text; never null.
    virtual const char* name() const = 0;
    // Replaces the name text; null sets "".
    virtual void setName(const char* name) = 0;

    // The document base the engine's display code works on: arxDoc.
    virtual KyDocBase* GetDocBase() const;
    // Stores the file name the database read or wrote as the name.
    void SetFileName(const char* fileName) { setName(fileName); }
};

// The document interface of an engine document (KyDocArx), which creates it
// with itself as owner and deletes it. Its name is empty at first.
class KYCAD_API KcApDocumentImp : public KcApDocument
{
    KCRX_DECLARE_MEMBERS(KcApDocumentImp);

public:
    explicit KcApDocumentImp(KyDocArx* owner) : m_owner(owner) {}
    ~KcApDocumentImp() override;

    KyDocArx* arxDoc() const override { return m_owner; }
    // The owner's database.
    KcDbDatabase* database() const override;
    const char* name() const override { return m_name.c_str(); }
    void setName(const char* name) override { m_name = name ? name : ""; }

private:
    KyDocArx* m_owner;
    KyStringA m_name;
};
