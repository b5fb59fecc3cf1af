#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "KcDbDwgFiler.h"
#include "KcDbHandle.h"
#include "KcDbObjectId.h"
#include "KcRxObject.h"
#include "KcadErrorStatus.h"
#include "KyExport.h"
#include "KyStringA.h"
#include "resbuf.h"

class KcDbCloneIdMapping;
class KcDbDatabase;
class KcDbDwgFilerImplement;
class KcDbObjectImp;
class KcGePoint3d;
class KcGiWorldDraw;

namespace KcDb
{
// How an object is opened by id.
enum OpenMode : int32_t
{
    kForRead = 0,
    kForWrite = 1,
};
} // namespace KcDb

// One binary block an object keeps beside its fields: bytes from the C heap
// and their count.
struct KyInnerBinData
{
    char* data;
    uint32_t size;
};
typedef std::vector<KyInnerBinData> KyInnerBinDataArray;

// The base of every object that can live in a drawing database: tables and
// records, dictionaries, xrecords, entities, layouts and the database itself.
// A thin public object over its implementation object (KcDbObjectImp).
//
// An object is created by its caller, added to a database, which opens it for
// write, and from then on owned by the database's object store; it changes
// only between an open for write and the following close. Every change goes
// through assertWriteEnabled, which throws std::logic_error ("assertWriteEnabled
// assert error") for a database-resident object that is not open for write.
// thread: the thread of its database.
class KYCAD_API KcDbObject : public KcRxObject
{
    KCRX_DECLARE_MEMBERS(KcDbObject);

public:
    KcDbObject();
    // Deletes the implementation object; never touches the store.
    ~KcDbObject() override;

    // The memory of every database object, of the engine's classes and of
    // the host's derived from them: objects up to a few hundred bytes come
    // from the engine's own pool, which keeps no header beside them, larger
    // ones from the global operator new. Throws std::bad_alloc when no memory
    // can be had. (A class of the host that declares its own operator new
    // and delete keeps them.)
    static void* operator new(size_t bytes);
    // `bytes` is the size of the object's own class, which the virtual
    // destructor passes, whatever the type of the pointer deleted.
    static void operator delete(void* object, size_t bytes) noexcept;
    // Placement in memory the caller owns, as for any class.
    static void* operator new(size_t, void* where) noexcept { return where; }
    static void operator delete(void*, void*) noexcept {}

    // A copy outside any database, made by filing this object through a copy
    // filer into a new instance of its class; null when the class has no
    // creator. lifetime: owned by the caller.
    KcRxObject* clone() const override;
    // Sets or clears the erased state; 0.
    virtual Kcad::ErrorStatus erase(bool erasing = true);
    // 291: nothing to clear in the base.
    virtual Kcad::ErrorStatus clear();
    // Files `other` into this object; 3 when it is null or not a database object.
    virtual Kcad::ErrorStatus copyFrom(const KcRxObject* other);
    virtual Kcad::ErrorStatus dwgInFields(KcDbDwgFiler* filer);
    virtual Kcad::ErrorStatus dwgOutFields(KcDbDwgFiler* filer) const;
    // A copy through a deep-clone filer, recorded in `mapping` with the copies
    // of the objects it refers to. 3001 when the mapping already has this
    // object, 6 when its class has no creator. lifetime of `clone`: owned by
    // the caller (the mapping entry) until placed in a database.
    virtual Kcad::ErrorStatus deepClone(KcDbObject*& clone, KcDbCloneIdMapping& mapping) const;
    // A new list naming the object's binary blocks: the caller frees the
    // list, the blocks stay the object's. Null in the base.
    virtual KyInnerBinDataArray* GetInnerAryBinData();
    // Takes a KyInnerBinDataArray read from a file. The base frees the blocks'
    // bytes (and nulls them); the array itself stays the caller's.
    virtual void SetInnerAryBinData(void* blocks);
    virtual Kcad::ErrorStatus applyPartialUndo(KcDbDwgFiler* filer, KcRxClass* cls);
    virtual bool worldDraw(KcGiWorldDraw* worldDraw);
    // Called when a write-open object closes.
    virtual void OnObjectCloseEvent();
    // Called by assertWriteEnabled with its mode bits.
    virtual void OnObjectAttributeModiftEvent(uint32_t mode);
    // Called at every close, with this object.
    virtual void objectClose(const KcDbObject* object);
    virtual void erased(const KcDbObject* object, bool erasing);
    virtual void goodbye(const KcDbObject* object);
    // Called by assertWriteEnabled when asked to notify.
    virtual void modified(const KcDbObject* object);
    // Stores the applications of a chain that begins with a named 1001 item;
    // an application given with nothing after its 1001 item is removed.
    // 3, with nothing stored, for any other chain.
    virtual Kcad::ErrorStatus setXData(const resbuf* xdata);
    // A copy of the application's chain (name in any case), or of all chains
    // joined for a null or empty name; null when there is none.
    // lifetime: owned by the caller (Ky::kcutRelRb).
    virtual resbuf* xData(const char* appName = nullptr) const;

    KcDbObjectId objectId() const;
    KcDbObjectId ownerId() const;
    KcDbDatabase* database() const;
    Kcad::ErrorStatus getAcDbHandle(KcDbHandle& handle) const;
    int64_t getIndexId() const;
    // Sets the owner and the database; a null database is found by walking up
    // the owner chain to the first owner that is a database.
    Kcad::ErrorStatus setOwnerId(const KcDbObjectId& ownerId, KcDbDatabase* database = nullptr);

    bool isClose() const;
    bool isErased() const;
    bool isNewObject() const;
    bool isReadEnabled() const;
    bool isWriteEnabled() const;
    void assertReadEnabled() const {}
    // The write protocol of every setter: takes the before-image for undo
    // (`autoUndo`), tells the object which attributes changed, marks the
    // object changed unless `markChanged` is false and sends `modified` when
    // `notifyModified`. Throws std::logic_error for a database-resident object
    // that is not open for write.
    void assertWriteEnabled(bool autoUndo = true, bool attributeModified = true, bool markChanged = true,
                            bool graphicsModified = true, bool notifyModified = true,
                            bool forwardToImp = true);

    // Sends the close events and closes the object; 0 for a closed object.
    Kcad::ErrorStatus close();
    Kcad::ErrorStatus upgradeOpen();

    // The whole object read from, or written to, the filer (the fields of
    // every class, with the filer's current object set meanwhile): 3 for a
    // null filer, else the fields' status. A failed read leaves the object
    // partly read, a failed write leaves the filer partly written: the
    // status is always looked at.
    [[nodiscard]] Kcad::ErrorStatus dwgIn(KcDbDwgFiler* filer);
    [[nodiscard]] Kcad::ErrorStatus dwgOut(KcDbDwgFiler* filer) const;

    // The stored chain itself (not a copy), or null; null for an empty name.
    // lifetime: until the object's extended data changes.
    const resbuf* getConstXData(const char* appName) const;
    bool isHaveExData(const char* appName) const;
    // Removes the application's data, or all extended data for an empty name. 0.
    Kcad::ErrorStatus delXData(const KyStringA& appName);
    // The object's application map, or null. lifetime: as getConstXData.
    KyXdataMap* GetInnerExData() const;
    // Replaces the extended data with the chains of a KyXdataMap, which are
    // taken over: the given map is left empty.
    void SetInnerExData(void* xdata);
    // Stores `text` in pieces of at most 200 bytes (1000 items) under the
    // application name exactly as given; an empty text removes the name's
    // entry. False for an empty name.
    bool SegmentedWritingStringxData(const char* appName, const char* text);
    // The 1000 items stored under the name exactly as given, joined; true when
    // the result is not empty. Without extended data `text` is left alone.
    bool SegmentedReadStringxData(const char* appName, KyStringA& text) const;
    // The fourth item of "AcadAnnotative" (or "AcadAnnotativeDecomposition")
    // is the short 1 (group code 1070).
    bool isAnnotativeByXdata() const;

    // Typed access to one value of an application's extended data (a null or
    // empty name: all of it). GetxData counts the nodes of `code` whose value
    // class suits the kind asked and returns `index` when that node exists,
    // else the count minus one, with the value untouched.
    int GetxData(const char* appName, long& value, short code, int index) const;
    int GetxData(const char* appName, double& value, short code, int index) const;
    int GetxData(const char* appName, KcGePoint3d& value, short code, int index) const;
    int GetxData(const char* appName, KyStringA& value, short code, int index) const;
    // Writes the node of `code` numbered `index` (a negative index: the last
    // one), appending nodes of that code up to it; true when the object took
    // the changed data.
    bool SetxData(const char* appName, const char* text, short code, int index);
    bool SetxData(const char* appName, long value, short code, int index);
    bool SetxData(const char* appName, double value, short code, int index);
    bool SetxData(const char* appName, const KcGePoint3d& value, short code, int index);
    // Removes every application whose name matches without regard to case;
    // `removed` receives the names as stored. True.
    bool DeleteXData(const char* appName, std::vector<KyStringA>& removed);
    // The application names in the order of the joined extended data.
    int GetAllAppName(std::vector<KyStringA>& names) const;

    KcDbObjectId extensionDictionary() const;
    // Makes the object's extension dictionary once: 0 also when it exists,
    // 124 for an object outside a database, else the status of adding it.
    // `handle` asks the database for the dictionary's handle (null: none).
    Kcad::ErrorStatus createExtensionDictionary(KcDbHandle* handle = nullptr);

    // lifetime: as long as the object.
    KcDbObjectImp* getImpObject() const { return m_pImpObj; }

protected:
    // Takes ownership of a derived implementation object.
    explicit KcDbObject(KcDbObjectImp* imp);
    // A class that keeps its implementation object as a member of its own
    // (one allocation instead of two) hands it in through the constructor
    // above and calls this in its destructor, so that the base does not free
    // the member.
    void releaseEmbeddedImpObject() { m_pImpObj = nullptr; }
    // True exactly when the object is open for write and changed, unless the
    // engine forbids modified marks, the object has no database or id, or
    // `skip` answers true for the database. An empty `skip` answers false.
    bool isModifyState(const std::function<bool(KcDbDatabase*)>& skip) const;
    // A new object of `object`'s class; null with 6 when the class creates
    // nothing, null with 3 when what it creates is not a database object.
    // lifetime: owned by the caller.
    static KcDbObject* newObjectOfClass(const KcDbObject& object, Kcad::ErrorStatus& status);
    // Deep-clones into `mapping` every object the filed data refer to that
    // the mapping does not hold yet; objects that cannot be opened, and
    // attributes (copied with their block reference), are passed by.
    static void deepCloneReferences(KcDbDwgFilerImplement& filer, KcDbCloneIdMapping& mapping);

private:
    KcDbObject(const KcDbObject&) = delete;
    KcDbObject& operator=(const KcDbObject&) = delete;

    KcDbObjectImp* m_pImpObj;
};
