#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "KcDbDatabase.h"
#include "KcDbDictionary.h"
#include "KcDbEntity.h"
#include "KcDbLine.h"
#include "KcDbObject.h"
#include "KyArxScopeGuards.h"
#include "KyIdListDirectObject.h"
#include "KyKywebTestSupport.h"
#include "fileformat/KyFileContext.h"
#include "fileformat/KyFileFiler.h"
#include "fileformat/KyFileKcDbObject.h"
#include "fileformat/KyFileKeyMap.h"
#include "fileformat/KyStatisticsFiler.h"

// The writer side of object records for tests: the save's keys and the index,
// and dictionary bodies made of the dictionary's own record.
class RecordWriterForTest : public KyFileRecordWriter
{
public:
    int64_t keyOf(const KcDbObjectId& id) override { return keys.keyOf(id); }
    void addIndexEntry(int64_t key, int32_t length) override { index.emplace_back(key, length); }
    Kcad::ErrorStatus writeDictionaryBody(const KcDbDictionary* dictionary) override
    {
        return KyFileKcDbObject(const_cast<KcDbDictionary*>(dictionary)).write(nullptr);
    }

    KyFileWriteKeys keys;
    std::vector<std::pair<int64_t, int32_t>> index;
};

// The reader side of object records for tests: maps filled by the test, and
// queues it can look at.
class RecordReaderForTest : public KyFileRecordReader
{
public:
    KyFileReadKeys& keyMap() override { return keys; }
    int32_t recordLength(int64_t key, int32_t fallback) const override
    {
        const auto found = lengths.find(key);
        return found == lengths.end() ? fallback : found->second;
    }
    KcDbObjectId layerOf(int64_t key) const override { return lookUp(layers, key); }
    KcDbObjectId linetypeOf(int64_t key) const override { return lookUp(linetypes, key); }
    KcDbObjectId textStyleOf(int64_t key) const override { return lookUp(textStyles, key); }
    KcDbObjectId blockOf(int64_t key) const override { return lookUp(blocks, key); }
    void addPendingKeyIds(const KcDbObjectId& id, std::vector<int64_t> list) override
    {
        pendingKeys.emplace_back(id, std::move(list));
    }
    void addPendingHandleIds(const KcDbObjectId& id, std::vector<KcDbHandle> handles) override
    {
        pendingHandles.emplace_back(id, std::move(handles));
    }
    void addPendingIdList(const KcDbObjectId& id, std::vector<int64_t> list) override
    {
        pendingIdLists.emplace_back(id, std::move(list));
    }
    void addPendingExData(const KcDbObjectId& id, KyFilePendingExData data) override
    {
        pendingExData.emplace_back(id, std::move(data));
    }
    void addEraseObject(const KcDbObjectId& id) override { toErase.push_back(id); }
    int version() const override { return bodyVersion; }
    bool newerLevel() const override { return newer; }
    Kcad::ErrorStatus readDictionaryBody(KcDbDictionary* dictionary) override
    {
        return KyFileKcDbObject().readInto(dictionary);
    }

    KyFileReadKeys keys;
    std::map<int64_t, int32_t> lengths;
    std::map<int64_t, KcDbObjectId> layers, linetypes, textStyles, blocks;
    std::vector<std::pair<KcDbObjectId, std::vector<int64_t>>> pendingKeys, pendingIdLists;
    std::vector<std::pair<KcDbObjectId, std::vector<KcDbHandle>>> pendingHandles;
    std::vector<std::pair<KcDbObjectId, KyFilePendingExData>> pendingExData;
    std::vector<KcDbObjectId> toErase;
    int bodyVersion = 6;
    bool newer = false;

private:
    static KcDbObjectId lookUp(const std::map<int64_t, KcDbObjectId>& map, int64_t key)
    {
        const auto found = map.find(key);
        return found == map.end() ? KcDbObjectId() : found->second;
    }
};

// Makes a database, a record reader or writer current in the format context
// for a scope, and puts the context back at its end.
class RecordContext
{
public:
    RecordContext(KcDbDatabase& database, KyFileRecordReader* reader, KyFileRecordWriter* writer)
        : m_saved(KyFileContext::current())
    {
        KyFileContext& context = KyFileContext::current();
        context.database = &database;
        context.databaseImp = database.getImpDatabase();
        context.recordReader = reader;
        context.recordWriter = writer;
        context.level = KyFileContext::kCurrentLevel;
    }
    ~RecordContext() { KyFileContext::current() = m_saved; }
    RecordContext(const RecordContext&) = delete;
    RecordContext& operator=(const RecordContext&) = delete;

private:
    KyFileContext m_saved;
};

// Writes through `writer` into a file and returns its bytes.
inline std::string writeRecords(const KywebFiles& files, KcDbDatabase& database, RecordWriterForTest& writer,
                                const std::function<void()>& body, bool floats = false, bool twoD = false)
{
    RecordContext context(database, nullptr, &writer);
    return files.write("records", floats, twoD, [&](KyStream& stream) {
        writer.keys.install(stream);
        body();
        stream.setWriteKeyFunction({});
    });
}

// Reads `bytes` with `reader` current.
inline void readRecords(const KywebFiles& files, const std::string& bytes, KcDbDatabase& database,
                        RecordReaderForTest& reader, const std::function<void(KyFileReadStream&)>& body,
                        bool floats = false, bool twoD = false)
{
    RecordContext context(database, &reader, nullptr);
    CDisableSetDefValForAddObject noDefaults;
    files.read("records", bytes, floats, twoD, [&](KyFileReadStream& stream) {
        reader.keys.install(stream);
        body(stream);
        stream.setKeyIdFunction({});
    });
}

// The bytes an object's fields take in a body, written with plain keys.
inline std::string fieldBytes(const KywebFiles& files, const KcDbObject& object, bool floats = false,
                              bool twoD = false)
{
    return files.write("fields", floats, twoD, [&](KyStream&) {
        KyFileFiler filer(nullptr, object.isA()->getEntityVersion(), nullptr, false);
        EXPECT_EQ(object.dwgOut(&filer), Kcad::eOk);
    });
}

inline int64_t handleOf(const KcDbObjectId& id)
{
    KyIdListDirectReadObject reader(id);
    KcDbHandle handle;
    reader.object()->getAcDbHandle(handle);
    return int64_t(handle.value());
}

// Leaves the object a record read gave back as the caller must: closed when it
// is in the database, deleted when not. Its id.
inline KcDbObjectId settle(KcDbObject* object)
{
    const KcDbObjectId id = object ? object->objectId() : KcDbObjectId();
    if (object && id.isNull())
        delete object;
    else if (object)
        object->close();
    return id;
}

inline std::string textField(const std::string& text)
{
    return bytesOf<int16_t>(int16_t(text.size())) + text;
}

// The parts of a record in the order they are stored.
struct HandMadeRecord
{
    int16_t classNumber = 33;
    std::string className; // stored when the number is -2
    int16_t entityVersion = 1;
    int64_t key = 0;
    uint8_t flags = 0;
    int64_t handle = 0;
    std::string customBlock; // with flag 0x08
    std::string fields;
    std::string binaryBlocks = bytesOf<uint16_t>(0);
    std::string entityBlock; // with flag 0x10
    std::string extendedData = bytesOf<uint16_t>(0);
    std::string extensionDictionary;

    std::string bytes() const
    {
        std::string out = bytesOf(classNumber);
        if (classNumber == -2)
            out += textField(className);
        out += bytesOf(entityVersion) + bytesOf(key) + char(flags) + bytesOf(handle) + customBlock + fields +
               binaryBlocks + entityBlock + extendedData + extensionDictionary;
        return out;
    }
};

// A custom block: the handles, the pieces (each its field length and its
// record) and the data length, then the data when it belongs to the block.
inline std::string customBlock(const std::vector<int64_t>& handles,
                               const std::vector<std::pair<uint32_t, std::string>>& pieces, const std::string& data,
                               bool dataFollows)
{
    std::string out = bytesOf<uint32_t>(uint32_t(handles.size()));
    for (const int64_t handle : handles)
        out += bytesOf(handle);
    out += bytesOf<uint16_t>(uint16_t(pieces.size()));
    for (const auto& piece : pieces)
        out += bytesOf(piece.first) + piece.second;
    out += bytesOf<uint32_t>(uint32_t(data.size()));
    if (dataFollows)
        out += data;
    return out;
}

// An entity block: layer, linetype and text style keys, no inner id, the file
// list keys and no inner objects.
inline std::string entityBlock(int64_t layer, int64_t linetype, int64_t textStyle,
                               const std::vector<int64_t>& files = {})
{
    std::string out = bytesOf(layer) + bytesOf(linetype) + bytesOf(textStyle) + char(uint8_t(files.size()));
    for (const int64_t key : files)
        out += bytesOf(key);
    return out + bytesOf<uint16_t>(0);
}

// The two lines a test shape explodes into: the edges from its corner along x
// and along y.
inline std::vector<KcDbLine*> shapePieces(const KcGePoint3d& corner)
{
    return {new KcDbLine(corner, KcGePoint3d(corner.x + 1, corner.y, corner.z)),
            new KcDbLine(corner, KcGePoint3d(corner.x, corner.y + 1, corner.z))};
}

// The record of a piece without id, as a custom record carries it: its field
// length and its record.
inline std::pair<uint32_t, std::string> pieceRecord(const KywebFiles& files, const KcDbLine& line)
{
    HandMadeRecord record;
    record.flags = KyFileKcDbObject::kEntity;
    record.fields = fieldBytes(files, line);
    record.entityBlock = entityBlock(0, 0, 0);
    return {uint32_t(record.fields.size()), record.bytes()};
}

// The class name and data of the test shape of extension code: a marker, its
// corner and a reference, stored as an int32, three reals and a key.
constexpr const char* kShapeClass = "KyTestShape";

inline std::string shapeData(int32_t marker, const KcGePoint3d& corner, int64_t referenceKey)
{
    return bytesOf(marker) + bytesOf(corner.x) + bytesOf(corner.y) + bytesOf(corner.z) + bytesOf(referenceKey);
}

// The head of a record of the test shape written as an entity: its class,
// key 1 (first in the save), custom data and the handle given.
inline HandMadeRecord shapeRecordHead(int64_t handle)
{
    HandMadeRecord record;
    record.classNumber = -2;
    record.className = kShapeClass;
    record.key = 1;
    record.flags = KyFileKcDbObject::kCustomData | KyFileKcDbObject::kEntity;
    record.handle = handle;
    return record;
}

// The record of a shape in model space, as the engine that has its class
// writes it: first in the save (key 1), its reference named next (key 2), its
// pieces without ids, and the layer, linetype and text style keys given.
inline std::string shapeRecord(const KywebFiles& files, int64_t handle, int64_t referencedHandle,
                               const KcGePoint3d& corner, int64_t layer, int64_t linetype, int64_t textStyle)
{
    const std::string data = shapeData(7, corner, 2);
    std::vector<std::pair<uint32_t, std::string>> pieces;
    for (KcDbLine* line : shapePieces(corner)) {
        pieces.push_back(pieceRecord(files, *line));
        delete line;
    }
    HandMadeRecord record = shapeRecordHead(handle);
    record.customBlock = customBlock({referencedHandle}, pieces, data, false);
    record.fields = data;
    record.entityBlock = entityBlock(layer, linetype, textStyle);
    return record.bytes();
}
