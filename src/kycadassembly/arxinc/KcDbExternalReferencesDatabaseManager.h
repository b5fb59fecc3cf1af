#pragma once

#include <map>

#include "KyExport.h"
#include "KyStringA.h"

class KcDbDatabase;

// The drawings a document reads for its external references, by reference
// name (compared byte by byte, case-sensitively). It owns them. A reference
// opens only the local file that the fetched-file registry names for it, so a
// drawing cannot make the engine open a path of its choosing.
// Not copied: two managers would delete the same databases.
// thread: its document's.
class KYCAD_API KcDbExternalReferencesDatabaseManager
{
public:
    KcDbExternalReferencesDatabaseManager() = default;
    KcDbExternalReferencesDatabaseManager(const KcDbExternalReferencesDatabaseManager&) = delete;
    KcDbExternalReferencesDatabaseManager& operator=(const KcDbExternalReferencesDatabaseManager&) = delete;
    ~KcDbExternalReferencesDatabaseManager();

    // The drawing cached under exactly that name, or null; never reads.
    // lifetime: until clear.
    KcDbDatabase* getDatabase(const char* name) const;
    // The drawing cached under the name, else the local file that the
    // fetched-file registry gives for the name read into a new drawing, which
    // is cached and returned even when the read failed (it then has the
    // default contents). Null for an empty name or a name the registry does
    // not know; nothing is cached then. lifetime: until clear.
    KcDbDatabase* readDatabase(const char* name);
    // Deletes every cached drawing; true.
    bool clear();

private:
    std::map<KyStringA, KcDbDatabase*> m_databases;
};
