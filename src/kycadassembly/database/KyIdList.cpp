#include "KyIdList.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "KcDbDatabase.h"
#include "KcDbHandleTable.h"
#include "KcDbObjectImp.h"
#include "KcDbUndoFiler.h"
#include "KyUndo.h"
#include "database/KyUncheckedObjectId.h"

namespace
{
// Four words an entry: the before-image is a byte of it, not a pointer.
static_assert(sizeof(KyIdListEntry) == 32, "an id entry is four words");
// Entries per slab: 256 KiB of entries at a time.
constexpr size_t kIdEntrySlabEntries = 8192;
// Entries a thread takes from the shared free list at once.
constexpr size_t kIdEntryRefillBatch = 4096;

// Where every store's entries come from: slabs that are never freed, so an
// entry's memory stays readable for the life of the process. A handed-out
// entry carries the live mark; the registry answers from the slab ranges and
// that mark. Entries made elsewhere (selection sets) are registered by value.
struct IdEntrySlabs
{
    std::mutex mutex;
    // Begin and end of every slab, sorted by begin.
    std::vector<std::pair<uintptr_t, uintptr_t>> ranges;
    // Freed entries, linked through next.
    KyIdListEntry* freeHead = nullptr;
    std::unordered_set<int64_t> foreign;
};

// Never destroyed: entries taken out of their stores are kept for the life of
// the process, and their ids must still test as unregistered at exit.
IdEntrySlabs& idEntrySlabs()
{
    static IdEntrySlabs* slabs = new IdEntrySlabs();
    return *slabs;
}

// The slab entry at `value`, or null when `value` is no entry of a slab.
// Called with the slabs' mutex held.
const KyIdListEntry* idEntrySlabEntryAt(const IdEntrySlabs& slabs, uintptr_t value)
{
    auto after = std::upper_bound(slabs.ranges.begin(), slabs.ranges.end(), value,
                                  [](uintptr_t v, const std::pair<uintptr_t, uintptr_t>& range) {
                                      return v < range.first;
                                  });
    if (after == slabs.ranges.begin())
        return nullptr;
    const auto& range = *(after - 1);
    if (value >= range.second || (value - range.first) % sizeof(KyIdListEntry) != 0)
        return nullptr;
    return reinterpret_cast<const KyIdListEntry*>(value);
}

// A thread's own entries: a run of a fresh slab and a list of freed ones,
// taken without the lock. What is left goes back to the shared list when the
// thread ends.
struct IdEntryCache
{
    KyIdListEntry* freeHead = nullptr;
    KyIdListEntry* bump = nullptr;
    KyIdListEntry* bumpEnd = nullptr;

    ~IdEntryCache()
    {
        IdEntrySlabs& slabs = idEntrySlabs();
        std::lock_guard<std::mutex> lock(slabs.mutex);
        for (; bump != bumpEnd; ++bump) {
            bump->next = slabs.freeHead;
            slabs.freeHead = bump;
        }
        while (freeHead) {
            KyIdListEntry* next = freeHead->next;
            freeHead->next = slabs.freeHead;
            slabs.freeHead = freeHead;
            freeHead = next;
        }
    }

    // False when no memory for a new slab could be had.
    bool refill()
    {
        IdEntrySlabs& slabs = idEntrySlabs();
        std::lock_guard<std::mutex> lock(slabs.mutex);
        if (slabs.freeHead) {
            for (size_t i = 0; i < kIdEntryRefillBatch && slabs.freeHead; ++i) {
                KyIdListEntry* entry = slabs.freeHead;
                slabs.freeHead = entry->next;
                entry->next = freeHead;
                freeHead = entry;
            }
            return true;
        }
        auto* slab = static_cast<KyIdListEntry*>(std::calloc(kIdEntrySlabEntries, sizeof(KyIdListEntry)));
        if (!slab)
            return false;
        const std::pair<uintptr_t, uintptr_t> range(reinterpret_cast<uintptr_t>(slab),
                                                    reinterpret_cast<uintptr_t>(slab + kIdEntrySlabEntries));
        slabs.ranges.insert(std::upper_bound(slabs.ranges.begin(), slabs.ranges.end(), range), range);
        bump = slab;
        bumpEnd = slab + kIdEntrySlabEntries;
        return true;
    }
};

thread_local IdEntryCache idEntryCache;

// A zeroed entry with the live mark; null without memory.
KyIdListEntry* takeIdEntry()
{
    IdEntryCache& cache = idEntryCache;
    if (!cache.freeHead && cache.bump == cache.bumpEnd && !cache.refill())
        return nullptr;
    KyIdListEntry* entry = nullptr;
    if (cache.freeHead) {
        entry = cache.freeHead;
        cache.freeHead = entry->next;
    } else {
        entry = cache.bump++;
    }
    entry->next = nullptr;
    entry->backLink = nullptr;
    entry->object = nullptr;
    entry->beforeImage.setState(KyBeforeImageSlot::kNone);
    // No other thread sees the entry before its store links it.
    entry->flags.store(0, std::memory_order_relaxed);
    entry->openState = KyOpenState::kClosed;
    entry->live.store(1, std::memory_order_release);
    return entry;
}

// Gives the chain of entries from `first` to `last` (linked through next, no
// longer live) back to the shared free list.
void giveBackIdEntries(KyIdListEntry* first, KyIdListEntry* last)
{
    if (!first)
        return;
    IdEntrySlabs& slabs = idEntrySlabs();
    std::lock_guard<std::mutex> lock(slabs.mutex);
    last->next = slabs.freeHead;
    slabs.freeHead = first;
}

int64_t valueOf(const KyIdListEntry* entry)
{
    return int64_t(reinterpret_cast<intptr_t>(entry));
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
// as the entry slabs. thread: any; guarded by its mutex.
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

// The entry whose next field `link` is; null for a store's head link.
KyIdListEntry* entryOfLink(KyIdListEntry** link, KyIdListEntry* const* headLink)
{
    if (!link || link == headLink)
        return nullptr;
    return reinterpret_cast<KyIdListEntry*>(reinterpret_cast<char*>(link) - offsetof(KyIdListEntry, next));
}

void linkAfter(KyIdListEntry** link, KyIdListEntry* entry)
{
    entry->next = *link;
    entry->backLink = link;
    if (entry->next)
        entry->next->backLink = &entry->next;
    *link = entry;
}

void unlink(KyIdListEntry* entry)
{
    *entry->backLink = entry->next;
    if (entry->next)
        entry->next->backLink = entry->backLink;
    entry->next = nullptr;
    entry->backLink = nullptr;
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
    KyIdListEntry* entry = m_head;
    m_head = nullptr;
    KyIdListEntry* freedFirst = nullptr;
    KyIdListEntry* freedLast = nullptr;
    while (entry) {
        KyIdListEntry* next = entry->next;
        entry->openState = KyOpenState::kRead;
        if (!(entry->flags & KyIdFlag::kNotOwned))
            delete entry->object;
        dropBeforeImage(entry);
        entry->live.store(0, std::memory_order_release);
        entry->next = nullptr;
        if (freedLast)
            freedLast->next = entry;
        else
            freedFirst = entry;
        freedLast = entry;
        entry = next;
    }
    giveBackIdEntries(freedFirst, freedLast);
}

Kcad::ErrorStatus KyIdList::AddObject(KcDbObject* object, KcDbHandleTable* handleTable, KcDbHandle* handle,
                                      KcDbObjectId& id)
{
    if (!object)
        return Kcad::eInvalidInput;
    KyIdListEntry* entry = takeIdEntry();
    if (!entry)
        return Kcad::eInvalidInput;
    const KcDbObjectId newId = KyUncheckedObjectId(valueOf(entry));
    entry->flags.store(KyIdFlag::kNew, std::memory_order_relaxed);
    entry->object = object;
    object->getImpObject()->setObjectId(newId);

    entry->backLink = &m_head;
    entry->next = m_head;
    if (m_head)
        m_head->backLink = &entry->next;
    m_head = entry;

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
    if (!object || !IsRestorable(id))
        return Kcad::eInvalidInput;
    KyIdListEntry* entry = Entry(id);
    KyIdListEntry* after = next.isNull() ? nullptr : Entry(next);
    KyIdListEntry* before = previous.isNull() ? nullptr : Entry(previous);
    if (after && after->backLink)
        linkAfter(after->backLink, entry);
    else if (before && before->backLink)
        linkAfter(&before->next, entry);
    else
        linkAfter(&m_head, entry);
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
    KyIdListEntry* entry = Entry(id);
    if (!entry->backLink)
        return;
    if (entry->next)
        next = KyUncheckedObjectId(valueOf(entry->next));
    if (KyIdListEntry* before = entryOfLink(entry->backLink, &m_head))
        previous = KyUncheckedObjectId(valueOf(before));
}

bool KyIdList::IsRestorable(const KcDbObjectId& id)
{
    if (id.isNull() || !IsRegisteredEntry(id.asOldId()))
        return false;
    const KyIdListEntry* entry = Entry(id);
    return !entry->backLink && !entry->object;
}

Kcad::ErrorStatus KyIdList::OpenObject(const KcDbObjectId& id, KcDb::OpenMode mode, bool openErased,
                                       KcDbObject*& object)
{
    if (id.isNull())
        return Kcad::eNullObjectId;
    KyIdListEntry* entry = Entry(id);
    if (!entry->backLink)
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
    if (!entry->backLink)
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
        unlink(entry);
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
    if (!entry->backLink || entry->openState != KyOpenState::kWrite)
        return 0;
    if (entry->flags & KyIdFlag::kErased)
        return 1;
    return (entry->flags & KyIdFlag::kNew) ? 2 : 0;
}

KyIdListCursor* KyIdList::NewIterator()
{
    return new KyIdListCursor{&m_head, nullptr};
}

void KyIdList::RegisterEntry(const KyIdListEntry* entry)
{
    if (!entry)
        return;
    IdEntrySlabs& slabs = idEntrySlabs();
    std::lock_guard<std::mutex> lock(slabs.mutex);
    if (const KyIdListEntry* slabEntry = idEntrySlabEntryAt(slabs, reinterpret_cast<uintptr_t>(entry)))
        const_cast<KyIdListEntry*>(slabEntry)->live.store(1, std::memory_order_release);
    else
        slabs.foreign.insert(valueOf(entry));
}

void KyIdList::UnregisterEntry(const KyIdListEntry* entry)
{
    IdEntrySlabs& slabs = idEntrySlabs();
    std::lock_guard<std::mutex> lock(slabs.mutex);
    if (const KyIdListEntry* slabEntry = idEntrySlabEntryAt(slabs, reinterpret_cast<uintptr_t>(entry)))
        const_cast<KyIdListEntry*>(slabEntry)->live.store(0, std::memory_order_release);
    else
        slabs.foreign.erase(valueOf(entry));
}

bool KyIdList::IsRegisteredEntry(int64_t value)
{
    if (value == 0)
        return false;
    IdEntrySlabs& slabs = idEntrySlabs();
    std::lock_guard<std::mutex> lock(slabs.mutex);
    if (const KyIdListEntry* entry = idEntrySlabEntryAt(slabs, uintptr_t(value)))
        return entry->live.load(std::memory_order_acquire) != 0;
    return slabs.foreign.count(value) != 0;
}
