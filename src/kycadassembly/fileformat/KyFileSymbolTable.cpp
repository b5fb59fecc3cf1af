/*
 * Saves and loads a symbol table section and its records through the shared read or write context.
 * KyFileSymbolTable::write walks the table's records in order, and read loops over the stored
 * count. Both hand each record to KyFileSymbolTableRecord, which writes or reads its class tag,
 * name and object data. Subclasses override readRecord and the per-record tails to note each
 * record's key in the reader's key table of its kind, so later sections can turn keys into ids.
 * Layers look up the linetype keys, so linetypes must be read before layers.
 */
#include "fileformat/KyFileSymbolTable.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "KcDbLayerTableRecord.h"
#include "KcDbSymbolTable.h"
#include "KcDbSymbolTableIterator.h"
#include "KcDbSymbolTableRecord.h"
#include "KcDbTextStyleTableRecord.h"
#include "KcRxClass.h"
#include "KernelData.h"
#include "KyShxFilesManage.h"
#include "fileformat/KyFileContext.h"
#include "fileformat/KyFileFiler.h"
#include "fileformat/KyFileKcDbObject.h"
#include "fileformat/KyFileRead.h"
#include "fileformat/KyFileSectionTag.h"
#include "fileformat/KyFileWrite.h"
#include "fileformat/KyStream.h"

namespace
{
// Bodies before this version count records in 16 bits.
constexpr int kFirstVersionWithWideCounts = 5;

// Compares the terminating null as well, so only an exact four-character extension in any case
// matches: ".SHX" passes, ".shxa" fails at index 4, and ".sh" stops at its own null before reading
// further.
bool isShxExtension(const char* extension)
{
    static const char kShx[] = ".shx";
    for (size_t i = 0; i < sizeof kShx; ++i)
        if (std::tolower(static_cast<unsigned char>(extension[i])) != kShx[i])
            return false;
    return true;
}

} // namespace

KyFileSymbolTable::KyFileSymbolTable(KcDbSymbolTable* table, KcRxClass* recordClass)
    : m_table(table), m_recordClass(recordClass)
{
}

KyFileSymbolTable::~KyFileSymbolTable() = default;

Kcad::ErrorStatus KyFileSymbolTable::write()
{
    // Puts the current writer's stream and database back into the shared context before the tag,
    // since the object and record writes below also run through that context.
    KyFileWrite::makeCurrentAgain();
    Kcad::ErrorStatus status = KyFileSectionTag::writeClassTag(KyFileSectionTag::kSymbolTable, m_table->isA()->GetFileId());
    if (status == Kcad::eOk)
        status = KyFileKcDbObject(m_table).write(nullptr);
    if (status != Kcad::eOk)
        return status;
    // The count is always written as 32 bits; the 16-bit form is only read, for old bodies. It
    // comes from getSize, and read takes it as the number of records that follow.
    status = KyFileFiler(this, 1, nullptr, false).writeUInt32(uint32_t(m_table->getSize()));
    if (status != Kcad::eOk)
        return status;
    KcDbSymbolTableIterator* walker = nullptr;
    // Without an iterator nothing follows the count; the unique_ptr below deletes the iterator on
    // every return path.
    if (m_table->newIterator(walker) != Kcad::eOk || !walker)
        return Kcad::eKyWebNoIterator;
    std::unique_ptr<KcDbSymbolTableIterator> iterator(walker);
    for (; !iterator->done(); iterator->step()) {
        KcDbSymbolTableRecord* record = nullptr;
        // A record that cannot be opened ends the write after the count is already out.
        if (iterator->getRecord(record, KcDb::kForRead) != Kcad::eOk || !record)
            return Kcad::eCannotOpen;
        KyFileWrite::makeCurrentAgain();
        status = KyFileSymbolTableRecord(record).write();
        if (status == Kcad::eOk)
            status = writeRecordTail(record);
        // Closed whether or not its write succeeded, before any failure is returned.
        record->close();
        if (status != Kcad::eOk)
            return status;
    }
    return Kcad::eOk;
}

Kcad::ErrorStatus KyFileSymbolTable::read()
{
    KyFileRead::current().makeCurrent();
    int16_t classNumber = 0;
    Kcad::ErrorStatus status = KyFileSectionTag::readClassTag(classNumber);
    if (status != Kcad::eOk)
        return status;
    // The tag must carry the file id of this table's own class, so a section of another table kind
    // is refused before anything is read into m_table.
    if (classNumber != m_table->isA()->GetFileId())
        return Kcad::eKyWebTableClass;
    status = KyFileKcDbObject().readInto(m_table);
    if (status != Kcad::eOk)
        return status;
    KyFileRead::current().makeCurrent();
    KyFileFiler filer(this, 1, nullptr, false);
    uint32_t count = 0;
    // Bodies older than kFirstVersionWithWideCounts hold a 16-bit count, widened here: version 4
    // reads 2 bytes, version 5 reads 4.
    if (KyFileRead::current().version() < kFirstVersionWithWideCounts) {
        uint16_t narrow = 0;
        status = filer.readUInt16(&narrow);
        count = narrow;
    } else {
        status = filer.readUInt32(&count);
    }
    // Every record takes at least its class tag.
    if (status != Kcad::eOk || count > filer.stream()->bytesLeft() / KyFileSectionTag::kClassTagSize)
        return Kcad::eMemoryFilerExhausted;
    // With T the class tag size, a body with 10 * T bytes left accepts a count of at most 10, so a
    // damaged count fails before the loop. Each pass re-installs the reader's context, reads one
    // record, runs the table's tail on it while it is still open for write, then closes it.
    for (uint32_t i = 0; i < count; ++i) {
        KyFileRead::current().makeCurrent();
        KyFileSymbolTableRecord record;
        int64_t key = 0;
        status = readRecord(record, key);
        if (status != Kcad::eOk)
            return status;
        status = readRecordTail(record.record(), key);
        record.record()->close();
        if (status != Kcad::eOk)
            return status;
    }
    return Kcad::eOk;
}

Kcad::ErrorStatus KyFileSymbolTable::readRecord(KyFileSymbolTableRecord& record, int64_t& key)
{
    // The table and its expected record class go along so the record can be found by name in
    // m_table or made new.
    return record.read(m_table, m_recordClass, key);
}

// The base table adds nothing after a record, and its read side below reads nothing and notes no
// key.
Kcad::ErrorStatus KyFileSymbolTable::writeRecordTail(KcDbSymbolTableRecord*)
{
    return Kcad::eOk;
}

Kcad::ErrorStatus KyFileSymbolTable::readRecordTail(KcDbSymbolTableRecord*, int64_t)
{
    return Kcad::eOk;
}

Kcad::ErrorStatus KyFileTextStyleTable::readRecordTail(KcDbSymbolTableRecord* record, int64_t key)
{
    // The key is noted for any record, before the cast, so even a record that is not a text style
    // can be looked up by key.
    KyFileRead::current().textStyleKeys()[key] = record->objectId();
    const auto* style = KcDbTextStyleTableRecord::cast(record);
    if (!style)
        return Kcad::eOk;
    const char* name = nullptr;
    // A style's font and big-font files are each loaded as soon as the style is read; a getter
    // that fails just skips that font.
    if (style->fileName(name) == Kcad::eOk)
        loadFont(name, false);
    if (style->bigFontFileName(name) == Kcad::eOk)
        loadFont(name, true);
    return Kcad::eOk;
}

void KyFileTextStyleTable::loadFont(const char* fileName, bool bigFont)
{
    if (!fileName || !*fileName)
        return;
    // The last dot decides: "a.b.shx" gives ".shx" and loads, "TXT.SHX" loads, "arial.ttf" is
    // skipped, and "romans", with no dot, loads.
    const char* dot = std::strrchr(fileName, '.');
    if (dot && !isShxExtension(dot))
        return;
    // LoadShxFile may hand back a message; it is released with std::free, which also accepts null,
    // and is otherwise ignored.
    char* message = nullptr;
    Ky::ShxFilesManager().LoadShxFile(fileName, bigFont, true, &message, nullptr);
    std::free(message);
}

Kcad::ErrorStatus KyFileLinetypeTable::readRecord(KyFileSymbolTableRecord& record, int64_t& key)
{
    // The scope object lives only around the base read, so it is gone before readRecordTail maps
    // the key.
    CDoKyFileReadTempRelpaceId scope(KyFileRead::current());
    return KyFileSymbolTable::readRecord(record, key);
}

Kcad::ErrorStatus KyFileLinetypeTable::readRecordTail(KcDbSymbolTableRecord* record, int64_t key)
{
    // Layers come after linetypes in forEachSymbolTable, so this map is filled before any layer's
    // linetype key is looked up.
    KyFileRead::current().linetypeKeys()[key] = record->objectId();
    return Kcad::eOk;
}

Kcad::ErrorStatus KyFileLayerTable::writeRecordTail(KcDbSymbolTableRecord* record)
{
    const auto* layer = KcDbLayerTableRecord::cast(record);
    KyStream* stream = KyFileContext::current().stream;
    // A key is written for every record, 0 when the record is not a layer, because readRecordTail
    // always reads one and the stream must stay in step.
    return stream->writeKey(layer ? layer->linetypeObjectId().asOldId() : 0);
}

Kcad::ErrorStatus KyFileLayerTable::readRecordTail(KcDbSymbolTableRecord* record, int64_t key)
{
    KyFileRead& reader = KyFileRead::current();
    int64_t linetypeKey = 0;
    // The linetype key is read before the cast for the same reason; for a record that is not a
    // layer it is read and dropped.
    const Kcad::ErrorStatus status = reader.stream()->readKey(linetypeKey);
    if (status != Kcad::eOk)
        return status;
    if (auto* layer = KcDbLayerTableRecord::cast(record))
        layer->setLinetypeObjectId(KyFileRead::idIn(reader.linetypeKeys(), linetypeKey));
    reader.layerKeys()[key] = record->objectId();
    return Kcad::eOk;
}

Kcad::ErrorStatus KyFileBlockTable::readRecordTail(KcDbSymbolTableRecord* record, int64_t key)
{
    // As with the other tables, the map from file key to new object id lets later sections turn
    // stored keys into ids.
    KyFileRead::current().blockKeys()[key] = record->objectId();
    return Kcad::eOk;
}

Kcad::ErrorStatus KyFileDimStyleTable::readRecordTail(KcDbSymbolTableRecord* record, int64_t key)
{
    KyFileRead::current().dimStyleKeys()[key] = record->objectId();
    return Kcad::eOk;
}

Kcad::ErrorStatus KyFileViewportTable::readRecordTail(KcDbSymbolTableRecord* record, int64_t key)
{
    KyFileRead::current().viewportKeys()[key] = record->objectId();
    return Kcad::eOk;
}

KyFileSymbolTableRecord::KyFileSymbolTableRecord(KcDbSymbolTableRecord* record) : m_record(record) {}

KyFileSymbolTableRecord::~KyFileSymbolTableRecord() = default;

Kcad::ErrorStatus KyFileSymbolTableRecord::write()
{
    // The name is fetched even when the tag write failed, but the name and object are written only
    // after a good tag.
    Kcad::ErrorStatus status =
        KyFileSectionTag::writeClassTag(KyFileSectionTag::kTableRecord, m_record->isA()->GetFileId());
    KyStringA name;
    m_record->getName(name);
    if (status == Kcad::eOk)
        status = KyFileFiler(this, 1, nullptr, false).writeString(name);
    if (status == Kcad::eOk)
        status = KyFileKcDbObject(m_record).write(nullptr);
    return status;
}

Kcad::ErrorStatus KyFileSymbolTableRecord::read(KcDbSymbolTable* table, KcRxClass* recordClass, int64_t& key)
{
    // Cleared first so record() is null after any failure.
    m_record = nullptr;
    int16_t classNumber = 0;
    if (KyFileSectionTag::readClassTag(classNumber) != Kcad::eOk)
        return Kcad::eMemoryFilerExhausted;
    if (classNumber != recordClass->GetFileId())
        return Kcad::eKyWebRecordClass;
    KyStringA name;
    Kcad::ErrorStatus status = KyFileFiler(this, 1, nullptr, false).readString(name);
    if (status != Kcad::eOk)
        return status;
    KcDbSymbolTableRecord* record = nullptr;
    // A record already under this name is reused: it must be of recordClass, and it is un-erased
    // so the read fills it instead of adding a second record with the same name.
    if (table->getAt(name.c_str(), record, KcDb::kForWrite, true) == Kcad::eOk && record) {
        if (!record->isKindOf(recordClass)) {
            record->close();
            return Kcad::eKyWebRecordClass;
        }
        record->erase(false);
    } else {
        // Otherwise a new object of recordClass is made; if that is not a symbol table record it
        // is deleted and the read fails.
        KcRxObject* made = recordClass->create();
        record = KcDbSymbolTableRecord::cast(made);
        if (!record) {
            delete made;
            return Kcad::eKyWebRecordClass;
        }
    }
    status = KyFileKcDbObject().readToSymbolTableRecord(table, record, &key);
    if (status != Kcad::eOk) {
        // A null id means the record was never added to the database, so it is deleted here; a
        // record with an id belongs to the database and is only closed.
        if (record->objectId().isNull())
            delete record;
        else
            record->close();
        return status;
    }
    m_record = record;
    return Kcad::eOk;
}
