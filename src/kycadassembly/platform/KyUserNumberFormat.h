#pragma once

#include <cstdint>
#include <functional>
#include <string>

// The number conventions of the user's locale, in the forms of the Windows
// national-language services, and numbers written in them.
namespace KyPlatform
{
// What a locale says of numbers. `grouping` is in the Windows form: "3;0"
// groups by three, "3;2;0" by three and then by two, "0;0" not at all.
// `negativeOrder`: 0 "(1.1)", 1 "-1.1", 2 "- 1.1", 3 "1.1-", 4 "1.1 -".
struct LocaleNumberData
{
    std::string decimalSeparator;
    std::string thousandsSeparator;
    std::string grouping;
    int32_t negativeOrder = 1;
};

// Fills the data of the user's locale; false when it cannot be read.
using LocaleNumberReader = std::function<bool(LocaleNumberData&)>;

// Puts `reader` in place of the reading of the user's locale (the seam tests
// use); a null reader restores the system's. Returns the reader replaced, null
// for the system's. thread: set while nothing formats numbers.
LocaleNumberReader SetLocaleNumberReader(LocaleNumberReader reader);

// The system's reader: the user's locale as the environment names it
// (LC_ALL, LC_NUMERIC, LANG). False when no such locale is installed.
bool ReadSystemLocaleNumberData(LocaleNumberData& data);

// How numbers are written: `grouping` 0 none, 32 three then two, any other n
// groups of n.
struct UserNumberFormat
{
    uint32_t grouping = 3;
    std::string decimalSeparator = ".";
    std::string thousandsSeparator = ",";
    int32_t negativeOrder = 1;
};

// The grouping number of a Windows grouping text: its leading number when its
// third character is '0', else 32.
uint32_t GroupingFromText(const std::string& grouping);

// The user's number format through the installed reader. False, with the
// defaults 3, ".", "," and 1, when the locale cannot be read.
bool ReadUserNumberFormat(UserNumberFormat& format);

// Writes `number` (an optional '-', digits and at most one '.' followed by
// digits) with `decimals` decimals in `format`: the integer digits grouped, the
// separators and negative order applied, and a leading "0" before the decimal
// separator only with `leadingZero`. Missing decimals are padded with zeros.
// False, leaving `out` alone, for any other text, for more decimals than
// `decimals`, or when the result is longer than `maxLength`.
bool FormatNumber(const std::string& number, int decimals, bool leadingZero, const UserNumberFormat& format,
                  size_t maxLength, std::string& out);
} // namespace KyPlatform
