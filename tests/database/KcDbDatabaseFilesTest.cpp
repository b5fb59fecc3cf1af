/*
 * Checks how a database reads and writes files through plug-ins faked by the files fixture. It
 * covers which of the DWG, DXF or second DWG reader a read picks from the extension, the priority
 * setting and the registered plug-ins. It also covers the options passed to the plug-ins, the
 * fresh contents and reactor calls a read brings, and how the document is named after reads and
 * saves. Database bounds and ReInit are checked too. Most tests end with expectSettled, and any
 * test that changes the engine-wide priority puts it back to 0.
 */
#include "KyFilesFixture.h"

#include "KcDbExternalReferencesDatabaseManager.h"
#include "KyDatabaseBound.h"
#include "editor/KyArxSettings.h"

namespace
{
// Bit set of fake plug-ins to register for one case, combined with |.
enum PlugIns
{
    kNone = 0,
    kDwg = 1,
    kDxf = 2,
    kSecond = 4,
};

enum class Reader
{
    None,
    Dwg,
    Dxf,
    Second,
};

// One row of the reader table. The inputs are the file name, the priority, which plug-ins exist
// and what they all return. The expected outputs are the reader called, the status, the error log
// line and the document name.
struct ReaderChoice
{
    const char* fileName;
    int32_t priority;
    int plugIns;
    int answer; // what every registered reader answers
    Reader expected;
    int status;
    const char* logLine; // "" for none
    const char* documentName;
};

// Gives each reader a printable name, so a mismatch shows which reader was called.
const char* readerName(Reader reader)
{
    switch (reader) {
    case Reader::Dwg:
        return "dwg";
    case Reader::Dxf:
        return "dxf";
    case Reader::Second:
        return "second";
    default:
        return "none";
    }
}
} // namespace

// Priority 0 reads with the DWG plug-in even for .dxf, 1 sends .dxf to the DXF plug-in, and 2
// prefers the second reader. At 4, .dxf goes to DXF but .dwg gets no reader and 3 with no log.
// Extensions match regardless of case. A null or empty name calls nothing and returns 0. At
// priority 0 to 2 a missing or failing reader logs one error line naming the reader call. The
// document name is empty whenever no reader succeeds.
TEST_F(DatabaseFilesTest, ReaderChoiceFollowsPriorityAndRegisteredPlugins)
{
    const ReaderChoice cases[] = {
        {"a.dxf", 0, kDwg | kDxf, 0, Reader::Dwg, 0, "", "a.dxf"},
        {"a.dxf", 1, kDwg | kDxf, 0, Reader::Dxf, 0, "", "a.dxf"},
        {"a.dwg", 2, kSecond, 0, Reader::Second, 0, "", "a.dwg"},
        {"a.dwg", 2, kDwg | kSecond, 0, Reader::Second, 0, "", "a.dwg"},
        {"a.dwg", 0, kDwg | kSecond, 0, Reader::Dwg, 0, "", "a.dwg"},
        {"a.dwg", 1, kDxf | kSecond, 0, Reader::Second, 0, "", "a.dwg"},
        {"a.dxf", 2, kDwg | kDxf | kSecond, 0, Reader::Second, 0, "", "a.dxf"},
        {"a.dxf", 4, kDwg | kDxf, 0, Reader::Dxf, 0, "", "a.dxf"},
        {"A.DXF", 0, kDxf | kSecond, 0, Reader::Dxf, 0, "", "A.DXF"},
        {"a.dwg", 4, kDwg, 0, Reader::None, 3, "", ""},
        {"a.dwg", 4, kNone, 0, Reader::None, 3, "", ""},
        {nullptr, 0, kDwg | kDxf | kSecond, 0, Reader::None, 0, "", ""},
        {"", 0, kDwg | kDxf | kSecond, 0, Reader::None, 0, "", ""},
        {"a.dwg", 0, kNone, 0, Reader::None, 3, "readDwgFile error:3,a.dwg", ""},
        {"a.dwg", 0, kDxf, 0, Reader::None, 3, "readDwgFile error:3,a.dwg", ""},
        {"a.dwg", 0, kDwg, 5, Reader::Dwg, 5, "readDwgFile error:5,a.dwg", ""},
        {"a.dxf", 1, kDxf, 3, Reader::Dxf, 3, "readDxfFile error:3,a.dxf", ""},
        {"a.dwg", 2, kSecond, 7, Reader::Second, 7, "readDwgFile2 error:7,a.dwg", ""},
    };
    for (const ReaderChoice& c : cases) {
        SCOPED_TRACE(std::string(c.fileName ? c.fileName : "<null>") + " priority " + std::to_string(c.priority) +
                     " plug-ins " + std::to_string(c.plugIns));
        // A fake exists only for the bits set in plugIns, and each one lives for just this case.
        std::unique_ptr<KyFakeDwg> dwg(c.plugIns & kDwg ? new KyFakeDwg(Kcad::ErrorStatus(c.answer)) : nullptr);
        std::unique_ptr<KyFakeDxf> dxf(c.plugIns & kDxf ? new KyFakeDxf(c.answer) : nullptr);
        std::unique_ptr<KyFakeSecondDwgReader> second(c.plugIns & kSecond ? new KyFakeSecondDwgReader(c.answer)
                                                                          : nullptr);
        Ky::SetPriorityDwgDxfLib(c.priority);
        // The name is reset to old.dwg each time, so a read that keeps, replaces or clears it can
        // be told apart.
        document->SetFileName("old.dwg");
        markInUse();
        CapturedLog log;

        EXPECT_EQ(database->readDwgFile(c.fileName, 0, false, nullptr, 0, nullptr), c.status);

        // At most one fake may be called. The sum check catches a read that tried two plug-ins.
        const int calls[] = {dwg ? dwg->reads.count : 0, dxf ? dxf->reads.count : 0,
                             second ? second->reads.count : 0};
        Reader called = Reader::None;
        if (calls[0])
            called = Reader::Dwg;
        if (calls[1])
            called = Reader::Dxf;
        if (calls[2])
            called = Reader::Second;
        EXPECT_EQ(calls[0] + calls[1] + calls[2], called == Reader::None ? 0 : 1);
        EXPECT_STREQ(readerName(called), readerName(c.expected));
        EXPECT_STREQ(document->name(), c.documentName);
        expectSettled();
        const auto lines = log.lines();
        // An empty logLine means the case must log nothing.
        if (*c.logLine) {
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_EQ(lines[0].first, "error");
            EXPECT_EQ(lines[0].second, c.logLine);
        } else {
            EXPECT_TRUE(lines.empty());
        }
    }
    Ky::SetPriorityDwgDxfLib(0);
}

// The DWG plug-in receives every argument, with the name mapper applied to a probe name to give
// PROBE, and a null read parameter. The DXF plug-in, reached at priority 1, is checked only for
// the database and file name, and its read runs with calledFromRead set.
TEST_F(DatabaseFilesTest, OnlyTheDwgPluginReceivesTheReadOptions)
{
    KyFakeDwg dwg;
    KyFakeDxf dxf;
    const auto upper = [](const KyStringA& name) {
        KyStringA copy(name);
        copy.MakeUpper();
        return copy;
    };
    EXPECT_EQ(database->readDwgFile("plan.dwg", 42, true, "pw", 0x301C2, upper), Kcad::eOk);
    EXPECT_EQ(dwg.reads.database, database.get());
    EXPECT_EQ(dwg.reads.fileName, "plan.dwg");
    EXPECT_EQ(dwg.readValue, 42);
    EXPECT_TRUE(dwg.readFlag);
    EXPECT_EQ(dwg.readText, "pw");
    EXPECT_EQ(dwg.readContent, 0x301C2);
    EXPECT_EQ(dwg.mappedName, "PROBE");
    EXPECT_EQ(dwg.readParam, nullptr);

    Ky::SetPriorityDwgDxfLib(1);
    EXPECT_EQ(database->readDwgFile("plan.dxf", 42, true, "pw", 0x301C2, upper), Kcad::eOk);
    Ky::SetPriorityDwgDxfLib(0);
    EXPECT_EQ(dxf.reads.database, database.get());
    EXPECT_EQ(dxf.reads.fileName, "plan.dxf");
    EXPECT_TRUE(dxf.reads.flags.calledFromRead);
}

// Each replacing read calls the ReInit reactor once. After the DWG read the count is 2, and the
// own-format reader already sees 3 while it runs, which is still the count afterwards.
// imp()->readKyFile with false reads into the database as it is, so neither count moves.
TEST_F(DatabaseFilesTest, ReadsFillAFreshDatabaseAndTellTheReactors)
{
    KyReInitReactor reactor;
    database->addReactor(&reactor);
    KyFakeDwg dwg;
    KyFakeFileFormat file;
    int countSeenByReader = 0;
    file.onRead = [&](KcDbDatabase* db, const char*) {
        countSeenByReader = db->getImpDatabase()->getCount();
        return Kcad::eOk;
    };

    EXPECT_EQ(database->readDwgFile("a.dwg", 0, false, nullptr, 0, nullptr), Kcad::eOk);
    EXPECT_EQ(imp()->getCount(), 2);
    EXPECT_EQ(reactor.count, 1);
    EXPECT_EQ(database->readKyFile("a.kyweb", nullptr, nullptr), Kcad::eOk);
    EXPECT_EQ(imp()->getCount(), 3);
    EXPECT_EQ(countSeenByReader, 3);
    EXPECT_EQ(reactor.count, 2);
    // The forms that do not replace the contents read into the database as it is.
    EXPECT_EQ(imp()->readKyFile("b.kyweb", nullptr, false, nullptr), Kcad::eOk);
    EXPECT_EQ(imp()->getCount(), 3);
    EXPECT_EQ(reactor.count, 2);
    database->removeReactor(&reactor);
}

// readKyFile names the document after the file even when it fails, unlike readDwgFile. A failure
// writes one debug line in the form shown, and on success the text and user data reach the reader
// unchanged.
TEST_F(DatabaseFilesTest, OwnFormatReadNamesTheDocumentWhateverTheResult)
{
    {
        CapturedDebugOutput debug;
        EXPECT_EQ(database->readKyFile("a.kyweb", nullptr, nullptr), Kcad::eInvalidInput);
        ASSERT_EQ(debug.lines().size(), 1u);
        EXPECT_EQ(debug.lines()[0], "readKyFile error:3,a.kyweb");
        EXPECT_STREQ(document->name(), "a.kyweb");
        expectSettled();
    }
    {
        KyFakeFileFormat file;
        int user = 0;
        markInUse();
        CapturedDebugOutput debug;
        EXPECT_EQ(database->readKyFile("b.kyweb", "text", &user), Kcad::eOk);
        EXPECT_TRUE(debug.lines().empty());
        EXPECT_EQ(file.readText, "text");
        EXPECT_EQ(file.readUserData, &user);
        EXPECT_STREQ(document->name(), "b.kyweb");
        expectSettled();
    }
    {
        // A null name is reported as an empty one.
        CapturedDebugOutput debug;
        EXPECT_EQ(database->readKyFile(nullptr, nullptr, nullptr), Kcad::eInvalidInput);
        ASSERT_EQ(debug.lines().size(), 1u);
        EXPECT_EQ(debug.lines()[0], "readKyFile error:3,");
        EXPECT_STREQ(document->name(), "");
    }
}

// With no document, a failed own-format read writes no debug line.
TEST_F(DatabaseFilesTest, OwnFormatReadFailureWithoutADocumentIsSilent)
{
    imp()->SetDocument(nullptr);
    markInUse();
    CapturedDebugOutput debug;
    EXPECT_EQ(database->readKyFile("a.kyweb", nullptr, nullptr), Kcad::eInvalidInput);
    EXPECT_TRUE(debug.lines().empty());
    expectSettled();
}

// Saving into a buffer needs both the buffer and the length pointer, and it keeps the old document
// name. With either one missing, the save goes to the file and the document is renamed new.dwg.
TEST_F(DatabaseFilesTest, SaveAsNamesTheDocumentUnlessItSavesToABuffer)
{
    unsigned char* buffer = nullptr;
    int32_t length = 0;
    const struct
    {
        unsigned char** buffer;
        int32_t* length;
        const char* documentName;
    } cases[] = {
        {&buffer, &length, "old.dwg"},
        {nullptr, nullptr, "new.dwg"},
        {&buffer, nullptr, "new.dwg"},
        {nullptr, &length, "new.dwg"},
    };
    KyFakeDwg dwg;
    int data = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.documentName);
        document->SetFileName("old.dwg");
        markInUse();
        EXPECT_EQ(database->saveAs("new.dwg", &data, "t", KcDb::KcDbDwgVersion(3), KcDb::SaveType(1), c.buffer,
                                   c.length),
                  Kcad::eOk);
        EXPECT_STREQ(document->name(), c.documentName);
        expectSettled();
    }
    // The fake writer is called in all four cases and leaves the caller's buffer and length
    // untouched.
    EXPECT_EQ(dwg.saves.count, 4);
    EXPECT_EQ(dwg.saves.database, database.get());
    EXPECT_EQ(dwg.saveData, &data);
    EXPECT_EQ(dwg.saveVersion, 3);
    EXPECT_EQ(buffer, nullptr);
    EXPECT_EQ(length, 0);
}

// With no writer registered, both save forms return eInvalidInput, and a failing writer's status
// is returned unchanged. Afterwards the database still reports itself modified with dirty layer
// and linetype state, and the document keeps its old name.
TEST_F(DatabaseFilesTest, FailedSavesChangeNothing)
{
    document->SetFileName("old.dwg");
    EXPECT_EQ(database->saveAs("new.dwg", nullptr, nullptr, KcDb::KcDbDwgVersion(0), KcDb::SaveType(0), nullptr,
                               nullptr),
              Kcad::eInvalidInput);
    {
        KyFakeDwg dwg(Kcad::ErrorStatus(5));
        EXPECT_EQ(database->saveAs("new.dwg", nullptr, nullptr, KcDb::KcDbDwgVersion(0), KcDb::SaveType(0), nullptr,
                                   nullptr),
                  5);
    }
    EXPECT_EQ(database->writeKyFile("new.kyweb", KcDb::KcDbKygVersion(0), nullptr, 0, 0, false, nullptr, nullptr),
              Kcad::eInvalidInput);
    {
        KyFakeFileFormat file(Kcad::ErrorStatus(6));
        EXPECT_EQ(database->writeKyFile("new.kyweb", KcDb::KcDbKygVersion(0), nullptr, 0, 0, false, nullptr, nullptr),
                  6);
    }
    EXPECT_TRUE(database->isModifyed());
    EXPECT_TRUE(imp()->isDirtyLayerState());
    EXPECT_TRUE(imp()->isDirtyLineTypeState());
    EXPECT_STREQ(document->name(), "old.dwg");
}

// With no current space, writeKyFile passes no extents. Once the current space holds an entity,
// that entity's box from -1, 2 to 3, 5 is passed as the extents. The text, flag, hash and user
// data reach the writer unchanged.
TEST_F(DatabaseFilesTest, WriteKyFilePassesTheCurrentSpaceBoxOrNone)
{
    KyFakeFileFormat file;
    int user = 0;
    EXPECT_EQ(database->writeKyFile("a.kyweb", KcDb::KcDbKygVersion(2), "text", 9, -5, true, &user, nullptr),
              Kcad::eOk);
    EXPECT_FALSE(file.hadExtents);
    EXPECT_EQ(file.writeHash, -5);
    EXPECT_EQ(file.writeText, "text");
    EXPECT_TRUE(file.writeFlag);
    EXPECT_EQ(file.writeUserData, &user);
    EXPECT_STREQ(document->name(), "a.kyweb");
    expectSettled();

    const KcDbObjectId space = ensureCurrentSpace(*database);
    appendTo(space, new KyFilesBoxEntity(KcGePoint3d(-1, 2, 0), KcGePoint3d(3, 5, 0)));
    EXPECT_EQ(database->writeKyFile("b.kyweb", KcDb::KcDbKygVersion(2), nullptr, 0, 0, false, nullptr, nullptr),
              Kcad::eOk);
    ASSERT_TRUE(file.hadExtents);
    EXPECT_EQ(file.writtenExtents.minPoint(), KcGePoint3d(-1, 2, 0));
    EXPECT_EQ(file.writtenExtents.maxPoint(), KcGePoint3d(3, 5, 0));
}

// GetKcDbDatabaseBound zeroes all six outputs whenever it returns false: for a null database, an
// empty space, or an id that is not a block table record. The outputs are filled with 7 first so
// the zeroing is visible.
TEST_F(DatabaseFilesTest, DatabaseBoundOfASpaceWithoutExtentsIsFalseAndZero)
{
    double v[6] = {7, 7, 7, 7, 7, 7};
    EXPECT_FALSE(Ky::GetKcDbDatabaseBound(nullptr, v[0], v[1], v[2], v[3], v[4], v[5], KcDbObjectId::kNull));
    for (double value : v)
        EXPECT_EQ(value, 0.0);
    const KcDbObjectId space = ensureCurrentSpace(*database);
    std::fill(v, v + 6, 7.0);
    EXPECT_FALSE(Ky::GetKcDbDatabaseBound(database.get(), v[0], v[1], v[2], v[3], v[4], v[5], KcDbObjectId::kNull));
    for (double value : v)
        EXPECT_EQ(value, 0.0);

    const KcDbObjectId block = ensureBlock(*database, "B");
    appendTo(block, new KyFilesBoxEntity(KcGePoint3d(1, 1, 0), KcGePoint3d(2, 4, 0)));
    // A named space is read, the current one is not asked.
    EXPECT_TRUE(Ky::GetKcDbDatabaseBound(database.get(), v[0], v[1], v[2], v[3], v[4], v[5], block));
    // v[1] and v[4] take the 1 and the 4 from the box placed in block B.
    EXPECT_EQ(v[1], 1.0);
    EXPECT_EQ(v[4], 4.0);
    EXPECT_FALSE(Ky::GetKcDbDatabaseBound(database.get(), v[0], v[1], v[2], v[3], v[4], v[5], space));
    // An id that names no block table record has no bounds.
    EXPECT_FALSE(Ky::GetKcDbDatabaseBound(database.get(), v[0], v[1], v[2], v[3], v[4], v[5], imp()->ownId()));
    EXPECT_EQ(v[4], 0.0);
}

// Both calls return eNotApplicable yet rebuild the contents to a count of 2. The first call
// reports once to the ReInit reactor and leaves the result value at 77.
TEST_F(DatabaseFilesTest, ReadDwfFileGivesNotApplicableAndFreshContents)
{
    KyReInitReactor reactor;
    database->addReactor(&reactor);
    uint32_t result = 77;
    EXPECT_EQ(imp()->readDwfFile("a.dwf", true, &result, true), Kcad::eNotApplicable);
    EXPECT_EQ(imp()->getCount(), 2);
    EXPECT_EQ(reactor.count, 1);
    EXPECT_EQ(result, 77u);
    expectSettled();
    markInUse();
    EXPECT_EQ(imp()->readDwfFile(nullptr, false, nullptr, false), Kcad::eNotApplicable);
    EXPECT_EQ(imp()->getCount(), 2);
    expectSettled();
    database->removeReactor(&reactor);
}

// After the refused read the model space and block table exist, and the current space is the model
// space.
TEST_F(DatabaseFilesTest, ReadDwfFileLeavesTheDefaultDrawing)
{
    // Holds once the default contents are built by the database itself.
    EXPECT_EQ(imp()->readDwfFile("a.dwf", false, nullptr, true), Kcad::eNotApplicable);
    EXPECT_TRUE(database->modelSpace().isValid());
    EXPECT_TRUE(database->blockTableId().isValid());
    EXPECT_TRUE(database->currentSpaceId() == database->modelSpace());
}

// ReInit rebuilds the contents before telling reactors: the check runs inside the reactor call and
// already finds a count of 2, a valid own id and an id list. The document and the external
// references manager survive the rebuild, and the reactor stays registered for a second ReInit.
TEST_F(DatabaseFilesTest, ReInitTellsEachReactorOnceAfterTheNewContentsExist)
{
    KyReInitReactor reactor;
    bool contentsThere = false;
    reactor.check = [&] {
        contentsThere = imp()->getCount() == 2 && imp()->ownId().isValid() && imp()->GetIdList() != nullptr;
    };
    database->addReactor(&reactor);
    KcDbExternalReferencesDatabaseManager references;
    // The references manager lives on this stack frame, so it is detached again at the end of the
    // test.
    imp()->InitKcDbExternalReferencesDatabaseManager(&references);

    database->ReInit();

    EXPECT_EQ(reactor.count, 1);
    EXPECT_TRUE(contentsThere);
    EXPECT_EQ(imp()->getCount(), 2);
    EXPECT_TRUE(imp()->ownId().isValid());
    EXPECT_EQ(imp()->GetDocument(), document.get());
    EXPECT_EQ(database->getKcDbExternalReferencesDatabaseManager(), &references);
    expectSettled();
    // Still registered.
    reactor.check = nullptr;
    database->ReInit();
    EXPECT_EQ(reactor.count, 2);
    database->removeReactor(&reactor);
    imp()->InitKcDbExternalReferencesDatabaseManager(nullptr);
}
