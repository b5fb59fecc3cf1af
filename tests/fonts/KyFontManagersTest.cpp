/*
 * Runs the SHX and TrueType font managers against a scratch engine folder named through
 * Ky::SetDllPath, which is set before either manager is made so that their initialisation reads
 * from it. With no fonts folder the SHX manager still starts, silently, with a default text font
 * that draws nothing for 'A', while the TrueType manager fails and prints one line. With a
 * generated TXT.SHX and an installed DejaVu Sans both load. The file also runs the kernel
 * self-test with each kind of test font path and checks how ProcUnicode rewrites escapes.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "KernelData.h"
#include "KyShxFilesManage.h"
#include "KyShxFontWriter.h"
#include "KyTestFonts.h"
#include "KyTestSupport.h"
#include "KyTrueTypeFontManager.h"
#include "platform/KyPlatformFiles.h"

namespace
{
// Resolved once, at static initialisation, and used as the face that does load in the self-test.
const std::string kDejaVu = systemFontPath(TestFont::DejaVuSans);
}

TEST(KyFontManagers, MissingFontsAreReportedAndReplaced)
{
    ScratchFolder engine;
    Ky::SetDllPath(engine.path().c_str());   // no fonts folder below it
    // Captures debug output from here on, so the empty check covers the SHX manager's Init and the
    // single line is the TrueType manager's.
    CapturedDebugOutput debug;

    KyShxFilesManage shx;
    EXPECT_TRUE(shx.Init());
    EXPECT_TRUE(debug.lines().empty()) << "missing SHX defaults draw the fallback glyph silently";
    ASSERT_NE(shx.getDefTxtShxObj(), nullptr);
    // A default object exists even with no file behind it; isHaveQwm('A') being false is what
    // shows the fallback.
    EXPECT_FALSE(shx.getDefTxtShxObj()->isHaveQwm('A'));

    KyTTF::KyTrueTypeFontManager ttf;
    EXPECT_FALSE(ttf.init());
    ASSERT_EQ(debug.lines().size(), 1u);
    EXPECT_EQ(debug.lines().back(), "error:load syadobe.otf font failed");
}

TEST(KyFontManagers, DefaultFontsLoadFromTheFontsFolder)
{
    ScratchFolder engine;
    ASSERT_FALSE(installTestFont(engine.file("fonts"), TestFont::DejaVuSans).empty()) << "fonts-dejavu-core is needed";
    // One generated shape, for code 65, is enough for the default text font to count as loaded.
    engine.write("fonts/TXT.SHX", ShxFontWriter::shapeFont('1', {{65, "A", ShxFontWriter::bytes({0x10, 0x00})}}));
    Ky::SetDllPath(engine.path().c_str());
    // Named relative to the fonts folder; the family name checked below confirms that this file is
    // the one loaded.
    Ky::setDefaultTrueTypeFontFile("DejaVuSans.ttf");
    CapturedDebugOutput debug;

    KyShxFilesManage shx;
    EXPECT_TRUE(shx.Init());
    ASSERT_NE(shx.getDefTxtShxObj(), nullptr);
    EXPECT_TRUE(shx.getDefTxtShxObj()->isHaveQwm('A'));
    EXPECT_FALSE(shx.getDefBigTxtShxObj()->isHaveQwm(0xB0A1)) << "hztxt.shx is missing";
    EXPECT_TRUE(debug.lines().empty());

    KyTTF::KyTrueTypeFontManager ttf;
    EXPECT_TRUE(ttf.init());
    ASSERT_NE(ttf.getDefTrueTypeFont(), nullptr);
    EXPECT_EQ(ttf.getDefTrueTypeFont()->familyName(), "DejaVu Sans");
}

TEST(KyFontManagers, SelfTestLoadsTheConfiguredFaceOrNothing)
{
    // None of these calls has an expectation: the test passes if each returns.
    Ky::TestKernel();   // no path set: nothing happens
    KyPlatform::SetSystemTestFontPath("/nonexistent/simsun.ttc");
    Ky::TestKernel();   // failures are ignored
    KyPlatform::SetSystemTestFontPath(kDejaVu);
    Ky::TestKernel();
}

// The rewritten escapes are 00D7, 008C, 008D, 2160, 201C and 201D, and 008C and 008D vanish.
// Others such as 0041 stay as written, as do a lowercase u, lowercase hex digits or fewer than
// four digits.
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
