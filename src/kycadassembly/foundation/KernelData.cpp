/*
 * Holds engine-wide settings and services in one lazily built KernelData object, which every Ky
 * function reaches through KernelData::get(). Most functions here are plain getters and setters on
 * its fields. A few work out a value on first use and cache it: the executable folder, and the SHX
 * font folder built from it. The object owns the SHX and TrueType font managers and deletes them
 * when it is destroyed at program exit.
 */
#include "KernelData.h"

#include <mutex>

#include "KyShxFilesManage.h"
#include "KyTrueTypeFontManager.h"
#include "KyThreadLocal.h"
#include "platform/KyPlatformFiles.h"

KernelData::KernelData() : shxFilesManager(new KyShxFilesManage()) {}

KernelData::~KernelData()
{
    delete shxFilesManager;
    shxFilesManager = nullptr;
    delete trueTypeFontManager;
    trueTypeFontManager = nullptr;
}

void KernelData::countLoadStep(int)
{
    // The argument is ignored; each call adds one to the shared step counter.
    ++get().loadSteps;
}

KernelData& KernelData::get()
{
    // A function-local static is built on the first call, and the language guarantees that this
    // construction happens once even when threads race to it.
    static KernelData instance;
    return instance;
}

namespace Ky
{
const char* GetDllPath()
{
    KernelData& data = KernelData::get();
    // The executable folder is looked up only while no path is stored, so an earlier SetDllPath
    // wins and later calls reuse the cached value; the returned pointer refers to the string held
    // in KernelData.
    if (data.dllPath.empty())
        data.dllPath = KyPlatform::ExecutableFolder();
    return data.dllPath.c_str();
}

void SetDllPath(const char* path)
{
    KernelData::get().dllPath = KyStringA(path);
}

const char* GetShxFileDir()
{
    KernelData& data = KernelData::get();
    // The lock makes concurrent first calls build the folder once. The result is cached, so a
    // setFontFilePath made after the first call no longer changes what this returns.
    std::lock_guard<std::mutex> lock(data.shxFolderLock);
    if (data.shxFolder.empty())
        data.shxFolder.Format("%s%s", GetDllPath(), data.fontFolderName.c_str());
    return data.shxFolder.c_str();
}

void InitWorkDir(const KyStringA& dir)
{
    KernelData::get().workDir = dir;
}

KyStringA& getWorkDir()
{
    return KernelData::get().workDir;
}

KyStringA& getUserFileDir()
{
    // Returns the same string as getWorkDir, so a write through either reference changes both.
    return KernelData::get().workDir;
}

KyStringA SearchFile(const KyStringA& name)
{
    // The search list holds a single folder. A name is found only if workDir/name is a regular
    // file; otherwise an empty string comes back.
    const KyStringA* folders[] = {&KernelData::get().workDir};
    for (const KyStringA* folder : folders) {
        KyStringA path;
        path.Format("%s/%s", folder->c_str(), name.c_str());
        if (KyPlatform::QueryPath(path) == KyPlatform::PathKind::File)
            return path;
    }
    return KyStringA();
}

KyDocBase* ActiveDoc() { return KernelData::get().activeDoc; }
void SetKernelActiveDoc(KyDocBase* doc) { KernelData::get().activeDoc = doc; }
uint32_t GetDefBkColor() { return KernelData::get().defaultBackgroundColor; }
void SetDefBkColor(uint32_t color) { KernelData::get().defaultBackgroundColor = color; }

void SetArcDisplayDensity(double density)
{
    // Negative densities are stored as 0, e.g. -2.5 becomes 0.0; zero and positive values are kept
    // as given.
    KernelData::get().arcDisplayDensity = density < 0.0 ? 0.0 : density;
}

KyPixel GetLayoutBackgroundColor() { return KernelData::get().layoutBackgroundColor; }
void SetLayoutBackgroundColor(KyPixel color) { KernelData::get().layoutBackgroundColor = color; }
bool isShowLayoutPaper() { return KernelData::get().showLayoutPaper; }
void SetShowLayoutPaper(bool show) { KernelData::get().showLayoutPaper = show; }
bool isWebUseUtf8() { return KernelData::get().webUseUtf8; }
void setWebUseUtf8(bool use) { KernelData::get().webUseUtf8 = use; }
bool isWebgl2() { return KernelData::get().webgl2; }
void setWebgl2(bool webgl2) { KernelData::get().webgl2 = webgl2; }
void setRunEnvSet(uint8_t value) { KernelData::get().runEnvSet = value; }
bool isTestLogStatus() { return KernelData::get().testLogStatus; }
void setTestLogStatus(bool status) { KernelData::get().testLogStatus = status; }
int32_t getDefaultDwgVersion() { return KernelData::get().defaultDwgVersion; }
void setDefaultDwgVersion(int32_t version) { KernelData::get().defaultDwgVersion = version; }
KyStringA& getDefaultTrueTypeFontFile() { return KernelData::get().defaultTrueTypeFontFile; }
void setDefaultTrueTypeFontFile(const char* name) { KernelData::get().defaultTrueTypeFontFile = KyStringA(name); }
void setFontFilePath(const char* folderName) { KernelData::get().fontFolderName = KyStringA(folderName); }
void setMinDisplayLen(double len) { KernelData::get().minDisplayLen = len; }
KyShxFilesManage& ShxFilesManager() { return *KernelData::get().shxFilesManager; }
KyTTF::KyTrueTypeFontManager& TTFFilesManage() { return *KernelData::get().trueTypeFontManager; }
// Fixed scale: 2.5 mm gives 50 pixels.
double MillimeterToPixels(double mm) { return mm * 20.0; }

bool isMainThread() { return KyThreadLocal::isOpenGlThread(); }
bool isOpenGlThread() { return KyThreadLocal::isOpenGlThread(); }
bool isCommandThread() { return KyThreadLocal::isCommandThread(); }

void TestKernel()
{
    KyTTF::testLoadSystemTrueTypeFont();
}

void TestGlGetError() {}
} // namespace Ky
