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
