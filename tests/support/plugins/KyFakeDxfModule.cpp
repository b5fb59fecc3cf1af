// A fake "KyDxf.so". KY_FAKE_DXF_INIT selects its "Init": 1 registers the
// counting plug-in and answers true, 0 leaves "Init" out, -1 registers nothing
// and answers false. KY_FAKE_DXF_NO_UNINIT leaves "Uninit" out.
// KY_FAKE_DXF_LABEL names the build.
#include "KyFakePlugInModules.h"

namespace
{
KyCountingDxf g_plugIn(KY_FAKE_DXF_LABEL);
} // namespace

#if KY_FAKE_DXF_INIT != 0
extern "C" __attribute__((visibility("default"))) bool Init()
{
    ++g_plugIn.inits;
#if KY_FAKE_DXF_INIT > 0
    IKyDxf::Init(&g_plugIn);
    return true;
#else
    return false;
#endif
}
#endif

#ifndef KY_FAKE_DXF_NO_UNINIT
extern "C" __attribute__((visibility("default"))) void Uninit()
{
    IKyDxf::Uinit();
}
#endif
