/*
 * Reads the number conventions of the user's locale and writes numbers in them. One process-wide
 * reader, empty by default and guarded by a mutex, decides where the conventions come from; when
 * it is empty, ReadSystemLocaleNumberData asks POSIX for the environment's locale and turns its
 * grouping bytes into the Windows text form. ReadUserNumberFormat takes that text back to a single
 * grouping number through GroupingFromText. FormatNumber then uses the resulting format to parse a
 * plain decimal text and rebuild it with separators, grouping and sign placement.
 */
#include "platform/KyUserNumberFormat.h"

#include <climits>
#include <cstdlib>
#include <langinfo.h>
#include <locale.h>
#include <mutex>
#include <utility>
#include <vector>

namespace KyPlatform
{
namespace
{
// Function-local statics, built on first use, so the mutex and the reader exist whenever any
// function here first runs.
std::mutex& numberReaderMutex()
{
    static std::mutex mutex;
    return mutex;
}

// An empty reader stands for the system's; SetLocaleNumberReader swaps it only under the mutex.
LocaleNumberReader& installedNumberReader()
{
    static LocaleNumberReader reader;
    return reader;
}

// Sizes joined by ';' with none before the first: {3, 2} gives "3;2", and no sizes give an empty
// text.
std::string joinedGroupSizes(const std::vector<int>& sizes)
{
    std::string text;
    for (int size : sizes)
        text += (text.empty() ? "" : ";") + std::to_string(size);
    return text;
}

// The POSIX grouping bytes in the Windows form: each size, then ";0" when the
// last size repeats (POSIX repeats it implicitly, so repeated sizes at the end
// are written once: "\3\3" is "3;0").
std::string windowsGroupingOf(const char* grouping)
{
    // No bytes, or a first byte of CHAR_MAX, mean no grouping at all.
    if (!grouping || grouping[0] == 0 || grouping[0] == CHAR_MAX)
        return "0;0";
    std::vector<int> sizes;
    for (const char* size = grouping; *size; ++size) {
        // CHAR_MAX ends grouping after the sizes read so far, so the text is returned without the
        // trailing ";0".
        if (*size == CHAR_MAX)
            return joinedGroupSizes(sizes);
        sizes.push_back(int(static_cast<unsigned char>(*size)));
    }
    // Trace of "\3\2": sizes {3, 2}, the last two differ, so the result is "3;2;0".
    while (sizes.size() > 1 && sizes[sizes.size() - 1] == sizes[sizes.size() - 2])
        sizes.pop_back();
    return joinedGroupSizes(sizes) + ";0";
}

// The integer digits with separators every `grouping` digits from the right.
std::string groupedDigits(const std::string& digits, uint32_t grouping, const std::string& separator)
{
    if (grouping == 0)
        return digits;
    size_t left = digits.size();
    // Grouping 32 takes three digits first, then two: "1234567" builds ",567", then ",34,567",
    // leaves "12", and gives "12,34,567".
    size_t size = grouping == 32 ? 3 : grouping;
    std::string tail;
    while (left > size) {
        tail = separator + digits.substr(left - size, size) + tail;
        left -= size;
        if (grouping == 32)
            size = 2;
    }
    return digits.substr(0, left) + tail;
}
} // namespace

LocaleNumberReader SetLocaleNumberReader(LocaleNumberReader reader)
{
    std::lock_guard<std::mutex> lock(numberReaderMutex());
    return std::exchange(installedNumberReader(), std::move(reader));
}

bool ReadSystemLocaleNumberData(LocaleNumberData& data)
{
    // An empty locale name makes newlocale take every category from the environment.
    const locale_t user = newlocale(LC_ALL_MASK, "", static_cast<locale_t>(nullptr));
    if (!user)
        return false;
    const char* decimal = nl_langinfo_l(RADIXCHAR, user);
    const char* thousands = nl_langinfo_l(THOUSEP, user);
    // The strings nl_langinfo_l returns belong to the locale, so they are copied into the data
    // before freelocale releases it.
    data.decimalSeparator = decimal ? decimal : "";
    data.thousandsSeparator = thousands ? thousands : "";
    data.grouping = windowsGroupingOf(nl_langinfo_l(GROUPING, user));
    // POSIX numbers always put the minus sign first.
    data.negativeOrder = 1;
    freelocale(user);
    // An empty decimal separator counts as unreadable, even though the data has been filled.
    return !data.decimalSeparator.empty();
}

uint32_t GroupingFromText(const std::string& grouping)
{
    // strtoul stops at the first ';': "3;0" gives 3 and "0;0" gives 0, while "3;2;0" has '2' third
    // and gives 32.
    if (grouping.size() >= 3 && grouping[2] == '0')
        return uint32_t(std::strtoul(grouping.c_str(), nullptr, 10));
    return 32;
}

bool ReadUserNumberFormat(UserNumberFormat& format)
{
    LocaleNumberReader reader;
    {
        // The reader is copied under the lock and called outside it, so a reader may itself call
        // SetLocaleNumberReader without deadlocking on the mutex.
        std::lock_guard<std::mutex> lock(numberReaderMutex());
        reader = installedNumberReader();
    }
    LocaleNumberData data;
    const bool read = reader ? reader(data) : ReadSystemLocaleNumberData(data);
    // Reset before the result is checked, so a failed read leaves the defaults.
    format = UserNumberFormat();
    if (!read)
        return false;
    format.grouping = GroupingFromText(data.grouping);
    format.decimalSeparator = data.decimalSeparator;
    format.thousandsSeparator = data.thousandsSeparator;
    format.negativeOrder = data.negativeOrder;
    return true;
}

bool FormatNumber(const std::string& number, int decimals, bool leadingZero, const UserNumberFormat& format,
                  size_t maxLength, std::string& out)
{
    if (decimals < 0)
        return false;
    size_t at = 0;
    const bool negative = !number.empty() && number[0] == '-';
    if (negative)
        ++at;
    std::string whole, fraction;
    while (at < number.size() && number[at] >= '0' && number[at] <= '9')
        whole += number[at++];
    if (at < number.size() && number[at] == '.') {
        ++at;
        while (at < number.size() && number[at] >= '0' && number[at] <= '9')
            fraction += number[at++];
    }
    // A lone "-" or "." has no digits and fails, while "5." passes with an empty fraction; because
    // the fraction is at most `decimals` long after this check, the padding below cannot
    // underflow.
    if (at != number.size() || (whole.empty() && fraction.empty()) || fraction.size() > size_t(decimals))
        return false;
    fraction.append(size_t(decimals) - fraction.size(), '0');
    // Leading zeros are dropped: "007" becomes "7", and "0.5" keeps no integer digit unless
    // `leadingZero` or zero decimals ask for "0".
    const size_t firstDigit = whole.find_first_not_of('0');
    whole = firstDigit == std::string::npos ? std::string() : whole.substr(firstDigit);
    if (whole.empty() && (leadingZero || decimals == 0))
        whole = "0";
    // Trace: "-1234.5" with 2 decimals and the defaults gives whole "1234", fraction "50", body
    // "1,234.50", then "-1,234.50" for order 1.
    std::string body = groupedDigits(whole, format.grouping, format.thousandsSeparator);
    if (decimals > 0)
        body += format.decimalSeparator + fraction;
    if (negative) {
        switch (format.negativeOrder) {
        case 0: body = "(" + body + ")"; break;
        case 2: body = "- " + body; break;
        case 3: body += "-"; break;
        case 4: body += " -"; break;
        // Any order other than 0, 2, 3 and 4 puts the minus first, as order 1 does.
        default: body = "-" + body; break;
        }
    }
    // The limit counts bytes, so a multi-byte separator counts once for each of its bytes.
    if (body.size() > maxLength)
        return false;
    out = std::move(body);
    return true;
}
} // namespace KyPlatform
