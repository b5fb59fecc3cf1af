#pragma once

// Finding, loading and unloading one plug-in module of the engine folder. A
// plug-in module exports "Init" (no arguments; registers its object, true on
// success) and optionally "Uninit" (no arguments; withdraws it).
namespace KyPlugInModule
{
// Loads the module `stem` once into `handle`: true at once when `handle` is
// set. Looks for the file in the engine folder (Ky::GetDllPath), then in its
// sub-folder `subFolder`; loads the first one found and returns what its
// "Init" answers, the module staying loaded whatever the answer. False, with
// `handle` null, when neither file is there, the module cannot be loaded or
// it has no "Init" (such a module is freed again).
bool Load(const char* stem, const char* subFolder, void*& handle);

// Calls the module's "Uninit" when it has one, then `withdraw` (which drops
// the engine's registration of the module's object, so no forwarder keeps a
// pointer into a module that lacks "Uninit" or forgot to withdraw), frees the
// module and clears `handle`. Nothing when `handle` is null.
void Unload(void*& handle, void (*withdraw)());
} // namespace KyPlugInModule
