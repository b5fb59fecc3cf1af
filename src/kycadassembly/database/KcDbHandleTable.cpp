#include "KcDbHandleTable.h"

namespace
{
// Where a new drawing's own handles end and allocation resumes.
constexpr uint64_t kResetSeed = 300;
} // namespace

KcDbHandleTable::~KcDbHandleTable() = default;

bool KcDbHandleTable::AddHandle(const KcDbHandle& handle, const KcDbObjectId& id)
{
    const uint64_t value = handle.value();
    if (value == kUnenteredHandle)
        return true;
    if (value == 0)
        return false;
    if (!m_handles.emplace(value, id).second)
        return false;
    if (m_seed < value && value < kCheckedHandleStart)
        m_seed = value;
    return true;
}

KcDbHandle KcDbHandleTable::AllocHandle()
{
    for (;;) {
        if (m_rescan) {
            m_rescan = false;
            m_seed = m_handles.empty() ? m_seed : m_handles.rbegin()->first;
            do
                ++m_seed;
            while (m_handles.count(m_seed) != 0);
            return KcDbHandle(m_seed);
        }
        ++m_seed;
        if (m_seed <= kCheckedHandleStart || m_handles.count(m_seed) == 0)
            return KcDbHandle(m_seed);
        m_rescan = true;
    }
}

void KcDbHandleTable::EraseHandle(const KcDbHandle& handle)
{
    if (!handle.isNull())
        m_handles.erase(handle.value());
}

KcDbObjectId KcDbHandleTable::GetObjectId(const KcDbHandle& handle) const
{
    const auto found = m_handles.find(handle.value());
    return found == m_handles.end() ? KcDbObjectId::kNull : found->second;
}

void KcDbHandleTable::ResetSeed()
{
    m_seed = kResetSeed;
}
