/*
 * Checks the host-facing facades over the engine: a KyCADApp owns the engine's start and stop, and
 * KyCADObject and KyCADView make their controls only while the engine runs. Each test points
 * Ky::SetDllPath at a scratch folder before any app exists, and the Facades fixture's TearDown
 * stops the engine so the next test begins with it stopped. engineStarted and controlCount read
 * the shared KyDrawData and treat a missing instance as stopped or empty. The tests cover one or
 * two owners, where the log goes, and how objects and views behave before, during and after the
 * engine's life.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "KyCADApp.h"
#include "KyCADObject.h"
#include "KyCADView.h"
#include "KyDraw.h"
#include "KyDrawEventManager.h"
#include "KyFakeFilePlugins.h"
#include "KyHostShellFixture.h"
#include "KyNewLog.h"
#include "KyOcxObject.h"
#include "KyOpenGLWindows.h"
#include "KyRequireDisplay.h"
#include "KyTestSupport.h"
#include "host/KyDrawData.h"

namespace
{
bool engineStarted()
{
    // existingInstance may return null when no engine data exists, which counts as not started.
    const KyDrawData* data = KyDrawData::existingInstance();
    return data && data->initialized;
}

size_t controlCount()
{
    const KyDrawData* data = KyDrawData::existingInstance();
    // The allocator's objects are the controls; the count is zero when the data or its allocator
    // is absent.
    return data && data->allocator ? data->allocator->objects().size() : 0;
}

struct HostApp : KyCADApp
{
    // Builds the base with false, unlike the default-constructed apps of the Facades tests.
    HostApp() : KyCADApp(false) {}
};

} // namespace

// The engine's folder and the private temporary folder (where the facade
// keeps its log) in scratch folders for one test.
class Facades : public ::testing::Test
{
protected:
    // The runtime member points XDG_RUNTIME_DIR at privateFolder for the fixture's lifetime;
    // privateFolder is declared before runtime, so it already exists when its path is read.
    Facades() : runtime("XDG_RUNTIME_DIR", privateFolder.path().c_str())
    {
        Ky::SetDllPath(engineFolder.path().c_str());
    }
    // Stops any engine a test left running, so each test starts with the engine stopped.
    void TearDown() override { KyDraw::UnInitKyDraw(); }

    ScratchFolder engineFolder;
    ScratchFolder privateFolder;
    ScopedEnv runtime;
    CapturedDebugOutput debug;
};

// With no owning app, instance() hands out a fallback, the same object on each call, which neither
// becomes s_pInstance nor starts the engine.
TEST(KyCADApp, FallbackNeverStartsTheEngine)
{
    KyCADApp& fallback = KyCADApp::instance();
    EXPECT_EQ(KyCADApp::s_pInstance, nullptr);
    EXPECT_EQ(&KyCADApp::instance(), &fallback);
    EXPECT_FALSE(engineStarted());
}

TEST(KyCADAppGl, OwningObjectStartsAndStopsTheEngine)
{
    KY_REQUIRE_DISPLAY();
    ScratchFolder engine;
    Ky::SetDllPath(engine.path().c_str());
    CapturedDebugOutput debug;
    {
        HostApp app;
        EXPECT_EQ(KyCADApp::s_pInstance, &app);
        EXPECT_EQ(&KyCADApp::instance(), &app);
        EXPECT_TRUE(engineStarted());
        // engine event 0 ran the selection module's set-up
        EXPECT_EQ(KyDrawEventManager::getInstance()->listeners(KyDrawEvent::kCommandStart).size(), 1u);
    }
    EXPECT_EQ(KyCADApp::s_pInstance, nullptr);
    EXPECT_FALSE(engineStarted());
    EXPECT_FALSE(KyOpenGLWindows::isInitialized());
}

TEST_F(Facades, EitherOfTwoOwnersTakesTheEngineDown)
{
    // Both orders are tried: destroying either owner, not only the one held in s_pInstance, stops
    // the engine and clears s_pInstance.
    for (bool firstGoes : {true, false}) {
        SCOPED_TRACE(firstGoes ? "first destroyed" : "second destroyed");
        auto first = std::make_unique<KyCADApp>();
        auto second = std::make_unique<KyCADApp>();
        EXPECT_EQ(KyCADApp::s_pInstance, second.get());
        ASSERT_TRUE(engineStarted());
        (firstGoes ? first : second).reset();
        EXPECT_FALSE(engineStarted());
        EXPECT_EQ(KyCADApp::s_pInstance, nullptr);
        // instance() no longer returns the surviving owner once the engine it shared is down.
        EXPECT_NE(&KyCADApp::instance(), first ? first.get() : second.get());
        // Destroying the remaining owner after the engine stopped must leave it stopped.
        first.reset();
        second.reset();
        EXPECT_FALSE(engineStarted());
    }
}

TEST_F(Facades, LogLiesInTheEnginesPrivateFolderAndStartsWithItsName)
{
    std::string logFile;
    {
        KyCADApp app;
        logFile = KyNewLog::instance().filePath();
    }
    // The concatenation expects privateFolder.path() to end with a separator.
    const std::string folder = privateFolder.path() + "KyCADLib/";
    ASSERT_EQ(logFile.compare(0, folder.size(), folder), 0) << logFile;
    EXPECT_EQ(std::filesystem::path(logFile).filename().string().rfind("kycadlib_", 0), 0u) << logFile;
    // The first entry with a text: each line is "{level:time,thread}text".
    std::ifstream in(logFile);
    std::string line;
    std::string firstText;
    // For a line such as "{level:time,thread}KyCADLib start" the text after the first brace is
    // kept; a line without a brace is taken whole, and one holding only spaces is skipped.
    while (firstText.empty() && std::getline(in, line)) {
        const size_t brace = line.find('}');
        const std::string text = brace == std::string::npos ? line : line.substr(brace + 1);
        if (text.find_first_not_of(' ') != std::string::npos)
            firstText = text;
    }
    EXPECT_EQ(firstText, "KyCADLib start");
}

TEST_F(Facades, WindowlessObjectBeforeTheEngineStartsHasNoControl)
{
    ASSERT_FALSE(engineStarted());
    KyCADObject object;
    // Create succeeds without a running engine but makes no control, so each call that needs one
    // fails, and ReadFile and WriteFile answer -1.
    EXPECT_TRUE(object.Create());
    EXPECT_EQ(object.getOcxHandle(), nullptr);
    EXPECT_EQ(object.GetDatabase(), nullptr);
    EXPECT_FALSE(object.MakeCurrent());
    EXPECT_FALSE(object.SendStringToExecute("LINE", nullptr));
    EXPECT_EQ(object.ReadFile("plan.kyweb"), -1);
    EXPECT_EQ(object.WriteFile("plan.kyweb"), -1);

    // Once the engine runs, a later Create makes the control.
    KyCADApp app;
    EXPECT_TRUE(object.Create());
    ASSERT_NE(object.getOcxHandle(), nullptr);
    EXPECT_NE(object.GetDatabase(), nullptr);
    EXPECT_TRUE(object.MakeCurrent());
    EXPECT_EQ(KyDraw::GetCurOcxHandle(), object.getOcxHandle());
    // A second Create keeps the existing control instead of making another, as the count of one
    // shows.
    EXPECT_TRUE(object.Create());
    EXPECT_EQ(controlCount(), 1u);

    // Reading and writing tell a failure apart from a missing control.
    KyFakeFileFormat format;
    const std::string saved = engineFolder.path() + "plan.kyweb";
    EXPECT_EQ(object.WriteFile(saved.c_str()), 0);
    EXPECT_EQ(format.writes.count, 1);
    EXPECT_NE(format.writeParam, nullptr);
    EXPECT_EQ(object.ReadFile(saved.c_str()), 0);
    EXPECT_EQ(format.reads.count, 1);
    // With the fake format failing, reading and writing answer -2, apart from the -1 for a missing
    // control.
    format.status = Kcad::eInvalidInput;
    EXPECT_EQ(object.ReadFile(saved.c_str()), -2);
    EXPECT_EQ(object.WriteFile(saved.c_str()), -2);
}

TEST_F(Facades, ViewIsMadeOnceAndFreedOnce)
{
    KyCADApp app;
    KyCADView view;
    // Before Create, Free finds nothing to free and the window calls do nothing, with
    // OpenGLWindowShouldClose answering true.
    EXPECT_FALSE(view.Free());
    EXPECT_EQ(view.GetOcxHandle(), nullptr);
    EXPECT_FALSE(view.SetKyDrawPosition(0, 0, 10, 10));
    EXPECT_FALSE(view.ReadFile("plan.kyweb"));
    // Without a view there is no window to keep open.
    view.OpenGLPollEvents();
    view.OpenGLWaitEvents();
    view.OpenGLSetCallOnPaint(true);
    EXPECT_TRUE(view.OpenGLWindowShouldClose());

    EXPECT_TRUE(view.Create(320, 200, nullptr, false, 0, 0, 0, nullptr));
    void* control = view.GetOcxHandle();
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(view.GetKyCADObject()->getOcxHandle(), control);
    EXPECT_TRUE(view.Create(320, 200, nullptr, false, 0, 0, 0, nullptr));
    EXPECT_EQ(view.GetOcxHandle(), control);
    EXPECT_EQ(controlCount(), 1u);

    EXPECT_TRUE(view.Free());
    EXPECT_EQ(controlCount(), 0u);
    // A second Free finds no view and answers false.
    EXPECT_FALSE(view.Free());
}

TEST_F(Facades, ObjectsOutlivingTheEngineLeaveTheirFreedControlAlone)
{
    auto app = std::make_unique<KyCADApp>();
    KyCADObject object;
    object.Create();
    ASSERT_NE(object.getOcxHandle(), nullptr);
    KyCADView view;
    ASSERT_TRUE(view.Create(64, 48, nullptr, false, 0, 0, 0, nullptr));
    // The engine stops while the object and the view still hold controls it freed; their
    // destructors run later.
    app.reset();
    EXPECT_FALSE(engineStarted());
    // The destructors run at the end of the test: the sanitizer build sees
    // any read of the freed controls.
}
