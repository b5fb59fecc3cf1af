/*
 * Maps drawing handles to object ids using two stores. A handle below kCheckedHandleStart whose id
 * gives a nonzero region index goes into paged arrays of 32-bit entries; every other handle goes
 * into the m_handles map. Lookup, presence checks and erasure look in the pages first and then
 * fall back to the map. AddHandle also raises the allocation seed, and AllocHandle hands out
 * handles above the seed, rescanning for the highest entered handle after a collision.
 */
#include "KcDbHandleTable.h"

#include "KyIdList.h"
#include "database/KyUncheckedObjectId.h"

namespace
{
// Where a new drawing's own handles end and allocation resumes.
constexpr uint64_t kResetSeed = 300;
} // namespace

KcDbHandleTable::~KcDbHandleTable() = default;

bool KcDbHandleTable::isEntered(uint64_t value) const
{
    // The high bits of the value pick the page and the low bits pick the slot. A page whose
    // entries vector is still empty has nothing entered on it.
    if (value < kCheckedHandleStart) {
        const uint64_t page = value >> kPageShift;
        if (page < m_pages.size() && !m_pages[page].entries.empty() &&
            m_pages[page].entries[value & (kPageSlots - 1)] != 0)
            return true;
    }
    return !m_handles.empty() && m_handles.count(value) != 0;
}

uint64_t KcDbHandleTable::highestEntered() const
{
    // Every mapped handle not below the bound is above every paged one.
    if (!m_handles.empty() && m_handles.rbegin()->first >= kCheckedHandleStart)
        return m_handles.rbegin()->first;
    uint64_t highest = m_handles.empty() ? 0 : m_handles.rbegin()->first;
    // Pages are scanned from the top down, and the first nonzero slot found is the highest paged
    // handle. It is then compared with the largest map key, which on this path lies below the
    // bound.
    for (size_t page = m_pages.size(); page-- > 0;) {
        if (m_pages[page].used == 0)
            continue;
        const std::vector<uint32_t>& entries = m_pages[page].entries;
        for (size_t slot = entries.size(); slot-- > 0;) {
            if (entries[slot] != 0) {
                const uint64_t value = (uint64_t(page) << kPageShift) + slot;
                return value > highest ? value : highest;
            }
        }
    }
    return highest;
}

bool KcDbHandleTable::AddHandle(const KcDbHandle& handle, const KcDbObjectId& id)
{
    const uint64_t value = handle.value();
    // kUnenteredHandle is accepted as success but nothing is stored for it.
    if (value == kUnenteredHandle)
        return true;
    // 0 is the null handle and is rejected.
    if (value == 0)
        return false;
    // The pages are used only for handles below the bound whose id gives a nonzero region index;
    // in every other case the map stores the id itself.
    const uint32_t entry = value < kCheckedHandleStart ? KyIdList::RegionIndex(id) : 0;
    if (entry != 0) {
        // A handle can be entered only once; a duplicate returns false and the existing entry is
        // kept.
        if (isEntered(value))
            return false;
        const uint64_t page = value >> kPageShift;
        if (page >= m_pages.size())
            m_pages.resize(page + 1);
        Page& into = m_pages[page];
        if (into.entries.empty())
            into.entries.resize(kPageSlots);
        into.entries[value & (kPageSlots - 1)] = entry;
        ++into.used;
    } else {
        // Below the bound, the map path also rejects a value already held in a page, so no value
        // is ever stored in both places.
        if ((value < kCheckedHandleStart && isEntered(value)) || !m_handles.emplace(value, id).second)
            return false;
    }
    // Only handles below the bound move the seed, so a large checked handle does not push
    // AllocHandle past it.
    if (m_seed < value && value < kCheckedHandleStart)
        m_seed = value;
    return true;
}

KcDbHandle KcDbHandleTable::AllocHandle()
{
    for (;;) {
        if (m_rescan) {
            m_rescan = false;
            const uint64_t highest = highestEntered();
            // When nothing is entered the seed keeps its value, and allocation simply continues
            // from it.
            m_seed = highest == 0 ? m_seed : highest;
            do
                ++m_seed;
            while (isEntered(m_seed));
            return KcDbHandle(m_seed);
        }
        ++m_seed;
        // A value at or below kCheckedHandleStart is returned without a collision check. Above
        // that, a value already taken sets m_rescan, and the next pass jumps past the highest
        // entered handle.
        if (m_seed <= kCheckedHandleStart || !isEntered(m_seed))
            return KcDbHandle(m_seed);
        m_rescan = true;
    }
}

void KcDbHandleTable::EraseHandle(const KcDbHandle& handle)
{
    if (handle.isNull())
        return;
    const uint64_t value = handle.value();
    if (value < kCheckedHandleStart) {
        const uint64_t page = value >> kPageShift;
        if (page < m_pages.size() && !m_pages[page].entries.empty()) {
            uint32_t& slot = m_pages[page].entries[value & (kPageSlots - 1)];
            if (slot != 0) {
                slot = 0;
                // used counts the nonzero slots on a page, which lets highestEntered skip empty
                // pages without scanning their slots.
                --m_pages[page].used;
                return;
            }
        }
    }
    if (!m_handles.empty())
        m_handles.erase(value);
}

KcDbObjectId KcDbHandleTable::GetObjectId(const KcDbHandle& handle) const
{
    const uint64_t value = handle.value();
    if (value < kCheckedHandleStart) {
        const uint64_t page = value >> kPageShift;
        if (page < m_pages.size() && !m_pages[page].entries.empty()) {
            if (const uint32_t entry = m_pages[page].entries[value & (kPageSlots - 1)])
                return KyUncheckedObjectId(int64_t(reinterpret_cast<intptr_t>(KyIdList::EntryAt(entry))));
        }
    }
    if (m_handles.empty())
        return KcDbObjectId::kNull;
    const auto found = m_handles.find(value);
    return found == m_handles.end() ? KcDbObjectId::kNull : found->second;
}

void KcDbHandleTable::ResetSeed()
{
    m_seed = kResetSeed;
}
