/*
 * Checks the small text helpers. Bool and string values are read from a parameter map, and the
 * output is left alone when a lookup fails. Other checks cover a shared string copy and a GUID
 * text built from fixed clocks and a seeded generator. The last ones route debug messages to a
 * sink that a host can swap.
 */
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "KyDebugText.h"
#include "KyTestSupport.h"
#include "KyTextHelpers.h"
#include "platform/KyPlatformClock.h"
#include "platform/KyRandom.h"

TEST(KyParams, BoolAndStringLookupsReportMissingKeys)
{
    // Only the exact text "true" reads as true, so "True" gives 0 or false.
    const KyT::ParamMap params{{"on", "true"}, {"cap", "True"}, {"name", "plan 1"}};
    int flag = 7;
    EXPECT_TRUE(KyT::getBoolParam(&params, "on", flag));
    EXPECT_EQ(flag, 1);
    EXPECT_TRUE(KyT::getBoolParam(&params, "cap", flag));
    EXPECT_EQ(flag, 0);
    bool value = true;
    EXPECT_TRUE(KyT::getBoolParam(&params, "cap", value));
    EXPECT_FALSE(value);
    EXPECT_TRUE(KyT::getBoolParam(&params, "on", value));
    EXPECT_TRUE(value);

    // A null map, a null key or a missing key each return false and leave the 7 in place.
    flag = 7;
    EXPECT_FALSE(KyT::getBoolParam(&params, "missing", flag));
    EXPECT_FALSE(KyT::getBoolParam(nullptr, "on", flag));
    EXPECT_FALSE(KyT::getBoolParam(&params, nullptr, flag));
    EXPECT_EQ(flag, 7);
    value = true;
    EXPECT_FALSE(KyT::getBoolParam(nullptr, "on", value));
    EXPECT_TRUE(value);

    KyStringA text = "old";
    EXPECT_TRUE(KyT::getStringParam(&params, "name", text));
    EXPECT_EQ(text, "plan 1");
    EXPECT_FALSE(KyT::getStringParam(&params, "missing", text));
    EXPECT_FALSE(KyT::getStringParam(nullptr, "name", text));
    EXPECT_EQ(text, "plan 1");
}

TEST(KySharedText, EachCallReplacesTheOneSharedCopy)
{
    std::string source = "first";
    const char* a = KyT::getGlobalStaticString(source.c_str());
    // getGlobalStaticString returned its own copy, so changing source afterwards leaves a as it
    // was; a null argument gives "".
    source = "changed";
    EXPECT_STREQ(a, "first");
    const char* b = KyT::getGlobalStaticString("second");
    EXPECT_STREQ(b, "second");
    EXPECT_STREQ(KyT::getGlobalStaticString(""), "");
    EXPECT_STREQ(KyT::getGlobalStaticString(nullptr), "");
}

TEST(KyGuid, BuildsTheTimeBasedTextFromTheClocks)
{
    KyPlatform::FixLocalTime({2024, 3, 7, 15, 4, 5});
    // At 1e9 ticks per second, as the KyTime checks show, 12345678901 ticks truncate to 12345 ms.
    KyPlatform::FixPerformanceCounter(12345678901LL);
    kySrand(1);
    const KyStringA first = KyT::CreateGUID();
    const KyStringA second = KyT::CreateGUID();
    KyPlatform::ReleaseLocalTime();
    KyPlatform::ReleasePerformanceCounter();

    // day 7, hour 15, minute 4, 12345 ms, then the random share with six decimals.
    EXPECT_EQ(first.rfind("715412345", 0), 0u) << first;
    EXPECT_TRUE(std::regex_match(std::string(first), std::regex("715412345[0-9]{1,3}\\.[0-9]{6}"))) << first;
    // Two calls under the same seed still differ, because the generator advances between them.
    EXPECT_NE(first, second) << "the generator moves on";
}

TEST(KyDebugText, BugAndBugExReachTheDebuggerOutput)
{
    CapturedDebugOutput captured;
    KyT::Bug("plain");
    // Null texts add no line, so only two lines are captured.
    KyT::Bug(nullptr);
    KyT::BugEx("%s=%.2f", "ratio", 0.5);
    KyT::BugEx(nullptr);
    EXPECT_EQ(captured.lines(), (std::vector<std::string>{"plain", "ratio=0.50"}));
}

// A host keeps stderr to itself by giving the engine's messages a sink of its
// own; handing the sink back restores the one before.
TEST(KyDebugText, AHostsSinkTakesTheMessagesUntilItIsHandedBack)
{
    CapturedDebugOutput before;
    std::vector<std::string> hosts;
    const KyT::DebugOutputSink previous =
        KyT::SetDebugOutputSink([&hosts](const char* text) { hosts.emplace_back(text); });
    ASSERT_TRUE(previous);
    KyT::BugEx("replace [%s] with [%s]", "romans.shx", "txt.shx");
    // Setting a sink returns the one it replaces, so handing back previous restores the capture
    // and returns the host's lambda.
    const KyT::DebugOutputSink own = KyT::SetDebugOutputSink(previous);
    ASSERT_TRUE(own);
    KyT::Bug("after");
    EXPECT_EQ(hosts, std::vector<std::string>{"replace [romans.shx] with [txt.shx]"});
    EXPECT_EQ(before.lines(), std::vector<std::string>{"after"});
}
