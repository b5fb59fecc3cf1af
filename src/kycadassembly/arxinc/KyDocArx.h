#pragma once

#include "KyDocBase.h"
#include "KyExport.h"

class KcDbDatabase;

// The engine's own document: for now only its drawing database, which it
// creates and owns. The view, the host application services and the
// document interface come with the application shell.
// thread: the host's thread, or the command thread while it runs a command.
class KYCAD_API KyDocArx : public KyDocBase
{
public:
    KyDocArx();
    ~KyDocArx() override;

    // lifetime: as long as the document.
    KcDbDatabase& DataBase() const;

private:
    KcDbDatabase* m_database;
};
