#pragma once

#include <cstdint>

#include "KcDbDwgFiler.h"
#include "KcDbHandle.h"
#include "KcDbObject.h"
#include "KcDbObjectId.h"
#include "KcadErrorStatus.h"
#include "KyExport.h"
#include "KyStringA.h"
#include "resbuf.h"

class KcDbDatabase;
class KyIdList;

// The implementation object of a database object: id, owner, database,
// handle and a flag word. Its extended data and extension dictionary id live
// in the engine's side tables, keyed by the implementation object's address.
// Copying copies the fields (not the side-table entries).
class KYCAD_API KcDbObjectImp
{
public:
    // Bits of the flag word.
    static constexpr uint16_t kInObjectClose = 0x0001;
    static constexpr uint16_t kOpenedForModify = 0x0002;
    static constexpr uint16_t kUnappended = 0x0004;
    static constexpr uint16_t kInGoodbye = 0x0008;
    static constexpr uint16_t kInErased = 0x0010;
    static constexpr uint16_t kInModified = 0x0020;
    static constexpr uint16_t kDisplayControl = 0x0040;
    // Set while the engine's side tables may hold an entry for this object
    // (keyed by its address): the object looks there only then.
    static constexpr uint16_t kHasXData = 0x0200;
    static constexpr uint16_t kHasExtensionDictionary = 0x0400;
    static constexpr uint16_t kSideTableFlags = kHasXData | kHasExtensionDictionary;

    explicit KcDbObjectImp(KcDbObject* object);
    // Side-table entries stay with the address they are keyed by: a copy
    // starts with none, an assigned object keeps its own.
    KcDbObjectImp(const KcDbObjectImp& other);
    KcDbObjectImp& operator=(const KcDbObjectImp& other);
    // Frees the extended data and forgets the extension dictionary id.
    virtual ~KcDbObjectImp();

    // The memory of every implementation object comes from the pool of the
    // database objects, as theirs does (see KcDbObject::operator new), so
    // that a drawing's millions of them keep no heap header each and do not
    // lie between the short-lived blocks of the heap.
    static void* operator new(size_t bytes);
    // `bytes` is the size of the object's own class, which the virtual
    // destructor passes.
    static void operator delete(void* object, size_t bytes) noexcept;
    static void* operator new(size_t, void* where) noexcept { return where; }
    static void operator delete(void*, void*) noexcept {}

    KcDbObjectId objectId() const { return m_id; }
    void setObjectId(const KcDbObjectId& id) { m_id = id; }
    KcDbObjectId ownerId() const { return m_ownerId; }
    KcDbDatabase* database() const { return m_database; }
    void setDatabase(KcDbDatabase* database) { m_database = database; }
    KcDbHandle getAcDbHandle() const { return m_handle; }
    void setAcDbHandle(const KcDbHandle& handle) { m_handle = handle; }
    KcDbObject* publicObject() const { return m_object; }
    uint16_t flags() const { return m_flags; }
    void setFlags(uint16_t bits, bool set) { m_flags = set ? uint16_t(m_flags | bits) : uint16_t(m_flags & ~bits); }
    uint16_t lastUndoCommand() const { return m_lastUndoCommand; }
    void setLastUndoCommand(uint16_t counter) { m_lastUndoCommand = counter; }

    // Sets the owner; a null database is found by walking up the owner chain.
    // The caller asserts write access.
    void setOwnerId(const KcDbObjectId& ownerId, KcDbDatabase* database);

    bool isClose() const;
    bool isErased() const;
    bool isReadEnabled() const;
    bool isWriteEnabled() const;
    // Writes read, or write when the object is open for write; false only for a null id.
    bool getOpenStatus(KcDb::OpenMode& mode) const;

    // See KcDbObject::assertWriteEnabled.
    void assertWriteEnabled(bool autoUndo, bool attributeModified, bool markChanged, bool graphicsModified,
                            bool notifyModified, bool forwardToImp);
    // Closing with the close events; `list` is the store an erased object
    // marked for removal leaves (none for a plain close).
    Kcad::ErrorStatus close(KyIdList* list = nullptr);
    // Marks the entry remove-at-close and closes with `list`: an erased object
    // leaves that store and is deleted (the undo recorder keeps its image).
    Kcad::ErrorStatus closeRemovingFrom(KyIdList* list);
    Kcad::ErrorStatus erase(bool erasing);

    // Each sends its notification to the public object unless already inside
    // it; true when sent.
    bool NotifyobjectClose();
    bool Notifyerased(bool erasing);
    bool Notifygoodbye();
    bool Notifymodified();
    // False when the bit is set; otherwise true.
    bool NotifyopenedForModify();
    bool Notifyunappended();

    Kcad::ErrorStatus dwgInFields(KcDbDwgFiler* filer);
    Kcad::ErrorStatus dwgOutFields(KcDbDwgFiler* filer) const;
    // Reads and drops a list of extension blocks: a UInt8 length L, then, while
    // L is 1 to 31 and fewer than 100 blocks were read, L bytes and the next
    // length. The status of the last read.
    static Kcad::ErrorStatus readExtensionBlocks(KcDbDwgFiler* filer);

    // Extended data (see KcDbObject).
    Kcad::ErrorStatus setXData(const resbuf* xdata);
    resbuf* xData(const char* appName) const;
    const resbuf* getConstXData(const char* appName) const;
    bool isHaveExData(const char* appName) const;
    void delXData(const KyStringA& appName);
    KyXdataMap* GetInnerExData() const;
    void SetInnerExData(KyXdataMap* xdata);
    bool SegmentedWritingStringxData(const char* appName, const char* text);
    bool SegmentedReadStringxData(const char* appName, KyStringA& text) const;
    bool isAnnotativeByXdata() const;
    // Frees every chain and the side-table entry.
    void freeXData();

    KcDbObjectId extensionDictionary() const;
    // See KcDbObject::createExtensionDictionary; the caller asserts write access.
    Kcad::ErrorStatus createExtensionDictionary(KcDbHandle* handle);
    // Links this object to the extension dictionary `id` it had before undo
    // made it again; the null id links nothing.
    void relinkExtensionDictionary(const KcDbObjectId& id);
    // Empties the extension dictionary (its entries' objects stay): true, also
    // when there is none; false when it cannot be opened for write.
    bool clearDictionary();
    // Gives this object the entries of `source`'s extension dictionary: with
    // none there (or a null source), this object's dictionary is emptied;
    // with live entries, it is emptied, made when missing, and the source's
    // entries are copied in (Ky::copyDictionaryContents). False when the
    // source's dictionary does not open or the copy fails; the caller asserts
    // write access.
    bool copyDictionary(const KcDbObjectImp* source);

private:
    // The write check and its records of assertWriteEnabled, for an object
    // in a store: open for write, its before image taken, marked changed.
    // False for an object written directly, which is not notified either.
    bool recordWrite(bool autoUndo, bool attributeModified, bool markChanged, bool graphicsModified,
                     bool forwardToImp);
    // Runs `notify` unless the re-entry bit is set, with the bit set meanwhile.
    template <class Notify>
    bool sendOnce(uint16_t bit, const Notify& notify);
    // The map for this object, made when `create`; null when absent.
    KyXdataMap* xdataMap(bool create);
    // Drops the side-table entry once its map is empty.
    void dropEmptyXdataMap();

    KcDbObjectId m_id;
    KcDbObjectId m_ownerId;
    KcDbDatabase* m_database = nullptr;
    KcDbHandle m_handle;
    KcDbObject* m_object = nullptr;
    uint16_t m_flags = 0;
    uint16_t m_lastUndoCommand = 0;
};
