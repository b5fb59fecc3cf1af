/*
 * Sends debug text to the platform debug output, either as given or formatted printf-style. A
 * caller can also swap the output sink and get the old one back.
 */
#include "KyDebugText.h"

#include <cstdarg>
#include <string>
#include <utility>

#include "KyStringA.h"
#include "platform/KyDebugOutput.h"

namespace KyT
{
void Bug(const char* text)
{
    KyPlatform::OutputDebugText(text);
}

DebugOutputSink SetDebugOutputSink(DebugOutputSink sink)
{
    return KyPlatform::SetDebugOutputSink(std::move(sink));
}

void BugEx(const char* format, ...)
{
    if (!format)
        return;
    va_list args;
    va_start(args, format);
    const std::string text = KyFormatV(format, args);
    va_end(args);
    KyPlatform::OutputDebugText(text.c_str());
}
} // namespace KyT
