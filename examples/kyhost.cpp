// A small host of the engine: starts it, reports what the kernel loaded, and
// shuts it down again.
#include <cstdio>

#include "CCharCodePage.h"
#include "KernelData.h"
#include "KyIconv.h"
#include "KyCADApp.h"
#include "KyNewLog.h"
#include "KyOpenGLWindows.h"
#include "KyTrueTypeFontManager.h"

int main()
{
    KyCADApp app;   // opens the log and starts the engine
    KernelData& data = KernelData::get();
    std::printf("engine folder: %s\n", Ky::GetDllPath());
    std::printf("work folder: %s\n", Ky::getWorkDir().c_str());
    std::printf("SHX font folder: %s\n", Ky::GetShxFileDir());
    const KyTTF::KyTrueTypeFont* ttf =
        data.trueTypeFontManager ? data.trueTypeFontManager->getDefTrueTypeFont() : nullptr;
    std::printf("default TrueType font: %s (%s)\n", Ky::getDefaultTrueTypeFontFile().c_str(),
                ttf && !ttf->isInvalid() ? ttf->familyName().c_str() : "not found");
    std::printf("drawing code page: %d\n", CCharCodePage::getCurrentCodePage());
    uint16_t code = 0;
    if (KyIconv::Instance()->unicodeToCodepage(0x4E2D, 39, code) == 0)
        std::printf("code-page data: loaded (U+4E2D is 0x%04X in code page 39)\n", unsigned(code));
    else
        std::printf("code-page data: not loaded\n");
    std::printf("OpenGL window support: %s\n", KyOpenGLWindows::isInitialized() ? "on" : "off (no display)");
    std::printf("log file: %s\n", KyNewLog::instance().filePath().c_str());
    std::printf("default DWG version: %d, layout background: 0x%08X\n", Ky::getDefaultDwgVersion(),
                static_cast<unsigned>(Ky::GetLayoutBackgroundColor().value));
    app.Free();
    std::printf("engine stopped\n");
    return 0;
}
