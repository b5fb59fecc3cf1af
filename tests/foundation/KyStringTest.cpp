/*
 * Checks KyStringA substrings, replacement, trimming, case and moves, and the null and copy rules
 * of MString and KyStringVariable. It also covers the hex and percent codecs, the numeric-text and
 * atan2 helpers, splitting, UTF-8 counting, and formatting that ignores the process locale.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <locale>

#include "KyNumeric.h"
#include "KyStringA.h"
#include "KyStringUtils.h"
#include "KyStringVariable.h"
#include "MString.h"

TEST(KyStringA, SubstringsClampTheirArguments)
{
    const KyStringA abcdef("abcdef");
    // Counts are clamped: Left(-1) and Left(99) give the whole text, and Right(-1) gives none.
    // Mid(-3, 2) starts at 0 and gives ab.
    EXPECT_EQ(abcdef.Left(-1), "abcdef");
    EXPECT_EQ(abcdef.Left(2), "ab");
    EXPECT_EQ(abcdef.Left(99), "abcdef");
    EXPECT_EQ(abcdef.Right(-1), "");
    EXPECT_EQ(abcdef.Right(2), "ef");
    EXPECT_EQ(abcdef.Right(6), "abcdef");
    EXPECT_EQ(abcdef.Mid(2, -1), "cdef");
    EXPECT_EQ(abcdef.Mid(-3, 2), "ab");
    EXPECT_EQ(abcdef.Mid(4, 10), "ef");
    EXPECT_EQ(KyStringA("abc").Mid(10), "");
    EXPECT_EQ(KyStringA("abc").Mid(3, 1), "");
}

TEST(KyStringA, ReplaceNeverRescansItsOwnOutput)
{
    KyStringA s("aaa");
    // Replace returns the number of matches and resumes after each inserted text. So replacing a
    // with aa in aaa gives six a's instead of rescanning.
    EXPECT_EQ(s.Replace("a", "aa"), 3);
    EXPECT_EQ(s, "aaaaaa");

    KyStringA unchanged("abc");
    unchanged.Replace("", "x");
    EXPECT_EQ(unchanged, "abc");

    // texts that point into the string itself
    KyStringA grow("ab");
    // Arguments that point into the string itself must work. b replaced by the whole text ab gives
    // aab, and each xyz in xyzxyz becomes -.
    grow.Replace("b", grow.c_str());
    EXPECT_EQ(grow, "aab");
    KyStringA shrink("xyzxyz");
    shrink.Replace(shrink.c_str() + 3, "-");
    EXPECT_EQ(shrink, "--");
}

TEST(KyStringA, TrimAndCaseTouchOnlyTheirCharacters)
{
    KyStringA s("  \tx  ");
    // Without an argument TrimLeft removes spaces only, so the tab stays.
    s.TrimLeft();
    EXPECT_EQ(s, "\tx  ");
    s.TrimRight(' ');
    EXPECT_EQ(s, "\tx");
    KyStringA z("zzabz");
    z.TrimLeft('z');
    EXPECT_EQ(z, "abz");
    KyStringA mixed("AbC\xC3\x89");
    // Case changes touch ASCII letters only, and the bytes of multi-byte characters stay as they
    // are.
    EXPECT_EQ(mixed.MakeLower(), "abc\xC3\x89");
    KyStringA upper("abc\xC3\xA9");
    EXPECT_EQ(KyT::stringToUpper(upper), "ABC\xC3\xA9");
}

TEST(KyStringA, NullTextsBuildEmptyStrings)
{
    const char* none = nullptr;
    EXPECT_TRUE(KyStringA(none).empty());
    EXPECT_STREQ(MString(none).c_str(), "");
    MString m("abc");
    m = none;
    EXPECT_STREQ(m.c_str(), "");
    MString copy("text");
    MString other(copy);
    // Self-assignment keeps the text, and the copy has its own data, so appending to it leaves the
    // source alone.
    copy = copy;
    other.getData() += "!";
    EXPECT_STREQ(copy.c_str(), "text");
    EXPECT_STREQ(other.c_str(), "text!");
}

TEST(KyStringA, MoveLeavesTheSourceEmpty)
{
    KyStringA a("moved text that is longer than the small buffer");
    KyStringA b(std::move(a));
    EXPECT_TRUE(a.empty());
    EXPECT_EQ(b, "moved text that is longer than the small buffer");
    b = std::move(b);
    EXPECT_FALSE(b.empty());
}

TEST(KyStringVariable, CopiesCountedTextAndKeepsTheNullInvariant)
{
    KyStringVariable empty;
    // A copy of an empty variable keeps a null pointer instead of allocating an empty text.
    empty.m_nLength = 0;
    KyStringVariable copy(empty);
    EXPECT_EQ(copy.m_pStr, nullptr);
    EXPECT_EQ(copy.m_nLength, 0);

    KyStringVariable text;
    text.assign("hello");
    KyStringVariable second(text);
    EXPECT_STREQ(second.m_pStr, "hello");
    EXPECT_NE(second.m_pStr, text.m_pStr);
    EXPECT_EQ(second.m_nLength, 5);

    KyStringVariable assigned;
    assigned = text;
    assigned = assigned;
    EXPECT_STREQ(assigned.m_pStr, "hello");
    assigned = empty;
    EXPECT_EQ(assigned.m_pStr, nullptr);
}

TEST(KyStringUtils, HexAndPercentEncodingsRoundTrip)
{
    // strToHex percent-encodes every byte. hexToStr returns empty for a truncated escape like %4,
    // turns an invalid pair into a zero byte, and drops a lone trailing %.
    EXPECT_EQ(KyStringUtils::strToHex("A b"), "%41%20%62");
    EXPECT_EQ(KyStringUtils::hexToStr("%41%20%62"), "A b");
    EXPECT_EQ(KyStringUtils::hexToStr("%4"), "");
    EXPECT_EQ(KyStringUtils::hexToStr("ab%zz"), std::string("ab\0", 3));
    EXPECT_EQ(KyStringUtils::hexToStr("x%41%"), "xA");
    EXPECT_EQ(KyStringUtils::stringToHex("AB"), "4142");
    EXPECT_EQ(KyStringUtils::stringToHex("\xFF"), "FF");
    // hexToString returns empty for an odd length and keeps only A from 41-1.
    EXPECT_EQ(KyStringUtils::hexToString("414"), "");
    EXPECT_EQ(KyStringUtils::hexToString("41-1"), "A");
    EXPECT_EQ(KyStringUtils::hexToString("4142"), "AB");
    EXPECT_EQ(KyStringUtils::strToHex(""), "");
}

TEST(KyStringUtils, StrIsEmptyLooksAtTheFirstNBytes)
{
    // Only the first n bytes are looked at, so with n of 2 the leading spaces of "  x" count as
    // empty. A null text or an n of 0 is empty too.
    EXPECT_TRUE(KyStringUtils::strIsEmpty(nullptr, 4));
    EXPECT_TRUE(KyStringUtils::strIsEmpty("abc", 0));
    EXPECT_TRUE(KyStringUtils::strIsEmpty("  x", 2));
    EXPECT_FALSE(KyStringUtils::strIsEmpty("  x", 3));
}

TEST(KyStringUtils, NumericTextIsAPlainDecimal)
{
    struct Case { const char* text; bool numeric; };
    const Case cases[] = {
        {"  12.5 ", true}, {"   ", true}, {"-", true}, {".", true}, {"-.5", true}, {"42", true},
        {"1.2.3", false}, {"--1", false}, {"", false}, {"+5", false}, {"1e5", false}, {"1,5", false},
        {"5-", false}, {"1 2", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isNumericText(c.text), c.numeric) << '"' << c.text << '"';
}

TEST(KyStringUtils, SafeAtan2KeepsElevenDecimalPi)
{
    // Pi comes back rounded to 3.14159265358, and (0, 0) gives 0. For (-1, -1) the result is
    // -3.14159265358 + atan(1).
    EXPECT_EQ(safeAtan2(0, -1), 3.14159265358);
    EXPECT_EQ(safeAtan2(1, 0), 1.57079632679);
    EXPECT_EQ(safeAtan2(-1, 0), -1.57079632679);
    EXPECT_EQ(safeAtan2(0, 0), 0.0);
    EXPECT_EQ(safeAtan2(1e300, 1e-10), 1.57079632679);
    EXPECT_NEAR(safeAtan2(-1, -1), -3.14159265358 + std::atan(1.0), 1e-15);
    EXPECT_NEAR(safeAtan2(1, 1), std::atan(1.0), 1e-15);
}

TEST(KyStringUtils, AnalyzeStringSplitsLikeGetline)
{
    std::vector<KyStringA> out{"kept"};
    // New pieces are appended after what the vector already holds. As with getline, a trailing
    // separator adds no empty piece, so a,,b, gives a, an empty piece and b.
    EXPECT_TRUE(KyT::AnalyzeString("a,,b,", ",", out));
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[1], "a");
    EXPECT_EQ(out[2], "");
    EXPECT_EQ(out[3], "b");

    std::vector<KyStringA> none;
    EXPECT_FALSE(KyT::AnalyzeString("", ",", none));
}

TEST(KyStringUtils, Utf8LengthAddsToTheCounters)
{
    int32_t counters[5] = {10, 0, 0, 0, 0};
    // The counters are added to, not reset. Index 0 counts characters (10 + 2 = 12), and indexes 1
    // to 4 count 1- to 4-byte characters.
    KyT::GetUtf8Length("a\xC3\xA9", counters);
    EXPECT_EQ(counters[0], 12);
    EXPECT_EQ(counters[1], 1);
    EXPECT_EQ(counters[2], 1);

    int32_t wide[5] = {};
    KyT::GetUtf8Length("\xE4\xB8\xAD\xF0\x9F\x98\x80", wide);
    EXPECT_EQ(wide[3], 1);
    EXPECT_EQ(wide[4], 1);

    int32_t cut[5] = {};
    KyT::GetUtf8Length("\xE4\xB8", cut);   // a 3-byte lead cut short by the terminator
    EXPECT_EQ(cut[0], 1);
    EXPECT_EQ(cut[3], 1);

    EXPECT_EQ(KyT::isASCII("plain"), 1);
    EXPECT_EQ(KyT::isASCII("caf\xC3\xA9"), 0);
}

TEST(KyStringFormat, UsesTheCLocaleWhateverTheProcessLocale)
{
    const char* previous = std::setlocale(LC_ALL, nullptr);
    const std::string saved = previous ? previous : "C";
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr)
        << "the de_DE.UTF-8 locale is missing (scripts/install-deps.sh generates it)";
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 2.5);
    EXPECT_STREQ(probe, "2,5");   // the process locale really writes commas

    KyStringA s;
    // Format writes a point even though the process locale writes a comma, and 0.125 with %.2f
    // prints 0.12.
    s.Format("%.1f", 2.5);
    EXPECT_EQ(s, "2.5");
    EXPECT_EQ(KyStringUtils::Format("%d-%s-%.2f", 7, "x", 0.125), "7-x-0.12");
    std::setlocale(LC_ALL, saved.c_str());

    KyStringA nullFormat("kept");
    nullFormat.Format(nullptr);
    EXPECT_EQ(nullFormat, "");
    EXPECT_EQ(KyStringUtils::Format(nullptr), "");
}

TEST(KyNumeric, ToleranceBoundsAreInclusive)
{
    // Bounds are inclusive: a gap exactly equal to the tolerance counts as equal.
    EXPECT_TRUE(KyT::IsEqual(1.0, 1.5, 0.5));
    EXPECT_FALSE(KyT::IsEqual(1.0, 1.5000001, 0.5));
    EXPECT_TRUE(KyT::IsZero(-1e-7, 1e-7));
    EXPECT_FALSE(KyT::IsZero(2e-7, 1e-7));
}
