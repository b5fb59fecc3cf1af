/*
 * Answers a host's selection queries on the manager's document as flat integer arrays and as JSON.
 * A point pick or a window or crossing rectangle finds entities through the KrxDbgUtils and
 * KrxDbgSelSet helpers, and each hit is widened to the entities that share its groups. Every id is
 * reported by its 32-bit id index, optionally paired with its layer-lock value. getGridData turns
 * one id index back into an entity, and GetGridRetData and RetDataToJsonString serialize that
 * entity's grip points. Both selection queries first make the manager's document the active one,
 * so that the lookups run against it.
 */
#include "KySelectManager.h"

#include <cmath>
#include <map>
#include <set>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "COcxDoc.h"
#include "KcDbDatabase.h"
#include "KcDbEntity.h"
#include "KcDbObjectPointer.h"
#include "KrxDbgSelSet.h"
#include "KrxDbgUtils.h"
#include "KyDocumentFunctions.h"
#include "KyLayerLock.h"

namespace
{
bool selectManagerFinite(const KcGePoint3d& point)
{
    // A NaN or infinite coordinate in any axis rejects the whole query, and `out` is left
    // untouched.
    return std::isfinite(point.x) && std::isfinite(point.y) && std::isfinite(point.z);
}

int32_t selectManagerIndexOf(const KcDbObjectId& id)
{
    return int32_t(KrxDbgUtils::objIdToIdIndex32(id));
}
} // namespace

KySelectManager::~KySelectManager() = default;

void KySelectManager::IntelliSelect_Point(const KcGePoint3d& point, std::vector<int32_t>& out, double tolerance)
{
    // With no document, a non-finite point or a non-finite tolerance, `out` is left unchanged.
    if (!m_doc || !selectManagerFinite(point) || std::isnan(tolerance) || std::isinf(tolerance))
        return;
    Ky::SetActiveDoc(m_doc);
    const KcDbObjectId picked = KrxDbgUtils::findEntAtPoint(point, nullptr, tolerance, false);
    if (picked.isNull())
        return;
    // The set is seeded with the pick so that it is reported even when it belongs to no group, and
    // the set removes duplicate group members.
    std::set<KcDbObjectId> ids{picked};
    std::set<KyStringA> groups;
    m_doc->DataBase().getEntitiesInTheGroup(picked, ids, &groups, true);
    // Results are written as pairs: a pick in a group of three entities adds six ints, in the
    // order index, lock, index, lock, index, lock.
    for (const KcDbObjectId& id : ids) {
        out.push_back(selectManagerIndexOf(id));
        out.push_back(Ky::GetEntityLayerLockValue(id));
    }
}

void KySelectManager::IntelliSelect_RangeSelect(const KcGePoint3d& corner1, const KcGePoint3d& corner2,
                                                int32_t flags, std::vector<int32_t>& out)
{
    if (!m_doc || !selectManagerFinite(corner1) || !selectManagerFinite(corner2))
        return;
    // A host may ask a control that is not the active one.
    Ky::SetActiveDoc(m_doc);
    KrxDbgSelSet selection;
    // The flag bit chooses a window selection (entities wholly inside) over a crossing selection.
    if (flags & kRangeWindowMask)
        selection.windowSelect(corner1, corner2);
    else
        selection.crossingSelect(corner1, corner2);
    KcArray<KcDbObjectId> selected;
    selection.asArray(selected);

    const bool withLockFlag = (flags & kRangeWithLockFlag) != 0;
    // Keying by id removes the duplicate when an entity is reached both directly and through a
    // group; emplace keeps the first lock value seen.
    std::map<KcDbObjectId, int> locked;
    std::set<KyStringA> groups;
    KcDbDatabase& database = m_doc->DataBase();
    for (int32_t i = 0; i < selected.length(); ++i) {
        const KcDbObjectId& id = selected[i];
        const int lockValue = Ky::GetEntityLayerLockValue(id);
        // A hit with lock value 1 is dropped unless the caller asked for lock flags; in that case
        // it is kept, and its flag tells the host it is locked.
        if (!withLockFlag && lockValue == 1)
            continue;
        locked.emplace(id, lockValue);
        // Only the first kRangeGroupExpansionLimit positions of the selection array expand their
        // groups, and locked hits that were skipped still use up positions.
        if (i >= kRangeGroupExpansionLimit)
            continue;
        std::set<KcDbObjectId> members;
        database.getEntitiesInTheGroup(id, members, &groups, true);
        // Group members are added with their own lock value and do not pass through the lock
        // filter above.
        for (const KcDbObjectId& member : members)
            locked.emplace(member, Ky::GetEntityLayerLockValue(member));
    }
    // Output is ordered by id, not by selection order, and each entry writes one int, or two when
    // withLockFlag is set.
    for (const auto& entry : locked) {
        out.push_back(selectManagerIndexOf(entry.first));
        if (withLockFlag)
            out.push_back(entry.second);
    }
}

std::string KySelectManager::getGridData(int32_t idIndex)
{
    // An id index of zero or less never names an entity.
    if (idIndex <= 0)
        return std::string();
    const KcDbObjectId id = KrxDbgUtils::IdIndexToObjId(idIndex);
    if (id.isNull())
        return std::string();
    stuRetData result;
    GetGridRetData(result, id);
    // If the entity fails to open, the result stays empty, and the caller gets an empty string
    // instead of JSON with no entities.
    return result.vecEntityData.empty() ? std::string() : RetDataToJsonString(result);
}

void KySelectManager::GetGridRetData(stuRetData& result, const KcDbObjectId& id)
{
    KcDbObjectPointer<KcDbEntity> entity(id, KcDb::kForRead);
    if (entity.m_openStatus != Kcad::eOk)
        return;
    stuEntityData record;
    record.lIdIndex = selectManagerIndexOf(id);
    KcArray<KcGePoint3d> points;
    KcArray<int> snapModes;
    KcArray<int> geomIds;
    // Grips are numbered by their position; if getGripPoints fails, the entity is still recorded,
    // with an empty vecGrip.
    if (entity.m_pObject->getGripPoints(points, snapModes, geomIds) == Kcad::eOk)
        for (int32_t i = 0; i < points.length(); ++i)
            record.vecGrip.push_back({i, points[i]});
    result.vecEntityData.push_back(std::move(record));
}

std::string KySelectManager::RetDataToJsonString(const stuRetData& result)
{
    // The output has this shape:
    // {"vecEntityData":[{"lIdIndex":7,"vecGrip":[{"iIndex":0,"ptx":1,"pty":2,"ptz":0}]}]}.
    rapidjson::Document json(rapidjson::kObjectType);
    rapidjson::Document::AllocatorType& allocator = json.GetAllocator();
    rapidjson::Value entities(rapidjson::kArrayType);
    for (const stuEntityData& record : result.vecEntityData) {
        rapidjson::Value entity(rapidjson::kObjectType);
        entity.AddMember("lIdIndex", record.lIdIndex, allocator);
        rapidjson::Value grips(rapidjson::kArrayType);
        for (const stuGrip& grip : record.vecGrip) {
            rapidjson::Value value(rapidjson::kObjectType);
            value.AddMember("iIndex", grip.iIndex, allocator);
            value.AddMember("ptx", grip.pt.x, allocator);
            value.AddMember("pty", grip.pt.y, allocator);
            value.AddMember("ptz", grip.pt.z, allocator);
            // rapidjson's PushBack and AddMember move the value and leave the local null, so each
            // iteration builds a fresh one.
            grips.PushBack(value, allocator);
        }
        entity.AddMember("vecGrip", grips, allocator);
        entities.PushBack(entity, allocator);
    }
    json.AddMember("vecEntityData", entities, allocator);
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    json.Accept(writer);
    return std::string(buffer.GetString(), buffer.GetSize());
}
