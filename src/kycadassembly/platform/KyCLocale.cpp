/*
 * Formats and parses numbers with the C locale whatever the process locale is, so the decimal
 * point is always '.'. A single C locale object is made on first use; formatting switches the
 * calling thread to it for the call, and parsing passes it to strtol_l and strtod_l.
 */
#include "platform/KyCLocale.h"

#include <climits>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <locale.h>
#include <vector>

namespace KyPlatform
{
namespace
{
locale_t cLocale()
{
    // Made once and never freed; null when newlocale fails, which every caller checks.
    static const locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return loc;
}

// Switches this thread to the C locale for the lifetime of the object.
class ThreadCLocale
{
public:
    // Without a C locale nothing is switched, and the destructor then leaves the thread's locale
    // alone.
    ThreadCLocale() : m_previous(cLocale() ? uselocale(cLocale()) : static_cast<locale_t>(nullptr)) {}
    ~ThreadCLocale()
    {
        if (m_previous)
            uselocale(m_previous);
    }
    ThreadCLocale(const ThreadCLocale&) = delete;
    ThreadCLocale& operator=(const ThreadCLocale&) = delete;

private:
    locale_t m_previous;
};
} // namespace

std::string FormatInCLocale(const char* format, va_list args)
{
    if (!format)
        return std::string();
    ThreadCLocale scope;
    va_list counting;
    // The first vsnprintf uses up its va_list, so the count runs on a copy: "%.1f" with 2.5 needs
    // 3, and the buffer gets 4 with the terminator.
    va_copy(counting, args);
    const int needed = std::vsnprintf(nullptr, 0, format, counting);
    va_end(counting);
    // Empty output and formatting errors both give "".
    if (needed <= 0)
        return std::string();
    std::vector<char> buffer(size_t(needed) + 1, '\0');
    const int written = std::vsnprintf(buffer.data(), buffer.size(), format, args);
    if (written <= 0)
        return std::string();
    return std::string(buffer.data());
}

int32_t ParseIntInCLocale(const char* text)
{
    if (!text || !cLocale())
        return 0;
    // Text with no number gives 0.
    const long value = strtol_l(text, nullptr, 10, cLocale());
    // Clamped to 32 bits, so "3000000000" gives INT32_MAX where long is 64 bits.
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return int32_t(value);
}

double ParseDoubleInCLocale(const char* text)
{
    if (!text || !cLocale())
        return 0.0;
    // Text with no number gives 0.0.
    return strtod_l(text, nullptr, cLocale());
}
} // namespace KyPlatform
