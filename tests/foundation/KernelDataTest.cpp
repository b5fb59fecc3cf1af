/*
 * Checks the process-wide kernel settings object and its helpers: the values it holds after
 * loading, setters that clamp or convert their input, folder and file lookups built from the
 * executable's folder, and flags that mark each thread's role. It also checks the KyRandom
 * generator. KernelData::get() returns one shared object, so a setter called here changes what
 * later code in the same process sees. The thread test puts its flag back at the end; the other
 * tests leave the values they set.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "KernelData.h"
#include "KyPixel.h"
#include "KyViewData.h"
#include "KyTestSupport.h"
#include "KyThreadLocal.h"
#include "platform/KyRandom.h"

// These are the values before any setter runs; shxFilesManager already exists while
// trueTypeFontManager is still null.
TEST(KernelData, HoldsItsLoadValues)
{
    const KernelData& d = KernelData::get();
    EXPECT_EQ(d.shxLineLimit, 60000);
    EXPECT_EQ(d.wideLineLimit, 100000);
    EXPECT_EQ(d.wideDashedLineLimit, 100000);
    EXPECT_EQ(d.trueTypeTextLimit, 100000);
    EXPECT_EQ(d.fontFolderName, "fonts");
    EXPECT_EQ(d.defaultTrueTypeFontFile, "syadobe.otf");
    EXPECT_EQ(d.layoutBackgroundColor.value, 0xFF8A8A8Au);
    EXPECT_TRUE(d.showLayoutPaper);
    EXPECT_EQ(d.defaultDwgVersion, 33);
    EXPECT_EQ(d.minDisplayLen, 2.0);
    EXPECT_EQ(d.blockInstanceViewScale, 1.0);
    EXPECT_NE(d.shxFilesManager, nullptr);
    EXPECT_EQ(d.trueTypeFontManager, nullptr);
    EXPECT_EQ(KyPixel().value, 3u);
    EXPECT_EQ(KyViewData::c_uiLlong, 0x40000000u);
    EXPECT_EQ(KyViewData::c_uiLxy2, 0x40000000u);
}

TEST(KernelData, SettersClampAndConvert)
{
    // A negative density is clamped to zero, and 1.5 mm converts to 30 pixels, a factor of 20.
    Ky::SetArcDisplayDensity(-3.0);
    EXPECT_EQ(KernelData::get().arcDisplayDensity, 0.0);
    Ky::SetArcDisplayDensity(2.5);
    EXPECT_EQ(KernelData::get().arcDisplayDensity, 2.5);
    EXPECT_EQ(Ky::MillimeterToPixels(1.5), 30.0);
    Ky::setDefaultDwgVersion(27);
    EXPECT_EQ(Ky::getDefaultDwgVersion(), 27);
    Ky::setDefaultTrueTypeFontFile(nullptr);
    EXPECT_EQ(Ky::getDefaultTrueTypeFontFile(), "");
}

// While dllPath is empty, GetDllPath falls back to the folder of the running executable, found
// through /proc/self/exe, with a trailing slash. Passing nullptr empties the path instead of
// storing a null.
TEST(KernelData, DllPathIsTheExecutableFolderUntilSet)
{
    const std::string exeFolder =
        std::filesystem::canonical("/proc/self/exe").parent_path().string() + "/";
    EXPECT_EQ(std::string(Ky::GetDllPath()), exeFolder);

    Ky::SetDllPath("/opt/engine/");
    EXPECT_STREQ(Ky::GetDllPath(), "/opt/engine/");
    Ky::SetDllPath(nullptr);
    EXPECT_TRUE(KernelData::get().dllPath.empty());
    EXPECT_EQ(std::string(Ky::GetDllPath()), exeFolder);
}

// The SHX folder is the DLL path followed directly by the font folder name, and a later
// setFontFilePath leaves the value already built unchanged.
TEST(KernelData, ShxFolderIsBuiltOnceWithoutASeparator)
{
    Ky::SetDllPath("/srv/ky/");
    EXPECT_STREQ(Ky::GetShxFileDir(), "/srv/ky/fonts");
    Ky::setFontFilePath("shx");
    EXPECT_STREQ(Ky::GetShxFileDir(), "/srv/ky/fonts");
}

// SearchFile returns a full path only for a regular file directly inside the work folder; a
// subfolder of that name or a missing file gives an empty string. The user file folder and the
// work folder are one object.
TEST(KernelData, SearchFileFindsOnlyFilesInTheWorkFolder)
{
    ScratchFolder work;
    work.write("present.txt", "x");
    std::filesystem::create_directory(work.file("sub"));
    Ky::InitWorkDir(KyStringA(work.path()));
    EXPECT_EQ(std::string(Ky::SearchFile("present.txt")), work.path() + "/present.txt");
    EXPECT_EQ(Ky::SearchFile("sub"), "");
    EXPECT_EQ(Ky::SearchFile("missing.txt"), "");
    EXPECT_EQ(&Ky::getUserFileDir(), &Ky::getWorkDir());
}

// Role flags are kept per thread: the GL flag set on the main thread reads false on the worker,
// and the command flag the worker sets is not seen on the main thread.
TEST(KyThreadLocal, RolesAreFalseOnANewThreadUntilSet)
{
    KyThreadLocal::setOpenGlThread(true);
    bool seenGl = true, seenCmd = true, setCmd = false;
    std::thread worker([&] {
        seenGl = Ky::isOpenGlThread();
        seenCmd = Ky::isCommandThread();
        KyThreadLocal::setCommandThread(true);
        setCmd = Ky::isCommandThread();
    });
    worker.join();
    EXPECT_FALSE(seenGl);
    EXPECT_FALSE(seenCmd);
    EXPECT_TRUE(setCmd);
    EXPECT_TRUE(Ky::isMainThread());
    EXPECT_FALSE(Ky::isCommandThread());
    KyThreadLocal::setOpenGlThread(false);
}

// kySrand(0) has to give the same five values each time, and 100000 draws stay within 0 to
// KY_RAND_MAX. Calling kyRand between std::rand calls leaves the std::rand sequence unchanged, so
// the generator keeps its own state.
TEST(KyRandom, MatchesTheClassicSequenceAndLeavesRandAlone)
{
    kySrand(0);
    const int expected[] = {38, 7719, 21238, 2437, 8855};
    for (int v : expected)
        EXPECT_EQ(kyRand(), v);
    kySrand(0);
    for (int v : expected)
        EXPECT_EQ(kyRand(), v);

    kySrand(12345);
    for (int i = 0; i < 100000; ++i) {
        const int v = kyRand();
        ASSERT_GE(v, 0);
        ASSERT_LE(v, KY_RAND_MAX);
    }

    std::srand(7);
    const int a1 = std::rand(), a2 = std::rand();
    std::srand(7);
    const int b1 = std::rand();
    kyRand();
    kyRand();
    const int b2 = std::rand();
    EXPECT_EQ(a1, b1);
    EXPECT_EQ(a2, b2);
}
