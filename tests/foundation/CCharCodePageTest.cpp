/*
 * Checks the lookups that turn code page names and table indexes into Windows code page numbers,
 * and the double-byte flags of the index table. Each table test walks an array of input and
 * expected output, and tags every failure with its input, so one run reports every mismatching
 * row. The current-index test changes process-wide state and puts 39 back at its end. The
 * threading test relies on running first in its process, so the lookup tables are filled while
 * many threads use them.
 */
#include <gtest/gtest.h>

#include "CCharCodePage.h"
#include "KyIconv.h"
#include "KyTestSupport.h"

// Unknown names do not share one answer: "xyz", "undefined" and the empty name give 936 or 1252,
// malformed ansi_ names give 0, and "ansi_936x" still gives 936, so a change to name parsing has
// to keep every row.
TEST(CCharCodePage, NamesGiveWindowsCodePages)
{
    const struct {
        const char* name;
        int32_t codePage;
    } cases[] = {
        {"ANSI_1252", 1252}, {"DOS437", 437},   {"Big5", 950},     {"mac-roman", 10001},
        {"ansi_x", 0},       {"xyz", 936},      {"ansi_", 0},      {"dos850", 850},
        {"iso8859_8", 1255}, {"ISO8859_2", 28592}, {"ksc5601", 949}, {"johab", 1361},
        {"gb2312", 936},     {"undefined", 1252}, {"", 936},       {"ansi_936x", 936},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CCharCodePage::GetDwgCodepage(c.name), c.codePage) << c.name;
}

TEST(CCharCodePage, KnownNamesGiveTheirIndexAndUnknownOnesNone)
{
    const struct
    {
        const char* name;
        int32_t index;
    } cases[] = {
        {"ANSI_1252", 30}, {"ansi_936", 39}, {"ANSI_932", 38}, {"dos932", 38}, {"ANSI_949", 40},
        {"big5", 41},      {"gb2312", 39},   {"iso8859_1", 30}, {"DOS437", 11}, {"UTF-8", -1},
        {"xyz", -1},       {"", -1},         {"ansi_x", -1},   {"mac-roman", -1}, {"ANSI_65001", 45},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CCharCodePage::GetDwgCodepageIndex(c.name), c.index) << c.name;
}

TEST(CCharCodePage, IndexesGiveWindowsCodePages)
{
    // Each row is {index, expected code page}; -1, 0, 43 and 46 all give 0, so indexes outside the
    // table and some entries inside it give the same zero.
    const int32_t cases[][2] = {
        {43, 0},   {-1, 0},     {46, 0},    {39, 936},  {45, 65001}, {0, 0},
        {1, 20127}, {9, 28598}, {23, 10000}, {24, 10002}, {31, 20936}, {44, 1258},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CCharCodePage::AcadCpToAnsiCp(c[0]), c[1]) << c[0];
}

TEST(CCharCodePage, DoubleByteIndexesShareTheirMaps)
{
    // Each row pairs an index with the index whose map it reuses; an index with its own map, such
    // as 30, 38 or -1, maps to itself.
    const int32_t shared[][2] = {{22, 38}, {24, 41}, {25, 40}, {26, 42}, {31, 39}, {30, 30}, {38, 38}, {-1, -1}};
    for (const auto& c : shared)
        EXPECT_EQ(KyIconv::getTheSameCodePage(c[0]), c[1]) << c[0];

    // The sweep runs one step past each end of the table, so every index other than 22, 24 to 26,
    // 31 and 38 to 42 must be single-byte in both predicates.
    for (int32_t index = -2; index <= 47; ++index) {
        const bool doubleByte = index == 22 || index == 24 || index == 25 || index == 26 || index == 31 ||
                                (index >= 38 && index <= 42);
        EXPECT_EQ(KyIconv::isMBCBCodepage(index), doubleByte) << index;
        EXPECT_EQ(KyIconv::isMIFCodepage(index), doubleByte) << index;
    }
}

TEST(CCharCodePage, CurrentIndexStartsAt936AndStoresWhatIsSet)
{
    // 39 is the index that the table above maps to 936, which gives the test its name.
    EXPECT_EQ(CCharCodePage::getCurrentCodePage(), 39);
    CCharCodePage::setCurrentCodePage(30);
    EXPECT_EQ(CCharCodePage::getCurrentCodePage(), 30);
    CCharCodePage::setCurrentCodePage(999);   // stored unchecked
    EXPECT_EQ(CCharCodePage::getCurrentCodePage(), 999);
    CCharCodePage::setCurrentCodePage(39);
}

// Every ctest case runs in its own process, so here the tables are still empty
// and all threads race to fill them.
TEST(CCharCodePage, FirstUseFromManyThreadsGivesEveryThreadTheRightAnswers)
{
    // The lambda checks two name lookups and two index lookups together, so a thread that reads a
    // partly filled table in either direction returns false and adds to the failure count.
    const int failures = failuresAcrossThreads(8, 200, [] {
        return CCharCodePage::GetDwgCodepage("big5") == 950 && CCharCodePage::GetDwgCodepage("johab") == 1361 &&
               CCharCodePage::AcadCpToAnsiCp(39) == 936 && CCharCodePage::AcadCpToAnsiCp(45) == 65001;
    });
    EXPECT_EQ(failures, 0);
}
