/*
 * Starts and stops the kernel's shared state. InitKernel resolves the library path and starts
 * logging. It then runs KernelData::load, which initialises the iconv tables, the SHX manager and
 * a new TrueType font manager, before OpenGL and the start-up listener. UnInitKernel releases
 * KernelData, then destroys the kernel singletons one after another, ending with RabinHashBuffer.
 */
#include "KyKernel.h"

#include "KernelData.h"
#include "KyDebugText.h"
#include "KyDrawEventManager.h"
#include "KyFetchFileManager.h"
#include "KyIconv.h"
#include "KyNewLog.h"
#include "KyInitialCompletion.h"
#include "KyOpenGLWindows.h"
#include "KyPrepareOpenFileCompletion.h"
#include "KyShxFilesManage.h"
#include "KySystemEventManager.h"
#include "KyThreadDirector.h"
#include "KyTrueTypeFontManager.h"
#include "RabinHashBuffer.h"
#include "CMessageCycleDirector.h"
#include "foundation/KyStartUp.h"

void KernelData::load()
{
    // An empty workDir defaults to the library folder; a value already set is kept.
    if (workDir.empty())
        workDir = KyStringA(Ky::GetDllPath());

    KyStringA dataFile;
    dataFile.Format("%s/kyiconv.data", Ky::GetDllPath());
    // A failed iconv load is reported through KyT::Bug, and loading goes on.
    if (!KyIconv::Instance()->init(dataFile.c_str())) {
        KyT::Bug(dataFile.c_str());
        KyT::Bug("ky: load kyiconv failed!");
    }

    shxFilesManager->Init();

    // Deleting first means a repeated load leaves only one font manager alive.
    delete trueTypeFontManager;
    trueTypeFontManager = new KyTTF::KyTrueTypeFontManager();
    trueTypeFontManager->init();
}

void KernelData::release()
{
    // A new manager in place of the deleted one, as at load: a host that
    // starts the kernel again (perhaps on another engine folder) finds the
    // record as it was before the first start.
    delete shxFilesManager;
    shxFilesManager = new KyShxFilesManage();
    delete trueTypeFontManager;
    trueTypeFontManager = nullptr;
    // shxFolder is cleared only under shxFolderLock, the lock that guards it.
    std::lock_guard<std::mutex> lock(shxFolderLock);
    shxFolder.clear();
}

namespace Ky
{
void InitKernel()
{
    GetDllPath();
    InitLog();
    KernelData::get().load();
    KyOpenGLWindows::InitOpenGL();
    RegisterStartUpListener();
}

void UnInitKernel()
{
    KernelData::get().release();
    KyOpenGLWindows::UnInitOpenGL();
    KyThreadDirector::destroyInstance();
    KyInitialCompletion::destroyInstance();
    KyPrepareOpenFileCompletion::destroyInstance();
    KySystemEventManager::destroyInstance();
    KyFetchFileManager::destroyInstance();
    // Joins the log writer thread after it has drained its queue; later log calls go to the
    // fallback logger.
    KyNewLog::stop();
    CMessageCycleDirector::destroyInstance();
    KyIconv::destroyInstance();
    KyDrawEventManager::destroyInstance();
    RabinHashBuffer::destoryInstance();
}
} // namespace Ky
