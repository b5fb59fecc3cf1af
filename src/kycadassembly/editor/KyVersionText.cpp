/*
 * Builds fixed version strings with snprintf into stack buffers. The arguments are ignored, so
 * every call returns the same text, and snprintf would cut any longer output to the buffer size.
 */
#include "editor/KyVersionText.h"

#include <cstdio>

namespace Ky
{
std::string GetVersionString(bool /*withBuild*/, bool /*withPlatform*/)
{
    char text[64];
    std::snprintf(text, sizeof(text), "%d:%s(%s-%s-%s %s)", 0, "7.0", "2026", "01", "11", "20:17");
    return std::string(text) + "(64bit)";
}

std::string GetVersionDateString()
{
    char text[64];
    std::snprintf(text, sizeof(text), "%s(%s-%s-%s %s %d)", "7.0", "2026", "01", "11", "20:17", 0);
    return text;
}

std::string GetVersionStringForWriteKyWebFile(bool /*flag*/)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%d(%s%s%s)", 0, "2026", "01", "11");
    return text;
}
} // namespace Ky
