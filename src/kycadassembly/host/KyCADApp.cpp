#include "KyCADApp.h"

#include "CCmdRunDirector.h"
#include "KernelData.h"
#include "KyDraw.h"
#include "KyFileUtils.h"
#include "KyNewLog.h"
#include "KyThreadLocal.h"
#include "platform/KyPlatformFiles.h"

KyCADApp* KyCADApp::s_pInstance = nullptr;

KyCADApp::KyCADApp() : m_notOwner(false)
{
    s_pInstance = this;
    Init();
}

KyCADApp::KyCADApp(bool notOwner) : m_notOwner(notOwner)
{
    if (!m_notOwner) {
        s_pInstance = this;
        Init();
    }
}

KyCADApp::~KyCADApp()
{
    if (m_notOwner)
        return;
    // Whichever owner goes takes the engine with it, so no owner stays the
    // instance of a stopped engine.
    KyDraw::UnInitKyDraw();
    s_pInstance = nullptr;
}

KyCADApp& KyCADApp::instance()
{
    if (s_pInstance)
        return *s_pInstance;
    // Built at load by the start-up table; it never starts or stops the
    // engine and touches no other singleton.
    struct Fallback : KyCADApp
    {
        Fallback() : KyCADApp(true) {}
    };
    static Fallback fallback;
    return fallback;
}

void KyCADApp::Init()
{
    Ky::InitLog();
    // The log lives in the per-user private temporary folder, not in the one
    // that every user of the machine shares.
    const std::string privateFolder = KyPlatform::PrivateTempFolder(KyT::GetTempPathA());
    if (!privateFolder.empty())
        Ky::setLogPath(privateFolder + "KyCADLib/", "kycadlib_");
    Ky::startLog("KyCADLib start");
    KyDraw::InitKyDraw(nullptr);
}

void KyCADApp::UnInit()
{
    KyDraw::UnInitKyDraw();
}

bool KyCADApp::Free()
{
    KyDraw::UnInitKyDraw();
    return true;
}

void KyCADApp::CallMain(const std::function<void()>& function, bool async)
{
    KyDraw::CallMain(function, async);
}

void KyCADApp::CallMainIdeaTimer()
{
    CCmdRunDirector::getInstance(true)->callUiThreadTimerFuntion();
}

void KyCADApp::InitWorkDir(const std::string& dir)
{
    Ky::InitWorkDir(KyStringA(dir));
}

void KyCADApp::Log(const char* text)
{
    Ky::directWriteLog(text, Ky::kLogAlways);
}

void KyCADApp::SetDefaultTrueTypeFontFile(const char* name)
{
    Ky::setDefaultTrueTypeFontFile(name);
}

void KyCADApp::SetOpenGlThread(bool isOpenGlThread)
{
    KyThreadLocal::setOpenGlThread(isOpenGlThread);
}

void KyCADApp::SetUseUtf8(bool useUtf8)
{
    Ky::setWebUseUtf8(useUtf8);
}
