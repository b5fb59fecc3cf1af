#pragma once

#include <string>

#include "KyExport.h"

namespace Ky
{
// The engine's version text, "0:7.0(2026-01-11 20:17)(64bit)"; the flags do
// not change it.
KYCAD_API std::string GetVersionString(bool withBuild, bool withPlatform);
} // namespace Ky
