/*
 * Builds MText entities, fixes the case of the model-space name, and decides whether a layer can
 * be purged. The purge check scans two places for a live entity on the layer: the database's own
 * id store and the id store of each live block record. Only the first match matters: both scans
 * stop at it.
 */
#include "KyDrawingContentFunctions.h"

#include "KcDbBlockTable.h"
#include "KcDbBlockTableRecord.h"
#include "KcDbBlockTableRecordImp.h"
#include "KcDbDatabase.h"
#include "KcDbDatabaseImp.h"
#include "KcDbLayerTable.h"
#include "KcDbObjectPointer.h"
#include "KyDocumentFunctions.h"
#include "KyIdList.h"

namespace
{
// Layers that are never purged besides "0".
const char kDefpointsLayer[] = "Defpoints";

// Whether an entity of the store that is not erased lies on the layer.
bool storeUsesLayer(KyIdList* store, const KcDbObjectId& layerId)
{
    // A null store holds no entities, so it uses no layer.
    if (!store)
        return false;
    bool used = false;
    // The loop condition ends the scan at the first match.
    for (const KyIdListEntry* entry = store->First(); entry && !used; entry = KyIdList::Next(entry)) {
        if ((entry->flags & KyIdFlag::kErased) != 0)
            continue;
        const KcDbEntity* entity = KcDbEntity::cast(entry->object);
        // Objects that are not entities never count as using the layer.
        used = entity && entity->layerId() == layerId;
    }
    return used;
}

// Whether an entity that is not erased of a block record that is not erased
// lies on the layer. The records are read in place: one the caller holds
// open for write is searched too.
bool blocksUseLayer(KcDbDatabase& drawing, const KcDbObjectId& layerId)
{
    KcDbSymbolTablePointer<KcDbBlockTable> table(&drawing, KcDb::kForRead);
    KcDbBlockTableIterator* records = nullptr;
    // When the block table or its iterator fails, the blocks count as not using the layer, so
    // isUselessLayer can then report true.
    if (table.m_openStatus != Kcad::eOk || table.m_pObject->newIterator(records, true, true) != Kcad::eOk)
        return false;
    bool used = false;
    for (; records && !records->done() && !used; records->step(true, true)) {
        KcDbObjectId id;
        if (records->getRecordId(id) != Kcad::eOk)
            continue;
        const KcDbBlockTableRecord* record = KcDbBlockTableRecord::cast(KyIdList::GetObjectPointer(id));
        used = record && storeUsesLayer(record->getBlockTableRecordImp()->GetIdList(), layerId);
    }
    // The iterator is owned here and freed after the scan.
    delete records;
    return used;
}
} // namespace

namespace Ky
{
KcDbMText* AddMText(KcDbBlockTableRecord* record, const char* contents, const KcGePoint3d& location, double width,
                    double height, double rotation, const KcGeVector3d& direction,
                    KcDbMText::AttachmentPoint attachment, KcDbMText::FlowDirection flowDirection,
                    double lineSpacingFactor, KcDb::LineSpacingStyle lineSpacingStyle)
{
    // The text is made outside any database. It is appended only when a record is given; the
    // pointer is returned either way, and without a record the caller owns it.
    auto* text = new KcDbMText();
    text->setContents(contents);
    text->setLocation(location);
    text->setWidth(width);
    text->setTextHeight(height);
    text->setRotation(rotation);
    text->setDirection(direction);
    text->setAttachment(attachment);
    text->setFlowDirection(flowDirection);
    text->setLineSpacingFactor(lineSpacingFactor);
    text->setLineSpacingStyle(lineSpacingStyle);
    if (record)
        record->appendAcDbEntity(text);
    return text;
}

void ProcBlockRecordName(KyStringA& name)
{
    // A case-insensitive match is replaced by the canonical spelling, for example lower-case
    // "*model_space" becomes kModelSpaceName; any other name is left as given.
    if (name.CompareNoCase(KcDb::kModelSpaceName) == 0)
        name = KcDb::kModelSpaceName;
}

bool isUselessLayer(const KyStringA& layerName, KcDbDatabase* database)
{
    // "Defpoints" is matched without regard to case, "0" only exactly.
    if (layerName.CompareNoCase(kDefpointsLayer) == 0 || layerName == "0")
        return false;
    // A null database falls back to the working drawing; with neither, the layer is kept.
    KcDbDatabase* drawing = database ? database : kcdbCurDwg();
    if (!drawing)
        return false;
    KcDbObjectId layerId;
    {
        KcDbSymbolTablePointer<KcDbLayerTable> layers(drawing, KcDb::kForRead);
        if (layers.m_openStatus != Kcad::eOk || layers.m_pObject->getAt(layerName.c_str(), layerId) != Kcad::eOk)
            return true;
    }
    // The zero layer and the current layer are never useless, even with no entities on them.
    if (layerId == drawing->zeroLayerId() || layerId == drawing->clayer())
        return false;
    return !storeUsesLayer(drawing->getImpDatabase()->GetIdList(), layerId) && !blocksUseLayer(*drawing, layerId);
}
} // namespace Ky
