#include "platform/KyPlatformModule.h"

#include <dlfcn.h>

namespace KyPlatform
{
std::string ModuleFileName(const char* stem)
{
    return std::string(stem ? stem : "") + ".so";
}

ModuleHandle LoadLibraryA(const char* path)
{
    // A name without '/' would be searched along the library path; a relative
    // one would depend on the current directory.
    if (!path || path[0] != '/')
        return nullptr;
    return dlopen(path, RTLD_NOW | RTLD_LOCAL);
}

void* GetProcAddress(ModuleHandle module, const char* name)
{
    if (!module || !name)
        return nullptr;
    return dlsym(module, name);
}

bool FreeLibrary(ModuleHandle module)
{
    return module && dlclose(module) == 0;
}
} // namespace KyPlatform
