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

TEST(KyFontManagers, FontIdsNameLoadedFontsOrTheDefaults)
{
    ScratchFolder engine;
    std::filesystem::create_directory(engine.file("fonts"));
    engine.write("fonts/txt.shx", "shape bytes");
    engine.write("fonts/simplex.shx", "shape bytes");
    Ky::SetDllPath(engine.path().c_str());
    CapturedDebugOutput debug;
    KyShxFilesManage shx;
    shx.Init();
    EXPECT_EQ(shx.GetIdForShxFileName("simplex", nullptr, false, false), KyShxFilesManage::kInvalidShxId)
        << "looking up loads nothing";
    EXPECT_TRUE(shx.SetDefaultText("simplex.shx", true));
    EXPECT_TRUE(shx.SetDefaultText("txt.shx", false));

    const int64_t txt = shx.GetIdForShxFileName("txt.shx", nullptr, false, false);
    const int64_t simplex = shx.GetIdForShxFileName("simplex.shx", nullptr, false, false);
    EXPECT_NE(txt, KyShxFilesManage::kInvalidShxId);
    EXPECT_NE(simplex, KyShxFilesManage::kInvalidShxId);
    EXPECT_NE(txt, simplex);
    bool replaced = true;
    EXPECT_EQ(shx.GetIdForShxFileName("C:/x/TXT", &replaced, false, false), txt) << "folder, case and extension";
    EXPECT_FALSE(replaced);

    const struct
    {
        const char* name;
        bool isBig;
        bool useDefault;
        int64_t id;
    } lookups[] = {
        {"", false, true, txt},
        {"", false, false, KyShxFilesManage::kInvalidShxId},
        {"missing.shx", false, true, txt},
        {"missing.shx", false, false, KyShxFilesManage::kInvalidShxId},
        {"hztxt.shx", false, false, KyShxFilesManage::kInvalidShxId}, // tried, did not open
        {"", true, true, KyShxFilesManage::kInvalidShxId},              // the default big font is not loaded
        {"txt.", false, false, KyShxFilesManage::kInvalidShxId},        // names "txt..shx"
    };
    for (const auto& c : lookups)
        EXPECT_EQ(shx.GetIdForShxFileName(c.name, nullptr, c.isBig, c.useDefault), c.id)
            << c.name << " " << c.isBig << " " << c.useDefault;

    double above = 0.0;
    double below = 0.0;
    double space = 0.0;
    shx.GetShxFileParam(KyShxFilesManage::kInvalidShxId, above, below, space);
    EXPECT_EQ(above, KyShxFilesManage::kDefaultAbove);
    EXPECT_EQ(below, KyShxFilesManage::kDefaultBelow);
    EXPECT_EQ(space, KyShxFilesManage::kDefaultSpaceWidth);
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

TEST(KyShxTexts, SixUnicodeEscapesAreRewrittenForTheFontLookup)
{
    const struct
    {
        const char* text;
        const char* prepared;
    } cases[] = {
        {"a\\U+00D7b\\U+008C", "a>b"},
        {"\\U+0041", "\\U+0041"},
        {"x\\U+008Dy", "xy"},
        {"\\U+2160", "\xA2\xF1"},
        {"\\U+201C\\U+201D", "\xA1\xB0\xA1\xB1"},
        {"\\u+00D7\\U+00d7", "\\u+00D7\\U+00d7"},
        {"ends \\U+00D", "ends \\U+00D"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KyShxFilesManage::ProcUnicode(c.text), c.prepared) << c.text;
}

// No glyph is read yet: a space measures as in a font without one, advance 5
// over glyph height 10; every other character adds nothing.
TEST(KyShxTexts, OnlySpacesHaveAWidthYet)
{
    const KyShxFilesManage shx;
    const struct
    {
        const char* text;
        double height;
        double widthFactor;
        bool trim;
        double width;
    } cases[] = {
        {nullptr, 2, 1, false, 0}, {"", 2, 1, false, 0},     {"abc", 2, 1, false, 0},
        {"a b", 2, 3, true, 3},    {"  ", 4, 1, false, 4},   {"  ", 4, 1, true, 2},
        {" a", 4, 0.5, true, 1},   {"\xD6\xD0 ", 10, 1, false, 5},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shx.ComputeShxTextWidth(c.text, 0, 0, c.height, c.widthFactor, c.trim), c.width)
            << (c.text ? c.text : "null") << " trim " << c.trim;
}
