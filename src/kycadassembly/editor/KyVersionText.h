#pragma once

#include <string>

#include "KyExport.h"

namespace Ky
{
// The engine's version text, "0:7.0(2026-01-11 20:17)(64bit)"; the flags do
// not change it.
KYCAD_API std::string GetVersionString(bool withBuild, bool withPlatform);
// The engine's version text for its own drawing format, "0(20260111)"; the
// flag does not change it.
KYCAD_API std::string GetVersionStringForWriteKyWebFile(bool flag);
// The engine's version with its build date, "7.0(2026-01-11 20:17 0)".
KYCAD_API std::string GetVersionDateString();
} // namespace Ky
