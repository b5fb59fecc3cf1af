#pragma once

#include <set>

#include "KyExport.h"

// The database id indexes handed to script hosts, which they free again. The
// engine keeps one instance (Ky::GetFreeJsObjectManager) and empties it
// whenever a control's database is re-initialised. A value class.
// thread: the host's.
class KYCAD_API KyFreeJsObjectManager
{
public:
    KyFreeJsObjectManager() = default;
    KyFreeJsObjectManager(const KyFreeJsObjectManager&) = default;
    KyFreeJsObjectManager(KyFreeJsObjectManager&&) = default;
    KyFreeJsObjectManager& operator=(const KyFreeJsObjectManager&) = default;
    KyFreeJsObjectManager& operator=(KyFreeJsObjectManager&&) = default;
    virtual ~KyFreeJsObjectManager();

    void addFreeDatabaseidIndex(long long index) { m_indexes.insert(index); }
    // Empties the set.
    void freeDatabaseidIndex() { m_indexes.clear(); }
    const std::set<long long>& databaseidIndexes() const { return m_indexes; }

private:
    std::set<long long> m_indexes;
};

namespace Ky
{
// The engine-wide manager (the engine state's); null while the engine state
// has none. lifetime: until the engine state is released.
KYCAD_API KyFreeJsObjectManager* GetFreeJsObjectManager();
} // namespace Ky
