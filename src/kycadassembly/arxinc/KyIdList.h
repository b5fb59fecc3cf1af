#pragma once

#include <atomic>
#include <cstdint>

#include "KcDbObject.h"
#include "KcDbObjectId.h"
#include "KcadErrorStatus.h"
#include "KyExport.h"

class KcDbDatabase;
class KcDbHandle;
class KcDbHandleTable;
class KcDbUndoFiler;
class KyIdList;

// The bits of an id entry's flag word.
namespace KyIdFlag
{
constexpr uint16_t kErased = 0x0001;
// Closing takes the entry out of its store and deletes the object.
constexpr uint16_t kRemoveAtClose = 0x0002;
// Added since its last close; the next close records an addition.
constexpr uint16_t kNew = 0x0004;
// Queued for a display update by the database's need-display-update set.
constexpr uint16_t kDisplayUpdateQueued = 0x0010;
// An entry that a selection set made for itself.
constexpr uint16_t kSelectionSetName = 0x0020;
constexpr uint16_t kExtentsValid = 0x0040;
constexpr uint16_t kHighlightChanged = 0x0080;
constexpr uint16_t kHighlighted = 0x0100;
// Under a KyIdListDirectWriteObject: changes take no before-image.
constexpr uint16_t kDirectWrite = 0x0200;
// Undo keeps every before-image of the object, even back to back.
constexpr uint16_t kRecordEveryEdit = 0x0400;
constexpr uint16_t kChanged = 0x0800;
// The store never deletes this entry's object (the database's own entry).
constexpr uint16_t kNotOwned = 0x1000;
constexpr uint16_t kGraphicsUpdateSuspended = 0x2000;
constexpr uint16_t kUpdateGraphicsOnClose = 0x4000;
// Already recorded for undo (custom entities).
constexpr uint16_t kUndoRecorded = 0x8000;
} // namespace KyIdFlag

// The before-image of an entry open for write, kept as one byte of the entry:
// none, the shared empty filer every write open starts with, or a filer of
// the entry's own, kept beside the entries and made when a change is
// recorded (KyIdList::WritableBeforeImage). Used as a pointer to the filer.
class KYCAD_API KyBeforeImageSlot
{
public:
    static constexpr uint8_t kNone = 0;
    static constexpr uint8_t kShared = 1;
    static constexpr uint8_t kOwn = 2;

    explicit operator bool() const { return m_state != kNone; }
    KcDbUndoFiler* operator->() const { return get(); }
    // The filer; null for none.
    KcDbUndoFiler* get() const;
    // One of the three values above; only the stores change it.
    uint8_t state() const { return m_state; }
    void setState(uint8_t state) { m_state = state; }

private:
    uint8_t m_state;
};

// The open state of an entry.
namespace KyOpenState
{
constexpr uint8_t kClosed = 0;
constexpr uint8_t kWrite = 1;
constexpr uint8_t kRead = 2;
} // namespace KyOpenState

// One entry of an object store; its address is the object's id. Entries are
// taken zeroed from one region of the address space that is never given back
// and never moves, so an entry is also known by its index in the region. An
// entry taken out of its store is kept for the life of the process, so its id
// stays safe to test; a destroyed store's entries are given out again.
struct KyIdListEntry
{
    // The index of the next entry of the store; 0 at its end.
    uint32_t next;
    // The index of the entry before this one (the store's head entry before
    // the first); 0 once the entry left its store.
    uint32_t previous;
    // Owned by the store; null once the object was deleted.
    KcDbObject* object;
    // KyIdFlag bits. Atomic: the OpenGL thread marks and clears the display
    // update of an entry while the command thread changes its other bits.
    std::atomic<uint16_t> flags;
    uint8_t openState;
    // Set while a store holds the entry (or it is registered): what the
    // registry answers for an entry of the region.
    std::atomic<uint8_t> live;
    // Present only while the object is open for write.
    KyBeforeImageSlot beforeImage;
};

// A position in a store: the store and the current entry (null before the
// first step).
struct KyIdListCursor
{
    const KyIdList* store;
    KyIdListEntry* current;
};

// An object store: an intrusive list of id entries, newest first, linked by
// their indices behind a head entry of the store's own. The
// database has one for its objects and every block table record one for its
// entities. Destroying a store deletes its objects, except those of entries
// marked kNotOwned, and frees its entries.
//
// An object open for write cannot be opened again, not even for read; any
// number of readers may open an object, but the open state is one value, so
// the first close closes it for all.
// thread: one at a time per database; not synchronised. The id registry is.
class KYCAD_API KyIdList
{
public:
    KyIdList() = default;
    virtual ~KyIdList();
    KyIdList(const KyIdList&) = delete;
    KyIdList& operator=(const KyIdList&) = delete;

    // Gives the object a new entry at the head of this store and opens it for
    // write; `id` receives the new id. With a handle table and a handle: the
    // handle is entered when it is not 0 and free, otherwise a new one is
    // allocated, entered and written back. 3 for a null object.
    Kcad::ErrorStatus AddObject(KcDbObject* object, KcDbHandleTable* handleTable, KcDbHandle* handle,
                                KcDbObjectId& id);

    // 16 for a null or removed id, 80 for an erased object unless
    // `openErased`, 83 when it is open for write, 3 for a mode other than read
    // or write. lifetime of `object`: until it is closed.
    static Kcad::ErrorStatus OpenObject(const KcDbObjectId& id, KcDb::OpenMode mode, bool openErased,
                                        KcDbObject*& object);
    // Makes a closed or read-open object write-open: 3 for a null id, 80 for an
    // erased object, 83 when it is already open for write.
    static Kcad::ErrorStatus UpgradeOpen(const KcDbObjectId& id);
    // The store's part of closing: hands a write-open object's change to the
    // undo recorder of `database` (the object's own when null) and resets the
    // open state. An erased object marked kRemoveAtClose, closed with its
    // store, leaves the store and is deleted. 13 for a null or removed id.
    static Kcad::ErrorStatus CloseObject(KcDbObject* object, KcDbDatabase* database, KyIdList* list);

    // The entry's own before-image, made on the first call of a write open;
    // null when the entry is not open for write. Whoever records a change
    // writes into this one, never into `beforeImage` directly.
    static KcDbUndoFiler* WritableBeforeImage(KyIdListEntry* entry);

    // 0 for a null id.
    static uint8_t GetOpenState(const KcDbObjectId& id);
    // Nothing for a null id.
    static void SetOpenState(const KcDbObjectId& id, uint8_t state);
    // True when the entry has any of `bits`; false for a null id.
    static bool TestFlags(const KcDbObjectId& id, uint16_t bits);
    // Sets or clears `bits`; nothing for a null id.
    static void SetFlags(const KcDbObjectId& id, uint16_t bits, bool set);
    static bool IsNullOrErased(const KcDbObjectId& id);
    // The entry's object without opening it; null for a null or removed id.
    static KcDbObject* GetObjectPointer(const KcDbObjectId& id);
    // Saves the open state in `savedState`, sets it to read and returns the
    // object (null for a null id). The caller puts the state back with
    // SetOpenState.
    static KcDbObject* DirectOpenRead(const KcDbObjectId& id, uint8_t& savedState);
    // For a write-open entry still in its store: 1 erased, else 2 new, else 0;
    // 0 otherwise.
    static int32_t ChangeKind(const KcDbObjectId& id);
    // The entry of an id the engine made; null for the null id.
    static KyIdListEntry* Entry(const KcDbObjectId& id);
    // The entry at `index` of the entry region; null for 0.
    static KyIdListEntry* EntryAt(uint32_t index);
    // The index of `id` in the entry region; 0 for the null id and for any
    // value that is no entry of the region (an entry made elsewhere).
    static uint32_t RegionIndex(const KcDbObjectId& id);
    // Whether the entry is in a store.
    static bool InStore(const KyIdListEntry* entry) { return entry->previous != 0; }
    // The first entry of this store; null when it is empty.
    KyIdListEntry* First() const;
    // The entry after `entry` in its store; null at the end.
    static KyIdListEntry* Next(const KyIdListEntry* entry) { return EntryAt(entry->next); }
    // The entry before `entry` in this store; null for the first.
    KyIdListEntry* Previous(const KyIdListEntry* entry) const;

    // Puts `object` back into the entry `id` that was taken out of this
    // store: just before `next` when that entry is in a store, else just
    // after `previous` when that one is, else at the head. The entry's flags
    // start again as a new object's and the object is open for write, as
    // after AddObject. 3 for a null object or id, or an entry that is in a
    // store or holds an object.
    Kcad::ErrorStatus RestoreObject(const KcDbObjectId& id, KcDbObject* object, const KcDbObjectId& next,
                                    const KcDbObjectId& previous);
    // The entries after and before `id`, an entry of this store (null at the
    // ends; both null for an entry in no store).
    void GetNeighbours(const KcDbObjectId& id, KcDbObjectId& next, KcDbObjectId& previous) const;
    // Whether the entry of `id` was taken out of its store and can take an
    // object back (RestoreObject).
    static bool IsRestorable(const KcDbObjectId& id);

    // A cursor before the first entry of this store. lifetime: owned by the
    // caller; valid while the store lives.
    KyIdListCursor* NewIterator();

    // The registry of live entries: every entry a store makes is registered
    // (by its live mark), and so must be every entry made elsewhere
    // (selection sets) whose id may reach a host. Values a host hands back
    // are only trusted when registered. thread: any; guarded by a mutex.
    static void RegisterEntry(const KyIdListEntry* entry);
    static bool IsRegisteredEntry(int64_t value);
    // Takes an entry out of the registry: the stores for the entries they
    // free, and the maker of an entry made elsewhere (a selection set's
    // record) before it frees it.
    static void UnregisterEntry(const KyIdListEntry* entry);

private:
    friend struct KyIdListRegion;

    // The store's head entry, taken with its first entry; null when no
    // entry can be had.
    KyIdListEntry* headEntry();

    // The first entry of the region, where index 0 points; set once, before
    // the first entry is given out.
    static KyIdListEntry* s_entries;

    // The index of the head entry: its next is the first entry; 0 until the
    // store took its first entry.
    uint32_t m_head = 0;
};

// The accessors of an entry are read on every open, close and write check;
// they live here to be inlined.
inline KyIdListEntry* KyIdList::Entry(const KcDbObjectId& id)
{
    return reinterpret_cast<KyIdListEntry*>(intptr_t(id.asOldId()));
}

inline KyIdListEntry* KyIdList::EntryAt(uint32_t index)
{
    return index ? s_entries + index : nullptr;
}

inline KyIdListEntry* KyIdList::First() const
{
    return m_head ? EntryAt(EntryAt(m_head)->next) : nullptr;
}

inline KyIdListEntry* KyIdList::Previous(const KyIdListEntry* entry) const
{
    return entry->previous == m_head ? nullptr : EntryAt(entry->previous);
}

inline uint8_t KyIdList::GetOpenState(const KcDbObjectId& id)
{
    return id.isNull() ? KyOpenState::kClosed : Entry(id)->openState;
}

inline void KyIdList::SetOpenState(const KcDbObjectId& id, uint8_t state)
{
    if (!id.isNull())
        Entry(id)->openState = state;
}

inline bool KyIdList::TestFlags(const KcDbObjectId& id, uint16_t bits)
{
    return !id.isNull() && (Entry(id)->flags & bits) != 0;
}

inline void KyIdList::SetFlags(const KcDbObjectId& id, uint16_t bits, bool set)
{
    if (id.isNull())
        return;
    KyIdListEntry* entry = Entry(id);
    if (set)
        entry->flags.fetch_or(bits);
    else
        entry->flags.fetch_and(uint16_t(~bits));
}

inline bool KyIdList::IsNullOrErased(const KcDbObjectId& id)
{
    return id.isNull() || (Entry(id)->flags & KyIdFlag::kErased) != 0;
}

inline KcDbObject* KyIdList::GetObjectPointer(const KcDbObjectId& id)
{
    return id.isNull() ? nullptr : Entry(id)->object;
}
