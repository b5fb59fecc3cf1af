#pragma once

#include <cstdint>
#include <vector>

#include "KcadErrorStatus.h"
#include "fileformat/KyFileKcDbObject.h"
#include "fileformat/KyFileKeyMap.h"
#include "fileformat/KyFileLargeArray.h"
#include "fileformat/KyFileTrailer.h"

class KcDbDatabase;
class KcDbExtents;
class KyStream;

// Writes a database as a plain kyweb body: the inner head (the database's
// maximum handle, the caller's extents and typed lists), an empty or given
// preview, the seven symbol tables, the named-objects dictionary, the block
// records with their entities, the system variables, then the index of every
// record of an object with an id and the trailer. Objects are named by keys
// numbered per save (see KyFileWriteKeys), installed in the stream's
// write-key hook for the length of Do, so the file carries no address and
// two saves of one database give the same bytes.
// thread: the one that saves; one read or write at a time in the process.
class KyFileWrite : public KyFileRecordWriter
{
public:
    KyFileWrite(KyStream* stream, KcDbDatabase* database);
    ~KyFileWrite() override;
    KyFileWrite(const KyFileWrite&) = delete;
    KyFileWrite& operator=(const KyFileWrite&) = delete;

    // Writes the body. The head lists the drawing's fonts, images and
    // external references when asked, and a "{type:3}" entry with
    // `paramText` when it is not null. `ignoredFlag` and `ignored` are not
    // read. eOk, or the first failing step's status (a table's
    // eKyWebRegAppTable to eKyWebViewportTable, eKyWebNamedObjects, a
    // section's own); the stream then holds what was written so far.
    Kcad::ErrorStatus Do(const void* previewData, uint32_t previewSize, int32_t contentHash,
                         const KcDbExtents* extents, bool ignoredFlag, void* ignored, bool writeFonts,
                         bool writeImages, bool writeXrefs, const char* paramText);

    // Makes this writer the context's current one (stream, database, writer,
    // level 12).
    void makeCurrent();
    // Makes the context's writer current again, when there is one: a nested
    // part may have made another reader or writer current.
    static void makeCurrentAgain();
    // Called after the record of each object that has an id, with the key
    // keyOf gave it.
    int64_t keyOf(const KcDbObjectId& id) override { return m_keys.keyOf(id); }
    void addIndexEntry(int64_t key, int32_t length) override;
    Kcad::ErrorStatus writeDictionaryBody(const KcDbDictionary* dictionary) override;
    // Copies the current view into the "*Active" viewport record, unless that
    // record looks along a direction other than Z.
    void syncActiveView();

    KyFileWriteKeys& keys() { return m_keys; }
    const KyFileLargeArray<KyFileSaveIndexEntry>& indexEntries() const { return m_index; }
    KyStream* stream() const { return m_stream; }
    KcDbDatabase* database() const { return m_database; }

private:
    Kcad::ErrorStatus writeSections();
    // Reserves the index and the keys for the records the database can hold.
    void reserveForRecords();

    KyStream* m_stream;
    KcDbDatabase* m_database;
    KyFileLargeArray<KyFileSaveIndexEntry> m_index;
    int32_t m_progressCount = 0;
    KyFileWriteKeys m_keys;
};
