#pragma once

#include <cstdarg>
#include <string>

namespace KyPlatform
{
// vsnprintf run in the C locale on this thread only (the process locale is left
// alone). Empty when formatting fails.
std::string FormatInCLocale(const char* format, va_list args);
} // namespace KyPlatform
