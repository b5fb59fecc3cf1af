#pragma once

#include "KyExport.h"

// Messages to the debugger output (stderr unless a sink is installed).
namespace KyT
{
// Sends the text; nothing for null.
KYCAD_API void Bug(const char* text);

// Formats in the manner of printf, in the C locale, and sends the result;
// nothing when `format` is null.
KYCAD_API void BugEx(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;
} // namespace KyT
