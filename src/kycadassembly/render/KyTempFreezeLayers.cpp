#include "KyTempFreezeLayers.h"

#include "KcDbLayerTableRecord.h"
#include "KcDbLayerTableRecordImp.h"
#include "KyIdList.h"

namespace
{
// The implementation of the layer of `id`, reached without opening it.
KcDbLayerTableRecordImp* layerImp(const KcDbObjectId& id)
{
    const KcDbLayerTableRecord* layer = KcDbLayerTableRecord::cast(KyIdList::GetObjectPointer(id));
    return layer ? layer->getLayerTableRecordImp() : nullptr;
}
} // namespace

KyTempFreezeLayers::KyTempFreezeLayers(const std::vector<KcDbObjectId>& layerIds)
{
    for (const KcDbObjectId& id : layerIds) {
        KcDbLayerTableRecordImp* layer = layerImp(id);
        if (!layer)
            continue;
        m_saved.emplace_back(id, (layer->flags() & KcDbLayerTableRecordImp::kFrozen) != 0);
        layer->setFlag(KcDbLayerTableRecordImp::kFrozen, true);
    }
}

KyTempFreezeLayers::~KyTempFreezeLayers()
{
    // Backwards, so that an id listed twice ends with the flag it first had.
    for (auto saved = m_saved.rbegin(); saved != m_saved.rend(); ++saved)
        if (KcDbLayerTableRecordImp* layer = layerImp(saved->first))
            layer->setFlag(KcDbLayerTableRecordImp::kFrozen, saved->second);
}
