/*
 * Checks how KyCommandLine splits text into arguments and how KyT::Execute runs a program with
 * them, capturing its output and exit code. It also checks the thread-id and resident-memory
 * helpers of the platform layer. Execute receives the program and one argument string, with no
 * shell in between.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "KyFile.h"
#include "KyProcess.h"
#include "KyTestSupport.h"
#include "foundation/KyCommandLine.h"
#include "platform/KyPlatformProcess.h"
#include "platform/KyPlatformThread.h"

#include <thread>

TEST(KyCommandLine, SplitsByTheWindowsQuotingRules)
{
    const struct
    {
        const char* text;
        std::vector<std::string> args;
    } cases[] = {
        {"", {}},
        {"   ", {}},
        {"a b\t c", {"a", "b", "c"}},
        {"\"a b\" c", {"a b", "c"}},
        {"x\"a b\"y", {"xa by"}},
        {"\"\"", {""}},
        {"a \"\" b", {"a", "", "b"}},
        {"\"a\"\"b\"", {"a\"b"}},
        {"a\\\\b", {"a\\\\b"}},
        {"a\\\"b", {"a\"b"}},
        {"a\\\\\"b c\"", {"a\\b c"}},
        {"a\\\\\\\"b", {"a\\\"b"}},
        {"C:\\dir\\ x", {"C:\\dir\\", "x"}},
        {"\"unclosed arg", {"unclosed arg"}},
    };
    // Backslashes are literal unless a quote follows. Before a quote, 2n backslashes give n and
    // the quote toggles quoting, while 2n+1 give n and a literal quote, so a\\\"b gives a\"b. A
    // doubled quote inside quotes gives one quote, and an unclosed quote runs to the end.
    for (const auto& c : cases)
        EXPECT_EQ(KyCommandLine::splitArguments(c.text), c.args) << c.text;
}

TEST(KyExecute, CapturesOutputAndExitCodes)
{
    std::string out = "old";
    int code = 99;
    ASSERT_TRUE(KyT::Execute("echo", "hi there", out, code));
    EXPECT_EQ(out, "hi there\n");
    EXPECT_EQ(code, 0);

    EXPECT_TRUE(KyT::Execute("sh", "-c \"exit 3\"", out, code));
    EXPECT_EQ(out, "");
    EXPECT_EQ(code, 3);
    // A child killed by signal 9 reports 128 + 9 = 137.
    EXPECT_TRUE(KyT::Execute("sh", "-c \"kill -9 $$\"", out, code));
    EXPECT_EQ(code, 137);
    EXPECT_TRUE(KyT::Execute("sh", "-c \"echo err 1>&2\"", out, code));
    EXPECT_EQ(out, "err\n") << "standard error is captured too";
    EXPECT_TRUE(KyT::Execute("sh", "-c \"printf 'ab\\000cd'\"", out, code));
    EXPECT_EQ(out, "ab") << "a piece ends at its first zero byte";

    const std::string big(100000, 'z');
    EXPECT_TRUE(KyT::Execute("sh", "-c \"head -c 100000 /dev/zero | tr '\\0' z\"", out, code));
    EXPECT_EQ(out, big) << "output longer than one read arrives whole";

    out = "kept";
    code = 5;
    // A program that cannot be started returns false, sets the code to -1 and leaves out as it
    // was.
    EXPECT_FALSE(KyT::Execute("kycad-no-such-program", "x", out, code));
    EXPECT_EQ(code, -1);
    EXPECT_EQ(out, "kept");
}

TEST(KyExecute, ArgumentsReachTheProgramLiterallyWithoutAShell)
{
    ScratchFolder scratch;
    const std::string marker = scratch.file("x");
    std::string out;
    int code = -1;
    // Shell syntax reaches echo as plain text, and the touch never runs.
    ASSERT_TRUE(KyT::Execute("echo", "a;b \"c|d\" `id` $(touch " + marker + ")", out, code));
    EXPECT_EQ(out, "a;b c|d `id` $(touch " + marker + ")\n");
    EXPECT_FALSE(std::filesystem::exists(marker));
}

TEST(KyExecute, ChildInheritsNoOpenFileOfTheEngine)
{
    ScratchFolder scratch;
    scratch.write("held-open-marker", "x");
    KyFile held;
    ASSERT_TRUE(held.Open(scratch.file("held-open-marker").c_str(), 0));
    std::string out;
    int code = -1;
    // The child's list of open descriptors must show the output pipe but not the file held open
    // here.
    ASSERT_TRUE(KyT::Execute("sh", "-c \"ls -l /proc/$$/fd\"", out, code));
    EXPECT_EQ(code, 0);
    EXPECT_NE(out.find("pipe:"), std::string::npos) << out;
    EXPECT_EQ(out.find("held-open-marker"), std::string::npos) << out;
}

TEST(KyPlatformThread, IdsTellThreadsApart)
{
    const uint64_t here = KyPlatform::CurrentThreadId();
    EXPECT_EQ(KyPlatform::CurrentThreadId(), here);
    uint64_t there = here;
    std::thread([&there] { there = KyPlatform::CurrentThreadId(); }).join();
    EXPECT_NE(there, here);
    EXPECT_NE(here, 0u);
}

TEST(KyPlatformProcess, ResidentBytesGrowWithTouchedMemory)
{
    const size_t before = KyPlatform::ResidentBytes();
    ASSERT_GT(before, 0u);
    constexpr size_t kTouched = 64u << 20;
    std::unique_ptr<char[]> block(new char[kTouched]);
    std::memset(block.get(), 1, kTouched);
    // At least half of the 64 MiB written must show up as resident.
    EXPECT_GE(KyPlatform::ResidentBytes(), before + kTouched / 2);
    EXPECT_EQ(block[kTouched - 1], 1);
}
