/*
 * Tests how the TrueType font manager maps font names to loaded fonts inside a scratch engine
 * folder. Lookups key on the lower-cased file stem, and aliases redirect a name to another file. A
 * name that cannot be loaded falls back to the default font, is reported once on the debug output
 * and stays mapped to the default. Most tests point the engine at a new scratch folder, install
 * test fonts into its fonts folder, set the default TrueType file and then call init, which loads
 * that default. The network-loading entry points are checked to load nothing, and a display test
 * checks that kernel start loads the default font.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "KernelData.h"
#include "KyKernel.h"
#include "KyPrepareOpenFileCompletion.h"
#include "KyRequireDisplay.h"
#include "KyTestFonts.h"
#include "KyTestSupport.h"
#include "KyTrueTypeFontManager.h"

using KyTTF::KyTrueTypeFontManager;

namespace
{
// An engine folder with a "fonts" folder, set as the engine's folder.
class EngineFontFolder
{
public:
    // Setting the DLL path makes the scratch folder the engine folder for as long as this object
    // lives, so font lookups start there.
    EngineFontFolder() { Ky::SetDllPath(m_engine.path().c_str()); }
    std::string fonts() const { return m_engine.file("fonts"); }
    // The path the manager builds for a file of the font folder.
    std::string pathOf(const std::string& name) const { return std::string(Ky::GetShxFileDir()) + "/" + name; }

private:
    ScratchFolder m_engine;
};

// The exact debug line expected for a failed load of any name whose stem lower-cases to arial.
const std::string kMissedArial = "error:load \"arial\" font failed,use default font replace";
} // namespace

TEST(KyTrueTypeFontManager, NamesShareTheirLowerCasedStemAsKey)
{
    EngineFontFolder engine;
    ASSERT_FALSE(installTestFont(engine.fonts(), TestFont::DejaVuSans).empty()) << "fonts-dejavu-core is needed";
    // FreeSans is installed under the file name arial, so a hit on any spelling of arial must
    // return a font of family FreeSans, not the DejaVu Sans default.
    ASSERT_FALSE(installTestFont(engine.fonts(), TestFont::FreeSans, "arial").empty()) << "fonts-freefont-otf is needed";
    Ky::setDefaultTrueTypeFontFile("DejaVuSans.ttf");
    KyTrueTypeFontManager manager;
    ASSERT_TRUE(manager.init());
    KyTTF::KyTrueTypeFont* arial = manager.getTrueTypeFont("Arial.TTF");
    ASSERT_NE(arial, nullptr);
    EXPECT_NE(arial, manager.getDefTrueTypeFont());
    EXPECT_EQ(arial->familyName(), "FreeSans") << "found under its bare stem";
    // A directory part with either slash, or an extension in any case or none, all reduce to the
    // key arial and return the same object.
    EXPECT_EQ(manager.getTrueTypeFont("c:/x/arial.ttf"), arial);
    EXPECT_EQ(manager.getTrueTypeFont("x\\ARIAL"), arial);
}

TEST(KyTrueTypeFontManager, AliasesNameTheFileForKeysNotYetCached)
{
    EngineFontFolder engine;
    Ky::setDefaultTrueTypeFontFile("DejaVuSans.ttf");
    ASSERT_FALSE(installTestFont(engine.fonts(), TestFont::DejaVuSans).empty());
    KyTrueTypeFontManager manager;
    ASSERT_TRUE(manager.init());
    CapturedDebugOutput debug;

    // Before any alias, a name resolves to the font folder plus the name exactly as passed, case
    // kept.
    EXPECT_EQ(manager.GetFontFilePath("arial"), engine.pathOf("arial"));
    EXPECT_EQ(manager.GetFontFilePath("Arial"), engine.pathOf("Arial")) << "the name as passed";
    // This lookup fails and is logged, and the fallback is cached under the key arial.
    EXPECT_EQ(manager.getTrueTypeFont("arial"), manager.getDefTrueTypeFont());
    manager.AddFontAliasName("Arial", "arial.ttf");
    // A second alias for a key that differs only in case is ignored, as the next two checks show.
    manager.AddFontAliasName("ARIAL", "other.ttf");
    EXPECT_EQ(manager.GetFontFilePath("arial"), engine.pathOf("arial.ttf"));
    EXPECT_EQ(manager.GetFontFilePath("ARIAL"), engine.pathOf("arial.ttf")) << "the first registration stays";
    // A null name gives the folder path with a trailing slash and nothing after it.
    EXPECT_EQ(manager.GetFontFilePath(nullptr), engine.pathOf(""));

    // A real arial.ttf now exists, but the fallback cached by the earlier lookup still wins, and
    // no new message is logged.
    ASSERT_FALSE(installTestFont(engine.fonts(), TestFont::DejaVuSans, "arial.ttf").empty());
    EXPECT_EQ(manager.getTrueTypeFont("Arial.ttf"), manager.getDefTrueTypeFont()) << "the failure stays cached";
    EXPECT_EQ(debug.lines(), std::vector<std::string>{kMissedArial}) << "reported once";
}

TEST(KyTrueTypeFontManager, AliasFindsAFileStoredInAnotherLetterCase)
{
    EngineFontFolder engine;
    ASSERT_FALSE(installTestFont(engine.fonts(), TestFont::DejaVuSans, "DEJAVUSANS.TTF").empty());
    Ky::setDefaultTrueTypeFontFile("missing.ttf");
    KyTrueTypeFontManager manager;
    // init returns false when the default file is missing, yet the manager still loads other
    // fonts.
    EXPECT_FALSE(manager.init());
    // The alias names DejaVuSans.ttf while the file on disk is DEJAVUSANS.TTF, so the match has to
    // ignore case.
    manager.AddFontAliasName("dejavusans", "DejaVuSans.ttf");
    KyTTF::KyTrueTypeFont* font = manager.getTrueTypeFont("DejaVuSans");
    ASSERT_NE(font, nullptr);
    EXPECT_NE(font, manager.getDefTrueTypeFont());
    EXPECT_EQ(font->familyName(), "DejaVu Sans");

    // installAliasedTestFont installs FreeSans as Sans and registers it on this manager; the path
    // lookup below reduces to the stem sans.
    ASSERT_FALSE(installAliasedTestFont(manager, engine.fonts(), TestFont::FreeSans, "Sans").empty());
    KyTTF::KyTrueTypeFont* sans = manager.getTrueTypeFont("c:/fonts/SANS.ttf");
    ASSERT_NE(sans, nullptr);
    EXPECT_EQ(sans->familyName(), "FreeSans");
}

TEST(KyTrueTypeFontManager, FailedLoadsFallBackToTheDefaultFontDeletedOnce)
{
    EngineFontFolder engine;
    Ky::setDefaultTrueTypeFontFile("DejaVuSans.ttf");
    ASSERT_FALSE(installTestFont(engine.fonts(), TestFont::DejaVuSans).empty());
    auto manager = std::make_unique<KyTrueTypeFontManager>();
    // Without init there is no default font, so a failed lookup returns null.
    EXPECT_EQ(manager->getTrueTypeFont("arial"), nullptr) << "no default font before init";
    CapturedDebugOutput debug;
    ASSERT_TRUE(manager->init());
    KyTTF::KyTrueTypeFont* fallback = manager->getDefTrueTypeFont();
    // x/simsun.ttc shares the stem simsun with the entry before it, so four names give only three
    // messages.
    for (const char* name : {"Arial.ttf", "simsun", "x/simsun.ttc", "times"})
        EXPECT_EQ(manager->getTrueTypeFont(name), fallback) << name;
    EXPECT_EQ(debug.lines(), (std::vector<std::string>{
                                 kMissedArial,
                                 "error:load \"simsun\" font failed,use default font replace",
                                 "error:load \"times\" font failed,use default font replace",
                             }));
    // Destroys the manager inside the test body while four keys map to the same fallback object.
    manager.reset();
}

TEST(KyTrueTypeFontManager, TheDefaultStemCountsAsLoadedAsInitKeyedIt)
{
    EngineFontFolder engine;
    ASSERT_FALSE(installTestFont(engine.fonts(), TestFont::DejaVuSans, "dejavusans.ttf").empty());
    ASSERT_FALSE(installTestFont(engine.fonts(), TestFont::DejaVuSans).empty());
    struct
    {
        const char* defaultFile;
        bool loaded;
    } cases[] = {{"dejavusans.ttf", true}, {"DejaVuSans.ttf", false}};
    for (const auto& c : cases)
    {
        Ky::setDefaultTrueTypeFontFile(c.defaultFile);
        KyTrueTypeFontManager manager;
        ASSERT_TRUE(manager.init()) << c.defaultFile;
        for (const char* name : {"DejaVuSans", "x/DEJAVUSANS.TTF", "dejavusans.otf"})
            EXPECT_EQ(manager.isAlreadyNetworkLoaded(name), c.loaded) << c.defaultFile << " " << name;
        for (const char* name : {"arial", "", "dejavu"})
            EXPECT_FALSE(manager.isAlreadyNetworkLoaded(name)) << name;
        EXPECT_FALSE(manager.isAlreadyNetworkLoaded(nullptr));
    }
}

TEST(KyTrueTypeFontManager, NetworkLoadingLoadsNothing)
{
    KyTrueTypeFontManager manager;
    std::vector<bool> results;
    std::function<void(bool)> callback = [&](bool loaded) { results.push_back(loaded); };
    // The callback runs once with false. The following call passes an empty function, which must
    // not be invoked.
    manager.NetworkLoadShxFile("arial", callback);
    EXPECT_EQ(results, std::vector<bool>{false});
    std::function<void(bool)> none;
    manager.NetworkLoadShxFile("arial", none);

    // NetworkPreparationLoadShxFile lowers the pending font-result count from 2 to 1; the
    // singleton is then destroyed so later tests start without it.
    KyPrepareOpenFileCompletion::getInstance()->setNeedFontLoadResultConut(2);
    manager.NetworkPreparationLoadShxFile(nullptr);
    EXPECT_EQ(KyPrepareOpenFileCompletion::getInstance()->getNeedFontLoadResultConut(), 1);
    KyPrepareOpenFileCompletion::destroyInstance();

    // As with aliases, the first registration of a name wins regardless of case, so web font
    // resolves to webfont.ttf.
    manager.AddNetworkLoadingFont("Web Font", "key", "webfont.ttf");
    manager.AddNetworkLoadingFont("WEB FONT", "key", "second.ttf");
    EXPECT_EQ(manager.GetFontFilePath("web font"), KyStringA(Ky::GetShxFileDir()) + "/webfont.ttf");
}

TEST(KyTrueTypeFontManagerGl, KernelStartLoadsTheDefaultFont)
{
    KY_REQUIRE_DISPLAY();
    EngineFontFolder engine;
    ASSERT_FALSE(installTestFont(engine.fonts(), TestFont::DejaVuSans).empty());
    Ky::setDefaultTrueTypeFontFile("DejaVuSans.ttf");
    // InitKernel loads the default TrueType file set just above; UnInitKernel at the end undoes
    // the start for later tests.
    Ky::InitKernel();
    KyTTF::KyTrueTypeFont* font = Ky::TTFFilesManage().getDefTrueTypeFont();
    ASSERT_NE(font, nullptr);
    EXPECT_FALSE(font->isInvalid());
    EXPECT_EQ(font->familyName(), "DejaVu Sans");
    Ky::UnInitKernel();
}
