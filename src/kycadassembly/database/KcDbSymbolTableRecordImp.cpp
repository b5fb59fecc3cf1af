#include "KcDbSymbolTableRecordImp.h"

#include "KcDbSymbolTableImp.h"
#include "KcDbSymbolTableRecord.h"

KcDbSymbolTableRecordImp::KcDbSymbolTableRecordImp(KcDbSymbolTableRecord* record) : KcDbObjectImp(record) {}

KcDbSymbolTableRecordImp::~KcDbSymbolTableRecordImp() = default;

Kcad::ErrorStatus KcDbSymbolTableRecordImp::setName(const char* name)
{
    KyStringA newName(name ? name : "");
    if (m_table) {
        if (!m_table->rename(m_name, newName, objectId()))
            return Kcad::eInvalidInput;
    } else if (newName.empty()) {
        return Kcad::eInvalidInput;
    }
    m_name = newName;
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbSymbolTableRecordImp::restoreName(const char* name)
{
    const KyStringA newName(name ? name : "");
    if (!m_table || newName.empty() || newName == m_name)
        return setName(name);
    // A record its table no longer lists (taken out of the names in the
    // command being undone) has no entry to move: the table's own unit lists
    // it again under the name it takes here.
    m_table->restoreEntryName(m_name, newName, objectId());
    m_name = newName;
    return Kcad::eOk;
}
