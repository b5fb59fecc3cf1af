// The table getters of the database and its implementation object.
#include "KcDbDatabase.h"
#include "KcDbDatabaseImp.h"
#include "KcDbDimStyleTable.h"
#include "KcDbLayerTable.h"
#include "KcDbLinetypeTable.h"
#include "KcDbRegAppTable.h"
#include "KcDbTextStyleTable.h"
#include "KcDbViewportTable.h"

namespace
{
// Opens `id` as a `Table`; 46 (closed again) for another class. The table
// stays open for the caller.
template <class Table>
Kcad::ErrorStatus openTable(const KcDbObjectId& id, KcDbSymbolTable*& table, KcDb::OpenMode mode)
{
    // The pointer object opens `id` in `mode` when it is built and records the outcome in
    // m_openStatus, which is returned unchanged.
    KcDbObjectPointer<Table> opened(id, mode);
    // The pointer is copied out and then cleared in `opened`, so `opened` no longer holds the
    // table when it goes out of scope.
    table = opened.m_pObject;
    opened.m_pObject = nullptr;
    return opened.m_openStatus;
}

// The typed forms open through the untyped one and cast.
template <class Table>
Kcad::ErrorStatus openTyped(const KcDbObjectId& id, Table*& table, KcDb::OpenMode mode)
{
    KcDbSymbolTable* opened = nullptr;
    const Kcad::ErrorStatus status = openTable<Table>(id, opened, mode);
    // The status is the open's, and the typed pointer is whatever Table::cast makes of the opened
    // table. For example, openTyped<KcDbLayerTable> opens m_layerTableId as a layer table and
    // casts the result back to KcDbLayerTable*.
    table = Table::cast(opened);
    return status;
}
} // namespace

// Each imp getter opens the table whose id the imp stores for it. The template argument names the
// class the open expects, and the untyped overload returns the table as KcDbSymbolTable*.
Kcad::ErrorStatus KcDbDatabaseImp::getLayerTable(KcDbSymbolTable*& table, KcDb::OpenMode mode) const
{
    return openTable<KcDbLayerTable>(m_layerTableId, table, mode);
}

// The typed overload goes through the same open and then casts, so both overloads give the same
// status for the same id.
Kcad::ErrorStatus KcDbDatabaseImp::getLayerTable(KcDbLayerTable*& table, KcDb::OpenMode mode) const
{
    return openTyped(m_layerTableId, table, mode);
}

Kcad::ErrorStatus KcDbDatabaseImp::getLinetypeTable(KcDbSymbolTable*& table, KcDb::OpenMode mode) const
{
    return openTable<KcDbLinetypeTable>(m_linetypeTableId, table, mode);
}

Kcad::ErrorStatus KcDbDatabaseImp::getLinetypeTable(KcDbLinetypeTable*& table, KcDb::OpenMode mode) const
{
    return openTyped(m_linetypeTableId, table, mode);
}

Kcad::ErrorStatus KcDbDatabaseImp::getTextStyleTable(KcDbSymbolTable*& table, KcDb::OpenMode mode) const
{
    return openTable<KcDbTextStyleTable>(m_textStyleTableId, table, mode);
}

Kcad::ErrorStatus KcDbDatabaseImp::getTextStyleTable(KcDbTextStyleTable*& table, KcDb::OpenMode mode) const
{
    return openTyped(m_textStyleTableId, table, mode);
}

Kcad::ErrorStatus KcDbDatabaseImp::getViewportTable(KcDbSymbolTable*& table, KcDb::OpenMode mode) const
{
    return openTable<KcDbViewportTable>(m_viewportTableId, table, mode);
}

Kcad::ErrorStatus KcDbDatabaseImp::getViewportTable(KcDbViewportTable*& table, KcDb::OpenMode mode) const
{
    return openTyped(m_viewportTableId, table, mode);
}

Kcad::ErrorStatus KcDbDatabaseImp::getRegAppTable(KcDbSymbolTable*& table, KcDb::OpenMode mode) const
{
    return openTable<KcDbRegAppTable>(m_regAppTableId, table, mode);
}

Kcad::ErrorStatus KcDbDatabaseImp::getRegAppTable(KcDbRegAppTable*& table, KcDb::OpenMode mode) const
{
    return openTyped(m_regAppTableId, table, mode);
}

// The database getters pass straight to the imp object in m_pImp and return its status and pointer
// as they are.
Kcad::ErrorStatus KcDbDatabase::getLayerTable(KcDbSymbolTable*& table, KcDb::OpenMode mode)
{
    return m_pImp->getLayerTable(table, mode);
}

Kcad::ErrorStatus KcDbDatabase::getLayerTable(KcDbLayerTable*& table, KcDb::OpenMode mode)
{
    return m_pImp->getLayerTable(table, mode);
}

// getSymbolTable is chosen by the type of pointer passed. A KcDbLayerTable*& argument resolves to
// this overload and opens the layer table, exactly as getLayerTable does.
Kcad::ErrorStatus KcDbDatabase::getSymbolTable(KcDbLayerTable*& table, KcDb::OpenMode mode)
{
    return m_pImp->getLayerTable(table, mode);
}

Kcad::ErrorStatus KcDbDatabase::getLinetypeTable(KcDbSymbolTable*& table, KcDb::OpenMode mode)
{
    return m_pImp->getLinetypeTable(table, mode);
}

Kcad::ErrorStatus KcDbDatabase::getLinetypeTable(KcDbLinetypeTable*& table, KcDb::OpenMode mode)
{
    return m_pImp->getLinetypeTable(table, mode);
}

Kcad::ErrorStatus KcDbDatabase::getSymbolTable(KcDbLinetypeTable*& table, KcDb::OpenMode mode)
{
    return m_pImp->getLinetypeTable(table, mode);
}

Kcad::ErrorStatus KcDbDatabase::getTextStyleTable(KcDbSymbolTable*& table, KcDb::OpenMode mode)
{
    return m_pImp->getTextStyleTable(table, mode);
}

Kcad::ErrorStatus KcDbDatabase::getTextStyleTable(KcDbLinetypeTable*& table, KcDb::OpenMode mode)
{
    return m_pImp->getLinetypeTable(table, mode);
}

Kcad::ErrorStatus KcDbDatabase::getSymbolTable(KcDbTextStyleTable*& table, KcDb::OpenMode mode)
{
    return m_pImp->getTextStyleTable(table, mode);
}

// The viewport getters forward in the same way; the untyped form hands back a KcDbSymbolTable* for
// callers that don't need the viewport type.
Kcad::ErrorStatus KcDbDatabase::getViewportTable(KcDbSymbolTable*& table, KcDb::OpenMode mode)
{
    return m_pImp->getViewportTable(table, mode);
}

Kcad::ErrorStatus KcDbDatabase::getSymbolTable(KcDbViewportTable*& table, KcDb::OpenMode mode)
{
    return m_pImp->getViewportTable(table, mode);
}

Kcad::ErrorStatus KcDbDatabase::getRegAppTable(KcDbRegAppTable*& table, KcDb::OpenMode mode)
{
    return m_pImp->getRegAppTable(table, mode);
}

Kcad::ErrorStatus KcDbDatabase::getSymbolTable(KcDbRegAppTable*& table, KcDb::OpenMode mode)
{
    return m_pImp->getRegAppTable(table, mode);
}

// Forwards to the imp, which decides which viewport id counts as current.
KcDbObjectId KcDbDatabase::getCurrentViewportId() const
{
    return m_pImp->getCurrentViewportId();
}

// Opens the dim style table through the untyped form, with KcDbDimStyleTable as the expected
// class.
Kcad::ErrorStatus KcDbDatabaseImp::getDimStyleTable(KcDbSymbolTable*& table, KcDb::OpenMode mode) const
{
    return openTable<KcDbDimStyleTable>(m_dimStyleTableId, table, mode);
}
