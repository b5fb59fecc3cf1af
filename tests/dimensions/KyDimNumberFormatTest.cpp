// The number text of dimensions: every linear and angular unit format, with
// zero suppression, the locale decimal unit and the degree sign.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "KyDimFormattingFixture.h"
#include "dimensions/KyDimNumberFormat.h"
#include "platform/KyUserNumberFormat.h"

namespace
{
const double kNumberPi = 3.141592653589793;
// This byte is expected in every degree text except where degreeIconvData is loaded.
const std::string kDegreeSign = "\xB0";

double degrees(double value)
{
    return value * kNumberPi / 180.0;
}

struct DistanceCase
{
    double value;
    int unit;
    int precision;
    int zin;
    int separator;
    const char* text;
};

// The text starts as "old" so that an untouched text fails the comparison. Every case must return
// 5100, even the unknown unit 9 with its empty text.
std::string distance(double value, int unit, int precision, int zin, int separator = 0)
{
    std::string text = "old";
    EXPECT_EQ(FormatDimDistance(value, unit, precision, &text, zin, separator), 5100) << value;
    return text;
}

// The sixth argument, the decimal separator, is 0 here and gives '.'. AnglesInDecimalUnits passes
// ',' instead.
std::string angle(double radians, int unit, int precision, int azin = 0)
{
    std::string text = "old";
    EXPECT_EQ(FormatDimAngle(radians, unit, precision, &text, azin, 0), 5100) << radians;
    return text;
}

// Replaces the user-locale reader for one scope.
class InjectedLocale
{
public:
    // SetLocaleNumberReader returns the reader it replaces. That reader is kept so the destructor
    // can put it back when the scope ends.
    explicit InjectedLocale(KyPlatform::LocaleNumberReader reader)
        : m_previous(KyPlatform::SetLocaleNumberReader(std::move(reader)))
    {
    }
    ~InjectedLocale() { KyPlatform::SetLocaleNumberReader(m_previous); }

private:
    KyPlatform::LocaleNumberReader m_previous;
};

const std::vector<DistanceCase> kDistanceCases = {
    // decimal: leading and trailing zeros, separator, large values
    {0.5, 2, 2, 4, 0, ".50"},
    {0.5, 2, 2, 12, 0, ".5"},
    {0.5, 2, 2, 8, 0, "0.5"},
    {0.5, 2, 2, 0, 0, "0.50"},
    {0.004, 2, 2, 12, 0, ""},
    {0.0, 2, 2, 12, 0, "0"},
    {-0.25, 2, 2, 4, 0, "-.25"},
    {30.5, 2, 2, 0, 44, "30,50"},
    {2e15, 2, 2, 0, 0, "2.00E+15"},
    {1e300, 2, 2, 0, 0, "1.00E+300"},
    {30.5, 1, 2, 0, 0, "3.05E+01"},
    // engineering
    {30.5, 3, 2, 0, 0, "2'-6.50\""},
    {24.0, 3, 2, 1, 0, "2'-0.00\""},
    {24.0, 3, 2, 0, 0, "2'"},
    // architectural
    {30.5, 4, 4, 0, 0, "2'-6 1/2\""},
    {30.5, 6, 4, 0, 0, "2'-6 1/2\""},
    {11.99999, 4, 4, 0, 0, "1'"},
    {0.5, 4, 4, 0, 0, "1/2\""},
    {0.5, 4, 4, 1, 0, "0'-01/2\""},
    {-30.5, 4, 4, 0, 0, "-2'-6 1/2\""},
    // fractional
    {2.5, 5, 2, 0, 0, "2 1/2"},
    {2.99, 5, 2, 0, 0, "3"},
    {-2.5, 5, 2, 0, 0, "-2 1/2"},
    {3000000000.5, 7, 2, 0, 0, "3000000000 1/2"},
    // no such unit
    {30.5, 9, 2, 0, 0, ""},
};

TEST_F(DimFormattingTest, DistancesInEveryLinearUnit)
{
    for (const DistanceCase& c : kDistanceCases)
        EXPECT_EQ(distance(c.value, c.unit, c.precision, c.zin, c.separator), c.text)
            << c.value << " unit " << c.unit << " zin " << c.zin;
}

TEST_F(DimFormattingTest, DistancesIgnoreTheProcessLocale)
{
    // DecimalCommaLocale switches the process to a decimal-comma locale, and the whole table must
    // still come out unchanged.
    DecimalCommaLocale comma;
    ASSERT_TRUE(comma.active()) << "the de_DE.UTF-8 locale is missing";
    for (const DistanceCase& c : kDistanceCases)
        EXPECT_EQ(distance(c.value, c.unit, c.precision, c.zin, c.separator), c.text)
            << c.value << " unit " << c.unit << " zin " << c.zin;
    EXPECT_EQ(angle(kNumberPi / 2, 0, 2), "90.00");
}

TEST_F(DimFormattingTest, UnitModeJoinsFractionsWithAHyphen)
{
    // setVariable writes into the active document's drawing, which the formatter reads. UNITMODE 1
    // joins a fraction with a hyphen and drops the hyphen between feet and inches.
    setVariable("UNITMODE", 1);
    EXPECT_EQ(distance(2.5, 5, 2, 0), "2-1/2");
    EXPECT_EQ(distance(30.5, 3, 2, 0), "2'6.50\"");
}

TEST_F(DimFormattingTest, SubUnitsBecomeASmallStackedSuperscript)
{
    // With DIMSS on, the digits past the second decimal ("56" of 12.3456) become an MText stack.
    // When those digits are zeros, as in 12.3400, nothing is added.
    setVariable("DIMSS", 1);
    setVariable("DIMSSPOS", 2);
    EXPECT_EQ(distance(12.3456, 2, 4, 0), "12.34{\\A0;\\H0.5x;\\S56^ ;}");
    EXPECT_EQ(distance(12.3400, 2, 4, 0), "12.34");
    // Tolerance texts (their zero suppression given as DIMTZIN) keep their digits.
    EXPECT_EQ(distance(12.3456, 2, 4, -4), "12.3456");
}

TEST_F(DimFormattingTest, UnitAndPrecisionFallBackOnTheDrawingsVariables)
{
    // Unit 0 and precision -1 take LUNITS and LUPREC from the drawing, which gives three decimals.
    setVariable("LUNITS", 2);
    setVariable("LUPREC", 3);
    EXPECT_EQ(distance(30.5, 0, -1, 0), "30.500");
    // A zin of -1 takes DIMZIN, whose value 8 trims the trailing zeros.
    setVariable("DIMZIN", 8);
    EXPECT_EQ(distance(30.5, 2, 3, -1), "30.5");
}

TEST_F(DimFormattingTest, LocaleDecimalsFollowTheUsersConventions)
{
    {
        // Unit 8 formats through the user locale reader: ',' for decimals and '.' between groups
        // of three. A negative order of 1 puts the minus first, as "-,50" shows with its leading
        // zero suppressed.
        InjectedLocale german([](KyPlatform::LocaleNumberData& data) {
            data.decimalSeparator = ",";
            data.thousandsSeparator = ".";
            data.grouping = "3;0";
            data.negativeOrder = 1;
            return true;
        });
        EXPECT_EQ(distance(1234.5, 8, 2, 0), "1.234,50");
        EXPECT_EQ(distance(-0.5, 8, 2, 4), "-,50");
    }
    // A reader that fails leaves the '.' decimal and ',' grouping.
    InjectedLocale unreadable([](KyPlatform::LocaleNumberData&) { return false; });
    EXPECT_EQ(distance(1234.5, 8, 2, 0), "1,234.50");
}

TEST_F(DimFormattingTest, BadInputGivesAnErrorAndAnEmptyText)
{
    // A null output gives -5001, and so does a negative precision for degrees, minutes and
    // seconds.
    EXPECT_EQ(FormatDimDistance(1.0, 2, 2, nullptr, 0, 0), -5001);
    EXPECT_EQ(FormatDimAngle(1.0, 0, 2, nullptr, 0, 0), -5001);
    EXPECT_EQ(FormatDegMinSec(1.0, 2, nullptr), -5001);
    std::string text;
    EXPECT_EQ(FormatDegMinSec(1.0, -1, &text), -5001);
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // NaN and both infinities fail in each unit and also clear the text, replacing "old" with an
    // empty string.
    for (double value : {nan, inf, -inf}) {
        for (int unit : {1, 2, 3, 4, 5, 8}) {
            text = "old";
            EXPECT_EQ(FormatDimDistance(value, unit, 2, &text, 0, 0), -5001) << unit;
            EXPECT_EQ(text, "");
        }
        text = "old";
        EXPECT_EQ(FormatDimAngle(value, 1, 2, &text, 0, 0), -5001);
        EXPECT_EQ(text, "");
    }
    // 1e300 fails in the engineering, architectural and fractional units, though the decimal unit
    // writes it as 1.00E+300.
    for (int unit : {3, 4, 5}) {
        text = "old";
        EXPECT_EQ(FormatDimDistance(1e300, unit, 4, &text, 0, 0), -5001) << unit;
        EXPECT_EQ(text, "");
    }
}

TEST_F(DimFormattingTest, AnglesInDecimalUnits)
{
    EXPECT_EQ(angle(kNumberPi / 2, 0, 2), "90.00");
    // Unit 2 writes grads with a "g", and unit 3 writes radians with an "r".
    EXPECT_EQ(angle(kNumberPi / 2, 2, 2), "100.00g");
    EXPECT_EQ(angle(kNumberPi, 3, 2), "3.14r");
    // azin 2 trims the trailing zeros, and azin 1 trims the leading zero.
    EXPECT_EQ(angle(kNumberPi / 2, 0, 2, 2), "90");
    EXPECT_EQ(angle(degrees(0.5), 0, 2, 1), ".50");
    // A tiny negative angle prints without a minus.
    EXPECT_EQ(angle(-1e-11, 0, 2), "0.00");
    // Asking for 16 decimals yields only ten.
    EXPECT_EQ(angle(1.0, 0, 16), "57.2957795131");
    // Unit 7 gives the same text as bearings unit 4.
    EXPECT_EQ(angle(kNumberPi / 2, 7, 0), angle(kNumberPi / 2, 4, 0));
    std::string text;
    EXPECT_EQ(FormatDimAngle(kNumberPi / 4, 0, 2, &text, 0, ','), 5100);
    EXPECT_EQ(text, "45,00");
}

TEST_F(DimFormattingTest, AnglesInDegreesMinutesAndSeconds)
{
    // Precision 0 rounds to whole degrees, 1 adds minutes, 4 adds seconds and 6 gives seconds with
    // two decimals. 10.99999 degrees carries up to 11 degrees 0 minutes 0 seconds.
    EXPECT_EQ(angle(degrees(45.5), 1, 0), "46" + kDegreeSign);
    EXPECT_EQ(angle(degrees(45.5), 1, 1), "45" + kDegreeSign + "30'");
    EXPECT_EQ(angle(degrees(10.99999), 1, 4), "11" + kDegreeSign + "0'0\"");
    EXPECT_EQ(angle(degrees(10.5), 1, 6), "10" + kDegreeSign + "30'0.00\"");
}

TEST_F(DimFormattingTest, SurveyorsBearings)
{
    // Bearings count from north toward east or west: 30 degrees from the x axis is N 60 E, 0 is N
    // 90 E and 200 is S 70 W.
    EXPECT_EQ(angle(degrees(30), 4, 1), "N 60" + kDegreeSign + "0' E");
    EXPECT_EQ(angle(kNumberPi / 2, 4, 0), "N 0" + kDegreeSign + " W");
    // Due north at precision 1 is a plain "N", while precision 0 still writes N 0 W.
    EXPECT_EQ(angle(kNumberPi / 2, 4, 1), "N");
    EXPECT_EQ(angle(0.0, 4, 0), "N 90" + kDegreeSign + " E");
    EXPECT_EQ(angle(degrees(200), 4, 0), "S 70" + kDegreeSign + " W");
    setVariable("UNITMODE", 1);
    // UNITMODE 1 drops the spaces from the bearing.
    EXPECT_EQ(angle(degrees(300), 4, 0), "S30" + kDegreeSign + "E");
}

// Code pages 30 (0xB0 is the degree sign) and 39 (a double-byte A1 E3).
IconvDataBuilder degreeIconvData()
{
    IconvDataBuilder data;
    IconvRecord latin;
    latin.index = 30;
    latin.withTable({{0xB0, 0x00B0}});
    IconvRecord gbk;
    gbk.index = 39;
    gbk.withTable({{0x80, 0x20AC}});
    // Lead bytes 0x81 to 0xFE start two-byte codes. The run gives the single code A1E3 the Unicode
    // value listed in unicodes.
    gbk.leadRanges = {{0x81, 0xFE}};
    gbk.runs = {{0xA1E3, 1}};
    gbk.unicodes = {0x00B0};
    data.records = {latin, gbk};
    return data;
}

TEST_F(DimFormattingTest, TheDegreeSignFollowsTheDrawingsCodePage)
{
    useIconvData(degreeIconvData());
    KcDbDatabase& drawing = document->DataBase();
    // The database passed last supplies the DWGCODEPAGE that picks the bytes of the degree sign.
    const auto dms = [](KcDbDatabase* database) {
        std::string text;
        EXPECT_EQ(FormatDimAngle(degrees(45.5), 1, 0, &text, 0, 0, database), 5100);
        return text;
    };
    ASSERT_TRUE(drawing.getImpDatabase()->SysVar()->SetSysVar("DWGCODEPAGE", 39));
    EXPECT_EQ(dms(&drawing), "46\xA1\xE3");
    ASSERT_TRUE(drawing.getImpDatabase()->SysVar()->SetSysVar("DWGCODEPAGE", 30));
    EXPECT_EQ(dms(&drawing), "46\xB0");
    // Code page 45 has no record in this data, so the single byte 0xB0 is written.
    ASSERT_TRUE(drawing.getImpDatabase()->SysVar()->SetSysVar("DWGCODEPAGE", 45));
    EXPECT_EQ(dms(&drawing), "46\xB0");

    // With no database, the current code page decides.
    CCharCodePage::setCurrentCodePage(39);
    EXPECT_EQ(dms(nullptr), "46\xA1\xE3");
    CCharCodePage::setCurrentCodePage(30);
    EXPECT_EQ(dms(nullptr), "46\xB0");

    // Back on data that has no degree sign, even code page 39 gets 0xB0.
    useIconvData(standardIconvData());
    CCharCodePage::setCurrentCodePage(39);
    EXPECT_EQ(dms(nullptr), "46\xB0");
}
} // namespace
