// A fake "KyDwg.so" that registers a recording DWG plug-in from its "Init".
#include "KyFakePlugInModules.h"

namespace
{
KyRecordingDwg g_plugIn;
} // namespace

extern "C" __attribute__((visibility("default"))) bool Init()
{
    IKyDwg::Init(&g_plugIn);
    return true;
}

extern "C" __attribute__((visibility("default"))) void Uninit()
{
    IKyDwg::Uinit();
}
