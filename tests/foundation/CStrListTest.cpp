/*
 * Exercises the parser for lists in parentheses whose items are separated by commas or spaces and
 * can be quoted strings, nested lists, numbers or Nil. Tests use both the static helpers, which
 * take the text on every call, and a list object that keeps its text. Counting, indexing and
 * collecting share one rule: reading stops at the first item that cannot be parsed, and anything
 * after it counts as absent. The numeric accessors return -999999999 when an item is missing or is
 * not a number.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

#include "CStrList.h"
#include "KyTestSupport.h"

// In "(1e5,2)" the e stops reading after 1, so a list item never carries an exponent, even though
// GetDoubleAt reads a bare "1e3" as 1000 when its second argument is false.
TEST(StrList, CountStopsAtTheFirstItemThatCannotBeRead)
{
    const struct
    {
        const char* text;
        int32_t count;
    } cases[] = {
        {"(1,2,3)", 3},
        {"(1 2 3)", 3},
        {"()", 0},
        {"(1,x,2)", 1},
        {"", 0},
        {"(", 0},
        {"(1e5,2)", 1},           // e stops the list after 1
        {"(\"a b\" (1 (2)) nil)", 3},
        {"(1, 2 )", 2},
        {"1,2", 2},               // without parentheses the whole text is the body
    };
    for (const auto& c : cases)
        EXPECT_EQ(CStrList::GetCount(c.text), c.count) << c.text;
}

// With the stuck list "(1,x,2)", an index at or past the stopping point gives a pair of quotes
// unstripped and "" stripped, and the huge index still has to return quickly. Stripped numbers are
// normalized: -.5 becomes -0.5 and .25 becomes 0.25, while 1.2.3 passes through as written.
TEST(StrList, ItemsByIndex)
{
    const std::string nested = "(\"a,b\",(1,(2)),Nil)";
    const struct
    {
        std::string text;
        int32_t index;
        bool strip;
        const char* item;
    } cases[] = {
        {nested, 1, false, "(1,(2))"},
        {nested, 0, true, "a,b"},
        {nested, 0, false, "\"a,b\""},
        {nested, 2, true, "Nil"},
        {nested, -1, true, ""},
        {"(1,2)", 5, true, ""},                       // past the end
        {"(1,x,2)", 3, false, "\"\""},                // stuck at x
        {"(1,x,2)", 2000000000, true, ""},            // stuck, answered without walking on
        {"(\"abc)", 0, true, ""},                     // quote never closed
        {"(\"a\\\"b\")", 0, true, "a\"b"},
        {"(\"say \\\"hi\\\"\")", 0, true, "say \"hi"},   // stripping takes every end quote
        {"(\"a\\\\\"b\")", 0, false, "\"a\\\"b\""},  // the quote after a backslash pair is escaped too
        {"((\"(\" 1))", 0, false, "(\"(\" 1)"},       // parentheses inside strings do not nest
        {"((1,2)", 0, false, ""},                    // the last ")" is dropped: nested list unclosed
        {"(-.5 +7 .25 1.2.3)", 0, true, "-0.5"},
        {"(-.5 +7 .25 1.2.3)", 1, true, "7"},
        {"(-.5 +7 .25 1.2.3)", 2, true, "0.25"},
        {"(-.5 +7 .25 1.2.3)", 3, true, "1.2.3"},
        {"(NILE)", 0, true, "Nil"},
        {"(NILE)", 1, false, "\"\""},                 // E remains and stops the list
        {"(No)", 0, true, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CStrList::GetAt(c.text, c.index, c.strip), c.item) << c.text << " @" << c.index;
}

// GetIntAt cuts 3.75 down to 3, reads the quoted "4" as 4, and clamps an out-of-range value to
// INT32_MAX. When the second argument is true, "12abc" and "1e3" both give the sentinel; when it
// is false they give 12 and 1000.
TEST(StrList, NumbersFallBackToTheSentinel)
{
    EXPECT_EQ(CStrList(KyStringA("(.5)")).GetDoubleAt(0), 0.5);
    EXPECT_EQ(CStrList(KyStringA("(abc)")).GetIntAt(0), -999999999);
    EXPECT_EQ(CStrList(KyStringA("")).GetIntAt(0), -999999999);
    EXPECT_EQ(CStrList(KyStringA("")).GetDoubleAt(0), -999999999.0);
    EXPECT_EQ(CStrList(KyStringA("(1,2)")).GetIntAt(2), -999999999);
    EXPECT_EQ(CStrList(KyStringA("(-12 3.75 \"4\")")).GetIntAt(0), -12);
    EXPECT_EQ(CStrList(KyStringA("(-12 3.75 \"4\")")).GetIntAt(1), 3);
    EXPECT_EQ(CStrList(KyStringA("(-12 3.75 \"4\")")).GetIntAt(2), 4);
    EXPECT_EQ(CStrList(KyStringA("(1.2.3)")).GetDoubleAt(0), -999999999.0);

    EXPECT_EQ(CStrList::GetIntAt("", false), -999999999);
    EXPECT_EQ(CStrList::GetIntAt("12abc", true), -999999999);
    EXPECT_EQ(CStrList::GetIntAt("12abc", false), 12);
    EXPECT_EQ(CStrList::GetIntAt("99999999999", false), INT32_MAX);
    EXPECT_EQ(CStrList::GetDoubleAt("1e3", false), 1000.0);
    EXPECT_EQ(CStrList::GetDoubleAt("1e3", true), -999999999.0);
}

TEST(StrList, DecimalPointReadsTheSameUnderADecimalCommaLocale)
{
    // The test is skipped when the locale object reports it is not active, so a pass here proves
    // nothing on a machine that lacks such a locale.
    DecimalCommaLocale locale;
    if (!locale.active())
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    EXPECT_EQ(CStrList(KyStringA("(.5)")).GetDoubleAt(0), 0.5);
    EXPECT_EQ(CStrList(KyStringA("(-2.25,3)")).GetDoubleAt(0), -2.25);
}

TEST(StrList, AllItemsAppendUntilTheListStops)
{
    // GetAllItem appends to the vector it is given and returns the vector's new size: 5 including
    // "kept", then 4 after clearing. Only four items are added because x stops the list after 4.
    std::vector<KyStringA> items{"kept"};
    CStrList list(KyStringA("(\"dash\" (1.5,-0.25) nil 4 x 5)"));
    EXPECT_EQ(list.GetAllItem(items, true), 5);
    EXPECT_EQ(items, (std::vector<KyStringA>{"kept", "dash", "(1.5,-0.25)", "Nil", "4"}));

    items.clear();
    EXPECT_EQ(list.GetAllItem(items, false), 4);
    EXPECT_EQ(items.front(), "\"dash\"");
    EXPECT_EQ(list.GetCount(), 4);
    EXPECT_EQ(list.GetStrAt(0), "dash");
    EXPECT_EQ(CStrList().GetStrAt(0), "");

    // After Init gives the original new text, the copy still returns the old text through Data().
    CStrList copy = list;
    list.Init("(7)");
    EXPECT_EQ(copy.Data(), "(\"dash\" (1.5,-0.25) nil 4 x 5)");
    EXPECT_EQ(list.GetIntAt(0), 7);
}
