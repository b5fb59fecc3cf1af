#include "KyFileMd5Manager.h"

#include <cstdlib>

#include "KyFileUtils.h"

namespace
{
KyFileMd5Manager* s_pInstance = nullptr;
KyFileMd5Manager::Factory& installedFactory()
{
    static KyFileMd5Manager::Factory factory;
    return factory;
}
} // namespace

KyFileMd5Manager* KyFileMd5Manager::Instance()
{
    if (s_pInstance)
        return s_pInstance;
    const Factory& factory = installedFactory();
    s_pInstance = factory ? factory() : nullptr;
    // A factory that makes nothing must not leave callers with a null manager.
    if (!s_pInstance)
        s_pInstance = new KyFileMd5Manager();
    // Only this exit handler removes the cache: static destructors and exit
    // handlers run interleaved in reverse order of registration.
    static const bool exitHandlerRegistered = (std::atexit(&KyFileMd5Manager::destroyInstance), true);
    (void)exitHandlerRegistered;
    return s_pInstance;
}

void KyFileMd5Manager::init(bool createNow, Factory factory)
{
    installedFactory() = std::move(factory);
    if (createNow)
        Instance();
}

void KyFileMd5Manager::destroyInstance()
{
    delete s_pInstance;
    s_pInstance = nullptr;
}

KyStringA KyFileMd5Manager::getFileMd5(const char* path)
{
    const KyStringA key(path);
    const auto it = m_md5ByPath.find(key);
    if (it != m_md5ByPath.end())
        return it->second;
    KyStringA md5 = KyT::getFileMd5(key.c_str());
    if (!md5.empty())
        m_md5ByPath[key] = md5;
    return md5;
}

KyStringA KyFileMd5Manager::haveFileMd5(const KyStringA& path) const
{
    const auto it = m_md5ByPath.find(path);
    return it == m_md5ByPath.end() ? KyStringA() : it->second;
}

void KyFileMd5Manager::addFileMd5(const KyStringA& path, const KyStringA& md5)
{
    m_md5ByPath[path] = md5;
}

void KyFileMd5Manager::clear()
{
    m_md5ByPath.clear();
}
