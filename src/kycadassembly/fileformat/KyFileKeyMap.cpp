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

int64_t KyFileWriteKeys::keyOfValue(int64_t idValue)
{
    if (idValue == 0)
        return 0;
    // Looked up first: emplace would make a node only to drop it again.
    const auto found = m_keys.find(idValue);
    if (found != m_keys.end())
        return found->second;
    const int64_t key = int64_t(m_keys.size()) + 1;
    m_keys.emplace(idValue, key);
    return key;
}

void KyFileWriteKeys::install(KyStream& stream)
{
    stream.setWriteKeyFunction([this](KyStream& target, int64_t idValue) {
        const int64_t key = keyOfValue(idValue);
        return target.write(&key, 8);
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
    pool.used -= std::min(pool.used, m_placeholders.size());
}

void KyFileReadKeys::expectKeys(size_t count)
{
    // Keys already read move into the table.
    m_denseIds.assign(count, KcDbObjectId());
    for (auto it = m_ids.begin(); it != m_ids.end();) {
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
    if (pool.used == pool.entries.size()) {
        pool.entries.emplace_back();
        pool.members.insert(&pool.entries.back());
    }
    KyIdListEntry& entry = pool.entries[pool.used++];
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
    return pool.members.count(reinterpret_cast<const KyIdListEntry*>(intptr_t(id.asOldId()))) != 0;
}

void KyFileReadKeys::install(KyStream& stream)
{
    stream.setKeyIdFunction([this](int64_t key) { return placeholderOf(key); });
}
