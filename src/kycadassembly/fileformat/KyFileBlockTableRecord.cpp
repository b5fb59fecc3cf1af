/*
 * Writes and reads the block records section through the process-wide KyFileContext, which
 * supplies the database, stream, writer and reader. Writing puts down the section tag, then each
 * block record with its key, entity count and entity records, then a 0 key. Reading walks those
 * keys until the 0 key, maps each one to a record already read and appends that many entity
 * records to it. The count is written before the entity loop, so an entity that fails partway
 * leaves a count the section does not match.
 */
#include "fileformat/KyFileBlockTableRecord.h"

#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "KcDbBlockTable.h"
#include "KcDbBlockTableRecord.h"
#include "KcDbBlockTableRecordIterator.h"
#include "KcDbDatabase.h"
#include "KcDbEntity.h"
#include "KcDbObjectPointer.h"
#include "KcDbSymbolTableIterator.h"
#include "KyIdListDirectObject.h"
#include "fileformat/KyFileContext.h"
#include "fileformat/KyFileFiler.h"
#include "fileformat/KyFileKcDbObject.h"
#include "fileformat/KyFileLargeArray.h"
#include "fileformat/KyFileRead.h"
#include "fileformat/KyFileSectionTag.h"
#include "fileformat/KyFileWrite.h"
#include "fileformat/KyStream.h"

namespace
{
// Model space first, then every other live record in table order.
Kcad::ErrorStatus blockRecordIds(KcDbDatabase* database, std::vector<KcDbObjectId>& ids)
{
    KcDbBlockTable* table = nullptr;
    // From here on, every return closes the table first.
    if (database->getSymbolTable(table, KcDb::kForRead) != Kcad::eOk || !table)
        return Kcad::eCannotOpen;
    const KcDbObjectId modelSpace = database->modelSpace();
    // Model space goes first unconditionally and is skipped in the walk below, so it appears once.
    ids.push_back(modelSpace);
    KcDbSymbolTableIterator* walker = nullptr;
    const Kcad::ErrorStatus status = static_cast<KcDbSymbolTable*>(table)->newIterator(walker);
    // Owned at once, so an iterator handed back alongside a failing status is still deleted.
    std::unique_ptr<KcDbSymbolTableIterator> iterator(walker);
    if (status != Kcad::eOk || !iterator) {
        table->close();
        return Kcad::eKyWebNoIterator;
    }
    for (; !iterator->done(); iterator->step()) {
        KcDbObjectId id;
        if (iterator->getRecordId(id) == Kcad::eOk && id != modelSpace)
            ids.push_back(id);
    }
    // The iterator is deleted before its table is closed.
    iterator.reset();
    table->close();
    return Kcad::eOk;
}

Kcad::ErrorStatus writeBlock(KyFileObject* section, const KcDbObjectId& id)
{
    KcDbObjectPointer<KcDbBlockTableRecord> block(id, KcDb::kForRead);
    if (block.m_openStatus != Kcad::eOk)
        return Kcad::eCannotOpen;
    KyStream* stream = KyFileContext::current().stream;
    Kcad::ErrorStatus status = stream->writeKey(id.asOldId());
    if (status != Kcad::eOk)
        return status;
    // Gathered before writing so the count can precede the records.
    KyFileLargeArray<KcDbObjectId> entities;
    {
        KcDbBlockTableRecordIterator* walker = nullptr;
        if (block.m_pObject->newIterator(walker) != Kcad::eOk || !walker)
            return Kcad::eKyWebNoEntityIterator;
        std::unique_ptr<KcDbBlockTableRecordIterator> iterator(walker);
        // In the order of appending, which reading appends them in again.
        iterator->start(false);
        for (; !iterator->done(); iterator->step(false)) {
            KcDbObjectId entity;
            // An entity whose id cannot be fetched is left out of both the count and the records.
            if (iterator->getEntityId(entity) == Kcad::eOk)
                entities.push_back(entity);
        }
    }
    // A failed count write stops the loop below before any entity is written.
    status = KyFileFiler(section, 1, nullptr, false).writeUInt32(uint32_t(entities.size()));
    // The key of an entity a few records on is fetched while this one is
    // written: the key table is too large for the cache.
    constexpr size_t kKeysAhead = 8;
    KyFileWrite* writer = KyFileContext::current().writer;
    // With 20 entities, i=0 prefetches entity 8 and i=11 prefetches entity 19; from i=12 on
    // nothing is prefetched. Prefetching happens only when a writer is current.
    for (size_t i = 0; i < entities.size() && status == Kcad::eOk; ++i) {
        if (writer && i + kKeysAhead < entities.size())
            writer->keys().prefetch(entities[i + kKeysAhead].asOldId());
        KyIdListDirectReadObject direct(entities[i]);
        KcDbEntity* entity = KcDbEntity::cast(direct.object());
        // A non-entity aborts after the count is written, so the section stays short.
        if (!entity)
            return Kcad::eCannotOpen;
        status = KyFileKcDbObject(entity).write(entity);
    }
    return status;
}

} // namespace

KyFileBlockTableRecord::~KyFileBlockTableRecord() = default;

Kcad::ErrorStatus KyFileBlockTableRecord::write()
{
    Kcad::ErrorStatus status = KyFileSectionTag::writeSectionTag(KyFileSectionTag::kBlockRecords);
    if (status != Kcad::eOk)
        return status;
    std::vector<KcDbObjectId> ids;
    status = blockRecordIds(KyFileContext::current().database, ids);
    // Stops at the first block that fails; later blocks are not written.
    for (size_t i = 0; i < ids.size() && status == Kcad::eOk; ++i)
        status = writeBlock(this, ids[i]);
    if (status != Kcad::eOk)
        return status;
    // The 0 key is the terminator that read's loop stops on.
    return KyFileContext::current().stream->writeKey(0);
}

Kcad::ErrorStatus KyFileBlockTableRecord::read()
{
    KyFileRead& reader = *KyFileContext::current().reader;
    KyStream* stream = reader.stream();
    char tag[KyFileSectionTag::kSectionTagSize];
    // Any tag failure is reported as exhausted; the tag's contents are not compared here.
    if (KyFileSectionTag::readSectionTag(tag) != Kcad::eOk)
        return Kcad::eMemoryFilerExhausted;
    int64_t key = 0;
    if (stream->readKey(key) != Kcad::eOk)
        return Kcad::eMemoryFilerExhausted;
    while (key != 0) {
        const KcDbObjectId id = reader.idOfKey(key);
        // A key with no mapping names a record that was never read, so the block cannot be found.
        if (id.isNull())
            return Kcad::eKyWebUnknownBlockKey;
        KcDbObjectPointer<KcDbBlockTableRecord> block(id, KcDb::kForWrite);
        if (block.m_openStatus != Kcad::eOk)
            return Kcad::eCannotOpenForWrite;
        uint32_t count = 0;
        // An unreadable count is taken as 0, and the loop goes on to the next key.
        if (KyFileFiler(this, 1, nullptr, false).readUInt32(&count) != Kcad::eOk)
            count = 0;
        // Every record takes at least one byte, so a count of 1,000,000 with 500 bytes left is
        // refused before looping.
        if (count > stream->bytesLeft())
            return Kcad::eMemoryFilerExhausted;
        for (uint32_t i = 0; i < count; ++i) {
            // Makes the reader current again before each record, since reading one record may
            // change the context.
            reader.makeCurrent();
            KyFileKcDbObject record;
            int64_t entityKey = 0;
            const Kcad::ErrorStatus status = record.readToBlockTableRecord(block.m_pObject, &entityKey);
            // The object is released whether or not the read succeeded, before the status is acted
            // on.
            releaseRead(record.object());
            if (status != Kcad::eOk)
                return status;
        }
        if (stream->readKey(key) != Kcad::eOk)
            return Kcad::eMemoryFilerExhausted;
    }
    return Kcad::eOk;
}
