#pragma once

#include <memory>

#include "KyDocBase.h"
#include "KyExport.h"

class KcApDocument;
class KcDbDatabase;
class KcDbHostApplicationServices;

// The engine's own document: its host application services, which own its
// drawing database, and the document interface that the database and the
// extension API see (its GetDocBase is this document), and its view (a
// KyViewArx).
// thread: the host's thread, or the command thread while it runs a command.
class KYCAD_API KyDocArx : public KyDocBase
{
public:
    KyDocArx();
    ~KyDocArx() override;

    // lifetime: as long as the document.
    KcDbDatabase& DataBase() const;
    // lifetime: as long as the document.
    KcDbHostApplicationServices& AppServices() const;
    // The document interface of this document, the database's document.
    // lifetime: as long as the document.
    KcApDocument* KcApDoc() const;

private:
    std::unique_ptr<KcDbHostApplicationServices> m_services;
    std::unique_ptr<KcApDocument> m_apDoc;
};
