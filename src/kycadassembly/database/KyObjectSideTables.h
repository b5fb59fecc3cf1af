#pragma once

#include <mutex>
#include <unordered_map>

#include "KcDbDwgFiler.h"
#include "KcDbObjectId.h"

class KcDbObjectImp;
class KcGePolyline2d;

// Per-object data that lives beside the objects, keyed by the address of each
// object's implementation object. The holder owns the extended-data maps and
// their chains; the polyline caches belong to their polylines, which erase
// them, and what is left of them goes with the tables.
class KyObjectSideTables
{
public:
    KyObjectSideTables();
    // Frees every extended-data map with its chains and the cached curves left.
    ~KyObjectSideTables();
    KyObjectSideTables(const KyObjectSideTables&) = delete;
    KyObjectSideTables& operator=(const KyObjectSideTables&) = delete;

    std::unordered_map<const KcDbObjectImp*, KyXdataMap*> xdata;
    std::unordered_map<const KcDbObjectImp*, KcDbObjectId> extensionDictionaries;
    std::unordered_map<const KcDbObjectImp*, KcGePolyline2d*> polylineCaches;
};

// Frees every chain of the map and empties it.
void KyFreeXdataMap(KyXdataMap& map);

namespace Ky
{
// The engine's side tables; null while the engine is not started.
KyObjectSideTables* objectSideTables();
// Held for every find, insert and erase of the extended-data and extension
// dictionary tables: objects of databases on several threads share them.
std::mutex& objectSideTablesMutex();

// Takes the entry of `key` out of the side table `table`, under `mutex`, the
// lock of that table: its value, null when it has none or the engine is not
// started. What the value owns is the caller's to free, outside the lock.
template <class Value>
Value* takeObjectSideEntry(std::mutex& mutex,
                           std::unordered_map<const KcDbObjectImp*, Value*> KyObjectSideTables::*table,
                           const KcDbObjectImp* key)
{
    std::lock_guard<std::mutex> lock(mutex);
    KyObjectSideTables* tables = objectSideTables();
    if (!tables)
        return nullptr;
    auto& entries = tables->*table;
    const auto found = entries.find(key);
    if (found == entries.end())
        return nullptr;
    Value* const value = found->second;
    entries.erase(found);
    return value;
}
} // namespace Ky
