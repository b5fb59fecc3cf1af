/*
 * Builds and tears down the per-object side tables of extended data, extension dictionaries and
 * polyline caches, and gives access to the engine's tables and the lock that guards them.
 */
#include "database/KyObjectSideTables.h"

#include "ArxData.h"
#include "KcGePolyline2d.h"
#include "KyResbufList.h"

namespace
{
constexpr size_t kInitialBuckets = 8;
} // namespace

KyObjectSideTables::KyObjectSideTables()
{
    // Each table starts with 8 buckets at a load factor of 1, so eight entries fit before the
    // first rehash.
    xdata.max_load_factor(1.0f);
    xdata.rehash(kInitialBuckets);
    extensionDictionaries.max_load_factor(1.0f);
    extensionDictionaries.rehash(kInitialBuckets);
    polylineCaches.max_load_factor(1.0f);
    polylineCaches.rehash(kInitialBuckets);
}

KyObjectSideTables::~KyObjectSideTables()
{
    // Each map's chains are released before the map itself is deleted.
    for (auto& entry : xdata) {
        KyFreeXdataMap(*entry.second);
        delete entry.second;
    }
    // Curves of polylines that outlive the engine's tables.
    for (auto& entry : polylineCaches)
        delete entry.second;
}

void KyFreeXdataMap(KyXdataMap& map)
{
    for (auto& entry : map)
        Ky::kcutRelRb(entry.second);
    map.clear();
}

namespace Ky
{
KyObjectSideTables* objectSideTables()
{
    return arxData().sideTables;
}

std::mutex& objectSideTablesMutex()
{
    // Built on first call, so every caller gets one mutex.
    static std::mutex mutex;
    return mutex;
}
} // namespace Ky
