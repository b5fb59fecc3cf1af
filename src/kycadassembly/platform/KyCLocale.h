#pragma once

#include <cstdarg>
#include <cstdint>
#include <string>

namespace KyPlatform
{
// vsnprintf run in the C locale on this thread only (the process locale is left
// alone). Empty when formatting fails.
std::string FormatInCLocale(const char* format, va_list args);

// atoi read in the C locale; a value beyond 32 bits is clamped to the nearest
// 32-bit limit. 0 for a null text or one that does not start with a number.
int32_t ParseIntInCLocale(const char* text);

// atof read in the C locale (a decimal point whatever the process locale).
// 0.0 for a null text or one that does not start with a number.
double ParseDoubleInCLocale(const char* text);
} // namespace KyPlatform
