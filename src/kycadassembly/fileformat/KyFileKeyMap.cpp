/*
 * Implements both key maps. The write side numbers raw id values in first-seen order: an
 * open-addressed slot table finds a value's key, and the values sit in an array indexed by key
 * minus one. The read side keeps keys 1 to the expected count in a dense table and the rest in a
 * map. Placeholder ids come from one process-wide pool of entries, guarded by a mutex and handed
 * back when a read's map ends. Both sides install themselves as hooks on the stream.
 */
#include "fileformat/KyFileKeyMap.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <mutex>
#include <unordered_set>

#include "KyIdList.h"
#include "database/KyUncheckedObjectId.h"
#include "fileformat/KyStream.h"

int64_t KyFileWriteKeys::keyOf(const KcDbObjectId& id)
{
    return keyOfValue(id.asOldId());
}

namespace
{
constexpr size_t kWriteKeysLeastSlots = 64;

// The value's bits mixed, since addresses share their low bits: the top ones
// give the slot a search starts at, the middle ones tell keys apart.
uint64_t writeKeysHash(int64_t idValue)
{
    return uint64_t(idValue) * 0x9E3779B97F4A7C15ull;
}

uint32_t writeKeysCheck(uint64_t hash)
{
    // Bits 16 to 47 of the hash; a slot's value is read from m_values only when these match.
    return uint32_t(hash >> 16);
}
} // namespace

void KyFileWriteKeys::reserve(size_t count)
{
    // The smallest power of two that is at least twice `count` and at least 64. For example, count
    // 100 gives 64, then 128, then 256.
    size_t slots = kWriteKeysLeastSlots;
    while (slots < 2 * count)
        slots *= 2;
    // The table only grows; a smaller request keeps the current slots.
    if (slots > m_slots.size())
        rehash(slots);
    m_values.reserve(count);
}

void KyFileWriteKeys::rehash(size_t slotCount)
{
    // The fresh zeroed table is swapped into m_slots, so `old` holds the entries being moved.
    KyFileLargeArray<Slot> old;
    old.assignZeroed(slotCount);
    old.swap(m_slots);
    // Slot counts are powers of two, so `bits` is their log. For 64 slots, bits is 6 and the shift
    // is 58, which keeps hash >> m_shift below 64.
    unsigned bits = 0;
    while ((size_t(1) << bits) < slotCount)
        ++bits;
    m_shift = 64 - bits;
    const size_t mask = slotCount - 1;
    for (const Slot& slot : old) {
        if (slot.key == 0)
            continue;
        // Slots store only the key, so the hash is recomputed from the value that key numbers.
        size_t i = size_t(writeKeysHash(m_values[slot.key - 1]) >> m_shift);
        while (m_slots[i].key != 0)
            i = (i + 1) & mask;
        m_slots[i] = slot;
    }
}

void KyFileWriteKeys::prefetch(int64_t idValue) const
{
    // Before the first rehash, m_shift is still 64 and there are no slots to touch.
    if (!m_slots.empty())
        __builtin_prefetch(&m_slots[size_t(writeKeysHash(idValue) >> m_shift)]);
}

int64_t KyFileWriteKeys::keyOfValue(int64_t idValue)
{
    if (idValue == 0)
        return 0;
    // Growing before the insert keeps at most half the slots used, so the probe below always
    // reaches a free slot. For example, with 32 values in 64 slots, 2 * 33 = 66 > 64, so the table
    // grows to 128.
    if (2 * (m_values.size() + 1) > m_slots.size())
        rehash(m_slots.empty() ? kWriteKeysLeastSlots : 2 * m_slots.size());
    const size_t mask = m_slots.size() - 1;
    const uint64_t hash = writeKeysHash(idValue);
    const uint32_t check = writeKeysCheck(hash);
    size_t i = size_t(hash >> m_shift);
    while (m_slots[i].key != 0) {
        const Slot slot = m_slots[i];
        if (slot.check == check && m_values[slot.key - 1] == idValue)
            return slot.key;
        i = (i + 1) & mask;
    }
    // The probe stopped at a free slot. The new key is the value count after the push, so keys
    // start at 1 and 0 stays free.
    m_values.push_back(idValue);
    const uint32_t key = uint32_t(m_values.size());
    m_slots[i] = Slot{key, check};
    return key;
}

void KyFileWriteKeys::install(KyStream& stream)
{
    // The hook writes the 8-byte key in place of the raw id value and returns the stream's put
    // result.
    stream.setWriteKeyFunction([this](KyStream& target, int64_t idValue) {
        const int64_t key = keyOfValue(idValue);
        return target.put(&key, 8);
    });
}

namespace
{
// The entries placeholders are made of. Entries are handed out from the front
// and given back when their read ends; none is ever freed, so an id that
// escaped its read stays safe to test.
struct PlaceholderPool
{
    std::mutex mutex;
    std::deque<KyIdListEntry> entries;
    std::unordered_set<const KyIdListEntry*> members;
    size_t used = 0;
};

PlaceholderPool& placeholderPool()
{
    static PlaceholderPool* pool = new PlaceholderPool; // lifetime: the process
    return *pool;
}

KcDbObjectId idOfEntry(const KyIdListEntry* entry)
{
    // The entry is not registered, so setFromOldId would refuse it.
    return KyUncheckedObjectId(int64_t(reinterpret_cast<intptr_t>(entry)));
}
} // namespace

KyFileReadKeys::~KyFileReadKeys()
{
    PlaceholderPool& pool = placeholderPool();
    std::lock_guard<std::mutex> lock(pool.mutex);
    // With one read at a time, this read's placeholders are the last ones handed out. Lowering the
    // count gives them to the next read, and std::min keeps the count from wrapping.
    pool.used -= std::min(pool.used, m_placeholders.size());
}

void KyFileReadKeys::expectKeys(size_t count)
{
    // Keys already read move into the table.
    // Zero bytes are the null id.
    m_denseIds.assignZeroed(count);
    for (auto it = m_ids.begin(); it != m_ids.end();) {
        // For example, with count 3 and keys 2 and 7 in the map, key 2 moves to slot 1 and key 7
        // stays in the map.
        if (it->first >= 1 && uint64_t(it->first) <= count) {
            m_denseIds[size_t(it->first - 1)] = it->second;
            it = m_ids.erase(it);
        } else {
            ++it;
        }
    }
}

void KyFileReadKeys::setId(int64_t key, const KcDbObjectId& id)
{
    if (key >= 1 && uint64_t(key) <= m_denseIds.size())
        m_denseIds[size_t(key - 1)] = id;
    else if (key != 0)
        m_ids[key] = id;
}

KcDbObjectId KyFileReadKeys::idOf(int64_t key) const
{
    if (key >= 1 && uint64_t(key) <= m_denseIds.size())
        return m_denseIds[size_t(key - 1)];
    const auto found = m_ids.find(key);
    return found == m_ids.end() ? KcDbObjectId() : found->second;
}

KcDbObjectId KyFileReadKeys::placeholderOf(int64_t key)
{
    if (key == 0)
        return KcDbObjectId();
    const auto found = m_placeholders.find(key);
    if (found != m_placeholders.end())
        return found->second;
    PlaceholderPool& pool = placeholderPool();
    std::lock_guard<std::mutex> lock(pool.mutex);
    // A deque keeps earlier entries at their addresses when it grows, so the pointers in `members`
    // stay valid.
    if (pool.used == pool.entries.size()) {
        pool.entries.emplace_back();
        pool.members.insert(&pool.entries.back());
    }
    KyIdListEntry& entry = pool.entries[pool.used++];
    // A reused entry is zeroed again, so it holds nothing from an earlier read.
    std::memset(static_cast<void*>(&entry), 0, sizeof entry);
    const KcDbObjectId id = idOfEntry(&entry);
    m_placeholders.emplace(key, id);
    return id;
}

bool KyFileReadKeys::isPlaceholder(const KcDbObjectId& id)
{
    if (id.isNull())
        return false;
    PlaceholderPool& pool = placeholderPool();
    std::lock_guard<std::mutex> lock(pool.mutex);
    // `members` never shrinks, so an entry counts as a placeholder even after its read has ended.
    return pool.members.count(reinterpret_cast<const KyIdListEntry*>(intptr_t(id.asOldId()))) != 0;
}

void KyFileReadKeys::install(KyStream& stream)
{
    stream.setKeyIdFunction([this](int64_t key) { return placeholderOf(key); });
}
