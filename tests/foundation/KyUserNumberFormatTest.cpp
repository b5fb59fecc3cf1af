// Numbers in the conventions of the user's locale: reading the locale, the
// seam that stands in for it, and numbers written with grouping, separators,
// leading zero and negative order.
#include <gtest/gtest.h>

#include <string>

#include "KyTestSupport.h"
#include "platform/KyUserNumberFormat.h"

namespace
{
using KyPlatform::FormatNumber;
using KyPlatform::UserNumberFormat;

// Builds a format directly, so FormatNumber can be checked without reading any locale; order
// defaults to 1, the "-1.5" form.
UserNumberFormat numberFormat(uint32_t grouping, const char* decimal, const char* thousands, int order = 1)
{
    UserNumberFormat format;
    format.grouping = grouping;
    format.decimalSeparator = decimal;
    format.thousandsSeparator = thousands;
    format.negativeOrder = order;
    return format;
}

std::string formatted(const std::string& number, int decimals, bool leadingZero, const UserNumberFormat& format,
                      size_t maxLength = 2032)
{
    // FormatNumber leaves out as it was on failure, so "untouched" marks a refused number.
    std::string out = "untouched";
    FormatNumber(number, decimals, leadingZero, format, maxLength, out);
    return out;
}

TEST(UserNumberFormat, GroupingTextsInTheWindowsForm)
{
    // A grouping is a number whose digits are the group sizes, so "3;2;0" gives 32; texts such as
    // "3" or "" are expected to give 32 as well.
    EXPECT_EQ(KyPlatform::GroupingFromText("3;0"), 3u);
    EXPECT_EQ(KyPlatform::GroupingFromText("0;0"), 0u);
    EXPECT_EQ(KyPlatform::GroupingFromText("3;2;0"), 32u);
    EXPECT_EQ(KyPlatform::GroupingFromText("3"), 32u);
    EXPECT_EQ(KyPlatform::GroupingFromText(""), 32u);
}

TEST(UserNumberFormat, NumbersAreGroupedAndSeparated)
{
    const UserNumberFormat english = numberFormat(3, ".", ",");
    // Decimals are padded to the count asked for, so .5 with 2 decimals becomes .50.
    EXPECT_EQ(formatted("1234567.5", 2, true, english), "1,234,567.50");
    EXPECT_EQ(formatted("123", 0, true, english), "123");
    // leadingZero adds a "0" before a bare fraction when true and takes it away when false.
    EXPECT_EQ(formatted(".5", 1, true, english), "0.5");
    EXPECT_EQ(formatted("0.5", 1, false, english), ".5");
    EXPECT_EQ(formatted("-1234.5", 1, true, english), "-1,234.5");
    // 32 groups the last three digits and then the rest by twos, so 1234567 becomes 12,34,567; 0
    // turns grouping off.
    EXPECT_EQ(formatted("1234567", 0, true, numberFormat(32, ".", ",")), "12,34,567");
    EXPECT_EQ(formatted("1234567", 0, true, numberFormat(0, ".", ",")), "1234567");
    // Separators may be several bytes long, here a UTF-8 no-break space.
    EXPECT_EQ(formatted("1234.5", 2, true, numberFormat(3, ",", "\xC2\xA0")), "1\xC2\xA0" "234,50");
}

TEST(UserNumberFormat, NegativeNumbersFollowTheirOrder)
{
    const char* const expected[] = {"(1.5)", "-1.5", "- 1.5", "1.5-", "1.5 -"};
    for (int order = 0; order < 5; ++order)
        EXPECT_EQ(formatted("-1.5", 1, true, numberFormat(3, ".", ",", order)), expected[order]) << order;
}

TEST(UserNumberFormat, TextsThatAreNoNumberOrTooLongFail)
{
    const UserNumberFormat english = numberFormat(3, ".", ",");
    for (const char* bad : {"", "-", ".", "1.2.3", "12a", "1e5", "--1"})
        EXPECT_EQ(formatted(bad, 1, true, english), "untouched") << bad;
    // A number with more decimals than asked for is refused rather than rounded.
    EXPECT_EQ(formatted("1.25", 1, true, english), "untouched");
    // maxLength bounds the formatted text: "1,234" is 5 characters, so it fits a limit of 5 but
    // not one of 4.
    EXPECT_EQ(formatted("1234", 0, true, english, 5), "1,234");
    EXPECT_EQ(formatted("1234", 0, true, english, 4), "untouched");
}

TEST(UserNumberFormat, TheSeamStandsInForTheLocale)
{
    KyPlatform::LocaleNumberReader previous =
        KyPlatform::SetLocaleNumberReader([](KyPlatform::LocaleNumberData& data) {
            data.decimalSeparator = ",";
            data.thousandsSeparator = ".";
            data.grouping = "3;2;0";
            data.negativeOrder = 3;
            return true;
        });
    UserNumberFormat format;
    // The reader's grouping text "3;2;0" goes through the same conversion and gives 32.
    EXPECT_TRUE(KyPlatform::ReadUserNumberFormat(format));
    EXPECT_EQ(format.grouping, 32u);
    EXPECT_EQ(format.decimalSeparator, ",");
    EXPECT_EQ(format.thousandsSeparator, ".");
    EXPECT_EQ(format.negativeOrder, 3);

    KyPlatform::SetLocaleNumberReader([](KyPlatform::LocaleNumberData& data) {
        data.decimalSeparator = "#";
        return false;
    });
    // A failing reader gives false and sets the format to 3, ".", "," and 1, ignoring the "#" it
    // wrote.
    EXPECT_FALSE(KyPlatform::ReadUserNumberFormat(format));
    EXPECT_EQ(format.grouping, 3u);
    EXPECT_EQ(format.decimalSeparator, ".");
    EXPECT_EQ(format.thousandsSeparator, ",");
    EXPECT_EQ(format.negativeOrder, 1);
    // Puts back the reader that was in place before.
    KyPlatform::SetLocaleNumberReader(previous);
}

TEST(UserNumberFormat, TheSystemReaderReadsTheEnvironmentsLocale)
{
    KyPlatform::LocaleNumberData data;
    {
        // LC_ALL is set only inside each block, and the check needs the de_DE.UTF-8 locale
        // installed.
        ScopedEnv all("LC_ALL", "de_DE.UTF-8");
        ASSERT_TRUE(KyPlatform::ReadSystemLocaleNumberData(data)) << "the de_DE.UTF-8 locale is missing";
        EXPECT_EQ(data.decimalSeparator, ",");
        EXPECT_EQ(data.thousandsSeparator, ".");
        EXPECT_EQ(data.grouping, "3;0");
        EXPECT_EQ(data.negativeOrder, 1);
    }
    {
        ScopedEnv all("LC_ALL", "C");
        ASSERT_TRUE(KyPlatform::ReadSystemLocaleNumberData(data));
        EXPECT_EQ(data.decimalSeparator, ".");
        EXPECT_EQ(data.grouping, "0;0");
    }
    // A locale that does not exist makes the system reader fail.
    ScopedEnv all("LC_ALL", "xx_NOWHERE.UTF-8");
    EXPECT_FALSE(KyPlatform::ReadSystemLocaleNumberData(data));
}
} // namespace
