#include "KrxDbgUtils.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "CKySysVar.h"
#include "KcDbBlockTableRecord.h"
#include "KcDbBlockTableRecordIterator.h"
#include "KcDbDatabase.h"
#include "KcDbDictionary.h"
#include "KcDbEntity.h"
#include "KcDbLayerTableRecord.h"
#include "KcDbHostApplicationServices.h"
#include "KcDbRasterImageDef.h"
#include "KyBase64.h"
#include "KyDocumentFunctions.h"
#include "KyFileUtils.h"
#include "KrxDbgSelSet.h"
#include "KyDocArx.h"
#include "KyIdList.h"
#include "KyIdListDirectObject.h"
#include "KySelectionSetEngine.h"
#include "KyViewData.h"
#include "KyResbufList.h"
#include "KyResbufUtils.h"

namespace
{
const char kImageDictionaryKey[] = "ACAD_IMAGE_DICT";
// The default pick distance of findEntAtPoint, in view units.
constexpr double kDefaultPickViewUnits = 10.0;

bool isVariableName(const char* name)
{
    return name && *name;
}

// Reads the variable into a temporary node and lets `take` copy the value
// out; `take` refuses a node whose kind it cannot hold.
template <class Take>
Kcad::ErrorStatus readSysVarNode(const char* name, KcDbDatabase* database, Take take)
{
    if (!isVariableName(name))
        return Kcad::eInvalidInput;
    resbuf node{};
    const bool taken = Ky::kcedGetVar(name, &node, database) == KyRb::kNorm && take(node);
    Ky::DeleteRbMem(&node);
    return taken ? Kcad::eOk : Kcad::eInvalidInput;
}

bool isPointKind(const resbuf& node)
{
    const int kind = Ky::DXFToType(node.type);
    return kind == KyRb::kPoint || kind == KyRb::k3dPoint;
}

resbuf sysVarNode(int type)
{
    resbuf node{};
    node.type = int16_t(type);
    return node;
}

resbuf pointNode(int type, double x, double y, double z)
{
    resbuf node = sysVarNode(type);
    node.value.point[0] = x;
    node.value.point[1] = y;
    node.value.point[2] = z;
    return node;
}
} // namespace

Kcad::ErrorStatus KrxDbgUtils::getSysVar(const char* name, long& value, KcDbDatabase* database)
{
    return readSysVarNode(name, database, [&value](const resbuf& node) {
        const int kind = Ky::DXFToType(node.type);
        if (kind == KyRb::kLong)
            value = node.value.longValue;
        else if (kind == KyRb::kShort)
            value = node.value.shortValue;
        else
            return false;
        return true;
    });
}

Kcad::ErrorStatus KrxDbgUtils::getSysVar(const char* name, double& value, KcDbDatabase* database)
{
    return readSysVarNode(name, database, [&value](const resbuf& node) {
        const int kind = Ky::DXFToType(node.type);
        if (kind != KyRb::kReal && kind != KyRb::kAngle)
            return false;
        value = node.value.real;
        return true;
    });
}

Kcad::ErrorStatus KrxDbgUtils::getSysVar(const char* name, KcGePoint2d& value, KcDbDatabase* database)
{
    return readSysVarNode(name, database, [&value](const resbuf& node) {
        if (!isPointKind(node))
            return false;
        value.set(node.value.point[0], node.value.point[1]);
        return true;
    });
}

Kcad::ErrorStatus KrxDbgUtils::getSysVar(const char* name, KcGePoint3d& value, KcDbDatabase* database)
{
    return readSysVarNode(name, database, [&value](const resbuf& node) {
        if (!isPointKind(node))
            return false;
        value.set(node.value.point[0], node.value.point[1], node.value.point[2]);
        return true;
    });
}

Kcad::ErrorStatus KrxDbgUtils::getSysVar(const char* name, KyStringA& value, KcDbDatabase* database)
{
    return readSysVarNode(name, database, [&value](const resbuf& node) {
        if (Ky::DXFToType(node.type) != KyRb::kString)
            return false;
        value = node.value.string ? node.value.string : "";
        return true;
    });
}

Kcad::ErrorStatus KrxDbgUtils::setSysVar(const char* name, const char* value, KcDbDatabase* database)
{
    resbuf node = sysVarNode(KyRb::kString);
    node.value.string = const_cast<char*>(value ? value : "");
    return setVar(name, node, database);
}

Kcad::ErrorStatus KrxDbgUtils::setSysVar(const char* name, const KcGePoint2d& value, KcDbDatabase* database)
{
    return setVar(name, pointNode(KyRb::kPoint, value.x, value.y, 0.0), database);
}

Kcad::ErrorStatus KrxDbgUtils::setSysVar(const char* name, const KcGePoint3d& value, KcDbDatabase* database)
{
    return setVar(name, pointNode(KyRb::k3dPoint, value.x, value.y, value.z), database);
}

Kcad::ErrorStatus KrxDbgUtils::setSysVar(const char* name, int value, KcDbDatabase* database)
{
    resbuf node = sysVarNode(KyRb::kLong);
    node.value.longValue = int32_t(value);
    return setVar(name, node, database);
}

Kcad::ErrorStatus KrxDbgUtils::setSysVar(const char* name, long value, KcDbDatabase* database)
{
    // The variable holds 32 bits; a wider value would come back as another.
    if (value < INT32_MIN || value > INT32_MAX)
        return Kcad::eInvalidInput;
    return setSysVar(name, int(value), database);
}

Kcad::ErrorStatus KrxDbgUtils::setSysVar(const char* name, double value, KcDbDatabase* database)
{
    resbuf node = sysVarNode(KyRb::kReal);
    node.value.real = value;
    return setVar(name, node, database);
}

Kcad::ErrorStatus KrxDbgUtils::setVar(const char* name, const resbuf& value, KcDbDatabase* database)
{
    if (!isVariableName(name))
        return Kcad::eInvalidInput;
    return Ky::kcedSetVar(name, &value, database) == KyRb::kNorm ? Kcad::eOk : Kcad::eInvalidInput;
}

KcDbObjectId KrxDbgUtils::getImageDict(KcDbDatabase* database, bool create)
{
    if (!database)
        database = Ky::kcdbCurDwg();
    if (!database)
        return KcDbObjectId::kNull;
    KcDbDictionary* named = nullptr;
    if (database->getNamedObjectsDictionary(named, create ? KcDb::kForWrite : KcDb::kForRead) != Kcad::eOk || !named)
        return KcDbObjectId::kNull;
    KcDbObjectId id;
    if (named->getAt(kImageDictionaryKey, id) != Kcad::eOk) {
        id.setNull();
        if (create) {
            auto* images = new KcDbDictionary();
            if (named->setAt(kImageDictionaryKey, images, id) == Kcad::eOk) {
                images->close();
            } else {
                delete images;
                id.setNull();
            }
        }
    }
    named->close();
    return id;
}

KcDbObjectId KrxDbgUtils::addImageDefine(const KyStringA& file, const char* name, KcDbDatabase* database,
                                         const char* embedFrom)
{
    // Without a name the definition is filed under the picture's title.
    const KyStringA key = name && *name ? KyStringA(name) : KyT::AnalyzeFileName(file, false);
    if (key.empty())
        return KcDbObjectId::kNull;
    const KcDbObjectId imagesId = getImageDict(database, true);
    KcDbObjectPointer<KcDbDictionary> images(imagesId, KcDb::kForWrite);
    if (images.m_openStatus != Kcad::eOk)
        return KcDbObjectId::kNull;
    KcDbObjectId id;
    if (images.m_pObject->getAt(key.c_str(), id) == Kcad::eOk)
        return id;
    auto* definition = new KcDbRasterImageDef();
    definition->setSourceFileName(file.c_str());
    if (embedFrom) {
        const std::string text = KyBase64::base64_encode_file(embedFrom);
        if (!text.empty())
            definition->setBase64String(KyStringA(text));
    }
    if (images.m_pObject->setAt(key.c_str(), definition, id) != Kcad::eOk) {
        delete definition;
        return KcDbObjectId::kNull;
    }
    definition->close();
    return id;
}

KcDbObjectId KrxDbgUtils::getLayoutId(KcDbDatabase* database, const char* name)
{
    if (!database)
        database = Ky::kcdbCurDwg();
    KcDbDictionary* layouts = nullptr;
    if (!database || !name || database->getLayoutDictionary(layouts, KcDb::kForRead) != Kcad::eOk || !layouts)
        return KcDbObjectId::kNull;
    KcDbObjectId id;
    if (layouts->getAt(name, id) != Kcad::eOk)
        id.setNull();
    layouts->close();
    return id;
}

Kcad::ErrorStatus KrxDbgUtils::addToCurrentSpace(KcDbEntity* entity, KcDbDatabase* database)
{
    if (!entity || !database)
        return Kcad::eInvalidInput;
    KcDbObjectPointer<KcDbBlockTableRecord> space(database->currentSpaceId(), KcDb::kForWrite);
    if (space.m_openStatus != Kcad::eOk)
        return Kcad::eInvalidInput;
    return space.m_pObject->appendAcDbEntity(entity);
}

Kcad::ErrorStatus KrxDbgUtils::addToCurrentSpace(KcDbEntity* entity)
{
    const KcDbHostApplicationServices* services = Ky::kcdbHostApplicationServices();
    return addToCurrentSpace(entity, services ? services->workingDatabase() : nullptr);
}

bool KrxDbgUtils::forEachEntityId(const KcDbObjectId& blockId, const std::function<void(const KcDbObjectId&)>& visit)
{
    KcDbObjectPointer<KcDbBlockTableRecord> block(blockId, KcDb::kForRead);
    if (block.m_openStatus != Kcad::eOk)
        return false;
    KcDbBlockTableRecordIterator* walk = nullptr;
    if (block.m_pObject->newIterator(walk) != Kcad::eOk || !walk)
        return false;
    std::unique_ptr<KcDbBlockTableRecordIterator> iterator(walk);
    for (; !iterator->done(); iterator->step()) {
        KcDbObjectId id;
        if (iterator->getEntityId(id) == Kcad::eOk)
            visit(id);
    }
    return true;
}

int64_t KrxDbgUtils::objIdToIdIndex(const KcDbObjectId& id)
{
    return id.isNull() ? 0 : id.asOldId();
}

KcGePoint3d KrxDbgUtils::wcsToUcs(const KcGePoint3d& point, KcDbDatabase* /*database*/)
{
    return point;
}

namespace
{
// The 32-bit indexes handed out: index i + 1 is the id value at i.
struct IdIndexTable
{
    std::mutex mutex;
    std::unordered_map<int64_t, uint32_t> indexOfValue;
    std::vector<int64_t> values;
};

IdIndexTable& idIndexTable()
{
    static IdIndexTable* table = new IdIndexTable();
    return *table;
}
} // namespace

uint32_t KrxDbgUtils::objIdToIdIndex32(const KcDbObjectId& id)
{
    if (id.isNull())
        return 0;
    IdIndexTable& table = idIndexTable();
    std::lock_guard<std::mutex> lock(table.mutex);
    const auto found = table.indexOfValue.find(id.asOldId());
    if (found != table.indexOfValue.end())
        return found->second;
    if (table.values.size() >= UINT32_MAX)
        return 0;
    table.values.push_back(id.asOldId());
    const uint32_t index = uint32_t(table.values.size());
    table.indexOfValue.emplace(id.asOldId(), index);
    return index;
}

KcDbObjectId KrxDbgUtils::IdIndexToObjId(int64_t index)
{
    int64_t value = index;
    {
        IdIndexTable& table = idIndexTable();
        std::lock_guard<std::mutex> lock(table.mutex);
        if (index > 0 && uint64_t(index) <= table.values.size())
            value = table.values[size_t(index - 1)];
    }
    KcDbObjectId id;
    if (value != 0 && KyIdList::IsRegisteredEntry(value))
        id.setFromOldId(value);
    return id;
}

int KrxDbgUtils::enameToObjId(const ads_name name, KcDbObjectId& id)
{
    id.setNull();
    if (name)
        Ky::kcdbGetObjectId(id, name);
    return 0;
}

int KrxDbgUtils::objIdToEname(const KcDbObjectId& id, ads_name name)
{
    if (!name)
        return 0;
    ads_name value;
    Ky::kcdbGetAdsName(value, id);
    name[0] = value[0];
    name[1] = value[1];
    return 0;
}

namespace
{
// Reads the object of an id the registry knows, without opening it; `read`
// is not called for any other id or an id without object.
template <class Read>
void readKnownObject(const KcDbObjectId& id, Read&& read)
{
    if (id.isNull() || !KyIdList::IsRegisteredEntry(id.asOldId()))
        return;
    const KyIdListDirectReadObject direct(id);
    if (direct.object())
        read(*direct.object());
}
} // namespace

KcDbHandle KrxDbgUtils::objIdToHandle(const KcDbObjectId& id)
{
    KcDbHandle handle;
    readKnownObject(id, [&handle](const KcDbObject& object) { object.getAcDbHandle(handle); });
    return handle;
}

KcDbDatabase* KrxDbgUtils::getObjectDatabase(const KcDbObjectId& id)
{
    KcDbDatabase* database = nullptr;
    readKnownObject(id, [&database](const KcDbObject& object) { database = object.database(); });
    return database;
}

KcDbDatabase* KrxDbgUtils::getObjectDatabase(int64_t idValue)
{
    KcDbObjectId id;
    id.setFromOldId(idValue);
    return getObjectDatabase(id);
}

KcDbObjectId KrxDbgUtils::findEntAtPoint(const KcGePoint3d& point, const resbuf* filter, double pickDistance,
                                         bool skipLocked)
{
    if (!std::isfinite(point.x) || !std::isfinite(point.y) || std::isnan(pickDistance))
        return KcDbObjectId::kNull;
    KyDocArx* doc = Ky::ActiveArxDoc();
    void* display = doc ? doc->DisplayHandle() : nullptr;
    if (!display)
        return KcDbObjectId::kNull;
    if (pickDistance < 0) {
        const Ky::KySelectionViewValues view(display);
        if (!view.get())
            return KcDbObjectId::kNull;
        pickDistance = kDefaultPickViewUnits * view.get()->VlongToDlong(1.0);
    }
    KcArray<KcDbObjectId> ids;
    {
        KrxDbgSelSet selection;
        selection.pointSelect(point, filter, pickDistance);
        selection.asArray(ids);
    }
    if (ids.isEmpty())
        return KcDbObjectId::kNull;
    if (!skipLocked)
        return ids[0];
    for (const KcDbObjectId& id : ids) {
        KcDbObjectPointer<KcDbEntity> entity(id, KcDb::kForRead);
        if (entity.m_openStatus != Kcad::eOk)
            continue;
        KcDbObjectPointer<KcDbLayerTableRecord> layer(entity.m_pObject->layerId(), KcDb::kForRead);
        if (layer.m_openStatus == Kcad::eOk && !layer.m_pObject->isLocked())
            return id;
    }
    return KcDbObjectId::kNull;
}
