/*
 * Death tests check what the installed crash handler leaves behind after an abort, a segmentation
 * fault or a pure virtual call. Each case must leave exactly one report that carries the product
 * and version fields, does not contain a marker environment value, and is readable only by its
 * owner. The fixture sends every crash into a scratch runtime folder, which the parent and the
 * death-test child share through an inherited environment variable. TearDown uninstalls the
 * handler after each test. The last two tests show that a removed handler writes nothing, and that
 * a direct host call writes a fresh report and returns 0 without ending the process.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

#include "KyDrawException.h"
#include "KyTestSupport.h"

// Each death test child gets the crash reports in a private folder of its own.
class CrashReportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The threadsafe style re-executes the binary for the child, so SetUp runs again in the
        // child and must find the same folder rather than make a new one.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        // A death test re-runs this binary: the child finds the parent's folder
        // in the environment it inherits.
        if (const char* inherited = std::getenv("KY_CRASH_TEST_DIR")) {
            runtime = inherited;
        } else {
            runtime = folder.path() + "runtime";
            std::filesystem::create_directory(runtime);
            // Replacing the permissions with owner_all alone leaves the folder at mode 0700, so
            // only this user can list the reports in it.
            std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
            setenv("KY_CRASH_TEST_DIR", runtime.c_str(), 1);
            // Only the process that created the folder unsets the variable in TearDown, so the
            // next test in the parent gets a new folder.
            ownsFolder = true;
        }
        // reports() looks for the dumps in the folder that XDG_RUNTIME_DIR now names.
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        // A marker in the environment: each crash test checks that the report text does not
        // contain its value.
        setenv("KY_SECRET_PROBE", "do-not-leak", 1);
    }
    void TearDown() override
    {
        // Uninstalling after every test means each test starts with no handler;
        // RemovedHandlerWritesNothing relies on Unit undoing Init.
        Ky::UnitKyDrawException();
        if (ownsFolder)
            unsetenv("KY_CRASH_TEST_DIR");
    }

    std::vector<std::filesystem::path> reports() const
    {
        std::vector<std::filesystem::path> found;
        for (const auto& entry : std::filesystem::directory_iterator(runtime)) {
            const std::string name = entry.path().filename().string();
            // Only files whose name starts with KyBug and whose extension is .dmp count; any other
            // entry in the folder is ignored.
            if (name.rfind("KyBug", 0) == 0 && entry.path().extension() == ".dmp")
                found.push_back(entry.path());
        }
        return found;
    }

    std::string readReport() const
    {
        auto found = reports();
        // An empty text comes back unless exactly one report exists, so a missing or duplicated
        // report makes the find checks fail instead of reading the wrong file.
        if (found.size() != 1)
            return "";
        std::ifstream in(found[0]);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    ScratchFolder folder;
    std::string runtime;
    bool ownsFolder = false;
};

// Outside the anonymous namespace: there the compiler could prove that only
// the derived class implements pure() and call it directly.
struct PureCallBase
{
    PureCallBase();
    virtual ~PureCallBase() = default;
    virtual void pure() = 0;
};
// volatile makes every use of the pointer a real load, so the call in callPure cannot be tied to
// PureCallDerived::pure before it runs.
PureCallBase* volatile g_underConstruction = nullptr;
// noinline keeps the call out of the constructor body, so it stays a virtual call made while only
// the base part of the object exists.
__attribute__((noinline)) void callPure()
{
    g_underConstruction->pure();
}
PureCallBase::PureCallBase()
{
    g_underConstruction = this;
    callPure();   // a pure virtual call during construction
}
struct PureCallDerived : PureCallBase
{
    void pure() override {}
};

// One crash per test: a death test child re-runs its whole test body.
#define KY_EXPECT_CRASH_REPORT(crashStatement)                                    \
    do {                                                                        \
        EXPECT_DEATH(                                                           \
            {                                                                   \
                Ky::InitKyDrawException();                                      \
                crashStatement;                                                 \
            },                                                                  \
            "");                                                                \
        const std::string text = readReport();                                  \
        EXPECT_NE(text.find("prod=KyCAD60"), std::string::npos);                \
        EXPECT_NE(text.find("ver=60.0"), std::string::npos);                    \
        EXPECT_EQ(text.find("do-not-leak"), std::string::npos);                 \
        auto found = reports();                                                 \
        ASSERT_EQ(found.size(), 1u);                                            \
        struct stat st;                                                         \
        ASSERT_EQ(stat(found[0].c_str(), &st), 0);                              \
        EXPECT_EQ(st.st_mode & 0777, 0600u);                                    \
    } while (0)

TEST_F(CrashReportTest, AbortLeavesOnePrivateReport)
{
    // Init runs inside the death statement, so the handler exists only in the child; the parent
    // then checks the single report the child left.
    KY_EXPECT_CRASH_REPORT(std::abort());
}

TEST_F(CrashReportTest, SegmentationFaultLeavesOnePrivateReport)
{
    KY_EXPECT_CRASH_REPORT(std::raise(SIGSEGV));
}

TEST_F(CrashReportTest, PureVirtualCallLeavesOnePrivateReport)
{
    // Constructing the derived object first runs PureCallBase's constructor, which makes the pure
    // call before PureCallDerived's part exists.
    KY_EXPECT_CRASH_REPORT(PureCallDerived d);
}

TEST_F(CrashReportTest, RemovedHandlerWritesNothing)
{
    // The child installs and then removes the handler, so the abort still kills it but no report
    // may appear in the folder.
    EXPECT_DEATH(
        {
            Ky::InitKyDrawException();
            Ky::UnitKyDrawException();
            std::abort();
        },
        "");
    EXPECT_TRUE(reports().empty());
}

TEST_F(CrashReportTest, HostCallWritesAReportAndReturnsZero)
{
    Ky::InitKyDrawException();
    // instance() returns the installed handler object, and a second Init keeps that same object
    // instead of making another.
    KyDrawException* first = KyDrawException::instance();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isInstalled());
    Ky::InitKyDrawException();
    EXPECT_EQ(KyDrawException::instance(), first);
    // Called directly with a null argument, the entry point writes a report and returns 0, and the
    // process carries on.
    EXPECT_EQ(Ky::CallKyDrawHandleExceptionFun(nullptr), 0);
    EXPECT_EQ(reports().size(), 1u);
    EXPECT_EQ(Ky::CallKyDrawHandleExceptionFun(nullptr), 0);
    EXPECT_EQ(reports().size(), 2u);   // a fresh name for every report
}
