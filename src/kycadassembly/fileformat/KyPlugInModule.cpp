/*
 * Finds a plug-in module file beside the engine or in a given sub-folder, loads it through the
 * platform layer and runs its entry point. Unload runs the module's own teardown, then the
 * caller's withdraw, then frees the module. The caller's handle variable is the only state: Load
 * fills it and Unload clears it, so both must be given the same variable.
 */
#include "fileformat/KyPlugInModule.h"

#include <string>

#include "KernelData.h"
#include "KyFileUtils.h"
#include "platform/KyPlatformModule.h"

namespace
{
using InitFunction = bool (*)();
using UninitFunction = void (*)();

// "<engine folder>/<subFolder>/<module file>", or without the sub-folder when
// it is null; "" when no such file is there.
std::string moduleFileIn(const char* subFolder, const char* stem)
{
    std::string path = Ky::GetDllPath();
    // An empty engine folder gets no slash, so the path that follows stays relative.
    if (!path.empty() && path.back() != '/')
        path += '/';
    if (subFolder)
        path.append(subFolder).append("/");
    path += KyPlatform::ModuleFileName(stem);
    return KyT::isFileExist(KyStringA(path)) ? path : std::string();
}
} // namespace

namespace KyPlugInModule
{
bool Load(const char* stem, const char* subFolder, void*& handle)
{
    if (handle)
        return true;
    std::string path = moduleFileIn(nullptr, stem);
    if (path.empty())
        path = moduleFileIn(subFolder, stem);
    if (path.empty())
        return false;
    handle = KyPlatform::LoadLibraryA(path.c_str());
    if (!handle)
        return false;
    // Freeing and clearing the handle here lets a later Load look for the module again.
    const auto init = reinterpret_cast<InitFunction>(KyPlatform::GetProcAddress(handle, "Init"));
    if (!init) {
        KyPlatform::FreeLibrary(handle);
        handle = nullptr;
        return false;
    }
    return init();
}

void Unload(void*& handle, void (*withdraw)())
{
    if (!handle)
        return;
    // Uninit lives in the module, so it must run before FreeLibrary unmaps it.
    if (const auto uninit = reinterpret_cast<UninitFunction>(KyPlatform::GetProcAddress(handle, "Uninit")))
        uninit();
    if (withdraw)
        withdraw();
    KyPlatform::FreeLibrary(handle);
    handle = nullptr;
}
} // namespace KyPlugInModule
