#include "KyOptLayerTable.h"

#include "KcDbDatabase.h"
#include "KcDbLayerTable.h"
#include "KcDbLayerTableRecord.h"
#include "KcDbObjectPointer.h"
#include "KyOptEntity.h"
#include "KyReadContext.h"

KyOptLayerTable::KyOptLayerTable(KyReadContext* context) : m_pReadContext(context) {}

KyOptLayerTable::~KyOptLayerTable() = default;

KcDbObjectId KyOptLayerTable::addLayer(const DL_LayerData& data)
{
    if (!m_pReadContext)
        return KcDbObjectId();
    KcDbSymbolTablePointer<KcDbLayerTable> table(m_pReadContext->database(), KcDb::kForWrite);
    if (table.m_openStatus != Kcad::eOk || !table.m_pObject)
        return KcDbObjectId();
    const DL_Attributes attributes = m_pReadContext->attributes();

    KcDbLayerTableRecord* layer = nullptr;
    if (table.m_pObject->getAt(data.name.c_str(), layer, KcDb::kForWrite, true) == Kcad::eOk && layer) {
        layer->erase(false);
    } else {
        layer = new KcDbLayerTableRecord;
        if (layer->setName(data.name.c_str()) != Kcad::eOk || table.m_pObject->add(layer) != Kcad::eOk) {
            // A layer the table refuses is not kept.
            delete layer;
            return KcDbObjectId();
        }
    }
    layer->setColor(colorFromDxfIndex(attributes.getColor()));
    layer->setIsFrozen((data.flags & 1) != 0);
    layer->setIsLocked((data.flags & 4) != 0);
    layer->setLineWeight(lineWeightFromDxf(attributes.getWidth()));
    const KcDbObjectId id = layer->objectId();
    layer->close();

    std::string lineType = attributes.getLinetype();
    m_pReadContext->addLineTypeRef(id, lineType.empty() ? KyStringA("BYLAYER") : KyStringA(lineType));
    return id;
}
