// KrxDbgUtils, the static helpers of extension code (see KrxDbgUtils.h):
// typed system-variable reads and writes, the image dictionary and image
// definitions, adding entities to the current space, layers and block
// records (from a drawing file or cloned), ids as names, handles, handle
// texts and 32-bit indexes, picking an entity at a point, text boxes, the
// radial and diametric dimension set-up from a picked curve, and selecting
// one entity.
//
// A null database means the working database. Ids handed to hosts as 32-bit
// indexes come from one process-wide table that only grows, guarded by its
// mutex; an index or value read back is turned into an id only when the
// registry knows it as live, else the null id. A variable set from a long
// is refused (eInvalidInput) when it does not fit 32 bits. A cloned block
// keeps its entities' order and, without a new name, is added as an
// anonymous "*U" block.
#include "KrxDbgUtils.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "CKySysVar.h"
#include "KcDbArc.h"
#include "KcDbBlockReference.h"
#include "KcDbBlockTable.h"
#include "KcDbBlockTableRecord.h"
#include "KcDbBlockTableRecordIterator.h"
#include "KcDbCircle.h"
#include "KcDbCurve.h"
#include "KcDbDatabase.h"
#include "KcDbDimension.h"
#include "KcDbDictionary.h"
#include "KcDbDictionaryImp.h"
#include "KcDbEntity.h"
#include "KcDbExtents.h"
#include "KcDbLayerTable.h"
#include "KcDbLayerTableRecord.h"
#include "KcDbLayout.h"
#include "KcDbMText.h"
#include "KcDbMTextImp.h"
#include "KcDbSymbolTableRecord.h"
#include "KcDbText.h"
#include "KcDbTextImp.h"
#include "KcGeMatrix3d.h"
#include "KcDbHostApplicationServices.h"
#include "KcDbRasterImage.h"
#include "KcDbRasterImageDef.h"
#include "KyCommandLineFunctions.h"
#include "KyBase64.h"
#include "KyDocumentFunctions.h"
#include "KyFileUtils.h"
#include "KrxDbgSelSet.h"
#include "KyDocArx.h"
#include "KyIdList.h"
#include "KyIdListDirectObject.h"
#include "KyMathConstants.h"
#include "KySelectionSetEngine.h"
#include "KyViewData.h"
#include "KyResbufList.h"
#include "KyResbufUtils.h"

namespace
{
// Key of the image dictionary inside the named-objects dictionary. getImageDict uses it both to
// look the dictionary up and to create it.
const char kImageDictionaryKey[] = "ACAD_IMAGE_DICT";
// The default pick distance of findEntAtPoint, in view units.
constexpr double kDefaultPickViewUnits = 10.0;

// The given database, else the working database of the active document.
KcDbDatabase* givenOrWorkingDatabase(KcDbDatabase* database)
{
    if (database)
        return database;
    // Gives null when there are no host services or no working database. Callers then return their
    // failure value.
    const KcDbHostApplicationServices* services = Ky::kcdbHostApplicationServices();
    return services ? services->workingDatabase() : nullptr;
}

bool isVariableName(const char* name)
{
    // Null and empty names are refused on both the read path and the write path, before kcedGetVar
    // or kcedSetVar is called.
    return name && *name;
}

// Reads the variable into a temporary node and lets `take` copy the value
// out; `take` refuses a node whose kind it cannot hold.
template <class Take>
Kcad::ErrorStatus readSysVarNode(const char* name, KcDbDatabase* database, Take take)
{
    if (!isVariableName(name))
        return Kcad::eInvalidInput;
    // The node starts zeroed, and DeleteRbMem runs on it whether or not the read or `take`
    // succeeded.
    resbuf node{};
    // `take` runs only after a kNorm read. A failed read and a kind the caller cannot hold both
    // end as eInvalidInput, and in either case the caller's value is left untouched.
    const bool taken = Ky::kcedGetVar(name, &node, database) == KyRb::kNorm && take(node);
    Ky::DeleteRbMem(&node);
    return taken ? Kcad::eOk : Kcad::eInvalidInput;
}

bool isPointKind(const resbuf& node)
{
    // Both the 2D and the 3D point kinds are accepted, so either point getter can read a variable
    // of either kind.
    const int kind = Ky::DXFToType(node.type);
    return kind == KyRb::kPoint || kind == KyRb::k3dPoint;
}

resbuf sysVarNode(int type)
{
    // Only the type is set. Each caller fills the union member that matches that type.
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
    // Long and short kinds are accepted, and a short is widened. A real variable, for example,
    // returns eInvalidInput and leaves `value` unchanged.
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
        // Angle values are held in the same real field as reals, so both kinds are read the same
        // way.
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
        // A node of string kind whose string pointer is null reads as the empty string.
        value = node.value.string ? node.value.string : "";
        return true;
    });
}

Kcad::ErrorStatus KrxDbgUtils::setSysVar(const char* name, const char* value, KcDbDatabase* database)
{
    resbuf node = sysVarNode(KyRb::kString);
    // A null value is written as the empty string. The cast only satisfies the non-const union
    // field, because setVar takes the node as const.
    node.value.string = const_cast<char*>(value ? value : "");
    return setVar(name, node, database);
}

Kcad::ErrorStatus KrxDbgUtils::setSysVar(const char* name, const KcGePoint2d& value, KcDbDatabase* database)
{
    // A 2D point is written as a kPoint node with z set to 0.
    return setVar(name, pointNode(KyRb::kPoint, value.x, value.y, 0.0), database);
}

Kcad::ErrorStatus KrxDbgUtils::setSysVar(const char* name, const KcGePoint3d& value, KcDbDatabase* database)
{
    return setVar(name, pointNode(KyRb::k3dPoint, value.x, value.y, value.z), database);
}

Kcad::ErrorStatus KrxDbgUtils::setSysVar(const char* name, int value, KcDbDatabase* database)
{
    resbuf node = sysVarNode(KyRb::kLong);
    // An int is always written as a long-kind node.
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
    // Any status other than kNorm from kcedSetVar is reported as eInvalidInput.
    return Ky::kcedSetVar(name, &value, database) == KyRb::kNorm ? Kcad::eOk : Kcad::eInvalidInput;
}

namespace
{
// Un-erases the object of `id` when it is erased; false when it does not
// open for write.
bool uneraseObject(const KcDbObjectId& id)
{
    // An object that is not erased needs nothing done and counts as success; nothing is opened.
    if (!id.isObjectEraseSataus())
        return true;
    // The last argument true lets the erased object open, and erase(false) then un-erases it.
    KcDbObjectPointer<KcDbObject> object(id, KcDb::kForWrite, true);
    if (object.m_openStatus != Kcad::eOk)
        return false;
    return object.m_pObject->erase(false) == Kcad::eOk;
}
} // namespace

KcDbObjectId KrxDbgUtils::getImageDict(KcDbDatabase* database, bool create)
{
    // This uses the current drawing for a null database, not the working database that
    // givenOrWorkingDatabase gives.
    if (!database)
        database = Ky::kcdbCurDwg();
    if (!database)
        return KcDbObjectId::kNull;
    KcDbDictionary* named = nullptr;
    // The named-objects dictionary is opened for write only when the image dictionary may have to
    // be created.
    if (database->getNamedObjectsDictionary(named, create ? KcDb::kForWrite : KcDb::kForRead) != Kcad::eOk || !named)
        return KcDbObjectId::kNull;
    KcDbObjectId id;
    if (!create) {
        // In read mode a missing entry gives the null id, and nothing is created.
        if (named->getAt(kImageDictionaryKey, id) != Kcad::eOk)
            id.setNull();
    } else {
        // Erased entries are searched too. An erased image dictionary under the key is revived
        // rather than a second one being added under the same key.
        id = named->getDictionaryImp()->findErasedIncluded(kImageDictionaryKey);
        if (!id.isNull()) {
            if (!uneraseObject(id))
                id.setNull();
        } else {
            auto* images = new KcDbDictionary();
            // After a successful setAt the database holds the new dictionary and it is only
            // closed. After a failed one it still belongs to this function and is deleted.
            if (named->setAt(kImageDictionaryKey, images, id) == Kcad::eOk) {
                images->close();
            } else {
                delete images;
                id.setNull();
            }
        }
    }
    // The named-objects dictionary is closed on every path that opened it.
    named->close();
    return id;
}

KcDbObjectId KrxDbgUtils::addImageDefine(const KyStringA& file, const char* name, KcDbDatabase* database,
                                         const char* embedFrom)
{
    // Without a name the definition is filed under the picture's title.
    const KyStringA key = name && *name ? KyStringA(name) : KyT::AnalyzeFileName(file, false);
    // Without a name, and with no title that can be taken from the file, no definition is made.
    if (key.empty())
        return KcDbObjectId::kNull;
    // A null id here makes the open below fail, so the function returns the null id.
    const KcDbObjectId imagesId = getImageDict(database, true);
    KcDbObjectPointer<KcDbDictionary> images(imagesId, KcDb::kForWrite);
    if (images.m_openStatus != Kcad::eOk)
        return KcDbObjectId::kNull;
    // An existing definition under the key, even an erased one, is reused and revived. `file` and
    // `embedFrom` are then ignored, and the old definition keeps its own source and data.
    KcDbObjectId id = images.m_pObject->getDictionaryImp()->findErasedIncluded(key.c_str());
    if (!id.isNull())
        return uneraseObject(id) ? id : KcDbObjectId::kNull;
    auto* definition = new KcDbRasterImageDef();
    definition->setSourceFileName(file.c_str());
    if (embedFrom) {
        // The file is stored as base64 text. An empty result leaves the definition without
        // embedded data.
        const std::string text = KyBase64::base64_encode_file(embedFrom);
        if (!text.empty())
            definition->setBase64String(KyStringA(text));
    }
    // If the dictionary does not take the definition, the definition still belongs to this
    // function and is deleted.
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
    // A null name, a missing drawing or a layout dictionary that does not open all give the null
    // id.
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
    // The entity goes into the current space of the given database and is left open.
    // addToCurrentSpaceAndClose is the variant that also closes it.
    KcDbObjectPointer<KcDbBlockTableRecord> space(database->currentSpaceId(), KcDb::kForWrite);
    if (space.m_openStatus != Kcad::eOk)
        return Kcad::eInvalidInput;
    return space.m_pObject->appendAcDbEntity(entity);
}

Kcad::ErrorStatus KrxDbgUtils::addToCurrentSpace(KcDbEntity* entity)
{
    // Without a working database, the overload above refuses the null database with eInvalidInput.
    return addToCurrentSpace(entity, givenOrWorkingDatabase(nullptr));
}

bool KrxDbgUtils::forEachEntityId(const KcDbObjectId& blockId, const std::function<void(const KcDbObjectId&)>& visit)
{
    // False is returned only when the block or its iterator cannot be had. An empty block returns
    // true without calling `visit`, and an entity whose id cannot be read is skipped.
    KcDbObjectPointer<KcDbBlockTableRecord> block(blockId, KcDb::kForRead);
    if (block.m_openStatus != Kcad::eOk)
        return false;
    KcDbBlockTableRecordIterator* walk = nullptr;
    if (block.m_pObject->newIterator(walk) != Kcad::eOk || !walk)
        return false;
    // The iterator is owned here and freed on return.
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
    // The null id maps to 0; any other id gives its full 64-bit value, with no table involved.
    return id.isNull() ? 0 : id.asOldId();
}

KcGePoint3d KrxDbgUtils::wcsToUcs(const KcGePoint3d& point, KcDbDatabase* /*database*/)
{
    // The point is returned unchanged and the database is not used. ucsToWcs behaves the same way.
    return point;
}

namespace
{
// The 32-bit indexes handed out: index i + 1 is the id value at i.
struct IdIndexTable
{
    // Guards both containers. objIdToIdIndex32 and IdIndexToObjId lock it for every lookup and
    // insertion.
    std::mutex mutex;
    // Reverse lookup, so an id value seen again gets back the index it was first given.
    std::unordered_map<int64_t, uint32_t> indexOfValue;
    std::vector<int64_t> values;
};

IdIndexTable& idIndexTable()
{
    // The table is allocated on first use and never deleted, so no destructor runs for it at exit.
    static IdIndexTable* table = new IdIndexTable();
    return *table;
}
} // namespace

uint32_t KrxDbgUtils::objIdToIdIndex32(const KcDbObjectId& id)
{
    // 0 is kept for the null id; real entries start at 1.
    if (id.isNull())
        return 0;
    IdIndexTable& table = idIndexTable();
    std::lock_guard<std::mutex> lock(table.mutex);
    // The same id always gets the same index. For example, the first new id makes `values` one
    // long and gets 1, and the next new id gets 2.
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
    // An index outside 1..size is taken as a raw id value. For example, with two entries, index 2
    // reads values[1], while index 3 is used as the id value 3.
    int64_t value = index;
    {
        IdIndexTable& table = idIndexTable();
        std::lock_guard<std::mutex> lock(table.mutex);
        if (index > 0 && uint64_t(index) <= table.values.size())
            value = table.values[size_t(index - 1)];
    }
    KcDbObjectId id;
    // The lock is released before this check. A value of 0, or one the registry does not know as
    // live, gives the null id.
    if (value != 0 && KyIdList::IsRegisteredEntry(value))
        id.setFromOldId(value);
    return id;
}

int KrxDbgUtils::enameToObjId(const ads_name name, KcDbObjectId& id)
{
    // The id is nulled first, so a null or unknown name leaves it null. The result is 0 on every
    // path.
    id.setNull();
    if (name)
        Ky::kcdbGetObjectId(id, name);
    return 0;
}

int KrxDbgUtils::objIdToEname(const KcDbObjectId& id, ads_name name)
{
    // With no output buffer nothing is written, but 0 is still returned.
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
    // For a null or unregistered id `read` never runs, so callers keep their default result.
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
    // For an unknown id the handle stays default-constructed.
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
    // The raw value is not checked here; readKnownObject checks it against the registry.
    id.setFromOldId(idValue);
    return getObjectDatabase(id);
}

KcDbObjectId KrxDbgUtils::findEntAtPoint(const KcGePoint3d& point, const resbuf* filter, double pickDistance,
                                         bool skipLocked)
{
    // Only x, y and the distance are checked. A NaN distance is refused, but an infinite one is
    // allowed.
    if (!std::isfinite(point.x) || !std::isfinite(point.y) || std::isnan(pickDistance))
        return KcDbObjectId::kNull;
    KyDocArx* doc = Ky::ActiveArxDoc();
    // Picking needs the display of the active document; without one, nothing can be found.
    void* display = doc ? doc->DisplayHandle() : nullptr;
    if (!display)
        return KcDbObjectId::kNull;
    if (pickDistance < 0) {
        const Ky::KySelectionViewValues view(display);
        if (!view.get())
            return KcDbObjectId::kNull;
        // A negative distance asks for the default: 10 times the drawing length that VlongToDlong
        // gives for 1.0. If that length is 0.5, the pick distance is 5.0.
        pickDistance = kDefaultPickViewUnits * view.get()->VlongToDlong(1.0);
    }
    KcArray<KcDbObjectId> ids;
    {
        // The selection set lives only long enough to copy its ids out.
        KrxDbgSelSet selection;
        selection.pointSelect(point, filter, pickDistance);
        selection.asArray(ids);
    }
    if (ids.isEmpty())
        return KcDbObjectId::kNull;
    // Without skipLocked the first id is returned, even when its layer is locked.
    if (!skipLocked)
        return ids[0];
    // Entities that do not open are skipped, and so are entities whose layer does not open. When
    // every candidate fails, the null id is returned.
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

Kcad::ErrorStatus KrxDbgUtils::addToCurrentSpaceAndClose(KcDbEntity* entity, KcDbDatabase* database)
{
    // The entity is closed only on success. On failure it stays open and still belongs to the
    // caller, which is how drawImage can delete it.
    const Kcad::ErrorStatus status = addToCurrentSpace(entity, givenOrWorkingDatabase(database));
    if (status == Kcad::eOk)
        entity->close();
    return status;
}

KcGePoint3d KrxDbgUtils::ucsToWcs(const KcGePoint3d& point, KcDbDatabase* /*database*/)
{
    return point;
}

namespace
{
// The id of the live record `name` of the table `Table` of `database`; the
// null id when there is none or the table does not open.
template <class Table>
KcDbObjectId symbolRecordNamed(KcDbDatabase* database, const KyStringA& name)
{
    KcDbSymbolTablePointer<Table> table(database, KcDb::kForRead);
    KcDbObjectId id;
    if (table.m_openStatus != Kcad::eOk || table.m_pObject->getAt(name.c_str(), id) != Kcad::eOk)
        return KcDbObjectId::kNull;
    return id;
}
} // namespace

KcDbObjectId KrxDbgUtils::addLayer(const KyStringA& name, const KcDbObjectId& linetypeId, const KcCmColor* color,
                                   KcDbDatabase* database)
{
    // An empty name, or no database at all, gives the null id.
    database = givenOrWorkingDatabase(database);
    if (name.empty() || !database)
        return KcDbObjectId::kNull;
    const KcDbObjectId existing = symbolRecordNamed<KcDbLayerTable>(database, name);
    // An existing layer is returned as it is. The given color and linetype are not applied to it.
    if (!existing.isNull())
        return existing;
    auto* layer = new KcDbLayerTableRecord();
    // A new layer is thawed, on and unlocked. Its color is set only when one is given, and its
    // linetype only when the id is not null.
    layer->setIsFrozen(false);
    if (color)
        layer->setColor(*color);
    layer->setIsOff(false);
    layer->setIsLocked(false);
    layer->setName(name.c_str());
    if (!linetypeId.isNull())
        layer->setLinetypeObjectId(linetypeId);
    KcDbSymbolTablePointer<KcDbLayerTable> layers(database, KcDb::kForWrite);
    KcDbObjectId id;
    // A layer the table does not accept still belongs to this function and is deleted.
    if (layers.m_openStatus != Kcad::eOk || layers.m_pObject->add(id, layer) != Kcad::eOk) {
        delete layer;
        return KcDbObjectId::kNull;
    }
    layer->close();
    return id;
}

namespace
{
// Reads `file` into `scratch` by its type; false for a type the engine
// reads no drawing from, or a failed read.
bool readBlockDrawing(KcDbDatabase& scratch, const KyStringA& file, const char* text, int content)
{
    // What a DWG or DXF read of a block drawing asks of the reader.
    constexpr int kBlockDrawingReadValue = 32;
    // The reader is chosen from the file's type; only these three types are read.
    switch (KyT::GetFileType(file, nullptr)) {
    case Ky::kFileTypeKyWeb:
        // The KyWeb path ignores `text` and `content`.
        return scratch.readKyFile(file.c_str(), nullptr, nullptr) == Kcad::eOk;
    case Ky::kFileTypeDwg:
    case Ky::kFileTypeDxf:
        return scratch.readDwgFile(file.c_str(), kBlockDrawingReadValue, false, text, content, {}) == Kcad::eOk;
    default:
        return false;
    }
}
} // namespace

KcDbObjectId KrxDbgUtils::addBlockRecord(const KyStringA& file, const char* blockName, KcDbDatabase* database,
                                         const char* text, int content)
{
    database = givenOrWorkingDatabase(database);
    // Without a block name, the block is named after the file's title.
    const KyStringA name = blockName && *blockName ? KyStringA(blockName) : KyT::AnalyzeFileName(file, false);
    if (name.empty() || !database)
        return KcDbObjectId::kNull;
    // A block already named so is returned without reading the file.
    const KcDbObjectId existing = symbolRecordNamed<KcDbBlockTable>(database, name);
    if (!existing.isNull())
        return existing;
    // The scratch database is freed on every return, whether or not the read or the insert
    // succeeds.
    std::unique_ptr<KcDbDatabase> scratch(new KcDbDatabase(true, false));
    if (!readBlockDrawing(*scratch, file, text, content))
        return KcDbObjectId::kNull;
    KcDbObjectId id;
    if (database->insert(id, name.c_str(), scratch.get(), false, nullptr) != Kcad::eOk)
        return KcDbObjectId::kNull;
    return id;
}

KcDbObjectId KrxDbgUtils::cloneBlockRecord(const KcDbObjectId& blockId, const char* newName)
{
    constexpr char kAnonymousBlockName[] = "*U";
    KcDbObjectPointer<KcDbBlockTableRecord> source(blockId, KcDb::kForRead);
    // The clone is added to the block table of the source's own database, so a source with no
    // database is refused.
    if (source.m_openStatus != Kcad::eOk || !source.m_pObject->database())
        return KcDbObjectId::kNull;
    KcDbObjectId cloneId;
    {
        // This scope closes the block table before the clone is reopened for write below.
        KcDbSymbolTablePointer<KcDbBlockTable> blocks(source.m_pObject->database(), KcDb::kForWrite);
        if (blocks.m_openStatus != Kcad::eOk)
            return KcDbObjectId::kNull;
        // The record itself is cloned, its origin is copied over, and its name is replaced. A
        // clone of any other class is deleted.
        KcRxObject* made = source.m_pObject->clone();
        auto* record = KcDbBlockTableRecord::cast(made);
        if (!record) {
            delete made;
            return KcDbObjectId::kNull;
        }
        record->setOrigin(source.m_pObject->origin());
        record->setName(newName && *newName ? newName : kAnonymousBlockName);
        // A record the table does not accept is deleted here.
        if (blocks.m_pObject->add(cloneId, record) != Kcad::eOk) {
            delete record;
            return KcDbObjectId::kNull;
        }
        record->close();
    }
    KcDbObjectPointer<KcDbBlockTableRecord> target(cloneId, KcDb::kForWrite);
    KcDbBlockTableRecordIterator* walk = nullptr;
    // When the clone or the source's iterator cannot be had, the clone's id is still returned, for
    // a block with no entities.
    if (target.m_openStatus != Kcad::eOk || source.m_pObject->newIterator(walk) != Kcad::eOk || !walk)
        return cloneId;
    // Backwards is the order of appending, which the clone keeps.
    std::unique_ptr<KcDbBlockTableRecordIterator> iterator(walk);
    for (iterator->start(false); !iterator->done(); iterator->step(false)) {
        KcDbEntity* entity = nullptr;
        // Each source entity is opened for read and cloned. A copy that fails the cast or the
        // append is deleted, and the walk goes on with the next entity.
        if (iterator->getEntity(entity, KcDb::kForRead) != Kcad::eOk)
            continue;
        KcRxObject* made = entity->clone();
        KcDbEntity* copy = KcDbEntity::cast(made);
        if (!copy) {
            delete made;
        } else if (target.m_pObject->appendAcDbEntity(copy) != Kcad::eOk) {
            delete copy;
        } else {
            // Only an exact block reference, not a subclass, gets the source reference's spatial
            // filter, and only once the copy has been appended.
            if (copy->isA() == KcDbBlockReference::desc())
                static_cast<KcDbBlockReference*>(copy)->copySpatialFilter(static_cast<KcDbBlockReference*>(entity));
            copy->close();
        }
        // Every source entity that opened is closed again, whatever happened to its copy.
        entity->close();
    }
    return cloneId;
}

KyStringA KrxDbgUtils::getSymbolTableRecordName(const KcDbObjectId& id, bool includeAnonymous)
{
    if (id.isNull())
        return KyStringA();
    KcDbObjectPointer<KcDbSymbolTableRecord> record(id, KcDb::kForRead);
    // An id that does not open, or an anonymous record when includeAnonymous is false, gives the
    // empty name.
    if (record.m_openStatus != Kcad::eOk || (!includeAnonymous && record.m_pObject->isAnonymity()))
        return KyStringA();
    KyStringA name;
    record.m_pObject->getName(name);
    return name;
}

bool KrxDbgUtils::isOnLockedLayer(const KcDbEntity* entity)
{
    // A null entity counts as locked, and so does an entity whose layer does not open.
    if (!entity)
        return true;
    KcDbObjectPointer<KcDbLayerTableRecord> layer(entity->layerId(), KcDb::kForRead);
    return layer.m_openStatus != Kcad::eOk || layer.m_pObject->isLocked();
}

bool KrxDbgUtils::isOnLockedLayer(const KcDbObjectId& entityId)
{
    KcDbObjectPointer<KcDbEntity> entity(entityId, KcDb::kForRead);
    // An id that does not open as an entity also counts as locked.
    return entity.m_openStatus != Kcad::eOk || isOnLockedLayer(entity.m_pObject);
}

bool KrxDbgUtils::GetAllLayoutName(KcDbDatabase* database, std::vector<KyStringA>& names, bool includeModel)
{
    // Names are appended to whatever `names` already holds. False is returned only when no
    // database or layout dictionary is available.
    database = givenOrWorkingDatabase(database);
    KcDbDictionary* layouts = nullptr;
    if (!database || database->getLayoutDictionary(layouts, KcDb::kForRead) != Kcad::eOk || !layouts)
        return false;
    KyStringA modelName;
    bool hasModel = false;
    {
        // The iterator is freed when this scope ends, before the dictionary is closed.
        const std::unique_ptr<KcDbDictionaryIterator> entries(layouts->newIterator());
        for (; entries && !entries->done(); entries->next()) {
            KcDbObjectPointer<KcDbLayout> layout(entries->objectId(), KcDb::kForRead);
            if (layout.m_openStatus != Kcad::eOk)
                continue;
            KyStringA name;
            layout.m_pObject->getLayoutName(name);
            // The model layout is held back so it can go first. For example, with model, A and B,
            // and includeModel set, names ends as the model name, then A, then B.
            if (layout.m_pObject->IsModelSpace()) {
                modelName = name;
                hasModel = true;
            } else {
                names.push_back(name);
            }
        }
    }
    layouts->close();
    if (includeModel && hasModel)
        names.insert(names.begin(), modelName);
    return true;
}

KcDbObjectId KrxDbgUtils::drawImage(const KyStringA& file, const KcGePoint3d& corner1, const KcGePoint3d& corner2,
                                    double rotation)
{
    // The definition is filed under the file's title in the working database. An existing
    // definition of that title is reused.
    const KcDbObjectId definition = addImageDefine(file, nullptr, givenOrWorkingDatabase(nullptr));
    if (definition.isNull())
        return KcDbObjectId::kNull;
    // The origin is the lower-left of the two corners, with z forced to 0, and u and v span the
    // width and height. For example, corners (0,0) and (4,2) with rotation pi/2 give origin
    // (0,0,0), u (0,4,0) and v (-2,0,0).
    const KcGePoint3d origin(std::min(corner1.x, corner2.x), std::min(corner1.y, corner2.y), 0.0);
    const KcGeMatrix3d turn = KcGeMatrix3d::rotation(rotation, KcGeVector3d::kZAxis);
    KcGeVector3d u(std::fabs(corner2.x - corner1.x), 0.0, 0.0);
    KcGeVector3d v(0.0, std::fabs(corner2.y - corner1.y), 0.0);
    u.transformBy(turn);
    v.transformBy(turn);
    auto* image = new KcDbRasterImage();
    image->setOrientation(origin, u, v);
    image->setImageDefId(definition);
    // On failure the image was never closed, so it is deleted here. The definition stays in the
    // image dictionary.
    if (addToCurrentSpaceAndClose(image) != Kcad::eOk) {
        delete image;
        return KcDbObjectId::kNull;
    }
    return image->objectId();
}

KcDbObjectId KrxDbgUtils::drawImage(const KyStringA& /*file*/, const KcGePoint3d& /*point*/, double /*width*/,
                                    double /*height*/)
{
    return KcDbObjectId::kNull;
}

bool KrxDbgUtils::objToHandleStr(const KcDbObject* object, KyStringA& text)
{
    // For a null object, false is returned and `text` is left untouched.
    if (!object)
        return false;
    KcDbHandle handle;
    object->getAcDbHandle(handle);
    text = handle.getString();
    return true;
}

bool KrxDbgUtils::objIdToHandleStr(const KcDbObjectId& id, KyStringA& text)
{
    KcDbObjectPointer<KcDbObject> object(id, KcDb::kForRead);
    // An id that does not open gives false and leaves `text` as it was.
    return object.m_openStatus == Kcad::eOk && objToHandleStr(object.m_pObject, text);
}

Kcad::ErrorStatus KrxDbgUtils::handleStrToObjId(KcDbDatabase* database, const char* text, KcDbObjectId& id)
{
    // Only null text is refused here; the text is parsed by the handle's constructor.
    if (!text)
        return Kcad::eInvalidInput;
    return handleToObjId(database, KcDbHandle(text), id);
}

Kcad::ErrorStatus KrxDbgUtils::handleToObjId(KcDbDatabase* database, const KcDbHandle& handle, KcDbObjectId& id)
{
    database = givenOrWorkingDatabase(database);
    if (!database)
        return Kcad::eInvalidInput;
    // The database's own status is returned as it is.
    return database->getAcDbObjectId(id, false, handle);
}

int64_t KrxDbgUtils::handleToIdIndex(KcDbDatabase* database, const KcDbHandle& handle)
{
    KcDbObjectId id;
    // A handle that does not resolve gives 0, the same index as the null id.
    if (handleToObjId(database, handle, id) != Kcad::eOk)
        return 0;
    return objIdToIdIndex(id);
}

bool KrxDbgUtils::getTextBox(const char* text, double height, double widthFactor, const KcDbObjectId& textStyleId,
                             KcDbExtents& extents)
{
    // A temporary text that is never added to any database is set up with the given style and
    // size, and then measured.
    KcDbText measured;
    measured.setTextStyle(textStyleId);
    measured.setHeight(height);
    measured.setWidthFactor(widthFactor);
    measured.setTextString(text);
    return measured.getKcDbTextImp()->getTextExtents(extents, textStyleId, true, -1) == Kcad::eOk;
}

bool KrxDbgUtils::getTextEntityBox(const KcDbEntity* entity, bool textBox, KcDbExtents& extents)
{
    if (!entity)
        return false;
    // Only exact KcDbText and KcDbMText objects are measured; any other entity gives false.
    if (entity->isA() == KcDbText::desc()) {
        const auto* text = static_cast<const KcDbText*>(entity);
        return text->getKcDbTextImp()->getTextExtents(extents, text->textStyle(), false, textBox ? 1 : 0)
               == Kcad::eOk;
    }
    if (entity->isA() == KcDbMText::desc()) {
        const auto* mtext = static_cast<const KcDbMText*>(entity);
        return mtext->getKcDbMTextImp()->getGeomExtents(extents, mtext->textStyle(), textBox ? 1 : 0, true, false)
               == Kcad::eOk;
    }
    return false;
}

namespace
{
// An arc or circle read for a dimension: its centre and radius, the point of
// it closest to a pick, and the angles its extension arc spans.
struct DimensionedCurve
{
    KcGePoint3d center;
    double radius = 0.0;
    double startAngle = 0.0;
    double endAngle = 0.0;
};

// How far a text placed on a defining point is moved outwards, as a share of
// the vector from the opposite point (the centre for a radius).
constexpr double kDimensionTextNudge = 0.05;

bool readDimensionedCurve(const KcDbEntity* curve, DimensionedCurve& read)
{
    if (!curve)
        return false;
    // Angles are made increasing. For example, a start of 5.5 and an end of 0.5 become 5.5 and 0.5
    // + 2*pi, about 6.783.
    if (const KcDbArc* arc = KcDbArc::cast(curve)) {
        read.center = arc->center();
        read.radius = arc->radius();
        read.startAngle = arc->startAngle();
        read.endAngle = arc->endAngle();
        if (read.startAngle > read.endAngle)
            read.endAngle += KyMath::kTwoPi;
        return true;
    }
    // A circle spans the full turn, from 0 to 2*pi.
    if (const KcDbCircle* circle = KcDbCircle::cast(curve)) {
        read.center = circle->center();
        read.radius = circle->radius();
        read.startAngle = 0.0;
        read.endAngle = KyMath::kTwoPi;
        return true;
    }
    return false;
}

KcGePoint3d chordPointOf(const KcDbEntity* curve, const DimensionedCurve& read, const KcGePoint3d& pick)
{
    KcGePoint3d closest;
    // The cast is sound because readDimensionedCurve accepted only an arc or a circle. When no
    // closest point is found, the point at angle 0, centre + (radius, 0, 0), is used instead.
    if (static_cast<const KcDbCurve*>(curve)->getClosestPointTo(pick, closest, false) == Kcad::eOk)
        return closest;
    return read.center + KcGeVector3d(read.radius, 0.0, 0.0);
}
} // namespace

bool KrxDbgUtils::calculationRadialDimension(KcDbRadialDimension* dimension, const KcDbEntity* curve,
                                             const KcGePoint3d& pick)
{
    DimensionedCurve read;
    if (!dimension || !readDimensionedCurve(curve, read))
        return false;
    dimension->setCenter(read.center);
    const KcGePoint3d chord = chordPointOf(curve, read, pick);
    KcGePoint3d text = pick;
    dimension->setExtArcStartAngle(read.startAngle);
    dimension->setExtArcEndAngle(read.endAngle);
    // When the pick lies on the chord point, the text is moved outwards by 5% of the radius
    // vector. For example, with centre (0,0), radius 10 and a pick at (10,0), the text goes to
    // (10.5,0).
    if (text.isEqualTo(chord, KcGeContext::gTol))
        text = chord + kDimensionTextNudge * (chord - read.center);
    dimension->setChordPoint(chord);
    dimension->setTextPosition(text);
    return true;
}

bool KrxDbgUtils::calculationDiametricDimension(KcDbDiametricDimension* dimension, const KcDbEntity* curve,
                                                const KcGePoint3d& pick)
{
    DimensionedCurve read;
    if (!dimension || !readDimensionedCurve(curve, read))
        return false;
    const KcGePoint3d chord = chordPointOf(curve, read, pick);
    // The far chord point is the chord point mirrored through the centre. With centre (0,0) and
    // chord point (10,0) it is (-10,0).
    const KcGePoint3d farChord = read.center + (read.center - chord);
    KcGePoint3d text = pick;
    dimension->setExtArcStartAngle(read.startAngle);
    dimension->setExtArcEndAngle(read.endAngle);
    // A pick on either end moves the text 5% of the diameter beyond that end. In the example, a
    // pick at (10,0) puts the text at (11,0), and a pick at (-10,0) puts it at (-11,0).
    if (text.isEqualTo(chord, KcGeContext::gTol))
        text = chord + kDimensionTextNudge * (chord - farChord);
    else if (text.isEqualTo(farChord, KcGeContext::gTol))
        text = farChord + kDimensionTextNudge * (farChord - chord);
    dimension->setChordPoint(chord);
    dimension->setFarChordPoint(farChord);
    dimension->setTextPosition(text);
    return true;
}

int KrxDbgUtils::selectEnt(const char* prompt, KcDbObjectId& id, KcGePoint3d& point, const resbuf* filter,
                           bool allowLocked, bool offsetInput)
{
    ads_name name = {0, 0};
    double picked[3] = {point.x, point.y, point.z};
    // The prompt starts from the given point, and `point` takes the coordinates that come back
    // even when the pick fails. allowLocked is passed negated.
    const int result = Ky::kcedEntSel(prompt, name, picked, filter, !allowLocked, offsetInput);
    point.set(picked[0], picked[1], picked[2]);
    // A failed or cancelled pick returns its result code unchanged and leaves `id` untouched.
    if (result != KyRb::kNorm)
        return result;
    KcDbObjectId found;
    enameToObjId(name, found);
    // A picked name with no valid object id gives kNoValidEntity, and `id` is left untouched.
    if (!found.isValid())
        return kNoValidEntity;
    id = found;
    return KyRb::kNorm;
}

bool KrxDbgUtils::getNearestDistance(const KcDbObjectId& id, const KcGePoint3d& point, double& distance)
{
    KcDbObjectPointer<KcDbEntity> entity(id, KcDb::kForRead);
    if (entity.m_openStatus != Kcad::eOk)
        return false;
    // Curves are measured to their closest point.
    if (const KcDbCurve* curve = KcDbCurve::cast(entity.m_pObject)) {
        KcGePoint3d closest;
        if (curve->getClosestPointTo(point, closest, false) != Kcad::eOk)
            return false;
        distance = closest.distanceTo(point);
        return true;
    }
    // Other entities are measured to the centre of their geometric extents; for extents from
    // (0,0,0) to (4,2,0) that centre is (2,1,0). Any failure returns false and leaves `distance`
    // unchanged.
    KcDbExtents extents;
    if (entity.m_pObject->getGeomExtents(extents, true) != Kcad::eOk)
        return false;
    const KcGePoint3d middle = extents.minPoint() + 0.5 * (extents.maxPoint() - extents.minPoint());
    distance = middle.distanceTo(point);
    return true;
}
