#pragma once

#include "KcDbDatabase.h"
#include "KcDbObject.h"
#include "KcDbObjectId.h"
#include "KcadErrorStatus.h"
#include "KyExport.h"
#include "KyIdList.h"
#include "resbuf.h"

namespace Ky
{
// Opens the object through its store: 0, 3 (mode neither read nor write), 16
// (null id or removed object), 80 (erased, unless `openErased`) or 83 (open
// for write). lifetime of `object`: until it is closed.
KYCAD_API Kcad::ErrorStatus kcdbOpenKcDbObject(KcDbObject*& object, const KcDbObjectId& id, KcDb::OpenMode mode,
                                               bool openErased = false);
// The selection name of the id: its 64-bit value, low half first. 0.
KYCAD_API Kcad::ErrorStatus kcdbGetAdsName(ads_name& name, const KcDbObjectId& id);
// The id of a selection name; a name that holds no id the engine made gives
// the null id. 0.
KYCAD_API Kcad::ErrorStatus kcdbGetObjectId(KcDbObjectId& id, const ads_name name);
} // namespace Ky

// Opens an object for the holder's scope and closes it at the end; an object
// the holder created and never added to a database (null id) is deleted
// instead. Holders test m_openStatus before they use m_pObject. Not copied.
template <class T>
class KYCAD_API KcDbObjectPointerBase
{
public:
    virtual ~KcDbObjectPointerBase()
    {
        if (!m_pObject || m_leaveOpen)
            return;
        if (m_pObject->objectId().isNull())
            delete m_pObject;
        else
            m_pObject->close();
    }
    KcDbObjectPointerBase(const KcDbObjectPointerBase&) = delete;
    KcDbObjectPointerBase& operator=(const KcDbObjectPointerBase&) = delete;

    // The opened object, or null. lifetime: the holder's.
    T* m_pObject = nullptr;
    // 0 while an object is held; 15 until an open was tried.
    Kcad::ErrorStatus m_openStatus = Kcad::eNothingOpen;

protected:
    KcDbObjectPointerBase() = default;

    // Set before the open: the object is someone else's open and neither
    // a class mismatch nor the holder's end closes it.
    bool m_leaveOpen = false;

    // Keeps the object when it opens and is a kind of T; an object of another
    // class is closed again and reported as 46.
    void openObject(const KcDbObjectId& id, KcDb::OpenMode mode, bool openErased)
    {
        KcDbObject* opened = nullptr;
        Kcad::ErrorStatus status = Ky::kcdbOpenKcDbObject(opened, id, mode, openErased);
        if (status == Kcad::eOk) {
            if (opened && opened->isKindOf(T::desc())) {
                m_pObject = static_cast<T*>(opened);
            } else {
                if (opened && !m_leaveOpen)
                    opened->close();
                status = Kcad::eWrongObjectType;
            }
        }
        m_openStatus = status;
    }
};

template <class T>
class KYCAD_API KcDbObjectPointer : public KcDbObjectPointerBase<T>
{
public:
    // Holds nothing (status 15).
    KcDbObjectPointer() = default;
    KcDbObjectPointer(const KcDbObjectId& id, KcDb::OpenMode mode, bool openErased = false)
    {
        this->openObject(id, mode, openErased);
    }
};

// Opens an object for read inside a walk whose callers may hold it open for
// read already (a block reached again through nested references). The open
// state is one value that the first close resets, so such an open is used as
// it was found and left open at the holder's end; only an open the holder
// made itself is closed.
template <class T>
class KYCAD_API KcDbNestedReadPointer : public KcDbObjectPointerBase<T>
{
public:
    explicit KcDbNestedReadPointer(const KcDbObjectId& id, bool openErased = false)
    {
        this->m_leaveOpen = KyIdList::GetOpenState(id) == KyOpenState::kRead;
        this->openObject(id, KcDb::kForRead, openErased);
    }
};

// The database class whose getSymbolTable overload opens a table of class T.
// A dependent name, so that each table class brings its own overload.
template <class T>
struct KyTableDatabaseOf
{
    typedef KcDbDatabase type;
};

// Opens one of a database's symbol tables (KcDbDatabase::getSymbolTable for T).
template <class T>
class KYCAD_API KcDbSymbolTablePointer : public KcDbObjectPointerBase<T>
{
public:
    // 15 for a null database.
    KcDbSymbolTablePointer(KcDbDatabase* database, KcDb::OpenMode mode)
    {
        if (!database)
            return;
        auto* owner = static_cast<typename KyTableDatabaseOf<T>::type*>(database);
        this->m_openStatus = owner->getSymbolTable(this->m_pObject, mode);
    }
};

// Opens a symbol table record by id, or by name through its table (T::TableType),
// which is closed again before the constructor ends.
template <class T>
class KYCAD_API KcDbSymbolTableRecordPointer : public KcDbObjectPointerBase<T>
{
public:
    KcDbSymbolTableRecordPointer(const KcDbObjectId& id, KcDb::OpenMode mode, bool openErased = false)
    {
        this->openObject(id, mode, openErased);
    }
    // 3 for a null name; otherwise the status of opening the table, or of its getAt.
    KcDbSymbolTableRecordPointer(const char* name, KcDbDatabase* database, KcDb::OpenMode mode,
                                 bool openErased = false)
    {
        if (!name) {
            this->m_openStatus = Kcad::eInvalidInput;
            return;
        }
        KcDbSymbolTablePointer<typename T::TableType> table(database, KcDb::kForRead);
        this->m_openStatus = table.m_openStatus;
        if (table.m_openStatus == Kcad::eOk)
            this->m_openStatus = table.m_pObject->getAt(name, this->m_pObject, mode, openErased);
    }
};

extern template class KcDbObjectPointerBase<KcDbObject>;
extern template class KcDbObjectPointer<KcDbObject>;
