// KcDbObjectImp, the state every database object shares: owner and
// database, the open-state queries over the id list (KyIdList.cpp), write
// assertion with its before-image for undo, close processing, erase, the
// notifications, the base record, extended data and the extension
// dictionary. The API class is KcDbObject (KcDbObject.cpp).
//
// assertWriteEnabled throws std::logic_error on an object not open for
// write; the first write in each undo command saves the whole object
// (dwgOut) as its before-image, and an image whose writing failed is
// emptied, not kept half-written. A notification is not sent again from
// inside itself. Extended data (resbuf chains per application, keyed by the
// upper-cased name) and the extension dictionary's id live in the side
// tables keyed by this Imp; the object owns the chains. Files and undo read
// the record back in its order: erased flag and extended data (not in file
// filers), then the extension block count from entity file version 11.
#include "KcDbObjectImp.h"
#include "database/KyObjectPool.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>

#include "ArxData.h"
#include "KcDbDatabase.h"
#include "KcDbDatabaseImp.h"
#include "KcDbDictionaryImp.h"
#include "KcDbUndoFiler.h"
#include "KyIdList.h"
#include "KyIdListDirectObject.h"
#include "KyNewLog.h"
#include "KyResbufList.h"
#include "KyResbufUtils.h"
#include "KyUndo.h"
#include "database/KyDictionaryCopy.h"
#include "database/KyObjectSideTables.h"
#include "platform/KyDebugOutput.h"

namespace
{
const char kAssertWriteError[] = "assertWriteEnabled assert error";
// Extended data group codes.
constexpr int kAppNameCode = 1001;
constexpr int kTextCode = 1000;
constexpr int kShortCode = 1070;
// The longest piece of a segmented text.
constexpr size_t kTextPieceBytes = 200;
// Bounds the blocks a reader skips after the base fields.
constexpr int kMaxTrailingBlocks = 100;
// After each block the reader takes the next count byte. A count from 1 to this value is the size
// of the block that follows, and 0 or anything larger ends the skipping.
constexpr uint8_t kMaxTrailingBlockSize = 31;

// Empties a before-image whose writing failed: undo would bring the object
// back to a state it never had. Without an image the change cannot be undone,
// and the log says so.
void dropPartialBeforeImage(KcDbUndoFiler& image, const KcDbHandle& handle)
{
    // Once the chain is released and freed, the entry holds no image. m_lastUndoCommand already
    // names the current command, so later writes in that command do not try again.
    Ky::kcutRelRb(image.ReleaseData());
    const std::string line = std::string("the change of the object of handle ") + handle.getString().c_str() +
                             " cannot be undone: its before-image could not be written";
    Ky::writeLog(line.c_str(), Ky::kLogError);
}

// The name as the map keys it: upper-cased byte by byte, "a".."z" only.
KyStringA mapKey(const char* appName)
{
    // "MyApp" and "MYAPP" reach the same map entry, both when setting and when reading.
    KyStringA key(appName);
    key.MakeUpper();
    return key;
}

// A chain of 1000 items holding `text` in pieces of at most kTextPieceBytes.
resbuf* textPieces(const char* text, size_t length)
{
    resbuf* head = nullptr;
    resbuf** tail = &head;
    // A 450-byte text gives three items of 200, 200 and 50 bytes. An empty or null text makes no
    // item, so null comes back, as it does when any allocation fails after the pieces made so far
    // are freed.
    for (size_t offset = 0; offset < length; offset += kTextPieceBytes) {
        const size_t count = std::min(kTextPieceBytes, length - offset);
        resbuf* rb = Ky::kcutNewRb(kTextCode);
        if (!rb || Ky::kcutNewString(std::string(text + offset, count).c_str(), rb->value.string) != Kcad::eOk) {
            Ky::kcutRelRb(rb);
            Ky::kcutRelRb(head);
            return nullptr;
        }
        *tail = rb;
        tail = &rb->next;
    }
    return head;
}
} // namespace

KcDbObjectImp::KcDbObjectImp(KcDbObject* object) : m_object(object) {}

// The side-table bits are not copied: the tables are keyed by the Imp's address, and a new Imp has
// no entries there.
KcDbObjectImp::KcDbObjectImp(const KcDbObjectImp& other)
    : m_id(other.m_id), m_ownerId(other.m_ownerId), m_database(other.m_database), m_handle(other.m_handle),
      m_object(other.m_object), m_flags(uint16_t(other.m_flags & ~kSideTableFlags)),
      m_lastUndoCommand(other.m_lastUndoCommand)
{
}

KcDbObjectImp& KcDbObjectImp::operator=(const KcDbObjectImp& other)
{
    m_id = other.m_id;
    m_ownerId = other.m_ownerId;
    m_database = other.m_database;
    m_handle = other.m_handle;
    m_object = other.m_object;
    // An assigned Imp keeps its own side-table bits because its own table entries stay. Every
    // other bit comes from other.
    m_flags = uint16_t((other.m_flags & ~kSideTableFlags) | (m_flags & kSideTableFlags));
    m_lastUndoCommand = other.m_lastUndoCommand;
    return *this;
}

void* KcDbObjectImp::operator new(size_t bytes)
{
    return KyObjectPool::allocate(bytes);
}

// The size goes back to the pool along with the pointer, just as allocate was given it.
void KcDbObjectImp::operator delete(void* object, size_t bytes) noexcept
{
    KyObjectPool::release(object, bytes);
}

KcDbObjectImp::~KcDbObjectImp()
{
    // The extension dictionary object itself is not erased here. Only this Imp's table entry goes.
    freeXData();
    if (!(m_flags & kHasExtensionDictionary))
        return;
    std::lock_guard<std::mutex> lock(Ky::objectSideTablesMutex());
    if (KyObjectSideTables* tables = Ky::objectSideTables())
        tables->extensionDictionaries.erase(this);
}

void KcDbObjectImp::setOwnerId(const KcDbObjectId& ownerId, KcDbDatabase* database)
{
    m_ownerId = ownerId;
    m_database = database;
    // With a null database the owner chain is walked, opening each owner directly for read, until
    // one is a KcDbDatabase. A missing owner or a null id ends the walk and leaves m_database
    // null.
    if (database)
        return;
    // Owner chains are short; the visited set only stops a chain that loops.
    std::set<KcDbObjectId> visited;
    for (KcDbObjectId current = ownerId; !current.isNull() && visited.insert(current).second;) {
        KyIdListDirectReadObject reader(current);
        const KcDbObject* owner = reader.object();
        if (!owner)
            return;
        if (KcDbDatabase* found = KcDbDatabase::cast(owner)) {
            m_database = found;
            return;
        }
        current = owner->ownerId();
    }
}

bool KcDbObjectImp::isClose() const
{
    // A null id, meaning an object in no store, counts as closed. isReadEnabled also counts it as
    // readable, so both are true for such an object.
    return m_id.isNull() || KyIdList::GetOpenState(m_id) == KyOpenState::kClosed;
}

bool KcDbObjectImp::isErased() const
{
    return KyIdList::IsNullOrErased(m_id);
}

bool KcDbObjectImp::isReadEnabled() const
{
    return m_id.isNull() || KyIdList::GetOpenState(m_id) != KyOpenState::kClosed;
}

bool KcDbObjectImp::isWriteEnabled() const
{
    return !m_id.isNull() && KyIdList::GetOpenState(m_id) == KyOpenState::kWrite;
}

bool KcDbObjectImp::getOpenStatus(KcDb::OpenMode& mode) const
{
    // The mode is kForRead for any object not open for write. The result is false only for a null
    // id.
    mode = isWriteEnabled() ? KcDb::kForWrite : KcDb::kForRead;
    return !m_id.isNull();
}

void KcDbObjectImp::assertWriteEnabled(bool autoUndo, bool attributeModified, bool markChanged,
                                       bool graphicsModified, bool notifyModified, bool forwardToImp)
{
    // With the option off, no check, before-image or modified notification happens at all.
    if (!Ky::arxData().assertWrite)
        return;
    // An object in no store yet (most objects a reader makes, before their
    // append) has nothing to check or record.
    if (m_id.isValid() && !recordWrite(autoUndo, attributeModified, markChanged, graphicsModified, forwardToImp))
        return;
    if (notifyModified)
        Notifymodified();
}

bool KcDbObjectImp::recordWrite(bool autoUndo, bool attributeModified, bool markChanged, bool graphicsModified,
                                bool forwardToImp)
{
    // isValid has already checked that the id is in the store, so the entry is taken as present.
    KyIdListEntry* entry = KyIdList::Entry(m_id);
    if (entry->flags & KyIdFlag::kDirectWrite)
        return false;
    // Mode bits: 4 asks for undo, 1 an attribute change, 2 an attribute and graphics change, 8 no
    // changed mark, 16 forwarding. For example, all six arguments true gives 4 + 2 + 16 = 22.
    uint32_t mode = 0;
    if (autoUndo)
        mode += 4;
    if (attributeModified)
        mode += graphicsModified ? 2 : 1;
    if (!markChanged)
        mode += 8;
    if (forwardToImp)
        mode += 16;

    if (entry->openState != KyOpenState::kWrite) {
        KyPlatform::OutputDebugText(kAssertWriteError);
        throw std::logic_error(kAssertWriteError);
    }
    if (mode & 4) {
        KyUndo* undo = m_database ? m_database->undoController() : nullptr;
        // A before-image is saved only while undo records, in a command other than the last one
        // this object saved in, and into an image buffer that exists and is still empty. The index
        // is stored before the write, so a failed write is not retried within the command.
        if (undo && undo->IsRecordUndo() && undo->getCurrentUndoCmdFlagIndex() != m_lastUndoCommand &&
            entry->beforeImage && !entry->beforeImage->IsHaveData()) {
            m_lastUndoCommand = undo->getCurrentUndoCmdFlagIndex();
            KcDbUndoFiler* image = KyIdList::WritableBeforeImage(entry);
            if (image && m_object->dwgOut(image) != Kcad::eOk)
                dropPartialBeforeImage(*image, m_handle);
        }
    }
    // The event gets the whole mode, including bits 8 and 16, whether or not undo ran.
    m_object->OnObjectAttributeModiftEvent(mode);
    // Tested first: most changes find the bit set, and setting it again
    // would be a locked write all the same.
    if (!(mode & 8) && !(entry->flags.load(std::memory_order_relaxed) & KyIdFlag::kChanged))
        entry->flags |= KyIdFlag::kChanged;
    return true;
}

Kcad::ErrorStatus KcDbObjectImp::close(KyIdList* list)
{
    // A closed or storeless object returns eOk here without any notification.
    if (isClose())
        return Kcad::eOk;
    const ArxData& arx = Ky::arxData();
    // A database building its contents does no close processing. Its own
    // status says so rather than the process-wide option, which another
    // thread building a database at the same time would switch back.
    const KcDbDatabaseImp* owner = m_database ? m_database->getImpDatabase() : nullptr;
    const bool building = owner && (owner->GetDatabaseStatus() & KcDbDatabaseImp::kBuilding) != 0;
    const bool closeOption = arx.closeOption && !building;
    // The close event and the database's modified flag apply only to an object open for write. The
    // flag is set only when the entry carries kChanged, which recordWrite sets unless markChanged
    // was false.
    if (closeOption && isWriteEnabled()) {
        m_object->OnObjectCloseEvent();
        if (!arx.forbidSetModified && m_database) {
            const KcRxClass* cls = m_object->isA();
            if ((!cls || cls->IsSetModifyFlag()) && KyIdList::TestFlags(m_id, KyIdFlag::kChanged))
                m_database->setModifyed(true);
        }
    }
    // objectClose is sent for every open mode, whether or not close processing is on.
    NotifyobjectClose();
    const uint8_t eventMode = arx.addOrEraseEventMode;
    if (eventMode != 0 && closeOption && !arx.forbidEntityModifyEvents && m_database && isWriteEnabled()) {
        const int32_t kind = KyIdList::ChangeKind(m_id);
        // Mode 2 fires for every write close. Any other non-zero mode fires only when ChangeKind
        // reports a change.
        if (eventMode == 2 || kind != 0)
            m_database->getImpDatabase()->AddFireobjectAddOrErase(m_id, kind);
    }
    // The entry is closed last, after the checks above have read its open state.
    return KyIdList::CloseObject(m_object, nullptr, list);
}

Kcad::ErrorStatus KcDbObjectImp::closeRemovingFrom(KyIdList* list)
{
    KyIdList::SetFlags(m_id, KyIdFlag::kRemoveAtClose, true);
    return close(list);
}

Kcad::ErrorStatus KcDbObjectImp::erase(bool erasing)
{
    // Asking for the state the object already has returns before the write assertion. A null id
    // counts as erased, so erase(true) on it does nothing.
    if (erasing == isErased())
        return Kcad::eOk;
    assertWriteEnabled(true, true, true, true, true, true);
    // An object in no store has nowhere to keep the erased flag, so only the assertion and its
    // notification ran.
    if (!m_id.isValid())
        return Kcad::eOk;
    // The flag is tested again after the assertion, whose undo image and modified notification run
    // first.
    if (KyIdList::TestFlags(m_id, KyIdFlag::kErased) == erasing)
        return Kcad::eOk;
    KyIdList::SetFlags(m_id, KyIdFlag::kErased, erasing);
    Notifyerased(erasing);
    return Kcad::eOk;
}

template <class Notify>
bool KcDbObjectImp::sendOnce(uint16_t bit, const Notify& notify)
{
    // While the bit is set, a notification started again from inside its own call returns false
    // and sends nothing. The bit is cleared after the call returns.
    if (m_flags & bit)
        return false;
    m_flags |= bit;
    notify();
    m_flags &= uint16_t(~bit);
    return true;
}

bool KcDbObjectImp::NotifyobjectClose()
{
    return sendOnce(kInObjectClose, [this] { m_object->objectClose(m_object); });
}

bool KcDbObjectImp::Notifyerased(bool erasing)
{
    return sendOnce(kInErased, [this, erasing] { m_object->erased(m_object, erasing); });
}

bool KcDbObjectImp::Notifygoodbye()
{
    return sendOnce(kInGoodbye, [this] { m_object->goodbye(m_object); });
}

bool KcDbObjectImp::Notifymodified()
{
    return sendOnce(kInModified, [this] { m_object->modified(m_object); });
}

bool KcDbObjectImp::NotifyopenedForModify()
{
    if (m_flags & kOpenedForModify)
        return false;
    m_flags &= uint16_t(~kOpenedForModify);
    return true;
}

bool KcDbObjectImp::Notifyunappended()
{
    if (m_flags & kUnappended)
        return false;
    m_flags &= uint16_t(~kUnappended);
    return true;
}

Kcad::ErrorStatus KcDbObjectImp::dwgOutFields(KcDbDwgFiler* filer) const
{
    if (!filer)
        return Kcad::eInvalidInput;
    const int32_t type = filer->filerType();
    // Filer type 10 writes none of the base record, and dwgInFields reads none of it.
    if (type == 10)
        return Kcad::eOk;
    Kcad::ErrorStatus status = Kcad::eOk;
    // Each write is still tried after an earlier one fails, and the first failing status is the
    // one returned.
    if (type != KcDb::kFileFiler) {
        status = filer->writeInt8(isErased() ? 1 : 0);
        const KyXdataMap* map = GetInnerExData();
        // A missing map is written as an empty one, so a reader always finds an xdata record to
        // read.
        const Kcad::ErrorStatus xdataStatus = filer->writeXdata(map ? *map : KyXdataMap());
        if (status == Kcad::eOk)
            status = xdataStatus;
    }
    if (filer->getEntityFileVersion() >= KcDb::kKyEntityFileVersion11) {
        // A count of 0 means no extension blocks follow, and readExtensionBlocks stops at it.
        const Kcad::ErrorStatus countStatus = filer->writeUInt8(0);
        if (status == Kcad::eOk)
            status = countStatus;
    }
    return status;
}

Kcad::ErrorStatus KcDbObjectImp::dwgInFields(KcDbDwgFiler* filer)
{
    // The assertion runs on the whole object before the null check, so a filer given to an object
    // not open for write throws first.
    m_object->assertWriteEnabled(true, true, true, true, true, true);
    if (!filer)
        return Kcad::eInvalidInput;
    const int32_t type = filer->filerType();
    if (type == 10)
        return Kcad::eOk;
    if (type != KcDb::kFileFiler) {
        int8_t erased = 0;
        Kcad::ErrorStatus status = filer->readInt8(&erased);
        if (status != Kcad::eOk)
            return status;
        // The erased state goes through the object's erase, so the write assertion and erased
        // notification run as for any erase.
        m_object->erase(erased != 0);
        freeXData();
        KyXdataMap map;
        status = filer->readXdata(map);
        // The map is handed over even when reading failed, so any chains already read are owned by
        // this object rather than left in the local map.
        SetInnerExData(&map);
        if (status != Kcad::eOk)
            return status;
    }
    if (filer->getEntityFileVersion() >= KcDb::kKyEntityFileVersion11)
        return readExtensionBlocks(filer);
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbObjectImp::readExtensionBlocks(KcDbDwgFiler* filer)
{
    uint8_t count = 0;
    // Bytes 2, x, y, 0 read a count of 2, skip x and y, then read 0 and stop. A first count of 40
    // stops at once with eOk.
    Kcad::ErrorStatus status = filer->readUInt8(&count);
    for (int blocks = 0;
         status == Kcad::eOk && count >= 1 && count <= kMaxTrailingBlockSize && blocks < kMaxTrailingBlocks;
         ++blocks) {
        uint8_t skipped = 0;
        for (uint8_t i = 0; i < count && status == Kcad::eOk; ++i)
            status = filer->readUInt8(&skipped);
        if (status == Kcad::eOk)
            status = filer->readUInt8(&count);
    }
    return status;
}

KyXdataMap* KcDbObjectImp::GetInnerExData() const
{
    // The flag is tested first, so objects without extended data never take the lock.
    if (!(m_flags & kHasXData))
        return nullptr;
    std::lock_guard<std::mutex> lock(Ky::objectSideTablesMutex());
    KyObjectSideTables* tables = Ky::objectSideTables();
    if (!tables)
        return nullptr;
    const auto found = tables->xdata.find(this);
    // The pointer is used after the lock is released. It stays good only until freeXData or
    // SetInnerExData replaces the map.
    return found == tables->xdata.end() ? nullptr : found->second;
}

KyXdataMap* KcDbObjectImp::xdataMap(bool create)
{
    KyXdataMap* map = GetInnerExData();
    if (map || !create)
        return map;
    std::lock_guard<std::mutex> lock(Ky::objectSideTablesMutex());
    KyObjectSideTables* tables = Ky::objectSideTables();
    if (!tables)
        return nullptr;
    // An empty map can be created here. Callers that may leave it empty end with
    // dropEmptyXdataMap.
    map = new KyXdataMap();
    tables->xdata.emplace(this, map);
    m_flags |= kHasXData;
    return map;
}

void KcDbObjectImp::dropEmptyXdataMap()
{
    const KyXdataMap* map = GetInnerExData();
    // setXData, delXData and SegmentedWritingStringxData end here, so none of them leaves an empty
    // map behind.
    if (map && map->empty())
        freeXData();
}

void KcDbObjectImp::freeXData()
{
    if (!(m_flags & kHasXData))
        return;
    // The flag is cleared before the entry is taken, so GetInnerExData no longer finds the map
    // while it is freed.
    m_flags &= uint16_t(~kHasXData);
    KyXdataMap* const map = Ky::takeObjectSideEntry(Ky::objectSideTablesMutex(), &KyObjectSideTables::xdata, this);
    if (!map)
        return;
    KyFreeXdataMap(*map);
    delete map;
}

Kcad::ErrorStatus KcDbObjectImp::setXData(const resbuf* xdata)
{
    // The first item must be a 1001 item with a non-empty application name.
    if (!xdata || xdata->type != kAppNameCode || !xdata->value.string || !*xdata->value.string)
        return Kcad::eInvalidInput;
    resbuf* copy = Ky::DuplicateResBuf(xdata);
    KyXdataMap* map = copy ? xdataMap(true) : nullptr;
    if (!map) {
        Ky::kcutRelRb(copy);
        return Kcad::eInvalidInput;
    }
    // The copy is cut at each 1001 item into one chain per application, and each stored chain
    // keeps its 1001 head. For example, 1001 "A", 1000 "x", 1001 "B" stores A with its text and
    // removes B's entry.
    for (resbuf* segment = copy; segment;) {
        resbuf* last = segment;
        while (last->next && last->next->type != kAppNameCode)
            last = last->next;
        resbuf* following = last->next;
        last->next = nullptr;

        const KyStringA name = mapKey(segment->type == kAppNameCode ? segment->value.string : nullptr);
        const bool hasItems = segment->next != nullptr;
        const auto found = name.empty() ? map->end() : map->find(name);
        // A segment with an empty name is freed. A name with items replaces that application's
        // chain, a name alone removes the entry, and an unknown name alone is ignored.
        if (name.empty()) {
            Ky::kcutRelRb(segment);
        } else if (found != map->end()) {
            Ky::kcutRelRb(found->second);
            if (hasItems) {
                found->second = segment;
            } else {
                map->erase(found);
                Ky::kcutRelRb(segment);
            }
        } else if (hasItems) {
            map->emplace(name, segment);
        } else {
            Ky::kcutRelRb(segment);
        }
        segment = following;
    }
    dropEmptyXdataMap();
    return Kcad::eOk;
}

resbuf* KcDbObjectImp::xData(const char* appName) const
{
    const KyXdataMap* map = GetInnerExData();
    if (!map)
        return nullptr;
    // With a name the result is a copy of that application's chain. Without one it is every
    // application's chain joined in map order. In both cases the caller frees the result, and
    // copies that fail are left out.
    if (appName && *appName) {
        const auto found = map->find(mapKey(appName));
        return found == map->end() ? nullptr : Ky::DuplicateResBuf(found->second);
    }
    resbuf* head = nullptr;
    resbuf** tail = &head;
    for (const auto& entry : *map) {
        resbuf* copy = Ky::DuplicateResBuf(entry.second);
        if (!copy)
            continue;
        *tail = copy;
        tail = &Ky::GetLastResBuf(copy)->next;
    }
    return head;
}

const resbuf* KcDbObjectImp::getConstXData(const char* appName) const
{
    const KyXdataMap* map = GetInnerExData();
    if (!map || !appName || !*appName)
        return nullptr;
    const auto found = map->find(mapKey(appName));
    // The stored chain itself comes back, not a copy, so the caller must not free it.
    return found == map->end() ? nullptr : found->second;
}

bool KcDbObjectImp::isHaveExData(const char* appName) const
{
    return getConstXData(appName) != nullptr;
}

void KcDbObjectImp::delXData(const KyStringA& appName)
{
    // An empty name removes all of the object's extended data.
    if (appName.empty()) {
        freeXData();
        return;
    }
    KyXdataMap* map = GetInnerExData();
    if (!map)
        return;
    const auto found = map->find(mapKey(appName.c_str()));
    if (found != map->end()) {
        Ky::kcutRelRb(found->second);
        map->erase(found);
    }
    dropEmptyXdataMap();
}

void KcDbObjectImp::SetInnerExData(KyXdataMap* xdata)
{
    freeXData();
    if (!xdata || xdata->empty())
        return;
    KyXdataMap* map = xdataMap(true);
    if (!map) {
        KyFreeXdataMap(*xdata);
        return;
    }
    *map = *xdata;
    // The chains now belong to this object.
    xdata->clear();
}

bool KcDbObjectImp::SegmentedWritingStringxData(const char* appName, const char* text)
{
    if (!appName || !*appName)
        return false;
    // The key is the name as given, not upper-cased as setXData keys it. SegmentedReadStringxData
    // looks it up the same way, and the stored chain has 1000 items with no 1001 head.
    const KyStringA name(appName);
    const size_t length = text ? std::strlen(text) : 0;
    resbuf* pieces = textPieces(text, length);
    // No map is created just to remove an entry for empty text. Apart from a missing name, the
    // result is always true.
    KyXdataMap* map = xdataMap(pieces != nullptr);
    if (!map)
        return true;
    const auto found = map->find(name);
    if (found != map->end()) {
        Ky::kcutRelRb(found->second);
        map->erase(found);
    }
    if (pieces)
        map->emplace(name, pieces);
    dropEmptyXdataMap();
    return true;
}

bool KcDbObjectImp::SegmentedReadStringxData(const char* appName, KyStringA& text) const
{
    // An object without extended data leaves the text as it was.
    const KyXdataMap* map = GetInnerExData();
    if (!map)
        return false;
    text.clear();
    // Found only under the exact name SegmentedWritingStringxData used, and the 1000 items are
    // joined in chain order.
    const auto found = map->find(KyStringA(appName));
    if (found == map->end())
        return false;
    for (const resbuf* rb = found->second; rb; rb = rb->next)
        if (rb->type == kTextCode && rb->value.string)
            text += rb->value.string;
    return !text.empty();
}

bool KcDbObjectImp::isAnnotativeByXdata() const
{
    // xData upper-cases the name, so any stored case matches. The second name is tried only when
    // the first has no chain.
    resbuf* chain = xData("AcadAnnotative");
    if (!chain)
        chain = xData("AcadAnnotativeDecomposition");
    const resbuf* fourth = chain;
    // The fourth item, counting the 1001 head, must be a 1070 item with value 1.
    for (int i = 0; i < 3 && fourth; ++i)
        fourth = fourth->next;
    const bool annotative = fourth && fourth->type == kShortCode && fourth->value.shortValue == 1;
    Ky::kcutRelRb(chain);
    return annotative;
}

KcDbObjectId KcDbObjectImp::extensionDictionary() const
{
    if (!(m_flags & kHasExtensionDictionary))
        return KcDbObjectId::kNull;
    std::lock_guard<std::mutex> lock(Ky::objectSideTablesMutex());
    KyObjectSideTables* tables = Ky::objectSideTables();
    if (!tables)
        return KcDbObjectId::kNull;
    const auto found = tables->extensionDictionaries.find(this);
    return found == tables->extensionDictionaries.end() ? KcDbObjectId::kNull : found->second;
}

Kcad::ErrorStatus KcDbObjectImp::createExtensionDictionary(KcDbHandle* handle)
{
    // A dictionary whose making was undone is erased: the object gets a new one.
    const KcDbObjectId existing = extensionDictionary();
    if (!existing.isNull() && !existing.isObjectEraseSataus())
        return Kcad::eOk;
    KyObjectSideTables* tables = Ky::objectSideTables();
    // Making a dictionary needs the object's database. Without it the status is eNotInDatabase and
    // nothing is created.
    if (!m_database || !tables)
        return Kcad::eNotInDatabase;
    auto* dictionary = new KcDbDictionary();
    KcDbObjectId id;
    const Kcad::ErrorStatus status = m_database->getImpDatabase()->addKcDbObject(id, dictionary, handle);
    if (status != Kcad::eOk) {
        // On failure the dictionary was never added, so it is deleted here. After success the
        // database holds it, and close releases this open.
        delete dictionary;
        return status;
    }
    // No database: the owner chain leads to it through this object.
    dictionary->setOwnerId(m_id, nullptr);
    // The dictionary is closed before its id is recorded, so it is no longer open when this
    // returns.
    dictionary->close();
    {
        std::lock_guard<std::mutex> lock(Ky::objectSideTablesMutex());
        // An erased earlier dictionary's entry is simply overwritten with the new id.
        tables->extensionDictionaries[this] = id;
    }
    setFlags(kHasExtensionDictionary, true);
    return Kcad::eOk;
}

void KcDbObjectImp::relinkExtensionDictionary(const KcDbObjectId& id)
{
    std::lock_guard<std::mutex> lock(Ky::objectSideTablesMutex());
    KyObjectSideTables* tables = Ky::objectSideTables();
    // A null id leaves any existing link unchanged.
    if (id.isNull() || !tables)
        return;
    tables->extensionDictionaries[this] = id;
    setFlags(kHasExtensionDictionary, true);
}

bool KcDbObjectImp::clearDictionary()
{
    const KcDbObjectId id = extensionDictionary();
    if (id.isNull())
        return true;
    // The dictionary's entries are removed but the dictionary itself stays linked. The result is
    // false only when it cannot be opened for write.
    KcDbObjectPointer<KcDbDictionary> dictionary(id, KcDb::kForWrite);
    if (dictionary.m_openStatus != Kcad::eOk)
        return false;
    dictionary.m_pObject->assertWriteEnabled();
    dictionary.m_pObject->getDictionaryImp()->removeAllEntries();
    return true;
}

bool KcDbObjectImp::copyDictionary(const KcDbObjectImp* source)
{
    const KcDbObjectId sourceId = source ? source->extensionDictionary() : KcDbObjectId::kNull;
    if (sourceId.isNull()) {
        clearDictionary();
        return true;
    }
    bool hasEntries = false;
    {
        KcDbObjectPointer<KcDbDictionary> sourceDictionary(sourceId, KcDb::kForRead);
        if (sourceDictionary.m_openStatus != Kcad::eOk)
            return false;
        hasEntries = sourceDictionary.m_pObject->getSize() > 0;
    }
    clearDictionary();
    // An empty source leaves this object's dictionary cleared, and none is created for it.
    if (!hasEntries)
        return true;
    // This reuses an existing dictionary, or makes a new one when there is none or it is erased,
    // then copies the entries.
    createExtensionDictionary(nullptr);
    const KcDbObjectId own = extensionDictionary();
    return !own.isNull() && Ky::copyDictionaryContents(sourceId, own);
}
