#pragma once

#include <memory>

#include "KyDocBase.h"
#include "KyExport.h"

class KcApDocument;
class KcDbDatabase;

// The engine's own document: its drawing database, which it creates and
// owns, and the document interface that the database and the extension API
// see (its GetDocBase is this document), and its view (a KyViewArx). The
// host application services come with the application shell.
// thread: the host's thread, or the command thread while it runs a command.
class KYCAD_API KyDocArx : public KyDocBase
{
public:
    KyDocArx();
    ~KyDocArx() override;

    // lifetime: as long as the document.
    KcDbDatabase& DataBase() const;
    // The document interface of this document, the database's document.
    // lifetime: as long as the document.
    KcApDocument* KcApDoc() const;

private:
    KcDbDatabase* m_database;
    std::unique_ptr<KcApDocument> m_apDoc;
};
