#pragma once

#include <string>

#include "KyExport.h"

namespace Ky
{
// The engine's version text, "0:7.0(2026-01-11 20:17)(64bit)"; the flags do
// not change it.
KYCAD_API std::string GetVersionString(bool withBuild, bool withPlatform);
// The engine's version text for its own drawing format, "0(20260111)"; the
// flag does not change it. The least the kyweb writer needs, until the
// engine-state helpers come.
KYCAD_API std::string GetVersionStringForWriteKyWebFile(bool flag);
} // namespace Ky
