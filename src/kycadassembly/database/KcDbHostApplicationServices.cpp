/*
 * Holds the services of one document: a database, a layout manager bound to that database, and an
 * external-reference manager handed to the database's implementation. Both managers are attached
 * only after the database exists. The destructor deletes the layout manager first, then the
 * database, and finally the reference manager the database was using.
 */
#include "KcDbHostApplicationServices.h"

#include "CSetEnableRecordUndo.h"
#include "KcDbDatabase.h"
#include "KcDbDatabaseImp.h"
#include "KcDbExternalReferencesDatabaseManager.h"
#include "KcDbLayoutManager.h"
#include "KernelData.h"
#include "KyDocArx.h"

KcDbHostApplicationServices::KcDbHostApplicationServices() : m_layoutManager(new KcDbLayoutManager())
{
    CSetEnableRecordUndo documentUndo;
    m_database = new KcDbDatabase();
    m_layoutManager->SetDatabase(m_database);
    m_externalReferences = new KcDbExternalReferencesDatabaseManager();
    m_database->getImpDatabase()->InitKcDbExternalReferencesDatabaseManager(m_externalReferences);
}

KcDbHostApplicationServices::~KcDbHostApplicationServices()
{
    delete m_layoutManager;
    m_layoutManager = nullptr;
    delete m_database;
    m_database = nullptr;
    delete m_externalReferences;
    m_externalReferences = nullptr;
}

namespace Ky
{
KcDbHostApplicationServices* kcdbHostApplicationServices()
{
    // Returns null when no document is active or when the active document is not a KyDocArx.
    auto* document = dynamic_cast<KyDocArx*>(ActiveDoc());
    return document ? &document->AppServices() : nullptr;
}
} // namespace Ky
