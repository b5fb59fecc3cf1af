#pragma once

#include "KyExport.h"

class KcDbDatabase;
class KcDbExternalReferencesDatabaseManager;
class KcDbLayoutManager;

// What one document owns of the drawing side: its database, its layout
// manager and the cache of drawings read for its external references. The
// database records undo exactly when the engine's undo setting was on when
// the services were made. Not copied: two owners of one database.
// thread: its document's.
class KYCAD_API KcDbHostApplicationServices
{
public:
    KcDbHostApplicationServices();
    KcDbHostApplicationServices(const KcDbHostApplicationServices&) = delete;
    KcDbHostApplicationServices& operator=(const KcDbHostApplicationServices&) = delete;
    // Deletes the layout manager, the database, then the cached drawings.
    virtual ~KcDbHostApplicationServices();

    // lifetime of each: as long as the services.
    KcDbDatabase* workingDatabase() const { return m_database; }
    KcDbLayoutManager* layoutManager() const { return m_layoutManager; }
    KcDbExternalReferencesDatabaseManager* externalReferencesDatabaseManager() const { return m_externalReferences; }

private:
    KcDbDatabase* m_database = nullptr;
    KcDbLayoutManager* m_layoutManager = nullptr;
    KcDbExternalReferencesDatabaseManager* m_externalReferences = nullptr;
};

namespace Ky
{
// The services of the active document; null when no document is active.
KYCAD_API KcDbHostApplicationServices* kcdbHostApplicationServices();
} // namespace Ky
