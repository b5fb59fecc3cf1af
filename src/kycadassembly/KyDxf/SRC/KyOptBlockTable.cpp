#include "KyOptBlockTable.h"

#include <memory>

#include "KcDbBlockTable.h"
#include "KcDbBlockTableRecord.h"
#include "KcDbObjectPointer.h"
#include "KcGePoint3d.h"
#include "KyReadContext.h"

bool isModelOrPaperSpaceName(const KyStringA& name)
{
    static const char* const reservedNames[] = {"*paper_space", "$paper_space", "*model_space", "$model_space"};
    for (const char* reserved : reservedNames)
        if (name.CompareNoCase(reserved) == 0)
            return true;
    return false;
}

KyOptBlockTable::KyOptBlockTable(KyReadContext* readContext) : m_pReadContext(readContext) {}

KyOptBlockTable::~KyOptBlockTable() = default;

KcDbObjectId KyOptBlockTable::addBlock(const DL_BlockData& data)
{
    if (!m_pReadContext)
        return KcDbObjectId();
    KcDbSymbolTablePointer<KcDbBlockTable> table(m_pReadContext->database(), KcDb::kForWrite);
    if (table.m_openStatus != Kcad::eOk)
        return KcDbObjectId();
    const KyStringA name(data.name);
    if (isModelOrPaperSpaceName(name) || table.m_pObject->has(name.c_str()))
        return KcDbObjectId();
    auto record = std::make_unique<KcDbBlockTableRecord>();
    if (record->setName(name.c_str()) != Kcad::eOk)
        return KcDbObjectId();
    record->setOrigin(KcGePoint3d(data.bpx, data.bpy, 0.0));
    KcDbObjectId id;
    if (table.m_pObject->add(id, record.get()) != Kcad::eOk || id.isNull())
        return KcDbObjectId();
    record.release()->close();
    return id;
}
