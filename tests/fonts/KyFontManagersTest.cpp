#include <gtest/gtest.h>

#include <filesystem>

#include "KernelData.h"
#include "KyShxFilesManage.h"
#include "KyTestSupport.h"
#include "KyTrueTypeFontManager.h"
#include "platform/KyPlatformFiles.h"

namespace
{
const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

// Each test runs in its own process: the SHX folder is fixed on first use.
TEST(KyFontManagers, MissingFontsAreReportedAndReplaced)
{
    ScratchFolder engine;
    Ky::SetDllPath(engine.path().c_str());   // no fonts folder below it
    CapturedDebugOutput debug;

    KyShxFilesManage shx;
    EXPECT_TRUE(shx.Init());
    EXPECT_EQ(debug.lines().size(), 2u);
    EXPECT_FALSE(shx.IsLoaded("txt.shx"));

    KyTTF::KyTrueTypeFontManager ttf;
    EXPECT_FALSE(ttf.init());
    ASSERT_EQ(debug.lines().size(), 3u);
    EXPECT_EQ(debug.lines().back(), "error:load syadobe.otf font failed");
}

TEST(KyFontManagers, DefaultFontsLoadFromTheFontsFolder)
{
    ASSERT_TRUE(std::filesystem::exists(kDejaVu)) << "fonts-dejavu-core is needed";
    ScratchFolder engine;
    std::filesystem::create_directory(engine.file("fonts"));
    std::filesystem::copy_file(kDejaVu, engine.file("fonts/DejaVuSans.ttf"));
    engine.write("fonts/txt.shx", "shape bytes");
    Ky::SetDllPath(engine.path().c_str());
    Ky::setDefaultTrueTypeFontFile("DejaVuSans.ttf");
    CapturedDebugOutput debug;

    KyShxFilesManage shx;
    EXPECT_TRUE(shx.Init());
    EXPECT_TRUE(shx.IsLoaded("TXT.SHX"));
    EXPECT_FALSE(shx.IsLoaded("hztxt.shx"));
    EXPECT_EQ(debug.lines().size(), 1u);   // only the missing big font

    KyTTF::KyTrueTypeFontManager ttf;
    EXPECT_TRUE(ttf.init());
    ASSERT_NE(ttf.defaultFont(), nullptr);
    EXPECT_EQ(ttf.defaultFont()->familyName(), "DejaVu Sans");
}

TEST(KyFontManagers, DefaultNamesChangeOnlyWhenTheFontLoads)
{
    ScratchFolder engine;
    Ky::SetDllPath(engine.path().c_str());
    CapturedDebugOutput debug;
    KyShxFilesManage shx;
    EXPECT_FALSE(shx.SetDefaultText("nofont.shx", true));
    EXPECT_STREQ(KyShxFilesManage::GetDefTxtShx(), "txt.shx");
    EXPECT_EQ(debug.lines().back(), "SetDefaultText failed");
    EXPECT_TRUE(shx.SetDefaultBigText("gbcbig.shx", false));
    EXPECT_STREQ(KyShxFilesManage::GetDefBigTxtShx(), "gbcbig.shx");
}

TEST(KyFontManagers, SelfTestLoadsTheConfiguredFaceOrNothing)
{
    Ky::TestKernel();   // no path set: nothing happens
    KyPlatform::SetSystemTestFontPath("/nonexistent/simsun.ttc");
    Ky::TestKernel();   // failures are ignored
    KyPlatform::SetSystemTestFontPath(kDejaVu);
    Ky::TestKernel();
    KyTTF::KyTrueTypeFont font;
    EXPECT_TRUE(font.load(kDejaVu));
    EXPECT_FALSE(font.load("/nonexistent.ttf"));
    EXPECT_FALSE(font.isLoaded());
}
