/*
 * Tests the host application services of a document. They cover the undo setting of its database,
 * how its layout and external-reference managers are tied to that database, and the cache of
 * referenced drawings that the reference manager reads through the fetch registry. They also cover
 * emptying that cache when the document's drawing is replaced, the active document's services, and
 * iterating a referencing block over the referenced drawing. The fixture's fake format reads a
 * file only if it starts with kReadableMark, then runs fillDrawing when one is set.
 * registerReference writes the local file and registers it under "refs/" plus the bare name.
 * readDatabase is later called with that bare name.
 */
#include "KyFilesFixture.h"

#include <thread>

#include "CSetEnableRecordUndo.h"
#include "KcDbBlockTableRecordImp.h"
#include "KcDbBlockTableRecordIterator.h"
#include "KcDbExternalReferencesDatabaseManager.h"
#include "KcDbHostApplicationServices.h"
#include "KcDbLayoutManager.h"
#include "KernelData.h"
#include "KyDocArx.h"
#include "KyFetchFileManager.h"
#include "KyFetchRegistrar.h"
#include "KyUndo.h"
#include "editor/KyArxSettings.h"

namespace
{
// A file holding just this mark reads as an empty drawing, unless fillDrawing adds to it.
const char kReadableMark[] = "KYTEST";

} // namespace

// A started engine, the host application services of one document, and a
// file format that reads files starting with kReadableMark and refuses others.
class HostServicesTest : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        services.reset(new KcDbHostApplicationServices());
        format.reset(new KyFakeFileFormat());
        format->onRead = [this](KcDbDatabase* database, const char* path) {
            // rfind with position 0 only matches at the start, so this is a starts-with test; any
            // other content fails with eInvalidInput.
            if (fileContents(path).rfind(kReadableMark, 0) != 0)
                return Kcad::eInvalidInput;
            return fillDrawing ? fillDrawing(*database) : Kcad::eOk;
        };
    }
    void TearDown() override
    {
        // Released in reverse order of SetUp, and before the fetch file manager singleton and the
        // engine are torn down.
        format.reset();
        services.reset();
        KyFetchFileManager::destroyInstance();
        EngineTest::TearDown();
    }

    // A local file registered for the reference name.
    void registerReference(const char* name, const std::string& contents)
    {
        folder.write(std::string("local_") + name, contents);
        // The key is "refs/" plus the name, and the value is the full path of the local file; the
        // read later reports that path as its fileName.
        KyFetchRegistrar::add(KyStringA("refs/") + name, KyStringA(folder.file(std::string("local_") + name)));
    }
    KcDbExternalReferencesDatabaseManager& references() const { return *services->externalReferencesDatabaseManager(); }

    ScratchFolder folder;
    std::unique_ptr<KcDbHostApplicationServices> services;
    std::unique_ptr<KyFakeFileFormat> format;
    // When empty, a readable file leaves the new database as the read found it and the read
    // answers eOk.
    std::function<Kcad::ErrorStatus(KcDbDatabase&)> fillDrawing;
};

TEST_F(HostServicesTest, DocumentDatabaseTakesTheEngineUndoSetting)
{
    // The engine starts with undo off, so the document database does not record.
    EXPECT_FALSE(services->workingDatabase()->undoController()->IsRecordUndo());
    Ky::SetIsEnableUndo(true);
    // After SetIsEnableUndo(true), a database made by new host services records undo, but a plain
    // KcDbDatabase still does not.
    KcDbHostApplicationServices recording;
    KcDbDatabase standalone;
    EXPECT_TRUE(recording.workingDatabase()->undoController()->IsRecordUndo());
    EXPECT_FALSE(standalone.undoController()->IsRecordUndo());
    EXPECT_FALSE(CSetEnableRecordUndo::IsRecordUndoForNewDatabase());
    {
        // The setting belongs to the thread that holds the guard.
        CSetEnableRecordUndo guard;
        // Starts true, so the false seen after join can only come from the other thread's
        // database.
        bool otherThreadRecords = true;
        std::thread other([&] {
            KcDbDatabase database;
            otherThreadRecords = database.undoController()->IsRecordUndo();
        });
        other.join();
        EXPECT_FALSE(otherThreadRecords);
        KcDbDatabase inside;
        EXPECT_TRUE(inside.undoController()->IsRecordUndo());
    }
    // Turns the engine setting back off so later tests start without undo.
    Ky::SetIsEnableUndo(false);
}

TEST_F(HostServicesTest, ServicesTieTheirPartsToTheDatabase)
{
    KcDbDatabase* database = services->workingDatabase();
    ASSERT_NE(database, nullptr);
    EXPECT_EQ(services->layoutManager()->database(), database);
    EXPECT_EQ(database->getKcDbExternalReferencesDatabaseManager(), services->externalReferencesDatabaseManager());
    EXPECT_EQ(database->getImpDatabase()->getKcDbExternalReferencesDatabaseManager(),
              services->externalReferencesDatabaseManager());
}

TEST_F(HostServicesTest, AReferenceIsReadOnceAndCachedUnderItsExactName)
{
    registerReference("a", kReadableMark);
    // The first read goes through the fake format. The second read returns the same pointer with
    // no further read.
    KcDbDatabase* first = references().readDatabase("a");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(references().readDatabase("a"), first);
    EXPECT_EQ(format->reads.count, 1);
    EXPECT_EQ(format->reads.database, first);
    EXPECT_EQ(format->reads.fileName, folder.file("local_a"));
    EXPECT_EQ(references().getDatabase("a"), first);
    // A freshly read reference is not marked modified.
    EXPECT_FALSE(first->isModifyed());

    // The registry finds the file for "A" as well, but the cache keeps it apart.
    KcDbDatabase* upper = references().readDatabase("A");
    ASSERT_NE(upper, nullptr);
    EXPECT_NE(upper, first);
    EXPECT_EQ(format->reads.count, 2);
    EXPECT_EQ(references().getDatabase("A"), upper);
}

TEST_F(HostServicesTest, NamesTheRegistryDoesNotKnowGiveNullAndCacheNothing)
{
    registerReference("a", kReadableMark);
    // An unregistered name, the empty name and a null pointer each give null, and none reaches the
    // file format.
    for (const char* name : {"b", "", static_cast<const char*>(nullptr)}) {
        SCOPED_TRACE(name ? name : "<null>");
        EXPECT_EQ(references().readDatabase(name), nullptr);
        EXPECT_EQ(references().getDatabase(name), nullptr);
    }
    EXPECT_EQ(format->reads.count, 0);
}

TEST_F(HostServicesTest, AnUnreadableReferenceGivesADefaultDatabaseAndOneMessage)
{
    registerReference("a", "not a drawing");
    CapturedDebugOutput debug;
    // The read fails, yet a database comes back and is cached, so the second call returns it
    // without a second read or message.
    KcDbDatabase* database = references().readDatabase("a");
    ASSERT_NE(database, nullptr);
    EXPECT_EQ(references().readDatabase("a"), database);
    ASSERT_EQ(debug.lines().size(), 1u);
    EXPECT_EQ(debug.lines()[0], "Ky:ReadExternalRefere readKyFile Failed:a");
    EXPECT_EQ(format->reads.count, 1);
    // Built, then rebuilt by the read.
    EXPECT_EQ(database->getImpDatabase()->getCount(), 2);
    EXPECT_FALSE(database->isModifyed());
}

TEST_F(HostServicesTest, AnUnreadableReferenceHoldsTheDefaultDrawing)
{
    // Holds once the default contents are built by the database itself.
    registerReference("a", "not a drawing");
    KcDbDatabase* database = references().readDatabase("a");
    ASSERT_NE(database, nullptr);
    EXPECT_TRUE(database->modelSpace().isValid());
    EXPECT_TRUE(database->blockTableId().isValid());
}

TEST_F(HostServicesTest, ReplacingTheDocumentDrawingEmptiesTheCache)
{
    registerReference("a", kReadableMark);
    // Each replacement empties the cache, so every pass reads "a" afresh.
    KyFakeDwg dwg;
    const std::function<void()> replacements[] = {
        [this] { services->workingDatabase()->ReInit(); },
        [this] { services->workingDatabase()->readKyFile("other.kyweb", nullptr, nullptr); },
        [this] { services->workingDatabase()->readDwgFile("other.dwg", 0, false, nullptr, 0, nullptr); },
        [this] { services->workingDatabase()->getImpDatabase()->readDwfFile("other.dwf", false, nullptr, true); },
    };
    for (const auto& replace : replacements) {
        // Reads "a" again here, because the previous pass's replacement emptied the cache.
        ASSERT_NE(references().readDatabase("a"), nullptr);
        replace();
        EXPECT_EQ(references().getDatabase("a"), nullptr);
    }
    // The reference was read afresh each time; one more read is the document's own.
    EXPECT_EQ(format->reads.count, 4 + 1);
}

TEST_F(HostServicesTest, ActiveDocumentGivesItsServices)
{
    // No active document is set, so no services are found.
    EXPECT_EQ(Ky::kcdbHostApplicationServices(), nullptr);
    KyDocArx document;
    Ky::SetKernelActiveDoc(&document);
    EXPECT_EQ(Ky::kcdbHostApplicationServices(), &document.AppServices());
    EXPECT_EQ(document.AppServices().workingDatabase(), &document.DataBase());
    // The database links back to the document's KcApDoc.
    EXPECT_EQ(document.DataBase().GetDocument(), document.KcApDoc());
    // Clearing the active document restores the null answer, leaving the global state as the test
    // found it.
    Ky::SetKernelActiveDoc(nullptr);
    EXPECT_EQ(Ky::kcdbHostApplicationServices(), nullptr);
}

// A referencing document whose referenced drawing "part.dwg.kyweb" has one
// entity in "*Model_Space" and one in the block "B".
class ExternalReferenceTest : public HostServicesTest
{
protected:
    void SetUp() override
    {
        HostServicesTest::SetUp();
        registerReference("part.dwg.kyweb", kReadableMark);
        // Every drawing the fake format reads gets one entity in "*Model_Space" and one in "B";
        // the ids are kept for the tests to compare.
        fillDrawing = [this](KcDbDatabase& drawing) {
            modelEntity = appendTo(ensureBlock(drawing, "*Model_Space"), new KcDbEntity());
            blockEntity = appendTo(ensureBlock(drawing, "B"), new KcDbEntity());
            return Kcad::eOk;
        };
        referencingBlock = ensureBlock(*services->workingDatabase(), "XREF");
        // The test below finds the cache under "part.dwg.kyweb": the folder is dropped and
        // ".kyweb" is appended.
        setPath(referencingBlock, "xref\\part.dwg");
    }

    static void setPath(const KcDbObjectId& blockId, const char* path)
    {
        KcDbObjectPointer<KcDbBlockTableRecord> block(blockId, KcDb::kForWrite);
        // ASSERT_EQ in a static void helper only returns from setPath.
        ASSERT_EQ(block.m_openStatus, Kcad::eOk);
        block.m_pObject->setPathName(path);
    }

    // The status, and the ids the iterator visits (it is deleted).
    Kcad::ErrorStatus iterate(const KcDbObjectId& blockId, const char* blockName, std::vector<KcDbObjectId>& ids,
                              KcDbDatabase* database = nullptr)
    {
        KcDbObjectPointer<KcDbBlockTableRecord> block(blockId, KcDb::kForRead);
        EXPECT_EQ(block.m_openStatus, Kcad::eOk);
        // Set to a non-null value so that, on failure, the check below proves
        // NewExternalReferenceIterator itself set it to nullptr. On success the call replaces it.
        KcDbBlockTableRecordIterator* iterator = reinterpret_cast<KcDbBlockTableRecordIterator*>(1);
        const Kcad::ErrorStatus status = block.m_pObject->getBlockTableRecordImp()->NewExternalReferenceIterator(
            iterator, true, true, blockName, database);
        if (status != Kcad::eOk) {
            EXPECT_EQ(iterator, nullptr);
            return status;
        }
        // Each id the iterator visits is appended to the caller's ids without clearing them first.
        for (; !iterator->done(); iterator->step(true, true)) {
            KcDbObjectId id;
            iterator->getEntityId(id);
            ids.push_back(id);
        }
        // The caller owns the iterator from NewExternalReferenceIterator.
        delete iterator;
        return status;
    }

    KcDbObjectId referencingBlock;
    KcDbObjectId modelEntity;
    KcDbObjectId blockEntity;
};

TEST_F(ExternalReferenceTest, IteratesTheModelSpaceOfTheReferencedDrawing)
{
    std::vector<KcDbObjectId> ids;
    // A null block name walks the referenced drawing's model space. The first iteration reads and
    // caches it.
    EXPECT_EQ(iterate(referencingBlock, nullptr, ids), Kcad::eOk);
    EXPECT_NE(references().getDatabase("part.dwg.kyweb"), nullptr);
    ASSERT_EQ(ids.size(), 1u);
    EXPECT_TRUE(ids[0] == modelEntity);

    ids.clear();
    // Iterating block "B" uses the cached drawing, so the format was read only once.
    EXPECT_EQ(iterate(referencingBlock, "B", ids), Kcad::eOk);
    ASSERT_EQ(ids.size(), 1u);
    EXPECT_TRUE(ids[0] == blockEntity);
    EXPECT_EQ(format->reads.count, 1);
}

TEST_F(ExternalReferenceTest, MissingCacheDrawingOrBlockGivesNotApplicable)
{
    std::vector<KcDbObjectId> ids;
    // The drawing is known but has no such block.
    EXPECT_EQ(iterate(referencingBlock, "NoSuchBlock", ids), Kcad::eNotApplicable);

    const KcDbObjectId unknown = ensureBlock(*services->workingDatabase(), "UNKNOWN");
    setPath(unknown, "xref/other.dwg");
    // "xref/other.dwg" maps to "other.dwg.kyweb", which is unregistered, so the iteration fails
    // and the cache stays without it.
    EXPECT_EQ(iterate(unknown, nullptr, ids), Kcad::eNotApplicable);
    EXPECT_EQ(references().getDatabase("other.dwg.kyweb"), nullptr);

    // A database outside any host application services has no cache.
    KcDbDatabase standalone;
    const KcDbObjectId alone = ensureBlock(standalone, "XREF");
    setPath(alone, "xref\\part.dwg");
    EXPECT_EQ(iterate(alone, nullptr, ids), Kcad::eNotApplicable);
    // None of the three failures added an id.
    EXPECT_TRUE(ids.empty());

    // Given the document's database, its cache serves the same record.
    EXPECT_EQ(iterate(alone, nullptr, ids, services->workingDatabase()), Kcad::eOk);
    EXPECT_EQ(ids.size(), 1u);
}
