#pragma once

#include <cstdint>
#include <mutex>

#include "KyExport.h"
#include "KyPixel.h"
#include "KyStringA.h"

class KyDocBase;
class KyShxFilesManage;
namespace KyTTF
{
class KyTrueTypeFontManager;
}

// The engine's one process-wide record of folders, font managers, display
// defaults, graphic-unit guard counters and host switches. It is not locked:
// callers do not change it from two threads at once.
class KYCAD_API KernelData
{
public:
    virtual ~KernelData();

    // thread: any; lifetime: the whole process.
    static KernelData& get();

    // Fills the work folder, the code-page data file index and the font
    // managers; run by Ky::InitKernel.
    void load();
    // Puts the font managers and the SHX font folder back as they were at
    // load (a new, empty SHX manager, no TrueType manager, the folder built
    // again on its next read), so that the kernel can start again; run by
    // Ky::UnInitKernel.
    void release();
    // The load-step callback handed to the default-font loads: counts one
    // completed loading step in loadSteps, whatever the step's result.
    static void countLoadStep(int result);

    // The font sub-folder of the engine folder unless a host names another
    // (Ky::setFontFilePath); the engine's own default fonts ship there.
    static constexpr const char* kEngineFontFolderName = "fonts";

    KyDocBase* activeDoc = nullptr;
    uint32_t defaultBackgroundColor = 0;
    double arcDisplayDensity = 0.0;
    KyShxFilesManage* shxFilesManager = nullptr;
    KyTTF::KyTrueTypeFontManager* trueTypeFontManager = nullptr;
    int32_t loadSteps = 0;
    bool webgl2 = false;
    uint8_t runEnvSet = 0;
    int32_t shxLineLimit = 60000;
    int32_t shxLineCount = 0;
    int32_t wideDashedLineLimit = 100000;
    int32_t wideLineLimit = 100000;
    int32_t wideDashedLineCount = 0;
    int32_t wideLineCount = 0;
    int32_t trueTypeTextLimit = 100000;
    int32_t trueTypeTextCount = 0;
    bool unitCountActive = false;
    int32_t lineUnitCount = 0;
    int32_t testCount = 0;
    KyStringA fontFolderName = kEngineFontFolderName;
    KyStringA defaultTrueTypeFontFile = "syadobe.otf";
    double blockInstanceViewScale = 1.0;
    bool regenBlockInstance = false;
    KyPixel layoutBackgroundColor = KyPixel(0xFF8A8A8Au);
    bool showLayoutPaper = true;
    bool webUseUtf8 = false;
    int32_t defaultDwgVersion = 33;
    bool testLogStatus = false;
    KyStringA dllPath;
    KyStringA workDir;
    double minDisplayLen = 2.0;
    // The SHX font folder of Ky::GetShxFileDir, built on its first read after
    // load or release.
    KyStringA shxFolder;
    std::mutex shxFolderLock;

private:
    KernelData();
    KernelData(const KernelData&) = delete;
    KernelData& operator=(const KernelData&) = delete;
};

namespace Ky
{
// The engine folder, ending in '/': the folder set with SetDllPath, else the
// folder of the running executable (filled on first read).
KYCAD_API const char* GetDllPath();
// Stores the folder unchanged (null empties it); file names are appended to it
// directly, so it should end in '/'.
KYCAD_API void SetDllPath(const char* path);
// The SHX font folder: engine folder followed by the font folder name, built on
// the first call and kept from then on.
KYCAD_API const char* GetShxFileDir();

KYCAD_API void InitWorkDir(const KyStringA& dir);
KYCAD_API KyStringA& getWorkDir();
KYCAD_API KyStringA& getUserFileDir();
// "<workDir>/<name>" when that is an existing file, else "".
KYCAD_API KyStringA SearchFile(const KyStringA& name);

KYCAD_API KyDocBase* ActiveDoc();
KYCAD_API void SetKernelActiveDoc(KyDocBase* doc);
KYCAD_API uint32_t GetDefBkColor();
KYCAD_API void SetDefBkColor(uint32_t color);
// A negative density is stored as 0.
KYCAD_API void SetArcDisplayDensity(double density);
KYCAD_API KyPixel GetLayoutBackgroundColor();
KYCAD_API void SetLayoutBackgroundColor(KyPixel color);
KYCAD_API bool isShowLayoutPaper();
KYCAD_API void SetShowLayoutPaper(bool show);
KYCAD_API bool isWebUseUtf8();
KYCAD_API void setWebUseUtf8(bool use);
KYCAD_API bool isWebgl2();
KYCAD_API void setWebgl2(bool webgl2);
KYCAD_API void setRunEnvSet(uint8_t value);
KYCAD_API bool isTestLogStatus();
KYCAD_API void setTestLogStatus(bool status);
KYCAD_API int32_t getDefaultDwgVersion();
KYCAD_API void setDefaultDwgVersion(int32_t version);
KYCAD_API KyStringA& getDefaultTrueTypeFontFile();
KYCAD_API void setDefaultTrueTypeFontFile(const char* name);
KYCAD_API void setFontFilePath(const char* folderName);
KYCAD_API void setMinDisplayLen(double len);
// The SHX manager; its fonts stay until Ky::UnInitKernel, which leaves a new,
// empty manager in its place. lifetime: the reference, until Ky::UnInitKernel.
KYCAD_API KyShxFilesManage& ShxFilesManager();
// lifetime: from Ky::InitKernel until Ky::UnInitKernel (no manager outside).
KYCAD_API KyTTF::KyTrueTypeFontManager& TTFFilesManage();
KYCAD_API double MillimeterToPixels(double mm);

KYCAD_API bool isMainThread();
KYCAD_API bool isOpenGlThread();
KYCAD_API bool isCommandThread();

// Loads the system test face into a temporary TrueType font object and drops it.
KYCAD_API void TestKernel();
KYCAD_API void TestGlGetError();
} // namespace Ky
