#pragma once

#include <functional>

#include "KyExport.h"

// Messages to the debugger output (stderr unless a sink is installed).
namespace KyT
{
// Receives each message of the debugger output, one call per message.
// thread: called on whichever engine thread sends the message, with no
// engine lock held; `text` lives until the call returns.
using DebugOutputSink = std::function<void(const char* text)>;

// Sends the engine's debugger output to `sink` from now on and returns the
// sink it replaces; an empty sink sends it to stderr again, as at start.
// A host that keeps stderr for its own messages installs a sink that drops
// them or files them elsewhere. thread: any.
KYCAD_API DebugOutputSink SetDebugOutputSink(DebugOutputSink sink);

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
