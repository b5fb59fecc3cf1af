#pragma once

#include "KyExport.h"
#include "KyStringA.h"

namespace Ky
{
// The user-interface text of `key`. The engine carries no language table, so
// every key answers `defaultText` (UTF-8; null gives ""); the key is not read.
KYCAD_API KyStringA GetLanguageString(const char* key, const char* defaultText);
} // namespace Ky
