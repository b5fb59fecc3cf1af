// KyIdList, the object store (see KyIdList.h), and the memory of its id
// entries: one address region reserved at the first entry, taken in batches
// by each thread's cache and given back to a shared free list; the id
// registry; the before-image slot of each entry; adding, restoring,
// opening, upgrading and closing objects, with the undo units a close
// hands the recorder. Opening without a write check
// (KyIdListDirectReadObject and its kin) lives in KyIdListDirectObject.cpp.
//
// The region never moves and is never given back, so an id stays safe to
// test for the life of the process, and lookups by address take no lock;
// the region's free list and the filers of own before-images are guarded by
// their mutexes, while a store itself is used by one thread at a time. A
// write open starts with the shared empty before-image; an entry gets a
// filer of its own only when a change is recorded. Closing a written object
// records its unit (add, edit or erase-list) before the image is dropped.
#include "KyIdList.h"

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

#include "KcDbDatabase.h"
#include "KcDbHandleTable.h"
#include "KcDbObjectImp.h"
#include "KcDbUndoFiler.h"
#include "KyUndo.h"
#include "database/KyUncheckedObjectId.h"
#include "platform/KyPlatformMemory.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#define KY_ID_ENTRIES_LEAK_CHECKED 1
#else
#define KY_ID_ENTRIES_LEAK_CHECKED 0
#endif

KyIdListEntry* KyIdList::s_entries = nullptr;

// Sets where the entries of the region start, once, before the first is
// given out.
struct KyIdListRegion
{
    static void setBase(KyIdListEntry* base) { KyIdList::s_entries = base; }
};

namespace
{
// Three words an entry: the links are indices and the before-image a byte.
static_assert(sizeof(KyIdListEntry) == 24, "an id entry is three words");
// Entries a thread takes from the region, or from the shared free list, at once.
constexpr uint32_t kIdEntryBatch = 8192;
// The region is made usable this many bytes at a time (a huge page where the
// system backs memory with them).
constexpr size_t kIdEntryCommitBytes = size_t(2) << 20;
// The most entries a region is reserved for, and the fewest.
constexpr uint32_t kIdEntryRegionMost = uint32_t(1) << 30;
constexpr uint32_t kIdEntryRegionLeast = uint32_t(1) << 16;

// Where every store's entries come from: one region of addresses reserved at
// the first entry and made usable as entries are taken. Its memory is never
// given back, so an entry stays readable for the life of the process. A
// handed-out entry carries the live mark; the registry answers from the
// region's bounds and that mark. Entries made elsewhere (selection sets) are
// registered by value.
struct IdEntryRegion
{
    std::mutex mutex;
    // Null until the first entry; then fixed. Entry 0 is never given out.
    std::atomic<KyIdListEntry*> base{nullptr};
    uint32_t capacity = 0;
    // Entries whose memory is usable, and the bytes made usable for them;
    // both grow only.
    std::atomic<uint32_t> usable{0};
    size_t committedBytes = 0;
    // The first entry never given out.
    uint32_t fresh = 1;
    // Freed entries, linked through next.
    uint32_t freeHead = 0;
    std::unordered_set<int64_t> foreign;

    // Reserves the region; false when no addresses can be had. Called with
    // the mutex held.
    bool reserve()
    {
        if (base.load(std::memory_order_relaxed))
            return true;
        for (uint32_t entries = kIdEntryRegionMost; entries >= kIdEntryRegionLeast; entries /= 2) {
            // One huge page more, to start the entries on a huge page boundary.
            const size_t bytes = size_t(entries) * sizeof(KyIdListEntry) + kIdEntryCommitBytes;
            void* block = KyPlatform::ReservePages(bytes);
            if (!block)
                continue;
            const uintptr_t aligned = (reinterpret_cast<uintptr_t>(block) + kIdEntryCommitBytes - 1) &
                                      ~uintptr_t(kIdEntryCommitBytes - 1);
            capacity = entries;
            KyIdListRegion::setBase(reinterpret_cast<KyIdListEntry*>(aligned));
            base.store(reinterpret_cast<KyIdListEntry*>(aligned), std::memory_order_release);
            return true;
        }
        return false;
    }

    // Makes the entries below `end` usable; false when the region is full or
    // the system refuses memory. Called with the mutex held.
    bool makeUsable(uint32_t end)
    {
        if (end <= usable.load(std::memory_order_relaxed))
            return true;
        if (end > capacity)
            return false;
        const size_t limit = size_t(capacity) * sizeof(KyIdListEntry);
        size_t to = (size_t(end) * sizeof(KyIdListEntry) + kIdEntryCommitBytes - 1) / kIdEntryCommitBytes *
                    kIdEntryCommitBytes;
        if (to > limit)
            to = limit;
        auto* bytes = reinterpret_cast<char*>(base.load(std::memory_order_relaxed));
        if (!KyPlatform::CommitPages(bytes + committedBytes, to - committedBytes))
            return false;
#if KY_ID_ENTRIES_LEAK_CHECKED
        // The leak checker looks for pointers in the heap and in globals only;
        // the objects that only entries point to are not leaked.
        __lsan_register_root_region(bytes + committedBytes, to - committedBytes);
#endif
        committedBytes = to;
        usable.store(uint32_t(to / sizeof(KyIdListEntry)), std::memory_order_release);
        return true;
    }
};

// Never destroyed: entries taken out of their stores are kept for the life of
// the process, and their ids must still test as unregistered at exit.
IdEntryRegion& idEntryRegion()
{
    static IdEntryRegion* region = new IdEntryRegion();
    return *region;
}

// The region entry at `value`, or null when `value` is no usable entry of the
// region. Takes no lock: the base is fixed before any entry exists, and the
// usable part only grows.
const KyIdListEntry* idEntryRegionEntryAt(uintptr_t value)
{
    const IdEntryRegion& region = idEntryRegion();
    const KyIdListEntry* first = region.base.load(std::memory_order_acquire);
    if (!first || value < reinterpret_cast<uintptr_t>(first))
        return nullptr;
    const uintptr_t offset = value - reinterpret_cast<uintptr_t>(first);
    if (offset % sizeof(KyIdListEntry) != 0 ||
        offset / sizeof(KyIdListEntry) >= region.usable.load(std::memory_order_acquire))
        return nullptr;
    return reinterpret_cast<const KyIdListEntry*>(value);
}

// A thread's own entries: a run of fresh ones and a list of freed ones, taken
// without the lock. What is left goes back to the shared list when the thread
// ends.
struct IdEntryCache
{
    uint32_t freeHead = 0;
    uint32_t bump = 0;
    uint32_t bumpEnd = 0;

    ~IdEntryCache()
    {
        IdEntryRegion& region = idEntryRegion();
        std::lock_guard<std::mutex> lock(region.mutex);
        for (; bump != bumpEnd; ++bump) {
            KyIdList::EntryAt(bump)->next = region.freeHead;
            region.freeHead = bump;
        }
        while (freeHead) {
            KyIdListEntry* entry = KyIdList::EntryAt(freeHead);
            const uint32_t next = entry->next;
            entry->next = region.freeHead;
            region.freeHead = freeHead;
            freeHead = next;
        }
    }

    // False when no memory for more entries could be had.
    bool refill()
    {
        IdEntryRegion& region = idEntryRegion();
        std::lock_guard<std::mutex> lock(region.mutex);
        if (region.freeHead) {
            for (uint32_t i = 0; i < kIdEntryBatch && region.freeHead; ++i) {
                const uint32_t index = region.freeHead;
                KyIdListEntry* entry = KyIdList::EntryAt(index);
                region.freeHead = entry->next;
                entry->next = freeHead;
                freeHead = index;
            }
            return true;
        }
        if (!region.reserve())
            return false;
        uint32_t end = region.fresh + kIdEntryBatch;
        if (end > region.capacity || end < region.fresh)
            end = region.capacity;
        if (end <= region.fresh || !region.makeUsable(end))
            return false;
        bump = region.fresh;
        bumpEnd = end;
        region.fresh = end;
        return true;
    }
};

thread_local IdEntryCache idEntryCache;

// A zeroed entry with the live mark (none for a store's head entry); null
// without memory.
KyIdListEntry* takeIdEntry(bool live = true)
{
    IdEntryCache& cache = idEntryCache;
    if (!cache.freeHead && cache.bump == cache.bumpEnd && !cache.refill())
        return nullptr;
    KyIdListEntry* entry = nullptr;
    if (cache.freeHead) {
        entry = KyIdList::EntryAt(cache.freeHead);
        cache.freeHead = entry->next;
    } else {
        entry = KyIdList::EntryAt(cache.bump++);
    }
    entry->next = 0;
    entry->previous = 0;
    entry->object = nullptr;
    entry->beforeImage.setState(KyBeforeImageSlot::kNone);
    // No other thread sees the entry before its store links it.
    entry->flags.store(0, std::memory_order_relaxed);
    entry->openState = KyOpenState::kClosed;
    entry->live.store(live ? 1 : 0, std::memory_order_release);
    return entry;
}

// The region index of an entry of the region.
uint32_t indexOfIdEntry(const KyIdListEntry* entry)
{
    return uint32_t(entry - idEntryRegion().base.load(std::memory_order_relaxed));
}

// Gives the chain of entries from `first` to `last` (linked through next, no
// longer live) back to the shared free list.
void giveBackIdEntries(uint32_t first, uint32_t last)
{
    if (!first)
        return;
    IdEntryRegion& region = idEntryRegion();
    std::lock_guard<std::mutex> lock(region.mutex);
    KyIdList::EntryAt(last)->next = region.freeHead;
    region.freeHead = first;
}

int64_t valueOf(const KyIdListEntry* entry)
{
    return int64_t(reinterpret_cast<intptr_t>(entry));
}

// Sets the live mark of an entry of the region, or enters or removes an entry
// made elsewhere by its value.
void markIdEntryRegistered(const KyIdListEntry* entry, bool registered)
{
    if (const KyIdListEntry* regionEntry = idEntryRegionEntryAt(reinterpret_cast<uintptr_t>(entry))) {
        const_cast<KyIdListEntry*>(regionEntry)->live.store(registered ? 1 : 0, std::memory_order_release);
        return;
    }
    IdEntryRegion& region = idEntryRegion();
    std::lock_guard<std::mutex> lock(region.mutex);
    if (registered)
        region.foreign.insert(valueOf(entry));
    else
        region.foreign.erase(valueOf(entry));
}

// The before-image every write open starts with: empty, never written, never
// freed. An entry gets a filer of its own only when a change is recorded
// (KyIdList::WritableBeforeImage), so an open without undo allocates nothing.
KcDbUndoFiler* emptyBeforeImage()
{
    static KcDbUndoFiler* filer = new KcDbUndoFiler();
    return filer;
}

// The filers of the entries whose before-image is their own. Never destroyed,
// as the entry region. thread: any; guarded by its mutex.
struct OwnBeforeImages
{
    std::mutex mutex;
    std::unordered_map<const KyIdListEntry*, KcDbUndoFiler*> filers;
};

OwnBeforeImages& ownBeforeImages()
{
    static auto* images = new OwnBeforeImages();
    return *images;
}

// The entry's own filer; null when it has none.
KcDbUndoFiler* ownBeforeImageOf(const KyIdListEntry* entry)
{
    OwnBeforeImages& images = ownBeforeImages();
    std::lock_guard<std::mutex> lock(images.mutex);
    const auto found = images.filers.find(entry);
    return found != images.filers.end() ? found->second : nullptr;
}

// Frees the entry's own before-image, if any; the entry has none afterwards.
void dropBeforeImage(KyIdListEntry* entry)
{
    if (entry->beforeImage.state() == KyBeforeImageSlot::kOwn) {
        KcDbUndoFiler* filer = nullptr;
        {
            OwnBeforeImages& images = ownBeforeImages();
            std::lock_guard<std::mutex> lock(images.mutex);
            const auto found = images.filers.find(entry);
            if (found != images.filers.end()) {
                filer = found->second;
                images.filers.erase(found);
            }
        }
        delete filer;
    }
    entry->beforeImage.setState(KyBeforeImageSlot::kNone);
}

// The nodes of the entry's own before-image, taken out of its filer; null
// for the shared empty one. lifetime: the caller's.
resbuf* takeBeforeImage(KyIdListEntry* entry)
{
    KcDbUndoFiler* filer = entry->beforeImage.get();
    if (!filer || filer == emptyBeforeImage())
        return nullptr;
    return filer->ReleaseData();
}

// Links `entry`, of region index `index`, in after the entry of index
// `before`.
void linkIdEntryAfter(uint32_t before, KyIdListEntry* entry, uint32_t index)
{
    KyIdListEntry* previous = KyIdList::EntryAt(before);
    entry->next = previous->next;
    entry->previous = before;
    if (entry->next)
        KyIdList::EntryAt(entry->next)->previous = index;
    previous->next = index;
}

void unlinkIdEntry(KyIdListEntry* entry)
{
    KyIdList::EntryAt(entry->previous)->next = entry->next;
    if (entry->next)
        KyIdList::EntryAt(entry->next)->previous = entry->previous;
    entry->next = 0;
    entry->previous = 0;
}
} // namespace

KcDbUndoFiler* KyBeforeImageSlot::get() const
{
    if (m_state == kShared)
        return emptyBeforeImage();
    if (m_state != kOwn)
        return nullptr;
    const auto* entry = reinterpret_cast<const KyIdListEntry*>(reinterpret_cast<const char*>(this) -
                                                               offsetof(KyIdListEntry, beforeImage));
    return ownBeforeImageOf(entry);
}

KyIdList::~KyIdList()
{
    if (!m_head)
        return;
    // The head entry goes back with the others.
    const uint32_t freedFirst = m_head;
    uint32_t freedLast = m_head;
    KyIdListEntry* head = EntryAt(m_head);
    uint32_t index = head->next;
    head->previous = 0;
    m_head = 0;
    while (index) {
        KyIdListEntry* entry = EntryAt(index);
        const uint32_t next = entry->next;
        entry->openState = KyOpenState::kRead;
        if (!(entry->flags & KyIdFlag::kNotOwned))
            delete entry->object;
        dropBeforeImage(entry);
        entry->live.store(0, std::memory_order_release);
        entry->previous = 0;
        freedLast = index;
        index = next;
    }
    giveBackIdEntries(freedFirst, freedLast);
}

KyIdListEntry* KyIdList::headEntry()
{
    if (!m_head) {
        KyIdListEntry* head = takeIdEntry(false);
        if (!head)
            return nullptr;
        m_head = indexOfIdEntry(head);
    }
    return EntryAt(m_head);
}

Kcad::ErrorStatus KyIdList::AddObject(KcDbObject* object, KcDbHandleTable* handleTable, KcDbHandle* handle,
                                      KcDbObjectId& id)
{
    if (!object)
        return Kcad::eInvalidInput;
    KyIdListEntry* entry = headEntry() ? takeIdEntry() : nullptr;
    if (!entry)
        return Kcad::eInvalidInput;
    const KcDbObjectId newId = KyUncheckedObjectId(valueOf(entry));
    entry->flags.store(KyIdFlag::kNew, std::memory_order_relaxed);
    entry->object = object;
    object->getImpObject()->setObjectId(newId);

    linkIdEntryAfter(m_head, entry, indexOfIdEntry(entry));

    if (handleTable && handle) {
        if (handle->isNull() || !handleTable->AddHandle(*handle, newId)) {
            const KcDbHandle fresh = handleTable->AllocHandle();
            if (!fresh.isNull()) {
                handleTable->AddHandle(fresh, newId);
                *handle = fresh;
            }
        }
    }

    KcDbObject* opened = nullptr;
    OpenObject(newId, KcDb::kForWrite, false, opened);
    id = newId;
    return Kcad::eOk;
}

Kcad::ErrorStatus KyIdList::RestoreObject(const KcDbObjectId& id, KcDbObject* object, const KcDbObjectId& next,
                                          const KcDbObjectId& previous)
{
    if (!object || !IsRestorable(id) || !headEntry())
        return Kcad::eInvalidInput;
    KyIdListEntry* entry = Entry(id);
    const uint32_t index = indexOfIdEntry(entry);
    KyIdListEntry* after = next.isNull() ? nullptr : Entry(next);
    KyIdListEntry* before = previous.isNull() ? nullptr : Entry(previous);
    if (after && InStore(after))
        linkIdEntryAfter(after->previous, entry, index);
    else if (before && InStore(before))
        linkIdEntryAfter(indexOfIdEntry(before), entry, index);
    else
        linkIdEntryAfter(m_head, entry, index);
    entry->flags = uint16_t(KyIdFlag::kNew | (entry->flags & KyIdFlag::kRecordEveryEdit));
    entry->openState = KyOpenState::kClosed;
    entry->object = object;
    object->getImpObject()->setObjectId(id);
    KcDbObject* opened = nullptr;
    return OpenObject(id, KcDb::kForWrite, false, opened);
}

void KyIdList::GetNeighbours(const KcDbObjectId& id, KcDbObjectId& next, KcDbObjectId& previous) const
{
    next.setNull();
    previous.setNull();
    if (id.isNull())
        return;
    const KyIdListEntry* entry = Entry(id);
    if (!InStore(entry))
        return;
    if (const KyIdListEntry* after = Next(entry))
        next = KyUncheckedObjectId(valueOf(after));
    if (const KyIdListEntry* before = Previous(entry))
        previous = KyUncheckedObjectId(valueOf(before));
}

bool KyIdList::IsRestorable(const KcDbObjectId& id)
{
    if (id.isNull() || !IsRegisteredEntry(id.asOldId()))
        return false;
    // Only an entry of the region was ever in a store.
    const KyIdListEntry* entry = Entry(id);
    return RegionIndex(id) != 0 && !InStore(entry) && !entry->object;
}

Kcad::ErrorStatus KyIdList::OpenObject(const KcDbObjectId& id, KcDb::OpenMode mode, bool openErased,
                                       KcDbObject*& object)
{
    if (id.isNull())
        return Kcad::eNullObjectId;
    KyIdListEntry* entry = Entry(id);
    if (!InStore(entry))
        return Kcad::eNullObjectId;
    if ((entry->flags & KyIdFlag::kErased) && !openErased)
        return Kcad::eWasErased;
    if (entry->openState == KyOpenState::kWrite)
        return Kcad::eWasOpenForWrite;
    if (mode == KcDb::kForWrite) {
        entry->openState = KyOpenState::kWrite;
        dropBeforeImage(entry);
        entry->beforeImage.setState(KyBeforeImageSlot::kShared);
    } else if (mode == KcDb::kForRead) {
        entry->openState = KyOpenState::kRead;
    } else {
        return Kcad::eInvalidInput;
    }
    entry->object->getImpObject()->setObjectId(id);
    object = entry->object;
    return Kcad::eOk;
}

Kcad::ErrorStatus KyIdList::UpgradeOpen(const KcDbObjectId& id)
{
    if (id.isNull())
        return Kcad::eInvalidInput;
    KyIdListEntry* entry = Entry(id);
    if (entry->flags & KyIdFlag::kErased)
        return Kcad::eWasErased;
    if (entry->openState == KyOpenState::kWrite)
        return Kcad::eWasOpenForWrite;
    entry->openState = KyOpenState::kWrite;
    if (!entry->beforeImage)
        entry->beforeImage.setState(KyBeforeImageSlot::kShared);
    return Kcad::eOk;
}

KcDbUndoFiler* KyIdList::WritableBeforeImage(KyIdListEntry* entry)
{
    if (!entry || !entry->beforeImage)
        return nullptr;
    if (entry->beforeImage.state() == KyBeforeImageSlot::kOwn)
        return entry->beforeImage.get();
    auto* filer = new KcDbUndoFiler();
    {
        OwnBeforeImages& images = ownBeforeImages();
        std::lock_guard<std::mutex> lock(images.mutex);
        images.filers[entry] = filer;
    }
    entry->beforeImage.setState(KyBeforeImageSlot::kOwn);
    return filer;
}

Kcad::ErrorStatus KyIdList::CloseObject(KcDbObject* object, KcDbDatabase* database, KyIdList* list)
{
    if (!object)
        return Kcad::eIdNotFound;
    const KcDbObjectId id = object->objectId();
    if (id.isNull())
        return Kcad::eIdNotFound;
    KyIdListEntry* entry = Entry(id);
    if (!InStore(entry))
        return Kcad::eIdNotFound;
    if (entry->openState == KyOpenState::kClosed)
        return Kcad::eOk;

    KcDbDatabase* owner = database ? database : object->database();
    KyUndo* undo = owner ? owner->undoController() : nullptr;
    const bool records = undo && undo->IsRecordUndo();
    bool remove = false;
    if (entry->openState == KyOpenState::kWrite) {
        const bool erased = (entry->flags & KyIdFlag::kErased) != 0;
        const bool isNew = (entry->flags & KyIdFlag::kNew) != 0;
        if (erased && (entry->flags & KyIdFlag::kRemoveAtClose) && list) {
            if (!isNew && records)
                undo->InAllErase(list, takeBeforeImage(entry), object->isA(), id);
            remove = true;
        } else if (erased) {
            if (!isNew && records)
                undo->InEdit(id, takeBeforeImage(entry));
        } else if (records) {
            if (isNew)
                undo->InAdd(id);
            else
                undo->InEdit(id, takeBeforeImage(entry));
        }
        // A new object leaves no before-image in the store (an add unit
        // carries none, and an erased one records nothing), so the next open
        // in this command must still take one: its change, an erase or an
        // un-erase above all, has to reach undo.
        if (isNew && !remove)
            object->getImpObject()->setLastUndoCommand(0);
    }
    dropBeforeImage(entry);

    if (remove) {
        entry->flags &= uint16_t(~KyIdFlag::kExtentsValid);
        unlinkIdEntry(entry);
        entry->flags |= KyIdFlag::kErased;
        entry->object = nullptr;
        delete object;
        return Kcad::eOk;
    }
    // A write open leaves the extents invalid; one change of the flag word
    // does both.
    const uint16_t cleared = entry->openState == KyOpenState::kWrite
                                 ? uint16_t(KyIdFlag::kNew | KyIdFlag::kChanged | KyIdFlag::kExtentsValid)
                                 : uint16_t(KyIdFlag::kNew | KyIdFlag::kChanged);
    entry->openState = KyOpenState::kClosed;
    entry->flags &= uint16_t(~cleared);
    return Kcad::eOk;
}

KcDbObject* KyIdList::DirectOpenRead(const KcDbObjectId& id, uint8_t& savedState)
{
    if (id.isNull())
        return nullptr;
    KyIdListEntry* entry = Entry(id);
    savedState = entry->openState;
    entry->openState = KyOpenState::kRead;
    return entry->object;
}

int32_t KyIdList::ChangeKind(const KcDbObjectId& id)
{
    if (id.isNull())
        return 0;
    const KyIdListEntry* entry = Entry(id);
    if (!InStore(entry) || entry->openState != KyOpenState::kWrite)
        return 0;
    if (entry->flags & KyIdFlag::kErased)
        return 1;
    return (entry->flags & KyIdFlag::kNew) ? 2 : 0;
}

KyIdListCursor* KyIdList::NewIterator()
{
    return new KyIdListCursor{this, nullptr};
}

uint32_t KyIdList::RegionIndex(const KcDbObjectId& id)
{
    const KyIdListEntry* entry = idEntryRegionEntryAt(uintptr_t(id.asOldId()));
    return entry ? indexOfIdEntry(entry) : 0;
}

void KyIdList::RegisterEntry(const KyIdListEntry* entry)
{
    if (entry)
        markIdEntryRegistered(entry, true);
}

void KyIdList::UnregisterEntry(const KyIdListEntry* entry)
{
    markIdEntryRegistered(entry, false);
}

bool KyIdList::IsRegisteredEntry(int64_t value)
{
    if (value == 0)
        return false;
    if (const KyIdListEntry* entry = idEntryRegionEntryAt(uintptr_t(value)))
        return entry->live.load(std::memory_order_acquire) != 0;
    IdEntryRegion& region = idEntryRegion();
    std::lock_guard<std::mutex> lock(region.mutex);
    return region.foreign.count(value) != 0;
}
