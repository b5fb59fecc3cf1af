/*
 * Reads DXF LAYER records into the drawing's layer table and writes that table back out as a DXF
 * layer table. On reading, addLayer reuses the record that already has the name, or else adds a
 * new one. It then sets colour, off, frozen, locked and lineweight from the record and the read
 * context's current attributes. The linetype goes to the read context by layer id and name rather
 * than being set here. On writing, writeLayers gathers the records that open, so that the table
 * head gets a count, then hands each one to writeLayer.
 */
#include "KyOptLayerTable.h"

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include <dl_dxf.h>
#include <dl_writer_ascii.h>

#include "KcDbDatabase.h"
#include "KcDbLayerTable.h"
#include "KcDbLayerTableRecord.h"
#include "KcDbLinetypeTableRecord.h"
#include "KcDbObjectPointer.h"
#include "KcDbSymbolTableIterator.h"
#include "KyOptEntity.h"
#include "KyReadContext.h"
#include "KyReadRollback.h"
#include "KyWriteContext.h"

KyOptLayerTable::KyOptLayerTable(KyReadContext* context) : m_pReadContext(context) {}

KyOptLayerTable::KyOptLayerTable(KyWriteContext* context) : m_pWriteContext(context) {}

KyOptLayerTable::~KyOptLayerTable() = default;

KcDbObjectId KyOptLayerTable::addLayer(const DL_LayerData& data)
{
    // Only a layer table made on a read context adds layers; in write mode the null id is
    // answered.
    if (!m_pReadContext)
        return KcDbObjectId();
    KcDbSymbolTablePointer<KcDbLayerTable> table(m_pReadContext->database(), KcDb::kForWrite);
    if (table.m_openStatus != Kcad::eOk || !table.m_pObject)
        return KcDbObjectId();
    const DL_Attributes attributes = m_pReadContext->attributes();
    const KyStringA name(m_pReadContext->drawingText(data.name));

    KcDbLayerTableRecord* layer = nullptr;
    // A record that already has the name is reused: it goes to the rollback first when the read
    // has one, and erase(false) clears its erased state.
    if (table.m_pObject->getAt(name.c_str(), layer, KcDb::kForWrite, true) == Kcad::eOk && layer) {
        if (m_pReadContext->rollback())
            m_pReadContext->rollback()->keepLayer(layer);
        layer->erase(false);
    } else {
        layer = new KcDbLayerTableRecord;
        if (layer->setName(name.c_str()) != Kcad::eOk || table.m_pObject->add(layer) != Kcad::eOk) {
            // A layer the table refuses is not kept.
            delete layer;
            return KcDbObjectId();
        }
    }
    // DXF marks a layer that is off by the negative of its colour number.
    // The lowest int has no negative: its number is out of range either way.
    const int colorNumber = attributes.getColor();
    // For example, -5 gives colour 5 and an off layer, while 5 gives colour 5 and leaves the layer
    // on unless data.off says otherwise.
    layer->setColor(colorFromDxfIndex(colorNumber < 0 && colorNumber != INT_MIN ? -colorNumber : colorNumber));
    layer->setIsOff(colorNumber < 0 || data.off);
    // Group 70 bit 1 marks frozen and bit 4 locked, the same bits writeLayer sets.
    layer->setIsFrozen((data.flags & 1) != 0);
    layer->setIsLocked((data.flags & 4) != 0);
    layer->setLineWeight(lineWeightFromDxf(attributes.getWidth()));
    // The id is taken before close, after which the record is no longer touched.
    const KcDbObjectId id = layer->objectId();
    layer->close();

    // An empty linetype group is passed as BYLAYER; the read context sets the layer's linetype
    // from this name later.
    const std::string lineType = attributes.getLinetype();
    m_pReadContext->addLineTypeRef(id, lineType.empty() ? KyStringA("BYLAYER")
                                                        : KyStringA(m_pReadContext->drawingText(lineType)));
    return id;
}

bool KyOptLayerTable::writeLayers(DL_WriterA& writer)
{
    if (!m_pWriteContext)
        return false;
    // The ids of the records that open, so that the head counts what follows.
    std::vector<KcDbObjectId> ids;
    // The first pass opens each record only to count it, because tableLayers needs the number
    // before any layer is written.
    KcDbSymbolTablePointer<KcDbLayerTable> table(m_pWriteContext->database(), KcDb::kForRead);
    KcDbLayerTableIterator* iterator = nullptr;
    if (table.m_openStatus == Kcad::eOk && table.m_pObject->newIterator(iterator) == Kcad::eOk && iterator) {
        std::unique_ptr<KcDbLayerTableIterator> owned(iterator);
        for (; !iterator->done(); iterator->step()) {
            KcDbObjectId id;
            if (iterator->getRecordId(id) == Kcad::eOk &&
                KcDbSymbolTableRecordPointer<KcDbLayerTableRecord>(id, KcDb::kForRead).m_openStatus == Kcad::eOk)
                ids.push_back(id);
        }
    }
    writer.tableLayers(int(ids.size()));
    for (const KcDbObjectId& id : ids) {
        KcDbSymbolTableRecordPointer<KcDbLayerTableRecord> layer(id, KcDb::kForRead);
        if (layer.m_openStatus == Kcad::eOk)
            writeLayer(layer.m_pObject, writer);
    }
    writer.tableEnd();
    return true;
}

bool KyOptLayerTable::writeLayer(const KcDbLayerTableRecord* layer, DL_WriterA& writer)
{
    if (!m_pWriteContext || !layer)
        return false;
    KyStringA name;
    if (layer->getName(name) != Kcad::eOk)
        return false;
    const int flags = (layer->isFrozen() ? 1 : 0) | (layer->isLocked() ? 4 : 0);
    // The layer's own colour index is kept; a true colour gives its nearest index.
    int colorNumber = dxfIndexFromColor(layer->color());
    // A layer has no "by layer"; dxflib would write 7 for it and complain on
    // standard error.
    if (colorNumber == 256)
        colorNumber = 7;
    // An off layer writes the negative of its number: colour 3 off becomes -3, which addLayer
    // reads back as colour 3, off.
    if (layer->isOff())
        colorNumber = -colorNumber;
    // CONTINUOUS stands when the layer's linetype record does not open or has no name.
    std::string lineType = "CONTINUOUS";
    KcDbSymbolTableRecordPointer<KcDbLinetypeTableRecord> record(layer->linetypeObjectId(), KcDb::kForRead);
    KyStringA lineTypeName;
    if (record.m_openStatus == Kcad::eOk && record.m_pObject->getName(lineTypeName) == Kcad::eOk)
        lineType = lineTypeName.c_str();
    // The attributes carry an empty layer name, the colour number, the lineweight and the
    // linetype, with a linetype scale of 1.0.
    m_pWriteContext->dxf()->writeLayer(writer, DL_LayerData(m_pWriteContext->fileText(name.c_str()), flags),
                                       DL_Attributes("", colorNumber, lineWeightToDxf(layer->lineWeight()),
                                                     m_pWriteContext->fileText(lineType), 1.0));
    return true;
}
