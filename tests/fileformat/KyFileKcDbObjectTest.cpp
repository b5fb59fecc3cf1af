/*
 * Checks how KyFileKcDbObject writes one database object as a record and reads records back into a
 * database, a block or a caller's object. Some tests write real objects through writeRecords with
 * a RecordWriterForTest and then inspect its keys and index. Others build the bytes by hand with
 * HandMadeRecord. Either way the bytes are replayed through readRecords with a
 * RecordReaderForTest, whose key maps and pending lists show what the read resolved at once and
 * what it deferred. KyRecordProbe is a registered entity that keeps every side channel a record
 * carries, so each channel can be set before a write and compared after a read.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <list>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "KyEngineFixture.h"
#include "KcDbBlockTableRecord.h"
#include "KcDbBlockTableRecordIterator.h"
#include "KcDbDictionary.h"
#include "KcDbGroup.h"
#include "KcDbLine.h"
#include "KcDbObjectPointer.h"
#include "KcDbProxyEntity.h"
#include "KcDbProxyEntityImp.h"
#include "KcRxClass.h"
#include "KyIdListDirectObject.h"
#include "KyNewLog.h"
#include "KyRecordTestSupport.h"
#include "KyResbufList.h"
#include "KyResbufUtils.h"
#include "fileformat/KyFileResbufObject.h"

// An entity that keeps everything a record carries beside its fields: binary
// blocks, an inner id, an inner file list and inner objects; its fields add
// one reference.
class KyRecordProbe : public KcDbEntity
{
    KCRX_DECLARE_MEMBERS(KyRecordProbe);

public:
    // Registers KyRecordProbe with the runtime class system; the fixture calls this in every
    // SetUp, after the engine is set up, so records naming this class can find it.
    static void registerClass() { rxInit(nullptr, -2, nullptr, false, 1); }

    // Writes the base entity fields first and adds the reference only when they succeed; a failing
    // base status is returned unchanged with nothing more written, so the reference always follows
    // the base fields in the stream.
    Kcad::ErrorStatus dwgOutFields(KcDbDwgFiler* filer) const override
    {
        const Kcad::ErrorStatus status = KcDbEntity::dwgOutFields(filer);
        return status != Kcad::eOk ? status : filer->writeHardPointerId(KcDbHardPointerId(reference));
    }
    // Mirrors dwgOutFields: base fields, then one hard pointer id. reference is assigned even when
    // that read fails, and the read's status is what the caller gets.
    Kcad::ErrorStatus dwgInFields(KcDbDwgFiler* filer) override
    {
        const Kcad::ErrorStatus status = KcDbEntity::dwgInFields(filer);
        if (status != Kcad::eOk)
            return status;
        KcDbHardPointerId id;
        const Kcad::ErrorStatus read = filer->readHardPointerId(&id);
        reference = id;
        return read;
    }
    // Builds a new array whose entries point into the strings held in blocks, each size taken from
    // its string, so the entries remain valid only while blocks is not changed; an empty string
    // gives a zero size.
    KyInnerBinDataArray* GetInnerAryBinData() override
    {
        auto* list = new KyInnerBinDataArray();
        for (std::string& block : blocks)
            list->push_back({block.data(), uint32_t(block.size())});
        return list;
    }
    // Copies each incoming block into its own string, turning a null data pointer into an empty
    // string, and only then passes the same array on to the base class, so blocks holds copies
    // independent of the array.
    void SetInnerAryBinData(void* list) override
    {
        blocks.clear();
        for (const KyInnerBinData& block : *static_cast<KyInnerBinDataArray*>(list))
            blocks.emplace_back(block.data ? std::string(block.data, block.size) : std::string());
        KcDbEntity::SetInnerAryBinData(list);
    }
    KcDbObjectId GetInnerId() const override { return innerId; }
    void SetInnerId(KcDbObjectId id) override { innerId = id; }
    // Returns the address of the member list itself, not a copy, so a reader of it sees the
    // probe's current contents; the setter, by contrast, copies the list it is given.
    void* GetInnerListId() const override { return const_cast<std::list<KcDbObjectId>*>(&inner); }
    void SetInnerListId(void* list) override { inner = *static_cast<std::list<KcDbObjectId>*>(list); }
    // Same pattern as the inner list: the getter exposes the member, the setter copies into it.
    void* GetInnerFileListId() const override { return const_cast<std::list<KcDbObjectId>*>(&files); }
    void SetInnerFileListId(void* list) override { files = *static_cast<std::list<KcDbObjectId>*>(list); }

    // State the tests set before a write and compare after a read; reference is the only one
    // carried by the fields, through the hard pointer in dwgOutFields and dwgInFields.
    std::vector<std::string> blocks;
    KcDbObjectId innerId;
    std::list<KcDbObjectId> inner;
    std::list<KcDbObjectId> files;
    KcDbObjectId reference;
};

namespace
{
// Factory handed to KCRX_DEFINE_MEMBERS so the runtime can create a KyRecordProbe from its class.
KcRxObject* newRecordProbe()
{
    return new KyRecordProbe();
}
} // namespace

KCRX_DEFINE_MEMBERS(KyRecordProbe, "KcDbEntity", &newRecordProbe, true)

class KyFileKcDbObjectTest : public EngineTest
{
protected:
    void SetUp() override
    {
        // The engine must be set up before the probe class can be registered.
        EngineTest::SetUp();
        KyRecordProbe::registerClass();
    }
};

namespace
{

// Opens model space for write, appends the entity and closes it at once, so later code reaches it
// only through the returned id; an append failure shows as a test failure and the id is returned
// as it stands.
KcDbObjectId appendToModelSpace(KcDbDatabase& database, KcDbEntity* entity)
{
    KcDbObjectPointer<KcDbBlockTableRecord> space(database.modelSpace(), KcDb::kForWrite);
    KcDbObjectId id;
    EXPECT_EQ(space.m_pObject->appendAcDbEntity(id, entity), Kcad::eOk);
    entity->close();
    return id;
}

// Like appendToModelSpace, but the object goes into the database with no owning block.
KcDbObjectId addToDatabase(KcDbDatabase& database, KcDbObject* object)
{
    KcDbObjectId id;
    EXPECT_EQ(database.addKcDbObject(id, object), Kcad::eOk);
    object->close();
    return id;
}

// Writes the record of one object of the database, as an entity when it is one.
Kcad::ErrorStatus writeObject(const KcDbObjectId& id)
{
    KyIdListDirectReadObject reader(id);
    return KyFileKcDbObject(reader.object()).write(KcDbEntity::cast(reader.object()));
}

// The ids an object's fields name, null ones left out.
std::vector<KcDbObjectId> namedIds(const KcDbObjectId& id)
{
    KyIdListDirectReadObject reader(id);
    // Runs the object's dwgOut into a statistics filer and returns the ids it gathered; a failing
    // dwgOut shows as a test failure, yet whatever the filer reports is still returned.
    KyStatisticsFiler statistics(nullptr, KyFileContext::kCurrentLevel, 1);
    EXPECT_EQ(reader.object()->dwgOut(&statistics), Kcad::eOk);
    return statistics.referencedIds();
}

std::vector<KcDbObjectId> modelSpaceIds(KcDbDatabase& database)
{
    std::vector<KcDbObjectId> ids;
    KcDbObjectPointer<KcDbBlockTableRecord> space(database.modelSpace(), KcDb::kForRead);
    // newIterator hands back an iterator that this function deletes; ids come out in the block's
    // own order, which the ordering test compares against the order of writing.
    KcDbBlockTableRecordIterator* iterator = nullptr;
    space.m_pObject->newIterator(iterator);
    for (; !iterator->done(); iterator->step()) {
        KcDbObjectId id;
        iterator->getEntityId(id);
        ids.push_back(id);
    }
    delete iterator;
    return ids;
}

// Reads one record into a new object of the database, outside any owner.
Kcad::ErrorStatus readToDatabase(KcDbDatabase& database, KcDbObjectId& id, int32_t defaultLength = 0)
{
    // Reads with no target object, so the record creates one, through a strategy that adds it to
    // the database. defaultLength is passed on for records whose length the reader has no entry
    // for. The id is taken from settle even when the read failed, and the read's status is
    // returned.
    KyFileKcDbObject record;
    KyFileKcDbObjectReadToDatabase strategy(database.getImpDatabase(), &database);
    const Kcad::ErrorStatus status = record.read(nullptr, strategy, nullptr, defaultLength, false);
    id = settle(record.object());
    return status;
}
} // namespace

TEST_F(KyFileKcDbObjectTest, ALineInModelSpaceIsStoredAsAnEntityRecordAndComesBackWithItsLayer)
{
    KywebFiles files;
    KcDbDatabase database;
    const KcDbObjectId lineId = appendToModelSpace(database, new KcDbLine(KcGePoint3d(1, 2, 3), KcGePoint3d(4, 5, 6)));
    RecordWriterForTest writer;
    // writeRecords runs the lambda while the writer collects keys and index entries, and returns
    // the bytes written.
    const std::string bytes =
        writeRecords(files, database, writer, [&]() { EXPECT_EQ(writeObject(lineId), Kcad::eOk); });

    KyIdListDirectReadObject line(lineId);
    const auto* source = KcDbLine::cast(line.object());
    HandMadeRecord expected;
    // The expected record is assembled by hand: key 1 for the first object written, the entity
    // flag, the line's own handle, its field bytes, and an entity block of the keys this writer
    // gave the layer, linetype and text style.
    expected.key = 1;
    expected.flags = KyFileKcDbObject::kEntity;
    expected.handle = handleOf(lineId);
    expected.fields = fieldBytes(files, *source);
    const int64_t layerKey = writer.keys.keyOf(source->layerId());
    const int64_t linetypeKey = writer.keys.keyOf(source->linetypeId());
    expected.entityBlock = entityBlock(layerKey, linetypeKey, writer.keys.keyOf(source->textStyle()));
    // A nonzero layer key shows the layer received a key in this save rather than being left at
    // zero.
    EXPECT_NE(layerKey, 0);
    EXPECT_EQ(bytes, expected.bytes());
    // The record opens with two 16-bit values, so the key starts at byte 4.
    EXPECT_EQ(bytes.substr(0, 4), bytesOf<int16_t>(33) + bytesOf<int16_t>(1));
    // The index pairs the record's key with the length of its field bytes alone, not with the size
    // of the whole record.
    EXPECT_EQ(writer.index, (std::vector<std::pair<int64_t, int32_t>>{{1, int32_t(expected.fields.size())}}));

    KcDbDatabase target;
    RecordReaderForTest reader;
    // The saved layer and linetype keys are mapped to the target's current ones, which is why the
    // line read back sits on target.clayer().
    reader.layers[layerKey] = target.clayer();
    reader.linetypes[linetypeKey] = target.celtype();
    KcDbObjectId readId;
    readRecords(files, bytes, target, reader, [&](KyFileReadStream& stream) {
        KcDbObjectPointer<KcDbBlockTableRecord> space(target.modelSpace(), KcDb::kForWrite);
        KyFileKcDbObject record;
        int64_t key = 0;
        // readToBlockTableRecord appends the line into the opened model space and reports the
        // record's key; the object is closed here, before model space is released.
        ASSERT_EQ(record.readToBlockTableRecord(space.m_pObject, &key), Kcad::eOk);
        EXPECT_EQ(key, 1);
        readId = record.object()->objectId();
        record.object()->close();
        // An empty stream shows the reader consumed exactly the one record.
        EXPECT_EQ(stream.bytesLeft(), 0u);
    });
    // After the read, the key map resolves key 1 to the new id, and no reference is left waiting.
    EXPECT_EQ(reader.keys.idOf(1), readId);
    EXPECT_EQ(handleOf(readId), expected.handle) << "the stored handle";
    EXPECT_TRUE(reader.pendingKeys.empty());
    KcDbObjectPointer<KcDbLine> back(readId, KcDb::kForRead);
    ASSERT_EQ(back.m_openStatus, Kcad::eOk);
    EXPECT_EQ(back.m_pObject->startPoint(), KcGePoint3d(1, 2, 3));
    EXPECT_EQ(back.m_pObject->endPoint(), KcGePoint3d(4, 5, 6));
    EXPECT_EQ(back.m_pObject->layerId(), target.clayer());
    EXPECT_EQ(back.m_pObject->ownerId(), target.modelSpace());
}

TEST_F(KyFileKcDbObjectTest, BlocksInnerIdsListsExtendedDataAndExtensionDictionaryComeBack)
{
    KywebFiles files;
    KcDbDatabase database;
    const KcDbObjectId innerLine = addToDatabase(database, new KcDbLine(KcGePoint3d(7, 8, 9), KcGePoint3d(1, 1, 1)));
    const KcDbObjectId listed = database.layerTableId();
    auto* probe = new KyRecordProbe();
    // Three blocks of different sizes, one of them empty, so both sizes and empty blocks must
    // survive.
    probe->blocks = {std::string("\x01\x00\x02", 3), std::string(), patternedBytes(300)};
    probe->innerId = database.modelSpace();
    // A null id, which the read drops, and a line that the write stores as an inner object with
    // its own index entry.
    probe->inner = {KcDbObjectId(), innerLine};
    // The file list keeps its null id: it comes back as key 0 instead of being removed, unlike in
    // the inner list.
    probe->files = {listed, KcDbObjectId()};
    probe->reference = database.blockTableId();
    const KcDbObjectId probeId = appendToModelSpace(database, probe);
    {
        KcDbObjectPointer<KcDbObject> open(probeId, KcDb::kForWrite);
        // One extended data chain under "APP" holding the text "kept", plus an extension
        // dictionary, both set on the open probe before it is closed at the end of this block.
        resbuf* chain = Ky::kcutNewRb(1000);
        Ky::kcutNewString("kept", chain->value.string);
        KyXdataMap xdata{{"APP", chain}};
        open.m_pObject->SetInnerExData(&xdata);
        ASSERT_EQ(open.m_pObject->createExtensionDictionary(), Kcad::eOk);
    }
    RecordWriterForTest writer;
    const std::string bytes =
        writeRecords(files, database, writer, [&]() { EXPECT_EQ(writeObject(probeId), Kcad::eOk); });
    // The flags byte follows the two 16-bit values, the class name text and the 8-byte key, so for
    // this record it sits at 4, plus the size of textField("KyRecordProbe"), plus 8.
    EXPECT_EQ(uint8_t(bytes[2 + 2 + textField("KyRecordProbe").size() + 8]),
              KyFileKcDbObject::kEntity | KyFileKcDbObject::kHasInnerId | KyFileKcDbObject::kHasExtensionDictionary);
    EXPECT_EQ(writer.index.size(), 3u) << "the probe, its inner line and its extension dictionary";

    KcDbDatabase target;
    RecordReaderForTest reader;
    // Model space's key in this save is mapped to the target's model space, so the inner id
    // resolves during the read to target.modelSpace().
    const int64_t modelSpaceKey = writer.keys.keyOf(database.modelSpace());
    reader.blocks[modelSpaceKey] = target.modelSpace();
    KcDbObjectId readId;
    readRecords(files, bytes, target, reader, [&](KyFileReadStream& stream) {
        EXPECT_EQ(readToDatabase(target, readId), Kcad::eOk);
        EXPECT_EQ(stream.bytesLeft(), 0u);
    });
    KcDbObjectPointer<KyRecordProbe> back(readId, KcDb::kForRead);
    ASSERT_EQ(back.m_openStatus, Kcad::eOk);
    EXPECT_EQ(back.m_pObject->blocks, probe->blocks);
    EXPECT_EQ(back.m_pObject->innerId, target.modelSpace());
    ASSERT_EQ(back.m_pObject->inner.size(), 1u) << "the null id is left out";
    KcDbObjectPointer<KcDbLine> inner(back.m_pObject->inner.front(), KcDb::kForRead);
    ASSERT_EQ(inner.m_openStatus, Kcad::eOk);
    EXPECT_EQ(inner.m_pObject->startPoint(), KcGePoint3d(7, 8, 9));
    // The file list is not resolved during the read; it waits as keys, paired with the probe's new
    // id.
    ASSERT_EQ(reader.pendingIdLists.size(), 1u);
    EXPECT_EQ(reader.pendingIdLists[0].first, readId);
    EXPECT_EQ(reader.pendingIdLists[0].second, (std::vector<int64_t>{writer.keys.keyOf(listed), 0}));
    // The reference read by dwgInFields also waits as a key, the last in its pending list.
    ASSERT_EQ(reader.pendingKeys.size(), 1u) << "the reference waits for the end of the read";
    EXPECT_EQ(reader.pendingKeys[0].second.back(), writer.keys.keyOf(database.blockTableId()));
    KyXdataMap* xdata = back.m_pObject->GetInnerExData();
    ASSERT_NE(xdata, nullptr);
    ASSERT_EQ(xdata->count("APP"), 1u);
    EXPECT_STREQ(xdata->at("APP")->value.string, "kept");
    const KcDbObjectId extension = back.m_pObject->extensionDictionary();
    KcDbObjectPointer<KcDbDictionary> dictionary(extension, KcDb::kForRead);
    EXPECT_EQ(dictionary.m_openStatus, Kcad::eOk);
    KyIdListDirectReadObject source(probeId);
    // The extension dictionary comes back with the handle that the source's dictionary had.
    EXPECT_EQ(handleOf(extension), handleOf(source.object()->extensionDictionary()));
}

TEST_F(KyFileKcDbObjectTest, OlderBodiesPlaceExtendedDataAndExtensionDictionariesAsTheyWereWritten)
{
    // Version 3: an entity's extended data follows its inner list and other
    // records carry none; version 2: no extension dictionary is read.
    KywebFiles files;
    // A hand-built chain holding one application, "OLD", with the text "v3"; the read checks that
    // this pair comes back.
    const std::string chain = bytesOf<uint16_t>(1) + textField("OLD") + std::string(1, '\xE9') + bytesOf<int32_t>(1) +
                              bytesOf<int16_t>(1000) + char(KyFileResbufObject::kText) + textField("v3");
    HandMadeRecord entity;
    entity.key = 5;
    entity.flags = KyFileKcDbObject::kEntity;
    KcDbLine line(KcGePoint3d(0, 0, 0), KcGePoint3d(1, 0, 0));
    entity.fields = fieldBytes(files, line);
    // The chain is placed right after the entity block and the usual extended data is emptied, so
    // it can only be found where a version 3 entity keeps it.
    entity.entityBlock = entityBlock(0, 0, 0) + chain;
    entity.extendedData.clear();
    HandMadeRecord group;
    group.classNumber = 88;
    group.key = 6;
    // The group claims an extension dictionary, but the bytes for it are supplied only in the
    // version 3 pass.
    group.flags = KyFileKcDbObject::kHasExtensionDictionary;
    KcDbGroup plain("g", true);
    group.fields = fieldBytes(files, plain);
    group.extendedData.clear();
    HandMadeRecord extension;
    extension.classNumber = 17;
    KcDbDictionary empty;
    extension.fields = fieldBytes(files, empty);
    extension.extendedData.clear();

    for (const int version : {3, 2}) {
        SCOPED_TRACE(version);
        // For version 3, the dictionary follows as a 64-bit handle, 0x99, then its own record; the
        // read checks that the dictionary it creates carries that handle.
        if (version == 3)
            group.extensionDictionary = bytesOf<int64_t>(0x99) + extension.bytes();
        else
            group.extensionDictionary.clear();
        KcDbDatabase target;
        RecordReaderForTest reader;
        reader.bodyVersion = version;
        KcDbObjectId lineId, groupId;
        readRecords(files, entity.bytes() + group.bytes(), target, reader, [&](KyFileReadStream& stream) {
            EXPECT_EQ(readToDatabase(target, lineId), Kcad::eOk);
            EXPECT_EQ(readToDatabase(target, groupId), Kcad::eOk);
            EXPECT_EQ(stream.bytesLeft(), 0u);
        });
        KyIdListDirectReadObject read(lineId);
        ASSERT_NE(read.object()->GetInnerExData(), nullptr);
        // In both versions, the entity's chain is found after its entity block.
        EXPECT_STREQ(read.object()->GetInnerExData()->at("OLD")->value.string, "v3");
        KyIdListDirectReadObject readGroup(groupId);
        const KcDbObjectId dictionary = readGroup.object()->extensionDictionary();
        EXPECT_EQ(dictionary.isNull(), version == 2);
        if (version == 3) {
            EXPECT_EQ(handleOf(dictionary), 0x99);
        }
    }
}

TEST_F(KyFileKcDbObjectTest, ObjectsWithoutIdHaveKeyZeroNoIndexEntryAndStayOutOfTheKeyMap)
{
    KywebFiles files;
    KcDbDatabase database;
    KcDbLine loose(KcGePoint3d(0, 0, 0), KcGePoint3d(2, 0, 0));
    RecordWriterForTest writer;
    const std::string bytes = writeRecords(files, database, writer,
                                           [&]() { EXPECT_EQ(KyFileKcDbObject(&loose).write(&loose), Kcad::eOk); });
    // Key zero at byte 4 and no index entry are what an object without an id is written with.
    EXPECT_EQ(valueAt<int64_t>(bytes, 4), 0);
    EXPECT_TRUE(writer.index.empty());
    RecordReaderForTest reader;
    readRecords(files, bytes, database, reader, [&](KyFileReadStream&) {
        KyFileKcDbObject record;
        // KyFileKcDbObjectReadToNoAdd leaves the new object outside the database, so the test
        // deletes it itself.
        KyFileKcDbObjectReadToNoAdd strategy(database.getImpDatabase());
        EXPECT_EQ(record.read(nullptr, strategy, nullptr, 0, false), Kcad::eOk);
        EXPECT_NE(KcDbLine::cast(record.object()), nullptr);
        delete record.object();
    });
    // Key 0 resolves to nothing, even after a record with key 0 has been read.
    EXPECT_TRUE(reader.keys.idOf(0).isNull());
}

TEST_F(KyFileKcDbObjectTest, ReferencesOfPlainRecordsWaitAsKeysAndTheirIdsStayNullUntilResolved)
{
    KywebFiles files;
    KcDbDatabase database;
    const KcDbObjectId lineId = appendToModelSpace(database, new KcDbLine());
    auto* group = new KcDbGroup("parts", true);
    // The group names the line, and the line itself is never written, so the target has nothing to
    // resolve that name to during the read.
    group->append(lineId);
    const KcDbObjectId groupId = addToDatabase(database, group);
    RecordWriterForTest writer;
    const std::string bytes =
        writeRecords(files, database, writer, [&]() { EXPECT_EQ(writeObject(groupId), Kcad::eOk); });

    KcDbDatabase target;
    RecordReaderForTest reader;
    KcDbObjectId readId;
    readRecords(files, bytes, target, reader,
                [&](KyFileReadStream&) { EXPECT_EQ(readToDatabase(target, readId), Kcad::eOk); });
    ASSERT_EQ(reader.pendingKeys.size(), 1u);
    EXPECT_EQ(reader.pendingKeys[0].first, readId);
    // The pending entry pairs the group's new id with the line's key from the save.
    EXPECT_EQ(reader.pendingKeys[0].second.back(), writer.keys.keyOf(lineId));
    // namedIds drops null ids, so an empty result shows the group's reference is still null.
    EXPECT_TRUE(namedIds(readId).empty()) << "null until the end of the read";
}

TEST_F(KyFileKcDbObjectTest, KeyModeOnABuiltInClassGivesPlaceholdersThatNeverReachMemory)
{
    // A crafted record: a group with the custom flag, whose handle names
    // nothing and whose field key looks like an address.
    KywebFiles files;
    KcDbGroup plain("g", true);
    std::string fields = fieldBytes(files, plain);
    // The last four bytes of the fields are replaced by a 32-bit one and a 64-bit value, so the
    // fields now name that value as a key.
    fields.replace(fields.size() - 4, 4, bytesOf<int32_t>(1) + bytesOf<int64_t>(int64_t(0x7fff12345678)));
    HandMadeRecord crafted;
    crafted.classNumber = 88;
    crafted.key = 3;
    // The custom flag on this class number makes the read take its keys from the custom block,
    // which lists handle 0x7777, no pieces, and the altered fields.
    crafted.flags = KyFileKcDbObject::kCustomData;
    crafted.handle = 0x4000;
    crafted.customBlock = customBlock({0x7777}, {}, fields, false);
    crafted.fields = fields;

    KcDbDatabase target;
    RecordReaderForTest reader;
    KcDbObjectId readId;
    readRecords(files, crafted.bytes(), target, reader,
                [&](KyFileReadStream&) { EXPECT_EQ(readToDatabase(target, readId), Kcad::eOk); });
    const std::vector<KcDbObjectId> ids = namedIds(readId);
    ASSERT_EQ(ids.size(), 1u);
    // The field's id comes back as a placeholder: it is not a valid id, is not the raw value from
    // the bytes, and cannot be opened.
    EXPECT_TRUE(KyFileReadKeys::isPlaceholder(ids[0]));
    EXPECT_FALSE(ids[0].isValid());
    EXPECT_NE(ids[0].asOldId(), int64_t(0x7fff12345678));
    KcDbObject* opened = nullptr;
    EXPECT_NE(Ky::kcdbOpenKcDbObject(opened, ids[0], KcDb::kForRead, true), Kcad::eOk);
    // Handle 0x7777, which names nothing in the target, waits among the pending handles.
    ASSERT_EQ(reader.pendingHandles.size(), 1u);
    EXPECT_EQ(reader.pendingHandles[0].second, (std::vector<KcDbHandle>{KcDbHandle(0x7777)}));
}

TEST_F(KyFileKcDbObjectTest, AnUnknownBuiltInClassIsSkippedByItsLengthAndLeftForErasing)
{
    KywebFiles files;
    HandMadeRecord unknown;
    unknown.classNumber = 1234;
    unknown.key = 9;
    unknown.handle = 0x51;
    unknown.fields = patternedBytes(37);
    // One binary block: a 16-bit count, a 32-bit length of 2, then the two bytes.
    unknown.binaryBlocks = bytesOf<uint16_t>(1) + bytesOf<uint32_t>(2) + "ok";
    HandMadeRecord next;
    next.key = 10;
    KcDbLine line(KcGePoint3d(3, 3, 3), KcGePoint3d(4, 4, 4));
    next.fields = fieldBytes(files, line);

    // The length 37, which is the size of the field bytes, comes either from the reader's entry
    // under key 9 or from defaultLength; either way the read skips exactly those fields, and the
    // next record is read whole.
    for (const bool fromIndex : {true, false}) {
        SCOPED_TRACE(fromIndex ? "length from the index" : "default length");
        KcDbDatabase target;
        RecordReaderForTest reader;
        if (fromIndex)
            reader.lengths[9] = 37;
        KcDbObjectId placeholder, lineId;
        readRecords(files, unknown.bytes() + next.bytes(), target, reader, [&](KyFileReadStream& stream) {
            EXPECT_EQ(readToDatabase(target, placeholder, fromIndex ? 0 : 37), Kcad::eOk);
            EXPECT_EQ(readToDatabase(target, lineId), Kcad::eOk);
            EXPECT_EQ(stream.bytesLeft(), 0u);
        });
        // The unknown record still yields an object, a proxy of system entity data carrying class
        // number 1234; it is listed for erasing and given no key.
        EXPECT_EQ(reader.toErase, std::vector<KcDbObjectId>{placeholder});
        EXPECT_TRUE(reader.keys.idOf(9).isNull());
        EXPECT_EQ(reader.keys.idOf(10), lineId);
        KyIdListDirectReadObject proxy(placeholder);
        const auto* imp = KcDbProxyEntity::cast(proxy.object())->getProxyEntityImp();
        EXPECT_EQ(imp->GetProxyType(), KcDbProxyEntityImp::kProxySystemEntityData);
        KyStringA name;
        int16_t number = 0;
        imp->GetProxyClass(name, number);
        EXPECT_EQ(number, 1234);
        KyIdListDirectReadObject read(lineId);
        EXPECT_EQ(KcDbLine::cast(read.object())->endPoint(), KcGePoint3d(4, 4, 4));
    }
}

TEST_F(KyFileKcDbObjectTest, ACustomRecordWithoutItsClassBecomesAProxyThatWritesItselfBack)
{
    KywebFiles files;
    const KcGePoint3d corner(2, 3, 0);
    const std::string original = shapeRecord(files, 0x2A, 0x11, corner, 3, 4, 0);
    KcDbDatabase target;
    RecordReaderForTest reader;
    // Keys 3 and 4, passed to shapeRecord, are mapped to the target's current layer and linetype.
    reader.layers[3] = target.clayer();
    reader.linetypes[4] = target.celtype();
    KcDbObjectId proxyId;
    readRecords(files, original, target, reader, [&](KyFileReadStream& stream) {
        KcDbObjectPointer<KcDbBlockTableRecord> space(target.modelSpace(), KcDb::kForWrite);
        KyFileKcDbObject record;
        // A null key pointer is accepted when the caller does not need the key.
        ASSERT_EQ(record.readToBlockTableRecord(space.m_pObject, nullptr), Kcad::eOk);
        proxyId = record.object()->objectId();
        record.object()->close();
        EXPECT_EQ(stream.bytesLeft(), 0u);
    });
    EXPECT_EQ(reader.keys.idOf(1), proxyId);
    std::list<KcDbObjectId> pieces;
    {
        KyIdListDirectReadObject read(proxyId);
        const auto* proxy = KcDbProxyEntity::cast(read.object());
        ASSERT_NE(proxy, nullptr);
        const KcDbProxyEntityImp* imp = proxy->getProxyEntityImp();
        EXPECT_EQ(imp->GetProxyType(), KcDbProxyEntityImp::kProxyCustomEntityData);
        KyStringA name;
        int16_t number = 0;
        imp->GetProxyClass(name, number);
        EXPECT_EQ(name, KyStringA(kShapeClass));
        EXPECT_EQ(number, -2);
        std::vector<KcDbHandle> handles;
        const uint8_t* data = nullptr;
        uint32_t size = 0;
        // The proxy keeps the custom handles, the piece ids and the raw custom data as stored.
        imp->GetKyCustomEntityData(handles, pieces, data, size);
        EXPECT_EQ(handles, std::vector<KcDbHandle>{KcDbHandle(0x11)});
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(data), size), shapeData(7, corner, 2));
        EXPECT_EQ(proxy->layerId(), target.clayer());
    }
    // The two pieces become lines of the target database, each starting at the corner.
    ASSERT_EQ(pieces.size(), 2u);
    for (const KcDbObjectId& id : pieces) {
        KyIdListDirectReadObject piece(id);
        const KcDbLine* line = KcDbLine::cast(piece.object());
        ASSERT_NE(line, nullptr) << "the pieces are objects of the database";
        EXPECT_EQ(line->startPoint(), corner);
    }

    // Written again: the same record, except that the pieces now have ids,
    // and so keys and handles, and the layer keys follow them in the new save.
    RecordWriterForTest writer;
    const std::string again =
        writeRecords(files, target, writer, [&]() { EXPECT_EQ(writeObject(proxyId), Kcad::eOk); });
    // Expected piece records are rebuilt from fresh shape pieces, using the keys and handles of
    // this second save.
    std::vector<std::pair<uint32_t, std::string>> rewritten;
    std::vector<KcDbLine*> lines = shapePieces(corner);
    for (const KcDbObjectId& id : pieces) {
        // pieceRecord supplies a piece's stored length and bytes; only the length is used, checked
        // against the field bytes of the piece rebuilt here.
        const std::pair<uint32_t, std::string> plain = pieceRecord(files, *lines[rewritten.size()]);
        HandMadeRecord piece;
        piece.key = writer.keys.keyOf(id);
        piece.flags = KyFileKcDbObject::kEntity;
        piece.handle = handleOf(id);
        piece.fields = fieldBytes(files, *lines[rewritten.size()]);
        KyIdListDirectReadObject read(id);
        const auto* line = KcDbEntity::cast(read.object());
        piece.entityBlock = entityBlock(writer.keys.keyOf(line->layerId()), writer.keys.keyOf(line->linetypeId()),
                                        writer.keys.keyOf(line->textStyle()));
        EXPECT_EQ(plain.first, piece.fields.size());
        rewritten.emplace_back(plain.first, piece.bytes());
    }
    // shapePieces returns new lines, which the caller must delete.
    for (KcDbLine* line : lines)
        delete line;
    HandMadeRecord expected = shapeRecordHead(0x2A);
    expected.customBlock = customBlock({0x11}, rewritten, shapeData(7, corner, 2), true);
    expected.entityBlock = entityBlock(writer.keys.keyOf(target.clayer()), writer.keys.keyOf(target.celtype()), 0);
    EXPECT_EQ(again, expected.bytes());
    // Only the two pieces get index entries.
    EXPECT_EQ(writer.index.size(), 2u) << "the pieces; the proxy's data has its length in the record";
}

TEST_F(KyFileKcDbObjectTest, ErasedPiecesAndInnerObjectsAreLeftOutOfTheSave)
{
    KywebFiles files;
    const KcGePoint3d corner(2, 3, 0);
    std::vector<KcDbLine*> lines = shapePieces(corner);
    // A shape whose second piece is of a built-in class this engine lacks:
    // read without the shape's class, that piece becomes a placeholder that
    // the read leaves for erasing.
    HandMadeRecord unknownPiece;
    unknownPiece.classNumber = 1234;
    unknownPiece.fields = patternedBytes(5);
    HandMadeRecord shape = shapeRecordHead(0x2A);
    // The first piece is a known line; the second is given the stored length 5, matching
    // unknownPiece's five field bytes.
    shape.customBlock = customBlock({0x11}, {pieceRecord(files, *lines[0]), {5u, unknownPiece.bytes()}},
                                    shapeData(7, corner, 2), true);
    shape.entityBlock = entityBlock(0, 0, 0);
    for (KcDbLine* line : lines)
        delete line;

    KcDbDatabase target;
    RecordReaderForTest reader;
    KcDbObjectId proxyId;
    readRecords(files, shape.bytes(), target, reader, [&](KyFileReadStream&) {
        KcDbObjectPointer<KcDbBlockTableRecord> space(target.modelSpace(), KcDb::kForWrite);
        KyFileKcDbObject record;
        ASSERT_EQ(record.readToBlockTableRecord(space.m_pObject, nullptr), Kcad::eOk);
        proxyId = settle(record.object());
    });
    // The unknown piece is the one object left for erasing.
    ASSERT_EQ(reader.toErase.size(), 1u);

    // An entity whose inner objects are an erased placeholder, an erased line
    // and a line.
    auto* placeholder = new KcDbProxyEntity();
    placeholder->getProxyEntityImp()->SetKySystemEntityData();
    // Three inner objects added with no owner: a system placeholder, an empty line, and a line
    // ending at (5, 5, 5).
    const std::list<KcDbObjectId> inner = {addToDatabase(target, placeholder), addToDatabase(target, new KcDbLine()),
                                           addToDatabase(target, new KcDbLine(corner, KcGePoint3d(5, 5, 5)))};
    auto* probe = new KyRecordProbe();
    probe->inner = inner;
    const KcDbObjectId probeId = appendToModelSpace(target, probe);
    // Everything left for erasing, plus every inner object but the last, is erased, leaving one
    // piece and one inner line alive.
    std::vector<KcDbObjectId> erased = reader.toErase;
    erased.insert(erased.end(), inner.begin(), std::prev(inner.end()));
    for (const KcDbObjectId& id : erased) {
        KcDbObjectPointer<KcDbObject> object(id, KcDb::kForWrite);
        ASSERT_EQ(object.m_openStatus, Kcad::eOk);
        EXPECT_EQ(object.m_pObject->erase(), Kcad::eOk);
    }

    // Written and read again: one piece, one inner object.
    RecordWriterForTest writer;
    // Both the proxy and the probe are written, then read into a fresh database to count what
    // survived.
    const std::string again = writeRecords(files, target, writer, [&]() {
        EXPECT_EQ(writeObject(proxyId), Kcad::eOk);
        EXPECT_EQ(writeObject(probeId), Kcad::eOk);
    });
    KcDbDatabase fresh;
    RecordReaderForTest second;
    KcDbObjectId proxyAgain, probeAgain;
    readRecords(files, again, fresh, second, [&](KyFileReadStream& stream) {
        EXPECT_EQ(readToDatabase(fresh, proxyAgain), Kcad::eOk);
        EXPECT_EQ(readToDatabase(fresh, probeAgain), Kcad::eOk);
        EXPECT_EQ(stream.bytesLeft(), 0u);
    });
    {
        KyIdListDirectReadObject read(proxyAgain);
        const auto* proxy = KcDbProxyEntity::cast(read.object());
        ASSERT_NE(proxy, nullptr);
        std::vector<KcDbHandle> handles;
        std::list<KcDbObjectId> pieces;
        const uint8_t* data = nullptr;
        uint32_t size = 0;
        proxy->getProxyEntityImp()->GetKyCustomEntityData(handles, pieces, data, size);
        EXPECT_EQ(pieces.size(), 1u);
    }
    KyIdListDirectReadObject read(probeAgain);
    const auto* probeRead = static_cast<const KyRecordProbe*>(read.object());
    // Only the line ending at (5, 5, 5) remains among the inner objects.
    ASSERT_EQ(probeRead->inner.size(), 1u);
    KyIdListDirectReadObject innerRead(probeRead->inner.front());
    EXPECT_EQ(KcDbLine::cast(innerRead.object())->endPoint(), KcGePoint3d(5, 5, 5));
}

TEST_F(KyFileKcDbObjectTest, AProxyOfAnUnknownBuiltInClassCannotBeWritten)
{
    KywebFiles files;
    KcDbDatabase database;
    auto* proxy = new KcDbProxyEntity();
    proxy->getProxyEntityImp()->SetKySystemEntityData();
    const KcDbObjectId id = appendToModelSpace(database, proxy);
    RecordWriterForTest writer;
    // A proxy marked as system entity data is refused with eKyWebPlaceholderProxy.
    writeRecords(files, database, writer, [&]() { EXPECT_EQ(writeObject(id), Kcad::eKyWebPlaceholderProxy); });
}

TEST_F(KyFileKcDbObjectTest, CountsWiderThanTheirFieldsRefuseTheSave)
{
    KywebFiles files;
    KcDbDatabase database;
    const KcDbObjectId layers = database.layerTableId();
    // 255 file-list entries save and 256 are refused, so that count is limited to 255.
    for (const size_t count : {size_t(255), size_t(256)}) {
        SCOPED_TRACE(count);
        auto* probe = new KyRecordProbe();
        probe->files.assign(count, layers);
        const KcDbObjectId id = appendToModelSpace(database, probe);
        RecordWriterForTest writer;
        writeRecords(files, database, writer, [&]() {
            EXPECT_EQ(writeObject(id), count == 256 ? Kcad::eKyWebCountTooLarge : Kcad::eOk);
        });
    }
    auto* probe = new KyRecordProbe();
    // 65536 empty blocks are refused, one more than a 16-bit count can hold.
    probe->blocks.assign(65536, std::string());
    const KcDbObjectId blocks = appendToModelSpace(database, probe);
    RecordWriterForTest writer;
    writeRecords(files, database, writer, [&]() { EXPECT_EQ(writeObject(blocks), Kcad::eKyWebCountTooLarge); });
}

TEST_F(KyFileKcDbObjectTest, ATextTooLongToStoreIsSavedEmptyAndTheSaveGoesOn)
{
    KywebFiles files;
    KcDbDatabase database;
    auto* group = new KcDbGroup("long", true);
    // A 40000-character description, too long to store.
    group->setDescription(std::string(40000, 'x').c_str());
    const KcDbObjectId id = addToDatabase(database, group);
    ScratchFolder logs;
    // Logs go to a scratch folder at warning level, so the warning about the text can be found
    // afterwards.
    Ky::InitLog();
    Ky::setLogPath(logs.path(), "records_");
    Ky::setLogLevel(Ky::kLogOutErrorWarning);
    RecordWriterForTest writer;
    const std::string bytes =
        writeRecords(files, database, writer, [&]() { EXPECT_EQ(writeObject(id), Kcad::eOk); });
    // Stops the log so its files are complete before they are read.
    KyNewLog::stop();
    std::string log;
    for (const auto& entry : std::filesystem::directory_iterator(logs.path()))
        log += fileContents(entry.path().string());
    KcDbHandle handle(uint64_t(handleOf(id)));
    // The warning names the object by its handle in string form.
    EXPECT_NE(log.find(std::string("object handle ") + handle.getString().c_str()), std::string::npos) << log;
    KcDbDatabase target;
    RecordReaderForTest reader;
    KcDbObjectId readId;
    readRecords(files, bytes, target, reader,
                [&](KyFileReadStream&) { EXPECT_EQ(readToDatabase(target, readId), Kcad::eOk); });
    KcDbObjectPointer<KcDbGroup> back(readId, KcDb::kForRead);
    // The name survives, and the description is read back empty.
    EXPECT_STREQ(back.m_pObject->name(), "long");
    EXPECT_STREQ(back.m_pObject->description(), "");
}

TEST_F(KyFileKcDbObjectTest, DamagedOrMismatchedRecordsAreRefused)
{
    KywebFiles files;
    KcDbLine line;
    HandMadeRecord plainLine;
    plainLine.key = 4;
    plainLine.fields = fieldBytes(files, line);
    HandMadeRecord named = plainLine;
    named.classNumber = -2;
    named.className = "KcDbCircle";
    HandMadeRecord abstract = plainLine;
    abstract.classNumber = 25;
    // Pieces inside pieces, deeper than any writer nests them.
    std::string nested = plainLine.bytes();
    // Each level wraps the previous bytes as its single piece, with a stored length of 0.
    for (int i = 0; i < 40; ++i) {
        HandMadeRecord outer;
        outer.classNumber = -2;
        outer.className = "KyNoSuchShape";
        outer.flags = KyFileKcDbObject::kCustomData;
        outer.customBlock = customBlock({}, {{0u, nested}}, "", true);
        nested = outer.bytes();
    }
    // Each case gives bytes, whether to read into an existing KcDbLine, and the status the read
    // must return.
    const struct
    {
        const char* name;
        std::string bytes;
        bool intoLine;
        Kcad::ErrorStatus status;
    } cases[] = {
        {"no flags", plainLine.bytes().substr(0, 12), false, Kcad::eMemoryFilerExhausted},
        {"class number not the target's", [&] {
             HandMadeRecord circle = plainLine;
             circle.classNumber = 34;
             return circle.bytes();
         }(), true, Kcad::eKyWebClassNumberDiffers},
        {"class name not the target's", named.bytes(), true, Kcad::eKyWebClassNameDiffers},
        {"a class that makes no object", abstract.bytes(), false, Kcad::eKyWebCannotCreate},
        {"fields cut short", plainLine.bytes().substr(0, 30), false, Kcad::eMemoryFilerExhausted},
        {"nested too deep", nested, false, Kcad::eMemoryFilerExhausted},
        {"binary block beyond the data", [&] {
             HandMadeRecord cut = plainLine;
             // A block claiming a length of 1000000 with no bytes after it.
             cut.binaryBlocks = bytesOf<uint16_t>(1) + bytesOf<uint32_t>(1000000);
             return cut.bytes();
         }(), false, Kcad::eMemoryFilerExhausted},
        {"custom data beyond the data", [&] {
             HandMadeRecord cut;
             cut.classNumber = -2;
             cut.className = "KyNoSuchShape";
             cut.flags = KyFileKcDbObject::kCustomData;
             // A custom block whose last value, 99999, claims far more bytes than follow it.
             cut.customBlock = bytesOf<uint32_t>(0) + bytesOf<uint16_t>(0) + bytesOf<uint32_t>(99999);
             return cut.bytes();
         }(), false, Kcad::eMemoryFilerExhausted},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KcDbDatabase target;
        RecordReaderForTest reader;
        // Each case reads into a fresh database with the NoAdd strategy.
        readRecords(files, c.bytes, target, reader, [&](KyFileReadStream&) {
            KcDbLine into;
            KyFileKcDbObject record;
            KyFileKcDbObjectReadToNoAdd strategy(target.getImpDatabase());
            EXPECT_EQ(record.read(c.intoLine ? &into : nullptr, strategy, nullptr, 0, false), c.status);
            // A partly read object is deleted only when it is not the caller's line and was never
            // given an id.
            if (record.object() && record.object() != &into && record.object()->objectId().isNull())
                delete record.object();
        });
    }
}

TEST_F(KyFileKcDbObjectTest, EntitiesComeBackToTheirBlockInTheOrderTheyWereWritten)
{
    KywebFiles files;
    KcDbDatabase database;
    for (int i = 0; i < 4; ++i)
        appendToModelSpace(database, new KcDbLine(KcGePoint3d(i, 0, 0), KcGePoint3d(i, 1, 0)));
    RecordWriterForTest writer;
    const std::string bytes = writeRecords(files, database, writer, [&]() {
        // The lines are written in model space order, with start x running from 0 to 3.
        for (const KcDbObjectId& id : modelSpaceIds(database))
            EXPECT_EQ(writeObject(id), Kcad::eOk);
    });
    KcDbDatabase target;
    RecordReaderForTest reader;
    readRecords(files, bytes, target, reader, [&](KyFileReadStream&) {
        KcDbObjectPointer<KcDbBlockTableRecord> space(target.modelSpace(), KcDb::kForWrite);
        for (int i = 0; i < 4; ++i) {
            KyFileKcDbObject record;
            // Each record goes into model space in turn, and the final check shows the block's
            // order follows the stream.
            ASSERT_EQ(record.readToBlockTableRecord(space.m_pObject, nullptr), Kcad::eOk);
            record.object()->close();
        }
    });
    std::vector<double> starts;
    for (const KcDbObjectId& id : modelSpaceIds(target)) {
        KyIdListDirectReadObject read(id);
        starts.push_back(KcDbLine::cast(read.object())->startPoint().x);
    }
    EXPECT_EQ(starts, (std::vector<double>{0, 1, 2, 3}));
}
