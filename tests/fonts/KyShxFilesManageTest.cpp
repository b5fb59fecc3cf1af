/*
 * Exercises KyShxFilesManage, which loads SHX fonts by name from the engine's fonts folder and
 * hands them out as 64-bit ids that are the font object's address. Tests point the engine at a
 * scratch folder with Ky::SetDllPath, write font files there, then call Init, which loads the
 * current default text and big fonts. They check how names are normalised and cached, how missing
 * fonts become unopened fonts or are replaced by a default, what is logged through the captured
 * debug output, and the lookup tables of widths, heights and code pages.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <tuple>

#include "KernelData.h"
#include "KyKernel.h"
#include "KyRequireDisplay.h"
#include "KyShxFilesManage.h"
#include "KyShxFontTestSupport.h"

using ShxFontWriter::bytes;

namespace
{
// An engine folder whose "fonts" folder holds the fonts a test writes.
class EngineFonts
{
public:
    EngineFonts()
    {
        // The manager looks in the engine folder's fonts subfolder, so it must exist before add()
        // writes into it.
        std::filesystem::create_directory(m_engine.file("fonts"));
        // Every later manager and kernel call resolves fonts from this scratch folder, so build
        // this object before the manager under test.
        Ky::SetDllPath(m_engine.path().c_str());
    }
    void add(const std::string& name, const std::string& bytes) { m_engine.write("fonts/" + name, bytes); }
    // Deleting a file after it has been loaded shows whether a later load hits the cache or
    // reopens the file.
    void remove(const std::string& name) { std::filesystem::remove(m_engine.file("fonts/" + name)); }

private:
    ScratchFolder m_engine;
};

// Results handed to recordDone, the completion callback given to LoadShxFile, in call order; it
// outlives each test, so clear it before use.
std::vector<int> g_done;
void recordDone(int result)
{
    g_done.push_back(result);
}

// A shapes font with a single glyph at code 65 ('A'), so isHaveQwm('A') tells whether this file or
// an unopened font was loaded.
const std::string kFontA = oneShapeFont(bytes({0x08, 0x0A, 0x00, 0x00}));
} // namespace

TEST(KyShxFilesManage, StartUpWithoutFontsDrawsTheQuestionMark)
{
    ScratchFolder engine;
    Ky::SetDllPath(engine.path().c_str());   // no fonts folder below it
    CapturedDebugOutput debug;
    const int32_t stepsBefore = KernelData::get().loadSteps;

    KyShxFilesManage shx;
    EXPECT_TRUE(shx.Init());
    EXPECT_TRUE(debug.lines().empty());
    // Init adds exactly two to the kernel-wide load counter even though neither default font file
    // exists.
    EXPECT_EQ(KernelData::get().loadSteps, stepsBefore + 2);
    ASSERT_NE(shx.getDefTxtShxObj(), nullptr);
    ASSERT_NE(shx.getDefBigTxtShxObj(), nullptr);
    EXPECT_FALSE(shx.getDefTxtShxObj()->isHaveQwm('A'));

    // A single-byte and a double-byte code give the same fallback glyph, since neither default
    // font has a glyph for them.
    for (const unsigned short code : {unsigned('A'), 0xB0A1u}) {
        SCOPED_TRACE(code);
        double advance = 0, height = 0, realWidth = 0;
        KyShxFilesManage::CharType type = KyShxFilesManage::kSingleByte;
        const KyShxFile::stuShxPline* list = nullptr;
        // The final true requests the fallback glyph for a missing code; with false the stroke
        // list stays null.
        shx.GetData(0, 0, code, advance, height, type, list, realWidth, true);
        EXPECT_EQ(advance, 10.0);
        EXPECT_EQ(height, 12.0);
        const auto strokes = strokesOf(list);
        ASSERT_EQ(strokes.size(), 2u);
        expectPoints(strokes[0], {{0, 10}, {2, 12}, {4, 12}, {6, 10}, {6, 8}, {4, 6}, {4, 4}});
        expectPoints(strokes[1], {{4, 2}, {4, 0}});
    }
    double above = 0, below = 0, space = 0;
    // An unopened font reports above 1, below 1 and space 0.5 rather than zeros.
    shx.GetShxFileParam(0, above, below, space);
    EXPECT_EQ(above, 1.0);
    EXPECT_EQ(below, 1.0);
    EXPECT_EQ(space, 0.5) << "the values of an unopened font";
}

TEST(KyShxFilesManage, AClearedManagerMeasuresAsANewOne)
{
    ScratchFolder engine;
    Ky::SetDllPath(engine.path().c_str());
    // Uses the overload that takes a font pointer; with a null font a fresh manager reports
    // advance 10 and height 10. The tuple includes whether a stroke list came back, so that is
    // compared too.
    auto measure = [](const KyShxFilesManage& shx) {
        double advance = 0, height = 0, realWidth = 0;
        const KyShxFile::stuShxPline* list = nullptr;
        shx.GetData(nullptr, 'A', advance, height, list, realWidth, true);
        return std::make_tuple(advance, height, realWidth, list == nullptr);
    };
    KyShxFilesManage fresh;
    KyShxFilesManage cleared;
    ASSERT_TRUE(cleared.Init());
    cleared.Clear();
    // Clear must undo Init completely: the cleared manager measures exactly as one never started.
    EXPECT_EQ(measure(cleared), measure(fresh));
    EXPECT_EQ(std::get<0>(measure(fresh)), 10.0);
    EXPECT_EQ(std::get<1>(measure(fresh)), 10.0);
}

TEST(KyShxFilesManage, EmptyDefaultNamesAreReportedAndDrawTheQuestionMark)
{
    EngineFonts fonts;
    fonts.add("txt.shx", kFontA);
    CapturedDebugOutput debug;
    KyShxFilesManage shx;
    // The setters accept empty names here; the failure shows up only in Init, which logs one line
    // per empty name.
    EXPECT_TRUE(shx.SetDefaultText("", false));
    EXPECT_TRUE(shx.SetDefaultBigText("", false));
    EXPECT_TRUE(shx.Init());
    EXPECT_EQ(debug.lines(), (std::vector<std::string>{"加载字型文件失败!", "加载字型文件失败!"}));
    ASSERT_NE(shx.getDefTxtShxObj(), nullptr);
    // Both slots share one unopened font, even though txt.shx exists in the fonts folder: an empty
    // name is not swapped for another file.
    EXPECT_EQ(shx.getDefTxtShxObj(), shx.getDefBigTxtShxObj()) << "the manager's one unopened font";
    EXPECT_FALSE(shx.getDefTxtShxObj()->isHaveQwm('A'));
    double advance = 0, height = 0, realWidth = 0;
    KyShxFilesManage::CharType type = KyShxFilesManage::kSingleByte;
    const KyShxFile::stuShxPline* strokes = nullptr;
    shx.GetData(0, 0, 'A', advance, height, type, strokes, realWidth, true);
    EXPECT_EQ(strokesOf(strokes).size(), 2u);
    EXPECT_EQ(advance, 10.0);
    EXPECT_EQ(height, 12.0);
}

TEST(KyShxFilesManageGl, AStartAfterAShutDownHasAFreshManager)
{
    KY_REQUIRE_DISPLAY();
    EngineFonts fonts;
    fonts.add("mine.shx", kFontA);
    CapturedDebugOutput debug;
    Ky::InitKernel();
    const int64_t first = Ky::ShxFilesManager().LoadShxFile("mine", false, false, nullptr, nullptr);
    EXPECT_NE(first, 0);
    // The kernel owns one manager through Ky::ShxFilesManager().
    EXPECT_EQ(Ky::ShxFilesManager().GetIdForShxFileName("mine", nullptr, false, false), first);
    Ky::UnInitKernel();
    EXPECT_EQ(Ky::ShxFilesManager().GetIdForShxFileName("mine", nullptr, false, false), 0);
    Ky::InitKernel();
    // After UnInitKernel the loaded font is gone, and a second InitKernel starts from an empty
    // cache rather than reloading it.
    EXPECT_EQ(Ky::ShxFilesManager().GetIdForShxFileName("mine", nullptr, false, false), 0);
    Ky::UnInitKernel();
}

TEST(KyShxFilesManage, LoadsEachNameOnceWhateverItsCaseAndFolder)
{
    EngineFonts fonts;
    fonts.add("TXT.SHX", kFontA);
    KyShxFilesManage shx;
    shx.Init();

    g_done.clear();
    // The bare name "Txt" finds TXT.SHX on disk, yet the stored name is lowercase with the
    // extension added.
    const int64_t txt = shx.LoadShxFile("Txt", false, false, nullptr, &recordDone);
    ASSERT_NE(txt, 0);
    EXPECT_TRUE(shxFontOf(txt)->isHaveQwm(65)) << "found on disk as TXT.SHX";
    EXPECT_EQ(shx.GetShxFileName(txt), "txt.shx");
    fonts.remove("TXT.SHX");
    // With the file gone, the folder-qualified upper-case name still returns the same id, so this
    // call can only be a cache hit.
    EXPECT_EQ(shx.LoadShxFile("x/TXT.SHX", false, false, nullptr, &recordDone), txt) << "no file is opened again";
    EXPECT_EQ(shx.LoadShxFile("", false, false, nullptr, &recordDone), 0);
    EXPECT_EQ(shx.LoadShxFile(nullptr, false, false, nullptr, nullptr), 0);
    // The callback reports 0 for the load and for the cache hit and -2 for the empty name; the
    // null name was given no callback, so nothing is recorded for it.
    EXPECT_EQ(g_done, (std::vector<int>{0, 0, -2}));

    // Each name and the stored file name it must map to: ".shx" is appended unless an extension is
    // present, so "big." becomes "big..shx" while "a.b" is kept, and folders of either slash style
    // are dropped. None of these files exist, yet each gets a nonzero id.
    const struct
    {
        const char* name;
        const char* fileName;
    } names[] = {{"simplex", "simplex.shx"}, {"big.", "big..shx"}, {"a.b", "a.b"}, {"./fonts/x", "x.shx"},
                 {"C:\\fonts\\ROMANS", "romans.shx"}};
    for (const auto& c : names) {
        const int64_t id = shx.LoadShxFile(c.name, false, false, nullptr, nullptr);
        EXPECT_NE(id, 0) << c.name;
        EXPECT_EQ(shx.GetIdForShxFileName(c.fileName, nullptr, false, false), id) << c.name;
    }
    // The trailing dot of "big." is kept, so nothing is stored under the shorter name.
    EXPECT_EQ(shx.GetIdForShxFileName("big.shx", nullptr, false, false), 0);
}

TEST(KyShxFilesManage, MissingFilesAreReplacedOnlyWhenAsked)
{
    EngineFonts fonts;
    CapturedDebugOutput debug;
    KyShxFilesManage shx;
    shx.Init();
    // An empty name yields a default only when the last argument is true; the third argument picks
    // the big default over the text default.
    const int64_t defaultBig = shx.GetIdForShxFileName("", nullptr, true, true);
    ASSERT_NE(defaultBig, 0);
    EXPECT_EQ(shx.GetIdForShxFileName("", nullptr, true, false), 0);

    char* message = nullptr;
    // With the replace flag set, the missing font becomes the default big font; the message is
    // allocated by the call and owned by the caller, hence std::free.
    EXPECT_EQ(shx.LoadShxFile("abc.shx", true, true, &message, nullptr), defaultBig);
    ASSERT_NE(message, nullptr);
    EXPECT_STREQ(message, "\n replace [abc.shx] with [hztxt.shx]");
    std::free(message);
    ASSERT_EQ(debug.lines().size(), 1u);
    EXPECT_EQ(debug.lines()[0], "\n replace [abc.shx] with [hztxt.shx]");
    bool replaced = false;
    // The missing name stays recorded as replaced, so a later lookup returns the default big id
    // and sets the flag.
    EXPECT_EQ(shx.GetIdForShxFileName("abc", &replaced, false, false), defaultBig);
    EXPECT_TRUE(replaced);

    // Seeding the out-pointer with a non-null value checks that a call with no replacement writes
    // nullptr back.
    message = reinterpret_cast<char*>(&replaced);
    // Without the replace flag a missing file is cached as its own unopened font, distinct from
    // the default text font.
    const int64_t kept = shx.LoadShxFile("def", false, false, &message, nullptr);
    EXPECT_EQ(message, nullptr);
    EXPECT_NE(kept, 0);
    EXPECT_NE(kept, shx.GetIdForShxFileName("", nullptr, false, true));
    EXPECT_FALSE(shxFontOf(kept)->isHaveQwm('A'));
    // The cached unopened entry wins over a later replace flag, and no message is written.
    EXPECT_EQ(shx.LoadShxFile("def", false, true, &message, nullptr), kept) << "the cache wins";
    EXPECT_EQ(message, nullptr);
    EXPECT_EQ(shx.GetIdForShxFileName("DEF.SHX", &replaced, false, false), kept);
    EXPECT_FALSE(replaced);

    std::vector<KyStringA> failed;
    // Only the replaced name is listed as failed; "def" is missing on disk too but is not
    // recorded, and no further debug line appears.
    shx.GetLoadFailedShxFile(failed);
    EXPECT_EQ(failed, std::vector<KyStringA>{"abc.shx"});
    EXPECT_EQ(debug.lines().size(), 1u);
}

// A host may name a font folder of its own, for the fonts of its drawings;
// the default font and default big font that folder lacks come from the
// engine's own font folder, and a missing font is replaced and reported as
// before.
TEST(KyShxFilesManage, DefaultFontsNotInTheNamedFolderComeFromTheEngineFolder)
{
    ScratchFolder engine;
    std::filesystem::create_directory(engine.file("fonts"));
    std::filesystem::create_directory(engine.file("named"));
    Ky::SetDllPath(engine.path().c_str());
    // The named folder is given relatively and the files written under engine/named are found, so
    // it is resolved against the engine path.
    Ky::setFontFilePath("named");
    const std::string bar = bytes({0x08, 0x0A, 0x00, 0x00});
    // Two big fonts built with this differ only in the one code they hold, which tells which
    // folder a default came from.
    const auto bigFont = [&](unsigned short code) {
        return ShxFontWriter::bigFont(ShxFontInfo(), {{0x81, 0xFE}}, {{code, "", bar}});
    };
    // Per default: its file, whether it is the big default, a name found in neither folder, and a
    // font and code unique to each folder.
    const struct
    {
        std::string file;
        bool isBig;
        const char* missing;
        std::string engineFont;
        unsigned short engineCode;
        std::string namedFont;
        unsigned short namedCode;
    } defaults[] = {
        {"txt.shx", false, "simplex", kFontA, 'A', ShxFontWriter::shapeFont('1', {{'B', "B", bar}}), 'B'},
        {"hztxt.shx", true, "gbcbig", bigFont(0xB0A1), 0xB0A1, bigFont(0xB0A2), 0xB0A2},
    };
    const struct
    {
        const char* name;
        bool inEngineFolder;
        bool inNamedFolder;
    } cases[] = {
        {"only the engine folder has one", true, false},
        {"the named folder has its own", true, true},
        {"neither has one", false, false},
    };
    for (const auto& font : defaults)
        for (const auto& c : cases) {
            SCOPED_TRACE(font.file + ": " + c.name);
            // Both copies are removed first because earlier iterations wrote them, so each case
            // sees only the files it writes.
            std::filesystem::remove(engine.file("fonts/" + font.file));
            std::filesystem::remove(engine.file("named/" + font.file));
            if (c.inEngineFolder)
                engine.write("fonts/" + font.file, font.engineFont);
            if (c.inNamedFolder)
                engine.write("named/" + font.file, font.namedFont);
            CapturedDebugOutput debug;
            // A new log and manager per case, so no default or cache carries over between cases.
            KyShxFilesManage shx;
            shx.Init();
            KyShxFile* loaded = font.isBig ? shx.getDefBigTxtShxObj() : shx.getDefTxtShxObj();
            // The named folder wins whenever it has the file; the engine copy is used only when it
            // is missing, and with neither file the slot holds a font with neither code.
            EXPECT_EQ(loaded->isHaveQwm(font.engineCode), c.inEngineFolder && !c.inNamedFolder);
            EXPECT_EQ(loaded->isHaveQwm(font.namedCode), c.inNamedFolder);

            char* message = nullptr;
            // In all three cases the missing name is replaced by the current default id of its
            // kind, and the message names the default file even when that file could not be
            // opened.
            EXPECT_EQ(shx.LoadShxFile(font.missing, font.isBig, true, &message, nullptr),
                      shx.GetIdForShxFileName("", nullptr, font.isBig, true));
            const std::string line = "\n replace [" + std::string(font.missing) + ".shx] with [" + font.file + "]";
            EXPECT_STREQ(message, line.c_str());
            std::free(message);
            EXPECT_EQ(debug.lines(), std::vector<std::string>{line});
            std::vector<KyStringA> failed;
            shx.GetLoadFailedShxFile(failed);
            EXPECT_EQ(failed, std::vector<KyStringA>{KyStringA((std::string(font.missing) + ".shx").c_str())});
        }
}

TEST(KyShxFilesManage, DefaultFontsAndTheSimplexFont)
{
    EngineFonts fonts;
    fonts.add("mine.shx", kFontA);
    fonts.add("simplex.shx", kFontA);
    CapturedDebugOutput debug;
    KyShxFilesManage shx;
    EXPECT_EQ(shx.getDefTxtShxObj(), nullptr) << "nothing is loaded before Init";

    EXPECT_TRUE(shx.SetDefaultText("mine.shx", false));
    // Default names are read back through static getters, so they are not tied to one manager;
    // Init loads whatever name is current.
    EXPECT_STREQ(KyShxFilesManage::GetDefTxtShx(), "mine.shx");
    shx.Init();
    ASSERT_NE(shx.getDefTxtShxObj(), nullptr);
    EXPECT_TRUE(shx.getDefTxtShxObj()->isHaveQwm(65)) << "Init loads the current default name";

    // An empty name with the second argument true is refused, logged once, and leaves the previous
    // name in place.
    EXPECT_FALSE(shx.SetDefaultText("", true));
    EXPECT_EQ(debug.lines(), std::vector<std::string>{"SetDefaultText failed"});
    EXPECT_STREQ(KyShxFilesManage::GetDefTxtShx(), "mine.shx");
    // The big setter refuses an empty name the same way but writes no debug line.
    EXPECT_FALSE(shx.SetDefaultBigText("", true));
    EXPECT_EQ(debug.lines().size(), 1u);
    EXPECT_TRUE(shx.SetDefaultBigText("mine.shx", true));
    EXPECT_STREQ(KyShxFilesManage::GetDefBigTxtShx(), "mine.shx");
    // Both defaults naming the same file share one loaded object.
    EXPECT_EQ(shx.getDefBigTxtShxObj(), shx.getDefTxtShxObj());

    EXPECT_FALSE(shx.isDefSamplexTxtShx(0));
    // The simplex font is loaded on first request and the same id is returned afterwards; it is
    // registered like any other name, so a case-insensitive lookup finds it.
    const int64_t simplex = shx.GetDefSamplexTxtShx();
    EXPECT_NE(simplex, 0);
    EXPECT_EQ(shx.GetDefSamplexTxtShx(), simplex);
    EXPECT_TRUE(shx.isDefSamplexTxtShx(simplex));
    EXPECT_EQ(shx.GetIdForShxFileName("SIMPLEX", nullptr, false, false), simplex);

    // Clear drops both defaults and every cached name.
    shx.Clear();
    EXPECT_EQ(shx.getDefTxtShxObj(), nullptr);
    EXPECT_EQ(shx.GetIdForShxFileName("mine", nullptr, false, false), 0);
}

TEST(KyShxFilesManage, FontTablesAndPerCodeQueries)
{
    EngineFonts fonts;
    fonts.add("txt.shx", kFontA);
    fonts.add("plain.shx", ShxFontWriter::shapeFont('1', {{65, "ARROW", bytes({0x10, 0x00})}}));
    fonts.add("gbcbig.shx", ShxFontWriter::bigFont(ShxFontInfo(), {{0x81, 0xFE}},
                                                   {{0xB0A1, "", bytes({0x08, 0x0A, 0x00, 0x00})}}));
    KyShxFilesManage shx;

    double value = 0;
    // The width, height, space and code-page tables answer by file name before Init; a width miss
    // returns 0 and writes 1.0, and the upper-case name misses, so these tables compare case.
    EXPECT_EQ(shx.GetShxFileWidth("gbcbig.shx", value), 1);
    EXPECT_EQ(value, 134.0);
    EXPECT_EQ(shx.GetShxFileWidth("GBCBIG.SHX", value), 0);
    EXPECT_EQ(value, 1.0);
    EXPECT_EQ(shx.GetShxFileHeight("intecad.shx", value), 1);
    EXPECT_EQ(value, 9.0);
    EXPECT_EQ(shx.GetShxFileSpaceWidth("wlc-c.shx", value), 1);
    EXPECT_EQ(value, 0.5);
    EXPECT_EQ(shx.CodePageFormShxFileName("chineset.shx"), 41);
    EXPECT_EQ(shx.CodePageFormShxFileName("romans.shx"), 0);
    EXPECT_EQ(shx.GetScale(0, 0, 141), 1.0) << "no default font before Init";

    shx.Init();
    const int64_t gbcbig = shx.LoadShxFile("gbcbig", true, false, nullptr, nullptr);
    KyShxFile* big = shxFontOf(gbcbig);
    EXPECT_EQ(big->getCodePage(), 39);
    EXPECT_EQ(big->GetAscend(), 92.0);
    double advance = 0, height = 0, realWidth = 0;
    bool found = false;
    big->Get(0xB0A1, advance, height, realWidth, found);
    EXPECT_EQ(advance, 134.0) << "the table's fixed advance";
    EXPECT_EQ(height, 184.0);

    const int64_t plain = shx.LoadShxFile("plain", false, false, nullptr, nullptr);
    const int64_t txt = shx.GetIdForShxFileName("", nullptr, false, true);
    EXPECT_EQ(shx.GetScale(0, 0, 141), 2.5) << "the default font answers single-byte codes";
    // For a single-byte code the scale follows the first font argument: plain gives 1.0 and txt
    // 2.5, whichever font is second.
    EXPECT_EQ(shx.GetScale(plain, txt, 141), 1.0);
    EXPECT_EQ(shx.GetScale(txt, plain, 141), 2.5);
    EXPECT_EQ(shx.GetScale(txt, txt, 0x8D8D), 1.0) << "a double-byte code asks the big font";
    // With both ids 0 the defaults are used, and the resulting transform moves the origin to (0,
    // 30).
    EXPECT_TRUE(KcGePoint2d(0, 0).transformBy(shx.GetMat(0, 0, 140)).isEqualTo(KcGePoint2d(0, 30)));

    unsigned short code = 7;
    // With id 0 the lookup fails and leaves code untouched; with plain, the lowercase "arrow"
    // matches the shape named "ARROW", so shape names compare without case.
    EXPECT_FALSE(shx.GetQwmFormSymbolName(0, "arrow", code));
    EXPECT_EQ(code, 7);
    EXPECT_TRUE(shx.GetQwmFormSymbolName(plain, "arrow", code));
    EXPECT_EQ(code, 65);
    EXPECT_TRUE(shx.isHaveQwm(plain, 65));
    EXPECT_FALSE(shx.isHaveQwm(0, 65));
    // The preset kLtypeShape shows that a failed call still overwrites format, with kShapeFont.
    KyShxFile::ShxFileFormat format = KyShxFile::kLtypeShape;
    EXPECT_FALSE(KyShxFilesManage::GetShxFileFormat(0, format));
    EXPECT_EQ(format, KyShxFile::kShapeFont);
    EXPECT_TRUE(KyShxFilesManage::GetShxFileFormat(gbcbig, format));
    EXPECT_EQ(format, KyShxFile::kBigFont);
    EXPECT_EQ(shx.GetShxFileName(0), "");
}

TEST(KyShxFilesManage, RegisteringAndNetworkLoading)
{
    EngineFonts fonts;
    KyShxFilesManage shx;
    shx.Init();
    auto* own = new KyShxFile(0);
    // A font object made outside the manager is registered under its bare lowercase name, and its
    // id is its address.
    shx.AddShxFile("x/Own.shx", own, false);
    EXPECT_EQ(shx.GetIdForShxFileName("own", nullptr, false, false), int64_t(reinterpret_cast<intptr_t>(own)));
    // A null object registered with the flag true behaves as a replaced entry that maps to the
    // default big font.
    shx.AddShxFile("none.shx", nullptr, true);
    bool replaced = false;
    EXPECT_EQ(shx.GetIdForShxFileName("none", &replaced, false, false), shx.GetIdForShxFileName("", nullptr, true, true));
    EXPECT_TRUE(replaced);

    bool answer = true;
    // Network loading reports failure through the callback, and an empty callback is accepted.
    shx.NetworkLoadShxFile("a.shx", false, [&](bool ok) { answer = ok; });
    EXPECT_FALSE(answer);
    shx.NetworkLoadShxFile("a.shx", false, {});
    // An empty name counts as already loaded, while "a" does not even after the two requests.
    EXPECT_TRUE(shx.isAlreadyNetworkLoaded(""));
    EXPECT_FALSE(shx.isAlreadyNetworkLoaded("a"));
}
