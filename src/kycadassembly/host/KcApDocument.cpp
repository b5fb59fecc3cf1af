/*
 * Registers the runtime classes of the document and its implementation. GetDocBase hands out the
 * arx document, and database returns the owner's database, or null without an owner.
 */
#include "KcApDocument.h"

#include "KcRxClass.h"
#include "KyDocArx.h"

KCRX_DEFINE_MEMBERS(KcApDocument, "KcRxObject", nullptr, true)
KCRX_DEFINE_MEMBERS(KcApDocumentImp, "KcApDocument", nullptr, true)

KcApDocument::~KcApDocument() = default;

KyDocBase* KcApDocument::GetDocBase() const
{
    return arxDoc();
}

KcApDocumentImp::~KcApDocumentImp() = default;

KcDbDatabase* KcApDocumentImp::database() const
{
    return m_owner ? &m_owner->DataBase() : nullptr;
}
