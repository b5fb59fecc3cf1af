/*
 * Checks how the DXF loader, the DWG loader and the second DWG reader's loader find a module in
 * the engine folder set by Ky::SetDllPath, initialise it, keep its handle in a static field and
 * withdraw it again on unload. Each test places fake module builds in a scratch folder, runs a
 * loader, then checks the static handles, Ky::IsValidDxfModule, Ky::IsValidDwgModule and what the
 * KyDxfOpt and CKyDwgOpt forwarders return. The registered DXF plug-in is reached as the counting
 * fake, whose counters and last arguments show which calls got through. The handles are static, so
 * every test relies on the fixture's teardown to unload all three loaders.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "IKyDwg.h"
#include "IKyDxf.h"
#include "IKyLibredwg.h"
#include "KernelData.h"
#include "KyDocumentFunctions.h"
#include "KyDraw.h"
#include "KyFakePlugInModules.h"

namespace
{
// A non-null address that the tests only pass along and compare, so it never has to point at a
// real database.
KcDbDatabase* const kSomeDatabase = reinterpret_cast<KcDbDatabase*>(0x10);

// The counting DXF plug-in a loaded fake module registered; null when none.
KyCountingDxf* registeredDxf()
{
    // A static_cast, so the result is only meaningful while the registered object is the counting
    // fake that the fake modules create.
    return static_cast<KyCountingDxf*>(KyDxfOpt::s_pKyDxf);
}

// A scratch engine folder made the engine folder; the DXF module is unloaded
// at the end.
class PlugInLoading : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here skips the test body, so no loader ever runs against an empty engine
        // path.
        ASSERT_FALSE(engine.path().empty());
        Ky::SetDllPath(engine.path().c_str());
    }
    void TearDown() override
    {
        // All three loaders are unloaded whether or not the test loaded them, so each test starts
        // with null static handles; unloading when nothing is loaded is shown below to do nothing.
        KyDxfOpt::UnLoad();
        IKyDwg::UnLoadOdbd();
        KyLibredwgOpt::UnLoad();
    }

    KyScratchEngineFolder engine;
};
} // namespace

TEST_F(PlugInLoading, WithoutModulesNothingLoadsAndTheForwardersAnswerNotAvailable)
{
    EXPECT_FALSE(KyDxfOpt::AtuoLoad());
    EXPECT_FALSE(IKyDwg::AtuoLoadOdbd());
    EXPECT_FALSE(KyLibredwgOpt::AtuoLoad());
    EXPECT_EQ(KyDxfOpt::s_hKyDxfLib, nullptr);
    // With no plug-in registered the forwarders still answer: 3 for a DXF read, -2 for the DWG
    // calls, and the identity matrix for the OCS query.
    EXPECT_EQ(KyDxfOpt().readDxfFile(kSomeDatabase, "a.dxf"), 3);
    EXPECT_EQ(CKyDwgOpt().GetOCSToWCSMatrix(KcGeVector3d(1, 0, 0)), KcGeMatrix3d::kIdentity);
    EXPECT_EQ(CKyDwgOpt().PrintPdf(nullptr), -2);
    EXPECT_EQ(CKyDwgOpt().CutDwg(kSomeDatabase, nullptr), -2);
}

TEST_F(PlugInLoading, TheEngineFolderComesBeforeItsDxfSubFolder)
{
    // Each case lists where a copy of the module sits and which copy's label the registered
    // plug-in must carry; the sub-folder copy is used only when the engine folder has none.
    const struct
    {
        const char* name;
        bool inEngineFolder;
        bool inSubFolder;
        const char* loaded;
    } cases[] = {
        {"only in DXF/", false, true, "sub"},
        {"in both places", true, true, "engine"},
        {"only in the engine folder", true, false, "engine"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new folder and points the engine at it, so earlier cases' files cannot
        // be found.
        KyScratchEngineFolder folder;
        Ky::SetDllPath(folder.path().c_str());
        if (c.inEngineFolder) {
            ASSERT_TRUE(folder.place("dxf", "KyDxf.so"));
        }
        if (c.inSubFolder) {
            ASSERT_TRUE(folder.place("dxf-sub", "KyDxf.so", "DXF"));
        }
        EXPECT_TRUE(KyDxfOpt::AtuoLoad());
        ASSERT_NE(registeredDxf(), nullptr);
        EXPECT_EQ(registeredDxf()->label, c.loaded);
        // Without this unload the next case's AtuoLoad would keep the module already loaded and
        // never look at the new folder.
        KyDxfOpt::UnLoad();
    }
}

TEST_F(PlugInLoading, EachLoaderLooksForItsOwnModuleInItsOwnSubFolder)
{
    // A module that registers nothing of the DWG kind still shows where the
    // loader looked: it is loaded and its handle kept.
    const struct
    {
        const char* name;
        const char* build;
        const char* file;
        std::function<bool()> load;
        void** handle;
    } cases[] = {
        {"DWG plug-in", "dwg", "KyDwg.so", [] { return IKyDwg::AtuoLoadOdbd(); }, &IKyDwg::s_hOdbdNewLib},
        {"second DWG reader", "dxf", "KyLibredwg.so", [] { return KyLibredwgOpt::AtuoLoad(); },
         &KyLibredwgOpt::s_hKyLibredwgLib},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The module goes under DWG/ with the loader's own file name; the second reader is given
        // the DXF build, which registers nothing of the DWG kind, so only its kept handle shows it
        // was found.
        ASSERT_TRUE(engine.place(c.build, c.build == std::string("dwg") ? "KyDwg.so" : "KyDxf.so", "DWG", c.file));
        // Neither the DXF folder nor another name is looked at.
        ASSERT_TRUE(engine.place("dxf", "KyDxf.so", "DXF", c.file));
        EXPECT_TRUE(c.load());
        EXPECT_NE(*c.handle, nullptr);
    }
    // Both cases share the fixture's folder; this holds through the first case's DWG plug-in,
    // which is still loaded.
    EXPECT_TRUE(Ky::IsValidDwgModule());
}

TEST_F(PlugInLoading, ASecondLoadKeepsTheModuleAndDoesNotCallInitAgain)
{
    ASSERT_TRUE(engine.place("dxf", "KyDxf.so"));
    EXPECT_TRUE(KyDxfOpt::AtuoLoad());
    void* const handle = KyDxfOpt::s_hKyDxfLib;
    // The second call finds a handle already kept and returns true without reloading, so the
    // handle is unchanged and init has run once.
    EXPECT_TRUE(KyDxfOpt::AtuoLoad());
    EXPECT_EQ(KyDxfOpt::s_hKyDxfLib, handle);
    ASSERT_NE(registeredDxf(), nullptr);
    EXPECT_EQ(registeredDxf()->inits, 1);
}

TEST_F(PlugInLoading, AModuleWithoutInitIsFreedAndCountsAsMissing)
{
    ASSERT_TRUE(engine.place("dxf-no-init", "KyDxf.so"));
    // The DXF sub-folder is not tried once a file was found.
    ASSERT_TRUE(engine.place("dxf", "KyDxf.so", "DXF"));
    // Although a working module waits in DXF/, the load fails: the engine-folder file was found,
    // had no init, and was freed, leaving the handle null.
    EXPECT_FALSE(KyDxfOpt::AtuoLoad());
    EXPECT_EQ(KyDxfOpt::s_hKyDxfLib, nullptr);
    EXPECT_FALSE(Ky::IsValidDxfModule());
}

TEST_F(PlugInLoading, AModuleWhoseInitFailsStaysLoaded)
{
    ASSERT_TRUE(engine.place("dxf-init-fails", "KyDxf.so"));
    // The failed init leaves the handle set but nothing registered, so the load answers false
    // while the module stays in memory.
    EXPECT_FALSE(KyDxfOpt::AtuoLoad());
    EXPECT_NE(KyDxfOpt::s_hKyDxfLib, nullptr);
    EXPECT_FALSE(Ky::IsValidDxfModule());
    // Loaded already: nothing more is asked of it.
    EXPECT_TRUE(KyDxfOpt::AtuoLoad());
}

TEST_F(PlugInLoading, UnloadingWithdrawsThePlugInAndTheForwardersAnswerThreeAgain)
{
    ASSERT_TRUE(engine.place("dxf", "KyDxf.so"));
    ASSERT_TRUE(KyDxfOpt::AtuoLoad());
    // 0 is the plug-in's answer for a successful read; after the unload the same call falls back
    // to 3.
    EXPECT_EQ(KyDxfOpt().readDxfFile(kSomeDatabase, "a.dxf"), 0);
    EXPECT_EQ(registeredDxf()->reads, 1);
    KyDxfOpt::UnLoad();
    EXPECT_EQ(KyDxfOpt::s_hKyDxfLib, nullptr);
    EXPECT_FALSE(Ky::IsValidDxfModule());
    EXPECT_EQ(KyDxfOpt().readDxfFile(kSomeDatabase, "a.dxf"), 3);
    EXPECT_EQ(KyDxfOpt().writeDxfFile(kSomeDatabase, "a.dxf"), 3);
    KyDxfOpt::UnLoad();   // nothing loaded: nothing happens
}

TEST_F(PlugInLoading, UnloadingAModuleWithoutUninitStillWithdrawsItsPlugIn)
{
    // This build has init but no uninit, so withdrawing the plug-in cannot depend on the module
    // doing it.
    ASSERT_TRUE(engine.place("dxf-no-uninit", "KyDxf.so"));
    ASSERT_TRUE(KyDxfOpt::AtuoLoad());
    ASSERT_TRUE(Ky::IsValidDxfModule());
    KyDxfOpt::UnLoad();
    // The module's object is gone with the module: no forwarder may reach it.
    EXPECT_FALSE(Ky::IsValidDxfModule());
    EXPECT_EQ(KyDxfOpt().readDxfFile(kSomeDatabase, "a.dxf"), 3);
}

TEST_F(PlugInLoading, WritingDxfReachesThePlugInsWriteWithTheDatabaseAndThePath)
{
    ASSERT_TRUE(engine.place("dxf", "KyDxf.so"));
    ASSERT_TRUE(KyDxfOpt::AtuoLoad());
    EXPECT_EQ(KyDxfOpt().writeDxfFile(kSomeDatabase, "/tmp/out.dxf"), 0);
    EXPECT_EQ(registeredDxf()->writes, 1);
    EXPECT_EQ(registeredDxf()->reads, 0);
    EXPECT_EQ(registeredDxf()->lastDatabase, kSomeDatabase);
    EXPECT_EQ(registeredDxf()->lastFile, "/tmp/out.dxf");
}

TEST_F(PlugInLoading, AnEngineFolderThatIsNotAbsoluteLoadsNothing)
{
    ASSERT_TRUE(engine.place("dxf", "KyDxf.so"));
    // The same folder named relative to the current one.
    const std::string relative = "." + engine.path();
    Ky::SetDllPath(relative.c_str());
    // Prefixing "." to a path that starts with "/" gives one starting "./", which is not absolute,
    // so the loader refuses it although the module is in place.
    EXPECT_FALSE(KyDxfOpt::AtuoLoad());
    EXPECT_EQ(KyDxfOpt::s_hKyDxfLib, nullptr);
}

TEST_F(PlugInLoading, EngineStartLoadsBothPlugInsAndShutDownUnloadsThem)
{
    ASSERT_TRUE(engine.place("dxf", "KyDxf.so", "DXF"));
    ASSERT_TRUE(engine.place("dwg", "KyDwg.so", "DWG"));
    // Engine start loads both plug-ins from their sub-folders; shutdown must clear both handles
    // and both registrations.
    ASSERT_TRUE(KyDraw::InitKyDraw());
    EXPECT_TRUE(Ky::IsValidDxfModule());
    EXPECT_TRUE(Ky::IsValidDwgModule());
    EXPECT_NE(KyDxfOpt::s_hKyDxfLib, nullptr);
    EXPECT_NE(IKyDwg::s_hOdbdNewLib, nullptr);
    ASSERT_TRUE(KyDraw::UnInitKyDraw());
    EXPECT_FALSE(Ky::IsValidDxfModule());
    EXPECT_FALSE(Ky::IsValidDwgModule());
    EXPECT_EQ(KyDxfOpt::s_hKyDxfLib, nullptr);
    EXPECT_EQ(IKyDwg::s_hOdbdNewLib, nullptr);
}

TEST_F(PlugInLoading, LoadingTheDynamicModulesTriesBothAndAnswersForTheDwgPlugIn)
{
    const struct
    {
        const char* name;
        bool dxf;
        bool dwg;
    } cases[] = {{"neither", false, false}, {"DXF only", true, false}, {"DWG only", false, true}, {"both", true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KyScratchEngineFolder folder;
        Ky::SetDllPath(folder.path().c_str());
        if (c.dxf) {
            ASSERT_TRUE(folder.place("dxf", "KyDxf.so"));
        }
        if (c.dwg) {
            ASSERT_TRUE(folder.place("dwg", "KyDwg.so"));
        }
        // The return value follows the DWG plug-in alone, while the DXF load is still tried: in
        // "DXF only" the call answers false yet the DXF module is valid.
        EXPECT_EQ(Ky::LoadDynamicModule(), c.dwg);
        EXPECT_EQ(Ky::IsValidDxfModule(), c.dxf);
        EXPECT_EQ(Ky::IsValidDwgModule(), c.dwg);
        // Each case uses a fresh folder, so both plug-ins are unloaded before the next case looks.
        KyDxfOpt::UnLoad();
        IKyDwg::UnLoadOdbd();
    }
}
