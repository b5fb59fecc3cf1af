#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "KcDbHandle.h"
#include "KcDbObjectId.h"
#include "KcadErrorStatus.h"
#include "fileformat/KyFileExData.h"
#include "fileformat/KyFileKcDbObject.h"
#include "fileformat/KyFileKeyMap.h"
#include "fileformat/KyFileLargeArray.h"
#include "fileformat/KyFileTrailer.h"

class KcDbDatabase;
class KcDbDwgFiler;
class KcDbExtents;
class KyFileProgress;
class KyFileReadTempRelpaceId;
class KyStream;

// Reads a plain kyweb body into a database: the inner head (version 1 to 6,
// sub-version 1 or 2, a maximum handle that is not 0), the preview, the index,
// the seven symbol tables, the named-objects dictionary, the block records
// with their entities and the system variables, in that order. References are
// stored as keys; what cannot be resolved while a record is read waits in the
// reader's lists and is resolved once every section has been read, through
// the one key map: a key that no record carried becomes the null id, and
// references taken by key alone whose object cannot take the resolved ids
// lose them (null ids) rather than keep a placeholder. Afterwards the view is
// restored and the current space takes the head's extents.
// The reader owns everything its lists hold and frees what was not handed on.
// thread: the one that opens the drawing; one read or write at a time in the
// process (the format context is process-wide).
class KyFileRead : public KyFileRecordReader
{
public:
    using KeyTable = std::map<int64_t, KcDbObjectId>;

    KyFileRead(KyStream* stream, KcDbDatabase* database, KyFileProgress* progress, void* ignored = nullptr);
    ~KyFileRead() override;
    KyFileRead(const KyFileRead&) = delete;
    KyFileRead& operator=(const KyFileRead&) = delete;

    // Reads the body from the stream's start. eOk, or the first failing step's
    // status (the head's eKyWebHeadUnreadable, eKyWebWrongMagic or
    // eMemoryFilerExhausted; eKyWebBadVersion, eKyWebBadSubVersion or
    // eKyWebNoMaxHandle; eMemoryFilerExhausted for the index; a table's
    // eKyWebRegAppTable to eKyWebViewportTable; eKyWebNamedObjects; or a
    // section's own); objects read before a failure stay in the database.
    Kcad::ErrorStatus Do();

    // Makes this reader the context's current one (stream, database, reader,
    // level).
    void makeCurrent();
    // The context's reader. Only sections and records, which run inside Do,
    // ask. lifetime: the read.
    static KyFileRead& current();

    // Queues for the end of the read. A temporary replacement scope, while
    // one is open, takes the key references instead.
    void addPendingKeyIds(const KcDbObjectId& id, std::vector<int64_t> keys) override;
    void addPendingHandleIds(const KcDbObjectId& id, std::vector<KcDbHandle> handles) override;
    // Dropped for a null id.
    void addPendingIdList(const KcDbObjectId& id, std::vector<int64_t> keys) override;
    void addPendingExData(const KcDbObjectId& id, KyFilePendingExData exData) override;
    void addPendingXrecordData(const KcDbObjectId& id, KyFilePendingChain data);
    void addEraseObject(const KcDbObjectId& id) override;
    void setSysVarKeys(const std::vector<int64_t>& keys);
    void setSysVarExData(KyFilePendingChain data);
    void setProgressTotal(int32_t total) { m_progressTotal = total; }

    // The id of the object read with `key`; null for 0 and unknown keys.
    KcDbObjectId idOfKey(int64_t key) const { return m_keys.idOf(key); }
    // The id `table` holds for `key`; null for 0 and absent keys.
    static KcDbObjectId idIn(const KeyTable& table, int64_t key);

    KyFileReadKeys& keyMap() override { return m_keys; }
    KcDbObjectId layerOf(int64_t key) const override { return idIn(m_layerKeys, key); }
    KcDbObjectId linetypeOf(int64_t key) const override { return idIn(m_linetypeKeys, key); }
    KcDbObjectId textStyleOf(int64_t key) const override { return idIn(m_textStyleKeys, key); }
    KcDbObjectId blockOf(int64_t key) const override { return idIn(m_blockKeys, key); }
    Kcad::ErrorStatus readDictionaryBody(KcDbDictionary* dictionary) override;
    KeyTable& layerKeys() { return m_layerKeys; }
    KeyTable& linetypeKeys() { return m_linetypeKeys; }
    KeyTable& textStyleKeys() { return m_textStyleKeys; }
    KeyTable& dimStyleKeys() { return m_dimStyleKeys; }
    KeyTable& viewportKeys() { return m_viewportKeys; }
    KeyTable& blockKeys() { return m_blockKeys; }
    // The index's entries sorted by key; of entries with one key the last
    // in the file comes last.
    const KyFileLargeArray<KyFileIndexEntry>& recordLengths() const { return m_recordLengths; }
    // The length recorded for `key`, or `fallback` when the index has none.
    int32_t recordLength(int64_t key, int32_t fallback) const override;

    KyStream* stream() const { return m_stream; }
    KcDbDatabase* database() const { return m_database; }
    KyFileProgress* progress() const { return m_progress; }
    // The inner head's level (2 read as 1), and whether it is newer than 12.
    int level() const { return m_level; }
    bool newerLevel() const override { return m_newerLevel; }
    // The inner head's version, 1 to 6; sections branch on it.
    int version() const override { return m_version; }
    int32_t progressTotal() const { return m_progressTotal; }
    KcDbHandle nextHandle() const { return m_nextHandle; }

private:
    friend class KyFileReadTempRelpaceId;
    friend class CDoKyFileReadTempRelpaceId;
    using KeyReferences = std::vector<std::pair<KcDbObjectId, std::vector<int64_t>>>;

    Kcad::ErrorStatus readHead(std::unique_ptr<KcDbExtents>& extents);
    Kcad::ErrorStatus readSections();
    void resolvePending();
    void fixIdLists();
    // Gives the object the references `ids`, or null ones when they do not
    // fit; the first object whose fields do not file leaves its status in
    // m_resolveStatus, which the read answers.
    void resolveReferences(const KcDbObjectId& id, const std::vector<KcDbObjectId>& ids);
    void fixKeyIds(KeyReferences& references);
    void fixHandleIds();
    void fixExData();
    void fixXrecordData();
    void fixSysVarIds();
    void fixSysVarExData();
    void eraseObjects();
    void restoreView();
    void setSpaceExtents(const KcDbExtents* extents);
    // The ids of `keys` through the key map, in order.
    std::vector<KcDbObjectId> idsOfKeys(const std::vector<int64_t>& keys) const;

    KeyTable m_layerKeys;
    KeyTable m_linetypeKeys;
    KeyTable m_textStyleKeys;
    KeyTable m_dimStyleKeys;
    KeyTable m_viewportKeys;
    KeyTable m_blockKeys;
    KyFileProgress* m_progress;
    KyStream* m_stream;
    KcDbDatabase* m_database;
    KeyReferences m_pendingKeyIds;
    KeyReferences m_pendingIdLists;
    std::vector<std::pair<KcDbObjectId, std::vector<KcDbHandle>>> m_pendingHandleIds;
    KyFileReadKeys m_keys;
    int m_level = 12;
    bool m_newerLevel = false;
    int m_version = 6;
    KyFileLargeArray<KyFileIndexEntry> m_recordLengths;
    std::vector<std::pair<KcDbObjectId, KyFilePendingExData>> m_pendingExData;
    std::vector<std::pair<KcDbObjectId, KyFilePendingChain>> m_pendingXrecordData;
    std::vector<int64_t> m_sysVarKeys;
    KyFilePendingChain m_sysVarExData;
    std::vector<KcDbObjectId> m_eraseObjects;
    KcDbHandle m_nextHandle;
    int32_t m_progressTotal = 0;
    KyFileReadTempRelpaceId* m_tempScope = nullptr;
    Kcad::ErrorStatus m_resolveStatus = Kcad::eOk;
};

// The key references of the one table record being read, resolved as soon as
// the record is complete (linetypes name their shape styles this way).
class KyFileReadTempRelpaceId
{
public:
    explicit KyFileReadTempRelpaceId(KyFileRead& reader);
    ~KyFileReadTempRelpaceId();

    void add(const KcDbObjectId& id, std::vector<int64_t> keys);
    // Resolves what was added through the reader's key map.
    void fixKeyIds();

private:
    KyFileRead& m_reader;
    std::vector<std::pair<KcDbObjectId, std::vector<int64_t>>> m_references;
};

// Opens a temporary replacement scope on the reader for its lifetime, and
// resolves it when it ends.
class CDoKyFileReadTempRelpaceId
{
public:
    explicit CDoKyFileReadTempRelpaceId(KyFileRead& reader);
    ~CDoKyFileReadTempRelpaceId();
    CDoKyFileReadTempRelpaceId(const CDoKyFileReadTempRelpaceId&) = delete;
    CDoKyFileReadTempRelpaceId& operator=(const CDoKyFileReadTempRelpaceId&) = delete;

private:
    KyFileRead& m_reader;
    KyFileReadTempRelpaceId m_scope;
};
