/*
 * Checks the logger behind Ky::writeLog and Ky::directWriteLog: level filtering, the daily file
 * name, writing only once both a logger and a folder exist, draining the queue on stop, and taking
 * folder names literally. The fixture pins the local clock with KyPlatform::FixLocalTime, so file
 * names and header fields are known in advance, and TearDown stops the logger before releasing the
 * clock.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <thread>

#include "KyNewLog.h"
#include "KyTestSupport.h"
#include "platform/KyPlatformClock.h"

namespace
{
std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Counts overlapping matches too, because each search resumes one byte after the last hit: "aa"
// occurs twice in "aaa".
int countOf(const std::string& text, const std::string& part)
{
    int n = 0;
    for (size_t p = text.find(part); p != std::string::npos; p = text.find(part, p + 1))
        ++n;
    return n;
}

} // namespace

class LoggerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KyPlatform::LocalTime t;
        t.year = 2024;
        t.month = 3;
        t.day = 7;
        t.hour = 15;
        t.minute = 4;
        t.second = 5;
        KyPlatform::FixLocalTime(t);
    }
    void TearDown() override
    {
        KyNewLog::stop();
        KyPlatform::ReleaseLocalTime();
    }
    std::string logFile() const { return folder.path() + "kycadlib_2024_3_7.log"; }

    ScratchFolder folder;
};

TEST_F(LoggerTest, DefaultFilterPassesErrorsAndTheAlwaysLevels)
{
    Ky::InitLog();
    Ky::setLogPath(folder.path(), "kycadlib_");
    // With the default filter only errors and the two always levels reach the file. Info and
    // warning lines are dropped.
    Ky::writeLog("info line", Ky::kLogInfo);
    Ky::writeLog("warn line", Ky::kLogWarning);
    Ky::writeLog("error line", Ky::kLogError);
    Ky::writeLog("always line", Ky::kLogAlways);
    Ky::writeLog("info-always line", Ky::kLogInfoAlways);
    // The errors-and-warnings filter lets the second warning through but not the second info line.
    Ky::setLogLevel(Ky::kLogOutErrorWarning);
    Ky::writeLog("second warn", Ky::kLogWarning);
    Ky::writeLog("second info", Ky::kLogInfo);
    // The level cast from 7 lets info lines through, as the later check for third info shows.
    Ky::setLogLevel(Ky::LogOutLevel(7));
    Ky::writeLog("third info", Ky::kLogInfo);
    Ky::startLog("x");
    // Stopping writes out everything still queued before the file is read back.
    KyNewLog::stop();

    const std::string text = readAll(folder.path() + "/kycadlib_2024_3_7.log");
    EXPECT_EQ(countOf(text, "info line"), 0);
    EXPECT_EQ(countOf(text, "warn line"), 0);
    EXPECT_EQ(countOf(text, "second info"), 0);
    for (const char* present : {"}error line", "}always line", "}info-always line", "}second warn", "}third info"})
        EXPECT_EQ(countOf(text, present), 1) << present;
    // Headers carry the pinned month, day, hour, minute and second, and each message follows a
    // closing brace.
    EXPECT_NE(text.find("{info:time:3 .7  15:4 :5 ),tid:"), std::string::npos);
    EXPECT_NE(text.find("}              \n{info:time:"), std::string::npos);
    EXPECT_NE(text.find("}x"), std::string::npos);
    EXPECT_NE(text.find("\n{error:time:3 .7  15:4 :5 ),tid:"), std::string::npos);
    EXPECT_NE(text.find("\n{always:time:"), std::string::npos);
    EXPECT_NE(text.find("\n{info :time:"), std::string::npos);
    EXPECT_NE(text.find("\n{warn:time:"), std::string::npos);
}

TEST_F(LoggerTest, TheFirstLineAfterMidnightStartsANewFile)
{
    Ky::InitLog();
    Ky::setLogPath(folder.path(), "kycadlib_");
    // directWriteLog writes at once, so the file for day 7 already holds this line before the
    // clock moves on. The first line of day 8 then opens a second file.
    Ky::directWriteLog("before midnight", Ky::kLogInfo);
    KyPlatform::LocalTime next;
    next.year = 2024;
    next.month = 3;
    next.day = 8;
    KyPlatform::FixLocalTime(next);
    Ky::directWriteLog("after midnight", Ky::kLogInfo);
    EXPECT_EQ(countOf(readAll(folder.path() + "/kycadlib_2024_3_7.log"), "before midnight"), 1);
    EXPECT_EQ(countOf(readAll(folder.path() + "/kycadlib_2024_3_8.log"), "after midnight"), 1);
}

TEST_F(LoggerTest, NothingIsWrittenWithoutLoggerOrFolder)
{
    Ky::writeLog("before init", Ky::kLogError);   // fallback logger, no folder
    Ky::InitLog();
    // A logger exists now but has no folder yet, so this line is lost as well.
    Ky::writeLog("before folder", Ky::kLogError);
    Ky::setLogPath(folder.path(), "kycadlib_");
    KyNewLog::stop();
    // After stop nothing reaches the file either, even though the folder is now set.
    Ky::writeLog("after stop", Ky::kLogError);
    EXPECT_FALSE(std::filesystem::exists(folder.path() + "/kycadlib_2024_3_7.log"));

    // directWriteLog needs no writer thread once the fallback has a folder.
    Ky::setLogPath(folder.path(), "kycadlib_");
    Ky::directWriteLog("direct", Ky::kLogInfo);
    const std::string path = folder.path() + "/kycadlib_2024_3_7.log";
    EXPECT_EQ(countOf(readAll(path), "}direct"), 1);
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    // The log file is created readable and writable by its owner only.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // Clears the fallback's folder so it no longer points into this test's scratch folder.
    Ky::setLogPath("", "");
}

TEST_F(LoggerTest, StopWritesEveryQueuedLineWhileOthersKeepWriting)
{
    Ky::InitLog();
    Ky::setLogLevel(Ky::kLogOutAll);
    Ky::setLogPath(folder.path(), "kycadlib_");
    for (int i = 0; i < 500; ++i)
        Ky::writeLog(("queued " + std::to_string(i) + ";").c_str(), Ky::kLogInfo);
    std::atomic<bool> run{true};
    std::thread writer([&run] {
        while (run)
            Ky::writeLog("racing", Ky::kLogError);
    });
    // Stop runs while another thread keeps writing, and every queued line must still appear
    // exactly once.
    KyNewLog::stop();
    run = false;
    writer.join();
    const std::string text = readAll(folder.path() + "/kycadlib_2024_3_7.log");
    for (int i = 0; i < 500; ++i)
        ASSERT_EQ(countOf(text, "queued " + std::to_string(i) + ";"), 1) << i;
}

TEST_F(LoggerTest, FolderNamesAreTakenLiterallyAndLinksRefused)
{
    // Shell characters in the folder name must be used as plain path text. Every level of the
    // folder is created, and no file X appears.
    const std::string odd = folder.path() + "a b;c/$(touch X)/logs";
    Ky::InitLog();
    Ky::setLogPath(odd, "kycadlib_");
    Ky::writeLog("odd", Ky::kLogError);
    KyNewLog::stop();
    EXPECT_TRUE(std::filesystem::is_directory(odd));
    EXPECT_FALSE(std::filesystem::exists("X"));
    EXPECT_EQ(countOf(readAll(odd + "/kycadlib_2024_3_7.log"), "odd"), 1);

    ScratchFolder elsewhere;
    const std::string link = folder.path() + "linked";
    std::filesystem::create_directory_symlink(elsewhere.path(), link);
    Ky::InitLog();
    // A folder reached through a symbolic link is refused, so nothing is written into the link's
    // target.
    Ky::setLogPath(link, "kycadlib_");
    Ky::writeLog("through link", Ky::kLogError);
    KyNewLog::stop();
    EXPECT_TRUE(std::filesystem::is_empty(elsewhere.path()));
}
