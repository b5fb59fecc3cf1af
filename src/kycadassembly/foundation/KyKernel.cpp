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
    if (workDir.empty())
        workDir = KyStringA(Ky::GetDllPath());

    KyStringA dataFile;
    dataFile.Format("%s/kyiconv.data", Ky::GetDllPath());
    if (!KyIconv::Instance()->init(dataFile.c_str())) {
        KyT::Bug(dataFile.c_str());
        KyT::Bug("ky: load kyiconv failed!");
    }

    // The SHX manager is made at load; after a shut-down it is made again so
    // that the kernel can start twice in one process.
    if (!shxFilesManager)
        shxFilesManager = new KyShxFilesManage();
    shxFilesManager->Init();

    delete trueTypeFontManager;
    trueTypeFontManager = new KyTTF::KyTrueTypeFontManager();
    trueTypeFontManager->init();
}

void KernelData::release()
{
    delete shxFilesManager;
    shxFilesManager = nullptr;
    delete trueTypeFontManager;
    trueTypeFontManager = nullptr;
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
    KyNewLog::stop();
    CMessageCycleDirector::destroyInstance();
    KyIconv::destroyInstance();
    KyDrawEventManager::destroyInstance();
    RabinHashBuffer::destoryInstance();
}
} // namespace Ky
