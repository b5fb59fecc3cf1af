#include "KcDbExternalReferencesDatabaseManager.h"

#include "KcDbDatabase.h"
#include "KyDebugText.h"
#include "KyFetchFileManager.h"

KcDbExternalReferencesDatabaseManager::~KcDbExternalReferencesDatabaseManager()
{
    clear();
}

KcDbDatabase* KcDbExternalReferencesDatabaseManager::getDatabase(const char* name) const
{
    const auto found = m_databases.find(KyStringA(name));
    return found == m_databases.end() ? nullptr : found->second;
}

KcDbDatabase* KcDbExternalReferencesDatabaseManager::readDatabase(const char* name)
{
    if (!name || !*name)
        return nullptr;
    const KyStringA key(name);
    const auto found = m_databases.find(key);
    if (found != m_databases.end())
        return found->second;
    const KyStringA localFile = KyFetchFileManager::getInstance()->getTempFileFormName(name);
    if (localFile.empty())
        return nullptr;
    auto* database = new KcDbDatabase();
    m_databases.emplace(key, database);
    // A reference that cannot be read still answers, with the default
    // contents, so that later look-ups do not try the file again.
    if (database->readKyFile(localFile.c_str(), nullptr, nullptr) != Kcad::eOk)
        KyT::BugEx("Ky:ReadExternalRefere readKyFile Failed:%s", name);
    return database;
}

bool KcDbExternalReferencesDatabaseManager::clear()
{
    // Emptied first, so that nothing reached from a database being deleted
    // finds it in the cache.
    std::map<KyStringA, KcDbDatabase*> databases;
    databases.swap(m_databases);
    for (auto& entry : databases)
        delete entry.second;
    return true;
}
