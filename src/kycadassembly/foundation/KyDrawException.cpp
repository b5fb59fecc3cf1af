/*
 * Keeps at most one crash-report handler installed, through a singleton that install creates and
 * remove deletes. The constructor installs the platform crash handler writing into a private temp
 * folder. The destructor uninstalls it only if that install succeeded.
 */
#include "KyDrawException.h"

#include "KyFileUtils.h"
#include "platform/KyCrashHandler.h"
#include "platform/KyPlatformFiles.h"

KyDrawException* KyDrawException::s_pInstance = nullptr;

KyDrawException::KyDrawException() : m_installed(false)
{
    const std::string folder = KyPlatform::PrivateTempFolder(KyT::GetTempPathA());
    if (folder.empty())
        return;   // no private folder: the engine runs without crash reports
    m_installed = KyPlatform::InstallCrashHandler(folder, {{"prod", "KyCAD60"}, {"ver", "60.0"}});
}

KyDrawException::~KyDrawException()
{
    if (m_installed)
        KyPlatform::UninstallCrashHandler();
}

KyDrawException* KyDrawException::instance()
{
    return s_pInstance;
}

void KyDrawException::install()
{
    // Repeated calls keep the first instance; after remove, a new one can be made.
    if (!s_pInstance)
        s_pInstance = new KyDrawException();
}

void KyDrawException::remove()
{
    delete s_pInstance;
    s_pInstance = nullptr;
}

namespace Ky
{
void InitKyDrawException()
{
    KyDrawException::install();
}

void UnitKyDrawException()
{
    KyDrawException::remove();
}

int CallKyDrawHandleExceptionFun(void*)
{
    // Writes a report immediately; the argument is ignored and 0 is always returned.
    KyPlatform::WriteCrashReportNow();
    return 0;
}
} // namespace Ky
