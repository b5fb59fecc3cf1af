// A small host of the engine: reports the engine folder and the kernel record.
#include <cstdio>

#include "KernelData.h"
#include "KyPixel.h"

int main()
{
    KernelData& data = KernelData::get();
    std::printf("engine folder: %s\n", Ky::GetDllPath());
    std::printf("SHX font folder: %s\n", Ky::GetShxFileDir());
    std::printf("default TrueType font: %s\n", Ky::getDefaultTrueTypeFontFile().c_str());
    std::printf("default DWG version: %d\n", Ky::getDefaultDwgVersion());
    std::printf("layout background: 0x%08X, paper shown: %s\n",
                static_cast<unsigned>(Ky::GetLayoutBackgroundColor().value),
                Ky::isShowLayoutPaper() ? "yes" : "no");
    std::printf("SHX line limit: %d, wide line limit: %d, minimum display length: %.1f\n",
                data.shxLineLimit, data.wideLineLimit, data.minDisplayLen);
    return 0;
}
