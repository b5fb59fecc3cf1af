#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "KcDbObjectId.h"
#include "fileformat/KyFileLargeArray.h"

class KyStream;

// The keys by which a body being written names its objects. An object gets
// the next number of this save (1, 2, ...) the first time it is named, as a
// record or as a reference, and keeps it for the rest of the save; the null id
// is 0. So a saved file carries no address of the writing process, and two
// saves of one database walk the objects in the same order and give the same
// bytes. thread: the one that saves.
class KyFileWriteKeys
{
public:
    KyFileWriteKeys() = default;
    KyFileWriteKeys(const KyFileWriteKeys&) = delete;
    KyFileWriteKeys& operator=(const KyFileWriteKeys&) = delete;

    // The key of an id, numbering it when it is new; 0 for the null id.
    int64_t keyOf(const KcDbObjectId& id);
    // The same for an id given by its raw value (the form the stream's
    // write-key hook and resbuf chains carry).
    int64_t keyOfValue(int64_t idValue);
    // The number of objects named so far.
    size_t size() const { return m_values.size(); }
    // Makes room for `count` objects at once, so that naming as many grows
    // nothing.
    void reserve(size_t count);
    // Asks the processor for the slot where the id's key is looked up, ahead
    // of the lookup.
    void prefetch(int64_t idValue) const;

    // Makes every key the stream writes go through this map. lifetime: the map
    // must outlive the stream's use of the hook, or the hook be reset first.
    void install(KyStream& stream);

private:
    // An open-addressed table of keys, found by the raw id value's hash and
    // told apart by 32 more bits of it; key 0 marks a free slot. The values
    // themselves are in m_values, by key. At most half the slots are used.
    struct Slot
    {
        uint32_t key;
        uint32_t check;
    };
    void rehash(size_t slotCount);

    KyFileLargeArray<Slot> m_slots;
    KyFileLargeArray<int64_t> m_values;
    unsigned m_shift = 64;
};

// The keys of a body being read, and the ids they became. A key from a file
// becomes an id only through this map: the id of the object whose record
// carried it, or, for records that name their references by key alone (key
// mode), a placeholder id. A placeholder's entry belongs to the reader's pool,
// holds no object, is in no store and is not in the registry of live entries,
// so it opens nothing, tests as not valid and cannot be taken for an address.
// The pool lives as long as the process and is used again by the next read, so
// a placeholder that escapes its read is still safe to test.
// thread: the one that reads; one read at a time.
class KyFileReadKeys
{
public:
    KyFileReadKeys() = default;
    ~KyFileReadKeys();
    KyFileReadKeys(const KyFileReadKeys&) = delete;
    KyFileReadKeys& operator=(const KyFileReadKeys&) = delete;

    // Keys 1 to `count` are kept in a table indexed by key, the others in a
    // map. The count comes from the body's index, whose size the file's
    // length bounds.
    void expectKeys(size_t count);
    // Records the object read with `key`; key 0 is ignored.
    void setId(int64_t key, const KcDbObjectId& id);
    // The id of the object read with `key`; null for key 0 and for a key no
    // record carried (yet).
    KcDbObjectId idOf(int64_t key) const;
    // The placeholder of a non-zero key: one per distinct key in this read;
    // null for key 0.
    KcDbObjectId placeholderOf(int64_t key);
    // Whether `id` is a placeholder of any read.
    static bool isPlaceholder(const KcDbObjectId& id);
    // The number of placeholders this read made.
    size_t placeholderCount() const { return m_placeholders.size(); }

    // Makes the stream's key-mode ids the placeholders of this map.
    // lifetime: as KyFileWriteKeys::install.
    void install(KyStream& stream);

private:
    KyFileLargeArray<KcDbObjectId> m_denseIds;
    std::unordered_map<int64_t, KcDbObjectId> m_ids;
    std::unordered_map<int64_t, KcDbObjectId> m_placeholders;
};
