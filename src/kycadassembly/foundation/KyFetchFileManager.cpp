/*
 * Maps registered paths to local temporary files, both by full path and by lowercased file name.
 * It does this through a lazily created singleton that destroyInstance deletes.
 */
#include "KyFetchFileManager.h"

#include "KyFileUtils.h"

KyFetchFileManager* KyFetchFileManager::s_pInstance = nullptr;

KyFetchFileManager* KyFetchFileManager::getInstance()
{
    if (!s_pInstance)
        s_pInstance = new KyFetchFileManager();
    return s_pInstance;
}

void KyFetchFileManager::destroyInstance()
{
    delete s_pInstance;
    s_pInstance = nullptr;
}

void KyFetchFileManager::fetchFile(const char* path, const FetchCallback& callback) const
{
    if (!callback)
        return;
    // The callback runs synchronously. Its success flag only reports whether the path was
    // registered; the other arguments are always 0, false and an empty text.
    callback(!getTempFile(path).empty(), 0, false, "");
}

KyStringA KyFetchFileManager::getTempFile(const char* path) const
{
    const auto it = m_byPath.find(KyStringA(path));
    return it == m_byPath.end() ? KyStringA() : it->second;
}

KyStringA KyFetchFileManager::getTempFileFormName(const char* name) const
{
    KyStringA key(name);
    key.MakeLower();
    const auto it = m_byName.find(key);
    return it == m_byName.end() ? KyStringA() : it->second;
}

void KyFetchFileManager::clearData()
{
    m_byPath.clear();
    m_byName.clear();
}

void KyFetchFileManager::addFilePath(const KyStringA& path, const KyStringA& localFile)
{
    m_byPath.emplace(path, localFile);
    // The name keeps its extension and is lowercased on both store and lookup, so "docs/Plan.DWG"
    // is found by "plan.dwg" or "PLAN.dwg".
    KyStringA name = KyT::AnalyzeFileName(path, true);
    name.MakeLower();
    m_byName.emplace(name, localFile);
}
