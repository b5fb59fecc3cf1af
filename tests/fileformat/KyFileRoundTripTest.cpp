// Drawings saved as kyweb bodies and read back into fresh databases.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "../database/KyDrawingFixture.h"
#include "KyEngineFixture.h"
#include "ArxData.h"
#include "IKyFile.h"
#include "KcDbBlockTableRecord.h"
#include "KcDbBlockTableRecordIterator.h"
#include "KcDbDatabase.h"
#include "KcDbDatabaseImp.h"
#include "KcDbDictionary.h"
#include "KcDbDimStyleTable.h"
#include "KcDbLayerTable.h"
#include "KcDbLayerTableRecord.h"
#include "KcDbLine.h"
#include "KcDbObjectPointer.h"
#include "KcDbTextStyleTable.h"
#include "KcDbTextStyleTableRecord.h"
#include "KcDbViewportTable.h"
#include "KcDbViewportTableRecord.h"
#include "KcDbXrecord.h"
#include "KyDabebaseSystemVariable.h"
#include "KyFileOpt.h"
#include "KyKywebTestSupport.h"
#include "KyResbufList.h"
#include "KyResbufUtils.h"
#include "KyShxFilesManage.h"
#include "KyStartedFonts.h"
#include "fileformat/KyFileImp.h"
#include "fileformat/KyFileRead.h"
#include "fileformat/KyFileReadStream.h"
#include "sutWriteFileParam.h"

namespace
{
// Passes a newly allocated line from start to end to appendTo for model space and returns the id
// that appendTo gives back.
KcDbObjectId appendLine(KcDbDatabase& database, const KcGePoint3d& start, const KcGePoint3d& end)
{
    return appendTo(database.modelSpace(), new KcDbLine(start, end));
}

// Opens the line for read. When the open fails it returns a point with x of -1e300, which no test
// line uses, so a later comparison fails visibly instead of dereferencing a null object.
KcGePoint3d startOf(const KcDbObjectId& lineId)
{
    KcDbObjectPointer<KcDbLine> line(lineId, KcDb::kForRead);
    return line.m_openStatus == Kcad::eOk ? line.m_pObject->startPoint() : KcGePoint3d(-1e300, 0, 0);
}

// Returns the id as the viewport table's getAt leaves it for that name. If the table cannot be
// opened, it returns the default id.
KcDbObjectId viewportRecord(KcDbDatabase& database, const char* name)
{
    KcDbSymbolTablePointer<KcDbViewportTable> table(&database, KcDb::kForRead);
    KcDbObjectId id;
    if (table.m_openStatus == Kcad::eOk)
        table.m_pObject->getAt(name, id);
    return id;
}

// Opens any object for write and erases it. ASSERT_EQ returns only from this helper, so after a
// failed open the calling test goes on.
void eraseObject(const KcDbObjectId& id)
{
    KcDbObjectPointer<KcDbObject> object(id, KcDb::kForWrite);
    ASSERT_EQ(object.m_openStatus, Kcad::eOk);
    object.m_pObject->erase(true);
}

// Stores an xrecord holding `chain` (taken over) under `name` in the
// named-objects dictionary.
KcDbObjectId addXrecord(KcDbDatabase& database, const char* name, resbuf* chain)
{
    // EXPECT_EQ is used here because gtest's ASSERT macros need a function that returns void.
    KcDbDictionary* named = nullptr;
    EXPECT_EQ(database.getNamedObjectsDictionary(named, KcDb::kForWrite), Kcad::eOk);
    auto* xrecord = new KcDbXrecord();
    xrecord->SetInnerData(chain);
    KcDbObjectId id;
    // The xrecord and the dictionary are both closed right after setAt, so the database can open
    // them again later for read or write.
    EXPECT_EQ(named->setAt(name, xrecord, id), Kcad::eOk);
    xrecord->close();
    named->close();
    return id;
}

// The data of the named-objects dictionary's xrecord `name`; null when there
// is none. lifetime: until the xrecord changes.
const resbuf* xrecordData(KcDbDatabase& database, const char* name)
{
    KcDbDictionary* named = nullptr;
    if (database.getNamedObjectsDictionary(named, KcDb::kForRead) != Kcad::eOk)
        return nullptr;
    KcDbObjectId id;
    // The status of getAt is not checked. A missing name surfaces as a failed open of the xrecord
    // below, which yields null.
    named->getAt(name, id);
    // The dictionary is closed before the xrecord is opened.
    named->close();
    KcDbObjectPointer<KcDbXrecord> xrecord(id, KcDb::kForRead);
    // The pointer is taken while the xrecord is open for read. Callers use it after this
    // function's pointer object has closed the xrecord, within the lifetime stated above.
    return xrecord.m_openStatus == Kcad::eOk ? static_cast<const resbuf*>(xrecord.m_pObject->GetInnerData())
                                             : nullptr;
}

// Builds a group code 330 node whose ads name comes from id, so an xrecord chain can refer to
// another object.
resbuf* referenceNode(const KcDbObjectId& id)
{
    resbuf* node = Ky::kcutNewRb(330);
    Ky::kcdbGetAdsName(node->value.name, id);
    return node;
}

// Turns a node's ads name back into an object id. The reference test uses this to see that a
// reference to an erased line comes back null.
KcDbObjectId referenceOf(const resbuf* node)
{
    KcDbObjectId id;
    Ky::kcdbGetObjectId(id, node->value.name);
    return id;
}

// Gives the object's handle when it opens for read. Otherwise it gives a default-constructed
// handle.
KcDbHandle handleOf(const KcDbObjectId& id)
{
    KcDbObjectPointer<KcDbObject> object(id, KcDb::kForRead);
    KcDbHandle handle;
    if (object.m_openStatus == Kcad::eOk)
        object.m_pObject->getAcDbHandle(handle);
    return handle;
}

// The index at the end of a plain body, as (length, key).
std::vector<std::pair<int32_t, int64_t>> indexOf(const std::string& body)
{
    std::vector<std::pair<int32_t, int64_t>> entries;
    // The entry count is the int32 stored 16 bytes before the end of the body.
    const int32_t n = valueAt<int32_t>(body, body.size() - 16);
    // Entries are 16 bytes each and stop 48 bytes before the end. For example, with 3 entries in a
    // 1000-byte body, start = 1000 - 48 - 48 = 904, the entries sit at 904, 920 and 936, and the
    // count is read at 984.
    const size_t start = body.size() - 48 - size_t(n) * 16;
    for (int32_t i = 0; i < n; ++i)
        entries.emplace_back(valueAt<int32_t>(body, start + 16 * i), valueAt<int64_t>(body, start + 16 * i + 8));
    return entries;
}

// Makes the process's file writes fail beyond `bytes` while it lives.
class FileSizeLimit
{
public:
    // Lowers only the soft RLIMIT_FSIZE value and keeps the hard limit. SIGXFSZ is ignored, so a
    // write past the limit fails with an error instead of the signal's default action ending the
    // test process.
    explicit FileSizeLimit(rlim_t bytes)
    {
        // The whole previous limit is saved so the destructor can restore the soft and hard values
        // as they were.
        getrlimit(RLIMIT_FSIZE, &m_saved);
        // The signal is ignored before the limit is lowered, so no write can hit the new limit
        // while the default action is still in place.
        m_savedHandler = signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_saved;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Restores the limit before the handler, the reverse of the constructor's order. This way no
    // write can exceed the low limit once the default SIGXFSZ action is back.
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        signal(SIGXFSZ, m_savedHandler);
    }
    // Copying is deleted so that only one object restores the saved limit and handler.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    // The file size limit as it was at construction.
    rlimit m_saved;
    // The SIGXFSZ handler that was in place at construction.
    void (*m_savedHandler)(int);
};

class KyFileRoundTrip : public EngineTest
{
protected:
    // Saves through KyFileOpt::saveAs, always with the fixed 7 and a null last argument. The check
    // is EXPECT, so the path is still returned after a failed save and later reads show the
    // failure.
    std::string save(KcDbDatabase& database, const std::string& name, int mode = 0, bool twoDimensional = false,
                     const char* text = nullptr)
    {
        const std::string path = files.path(name);
        EXPECT_EQ(KyFileOpt::saveAs(&database, path.c_str(), text, mode, twoDimensional, 7, nullptr), Kcad::eOk);
        return path;
    }

    // The test's own folder. path(name) gives where a file of that name goes, and put writes one
    // there.
    KywebFiles files;
};
} // namespace

TEST_F(KyFileRoundTrip, EmptyDrawingEndsWithAnIndexOfItsRecordsAndSavesTheSameTwice)
{
    KcDbDatabase source;
    const std::string body = fileContents(save(source, "empty.kyweb"));
    // The test expects the database's highest handle as a uint64 at offset 80 of the body. That
    // value must be nonzero even for an empty drawing.
    uint64_t maxHandle = 0;
    source.getImpDatabase()->GetCurrentMaxHandle(maxHandle);
    EXPECT_NE(valueAt<uint64_t>(body, 80), 0u);
    EXPECT_EQ(valueAt<uint64_t>(body, 80), maxHandle);

    // Even a drawing with no entities must list at least one record in its index.
    const auto index = indexOf(body);
    ASSERT_FALSE(index.empty());
    // Only the bytes before the index are searched for records, so the index's own key bytes
    // cannot produce a match.
    const std::string records = body.substr(0, body.size() - 48 - 16 * index.size());
    std::set<int64_t> keys;
    for (const auto& entry : index) {
        EXPECT_NE(entry.second, 0);
        // set::insert gives false in .second for a key already seen, which flags a key indexed
        // twice.
        EXPECT_TRUE(keys.insert(entry.second).second) << "key " << entry.second << " twice";
        // A record: class number, entity version 1, then the key.
        const std::string keyBytes = std::string("\x01\x00", 2) + bytesOf(entry.second);
        EXPECT_NE(records.find(keyBytes), std::string::npos) << "no record of key " << entry.second;
    }

    // The reader ends the sections exactly where the index begins.
    KcDbDatabase target;
    // The stream is read directly rather than through readFile, so its position after Do can be
    // compared with the body's layout.
    KyFileReadStream stream;
    ASSERT_TRUE(stream.open(files.path("empty.kyweb").c_str()));
    {
        // The reader is scoped so it is gone before the stream position is taken.
        KyFileRead reader(&stream, &target, nullptr);
        ASSERT_EQ(reader.Do(), Kcad::eOk);
    }
    // The read position, plus 16 bytes per index entry, plus the 48 trailing bytes, must cover the
    // whole body.
    EXPECT_EQ(size_t(stream.tell()) + 16 * index.size() + 48, body.size());

    // Saving the unchanged database again must give identical bytes. EXPECT_TRUE on == avoids
    // printing two whole bodies on failure.
    EXPECT_TRUE(fileContents(save(source, "again.kyweb")) == body);
}

TEST_F(KyFileRoundTrip, EntitiesComeBackInTheirOrderAndTheDrawingSavesToTheSameBytes)
{
    KcDbDatabase source;
    // The x values are out of order, so a sorted order on reading would fail the comparison. Only
    // insertion order passes.
    for (double x : {5.0, 1.0, 4.0, 2.0, 3.0})
        appendLine(source, KcGePoint3d(x, 0, 0), KcGePoint3d(x, 1, 0));
    const std::string first = save(source, "first.kyweb");

    KcDbDatabase target;
    ASSERT_EQ(KyFileOpt::readFile(first.c_str(), &target), Kcad::eOk);
    // Collects the start x of each model-space line in iteration order.
    auto xsOf = [](KcDbDatabase& database) {
        std::vector<double> xs;
        for (const KcDbObjectId& id : entitiesOfBlock(database.modelSpace()))
            xs.push_back(startOf(id).x);
        return xs;
    };
    EXPECT_EQ(xsOf(target), xsOf(source));
    // The size is checked too, since two empty lists would also compare equal.
    EXPECT_EQ(xsOf(target).size(), 5u);
    // Saving the drawing that was read must reproduce the first file byte for byte.
    EXPECT_TRUE(fileContents(save(target, "second.kyweb")) == fileContents(first));
}

TEST_F(KyFileRoundTrip, CompressedDrawingsReadBackAndLeaveNoTemporaryFile)
{
    KcDbDatabase source;
    appendLine(source, KcGePoint3d(1, 2, 3), KcGePoint3d(4, 5, 6));
    // Its entries() are checked empty only at the end, after both compressed saves and all reads.
    PrivateTempScope temporary;
    for (bool snappy : {true, false}) {
        NewFileCompression compression(snappy);
        // Mode 1 asks saveAs for a compressed body, using the kind selected by NewFileCompression
        // for this pass.
        const std::string path = save(source, "packed.kyweb", 1);
        // The low two bits of byte 67 record the compression: 2 when snappy is chosen, 1 for the
        // other kind.
        EXPECT_EQ(valueAt<uint8_t>(fileContents(path), 67) & 3, snappy ? 2 : 1);
        KcDbDatabase target;
        ASSERT_EQ(KyFileOpt::readFile(path.c_str(), &target), Kcad::eOk) << snappy;
        const auto lines = entitiesOfBlock(target.modelSpace());
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(startOf(lines[0]), KcGePoint3d(1, 2, 3));

        // A body that decodes only in part leaves no part behind.
        const std::string packed = fileContents(path);
        // Dropping the last 40 bytes leaves a body that starts to decode but cannot finish, so
        // readFile must fail.
        files.put("cut.kyweb", packed.substr(0, packed.size() - 40));
        KcDbDatabase cut;
        EXPECT_NE(KyFileOpt::readFile(files.path("cut.kyweb").c_str(), &cut), Kcad::eOk) << snappy;
        // The cut file is removed so the final folder check sees only packed.kyweb.
        std::remove(files.path("cut.kyweb").c_str());
    }
    EXPECT_TRUE(temporary.entries().empty());
    // packed.kyweb is written over on the second pass, so exactly one file remains.
    EXPECT_EQ(folderEntries(files.path("")), std::vector<std::string>{"packed.kyweb"});
}

TEST_F(KyFileRoundTrip, ReferencesResolveAtTheEndAndUnknownKeysBecomeNull)
{
    KcDbDatabase source;
    const KcDbObjectId line = appendLine(source, KcGePoint3d(0, 0, 0), KcGePoint3d(1, 1, 0));
    const KcDbObjectId gone = appendLine(source, KcGePoint3d(2, 0, 0), KcGePoint3d(3, 1, 0));
    // The erased line is not expected back as an entity, so its key is unknown to the reader and
    // its reference must read as null.
    eraseObject(gone);
    // The xrecords come before the entities in the body.
    resbuf* refs = Ky::kcutBuildList(1, "refs", 0);
    // Both references go into one chain after the name node: first the live line, then the erased
    // one.
    refs->next = referenceNode(line);
    refs->next->next = referenceNode(gone);
    addXrecord(source, "KyRefs", refs);
    resbuf* plain = Ky::kcutBuildList(1, "plain", 0);
    // A 1004 node holding three bytes, including a zero and 0xFF, shows that binary chunks come
    // back whole instead of stopping at the zero.
    plain->next = Ky::kcutNewRb(1004);
    plain->next->value.chunk.clen = 3;
    plain->next->value.chunk.buf = static_cast<char*>(std::malloc(3));
    std::memcpy(plain->next->value.chunk.buf, "\x01\x00\xFF", 3);
    addXrecord(source, "KyPlain", plain);

    KcDbDatabase target;
    ASSERT_EQ(KyFileOpt::readFile(save(source, "refs.kyweb").c_str(), &target), Kcad::eOk);
    const resbuf* readRefs = xrecordData(target, "KyRefs");
    // Checked as ASSERT before the chain is walked, so a short chain is never followed into null.
    ASSERT_TRUE(readRefs && readRefs->next && readRefs->next->next);
    EXPECT_STREQ(readRefs->value.string, "refs");
    const KcDbObjectId readLine = referenceOf(readRefs->next);
    ASSERT_FALSE(readLine.isNull());
    // The line keeps its handle across the save. The resolved reference is the very entity now
    // first in model space.
    EXPECT_EQ(handleOf(readLine), handleOf(line));
    EXPECT_EQ(readLine, entitiesOfBlock(target.modelSpace()).at(0));
    EXPECT_TRUE(referenceOf(readRefs->next->next).isNull());

    const resbuf* readPlain = xrecordData(target, "KyPlain");
    ASSERT_TRUE(readPlain && readPlain->next);
    EXPECT_STREQ(readPlain->value.string, "plain");
    ASSERT_EQ(readPlain->next->type, 1004);
    ASSERT_EQ(readPlain->next->value.chunk.clen, 3);
    EXPECT_EQ(std::memcmp(readPlain->next->value.chunk.buf, "\x01\x00\xFF", 3), 0);
}

TEST_F(KyFileRoundTrip, DictionaryEntriesAlreadyThereAreReadIntoAndAnotherClassIsRefused)
{
    KcDbDatabase source;
    // After setAt and close, the dictionary owns inner, so it is not deleted here.
    auto* inner = new KcDbDictionary();
    {
        KcDbDictionary* named = nullptr;
        ASSERT_EQ(source.getNamedObjectsDictionary(named, KcDb::kForWrite), Kcad::eOk);
        KcDbObjectId id;
        ASSERT_EQ(named->setAt("KyEntry", inner, id), Kcad::eOk);
        inner->close();
        named->close();
    }
    const std::string path = save(source, "entries.kyweb");

    KcDbDatabase target;
    // Lists the name and id of each named-objects dictionary entry. The open status is not
    // checked.
    auto namedEntries = [&target] {
        std::vector<std::pair<std::string, KcDbObjectId>> entries;
        KcDbDictionary* named = nullptr;
        target.getNamedObjectsDictionary(named, KcDb::kForRead);
        std::unique_ptr<KcDbDictionaryIterator> it(named->newIterator());
        for (; !it->done(); it->next())
            entries.emplace_back(it->name(), it->objectId());
        named->close();
        return entries;
    };
    // The target's own entries before reading, so the test can see whether any of them is
    // replaced.
    const auto before = namedEntries();
    ASSERT_EQ(KyFileOpt::readFile(path.c_str(), &target), Kcad::eOk);
    auto after = namedEntries();
    // Reading must add exactly one entry, and every earlier pair of name and id must still be
    // present.
    ASSERT_EQ(after.size(), before.size() + 1);
    for (const auto& entry : before)
        EXPECT_NE(std::find(after.begin(), after.end(), entry), after.end()) << entry.first << " was replaced";

    // An erased entry of the same name is the one read into, and lives again.
    KcDbDatabase erased;
    KcDbObjectId erasedId;
    {
        KcDbDictionary* named = nullptr;
        ASSERT_EQ(erased.getNamedObjectsDictionary(named, KcDb::kForWrite), Kcad::eOk);
        auto* dictionary = new KcDbDictionary();
        ASSERT_EQ(named->setAt("KyEntry", dictionary, erasedId), Kcad::eOk);
        dictionary->close();
        named->close();
    }
    // Erased before the read, so the reader finds an erased dictionary under KyEntry.
    eraseObject(erasedId);
    ASSERT_EQ(KyFileOpt::readFile(path.c_str(), &erased), Kcad::eOk);
    {
        KcDbDictionary* named = nullptr;
        ASSERT_EQ(erased.getNamedObjectsDictionary(named, KcDb::kForRead), Kcad::eOk);
        std::vector<KcDbObjectId> entries;
        std::unique_ptr<KcDbDictionaryIterator> it(named->newIterator());
        for (; !it->done(); it->next())
            if (std::string(it->name()) == "KyEntry")
                entries.push_back(it->objectId());
        named->close();
        // Exactly one KyEntry remains, and it has the erased object's id rather than a new
        // object's.
        EXPECT_EQ(entries, std::vector<KcDbObjectId>{erasedId});
    }
    // The object that was erased must open for read again after the file is read into it.
    KcDbObjectPointer<KcDbDictionary> revived(erasedId, KcDb::kForRead);
    EXPECT_EQ(revived.m_openStatus, Kcad::eOk);

    // An entry of another class is refused, erased or not.
    for (bool erase : {false, true}) {
        KcDbDatabase clash;
        // An xrecord under the same name as the file's dictionary, so the class differs from what
        // the file holds.
        const KcDbObjectId other = addXrecord(clash, "KyEntry", Ky::kcutBuildList(1, "other", 0));
        if (erase)
            eraseObject(other);
        // The read must stop with status 3276 whether the clashing xrecord is live or erased.
        EXPECT_EQ(KyFileOpt::readFile(path.c_str(), &clash), Kcad::ErrorStatus(3276)) << erase;
    }
}

TEST_F(KyFileRoundTrip, WithoutActiveViewTheViewFitsTheDrawingAndAZeroWidthGetsTheLeastSize)
{
    KcDbDatabase source;
    appendLine(source, KcGePoint3d(5, 0, 0), KcGePoint3d(5, 10, 0));
    // The saved drawing holds no *Active record, so the reader has to derive the view itself.
    eraseObject(viewportRecord(source, "*Active"));
    const std::string path = save(source, "noactive.kyweb");

    // The new drawing's own "*Active" is not the file's view.
    KcDbDatabase target;
    ASSERT_EQ(KyFileOpt::readFile(path.c_str(), &target), Kcad::eOk);
    KcDbObjectPointer<KcDbViewportTableRecord> view(target.getCurrentViewportId(), KcDb::kForRead);
    ASSERT_EQ(view.m_openStatus, Kcad::eOk);
    // The only line runs from (5,0) to (5,10), so its extents are 0 wide and 10 high. The zero
    // width becomes the least size 0.001, the height 10 and the centre (5,5).
    EXPECT_DOUBLE_EQ(view.m_pObject->width(), 0.001);
    EXPECT_DOUBLE_EQ(view.m_pObject->height(), 10);
    EXPECT_DOUBLE_EQ(view.m_pObject->centerPoint().x, 5);
    EXPECT_DOUBLE_EQ(view.m_pObject->centerPoint().y, 5);
}

TEST_F(KyFileRoundTrip, AnActiveViewLookingAlongAnotherAxisIsWrittenUnchanged)
{
    KcDbDatabase source;
    {
        KcDbObjectPointer<KcDbViewportTableRecord> active(viewportRecord(source, "*Active"), KcDb::kForWrite);
        ASSERT_EQ(active.m_openStatus, Kcad::eOk);
        // A view direction off the z axis, with the width and centre that the loop below looks for
        // after the round trip.
        active.m_pObject->setViewDirection(KcGeVector3d(1, 1, 1));
        active.m_pObject->setWidth(123);
        active.m_pObject->setCenterPoint(KcGePoint2d(7, 8));
    }
    const std::string path = save(source, "3d.kyweb");
    KcDbDatabase target;
    ASSERT_EQ(KyFileOpt::readFile(path.c_str(), &target), Kcad::eOk);
    // The source is checked as well, so a save that changed the source's own view would also fail.
    for (KcDbDatabase* database : {&source, &target}) {
        KcDbObjectPointer<KcDbViewportTableRecord> active(viewportRecord(*database, "*Active"), KcDb::kForRead);
        ASSERT_EQ(active.m_openStatus, Kcad::eOk);
        EXPECT_EQ(active.m_pObject->viewDirection(), KcGeVector3d(1, 1, 1));
        EXPECT_DOUBLE_EQ(active.m_pObject->width(), 123);
        EXPECT_EQ(active.m_pObject->centerPoint(), KcGePoint2d(7, 8));
    }
}

TEST_F(KyFileRoundTrip, TwoDimensionalBodiesStorePointsWithoutZ)
{
    KcDbDatabase source;
    appendLine(source, KcGePoint3d(1, 2, 3), KcGePoint3d(4, 5, 6));
    const std::string flat = save(source, "flat.kyweb", 0, true);
    const std::string full = save(source, "full.kyweb", 0, false);
    // Bits 0x30 of byte 67 are 0x20 for a two-dimensional body and 0 for a full one.
    EXPECT_EQ(valueAt<uint8_t>(fileContents(flat), 67) & 0x30, 0x20);
    EXPECT_EQ(valueAt<uint8_t>(fileContents(full), 67) & 0x30, 0);
    struct Case
    {
        std::string path;
        double z;
    } cases[] = {{flat, 0.0}, {full, 3.0}};
    for (const Case& c : cases) {
        KcDbDatabase target;
        ASSERT_EQ(KyFileOpt::readFile(c.path.c_str(), &target), Kcad::eOk);
        const auto lines = entitiesOfBlock(target.modelSpace());
        ASSERT_EQ(lines.size(), 1u);
        KcDbObjectPointer<KcDbLine> line(lines[0], KcDb::kForRead);
        EXPECT_EQ(line.m_pObject->startPoint(), KcGePoint3d(1, 2, c.z)) << c.path;
        // The end's z is 6 only in the full case, chosen by testing c.z.
        EXPECT_EQ(line.m_pObject->endPoint(), KcGePoint3d(4, 5, c.z == 0.0 ? 0.0 : 6.0)) << c.path;
    }
}

TEST_F(KyFileRoundTrip, TextStylesLoadTheirShxFontsOnly)
{
    KyStartedFonts fonts;
    KcDbDatabase source;
    struct Style
    {
        const char* name;
        const char* file;
        bool loads;
    } styles[] = {{"Upper", "isoct.SHX", true}, {"TrueType", "arial.ttf", false}, {"Bare", "romans", true}};
    for (const Style& style : styles) {
        auto* record = new KcDbTextStyleTableRecord();
        record->setFileName(style.file);
        addSymbolRecord<KcDbTextStyleTable>(&source, style.name, record);
    }
    const std::string path = save(source, "styles.kyweb");
    KyShxFilesManage& manager = Ky::ShxFilesManager();
    // No font is known to the manager before reading, so any nonzero id afterward comes from
    // readFile.
    for (const Style& style : styles)
        ASSERT_EQ(manager.GetIdForShxFileName(style.file, nullptr, false, false), 0) << style.file;
    KcDbDatabase target;
    ASSERT_EQ(KyFileOpt::readFile(path.c_str(), &target), Kcad::eOk);
    for (const Style& style : styles)
        EXPECT_EQ(manager.GetIdForShxFileName(style.file, nullptr, false, false) != 0, style.loads) << style.file;
}

TEST_F(KyFileRoundTrip, ALayerWithoutLinetypeKeepsNone)
{
    KcDbDatabase source;
    KcDbObjectId zero;
    {
        KcDbSymbolTablePointer<KcDbLayerTable> table(&source, KcDb::kForRead);
        // The open status of the table is not checked here.
        table.m_pObject->getAt("0", zero);
    }
    {
        KcDbObjectPointer<KcDbLayerTableRecord> layer(zero, KcDb::kForWrite);
        // A default id is stored, so layer "0" refers to no linetype.
        layer.m_pObject->setLinetypeObjectId(KcDbObjectId());
    }
    KcDbDatabase target;
    ASSERT_EQ(KyFileOpt::readFile(save(source, "layer.kyweb").c_str(), &target), Kcad::eOk);
    KcDbSymbolTableRecordPointer<KcDbLayerTableRecord> layer("0", &target, KcDb::kForRead);
    ASSERT_EQ(layer.m_openStatus, Kcad::eOk);
    EXPECT_TRUE(layer.m_pObject->linetypeObjectId().isNull());
}

TEST_F(KyFileRoundTrip, DimensionStyleVariableNamesItsStyleInTheNewDrawingAndNoIdValueIsStored)
{
    KcDbDatabase source;
    const KcDbObjectId second = addSymbolRecord<KcDbDimStyleTable>(&source, "Second", new KcDbDimStyleTableRecord());
    // DIMSTYLE holds the Second record's id, and the file must carry it without writing that id
    // value.
    ASSERT_TRUE(source.getImpDatabase()->SysVar()->SetSysVar("DIMSTYLE", second));
    const KcDbObjectId line = appendLine(source, KcGePoint3d(0, 0, 0), KcGePoint3d(1, 0, 0));
    const std::string path = save(source, "dimstyle.kyweb");

    const std::string body = fileContents(path);
    // The ids whose values must not appear in the body: the style, the line, model space, the
    // current viewport, every model-space entity and the layer table.
    std::vector<KcDbObjectId> ids{second, line, source.modelSpace(), source.getCurrentViewportId()};
    for (const KcDbObjectId& id : entitiesOfBlock(source.modelSpace()))
        ids.push_back(id);
    {
        KcDbSymbolTablePointer<KcDbLayerTable> layers(&source, KcDb::kForRead);
        ids.push_back(layers.m_pObject->objectId());
    }
    for (const KcDbObjectId& id : ids)
        EXPECT_EQ(body.find(bytesOf(id.asOldId())), std::string::npos) << "an id value is in the file";

    KcDbDatabase target;
    ASSERT_EQ(KyFileOpt::readFile(path.c_str(), &target), Kcad::eOk);
    KcDbObjectId style;
    // In the new drawing, DIMSTYLE must lead to a record named Second, found through the new
    // database's own id.
    ASSERT_TRUE(target.getImpDatabase()->SysVar()->GetSysVar("DIMSTYLE", style));
    KcDbObjectPointer<KcDbDimStyleTableRecord> record(style, KcDb::kForRead);
    ASSERT_EQ(record.m_openStatus, Kcad::eOk);
    KyStringA name;
    record.m_pObject->getName(name);
    EXPECT_EQ(std::string(name), "Second");
}

TEST_F(KyFileRoundTrip, ModeAndTextChooseBetweenPlainAndCompressedFiles)
{
    KcDbDatabase source;
    // With mode 0, a non-null text still yields a compressed body, while without text the body is
    // plain.
    EXPECT_NE(valueAt<uint8_t>(fileContents(save(source, "text.kyweb", 0, false, "text")), 67) & 3, 0);
    EXPECT_EQ(valueAt<uint8_t>(fileContents(save(source, "plain.kyweb", 0)), 67) & 3, 0);

    // The database's own calls come through the registered file format, which
    // asks for compression unless the parameters say otherwise.
    KyFileImp format;
    // The registered interface is kept so it can be restored at the end. Only EXPECT checks come
    // before that point, so the restore always runs.
    IKyFile* registered = Ky::arxData().fileInterface;
    // From here, the database's writeKyFile and readKyFile go through this KyFileImp.
    IKyFile::Init(&format);
    sutWriteFileParam plain;
    // compressionMode 0 in the parameters asks for a plain body.
    plain.compressionMode = 0;
    const std::string viaDatabase = files.path("database.kyweb");
    EXPECT_EQ(source.writeKyFile(viaDatabase.c_str(), KcDb::KcDbKygVersion(0), nullptr, 0, 0, false, nullptr, &plain),
              Kcad::eOk);
    EXPECT_EQ(valueAt<uint8_t>(fileContents(viaDatabase), 67) & 3, 0);
    // With null parameters, the registered format asks for compression.
    EXPECT_EQ(source.writeKyFile(viaDatabase.c_str(), KcDb::KcDbKygVersion(0), nullptr, 0, 0, false, nullptr, nullptr),
              Kcad::eOk);
    EXPECT_NE(valueAt<uint8_t>(fileContents(viaDatabase), 67) & 3, 0);
    KcDbDatabase target;
    EXPECT_EQ(target.readKyFile(viaDatabase.c_str(), nullptr, nullptr), Kcad::eOk);
    IKyFile::Init(registered);
}

TEST_F(KyFileRoundTrip, ASaveWhoseWritesAreRefusedLeavesThePreviousFileAndNoTemporaryFile)
{
    KcDbDatabase source;
    // 3000 lines make a body larger than the 64 KiB limit below, as the final size check confirms.
    for (int i = 0; i < 3000; ++i)
        appendLine(source, KcGePoint3d(i, 0, 0), KcGePoint3d(i, 1, 0));
    const std::string path = files.path("kept.kyweb");
    const std::string previous = "the drawing saved before";
    files.put("kept.kyweb", previous);
    PrivateTempScope temporary;
    struct Case
    {
        int mode;
        Kcad::ErrorStatus status;
    } cases[] = {{0, Kcad::ErrorStatus(3259)}, {1, Kcad::ErrorStatus(3250)}};
    for (const Case& c : cases) {
        Kcad::ErrorStatus status;
        {
            // The limit lasts only for the save, so the checks below read files without it.
            FileSizeLimit limit(64 * 1024);
            status = KyFileOpt::saveAs(&source, path.c_str(), nullptr, c.mode, false, 0, nullptr);
        }
        EXPECT_EQ(status, c.status) << c.mode;
        // A refused save leaves the old contents, no extra file in the folder and nothing in the
        // temporary folder.
        EXPECT_EQ(fileContents(path), previous) << c.mode;
        EXPECT_EQ(folderEntries(files.path("")), std::vector<std::string>{"kept.kyweb"}) << c.mode;
        EXPECT_TRUE(temporary.entries().empty()) << c.mode;
    }
    // Without the limit the same save takes the file's place.
    ASSERT_EQ(KyFileOpt::saveAs(&source, path.c_str(), nullptr, 0, false, 0, nullptr), Kcad::eOk);
    EXPECT_GT(fileContents(path).size(), 64u * 1024u);
    EXPECT_EQ(folderEntries(files.path("")), std::vector<std::string>{"kept.kyweb"});
}
