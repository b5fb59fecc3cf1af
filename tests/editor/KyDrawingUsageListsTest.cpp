/*
 * Tests the engine functions that list the fonts, external references and pictures a drawing uses,
 * how a save stores those lists, and how export writes embedded pictures to disk. The UsageLists
 * fixture gives each test a new database and helpers that add a text style, an external-reference
 * block or an image dictionary definition. Its `added` helper runs a lister on a list that already
 * holds one entry and drops whatever a fresh drawing lists too, so each expectation names only
 * what the build step contributed. The first test runs a table of rows and rebuilds the database
 * for each row. The second saves with undo recording on and reads the lists back through
 * preloading. The third exports pictures into a scratch folder and checks which files appear
 * there.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "KcDbBlockTable.h"
#include "KcDbBlockTableRecord.h"
#include "KcDbBlockTableRecordImp.h"
#include "KcDbDatabase.h"
#include "KcDbDictionary.h"
#include "KcDbObjectPointer.h"
#include "KcDbRasterImageDef.h"
#include "KcDbTextStyleTable.h"
#include "KcDbTextStyleTableRecord.h"
#include "KrxDbgUtils.h"
#include "KyBase64.h"
#include "KyDraw.h"
#include "KyDrawingUsageLists.h"
#include "KyEngineFixture.h"
#include "KyFileOpt.h"
#include "KyFileUtils.h"
#include "KyTestSupport.h"
#include "KyUndo.h"

class UsageLists : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // Each test starts from its own empty database, and TearDown drops it again.
        database.reset(new KcDbDatabase());
    }
    void TearDown() override
    {
        // Released before the base teardown, so the database goes away while the engine set up by
        // EngineTest is still in place.
        database.reset();
        EngineTest::TearDown();
    }

    void addStyle(const char* name, const char* file, const char* bigFont, const char* face)
    {
        KcDbSymbolTablePointer<KcDbTextStyleTable> table(database.get(), KcDb::kForWrite);
        auto* record = new KcDbTextStyleTableRecord();
        record->setName(name);
        record->setFileName(file);
        record->setBigFontFileName(bigFont);
        record->setFont(face, false, false, 0, 0);
        KcDbObjectId id;
        ASSERT_EQ(table.m_pObject->add(id, record), Kcad::eOk);
        // Closed once added, because the record now lives in the table and the listers open it
        // from there.
        record->close();
    }
    void addReference(const char* name, const char* path)
    {
        KcDbSymbolTablePointer<KcDbBlockTable> table(database.get(), KcDb::kForWrite);
        auto* record = new KcDbBlockTableRecord();
        record->setName(name);
        record->setPathName(path);
        // The external-reference mark is set on the implementation object, and the reference
        // lister reports the path's file name: D:\a\plan.dwg gives plan.dwg in the first test.
        record->getBlockTableRecordImp()->setIsFromExternalReference(true);
        KcDbObjectId id;
        ASSERT_EQ(table.m_pObject->add(id, record), Kcad::eOk);
        record->close();
    }
    // A definition under `name` in the image dictionary, carrying `embedded`
    // when it is not empty.
    KcDbObjectId addDefinition(const char* name, const char* source, const std::string& embedded)
    {
        const KcDbObjectId dictionaryId = KrxDbgUtils::getImageDict(database.get(), true);
        KcDbObjectPointer<KcDbDictionary> images(dictionaryId, KcDb::kForWrite);
        auto* definition = new KcDbRasterImageDef();
        definition->setSourceFileName(source);
        // An empty `embedded` leaves the definition without a base64 string, which the plain `b`
        // definition in the first test relies on.
        if (!embedded.empty())
            definition->setBase64String(KyStringA(embedded));
        KcDbObjectId id;
        // EXPECT rather than ASSERT, because ASSERT cannot return from a function that returns a
        // value.
        EXPECT_EQ(images.m_pObject->setAt(name, definition, id), Kcad::eOk);
        definition->close();
        return id;
    }

    using Lister = std::function<void(KcDbDatabase*, std::vector<KyStringA>&)>;
    // What `list` adds to a list that holds one entry already, less what a
    // new drawing has.
    std::vector<std::string> added(const Lister& list)
    {
        // The preset entry shows whether the lister appends to the caller's list or clears it
        // first.
        std::vector<KyStringA> given{"given"};
        list(database.get(), given);
        EXPECT_EQ(std::string(given.front()), "given") << "extended, not replaced";
        // A new database may list entries of its own, so listing it too lets those entries be
        // subtracted.
        KcDbDatabase fresh;
        std::vector<KyStringA> base;
        list(&fresh, base);
        std::vector<std::string> entries;
        // Starts at 1 to skip the preset entry; duplicates within `given` are kept, so a lister
        // that repeats an entry shows it twice.
        for (size_t i = 1; i < given.size(); ++i)
            if (std::find(base.begin(), base.end(), given[i]) == base.end())
                entries.push_back(given[i]);
        return entries;
    }

    std::unique_ptr<KcDbDatabase> database;
};

namespace
{
const std::string kPictureBytes("\x89PNG\r\n\x1a\nsome picture bytes", 26);

// Writes the bytes to source.png and returns that file's base64 text, which is the form a
// definition carries; the file stays in the folder, and the export test later checks that it was
// not deleted.
std::string embeddedPicture(const ScratchFolder& folder)
{
    const std::string path = folder.file("source.png");
    std::ofstream(path, std::ios::binary) << kPictureBytes;
    return KyBase64::base64_encode_file(path.c_str());
}

std::string contentsOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

TEST_F(UsageLists, ListTheFontsReferencesAndPicturesADrawingUses)
{
    ScratchFolder folder;
    const std::string picture = embeddedPicture(folder);
    // The font lister reports shape files by their lower-cased file name without the folder, big
    // fonts with a {big} prefix, and TrueType styles by typeface with a {font} prefix, as the
    // first rows expect.
    const Lister fonts = [](KcDbDatabase* d, std::vector<KyStringA>& l) { Ky::GetTheFontUsed(d, l); };
    const Lister references = [](KcDbDatabase* d, std::vector<KyStringA>& l) {
        Ky::GetTheFromExternalReferenceUsed(d, l);
    };
    // GetTheImageUsed with true leaves out definitions that carry embedded data; with false it
    // lists each source path as stored. GetTheImageBase64Used gives the file name followed by the
    // base64 text.
    const Lister notEmbedded = [](KcDbDatabase* d, std::vector<KyStringA>& l) { Ky::GetTheImageUsed(d, l, true); };
    const Lister allImages = [](KcDbDatabase* d, std::vector<KyStringA>& l) { Ky::GetTheImageUsed(d, l, false); };
    const Lister embedded = [](KcDbDatabase* d, std::vector<KyStringA>& l) { Ky::GetTheImageBase64Used(d, l); };
    // Each row builds a drawing, names the lister to run, and gives what that lister should add
    // beyond a new drawing's list.
    const struct
    {
        const char* name;
        std::function<void()> build;
        Lister list;
        std::vector<std::string> entries;
    } rows[] = {
        {"shx and big font", [this]() { addStyle("S", "C:/fonts/Simplex.SHX", "gbcbig.shx", ""); }, fonts,
         {"simplex.shx", "{big}gbcbig.shx"}},
        {"TrueType", [this]() { addStyle("T", "arial.ttf", "", "Arial"); }, fonts, {"{font}Arial"}},
        {"shared file, sorted",
         [this]() {
             // zz.shx and ZZ.shx name one file, so the list holds it once, lower-cased, and sorted
             // after aa.shx even though B was added first.
             addStyle("B", "zz.shx", "", "");
             addStyle("A", "aa.shx", "", "");
             addStyle("C", "ZZ.shx", "", "");
         },
         fonts, {"aa.shx", "zz.shx"}},
        {"external reference", [this]() { addReference("plan", "D:\\a\\plan.dwg"); }, references,
         {"plan.dwg"}},
        {"embedded picture", [&]() { addDefinition("pic", "pic.png", picture); }, embedded,
         {"pic.png" + picture}},
        {"embedded picture, skipped", [&]() { addDefinition("pic", "pic.png", picture); },
         notEmbedded, {}},
        {"embedded picture, listed", [&]() { addDefinition("pic", "C:\\p\\pic.png", picture); },
         allImages, {"C:\\p\\pic.png"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Reset per row, so no row sees what an earlier row built.
        database.reset(new KcDbDatabase());
        row.build();
        EXPECT_EQ(added(row.list), row.entries);
    }

    // After the loop the database is the last row's, which already holds `pic`; the id-based
    // overload sees only the two ids it is given.
    const KcDbObjectId plain = addDefinition("b", "b.png", "");
    const KcDbObjectId carried = addDefinition("c", "D:/c.png", picture);
    std::vector<KyStringA> byIds;
    // `plain` has no embedded data, so only `carried` yields an entry, with the folder dropped
    // from D:/c.png.
    Ky::GetTheImageBase64Used(std::vector<KcDbObjectId>{plain, carried}, byIds);
    ASSERT_EQ(byIds.size(), 1u);
    EXPECT_EQ(std::string(byIds[0]), "c.png" + picture);
}

TEST_F(UsageLists, ASaveListsThemWithoutRecordingUndoAndPreloadingGivesThemBack)
{
    ScratchFolder folder;
    addStyle("T", "arial.ttf", "", "Arial");
    addReference("plan", "D:\\a\\plan.dwg");
    addDefinition("pic", "pic.png", "");
    KyUndo* undo = database->undoController();
    undo->EnableRecordUndo(true);
    undo->InCmdFlag("SAVE", 0);
    // The unit count is taken before the save and must not grow; that holds only if the save opens
    // what it lists for read.
    const size_t units = undo->UndoUnits().size();
    const std::string path = folder.file("used.kyweb");
    // The save writes the usage lists into the file, and GetPreloading reads them back below.
    ASSERT_EQ(KyFileOpt::saveAs(database.get(), path.c_str(), nullptr, 0, false, 7, nullptr), Kcad::eOk);
    EXPECT_EQ(undo->UndoUnits().size(), units) << "lists taken for read";

    // Arial is registered as a font to load at start, yet the preloaded fonts must still hold
    // {font}Arial only once.
    EXPECT_TRUE(KyDraw::AddFontsLoadOnInitialization("Arial", 2));
    std::vector<KyStringA> fonts, images, references, embedded;
    KyStringA text;
    ASSERT_TRUE(KyDraw::GetPreloading(path.c_str(), fonts, images, references, text, embedded));
    EXPECT_EQ(std::count(fonts.begin(), fonts.end(), KyStringA("{font}Arial")), 1);
    // `pic` has no embedded data, so the images list carries its plain name.
    EXPECT_EQ(images, (std::vector<KyStringA>{"pic.png"}));
    EXPECT_EQ(references, (std::vector<KyStringA>{"plan.dwg"}));
}

TEST_F(UsageLists, ExportWritesOnlyPlainNamesIntoTheFolder)
{
    ScratchFolder folder;
    const std::string picture = embeddedPicture(folder);
    const std::string out = folder.file("out");
    ASSERT_TRUE(std::filesystem::create_directory(out));
    // The stored names are a parent reference, a folder part with either slash, and an empty name,
    // which is stored under `empty` in the dictionary; none of them may produce a file in `out`.
    for (const char* stored : {"..", "a/b.png", "a\\b.png", ""})
        addDefinition(stored[0] ? stored : "empty", stored, picture);
    addDefinition("pic", "pic.png", picture);
    // One data-URL text has no comma after its header, and the next has a payload that is not
    // valid base64; neither may write a file.
    addDefinition("short", "short.png", "data:image/png;base64");
    addDefinition("bad", "bad.png", "data:image/png;base64,!!!!");
    // A file already sits in `out` under the name of the one valid picture, which tells the
    // keep-existing run apart from the overwrite run.
    std::ofstream(out + "/pic.png") << "old";
    // A b.png beside `out`, which the a/b.png and a\b.png entries must not reach.
    std::ofstream(folder.file("b.png")) << "outside";

    // With true an existing file is kept; with false it is replaced by the decoded picture.
    Ky::WriteTheImageBase64ToFile(database.get(), KyStringA(out), true);
    EXPECT_EQ(contentsOf(out + "/pic.png"), "old") << "kept";
    Ky::WriteTheImageBase64ToFile(database.get(), KyStringA(out), false);
    EXPECT_EQ(contentsOf(out + "/pic.png"), kPictureBytes) << "replaced by the picture";
    EXPECT_EQ(contentsOf(folder.file("b.png")), "outside");
    EXPECT_TRUE(KyT::isFileExist(KyStringA(folder.file("source.png")))) << "nothing outside the folder is deleted";
    std::set<std::string> written;
    // Only pic.png may be in `out` at the end.
    for (const auto& entry : std::filesystem::directory_iterator(out))
        written.insert(entry.path().filename().string());
    EXPECT_EQ(written, (std::set<std::string>{"pic.png"}));
}
