#pragma once

#include <cstdint>
#include <list>
#include <vector>

#include "KcDbHandle.h"
#include "KcDbObjectId.h"
#include "KcadErrorStatus.h"
#include "KyStringA.h"
#include "fileformat/KyFileExData.h"
#include "fileformat/KyFileObject.h"

class KcDbBlockTableRecord;
class KcDbDatabase;
class KcDbDatabaseImp;
class KcDbDictionary;
class KcDbEntity;
class KcDbObject;
class KcDbSymbolTable;
class KcDbSymbolTableRecord;
class KyFileReadKeys;

// What reading object records needs of the reader of a body: its key maps,
// the recorded lengths of the index, the queues of references that wait for
// the end of the read, and the dictionary-body reader used for extension
// dictionaries. The reader of a body implements it and names itself in the
// format context (KyFileContext::recordReader) while it reads.
class KyFileRecordReader
{
public:
    virtual ~KyFileRecordReader();

    // key -> id of every object read; in key mode it also gives the
    // placeholder ids of keys.
    virtual KyFileReadKeys& keyMap() = 0;
    // The field-data length the index records for `key`, or `fallback` when
    // the index has no entry for it.
    virtual int32_t recordLength(int64_t key, int32_t fallback) const = 0;
    // The table records read so far by key; null for 0 and unknown keys.
    virtual KcDbObjectId layerOf(int64_t key) const = 0;
    virtual KcDbObjectId linetypeOf(int64_t key) const = 0;
    virtual KcDbObjectId textStyleOf(int64_t key) const = 0;
    virtual KcDbObjectId blockOf(int64_t key) const = 0;

    // The object's fields named other objects by these keys, in call order.
    virtual void addPendingKeyIds(const KcDbObjectId& id, std::vector<int64_t> keys) = 0;
    // The object's fields named other objects in key mode; these handles, in
    // call order, name them. The fields hold placeholders until then: when the
    // handles are not as many as the object's references (none at all, for
    // one), every reference of the object becomes null.
    virtual void addPendingHandleIds(const KcDbObjectId& id, std::vector<KcDbHandle> handles) = 0;
    // The entity's inner file list, as keys; dropped for a null id.
    virtual void addPendingIdList(const KcDbObjectId& id, std::vector<int64_t> keys) = 0;
    // Extended data whose references wait for their ids.
    virtual void addPendingExData(const KcDbObjectId& id, KyFilePendingExData data) = 0;
    // An object to erase once everything is read.
    virtual void addEraseObject(const KcDbObjectId& id) = 0;

    // The body's version (1 to 6).
    virtual int version() const = 0;
    // Whether the body's level is above the one this engine writes.
    virtual bool newerLevel() const = 0;

    // Reads a dictionary body into `dictionary` (open for write), with no
    // owner and no entry name.
    virtual Kcad::ErrorStatus readDictionaryBody(KcDbDictionary* dictionary) = 0;
};

// What writing object records needs of the writer of a body: the index it
// collects and the dictionary-body writer used for extension dictionaries.
// Object keys go through the stream's write-key hook, where the writer put
// its key map. The writer names itself in the format context
// (KyFileContext::recordWriter) while it writes.
class KyFileRecordWriter
{
public:
    virtual ~KyFileRecordWriter();

    // The key this save gives `id` (the one the stream's write-key hook
    // writes for it); 0 for the null id.
    virtual int64_t keyOf(const KcDbObjectId& id) = 0;
    // The record of an object with an id has been written: its key and the
    // length of its field data.
    virtual void addIndexEntry(int64_t key, int32_t length) = 0;
    // Writes a dictionary body for `dictionary` (open for read).
    virtual Kcad::ErrorStatus writeDictionaryBody(const KcDbDictionary* dictionary) = 0;
};

// What a record read does with the object it created or filled. Strategies
// that add an object give it the handle stored in its record.
class KyFileKcDbObjectReadStrategy
{
public:
    explicit KyFileKcDbObjectReadStrategy(KcDbDatabaseImp* database) : m_database(database) {}
    virtual ~KyFileKcDbObjectReadStrategy();

    // Always true.
    virtual bool add(KcDbObject* object, const KcDbHandle& handle) = 0;

protected:
    KcDbDatabaseImp* m_database;
};

// The object was given to the reader and already belongs to the database.
class KyFileKcDbObjectReadDefault : public KyFileKcDbObjectReadStrategy
{
public:
    using KyFileKcDbObjectReadStrategy::KyFileKcDbObjectReadStrategy;
    bool add(KcDbObject* object, const KcDbHandle& handle) override;
};

// The object is not added; the caller deletes it.
class KyFileKcDbObjectReadToNoAdd : public KyFileKcDbObjectReadStrategy
{
public:
    using KyFileKcDbObjectReadStrategy::KyFileKcDbObjectReadStrategy;
    bool add(KcDbObject* object, const KcDbHandle& handle) override;
};

// Appends the entity read to a block table record (open for write), after the
// entities appended before it.
class KyFileKcDbObjectReadToBlockTableRecord : public KyFileKcDbObjectReadStrategy
{
public:
    KyFileKcDbObjectReadToBlockTableRecord(KcDbDatabaseImp* database, KcDbBlockTableRecord* record);
    bool add(KcDbObject* object, const KcDbHandle& handle) override;

private:
    KcDbBlockTableRecord* m_record;
};

// Adds the object to the database without an owner.
class KyFileKcDbObjectReadToDatabase : public KyFileKcDbObjectReadStrategy
{
public:
    KyFileKcDbObjectReadToDatabase(KcDbDatabaseImp* database, KcDbDatabase* target);
    bool add(KcDbObject* object, const KcDbHandle& handle) override;

private:
    KcDbDatabase* m_target;
};

// Stores an object that has no valid id yet in a dictionary (open for write)
// under an entry name.
class KyFileKcDbObjectReadToDictionary : public KyFileKcDbObjectReadStrategy
{
public:
    KyFileKcDbObjectReadToDictionary(KcDbDatabaseImp* database, KcDbDictionary* dictionary, const KyStringA& name);
    bool add(KcDbObject* object, const KcDbHandle& handle) override;

private:
    KcDbDictionary* m_dictionary;
    KyStringA m_name;
};

// Adds a record that has no valid id yet to a symbol table (open for write).
class KyFileKcDbObjectReadToSymbolTableRecord : public KyFileKcDbObjectReadStrategy
{
public:
    KyFileKcDbObjectReadToSymbolTableRecord(KcDbDatabaseImp* database, KcDbSymbolTable* table);
    bool add(KcDbObject* object, const KcDbHandle& handle) override;

private:
    KcDbSymbolTable* m_table;
};

// One object record of a kyweb body: the object's class, key, flags and
// handle, a custom block for classes registered by extension code, its
// fields, binary blocks, the entity block when written as an entity, its
// extended data and its extension dictionary.
//
// Writing and reading use the format context: its stream, database and
// level, and its record writer or reader. A record can always be read by an
// engine that knows its class; one of an extension class also by an engine
// that does not (it becomes a proxy that writes itself back unchanged); one of
// a built-in class this engine does not know is skipped by its recorded
// length and stands in the database as a placeholder until it is erased.
// thread: the one that reads or writes the file.
class KyFileKcDbObject : public KyFileObject
{
public:
    // Record flags.
    static constexpr uint8_t kHasExtensionDictionary = 0x02;
    static constexpr uint8_t kCustomData = 0x08;
    static constexpr uint8_t kEntity = 0x10;
    static constexpr uint8_t kUpgrade = 0x20;
    static constexpr uint8_t kHasInnerId = 0x40;

    // The largest counts the record's fields can hold.
    static constexpr size_t kMaxFileListIds = 255;
    static constexpr size_t kMaxListCount = 65535;
    // How deep records may nest inside records (pieces, inner lists); deeper
    // nesting in a file is refused as damaged data.
    static constexpr int kMaxNesting = 32;

    // `object` is the object to write; a read leaves the object it read or
    // created here. Not owned.
    explicit KyFileKcDbObject(KcDbObject* object = nullptr) : m_object(object) {}
    ~KyFileKcDbObject() override;

    KcDbObject* object() const { return m_object; }

    // Writes the record of the object. `entity` is the same object seen as an
    // entity when it is written as one (the contents of a block, an entity
    // entry of a dictionary, a piece that is an entity), otherwise null.
    // eKyWebPlaceholderProxy for a placeholder proxy, eKyWebPieceNotSystem for
    // a piece of an extension class, eKyWebCountTooLarge for a count wider
    // than its field, eKyWebNoExtensionDict when the extension dictionary
    // cannot be opened; statuses of the fields, nested records and extended
    // data pass through. A failure leaves a partial record.
    Kcad::ErrorStatus write(KcDbEntity* entity);

    // Reads one record into `target`, or into a new object of the record's
    // class when it is null, and lets `strategy` place it. The record's key
    // goes to `key` (may be null). `defaultLength` is the length of the field
    // data when the index has none for the key; `skipData` passes over the
    // field data instead of reading it. The object is left in object(), open
    // as the strategy left it; after a failure too, and the caller then
    // deletes it when it has no id and closes it otherwise.
    Kcad::ErrorStatus read(KcDbObject* target, KyFileKcDbObjectReadStrategy& strategy, int64_t* key,
                           int32_t defaultLength, bool skipData);

    // Reads into an object of the database.
    Kcad::ErrorStatus readInto(KcDbObject* target);
    // Reads a new entity and appends it to `record`.
    Kcad::ErrorStatus readToBlockTableRecord(KcDbBlockTableRecord* record, int64_t* key);
    // Reads into `target`, or a new object when it is null, and stores a new
    // object in `owner` under `name`.
    Kcad::ErrorStatus readToDictionary(KcDbDictionary* owner, const KyStringA& name, KcDbObject* target);
    // Reads into `record` and adds it to `table` when it is new.
    Kcad::ErrorStatus readToSymbolTableRecord(KcDbSymbolTable* table, KcDbSymbolTableRecord* record, int64_t* key);

    // Reads the handles and the pieces of a custom block, not its data
    // length. Pieces are added to the database with their ids in `ids` when
    // `addToDatabase`, else read with their data skipped and deleted.
    Kcad::ErrorStatus readCustomBlock(std::vector<KcDbHandle>& handles, std::list<KcDbObjectId>& ids,
                                      bool addToDatabase);
    // Reads the extension dictionary of the object; eKyWebNoIdForDictionary
    // when it has no id.
    Kcad::ErrorStatus readExtensionDictionary();

private:
    Kcad::ErrorStatus writeRecord(KcDbEntity* entity);
    Kcad::ErrorStatus writeCustomBlock(KcDbEntity* entity, int16_t entityVersion);
    Kcad::ErrorStatus writeProxyBlock();
    Kcad::ErrorStatus writeBinaryBlocks();
    Kcad::ErrorStatus writeEntityBlock(KcDbEntity* entity);
    Kcad::ErrorStatus writeExtensionDictionary();
    Kcad::ErrorStatus readRecord(KcDbObject* target, KyFileKcDbObjectReadStrategy& strategy, int64_t* key,
                                 int32_t defaultLength, bool skipData);
    Kcad::ErrorStatus readBinaryBlocks();
    Kcad::ErrorStatus readEntityBlock(KyFileRecordReader& reader, uint8_t flags);
    Kcad::ErrorStatus readInnerList(KcDbEntity* entity);
    Kcad::ErrorStatus readExtendedData(KyFileRecordReader& reader);

    KcDbObject* m_object;
};
