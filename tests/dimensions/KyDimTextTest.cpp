// The MText contents of a dimension's text: prefixes, suffixes, rounding,
// alternate units, tolerances, limits, stacked fractions and user texts.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "KyDimFormattingFixture.h"
#include "dimensions/KyDimText.h"

// MakeDimText takes a DimData and one DimVarEntry per dimension variable, indexed by the kDim
// constants.
class DimTextTest : public DimFormattingTest
{
protected:
    void SetUp() override
    {
        DimFormattingTest::SetUp();
        reset();
    }

    // The settings every case starts from.
    void reset()
    {
        // Every entry is cleared first. The defaults are then the decimal unit, two places for
        // values and tolerances, and factors of 1, so each case sets only what it tests.
        data = DimData();
        for (DimVarEntry& entry : vars)
            entry = DimVarEntry();
        vars[kDimUnit].intValue = 2;
        vars[kDimDec].intValue = 2;
        vars[kDimTdec].intValue = 2;
        vars[kDimTfac].realValue = 1.0;
        vars[kDimLfac].realValue = 1.0;
    }

    // Decimal alternate units of `decimals` places for values and tolerances.
    void useAlternateUnits(double factor, int decimals)
    {
        // kDimAlt 1 turns on the bracketed alternate value.
        vars[kDimAlt].intValue = 1;
        vars[kDimAltf].realValue = factor;
        vars[kDimAltu].intValue = 2;
        vars[kDimAltd].intValue = vars[kDimAlttd].intValue = decimals;
    }
    void useTolerance(double plus, double minus)
    {
        vars[kDimTol].intValue = 1;
        vars[kDimTp].realValue = plus;
        vars[kDimTm].realValue = minus;
    }

    // linear 1 formats a distance and 0 an angle. The output starts as "old" to show that it is
    // replaced.
    std::string text(double value, const char* prefix = "", int16_t linear = 1)
    {
        std::string out = "old";
        MakeDimText(data, out, value, prefix, linear, vars);
        return out;
    }

    DimData data;
    DimVarEntry vars[kDimVarCount];
};

namespace
{
struct TextCase
{
    const char* what;
    // setUp may be null to keep the defaults.
    std::function<void(DimData&, DimVarEntry*)> setUp;
    double value;
    const char* prefix;
    int16_t linear;
    const char* contents;
};

const double kTextPi = 3.141592653589793;

const std::vector<TextCase> kTextCases = {
    {"radial", nullptr, 12.5, "R", 1, "\\A1;R12.50"},
    {"diametric", nullptr, 12.5, "D", 1, "\\A1;%%c12.50"},
    {"suffix", [](DimData&, DimVarEntry* v) { v[kDimPost].strValue = "mm"; }, 30, "", 1, "\\A1;30.00mm"},
    {"prefix and suffix", [](DimData&, DimVarEntry* v) { v[kDimPost].strValue = "R<>mm"; }, 30, "", 1,
     "\\A1;R30.00mm"},
    {"prefix replaces the kind", [](DimData&, DimVarEntry* v) { v[kDimPost].strValue = "M<>"; }, 30, "D", 1,
     "\\A1;M30.00"},
    {"no prefix", [](DimData&, DimVarEntry* v) { v[kDimPost].strValue = "<>mm"; }, 30, "", 1, "\\A1;30.00mm"},
    {"tie rounds down", [](DimData&, DimVarEntry* v) { v[kDimRnd].realValue = 0.25; }, 30.125, "", 1,
     "\\A1;30.00"},
    {"rounds up", [](DimData&, DimVarEntry* v) { v[kDimRnd].realValue = 0.25; }, 30.13, "", 1, "\\A1;30.25"},
    {"linear factor", [](DimData&, DimVarEntry* v) { v[kDimLfac].realValue = -2.0; }, 15, "", 1, "\\A1;30.00"},
    {"alternate",
     [](DimData&, DimVarEntry* v) {
         // The alternate value 1 * 25.4 follows a space, in brackets.
         v[kDimAlt].intValue = 1, v[kDimAltf].realValue = 25.4, v[kDimAltd].intValue = 2, v[kDimAltu].intValue = 2;
     },
     1, "", 1, "\\A1;1.00 [25.40]"},
    {"alternate suffix",
     [](DimData&, DimVarEntry* v) {
         v[kDimAlt].intValue = 1, v[kDimAltf].realValue = 25.4, v[kDimAltd].intValue = 2, v[kDimAltu].intValue = 2;
         // The [] in DIMAPOST marks the alternate value's place inside the brackets.
         v[kDimApost].strValue = "[]mm";
     },
     1, "", 1, "\\A1;1.00 [25.40mm]"},
    {"symmetric tolerance",
     [](DimData&, DimVarEntry* v) { v[kDimTol].intValue = 1, v[kDimTp].realValue = v[kDimTm].realValue = 0.05; },
     30, "", 1, "\\A1;30.00%%p0.05"},
    {"deviation",
     [](DimData&, DimVarEntry* v) { v[kDimTol].intValue = 1, v[kDimTp].realValue = 0.05, v[kDimTm].realValue = 0.02; },
     30, "", 1, "\\A1;30.00\\S+0.05^-0.02;"},
    {"negative lower deviation",
     [](DimData&, DimVarEntry* v) {
         // A negative lower deviation prints with a plus.
         v[kDimTol].intValue = 1, v[kDimTp].realValue = 0.05, v[kDimTm].realValue = -0.02;
     },
     30, "", 1, "\\A1;30.00\\S+0.05^+0.02;"},
    {"tolerance height",
     [](DimData& d, DimVarEntry* v) {
         v[kDimTol].intValue = 1, v[kDimTp].realValue = v[kDimTm].realValue = 0.05, v[kDimTfac].realValue = 0.5;
         // A tolerance factor other than 1 wraps the tolerance in the height given by
         // toleranceTextHeight.
         d.toleranceTextHeight = 1.25;
     },
     30, "", 1, "\\A1;30.00{\\H1.250000;%%p0.05}"},
    {"limits",
     [](DimData&, DimVarEntry* v) { v[kDimLim].intValue = 1, v[kDimTp].realValue = 0.1, v[kDimTm].realValue = 0.2; },
     30, "", 1, "\\A1;\\S30.10^29.80;"},
    {"radial limits",
     [](DimData&, DimVarEntry* v) { v[kDimLim].intValue = 1, v[kDimTp].realValue = 0.1, v[kDimTm].realValue = 0.2; },
     30, "R", 1, "\\A1;R\\S30.10^29.80;"},
    {"stacked fraction", [](DimData&, DimVarEntry* v) { v[kDimUnit].intValue = 4; }, 30.5, "", 1,
     "\\A1;2'-6{\\H1.000000x;\\S1/2;}\""},
    {"whole fraction stacked", [](DimData&, DimVarEntry* v) { v[kDimUnit].intValue = 4; }, 0.5, "", 1,
     "\\A1;{\\H1.000000x;\\S1/2;}\""},
    {"fractional stacked", [](DimData&, DimVarEntry* v) { v[kDimUnit].intValue = 5; }, 2.5, "", 1,
     "\\A1;2{\\H1.000000x;\\S1/2;}"},
    {"inline fraction", [](DimData&, DimVarEntry* v) { v[kDimUnit].intValue = 6; }, 30.5, "", 1,
     "\\A1;2'-6 1/2\""},
    {"angle", [](DimData&, DimVarEntry* v) { v[kDimAdec].intValue = 2; }, kTextPi / 4, "", 0, "\\A1;45.00%%d"},
    {"angle in DIMPOST",
     [](DimData&, DimVarEntry* v) { v[kDimAdec].intValue = 2, v[kDimPost].strValue = "a<>b"; }, kTextPi / 4, "", 0,
     "\\A1;a45.00%%db"},
    {"angle with unclosed DIMPOST",
     [](DimData&, DimVarEntry* v) { v[kDimAdec].intValue = 2, v[kDimPost].strValue = "a<"; }, kTextPi / 4, "", 0,
     "45.00%%d"},
    {"user text around the value", [](DimData& d, DimVarEntry*) { d.text = "Length <> typ."; }, 30, "", 1,
     "Length \\A1;30.00 typ."},
    {"user text alone", [](DimData& d, DimVarEntry*) { d.text = "See note"; }, 30, "", 1, "See note"},
    {"a DIMPOST too long counts as empty",
     [](DimData&, DimVarEntry* v) { v[kDimPost].strValue = std::string(3000, 'x'); }, 30, "", 1, "\\A1;30.00"},
    {"not a number", nullptr, std::numeric_limits<double>::quiet_NaN(), "", 1, "\\A1;"},
};
} // namespace

TEST_F(DimTextTest, ContentsOfEveryKindOfText)
{
    for (const TextCase& c : kTextCases) {
        // reset() runs before each case so no earlier setUp carries over.
        reset();
        if (c.setUp)
            c.setUp(data, vars);
        EXPECT_EQ(text(c.value, c.prefix, c.linear), c.contents) << c.what;
    }
}

TEST_F(DimTextTest, LongStringsGiveTheWholeText)
{
    const std::string before(1000, 'p');
    const std::string after(999, 's');
    // A 1000-character prefix and a 999-character suffix come out whole. The alternate tolerance
    // is 0.05 * 25.4 = 1.27.
    vars[kDimPost].strValue = before + "<>" + after;
    vars[kDimApost].strValue = std::string(1000, 'q') + "[]" + std::string(998, 't');
    useTolerance(0.05, 0.05);
    useAlternateUnits(25.4, 2);
    vars[kDimTxt].realValue = 2.5;
    EXPECT_EQ(text(1.0), "\\A1;" + before + "1.00%%p0.05" + after + " [" + std::string(1000, 'q') +
                             "25.40%%p1.27" + std::string(998, 't') + "]");
}

TEST_F(DimTextTest, TallBracketsAroundAlternateValuesWithTolerances)
{
    useAlternateUnits(2.0, 1);
    useTolerance(0.1, 0.2);
    vars[kDimTxt].realValue = 2.0;
    data.toleranceTextHeight = 1.0;
    // With tolerances, the alternate brackets become tall MText groups. The alternate value is 3 *
    // 2 = 6.0, and its tolerances are 0.2 and 0.4 at one decimal.
    EXPECT_EQ(text(3.0), "\\A1;3.00\\S+0.10^-0.20; {\\o\\l\\H2.400000;[}6.0\\S+0.2^-0.4;{\\o\\l\\H2.400000;]}");
}

TEST_F(DimTextTest, ToleranceFractionsDoNotStack)
{
    std::string part = "1/4";
    // With the flag true the slash is escaped instead of stacked; with -7 an inch mark follows.
    StackDimFractions(-4, &part, nullptr, true, data, vars);
    EXPECT_EQ(part, "1\\/4");
    part = "1/8";
    StackDimFractions(-7, &part, nullptr, true, data, vars);
    EXPECT_EQ(part, "1\\/8\"");
    // Null parts are accepted with unit 2.
    StackDimFractions(2, nullptr, nullptr, true, data, vars);
}

TEST_F(DimTextTest, CopiesStopShortOfTheBufferSize)
{
    std::string out = "old";
    // 2048 characters are copied; at 2049 the text is emptied instead.
    CopyDimString(out, KyStringA(std::string(2048, 'a')));
    EXPECT_EQ(out.size(), 2048u);
    CopyDimString(out, KyStringA(std::string(2049, 'a')));
    EXPECT_EQ(out, "");
}
