// KcDbObject, the base of every database object: its memory from the object
// pool (KyObjectPool), copies (clone, copyFrom) and deep clone through a
// filer, the filing entry points, and the thin API over KcDbObjectImp
// (KcDbObjectImp.cpp), which holds the id, owner, open-state checks,
// extended data and extension dictionary. Typed extended-data access goes
// through KyEntityxData (KyEntityxData.cpp).
//
// A copy is made by writing the source's fields and reading them into a new
// object of the same class; when the write fails the target is untouched.
// Deep clone enters the pending copy in the mapping before it follows the
// references, so a cycle of references ends there; an attribute met as a
// reference is left to its block reference, which copies and attaches it.
// Objects are freed through the sized operator delete back to the pool.
#include "KcDbObject.h"

#include <cstdlib>

#include "ArxData.h"
#include "KcDbAttribute.h"
#include "KcDbCloneIdMapping.h"
#include "KcDbDeepCloneFiler.h"
#include "KcDbDwgCopyFiler.h"
#include "KcDbObjectImp.h"
#include "KcDbObjectPointer.h"
#include "KyEntityxData.h"
#include "KcRxClass.h"
#include "KyIdList.h"
#include "database/KyObjectPool.h"

KCRX_DEFINE_MEMBERS(KcDbObject, "KcRxObject", nullptr, true)

namespace
{
// Moves the fields of `source` into `target` through `filer`: the status of
// writing them when that failed (`target` untouched), else of reading them.
Kcad::ErrorStatus fileInto(const KcDbObject& source, KcDbDwgFilerImplement& filer, KcDbObject& target)
{
    const Kcad::ErrorStatus status = source.dwgOutFields(&filer);
    if (status != Kcad::eOk)
        return status;
    // Rewinds the filer so that reading starts at the first field just written.
    filer.seek(0, 0);
    return target.dwgInFields(&filer);
}
} // namespace

KcDbObject* KcDbObject::newObjectOfClass(const KcDbObject& object, Kcad::ErrorStatus& status)
{
    KcRxClass* cls = object.isA();
    KcRxObject* made = cls ? cls->create() : nullptr;
    // A missing class, or a create() that yields nothing, gives eCannotCreateClass.
    if (!made) {
        status = Kcad::eCannotCreateClass;
        return nullptr;
    }
    KcDbObject* copy = KcDbObject::cast(made);
    // A created object that is not a KcDbObject is deleted and eInvalidInput is returned. On
    // success the status is eOk and the caller owns the new object.
    if (!copy) {
        delete made;
        status = Kcad::eInvalidInput;
        return nullptr;
    }
    status = Kcad::eOk;
    return copy;
}

void KcDbObject::deepCloneReferences(KcDbDwgFilerImplement& filer, KcDbCloneIdMapping& mapping)
{
    KcDbObjectId referenced;
    // getNextDeepCloneObject hands out the ids the filer collected while this object's fields were
    // written.
    while (filer.getNextDeepCloneObject(referenced)) {
        // Null ids and ids already in the mapping, including the pending copy that deepClone
        // entered for this object, are passed over.
        if (referenced.isNull() || mapping.contains(referenced))
            continue;
        KcDbObject* object = nullptr;
        // Objects that fail to open are passed over silently, and the objects they refer to go
        // uncloned.
        if (Ky::kcdbOpenKcDbObject(object, referenced, KcDb::kForRead, false) != Kcad::eOk || !object)
            continue;
        // An attribute is copied with its block reference, which attaches the
        // copy: met here first, its copy would belong to nobody and the
        // reference would find it already copied.
        if (KcDbAttribute::cast(object)) {
            object->close();
            continue;
        }
        // The sub-clone is closed here; its mapping entry holds it as the pending clone.
        KcDbObject* subClone = nullptr;
        // The sub-object clones its own references into the same mapping before this call returns.
        object->deepClone(subClone, mapping);
        if (subClone)
            subClone->close();
        // The source was opened for read above and is closed on each path.
        object->close();
    }
}

void* KcDbObject::operator new(size_t bytes)
{
    // Every KcDbObject, and every subclass without its own operator new, is taken from
    // KyObjectPool.
    return KyObjectPool::allocate(bytes);
}

void KcDbObject::operator delete(void* object, size_t bytes) noexcept
{
    // The sized form gives the pool the byte size of the object being freed.
    KyObjectPool::release(object, bytes);
}

// The object owns its imp and deletes it in the destructor.
KcDbObject::KcDbObject() : m_pImpObj(new KcDbObjectImp(this)) {}

// Lets a subclass install its own imp type, as the layer and linetype records do.
KcDbObject::KcDbObject(KcDbObjectImp* imp) : m_pImpObj(imp) {}

KcDbObject::~KcDbObject()
{
    delete m_pImpObj;
}

KcRxObject* KcDbObject::clone() const
{
    Kcad::ErrorStatus status = Kcad::eOk;
    KcDbObject* copy = newObjectOfClass(*this, status);
    if (!copy)
        return nullptr;
    // A failed create or a failed filing gives null, and a half-filled copy is deleted first.
    KcDbDwgCopyFiler filer;
    if (fileInto(*this, filer, *copy) != Kcad::eOk) {
        delete copy;
        return nullptr;
    }
    return copy;
}

Kcad::ErrorStatus KcDbObject::erase(bool erasing)
{
    return m_pImpObj->erase(erasing);
}

Kcad::ErrorStatus KcDbObject::clear()
{
    // Write access is checked first, even though the base has nothing to clear.
    assertWriteEnabled();
    return Kcad::eNotApplicable;
}

Kcad::ErrorStatus KcDbObject::copyFrom(const KcRxObject* other)
{
    assertWriteEnabled();
    // A source that is not a KcDbObject gives eInvalidInput. Otherwise the status is that of
    // fileInto, and a failed write leaves this object unchanged.
    const KcDbObject* source = KcDbObject::cast(other);
    if (!source)
        return Kcad::eInvalidInput;
    KcDbDwgCopyFiler filer;
    return fileInto(*source, filer, *this);
}

Kcad::ErrorStatus KcDbObject::dwgInFields(KcDbDwgFiler* filer)
{
    return m_pImpObj->dwgInFields(filer);
}

Kcad::ErrorStatus KcDbObject::dwgOutFields(KcDbDwgFiler* filer) const
{
    return m_pImpObj->dwgOutFields(filer);
}

Kcad::ErrorStatus KcDbObject::deepClone(KcDbObject*& clone, KcDbCloneIdMapping& mapping) const
{
    // clone stays null on every failure path, including an id that is already in the mapping.
    clone = nullptr;
    const KcDbObjectId id = objectId();
    if (mapping.contains(id))
        return Kcad::eAlreadyInCloneMapping;
    Kcad::ErrorStatus status = Kcad::eOk;
    KcDbObject* copy = newObjectOfClass(*this, status);
    if (!copy)
        return status;
    KcDbDeepCloneFiler filer;
    status = fileInto(*this, filer, *copy);
    if (status != Kcad::eOk) {
        delete copy;
        return status;
    }
    clone = copy;

    // The value stays null because the copy has no id yet, and the pending clone links it to the
    // source id. For example, if A refers to B and B refers back to A, cloning A enters A and
    // clones B, and B's reference to A is then skipped as already mapped.
    KcDbCloneIdPair pair(id, KcDbObjectId::kNull);
    pair.setPendingClone(copy);
    mapping.assign(pair);

    // Everything this object refers to is cloned into the same mapping.
    deepCloneReferences(filer, mapping);
    return Kcad::eOk;
}

KyInnerBinDataArray* KcDbObject::GetInnerAryBinData()
{
    // The base holds no binary blocks.
    return nullptr;
}

void KcDbObject::SetInnerAryBinData(void* blocks)
{
    // A null pointer is ignored. Each block's data is freed with std::free and its size set to 0,
    // but the array itself is not freed here.
    auto* array = static_cast<KyInnerBinDataArray*>(blocks);
    if (!array)
        return;
    for (KyInnerBinData& block : *array) {
        std::free(block.data);
        block.data = nullptr;
        block.size = 0;
    }
}

Kcad::ErrorStatus KcDbObject::applyPartialUndo(KcDbDwgFiler*, KcRxClass*)
{
    // Checks write access without auto-undo or attribute-modified handling; the base applies
    // nothing and answers eOk.
    assertWriteEnabled(false, false, true, true, true, true);
    return Kcad::eOk;
}

bool KcDbObject::worldDraw(KcGiWorldDraw*)
{
    // The base draws nothing and reports success.
    return true;
}

// The event and notification hooks are empty in the base; the layer and linetype tables and
// records override OnObjectCloseEvent.
void KcDbObject::OnObjectCloseEvent() {}

void KcDbObject::OnObjectAttributeModiftEvent(uint32_t) {}

void KcDbObject::objectClose(const KcDbObject*) {}

void KcDbObject::erased(const KcDbObject*, bool) {}

void KcDbObject::goodbye(const KcDbObject*) {}

void KcDbObject::modified(const KcDbObject*) {}

Kcad::ErrorStatus KcDbObject::setXData(const resbuf* xdata)
{
    assertWriteEnabled();
    // Write access is asserted before the imp replaces the extended data.
    return m_pImpObj->setXData(xdata);
}

resbuf* KcDbObject::xData(const char* appName) const
{
    return m_pImpObj->xData(appName);
}

KcDbObjectId KcDbObject::objectId() const
{
    return m_pImpObj->objectId();
}

KcDbObjectId KcDbObject::ownerId() const
{
    return m_pImpObj->ownerId();
}

KcDbDatabase* KcDbObject::database() const
{
    return m_pImpObj->database();
}

Kcad::ErrorStatus KcDbObject::getAcDbHandle(KcDbHandle& handle) const
{
    handle = m_pImpObj->getAcDbHandle();
    return Kcad::eOk;
}

int64_t KcDbObject::getIndexId() const
{
    // The numeric old-id form of the object id.
    return objectId().asOldId();
}

Kcad::ErrorStatus KcDbObject::setOwnerId(const KcDbObjectId& ownerId, KcDbDatabase* database)
{
    assertWriteEnabled();
    m_pImpObj->setOwnerId(ownerId, database);
    return Kcad::eOk;
}

bool KcDbObject::isClose() const
{
    return m_pImpObj->isClose();
}

bool KcDbObject::isErased() const
{
    return m_pImpObj->isErased();
}

bool KcDbObject::isNewObject() const
{
    // An object counts as new for as long as it has no object id.
    return objectId().isNull();
}

bool KcDbObject::isReadEnabled() const
{
    return m_pImpObj->isReadEnabled();
}

bool KcDbObject::isWriteEnabled() const
{
    return m_pImpObj->isWriteEnabled();
}

void KcDbObject::assertWriteEnabled(bool autoUndo, bool attributeModified, bool markChanged, bool graphicsModified,
                                    bool notifyModified, bool forwardToImp)
{
    // All six switches are forwarded unchanged. The record setters pass all true, while
    // applyPartialUndo passes the first two as false.
    m_pImpObj->assertWriteEnabled(autoUndo, attributeModified, markChanged, graphicsModified, notifyModified,
                                  forwardToImp);
}

Kcad::ErrorStatus KcDbObject::close()
{
    return m_pImpObj->close();
}

Kcad::ErrorStatus KcDbObject::upgradeOpen()
{
    // Goes through KyIdList by id rather than through the imp.
    return KyIdList::UpgradeOpen(objectId());
}

Kcad::ErrorStatus KcDbObject::dwgIn(KcDbDwgFiler* filer)
{
    // A null filer gives eInvalidInput. Otherwise the filer's current object is set for the length
    // of dwgInFields and reset to null afterward, whatever the status.
    if (!filer)
        return Kcad::eInvalidInput;
    filer->setCurrentObject(this);
    const Kcad::ErrorStatus status = dwgInFields(filer);
    filer->setCurrentObject(nullptr);
    return status;
}

Kcad::ErrorStatus KcDbObject::dwgOut(KcDbDwgFiler* filer) const
{
    if (!filer)
        return Kcad::eInvalidInput;
    // Brackets dwgOutFields with the current object the same way dwgIn does.
    filer->setCurrentObject(this);
    const Kcad::ErrorStatus status = dwgOutFields(filer);
    filer->setCurrentObject(nullptr);
    return status;
}

const resbuf* KcDbObject::getConstXData(const char* appName) const
{
    return m_pImpObj->getConstXData(appName);
}

bool KcDbObject::isHaveExData(const char* appName) const
{
    return m_pImpObj->isHaveExData(appName);
}

Kcad::ErrorStatus KcDbObject::delXData(const KyStringA& appName)
{
    assertWriteEnabled();
    // Answers eOk whether or not appName had any data.
    m_pImpObj->delXData(appName);
    return Kcad::eOk;
}

KyXdataMap* KcDbObject::GetInnerExData() const
{
    return m_pImpObj->GetInnerExData();
}

void KcDbObject::SetInnerExData(void* xdata)
{
    // The void pointer is passed on as a KyXdataMap.
    m_pImpObj->SetInnerExData(static_cast<KyXdataMap*>(xdata));
}

bool KcDbObject::SegmentedWritingStringxData(const char* appName, const char* text)
{
    assertWriteEnabled();
    return m_pImpObj->SegmentedWritingStringxData(appName, text);
}

bool KcDbObject::SegmentedReadStringxData(const char* appName, KyStringA& text) const
{
    return m_pImpObj->SegmentedReadStringxData(appName, text);
}

bool KcDbObject::isAnnotativeByXdata() const
{
    return m_pImpObj->isAnnotativeByXdata();
}

KcDbObjectId KcDbObject::extensionDictionary() const
{
    return m_pImpObj->extensionDictionary();
}

Kcad::ErrorStatus KcDbObject::createExtensionDictionary(KcDbHandle* handle)
{
    assertWriteEnabled();
    return m_pImpObj->createExtensionDictionary(handle);
}

int KcDbObject::GetxData(const char* appName, long& value, short code, int index) const
{
    // KyEntityxData is built from a non-const pointer, so the const object goes through
    // const_cast. It also takes the code before the value, the reverse of this method's order.
    return KyEntityxData(const_cast<KcDbObject*>(this)).GetxData(appName, code, value, index);
}

int KcDbObject::GetxData(const char* appName, double& value, short code, int index) const
{
    return KyEntityxData(const_cast<KcDbObject*>(this)).GetxData(appName, code, value, index);
}

int KcDbObject::GetxData(const char* appName, KcGePoint3d& value, short code, int index) const
{
    return KyEntityxData(const_cast<KcDbObject*>(this)).GetxData(appName, code, value, index);
}

int KcDbObject::GetxData(const char* appName, KyStringA& value, short code, int index) const
{
    return KyEntityxData(const_cast<KcDbObject*>(this)).GetxData(appName, code, value, index);
}

bool KcDbObject::SetxData(const char* appName, const char* text, short code, int index)
{
    assertWriteEnabled();
    return KyEntityxData(this).SetxData(appName, code, text, index);
}

bool KcDbObject::SetxData(const char* appName, long value, short code, int index)
{
    assertWriteEnabled();
    return KyEntityxData(this).SetxData(appName, code, value, index);
}

bool KcDbObject::SetxData(const char* appName, double value, short code, int index)
{
    assertWriteEnabled();
    return KyEntityxData(this).SetxData(appName, code, value, index);
}

bool KcDbObject::SetxData(const char* appName, const KcGePoint3d& value, short code, int index)
{
    assertWriteEnabled();
    return KyEntityxData(this).SetxData(appName, code, value, index);
}

bool KcDbObject::DeleteXData(const char* appName, std::vector<KyStringA>& removed)
{
    assertWriteEnabled();
    return KyEntityxData(this).DeleteXData(appName, removed);
}

int KcDbObject::GetAllAppName(std::vector<KyStringA>& names) const
{
    return KyEntityxData(const_cast<KcDbObject*>(this)).GetAllAppName(names);
}

bool KcDbObject::isModifyState(const std::function<bool(KcDbDatabase*)>& skip) const
{
    // Answers false whenever setting modified is forbidden globally, before any other test.
    if (Ky::arxData().forbidSetModified)
        return false;
    KcDbDatabase* owner = database();
    // Also false with no database, an empty skip, a skip that is true for this database, or a null
    // id. Otherwise the answer is true only when the object is write-open and its id carries
    // kChanged. For example, a changed, write-open layer table gives true while the layer state is
    // clean, and false once that state is dirty.
    if (!owner || !skip || skip(owner) || objectId().isNull())
        return false;
    return isWriteEnabled() && KyIdList::TestFlags(objectId(), KyIdFlag::kChanged);
}
