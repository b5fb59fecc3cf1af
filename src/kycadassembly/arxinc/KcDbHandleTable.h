#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "KcDbHandle.h"
#include "KcDbObjectId.h"
#include "KyExport.h"

// The handles of one drawing: which object carries which handle, and the seed
// that new handles are counted from. Owned by its database.
//
// Handles below 10,000,000 never collide: every entered handle in that range
// raises the seed past itself. Larger handles (from files) are found when the
// seed reaches them, which sends the next allocation to rescan the table.
//
// Handles below kCheckedHandleStart are kept in pages of kPageSlots ids,
// indexed by the handle, made when their first handle is entered; larger ones
// in a map. A handle far beyond the others costs one page, not a slot for
// every handle below it.
// thread: the database's thread.
class KYCAD_API KcDbHandleTable
{
public:
    // The value that is accepted for any object without being entered.
    static constexpr uint64_t kUnenteredHandle = 0xfffffffffffff0ULL;
    // Seeds and entered handles up to this value need no collision test.
    static constexpr uint64_t kCheckedHandleStart = 10000000ULL;

    KcDbHandleTable() = default;
    KcDbHandleTable(const KcDbHandleTable&) = default;
    KcDbHandleTable& operator=(const KcDbHandleTable&) = default;
    virtual ~KcDbHandleTable();

    // Enters the handle for the id. False for the null handle and for a handle
    // that is already entered (the entry stays); true, without entering, for
    // kUnenteredHandle.
    bool AddHandle(const KcDbHandle& handle, const KcDbObjectId& id);
    // A handle that no entered object carries. It is not entered: the caller
    // enters it together with its id.
    KcDbHandle AllocHandle();
    // Removes the handle's entry; the null handle removes nothing.
    void EraseHandle(const KcDbHandle& handle);
    // The id entered for the handle, or the null id.
    KcDbObjectId GetObjectId(const KcDbHandle& handle) const;
    // Counts new handles from 300 once no rescan is pending.
    void ResetSeed();
    // The last handle handed out or the highest small handle entered.
    uint64_t seed() const { return m_seed; }
    void setSeed(uint64_t seed) { m_seed = seed; }

private:
    static constexpr uint64_t kPageShift = 12;
    static constexpr uint64_t kPageSlots = uint64_t(1) << kPageShift;

    // The ids of kPageSlots handles in a row (null where none is entered);
    // empty until the first one is entered.
    // The ids of a page, each kept as the region index of its entry (0 for
    // none); an id that is no entry of the region goes to the map.
    struct Page
    {
        std::vector<uint32_t> entries;
        uint32_t used = 0;
    };

    bool isEntered(uint64_t value) const;
    // The highest entered handle; 0 when none is.
    uint64_t highestEntered() const;

    std::vector<Page> m_pages;
    // Larger handles, and handles entered for the null id or for an id that
    // is no entry of the region.
    std::map<uint64_t, KcDbObjectId> m_handles;
    uint64_t m_seed = 1;
    bool m_rescan = true;
};
