#include "KcDbViewportImp.h"

#include <memory>
#include <vector>

#include "KcDbBlockReference.h"
#include "KcDbBlockTableRecord.h"
#include "KcDbBlockTableRecordIterator.h"
#include "KcDbDatabase.h"
#include "KcDbLayerTableRecord.h"
#include "KcDbObjectPointer.h"
#include "KcDbViewport.h"
#include "KyIdListDirectObject.h"
#include "KyStringA.h"
#include "resbuf.h"

namespace
{
// Extended data type of a layer name frozen in a viewport.
constexpr int16_t kFrozenLayerName = 1003;

bool isFrozenHere(const std::vector<KyStringA>& frozen, const KcDbObjectId& layerId)
{
    if (frozen.empty())
        return false;
    const KyIdListDirectReadObject read(layerId);
    const auto* layer = KcDbLayerTableRecord::cast(read.object());
    KyStringA name;
    if (!layer || layer->getName(name) != Kcad::eOk)
        return false;
    for (const KyStringA& frozenName : frozen)
        if (name.CompareNoCase(frozenName.c_str()) == 0)
            return true;
    return false;
}
} // namespace

bool KcDbViewportImp::collectVisibleModelEntities(KcGeMatrix3d& viewTransform, KcArray<KcDbObjectId>& ids,
                                                  KcArray<KcGePoint2d>& outline) const
{
    ids.setLogicalLength(0);
    outline.setLogicalLength(0);
    viewTransform = m_viewTransform;
    KcDbDatabase* database = m_viewport->database();
    if (!database)
        return false;
    const KcArray<KcGePoint3d>& points = m_viewport->outline();
    for (int32_t i = 0; i < points.length(); ++i)
        outline.append(KcGePoint2d(points[i].x, points[i].y));

    std::vector<KyStringA> frozen;
    for (const resbuf* entry = m_viewport->getConstXData("ACAD"); entry; entry = entry->next)
        if (entry->type == kFrozenLayerName && entry->value.string && entry->value.string[0])
            frozen.emplace_back(entry->value.string);

    KcDbObjectPointer<KcDbBlockTableRecord> model(database->modelSpace(), KcDb::kForRead);
    if (model.m_openStatus != Kcad::eOk)
        return true;
    KcDbBlockTableRecordIterator* iterator = nullptr;
    if (model.m_pObject->newIterator(iterator, true, true) == Kcad::eOk && iterator) {
        for (iterator->start(true, true); !iterator->done(); iterator->step(true, true)) {
            KcDbObjectId id;
            if (iterator->getEntityId(id) != Kcad::eOk)
                continue;
            const KyIdListDirectReadObject read(id);
            const KcDbObject* object = read.object();
            if (!object || object->isA() != KcDbBlockReference::desc())
                continue;
            if (!isFrozenHere(frozen, static_cast<const KcDbEntity*>(object)->layerId()))
                ids.append(id);
        }
    }
    delete iterator;
    return true;
}
