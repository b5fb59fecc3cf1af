#pragma once

#include <string>

// Run-time loaded modules, in place of LoadLibraryA, GetProcAddress and
// FreeLibrary. A module the engine names "X.dll" is the file "X.so" here.
namespace KyPlatform
{
using ModuleHandle = void*;

// The file name of the module `stem`: `stem` + ".so", without a "lib" prefix.
std::string ModuleFileName(const char* stem);

// Loads the module at the absolute `path` with every symbol bound at once and
// none of them shared with later modules. Null for a null, empty or relative
// path (no library search path is ever consulted) and when loading fails.
ModuleHandle LoadLibraryA(const char* path);

// The address of the exported symbol `name`; null for a null handle or name,
// or when the module does not export it.
void* GetProcAddress(ModuleHandle module, const char* name);

// Drops one load of the module; true when the loader accepted it. False for a
// null handle.
bool FreeLibrary(ModuleHandle module);
} // namespace KyPlatform
