/*
 * Keeps one system variable's name and value as an undo record. RecordOldValue reads the
 * variable's current value, opens the database's sys-var undo object for write, loads that value,
 * asserts write access again with application on close suppressed, and then empties the object.
 * When undo reads an image back into the object and it is closed for write, objectClose sets the
 * variable in the object's own database and clears the copy. The value is filed as its type code
 * followed by fields chosen by the type's kind, or as kNoValue alone.
 */
#include "KcDbSysVarUndoObject.h"

#include "CKySysVar.h"
#include "KcDbDatabase.h"
#include "KcDbDatabaseImp.h"
#include "KcDbDwgFiler.h"
#include "KcDbObjectImp.h"
#include "KcDbObjectPointer.h"
#include "KcRxClass.h"
#include "KyResbufList.h"
#include "KyResbufUtils.h"

namespace
{
KcRxObject* newSysVarUndoObject()
{
    return new KcDbSysVarUndoObject();
}

// Written in place of a type code when there is no value.
constexpr int kNoValue = KyRb::kListEnd;
} // namespace

KCRX_DEFINE_MEMBERS(KcDbSysVarUndoObject, "KcDbObject", &newSysVarUndoObject, false)

KcDbSysVarUndoObject::KcDbSysVarUndoObject() = default;

KcDbSysVarUndoObject::~KcDbSysVarUndoObject()
{
    releaseValue();
}

// Nulls the pointer after release so that the destructor and later calls never free it a second
// time.
void KcDbSysVarUndoObject::releaseValue()
{
    Ky::kcutRelRb(m_value);
    m_value = nullptr;
}

// Stores a duplicate of value, so the caller keeps ownership of the buffer it passed.
void KcDbSysVarUndoObject::set(const char* name, const resbuf* value)
{
    m_name = name ? name : "";
    releaseValue();
    m_value = value ? Ky::DuplicateResBufNode(value) : nullptr;
}

Kcad::ErrorStatus KcDbSysVarUndoObject::dwgOutFields(KcDbDwgFiler* filer) const
{
    const Kcad::ErrorStatus status = KcDbObject::dwgOutFields(filer);
    if (status != Kcad::eOk)
        return status;
    filer->writeString(m_name);
    if (!m_value) {
        // Only the type code is written; the reader stops as soon as it sees it.
        filer->writeInt(kNoValue);
        return Kcad::eOk;
    }
    filer->writeInt(m_value->type);
    // DXFToType maps the group code to the kind that picks the fields. A kind not listed writes
    // only its type code, and dwgInFields must read the fields back in this same order.
    const int kind = Ky::DXFToType(m_value->type);
    const resval& v = m_value->value;
    if (kind == KyRb::kReal) {
        filer->writeDouble(v.real);
    } else if (kind == KyRb::kPoint || kind == KyRb::k3dPoint) {
        for (double coordinate : v.point)
            filer->writeDouble(coordinate);
    } else if (kind == KyRb::kShort) {
        filer->writeInt(v.shortValue);
    } else if (kind == KyRb::kString || kind == KyRb::kDxf0 || kind == KyRb::kFilterOperator) {
        filer->writeString(v.string ? v.string : "");
    } else if (kind == KyRb::kEntityName || kind == KyRb::kPickSet || kind == KyRb::kNameReference ||
               kind == KyRb::kName) {
        filer->writeLong(v.name[0]);
        filer->writeLong(v.name[1]);
    } else if (kind == KyRb::kLong) {
        filer->writeLong(v.longValue);
    } else if (kind >= KyRb::kSoftPointerId && kind <= KyRb::kObjectId) {
        // An id is filed as an object id built from the stored old id, and it is turned back into
        // an old id on reading.
        filer->writeObjectId(KcDbObjectId().setFromOldId(v.id));
    }
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbSysVarUndoObject::dwgInFields(KcDbDwgFiler* filer)
{
    const Kcad::ErrorStatus status = KcDbObject::dwgInFields(filer);
    if (status != Kcad::eOk)
        return status;
    KyStringA name;
    // If the name cannot be read, the previous name is kept.
    if (filer->readString(name) == Kcad::eOk)
        m_name = name;
    releaseValue();
    int type = kNoValue;
    // If readInt fails, type stays kNoValue and the object ends up with no value.
    filer->readInt(&type);
    if (type == kNoValue)
        return Kcad::eOk;
    // Allocates a node of the filed type; if none can be made, the remaining fields are left
    // unread.
    m_value = Ky::kcutNewRb(type);
    if (!m_value)
        return Kcad::eOk;
    const int kind = Ky::DXFToType(type);
    resval& v = m_value->value;
    if (kind == KyRb::kReal) {
        filer->readDouble(&v.real);
    } else if (kind == KyRb::kPoint || kind == KyRb::k3dPoint) {
        for (double& coordinate : v.point)
            filer->readDouble(&coordinate);
    } else if (kind == KyRb::kShort) {
        int value = 0;
        filer->readInt(&value);
        // A short is filed as an int and narrowed back on reading.
        v.shortValue = int16_t(value);
    } else if (kind == KyRb::kString || kind == KyRb::kDxf0 || kind == KyRb::kFilterOperator) {
        KyStringA text;
        filer->readString(text);
        // Copies the text into a newly allocated string owned by the node.
        Ky::kcutNewString(text.c_str(), v.string);
    } else if (kind == KyRb::kEntityName || kind == KyRb::kPickSet || kind == KyRb::kNameReference ||
               kind == KyRb::kName) {
        filer->readLong(&v.name[0]);
        filer->readLong(&v.name[1]);
    } else if (kind == KyRb::kLong) {
        filer->readLong(&v.longValue);
    } else if (kind >= KyRb::kSoftPointerId && kind <= KyRb::kObjectId) {
        KcDbObjectId id;
        filer->readObjectId(id);
        v.id = id.asOldId();
    }
    return Kcad::eOk;
}

// Only a close while write-enabled, with a name and a value present, applies the value.
// m_applyOnClose is reset to true on every close, so RecordOldValue's suppression lasts for
// exactly one close.
void KcDbSysVarUndoObject::objectClose(const KcDbObject* object)
{
    KcDbObject::objectClose(object);
    if (isWriteEnabled() && m_applyOnClose && !m_name.empty() && m_value) {
        // The variable belongs to this object's drawing, not the active one.
        Ky::kcedSetVar(m_name.c_str(), m_value, database());
        releaseValue();
        m_name = "";
    }
    m_applyOnClose = true;
}

void KcDbSysVarUndoObject::RecordOldValue(KcDbDatabase* database, const char* name)
{
    // A missing database, or a failed allocation, read, open or cast, each abandon the recording,
    // releasing old where it was allocated.
    if (!database)
        return;
    resbuf* old = Ky::kcutNewRb(KyRb::kLong);
    if (!old)
        return;
    if (CKySysVar::kcedGetVar(name, old, database) != KyRb::kNorm) {
        Ky::kcutRelRb(old);
        return;
    }
    KcDbObject* opened = nullptr;
    const KcDbObjectId id = database->getImpDatabase()->sysVarUndoObjectId();
    if (Ky::kcdbOpenKcDbObject(opened, id, KcDb::kForWrite, false) != Kcad::eOk) {
        Ky::kcutRelRb(old);
        return;
    }
    KcDbSysVarUndoObject* undoObject = KcDbSysVarUndoObject::cast(opened);
    if (!undoObject) {
        opened->close();
        Ky::kcutRelRb(old);
        return;
    }
    undoObject->set(name, old);
    // A before-image for every change, not only the first in a command.
    undoObject->getImpObject()->setLastUndoCommand(0);
    // Write access is asserted again only after set, so at this point the object already holds the
    // old value.
    undoObject->assertWriteEnabled(true, true, true, true, true, true);
    // Stops this close from writing the old value straight back into the variable.
    undoObject->m_applyOnClose = false;
    // The object keeps no name or value after this, so the next close has nothing to apply.
    undoObject->releaseValue();
    undoObject->m_name = "";
    undoObject->close();
    // set stored a duplicate, so this buffer is still owned here and is released.
    Ky::kcutRelRb(old);
}
