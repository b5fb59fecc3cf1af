/*
 * Tests for the KyDraw host file entry points: starting a new drawing, reading and writing drawing
 * files, the preloading JSON written beside a saved file, fonts loaded at initialisation, and the
 * plain text-file helpers. Each fixture test takes windowless controls from HostShellTest, puts
 * lines into the current space with addLine, and checks the result with entitiesInCurrentSpace,
 * hasPendingAddOrErase and the engine log captured by RecordedLog. KyFakeFileFormat and KyFakeDwg
 * record the read and save calls they receive, so a test can tell which reader or writer was
 * chosen and with what arguments. Tests that check pending add/erase records create
 * RecordedAddOrErase before adding lines.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "COcxDoc.h"
#include "KcApDocument.h"
#include "KcDbBlockTableRecord.h"
#include "KcDbBlockTableRecordIterator.h"
#include "KcDbDatabase.h"
#include "KcDbDatabaseImp.h"
#include "KcDbLine.h"
#include "KcDbObjectPointer.h"
#include "KyFakeFilePlugins.h"
#include "KyFileUtils.h"
#include "KyHostShellFixture.h"
#include "KyNewLog.h"
#include "KyTempDraw.h"
#include "KyTempDrawManage.h"
#include "KyViewBase.h"
#include "editor/KyArxSettings.h"
#include "host/KyDrawData.h"
#include "host/KyPreloadingJson.h"
#include "sutOpenFileParam.h"
#include "sutWriteFileParam.h"

namespace
{
using KyDrawNewFile = HostShellTest;

// An overlay that notes that it was deleted.
class NotedOverlay : public KyTempDraw
{
public:
    // Keeps a reference to the caller's flag, so that flag must outlive the overlay because the
    // destructor writes through it.
    explicit NotedOverlay(bool& deleted) : m_deleted(deleted) {}
    // Setting the flag here is the only way the test learns that the overlay manager deleted the
    // overlay.
    ~NotedOverlay() override { m_deleted = true; }
    // Drawing and regeneration do nothing; only the overlay's lifetime matters to the tests.
    void draw(KyDrawEventData*) override {}
    void regen() override {}

private:
    bool& m_deleted;
};

// Opens the current space for write and appends a vertical line from (x,0) to (x,1). The ASSERTs
// return from this helper only, and the test goes on with the failure already recorded.
void addLine(KcDbDatabase& database, double x)
{
    KcDbObjectPointer<KcDbBlockTableRecord> space(database.currentSpaceId(), KcDb::kForWrite);
    ASSERT_EQ(space.m_openStatus, Kcad::eOk);
    auto* line = new KcDbLine(KcGePoint3d(x, 0, 0), KcGePoint3d(x, 1, 0));
    ASSERT_EQ(space.m_pObject->appendAcDbEntity(line), Kcad::eOk);
    // Closing the appended line ends its open state, so later reads of the space can count it.
    line->close();
}

// Counts every entity the iterator walks in the current space. It returns -1 when the space cannot
// be opened, so a failed open is not mistaken for an empty drawing, which is 0.
int entitiesInCurrentSpace(KcDbDatabase& database)
{
    KcDbObjectPointer<KcDbBlockTableRecord> space(database.currentSpaceId(), KcDb::kForRead);
    if (space.m_openStatus != Kcad::eOk)
        return -1;
    KcDbBlockTableRecordIterator* iterator = nullptr;
    space.m_pObject->newIterator(iterator, true, true);
    int count = 0;
    // A null iterator skips the loop and gives 0; deleting a null pointer is a no-op.
    for (; iterator && !iterator->done(); iterator->step(true, true))
        ++count;
    delete iterator;
    return count;
}

// A missing modification record counts as nothing pending, the same as a record whose change list
// is empty.
bool hasPendingAddOrErase(KcDbDatabase& database)
{
    const KyObjectModifiedRecord* pending = database.getImpDatabase()->pendingObjectModifications();
    return pending && !pending->changes.empty();
}

// The engine's log written into a scratch folder from now on (started anew
// when an earlier one was ended).
class RecordedLog
{
public:
    // Starts the log, then points it at this object's scratch folder with file prefix "kycadlib_".
    // m_folder is built before this body runs, so its path is ready.
    RecordedLog()
    {
        Ky::InitLog();
        Ky::setLogPath(m_folder.path(), "kycadlib_");
    }
    // Ends the log and gives what it holds.
    std::string text()
    {
        // The file path is taken before the log is stopped, and the file is read only after
        // stop(). Calling text() ends the log, so a test calls it after the call under test.
        const std::string file = KyNewLog::instance().filePath();
        KyNewLog::stop();
        return fileContents(file);
    }

private:
    ScratchFolder m_folder;
};

// Add/erase notifications recorded for the scope.
struct RecordedAddOrErase
{
    // Turned on with 1 here and off with 0 in the destructor, so the setting does not carry into
    // later tests.
    RecordedAddOrErase() { Ky::SetEnableEntityAddOrEraseEvent(1); }
    ~RecordedAddOrErase() { Ky::SetEnableEntityAddOrEraseEvent(0); }
};
} // namespace

// Runs three ways of starting a new drawing. Each case fills a fresh control with two lines, a
// file name and an overlay, then expects an empty space, no pending records, no modified flag, a
// deleted overlay and an empty name.
TEST_F(KyDrawNewFile, EmptiesTheDrawingItsOverlaysAndItsPendingNotifications)
{
    // The second case passes nullptr, so NewFile has to fall back on the current control; the
    // assertion on GetCurOcxHandle makes sure that is the control just made.
    const struct
    {
        const char* entry;
        std::function<bool(KyOcxObject*)> newDrawing;
    } cases[] = {
        {"KyDraw::NewFile", [](KyOcxObject* control) { return KyDraw::NewFile(control); }},
        {"KyDraw::NewFile of the current control", [](KyOcxObject*) { return KyDraw::NewFile(nullptr); }},
        {"KyOcxObject::newFile", [](KyOcxObject* control) { return control->newFile(); }},
    };
    RecordedAddOrErase recorded;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        KyOcxObject* control = windowless();
        ASSERT_EQ(KyDraw::GetCurOcxHandle(), control);
        KcDbDatabase& database = *control->getDatabase();
        addLine(database, 0);
        addLine(database, 1);
        ASSERT_EQ(entitiesInCurrentSpace(database), 2);
        ASSERT_TRUE(hasPendingAddOrErase(database));
        // A name is set first so the test can see NewFile clear it to "".
        control->GetDoc()->KcApDoc()->SetFileName("plan.dwg");
        KyTempDrawManage* overlays = control->GetDoc()->GetView()->getTempDrawManager();
        ASSERT_NE(overlays, nullptr);
        bool overlayDeleted = false;
        // The manager takes the overlay; after the new file, overlayDeleted tells whether the
        // manager deleted it.
        ASSERT_TRUE(overlays->add(new NotedOverlay(overlayDeleted)));

        EXPECT_TRUE(c.newDrawing(control));
        EXPECT_EQ(entitiesInCurrentSpace(database), 0);
        EXPECT_FALSE(hasPendingAddOrErase(database));
        EXPECT_FALSE(database.getImpDatabase()->IsModifyed());
        EXPECT_TRUE(overlayDeleted);
        EXPECT_STREQ(control->GetDoc()->KcApDoc()->name(), "");
        // The new drawing takes entities again.
        addLine(database, 2);
        EXPECT_EQ(entitiesInCurrentSpace(database), 1);
        // Freeing the control lets the next iteration's windowless control become the current one.
        KyDraw::FreeKyDraw(control);
    }
}

// NewFile is refused with no control, with a freed handle and after UnInitKyDraw. The line in kept
// stays, showing that a freed handle does not fall through to another live control.
TEST_F(KyDrawNewFile, RefusedWithoutALiveControl)
{
    EXPECT_FALSE(KyDraw::NewFile(nullptr));   // no control at all
    KyOcxObject* freed = windowless();
    KyOcxObject* kept = windowless();
    addLine(*kept->getDatabase(), 0);
    KyDraw::FreeKyDraw(freed);
    // A freed control is only compared against the live ones, never read.
    EXPECT_FALSE(KyDraw::NewFile(freed));
    EXPECT_EQ(entitiesInCurrentSpace(*kept->getDatabase()), 1);
    // After UnInitKyDraw, even a control that was live before is refused.
    KyDraw::UnInitKyDraw();
    EXPECT_FALSE(KyDraw::NewFile(kept));
}

using KyDrawReadFile = HostShellTest;

// Runs once with "" and once with nullptr. Each pass adds a line and a name again, then expects
// false, an emptied drawing, an empty name and the log message, matched exactly with its spelling.
TEST_F(KyDrawReadFile, AnEmptyPathLogsAndLeavesANewEmptyDrawing)
{
    KyOcxObject* control = windowless();
    KcDbDatabase& database = *control->getDatabase();
    for (const char* path : {"", static_cast<const char*>(nullptr)}) {
        addLine(database, 0);
        control->GetDoc()->KcApDoc()->SetFileName("plan.dwg");
        // Made inside the loop so each pass reads only its own log.
        RecordedLog log;
        EXPECT_FALSE(KyDraw::ReadFile(path, control, 0x301C0, true, nullptr, true, true));
        EXPECT_EQ(entitiesInCurrentSpace(database), 0);
        EXPECT_STREQ(control->GetDoc()->KcApDoc()->name(), "");
        EXPECT_NE(log.text().find("KyDraw::ReadFile FileName Emtpy"), std::string::npos);
    }
}

// An uppercase .BMP path is turned away before anything changes: the line, the name and the
// pending record stay, neither fake reader is called, and no "ReadFile failed" line is logged,
// unlike the failures in the next test.
TEST_F(KyDrawReadFile, ABitmapIsRefusedWithTheDrawingUntouched)
{
    KyOcxObject* control = windowless();
    KcDbDatabase& database = *control->getDatabase();
    RecordedAddOrErase recorded;
    addLine(database, 0);
    control->GetDoc()->KcApDoc()->SetFileName("plan.dwg");
    // Both fakes live for the test so their read counts show that no reader was asked.
    KyFakeFileFormat format;
    KyFakeDwg dwg;
    RecordedLog log;
    EXPECT_FALSE(KyDraw::ReadFile("picture.BMP", control, 0, true, nullptr, true, true));
    EXPECT_EQ(entitiesInCurrentSpace(database), 1);
    EXPECT_STREQ(control->GetDoc()->KcApDoc()->name(), "plan.dwg");
    EXPECT_TRUE(hasPendingAddOrErase(database));
    EXPECT_EQ(format.reads.count + dwg.reads.count, 0);
    EXPECT_EQ(log.text().find("ReadFile failed"), std::string::npos);
}

// Each path fails to read, yet the document takes the path as its name and the pending records are
// cleared. The log holds "ReadFile failed" with the path after it.
TEST_F(KyDrawReadFile, AFailedReadLogsThePathNamesTheDocumentAndLeavesNoPendingNotifications)
{
    const struct
    {
        const char* path;
        // The status the fake format reader answers; in the .kyweb case a non-eOk answer is what
        // makes the read fail.
        Kcad::ErrorStatus formatAnswer;
    } cases[] = {
        {"notes.abc", Kcad::eOk},             // unknown kind
        {"sheet.dwf", Kcad::eOk},             // DWF is never read
        {"plan.kyweb", Kcad::ErrorStatus(3262)},
        {"plan.dwg", Kcad::eOk},              // no DWG plug-in
    };
    KyOcxObject* control = windowless();
    KcDbDatabase& database = *control->getDatabase();
    RecordedAddOrErase recorded;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // A new fake per case, built with that case's answer.
        KyFakeFileFormat format(c.formatAnswer);
        // A line is added and its pending record asserted on each pass, so clearing it is visible
        // every time.
        addLine(database, 0);
        ASSERT_TRUE(hasPendingAddOrErase(database));
        RecordedLog log;
        EXPECT_FALSE(KyDraw::ReadFile(c.path, control, 0, true, nullptr, true, false));
        EXPECT_STREQ(control->GetDoc()->KcApDoc()->name(), c.path);
        EXPECT_FALSE(hasPendingAddOrErase(database));
        const std::string text = log.text();
        const size_t failed = text.find("ReadFile failed");
        ASSERT_NE(failed, std::string::npos);
        // The search for the path starts at the failure message, so the path must come after it in
        // the log.
        EXPECT_NE(text.find(c.path, failed), std::string::npos);
    }
}

// A .dwg read goes to the fake DWG reader with the control's own database and the argument values
// listed below. With the fourth argument true the drawing is emptied and named after the file; the
// later read with false keeps the line added before it.
TEST_F(KyDrawReadFile, ADwgReadPassesTheEngineArgumentsAndReplacesTheDrawing)
{
    KyOcxObject* control = windowless();
    KcDbDatabase& database = *control->getDatabase();
    addLine(database, 0);
    KyFakeDwg dwg;
    EXPECT_TRUE(KyDraw::ReadFile("plan.dwg", control, 0x301C0, true, nullptr, false, true));
    EXPECT_EQ(dwg.reads.count, 1);
    EXPECT_EQ(dwg.reads.database, &database);
    EXPECT_EQ(dwg.readValue, 64);
    EXPECT_FALSE(dwg.readFlag);
    EXPECT_EQ(dwg.readText, "<null>");
    EXPECT_EQ(dwg.readContent, 0x301C0);
    EXPECT_EQ(dwg.mappedName, "<none>");
    EXPECT_EQ(dwg.readParam, nullptr);
    // The fake adds nothing, so the count of 0 shows that the line added before the read was
    // removed.
    EXPECT_EQ(entitiesInCurrentSpace(database), 0);
    EXPECT_STREQ(control->GetDoc()->KcApDoc()->name(), "plan.dwg");
    // Without resetting, what the drawing holds stays.
    addLine(database, 0);
    EXPECT_TRUE(KyDraw::ReadFile("plan.dxf", control, 0, false, nullptr, false, false));
    EXPECT_EQ(entitiesInCurrentSpace(database), 1);
}

// With a null control, reading, writing and PDF export all refuse, and the fake DWG plug-in counts
// no read and no save.
TEST_F(KyDrawReadFile, RefusedWithoutALiveControl)
{
    KyFakeDwg dwg;
    EXPECT_FALSE(KyDraw::ReadFile("plan.dwg", nullptr, 0, true, nullptr, true, true));
    EXPECT_FALSE(KyDraw::WriteFile("plan.dwg", nullptr, nullptr, true, true));
    // ExprotPdf is the name as the API spells it; it answers 0 here.
    EXPECT_EQ(KyDraw::ExprotPdf(nullptr, "plan.pdf", 0, 0, nullptr, 0), 0);
    EXPECT_EQ(dwg.reads.count + dwg.saves.count, 0);
}

using KyDrawWriteFile = HostShellTest;

// Each file name and the writer it must reach. A true kyweb column means the fake format writer,
// otherwise the fake DWG saver. Upper- and lowercase extensions both match, saveKind is 1 only for
// DXF, and an unknown extension or none at all goes to the DWG saver.
TEST_F(KyDrawWriteFile, TheExtensionChoosesBetweenKywebAndTheDwgPlugIn)
{
    const struct
    {
        const char* name;
        bool kyweb;
        int32_t saveKind;
    } cases[] = {
        {"x.kyweb", true, 0}, {"x.png", true, 0}, {"x.JPG", true, 0},  {"x.pdf", true, 0},
        {"x.svg", true, 0},   {"x.bmp", true, 0}, {"x.dwf", true, 0},  {"x.dwg", false, 0},
        {"x.DXF", false, 1},  {"x.xyz", false, 0}, {"x", false, 0},
    };
    KyOcxObject* control = windowless();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KyFakeFileFormat format;
        KyFakeDwg dwg;
        // engineFolder.file builds a path inside the fixture's folder, so the writes land there.
        const std::string path = engineFolder.file(c.name);
        sutWriteFileParam param;
        // Every case succeeds because the fakes accept the write; the checks below show which one
        // took it.
        EXPECT_TRUE(KyDraw::WriteFile(path.c_str(), control, &param, false, false));
        EXPECT_EQ(format.writes.count, c.kyweb ? 1 : 0);
        EXPECT_EQ(dwg.saves.count, c.kyweb ? 0 : 1);
        if (c.kyweb) {
            EXPECT_EQ(format.writes.fileName, path);
            EXPECT_EQ(format.writeParam, &param);
            EXPECT_EQ(format.writeText, "<null>");
        } else {
            EXPECT_EQ(dwg.saves.fileName, path);
            EXPECT_EQ(dwg.saveKind, c.saveKind);
            // The DWG save uses the engine's default DWG version, not one chosen from the file
            // name.
            EXPECT_EQ(dwg.saveVersion, Ky::getDefaultDwgVersion());
            EXPECT_EQ(dwg.saveData, nullptr);
        }
    }
}

// Saves through the real kyweb writer, once as .kyweb and once as .png, and checks the head of
// each file. Then it empties the drawing and reads the .kyweb back, expecting both lines, the path
// as the name and no pending records.
TEST_F(KyDrawWriteFile, AKywebSaveReadsBackWithItsEntitiesAndIsSnappyCompressedByDefault)
{
    KyOcxObject* control = windowless();
    KcDbDatabase& database = *control->getDatabase();
    addLine(database, 0);
    addLine(database, 1);
    for (const char* name : {"x.kyweb", "x.png"}) {
        SCOPED_TRACE(name);
        const std::string path = engineFolder.file(name);
        ASSERT_TRUE(KyDraw::WriteFile(path.c_str(), control, nullptr, false, false));
        const std::string bytes = fileContents(path);
        // Requiring more than 67 bytes keeps the read of bytes[67] below in range.
        ASSERT_GT(bytes.size(), 67u);
        EXPECT_EQ(bytes.compare(0, 7, "KyWeb10"), 0);
        // Compression kind 2 (snappy) in the flags of the head.
        EXPECT_EQ(uint8_t(bytes[67]) & 0x03, 0x02);
    }
    // Emptying first means the two entities found afterwards came from the file.
    ASSERT_TRUE(KyDraw::NewFile(control));
    ASSERT_EQ(entitiesInCurrentSpace(database), 0);
    const std::string path = engineFolder.file("x.kyweb");
    ASSERT_TRUE(KyDraw::ReadFile(path.c_str(), control, 0x301C0, true, nullptr, false, true));
    EXPECT_EQ(entitiesInCurrentSpace(database), 2);
    EXPECT_STREQ(control->GetDoc()->KcApDoc()->name(), path.c_str());
    EXPECT_FALSE(hasPendingAddOrErase(database));
}

// No fakes are installed, so .xyz, .dxf and .dwg saves fail. Even with the fourth argument true,
// no "_preloading.json" is written next to a failed save.
TEST_F(KyDrawWriteFile, WithoutTheDwgPlugInDwgAndDxfSavesFailAndWriteNoPreloadingFile)
{
    KyOcxObject* control = windowless();
    // PDF export through a live control also answers 0 in this set-up.
    EXPECT_EQ(KyDraw::ExprotPdf(control, engineFolder.file("x.pdf").c_str(), 0, 5, nullptr, 0), 0);
    for (const char* name : {"x.xyz", "x.dxf", "x.dwg"}) {
        SCOPED_TRACE(name);
        const std::string path = engineFolder.file(name);
        EXPECT_FALSE(KyDraw::WriteFile(path.c_str(), control, nullptr, true, false));
        EXPECT_FALSE(KyT::isFileExist(KyStringA(path + "_preloading.json")));
    }
}

// With the fourth argument true, a successful save writes path + "_preloading.json". The digest
// comes from param.text and the references from the set, which comes out as "a.dwg","b.dwg"
// because std::set keeps its names sorted.
TEST_F(KyDrawWriteFile, ASuccessfulSaveWritesThePreloadingFileBesideTheDrawing)
{
    KyOcxObject* control = windowless();
    KyFakeFileFormat format;
    const std::set<std::string> extra{"b.dwg", "a.dwg"};
    sutWriteFileParam param;
    param.text = "0123abcd";
    param.externalReferences = &extra;
    const std::string path = engineFolder.file("x.kyweb");
    ASSERT_TRUE(KyDraw::WriteFile(path.c_str(), control, &param, true, false));
    EXPECT_EQ(fileContents(path + "_preloading.json"),
              R"({"tz":false,"src_file_md5":"0123abcd","images":[],"externalReference":["a.dwg","b.dwg"]})");

    // Without parameters the digest is empty; a failed save writes nothing.
    const std::string second = engineFolder.file("y.kyweb");
    ASSERT_TRUE(KyDraw::WriteFile(second.c_str(), control, nullptr, true, false));
    EXPECT_EQ(fileContents(second + "_preloading.json"),
              R"({"tz":false,"src_file_md5":"","images":[],"externalReference":[]})");
    // The status is changed on the fake that is already installed, so the next write fails.
    format.status = Kcad::ErrorStatus(3259);
    const std::string failed = engineFolder.file("z.kyweb");
    EXPECT_FALSE(KyDraw::WriteFile(failed.c_str(), control, &param, true, false));
    EXPECT_FALSE(KyT::isFileExist(KyStringA(failed + "_preloading.json")));
}

// The save into a missing folder still returns true. WritePreloadingData, called directly for the
// same missing folder, returns false.
TEST_F(KyDrawWriteFile, APreloadingFileThatCannotBeCreatedLeavesTheSaveSuccessful)
{
    KyOcxObject* control = windowless();
    KyFakeFileFormat format;
    const std::string inMissingFolder = engineFolder.file("missing/x.kyweb");
    EXPECT_TRUE(KyDraw::WriteFile(inMissingFolder.c_str(), control, nullptr, true, false));
    EXPECT_FALSE(KyDraw::WritePreloadingData(engineFolder.file("missing/p.json").c_str(), "", control, nullptr));
}

// Build(tz, digest, images, references, extra) cases. Extra names come first in sorted order, then
// the drawing's own names that are not already there: "c.dwg" is added and "a.dwg" is dropped.
// With an empty set or nullptr, the references are kept as given, duplicates included.
TEST(PreloadingJson, ListsTheImagesAndReferencesAHostMustFetchFirst)
{
    const std::set<std::string> extra{"b.dwg", "a.dwg"};
    const std::set<std::string> none;
    const struct
    {
        const char* name;
        std::vector<KyStringA> images;
        std::vector<KyStringA> references;
        const std::set<std::string>* extra;
        const char* expected;
    } cases[] = {
        {"extra names ahead of the drawing's own, each once",
         {},
         {"c.dwg", "a.dwg"},
         &extra,
         R"({"tz":false,"src_file_md5":"m","images":[],"externalReference":["a.dwg","b.dwg","c.dwg"]})"},
        {"no extra names: the drawing's references as they come",
         {},
         {"c.dwg", "a.dwg", "c.dwg"},
         &none,
         R"({"tz":false,"src_file_md5":"m","images":[],"externalReference":["c.dwg","a.dwg","c.dwg"]})"},
        {"the engine's own tz reference is never listed",
         {},
         {"___ky___tz___.dwg", "x/___ky___tz___.dwg"},
         nullptr,
         R"({"tz":false,"src_file_md5":"m","images":[],"externalReference":["x/___ky___tz___.dwg"]})"},
        {"images: file names only, URLs and the engine's OLE images left out",
         {"C:\\pics\\a.png", "/srv/b.jpg", "http://host/c.png", "HTTPS://host/d.png", "plan__kyole__.png",
          "plan__kyole___001.png", "plan__kyole__x.png", "__kyole__ab.png"},
         {},
         nullptr,
         R"({"tz":false,"src_file_md5":"m","images":["a.png","b.jpg","plan__kyole__x.png","__kyole__ab.png"],"externalReference":[]})"},
        {"names are written as JSON text",
         {"q\"uote.png"},
         {"\xE4\xB8\xAD.dwg"},
         nullptr,
         "{\"tz\":false,\"src_file_md5\":\"m\",\"images\":[\"q\\\"uote.png\"],\"externalReference\":[\"\xE4\xB8\xAD.dwg\"]}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case fixes tz as false and the digest as "m"; the last check covers tz true with an
        // empty digest.
        EXPECT_EQ(KyPreloadingJson::Build(false, "m", c.images, c.references, c.extra), c.expected);
    }
    EXPECT_EQ(KyPreloadingJson::Build(true, "", {}, {}, nullptr),
              R"({"tz":true,"src_file_md5":"","images":[],"externalReference":[]})");
}

using KyDrawFonts = HostShellTest;

// Kind 1 prefixes "{big}" and kind 2 prefixes "{font}"; kinds 0 and 7 add nothing, nullptr becomes
// "", and a repeated font is stored again. The list lives in the KyDrawData singleton, so it is
// cleared first.
TEST_F(KyDrawFonts, InitialisationFontsCarryTheirKindPrefix)
{
    std::vector<std::string>& fonts = KyDrawData::instance()->initializationFonts;
    fonts.clear();
    EXPECT_TRUE(KyDraw::AddFontsLoadOnInitialization("hztxt.shx", 1));
    EXPECT_TRUE(KyDraw::AddFontsLoadOnInitialization("simsun.ttf", 2));
    EXPECT_TRUE(KyDraw::AddFontsLoadOnInitialization("txt", 0));
    EXPECT_TRUE(KyDraw::AddFontsLoadOnInitialization(nullptr, 7));
    EXPECT_TRUE(KyDraw::AddFontsLoadOnInitialization("hztxt.shx", 1));
    EXPECT_EQ(fonts, (std::vector<std::string>{"{big}hztxt.shx", "{font}simsun.ttf", "txt", "", "{big}hztxt.shx"}));
}

// Saves a kyweb file with a digest, then asks GetPreloading about it and about a missing file. In
// both cases the answer's fonts are the file's fonts, if any, followed by the initialisation fonts
// not already among them. The text is the digest, or "" when the file cannot be read.
TEST_F(KyDrawFonts, PreloadingAnswersAppendTheInitialisationFontsAlsoWhenTheHeadIsUnreadable)
{
    KyOcxObject* control = windowless();
    const std::string path = engineFolder.file("x.kyweb");
    const std::set<std::string> extra{"b.dwg"};
    sutWriteFileParam param;
    param.text = "digest";
    param.externalReferences = &extra;
    ASSERT_TRUE(KyDraw::WriteFile(path.c_str(), control, &param, false, false));
    std::vector<KyStringA> fileFonts, fileImages;
    ASSERT_TRUE(KyDraw::GetTheFontsUse(path.c_str(), fileFonts));
    EXPECT_TRUE(KyDraw::GetTheImageUse(path.c_str(), fileImages));
    // A missing file gives false from GetTheFontsUse.
    EXPECT_FALSE(KyDraw::GetTheFontsUse(engineFolder.file("none.kyweb").c_str(), fileFonts));

    EXPECT_TRUE(KyDraw::AddFontsLoadOnInitialization("hztxt.shx", 1));
    EXPECT_TRUE(KyDraw::AddFontsLoadOnInitialization("simsun.ttf", 2));
    const struct
    {
        const char* name;
        std::string file;
        bool read;
    } cases[] = {{"a readable file", path, true}, {"no file", engineFolder.file("none.kyweb"), false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<KyStringA> fonts, images, references, embedded;
        KyStringA text;
        EXPECT_EQ(KyDraw::GetPreloading(c.file.c_str(), fonts, images, references, text, embedded), c.read);
        // The file lists the drawing's own fonts: an initialisation font it
        // lists already is not added a second time.
        std::vector<KyStringA> expected = c.read ? fileFonts : std::vector<KyStringA>();
        for (const char* font : {"{big}hztxt.shx", "{font}simsun.ttf"})
            if (std::find(expected.begin(), expected.end(), KyStringA(font)) == expected.end())
                expected.emplace_back(font);
        EXPECT_EQ(fonts, expected);
        EXPECT_EQ(text, KyStringA(c.read ? "digest" : ""));
    }
}

// A name starting with "{font}" is asked of the TrueType manager with the prefix removed. Any
// other name goes to the SHX manager, with a leading "{big}" removed.
TEST_F(KyDrawFonts, TheKindPrefixChoosesTheFontManagerAsked)
{
    // The TrueType manager holds its default font as loaded; the SHX manager
    // holds no font but answers true for an empty name.
    const std::string trueType = Ky::getDefaultTrueTypeFontFile();
    const struct
    {
        std::string name;
        bool loaded;
    } cases[] = {
        {"{font}" + trueType, true},
        {trueType, false},           // asked of the SHX manager
        {"{big}" + trueType, false}, // likewise, without the prefix
        {"{big}", true},             // the SHX manager asked about ""
        {"{font}", false},           // the TrueType manager asked about ""
        {"hztxt.shx", false},
        {"{big}hztxt.shx", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KyDraw::isAlreadyNetworkLoaded(c.name.c_str()), c.loaded) << c.name;
}

// LoadFonts returns without calling the callback, at least not before it returns.
TEST_F(KyDrawFonts, LoadingFontsDoesNothingAndNeverCallsBack)
{
    bool called = false;
    KyDraw::LoadFonts({"a.shx"}, [&](bool) { called = true; });
    EXPECT_FALSE(called);
}

// A second write replaces the first file's text. A missing file or a nullptr path reads as "", and
// a write into a folder that does not exist returns false.
TEST(KyDrawPaths, TextFilesRoundTripAndMissingOnesReadEmpty)
{
    ScratchFolder folder;
    const std::string path = folder.file("t.json");
    EXPECT_TRUE(KyDraw::WriteTextFile(path.c_str(), "{\"a\":1}"));
    EXPECT_EQ(KyDraw::ReadTextFile(path.c_str()), "{\"a\":1}");
    EXPECT_TRUE(KyDraw::WriteTextFile(path.c_str(), "x"));
    EXPECT_EQ(KyDraw::ReadTextFile(path.c_str()), "x");
    EXPECT_EQ(KyDraw::ReadTextFile(folder.file("none").c_str()), "");
    EXPECT_EQ(KyDraw::ReadTextFile(nullptr), "");
    EXPECT_FALSE(KyDraw::WriteTextFile(folder.file("no/such/t.json").c_str(), "x"));
}
