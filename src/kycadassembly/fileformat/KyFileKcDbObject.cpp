// One object record of a kyweb body (KyFileKcDbObject) and the strategies
// that place an object read (KyFileKcDbObjectRead*). A record is, in this
// order: class number (and name for -2), entity version, key, flags, handle,
// the custom block of an extension class or proxy, the fields (dwgOut/dwgIn
// through KyFileFiler), the binary blocks, the entity block (layer, linetype,
// text style, inner id, file list, inner records), extended data from body
// version 4 on, the extension dictionary from version 3 on. The order is the
// file format: reader and writer must change together.
// Invariants: references read are not resolved here but queued on the
// format context's record reader (pending keys, handles, lists, extended
// data) and fixed once the body is read; a record of an unknown built-in class
// is skipped by its index length and left as a placeholder to erase. A
// custom block's length is counted beforehand by KyStatisticsFiler. Records
// nest (pieces, inner lists) at most KyFileKcDbObject::kMaxNesting deep,
// counted per thread.
#include "fileformat/KyFileKcDbObject.h"

#include <cstdlib>
#include <memory>
#include <string>

#include "CSetObjectFixHandle.h"
#include "KcDbBlockTableRecord.h"
#include "KcDbDatabase.h"
#include "KcDbDictionary.h"
#include "KcDbEntity.h"
#include "KcDbObject.h"
#include "KcDbSymbolTable.h"
#include "KcDbObjectImp.h"
#include "KcDbObjectPointer.h"
#include "KcDbProxyEntity.h"
#include "KcDbProxyEntityImp.h"
#include "KcDbSymbolTableRecord.h"
#include "KcRxClass.h"
#include "KyIdListDirectObject.h"
#include "KyNewLog.h"
#include "fileformat/KyFileContext.h"
#include "fileformat/KyFileFiler.h"
#include "fileformat/KyFileKeyMap.h"
#include "fileformat/KyStatisticsFiler.h"
#include "fileformat/KyStream.h"

namespace
{
// How deep records nest at the moment on this thread.
thread_local int t_nesting = 0;

// Counts one level of nesting for its scope.
class NestingScope
{
public:
    // The count rises before tooDeep is checked and falls in the destructor, so every early return
    // still leaves it balanced. Because the counter is thread_local, reads or writes running on
    // different threads never add to each other's depth.
    NestingScope() { ++t_nesting; }
    ~NestingScope() { --t_nesting; }
    NestingScope(const NestingScope&) = delete;
    NestingScope& operator=(const NestingScope&) = delete;
    // The check comes after the increment, so a record at depth kMaxNesting is still handled and
    // the next level down fails.
    bool tooDeep() const { return t_nesting > KyFileKcDbObject::kMaxNesting; }
};

// Keeps the first failure of a run of writes.
class FirstStatus
{
public:
    // Only the first non-eOk status is kept. Later writes still run, but their results are
    // dropped, so a caller can chain several writes and test status() once.
    void operator<<(Kcad::ErrorStatus status)
    {
        if (m_status == Kcad::eOk)
            m_status = status;
    }
    Kcad::ErrorStatus status() const { return m_status; }

private:
    Kcad::ErrorStatus m_status = Kcad::eOk;
};

// Passes over `length` bytes; eMemoryFilerExhausted when the data ends first.
Kcad::ErrorStatus skipBytes(KyStream& stream, int64_t length)
{
    // A negative length, which a bad index entry or recorded - consumed can give, is refused just
    // like one running past the end. A length equal to bytesLeft() is accepted, and a length of 0
    // needs no seek.
    if (length < 0 || length > int64_t(stream.bytesLeft()))
        return Kcad::eMemoryFilerExhausted;
    if (length != 0 && !stream.seek(int32_t(length), 1))
        return Kcad::eMemoryFilerExhausted;
    return Kcad::eOk;
}

// The value is the object's database handle as a signed 64-bit number, in the form the record
// header and extension-dictionary entry store it.
int64_t handleValue(const KcDbObject* object)
{
    KcDbHandle handle;
    object->getAcDbHandle(handle);
    return int64_t(handle.value());
}

// The ids of a list whose objects can be read, null ids and erased objects
// left out: an erased object is no part of the drawing, and the placeholders
// of records this engine could not read are erased once the read ends.
std::vector<KcDbObjectId> readableIds(const std::list<KcDbObjectId>* ids)
{
    // Returns an empty vector for a null list and otherwise keeps the list's order. Each id is
    // opened for read to test whether it is erased.
    std::vector<KcDbObjectId> readable;
    if (!ids)
        return readable;
    for (const KcDbObjectId& id : *ids) {
        if (id.isNull())
            continue;
        KyIdListDirectReadObject reader(id);
        if (reader.object() && !reader.object()->isErased())
            readable.push_back(id);
    }
    return readable;
}

bool isSystemClass(const KcDbObject* object)
{
    // An object with no class counts as not built in.
    const KcRxClass* cls = object->isA();
    return cls && cls->IsSystemEntity();
}

// Writes the statistics-counted length of an object's fields and then its
// record, as a piece of a custom record.
Kcad::ErrorStatus writePiece(KcDbObject* piece, FirstStatus& out, KyFileFiler& io)
{
    // Only built-in pieces are accepted, and any other gets eKyWebPieceNotSystem. The statistics
    // pass runs dwgOut once to count the field bytes. readCustomBlock reads this count back and
    // hands it to the piece's read as its defaultLength, which lets the piece be skipped when the
    // index has no entry.
    if (!isSystemClass(piece))
        return Kcad::eKyWebPieceNotSystem;
    KyStatisticsFiler statistics(KyFileContext::current().stream, KyFileContext::current().level,
                                 piece->isA()->getEntityVersion());
    const Kcad::ErrorStatus status = piece->dwgOut(&statistics);
    if (status != Kcad::eOk)
        return status;
    // `out` belongs to the caller, so a failure here stays visible to the caller's later checks.
    out << io.writeUInt32(uint32_t(statistics.byteCount()));
    if (out.status() != Kcad::eOk)
        return out.status();
    // The piece is written as a full nested record and adds one level of nesting.
    return KyFileKcDbObject(piece).write(KcDbEntity::cast(piece));
}
} // namespace

KyFileRecordReader::~KyFileRecordReader() = default;

KyFileRecordWriter::~KyFileRecordWriter() = default;

KyFileKcDbObjectReadStrategy::~KyFileKcDbObjectReadStrategy() = default;

// The target already exists when this strategy is used (readInto), so there is nothing to place.
// readRecord ignores every strategy's return value.
bool KyFileKcDbObjectReadDefault::add(KcDbObject*, const KcDbHandle&)
{
    return true;
}

// Objects read with this strategy stay outside any database. readInnerList and readCustomBlock
// release them with KyFileObject::releaseRead.
bool KyFileKcDbObjectReadToNoAdd::add(KcDbObject*, const KcDbHandle&)
{
    return true;
}

KyFileKcDbObjectReadToBlockTableRecord::KyFileKcDbObjectReadToBlockTableRecord(KcDbDatabaseImp* database,
                                                                               KcDbBlockTableRecord* record)
    : KyFileKcDbObjectReadStrategy(database), m_record(record)
{
}

bool KyFileKcDbObjectReadToBlockTableRecord::add(KcDbObject* object, const KcDbHandle& handle)
{
    // A non-entity, or a missing record, is left unplaced. The CSetObjectFixHandle guard, built
    // from the stored handle, stays alive across the append.
    KcDbEntity* entity = KcDbEntity::cast(object);
    if (!entity || !m_record)
        return true;
    CSetObjectFixHandle fixHandle(object, handle, m_database);
    m_record->appendAcDbEntity(entity);
    return true;
}

KyFileKcDbObjectReadToDatabase::KyFileKcDbObjectReadToDatabase(KcDbDatabaseImp* database, KcDbDatabase* target)
    : KyFileKcDbObjectReadStrategy(database), m_target(target)
{
}

bool KyFileKcDbObjectReadToDatabase::add(KcDbObject* object, const KcDbHandle& handle)
{
    // A null object or target leaves the object unplaced. Otherwise it goes into m_target under
    // the guard made from the stored handle.
    if (!object || !m_target)
        return true;
    CSetObjectFixHandle fixHandle(object, handle, m_database);
    m_target->addKcDbObject(object);
    return true;
}

KyFileKcDbObjectReadToDictionary::KyFileKcDbObjectReadToDictionary(KcDbDatabaseImp* database,
                                                                   KcDbDictionary* dictionary, const KyStringA& name)
    : KyFileKcDbObjectReadStrategy(database), m_dictionary(dictionary), m_name(name)
{
}

bool KyFileKcDbObjectReadToDictionary::add(KcDbObject* object, const KcDbHandle& handle)
{
    // An object that already has a valid id is already in a database and is not set again. The id
    // setAt returns is not used.
    if (!object || !m_dictionary || object->objectId().isValid())
        return true;
    CSetObjectFixHandle fixHandle(object, handle, m_database);
    KcDbObjectId id;
    m_dictionary->setAt(m_name.c_str(), object, id);
    return true;
}

KyFileKcDbObjectReadToSymbolTableRecord::KyFileKcDbObjectReadToSymbolTableRecord(KcDbDatabaseImp* database,
                                                                                 KcDbSymbolTable* table)
    : KyFileKcDbObjectReadStrategy(database), m_table(table)
{
}

bool KyFileKcDbObjectReadToSymbolTableRecord::add(KcDbObject* object, const KcDbHandle& handle)
{
    KcDbSymbolTableRecord* record = KcDbSymbolTableRecord::cast(object);
    // A non-record object, or one that already has a valid id, is not added to the table.
    if (!record || !m_table || record->objectId().isValid())
        return true;
    CSetObjectFixHandle fixHandle(object, handle, m_database);
    m_table->add(record);
    return true;
}

KyFileKcDbObject::~KyFileKcDbObject() = default;

Kcad::ErrorStatus KyFileKcDbObject::write(KcDbEntity* entity)
{
    // A write that nests too deep returns eInvalidInput, whereas read returns
    // eMemoryFilerExhausted for the same limit.
    NestingScope nesting;
    if (nesting.tooDeep())
        return Kcad::eInvalidInput;
    return writeRecord(entity);
}

Kcad::ErrorStatus KyFileKcDbObject::writeRecord(KcDbEntity* entity)
{
    KyFileContext& context = KyFileContext::current();
    KyStream* stream = context.stream;
    KyFileRecordWriter* writer = context.recordWriter;
    KcRxClass* cls = m_object ? m_object->isA() : nullptr;
    // Needs the context's stream and record writer and a class for the object. Without them,
    // nothing is written.
    if (!stream || !writer || !cls)
        return Kcad::eInvalidInput;

    KcDbProxyEntityImp* proxy = nullptr;
    // A system-data proxy is a placeholder for a record that could not be read, and it is refused.
    // A custom-data proxy writes back its stored class and bytes. Any other proxy is written
    // through its own class like a normal object.
    if (const KcDbProxyEntity* proxyEntity = KcDbProxyEntity::cast(m_object)) {
        KcDbProxyEntityImp* imp = proxyEntity->getProxyEntityImp();
        if (imp->GetProxyType() == KcDbProxyEntityImp::kProxySystemEntityData)
            return Kcad::eKyWebPlaceholderProxy;
        if (imp->GetProxyType() == KcDbProxyEntityImp::kProxyCustomEntityData)
            proxy = imp;
    }
    KyStringA className;
    int16_t classNumber = 0;
    int16_t entityVersion = 1;
    if (proxy) {
        // The proxy writes the class name, number and version it was read with, so a class this
        // engine lacks still survives a save.
        proxy->GetProxyClass(className, classNumber);
        entityVersion = proxy->entityVersion();
    } else {
        className = cls->name();
        classNumber = cls->GetFileId();
        entityVersion = cls->getEntityVersion();
    }
    // This is a non-proxy object whose class is not built in. Such objects carry the custom block.
    const bool customClass = !proxy && !cls->IsSystemEntity();
    const KcDbObjectId id = m_object->objectId();
    const KcDbObjectId extension = m_object->extensionDictionary();

    uint8_t flags = 0;
    // The flag needs the object to have an id and a dictionary for which isObjectEraseSataus() is
    // false. writeExtensionDictionary runs only when this flag is set.
    if (!id.isNull() && !extension.isNull() && !extension.isObjectEraseSataus())
        flags |= kHasExtensionDictionary;
    if (proxy || customClass)
        flags |= kCustomData;
    if (entity)
        flags |= kEntity;
    // A proxy's record is that of its stored class, which extension code
    // cannot mark as upgraded.
    if (!proxy && cls->isUpgrade())
        flags |= kUpgrade;
    if (entity && !entity->GetInnerId().isNull())
        flags |= kHasInnerId;

    FirstStatus out;
    KyFileFiler io(this, 1, nullptr, false);
    // Header order, which readRecord mirrors: int16 class number, the name only when the number is
    // -2, int16 entity version, key, flags byte, int64 handle.
    out << io.writeInt16(classNumber);
    if (classNumber == -2)
        out << io.writeString(className);
    out << io.writeInt16(entityVersion);
    out << stream->writeKey(id.asOldId());
    out << io.writeUInt8(flags);
    out << io.writeInt64(handleValue(m_object));
    // If the header fails, the function stops before any block is written.
    if (out.status() != Kcad::eOk)
        return out.status();

    Kcad::ErrorStatus status = Kcad::eOk;
    if (proxy) {
        status = writeProxyBlock();
    } else {
        if (customClass)
            status = writeCustomBlock(entity, entityVersion);
        if (status != Kcad::eOk)
            return status;
        // The offset taken before dwgOut lets the index record the field length. For example, tell
        // 100 before and 164 after makes an entry of 64, which readRecord uses to skip or check
        // the fields.
        const uint32_t start = stream->tell();
        KyFileFiler fields(this, entityVersion, nullptr, false);
        status = m_object->dwgOut(&fields);
        if (status != Kcad::eOk)
            return status;
        // The filer stores a text that is too long as empty. The save goes on, and only a warning
        // with the object's handle is logged.
        if (fields.droppedTexts() != 0) {
            const std::string line = "KyFileKcDbObject: a text too long to store was saved empty, object handle " +
                                     std::string(KcDbHandle(uint64_t(handleValue(m_object))).getString().c_str());
            Ky::writeLog(line.c_str(), Ky::kLogWarning);
        }
        // Only objects with an id get an index entry. A proxy gets none because its block carries
        // its own data length.
        if (!id.isNull())
            writer->addIndexEntry(writer->keyOf(id), int32_t(stream->tell() - start));
    }
    // The remaining blocks follow readRecord's order: binary blocks, entity block, extended data,
    // extension dictionary. Each runs only if the one before succeeded.
    if (status == Kcad::eOk)
        status = writeBinaryBlocks();
    if (status == Kcad::eOk && entity)
        status = writeEntityBlock(entity);
    // Extended data is written for every record. The reader looks for it after the entity block
    // from body version 4 on, and inside the entity block up to version 3.
    if (status == Kcad::eOk)
        status = KyFileExData().write(entity ? entity : m_object);
    if (status == Kcad::eOk && (flags & kHasExtensionDictionary))
        status = writeExtensionDictionary();
    return status;
}

// Custom block layout: uint32 count of handles the fields reference, those int64 handles, uint16
// piece count, each piece (length and record), then the uint32 field length. The fields follow in
// writeRecord. The counted length must equal what dwgOut then writes, or readRecord fails with
// eKyWebCustomLength.
Kcad::ErrorStatus KyFileKcDbObject::writeCustomBlock(KcDbEntity* entity, int16_t entityVersion)
{
    KyFileContext& context = KyFileContext::current();
    KyStatisticsFiler statistics(context.stream, context.level, entityVersion);
    Kcad::ErrorStatus status = m_object->dwgOut(&statistics);
    if (status != Kcad::eOk)
        return status;
    FirstStatus out;
    KyFileFiler io(this, 1, nullptr, false);
    std::vector<int64_t> handles;
    statistics.getReferencedHandles(handles);
    out << io.writeUInt32(uint32_t(handles.size()));
    for (const int64_t handle : handles)
        out << io.writeInt64(handle);

    KcArray<void*> exploded;
    // A preview entity is not exploded. The pieces are what readCustomBlock adds to the database
    // for a proxy when the class is missing on read.
    if (entity && !entity->getPreViewEntity())
        entity->explode(exploded);
    // Null pieces are left out, so that the count names the records that follow.
    std::vector<std::unique_ptr<KcDbEntity>> pieces;
    for (int32_t i = 0; i < exploded.logicalLength(); ++i)
        if (exploded[i])
            pieces.emplace_back(static_cast<KcDbEntity*>(exploded[i]));
    // The count is bounded before the uint16 cast so it cannot wrap.
    if (pieces.size() > kMaxListCount)
        return Kcad::eKyWebCountTooLarge;
    out << io.writeUInt16(uint16_t(pieces.size()));
    if (out.status() != Kcad::eOk)
        return out.status();
    for (const std::unique_ptr<KcDbEntity>& piece : pieces) {
        status = writePiece(piece.get(), out, io);
        if (status != Kcad::eOk)
            return status;
    }
    // The field length comes after the pieces, in the order passCustomBlock reads it.
    out << io.writeUInt32(uint32_t(statistics.byteCount()));
    return out.status();
}

Kcad::ErrorStatus KyFileKcDbObject::writeProxyBlock()
{
    KyFileContext& context = KyFileContext::current();
    // A proxy's block has the same shape as writeCustomBlock's: handles, readable pieces, length,
    // and then the stored bytes instead of dwgOut fields. The data pointer stays the proxy's.
    const KcDbProxyEntityImp* proxy = KcDbProxyEntity::cast(m_object)->getProxyEntityImp();
    std::vector<KcDbHandle> handles;
    std::list<KcDbObjectId> ids;
    const uint8_t* data = nullptr;
    uint32_t size = 0;
    proxy->GetKyCustomEntityData(handles, ids, data, size);
    const std::vector<KcDbObjectId> pieces = readableIds(&ids);
    if (pieces.size() > kMaxListCount)
        return Kcad::eKyWebCountTooLarge;

    FirstStatus out;
    KyFileFiler io(this, 1, nullptr, false);
    out << io.writeUInt32(uint32_t(handles.size()));
    for (const KcDbHandle& handle : handles)
        out << io.writeInt64(int64_t(handle.value()));
    out << io.writeUInt16(uint16_t(pieces.size()));
    if (out.status() != Kcad::eOk)
        return out.status();
    for (const KcDbObjectId& id : pieces) {
        KyIdListDirectReadObject reader(id);
        // Pieces must still be built-in objects, as writePiece checks.
        const Kcad::ErrorStatus status = writePiece(reader.object(), out, io);
        if (status != Kcad::eOk)
            return status;
    }
    out << io.writeUInt32(size);
    // With a size of 0, no bytes are written after the length.
    if (size != 0)
        out << context.stream->write(data, size);
    return out.status();
}

Kcad::ErrorStatus KyFileKcDbObject::writeBinaryBlocks()
{
    // The list is the writer's; the blocks it names stay the object's.
    const std::unique_ptr<KyInnerBinDataArray> blocks(m_object->GetInnerAryBinData());
    // Layout: uint16 count, then for each block a uint32 size and its bytes. A block with null
    // data is written as size 0 with no bytes.
    const size_t count = blocks ? blocks->size() : 0;
    if (count > kMaxListCount)
        return Kcad::eKyWebCountTooLarge;
    FirstStatus out;
    KyFileFiler io(this, 1, nullptr, false);
    out << io.writeUInt16(uint16_t(count));
    for (size_t i = 0; i < count; ++i) {
        const KyInnerBinData& block = (*blocks)[i];
        const uint32_t size = block.data ? block.size : 0;
        out << io.writeUInt32(size);
        if (size != 0)
            out << KyFileContext::current().stream->write(block.data, size);
    }
    return out.status();
}

Kcad::ErrorStatus KyFileKcDbObject::writeEntityBlock(KcDbEntity* entity)
{
    KyStream* stream = KyFileContext::current().stream;
    // Order, which readEntityBlock mirrors: layer, linetype and text style keys, the inner-id key
    // only when set (matching kHasInnerId), a one-byte file count, the file keys, a uint16 inner
    // count, then the inner records.
    const auto* files = static_cast<const std::list<KcDbObjectId>*>(entity->GetInnerFileListId());
    const size_t fileCount = files ? files->size() : 0;
    // The file count is stored in one byte, hence its own limit. Unlike the inner list, file ids
    // are not filtered for erased objects.
    if (fileCount > kMaxFileListIds)
        return Kcad::eKyWebCountTooLarge;
    const std::vector<KcDbObjectId> inner =
        readableIds(static_cast<const std::list<KcDbObjectId>*>(entity->GetInnerListId()));
    if (inner.size() > kMaxListCount)
        return Kcad::eKyWebCountTooLarge;

    FirstStatus out;
    KyFileFiler io(this, 1, nullptr, false);
    out << stream->writeKey(entity->layerId().asOldId());
    out << stream->writeKey(entity->linetypeId().asOldId());
    out << stream->writeKey(entity->textStyle().asOldId());
    const KcDbObjectId innerId = entity->GetInnerId();
    if (!innerId.isNull())
        out << stream->writeKey(innerId.asOldId());
    out << io.writeUInt8(uint8_t(fileCount));
    if (files)
        for (const KcDbObjectId& id : *files)
            out << stream->writeKey(id.asOldId());
    out << io.writeUInt16(uint16_t(inner.size()));
    if (out.status() != Kcad::eOk)
        return out.status();
    for (const KcDbObjectId& id : inner) {
        KyIdListDirectReadObject reader(id);
        // Each inner object is written as a full nested record, and readInnerList reads it back
        // one by one.
        const Kcad::ErrorStatus status = KyFileKcDbObject(reader.object()).write(KcDbEntity::cast(reader.object()));
        if (status != Kcad::eOk)
            return status;
    }
    return Kcad::eOk;
}

Kcad::ErrorStatus KyFileKcDbObject::writeExtensionDictionary()
{
    // If the dictionary cannot be opened, the result is eKyWebNoExtensionDict, reported after the
    // flag has already been written.
    KcDbObjectPointer<KcDbDictionary> dictionary(m_object->extensionDictionary(), KcDb::kForRead);
    if (dictionary.m_openStatus != Kcad::eOk)
        return Kcad::eKyWebNoExtensionDict;
    KyFileFiler io(this, 1, nullptr, false);
    const Kcad::ErrorStatus status = io.writeInt64(handleValue(dictionary.m_pObject));
    if (status != Kcad::eOk)
        return status;
    // The dictionary's handle goes first because readExtensionDictionary creates the dictionary
    // with that handle before reading the body.
    return KyFileContext::current().recordWriter->writeDictionaryBody(dictionary.m_pObject);
}

Kcad::ErrorStatus KyFileKcDbObject::read(KcDbObject* target, KyFileKcDbObjectReadStrategy& strategy, int64_t* key,
                                         int32_t defaultLength, bool skipData)
{
    NestingScope nesting;
    // The key is cleared first so a caller sees 0 on any failure. m_object is set before the depth
    // check so object() reports the target even then.
    if (key)
        *key = 0;
    m_object = target;
    if (nesting.tooDeep())
        return Kcad::eMemoryFilerExhausted;
    return readRecord(target, strategy, key, defaultLength, skipData);
}

Kcad::ErrorStatus KyFileKcDbObject::readRecord(KcDbObject* target, KyFileKcDbObjectReadStrategy& strategy,
                                               int64_t* key, int32_t defaultLength, bool skipData)
{
    KyFileContext& context = KyFileContext::current();
    KyStream* stream = context.stream;
    KyFileRecordReader* reader = context.recordReader;
    if (!stream || !reader)
        return Kcad::eInvalidInput;

    KyFileFiler io(this, 1, nullptr, false);
    int16_t classNumber = 0;
    // Only the flags read is checked here. A key that fails to read becomes 0, and a key of 0 is
    // never entered in the key map.
    io.readInt16(&classNumber);
    KyStringA className;
    if (classNumber == -2)
        io.readString(className);
    int16_t entityVersion = 0;
    io.readInt16(&entityVersion);
    int64_t recordKey = 0;
    if (stream->readKey(recordKey) != Kcad::eOk)
        recordKey = 0;
    if (key)
        *key = recordKey;
    uint8_t flags = 0;
    if (io.readUInt8(&flags) != Kcad::eOk)
        return Kcad::eMemoryFilerExhausted;
    int64_t storedHandle = 0;
    io.readInt64(&storedHandle);
    // The stored handle is what each strategy places the object under.
    const KcDbHandle handle{uint64_t(storedHandle)};
    const bool customData = (flags & kCustomData) != 0;

    std::vector<int64_t> fieldKeys;
    std::vector<KcDbHandle> recordHandles;
    std::list<KcDbObjectId> noPieces;
    int32_t lengthDefault = defaultLength;
    KcDbProxyEntityImp* proxy = nullptr;
    Kcad::ErrorStatus status = Kcad::eOk;

    // Reads the custom block of a class this engine has: the pieces are
    // passed over, and the data length stands in for the index's.
    auto passCustomBlock = [&]() {
        Kcad::ErrorStatus result = readCustomBlock(recordHandles, noPieces, false);
        uint32_t dataLength = 0;
        io.readUInt32(&dataLength);
        lengthDefault = int32_t(dataLength);
        return result;
    };
    // With a target, the record must name the same class, by name for -2 and by file id otherwise.
    // A mismatch fails before any field is read.
    if (target) {
        const KcRxClass* cls = target->isA();
        if (classNumber == -2) {
            if (!cls || className != KyStringA(cls->name()))
                return Kcad::eKyWebClassNameDiffers;
        } else if (!cls || cls->GetFileId() != classNumber) {
            return Kcad::eKyWebClassNumberDiffers;
        }
        // The target's class exists, so its pieces are only passed over.
        if (customData && (status = passCustomBlock()) != Kcad::eOk)
            return status;
    } else {
        // Without a target there are four cases. A class that creates an object is read normally.
        // A known built-in class that creates nothing gives eKyWebCannotCreate. A custom class
        // that cannot be made becomes a custom-data proxy. An unknown built-in class is skipped
        // and left as a placeholder proxy.
        KcRxClass* cls = classNumber == -2 ? Ky::ClassDictionaryAt(className) : Ky::ClassDictionaryAt(classNumber);
        // A custom class registered without a creator (extension code's base
        // class itself) is kept as a proxy, as one that is not registered.
        KcRxObject* made = cls ? cls->create() : nullptr;
        if (cls && (made || !customData)) {
            if (customData && (status = passCustomBlock()) != Kcad::eOk) {
                // `made` has no owner yet, so it is deleted on this path.
                delete made;
                return status;
            }
            m_object = KcDbObject::cast(made);
            if (!m_object) {
                delete made;
                return Kcad::eKyWebCannotCreate;
            }
        } else if (customData) {
            std::list<KcDbObjectId> pieces;
            // Here the pieces are added to the database so that the proxy can adopt them once it
            // is placed.
            status = readCustomBlock(recordHandles, pieces, true);
            if (status != Kcad::eOk)
                return status;
            uint32_t dataLength = 0;
            io.readUInt32(&dataLength);
            // The length is checked against the bytes left before the buffer is allocated.
            if (dataLength > stream->bytesLeft())
                return Kcad::eMemoryFilerExhausted;
            std::vector<uint8_t> data(dataLength);
            if (dataLength != 0 && stream->read(data.data(), dataLength) != Kcad::eOk)
                return Kcad::eMemoryFilerExhausted;
            auto* created = new KcDbProxyEntity();
            m_object = created;
            proxy = created->getProxyEntityImp();
            proxy->SetKyCustomEntityData(recordHandles, std::move(pieces), std::move(data));
        } else {
            // The index length of this record's key (or defaultLength) gives how much to skip. The
            // placeholder is queued for erasing further down.
            status = skipBytes(*stream, reader->recordLength(recordKey, defaultLength));
            if (status != Kcad::eOk)
                return status;
            auto* created = new KcDbProxyEntity();
            m_object = created;
            proxy = created->getProxyEntityImp();
            proxy->SetKySystemEntityData();
        }
    }

    // Used for pieces of a class that exists, whose fields are passed over by length.
    if (!proxy && skipData) {
        const int32_t length = reader->recordLength(recordKey, lengthDefault);
        if ((status = skipBytes(*stream, length)) != Kcad::eOk)
            return status;
    } else if (!proxy) {
        KyFileFiler fields(this, entityVersion, &fieldKeys, customData);
        const uint32_t start = stream->tell();
        status = m_object->dwgIn(&fields);
        // For example, start 200 and end 260 give a consumed length of 60. A custom record with a
        // recorded length of 60 passes, 58 fails, and 0 means no length is known, so the check is
        // skipped.
        const int64_t consumed = int64_t(stream->tell()) - int64_t(start);
        // Without any reference read, the fields hold no placeholders, so no pending entry is
        // queued.
        if (!fields.sawReference())
            fieldKeys.clear();
        if (status != Kcad::eOk)
            return status;
        if (customData) {
            const int32_t recorded = reader->recordLength(recordKey, lengthDefault);
            if (recorded != 0 && recorded != consumed)
                return Kcad::eKyWebCustomLength;
        } else if (reader->newerLevel() && (flags & kUpgrade)) {
            const int32_t recorded = reader->recordLength(recordKey, lengthDefault);
            if (consumed > recorded)
                return Kcad::eKyWebUpgradeLength;
            if ((status = skipBytes(*stream, recorded - consumed)) != Kcad::eOk)
                return status;
        }
    }

    if (proxy) {
        // Keeping the class and version lets writeRecord write this proxy back unchanged.
        proxy->SetProxyClass(className, classNumber);
        proxy->setEntityVersion(entityVersion);
    }
    strategy.add(m_object, handle);

    // The id is read after add because only a placed object has a valid one. Pending references
    // and key-map entries are queued only for placed objects.
    const KcDbObjectId id = m_object->objectId();
    // Placed now, the proxy becomes the owner of the pieces read before it.
    if (proxy && proxy->GetProxyType() == KcDbProxyEntityImp::kProxyCustomEntityData)
        proxy->adoptSubEntities(id, m_object->database());
    if (id.isValid() && !fieldKeys.empty()) {
        // In key mode the fields hold placeholders: the handles replace them
        // all, or, when they cannot, the reader makes them null.
        if (customData)
            reader->addPendingHandleIds(id, std::move(recordHandles));
        else
            reader->addPendingKeyIds(id, std::move(fieldKeys));
    }
    if (proxy && proxy->GetProxyType() == KcDbProxyEntityImp::kProxySystemEntityData) {
        // A placeholder for an unreadable built-in record gets no key-map entry and is queued for
        // erasing.
        if (id.isValid())
            reader->addEraseObject(id);
    } else if (recordKey != 0 && id.isValid()) {
        // Mapping the key lets later records' keys resolve to this object.
        reader->keyMap().setId(recordKey, id);
    }

    if ((status = readBinaryBlocks()) != Kcad::eOk)
        return status;
    if ((flags & kEntity) && (status = readEntityBlock(*reader, flags)) != Kcad::eOk)
        return status;
    // From body version 4 on, extended data follows the entity block for every object. Before
    // that, only entities carried it, inside readEntityBlock.
    if (reader->version() >= 4 && (status = readExtendedData(*reader)) != Kcad::eOk)
        return status;
    // Dictionaries were not stored before body version 3.
    if (reader->version() >= 3 && (flags & kHasExtensionDictionary))
        return readExtensionDictionary();
    return Kcad::eOk;
}

Kcad::ErrorStatus KyFileKcDbObject::readBinaryBlocks()
{
    KyStream* stream = KyFileContext::current().stream;
    KyFileFiler io(this, 1, nullptr, false);
    uint16_t count = 0;
    io.readUInt16(&count);
    KyInnerBinDataArray blocks;
    // FreeBlocks frees every buffer when the function returns, on failure as on success.
    struct FreeBlocks
    {
        KyInnerBinDataArray& blocks;
        ~FreeBlocks()
        {
            for (KyInnerBinData& block : blocks)
                std::free(block.data);
        }
    } freeBlocks{blocks};
    for (uint16_t i = 0; i < count; ++i) {
        uint32_t size = 0;
        io.readUInt32(&size);
        // A damaged size cannot cause a large allocation, because it is checked against the bytes
        // left first.
        if (size > stream->bytesLeft())
            return Kcad::eMemoryFilerExhausted;
        KyInnerBinData block{size ? static_cast<char*>(std::malloc(size)) : nullptr, size};
        // The block is pushed before its read so that a failed read still frees the buffer.
        blocks.push_back(block);
        if (size != 0 && (!block.data || stream->read(block.data, size) != Kcad::eOk))
            return Kcad::eMemoryFilerExhausted;
    }
    // A count of 0 leaves the object's blocks as they were.
    if (count != 0)
        m_object->SetInnerAryBinData(&blocks);
    return Kcad::eOk;
}

Kcad::ErrorStatus KyFileKcDbObject::readEntityBlock(KyFileRecordReader& reader, uint8_t flags)
{
    KcDbEntity* entity = KcDbEntity::cast(m_object);
    // The kEntity flag on a non-entity object is treated as corrupt data.
    if (!entity)
        return Kcad::eMemoryFilerExhausted;
    KyStream* stream = KyFileContext::current().stream;
    // A key that fails to read gives 0, which the reader's lookups receive like any other key.
    auto readKey = [stream]() {
        int64_t key = 0;
        return stream->readKey(key) == Kcad::eOk ? key : 0;
    };
    entity->setLayer(reader.layerOf(readKey()), true);
    entity->setLinetype(reader.linetypeOf(readKey()), true);
    entity->setTextStyle(reader.textStyleOf(readKey()));
    if (flags & kHasInnerId)
        entity->SetInnerId(reader.blockOf(readKey()));

    KyFileFiler io(this, 1, nullptr, false);
    uint8_t fileCount = 0;
    io.readUInt8(&fileCount);
    std::vector<int64_t> files;
    for (uint8_t i = 0; i < fileCount; ++i)
        files.push_back(readKey());
    if (!files.empty())
        reader.addPendingIdList(m_object->objectId(), std::move(files));

    Kcad::ErrorStatus status = readInnerList(entity);
    // Body version 3 and earlier keep extended data here, at the end of the entity block.
    if (status == Kcad::eOk && reader.version() <= 3)
        status = readExtendedData(reader);
    return status;
}

Kcad::ErrorStatus KyFileKcDbObject::readInnerList(KcDbEntity* entity)
{
    KyFileContext& context = KyFileContext::current();
    KyFileFiler io(this, 1, nullptr, false);
    uint16_t count = 0;
    io.readUInt16(&count);
    // A count of 0 leaves the entity's inner list untouched.
    if (count == 0)
        return Kcad::eOk;
    // Only an entity of the database keeps its inner objects there.
    const bool keep = entity->objectId().isValid();
    std::list<KcDbObjectId> ids;
    for (uint16_t i = 0; i < count; ++i) {
        KyFileKcDbObject record;
        KyFileKcDbObjectReadToDatabase toDatabase(context.databaseImp, context.database);
        KyFileKcDbObjectReadToNoAdd noAdd(context.databaseImp);
        // Inner objects go into the database only when the owning entity is there too. Otherwise
        // they are read, not added, and released.
        KyFileKcDbObjectReadStrategy& strategy = keep ? static_cast<KyFileKcDbObjectReadStrategy&>(toDatabase) : noAdd;
        const Kcad::ErrorStatus status = record.read(nullptr, strategy, nullptr, 0, false);
        KcDbObject* object = record.object();
        if (status == Kcad::eOk && keep && object && object->objectId().isValid())
            ids.push_back(object->objectId());
        // Every object read is released, whether it failed or not, before any error is returned.
        KyFileObject::releaseRead(object);
        if (status != Kcad::eOk)
            return status;
    }
    // The list is set only after every inner record has been read successfully.
    entity->SetInnerListId(&ids);
    return Kcad::eOk;
}

Kcad::ErrorStatus KyFileKcDbObject::readCustomBlock(std::vector<KcDbHandle>& handles, std::list<KcDbObjectId>& ids,
                                                    bool addToDatabase)
{
    KyFileContext& context = KyFileContext::current();
    KyStream* stream = context.stream;
    if (!stream)
        return Kcad::eInvalidInput;
    KyFileFiler io(this, 1, nullptr, false);
    uint32_t handleCount = 0;
    io.readUInt32(&handleCount);
    // The count is bounded by the bytes left: with 40 bytes left, at most 5 handles are allowed.
    if (handleCount > stream->bytesLeft() / sizeof(int64_t))
        return Kcad::eMemoryFilerExhausted;
    for (uint32_t i = 0; i < handleCount; ++i) {
        int64_t handle = 0;
        io.readInt64(&handle);
        handles.emplace_back(uint64_t(handle));
    }
    uint16_t pieceCount = 0;
    io.readUInt16(&pieceCount);
    for (uint16_t i = 0; i < pieceCount; ++i) {
        uint32_t length = 0;
        // Each piece's stored length becomes its defaultLength, which is used when the index has
        // no entry for it.
        io.readUInt32(&length);
        KyFileKcDbObject piece;
        Kcad::ErrorStatus status;
        // Pieces of a missing class are placed in the database, and their ids are returned for the
        // proxy. For a class that exists, the pieces are created, their fields are skipped, and
        // they are released.
        if (addToDatabase) {
            KyFileKcDbObjectReadToDatabase strategy(context.databaseImp, context.database);
            status = piece.read(nullptr, strategy, nullptr, int32_t(length), false);
            if (status == Kcad::eOk && piece.object() && piece.object()->objectId().isValid())
                ids.push_back(piece.object()->objectId());
        } else {
            KyFileKcDbObjectReadToNoAdd strategy(context.databaseImp);
            status = piece.read(nullptr, strategy, nullptr, int32_t(length), true);
        }
        KyFileObject::releaseRead(piece.object());
        if (status != Kcad::eOk)
            return status;
    }
    return Kcad::eOk;
}

Kcad::ErrorStatus KyFileKcDbObject::readExtensionDictionary()
{
    KyFileContext& context = KyFileContext::current();
    // The dictionary hangs off a database object, so the owner must have an id.
    if (!m_object || m_object->objectId().isNull())
        return Kcad::eKyWebNoIdForDictionary;
    if (!context.recordReader)
        return Kcad::eInvalidInput;
    KyFileFiler io(this, 1, nullptr, false);
    int64_t stored = 0;
    io.readInt64(&stored);
    KcDbHandle handle{uint64_t(stored)};
    // The dictionary is created under the handle read from the file, then opened for write so its
    // body can be read into it.
    m_object->getImpObject()->createExtensionDictionary(&handle);
    KcDbObjectPointer<KcDbDictionary> dictionary(m_object->extensionDictionary(), KcDb::kForWrite);
    if (dictionary.m_openStatus != Kcad::eOk)
        return Kcad::eKyWebExtensionDictOpen;
    return context.recordReader->readDictionaryBody(dictionary.m_pObject);
}

Kcad::ErrorStatus KyFileKcDbObject::readInto(KcDbObject* target)
{
    // Reads into an existing object, which must be of the record's class.
    KyFileKcDbObjectReadDefault strategy(KyFileContext::current().databaseImp);
    return read(target, strategy, nullptr, 0, false);
}

Kcad::ErrorStatus KyFileKcDbObject::readToBlockTableRecord(KcDbBlockTableRecord* record, int64_t* key)
{
    // Creates the object from the record's class and appends it, if it is an entity, to the
    // record.
    KyFileKcDbObjectReadToBlockTableRecord strategy(KyFileContext::current().databaseImp, record);
    return read(nullptr, strategy, key, 0, false);
}

Kcad::ErrorStatus KyFileKcDbObject::readToDictionary(KcDbDictionary* owner, const KyStringA& name, KcDbObject* target)
{
    // With a target, the object keeps its place. A new object is set in the dictionary under
    // `name`.
    KyFileKcDbObjectReadToDictionary strategy(KyFileContext::current().databaseImp, owner, name);
    return read(target, strategy, nullptr, 0, false);
}

Kcad::ErrorStatus KyFileKcDbObject::readToSymbolTableRecord(KcDbSymbolTable* table, KcDbSymbolTableRecord* record,
                                                            int64_t* key)
{
    // With a null record, a new one is created and added to the table.
    KyFileKcDbObjectReadToSymbolTableRecord strategy(KyFileContext::current().databaseImp, table);
    return read(record, strategy, key, 0, false);
}

Kcad::ErrorStatus KyFileKcDbObject::readExtendedData(KyFileRecordReader& reader)
{
    const KcDbObjectId id = m_object->objectId();
    KyFilePendingExData pending;
    // The data is read even for an unplaced object, passed as null, so that the stream moves past
    // it. Pending references are kept only for placed objects.
    const Kcad::ErrorStatus status = KyFileExData().read(id.isValid() ? m_object : nullptr, pending);
    if (status != Kcad::eOk)
        return status;
    if (!pending.empty() && id.isValid())
        reader.addPendingExData(id, std::move(pending));
    return Kcad::eOk;
}
