// The drawing comparison's driver (KyCompareImp): Do walks the entities of
// the compared database, looks for an equal entity near each in the control's
// drawing (a crossing selection over its widened extents; over the whole
// drawing again for a spline), classifies one without a match against the
// entity with its handle (modified or erased), and lists the control's
// entities that nothing matched as added. The rules that decide equality are
// in KyCompareRules.cpp, the coloured display of a result in
// KyCompareRegenDisplay.cpp.
// Invariants: both databases are only read. With a transform, a clone of the
// compared entity is moved into the control's drawing and its marker moved
// back, so markers stay in the compared database's coordinates except for
// added entities. The selections run in the current control's drawing, so Do
// makes the control current and leaves it so. The progress and status-bar
// calls are kept for the host but do nothing. The host's thread only.
#include "KyCompareImp.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>

#include "KcDbArc.h"
#include "KcDbBlockReference.h"
#include "KcDbBlockTable.h"
#include "KcDbBlockTableRecord.h"
#include "KcDbCircle.h"
#include "KcDbCurve.h"
#include "KcDbDatabase.h"
#include "KcDbDimension.h"
#include "KcDbEllipse.h"
#include "KcDbExtents.h"
#include "KcDbHandle.h"
#include "KcDbHatch.h"
#include "KcDbHostApplicationServices.h"
#include "KcDbLayerTableRecord.h"
#include "KcDbLine.h"
#include "KcDbLinetypeTableRecord.h"
#include "KcDbMText.h"
#include "KcDbMTextImp.h"
#include "KcDbObjectPointer.h"
#include "KcDbPoint.h"
#include "KcDbPolyline.h"
#include "KcDbSpline.h"
#include "KcDbText.h"
#include "KcDbTextStyleTableRecord.h"
#include "KcGeMatrix3d.h"
#include "KcGeTol.h"
#include "KernelData.h"
#include "KrxDbgSelSet.h"
#include "KrxDbgUtils.h"
#include "KyCompareRegenDisplay.h"
#include "KyDatabaseBound.h"
#include "KyDebugText.h"
#include "KyDraw.h"
#include "KyOcxObject.h"
#include "platform/KyPlatformFiles.h"

namespace
{
// The entity opened for read through `id`, or null.
using ReadEntity = KcDbObjectPointer<KcDbEntity>;

// Any status other than eOk counts as no extents, which keeps the entity out of comparison
// (IsCompare) and out of marker placement (getPostion).
bool extentsOf(const KcDbEntity* entity, KcDbExtents& extents)
{
    return entity->getGeomExtents(extents, true) == Kcad::eOk;
}

// Centre of the extents; a dimension's text position.
KcGePoint3d markerOf(const KcDbEntity* entity, const KcDbExtents& extents)
{
    // A dimension is marked at its text, not at its extents centre. Example: extents
    // (0,0,0)-(10,4,0) give the marker (5,2,0).
    if (const KcDbDimension* dimension = KcDbDimension::cast(entity))
        return dimension->textPosition();
    const KcGePoint3d low = extents.minPoint();
    const KcGePoint3d high = extents.maxPoint();
    return KcGePoint3d((low.x + high.x) / 2, (low.y + high.y) / 2, (low.z + high.z) / 2);
}

// The classes whose entities are compared.
bool isCompared(const KcRxClass* cls)
{
    // Classes are matched by identity against isA, so a subclass of a listed class is not
    // compared.
    const KcRxClass* compared[] = {KcDbLine::desc(),   KcDbPolyline::desc(), KcDbArc::desc(),
                                   KcDbCircle::desc(), KcDbEllipse::desc(),  KcDbBlockReference::desc(),
                                   KcDbPoint::desc(),  KcDbSpline::desc(), KcDbText::desc(),     KcDbMText::desc(), KcDbHatch::desc(),
                                   KcDbRotatedDimension::desc(), KcDbAlignedDimension::desc(),
                                   KcDbRadialDimension::desc(), KcDbDiametricDimension::desc(),
                                   KcDb2LineAngularDimension::desc()};
    for (const KcRxClass* one : compared)
        if (cls == one)
            return true;
    return false;
}

KcDbObjectId idOfHandle(KcDbDatabase* database, const KcDbEntity* entity)
{
    KcDbObjectId id;
    KcDbHandle handle;
    // Null when there is no database, when the entity has no handle, when the handle is unknown in
    // the database or when the object there is erased.
    if (!database || entity->getAcDbHandle(handle) != Kcad::eOk)
        return id;
    // An erased entity no longer stands for its handle.
    if (database->getAcDbObjectId(id, false, handle) != Kcad::eOk || id.isObjectEraseSataus())
        id.setNull();
    return id;
}

// An entity transformed into the current drawing's coordinates, owned.
std::unique_ptr<KcDbEntity> transformedClone(const KcDbEntity* entity, const KcGeMatrix3d& transform)
{
    // Null when cloning gives no entity or the transform fails; callers then compare the
    // untransformed original.
    std::unique_ptr<KcDbEntity> copy(KcDbEntity::cast(entity->clone()));
    if (copy && copy->transformBy(transform) != Kcad::eOk)
        copy.reset();
    return copy;
}

// Makes the control current for the duration and the previous one current
// again afterwards.
class CurrentControlScope
{
public:
    // Records the control that was current before switching; on destruction it restores that
    // control only if there was one, otherwise the new control stays current.
    explicit CurrentControlScope(KyOcxObject* control) : m_previous(KyDraw::GetCurOcxHandle())
    {
        KyDraw::SetCurOcxHandle(control);
    }
    ~CurrentControlScope()
    {
        if (m_previous)
            KyDraw::SetCurOcxHandle(m_previous);
    }
    CurrentControlScope(const CurrentControlScope&) = delete;
    CurrentControlScope& operator=(const CurrentControlScope&) = delete;

private:
    KyOcxObject* m_previous;
};
} // namespace

// Progress is shown only for more than 50 entities, and the position is set every count / 70
// entities. Example: with 700 entities it is set on every 10th.
const int KyCompareImp::s_progressThreshold = 50;
const int KyCompareImp::s_progressDivisor = 70;

bool KyCompareImp::Do(KyOcxObject* control, KcDbDatabase* compareDb, KcArray<KcGePoint3d>* points, resbuf* filter,
                      KcGeMatrix3d* transform)
{
    // Only the pointer is kept, so the matrix must stay alive for the whole of Do, which reads it
    // in EntityIsModify and GetDetailedModifyInfo.
    m_transform = transform;
    m_differentIds.clear();
    m_differenceData.clear();
    // The results are cleared before the arguments are checked, so a rejected call leaves them
    // empty. Comparing a database with itself is refused.
    if (!control || !compareDb)
        return false;
    KcDbDatabase* currentDb = control->getDatabase();
    if (currentDb == compareDb)
        return false;
    m_ocx = control;
    m_compareDb = compareDb;

    KcArray<KcDbObjectId> compared;
    // A filter that cannot be built, or no entities to compare, is not a failure: Do returns true
    // with empty results.
    if (!GetCompareEntity(compareDb, compared, filter))
        return true;
    const int count = compared.length();
    const bool progress = count > s_progressThreshold;
    const int step = count > s_progressDivisor ? count / s_progressDivisor : 1;
    if (progress) {
        ShowProgressBar(1);
        SetProgressBarText("Compare");
        SetProgressBarRange(count);
    }

    // Made current without being restored, because the crossing selections in EntityIsModify run
    // in the current control's drawing.
    KyDraw::SetCurOcxHandle(control);
    // A window is used only for exactly two points; otherwise lower and upper are the origin and
    // are ignored.
    const bool useWindow = points && points->length() == 2;
    const KcGePoint3d lower = useWindow ? (*points)[0] : KcGePoint3d::kOrigin;
    const KcGePoint3d upper = useWindow ? (*points)[1] : KcGePoint3d::kOrigin;

    std::set<KcDbObjectId> matched;
    for (int i = 0; i < count; ++i) {
        if (progress && i % step == 0)
            SetProgressBarPos(i);
        ReadEntity entity(compared[i], KcDb::kForRead);
        if (entity.m_openStatus != Kcad::eOk || !IsCompare(entity.m_pObject, lower, upper, useWindow))
            continue;
        KcGePoint3d pos;
        InfoType type = kNoDifference;
        KcDbObjectId matchId;
        // First a crossing search near the entity; a spline that still differs gets a second
        // search over the whole drawing.
        bool differs = EntityIsModify(entity.m_pObject, pos, type, matchId, filter, false);
        if (differs && entity.m_pObject->isKindOf(KcDbSpline::desc()))
            differs = EntityIsModify(entity.m_pObject, pos, type, matchId, filter, true);
        if (differs) {
            // For a curve the marker moves to the point on the curve nearest the extents centre.
            if (const KcDbCurve* curve = KcDbCurve::cast(entity.m_pObject)) {
                KcGePoint3d closest;
                if (curve->getClosestPointTo(pos, closest, false) == Kcad::eOk)
                    pos = closest;
            }
            KcDbObjectId currentId;
            // Classified against the entity with the same handle; kNoDifference from that step
            // records nothing, even though no nearby match was found.
            const InfoType outcome = GetDetailedModifyInfo(entity.m_pObject, currentDb, currentId);
            if (outcome != kNoDifference)
                record(compared[i], pos, outcome, currentId, compared[i]);
        }
        // The handle twin is marked matched whether or not it differed, so it is never listed as
        // added; a compared entity without a live twin is only logged.
        const KcDbObjectId twin = idOfHandle(currentDb, entity.m_pObject);
        if (!twin.isNull())
            matched.insert(twin);
        else
            KyT::Bug("object erase");
        // A match found by the nearby search is kept out of the added list too.
        if (!differs && !matchId.isNull())
            matched.insert(matchId);
    }

    KcArray<KcDbObjectId> current;
    // Without a window the current entities are selected over the whole drawing's widened bounds.
    GetCurrentCompareEntity(control, current, useWindow ? points : nullptr, filter);
    for (int32_t i = 0; i < current.length(); ++i) {
        const KcDbObjectId& id = current[i];
        if (matched.count(id))
            continue;
        ReadEntity entity(id, KcDb::kForRead);
        // The same visibility, layer and window checks as on the compared side.
        if (entity.m_openStatus != Kcad::eOk || !IsCompare(entity.m_pObject, lower, upper, useWindow))
            continue;
        KcGePoint3d pos;
        if (!getPostion(entity.m_pObject, pos))
            continue;
        // An added entity is its own key and its own current id, with a null compared id, and its
        // marker stays in the control's coordinates.
        record(id, pos, kAdded, id, KcDbObjectId());
    }
    if (progress)
        RestoreStatusBar();
    return true;
}

KcGePoint3d KyCompareImp::GetPos(const KcDbObjectId& id) const
{
    const auto found = m_differenceData.find(id);
    // An id with no recorded difference gives the origin.
    return found == m_differenceData.end() ? KcGePoint3d::kOrigin : found->second.pos;
}

bool KyCompareImp::IsErase(const KcDbObjectId& id) const
{
    // True only for ids recorded as erased.
    const auto found = m_differenceData.find(id);
    return found != m_differenceData.end() && found->second.type == kErased;
}

bool KyCompareImp::IsCompare(KcDbEntity* entity, const KcGePoint3d& lower, const KcGePoint3d& upper, bool useWindow)
{
    // Invisible entities and entities on an off or frozen layer are skipped; a layer that cannot
    // be opened does not exclude the entity.
    if (!entity || entity->visibility() == KcDb::kInvisible)
        return false;
    {
        KcDbObjectPointer<KcDbLayerTableRecord> layer(entity->layerId(), KcDb::kForRead);
        if (layer.m_openStatus == Kcad::eOk && (layer.m_pObject->isOff() || layer.m_pObject->isFrozen()))
            return false;
    }
    KcDbExtents extents;
    if (!extentsOf(entity, extents))
        return false;
    if (!useWindow)
        return true;
    const KcGePoint3d low = extents.minPoint();
    const KcGePoint3d high = extents.maxPoint();
    // Extents must overlap the window, edges included, with lower as the low corner and upper as
    // the high one. Example: window (0,0)-(10,10) and extents (10,2)-(12,4) touch at x = 10, so
    // the entity is compared.
    return !(low.x > upper.x || lower.x > high.x || low.y > upper.y || lower.y > high.y);
}

bool KyCompareImp::RegenDisplay(const char* colorsJson)
{
    if (!m_ocx || !m_compareDb)
        return false;
    // False until Do has stored a control and a compared database.
    KyCompareRegenDisplay display(this);
    display.setDisplayColor(colorsJson);
    return display.Regen();
}

void KyCompareImp::DrawFlag(double /*size*/, bool /*erase*/) {}

bool KyCompareImp::GetCompareEntity(KcDbDatabase* database, KcArray<KcDbObjectId>& ids, const resbuf* filter)
{
    KrxDbgSelSetFilter passes;
    // A filter that cannot be initialised yields no entities.
    if (!passes.Init(filter))
        return false;
    // Only model space is walked; true only when the walk succeeded and found at least one entity.
    const bool walked = KrxDbgUtils::forEachEntityId(database->modelSpace(), [&](const KcDbObjectId& id) {
        if (passes.IsTure(id))
            ids.append(id);
    });
    return walked && !ids.isEmpty();
}

bool KyCompareImp::GetCurrentCompareEntity(KyOcxObject* control, KcArray<KcDbObjectId>& ids,
                                           const KcArray<KcGePoint3d>* points, const resbuf* filter)
{
    KcDbDatabase* database = control ? control->getDatabase() : nullptr;
    if (!database)
        return false;
    // The selection runs in this control's drawing; the scope restores the previously current
    // control afterwards.
    CurrentControlScope active(control);
    KrxDbgSelSet selection;
    // Two points select by crossing window and more than two by crossing polygon. Otherwise the
    // bounds of the current space are used, widened on each side by ViewLongToDocCoord(control,
    // 2).
    if (points && points->length() == 2) {
        selection.crossingSelect((*points)[0], (*points)[1], filter);
    } else if (points && points->length() > 2) {
        selection.crossingPolygonSelect(*points, filter);
    } else {
        double minX, minY, minZ, maxX, maxY, maxZ;
        if (!Ky::GetKcDbDatabaseBound(database, minX, minY, minZ, maxX, maxY, maxZ, database->currentSpaceId()))
            return false;
        const double margin = KyDraw::ViewLongToDocCoord(control, 2);
        selection.crossingSelect(KcGePoint3d(minX - margin, minY - margin, 0),
                                 KcGePoint3d(maxX + margin, maxY + margin, 0), filter);
    }
    // True only when something was selected.
    selection.asArray(ids);
    return !ids.isEmpty();
}

bool KyCompareImp::EntityIsModify(KcDbEntity* entity, KcGePoint3d& pos, InfoType& type, KcDbObjectId& matchId,
                                  const resbuf* filter, bool fullSearch)
{
    // Entities of other classes are neither compared nor reported as differing; type says why.
    if (!isCompared(entity->isA())) {
        type = kTypeNotCompared;
        return false;
    }
    KcDbExtents extents;
    if (!extentsOf(entity, extents)) {
        type = kNoExtents;
        return false;
    }
    // When a transform is given, the marker and the extents move into the control's coordinates
    // before the search box is built.
    pos = markerOf(entity, extents);
    KcGePoint3d low = extents.minPoint();
    KcGePoint3d high = extents.maxPoint();
    if (m_transform) {
        pos.transformBy(*m_transform);
        low.transformBy(*m_transform);
        high.transformBy(*m_transform);
    }
    // The margin is a tenth of the extents' diagonal, at least 0.1, and an axis narrower than 2
    // gets it twice. Example: a line (0,0)-(10,0) has diagonal 10 and margin 1, so x runs -1..11
    // and, since its y width is 0, y runs -2..2.
    const double margin = std::max(0.1, 0.1 * low.distanceTo(high));
    if (std::fabs(high.x - low.x) < 2.0) {
        low.x -= margin;
        high.x += margin;
    }
    low.x -= margin;
    high.x += margin;
    if (std::fabs(high.y - low.y) < 2.0) {
        low.y -= margin;
        high.y += margin;
    }
    low.y -= margin;
    high.y += margin;
    low = KrxDbgUtils::wcsToUcs(low, nullptr);
    high = KrxDbgUtils::wcsToUcs(high, nullptr);

    KrxDbgSelSet selection;
    if (fullSearch)
        selection.allSelect(filter);
    else
        selection.crossingSelect(low, high, filter);
    KcArray<KcDbObjectId> candidates;
    selection.asArray(candidates);
    // A difference is marked in the compared database's coordinates.
    auto differs = [&]() {
        if (m_transform) {
            KcGeMatrix3d back = *m_transform;
            back.invert();
            pos.transformBy(back);
        }
        return true;
    };
    // Stays kNoCounterpart unless CompareEntity changes it.
    type = kNoCounterpart;
    if (candidates.isEmpty())
        return differs();
    // The clone is what gets transformed, so the compared entity itself is not modified.
    std::unique_ptr<KcDbEntity> copy = m_transform ? transformedClone(entity, *m_transform) : nullptr;
    KcDbEntity* left = copy ? copy.get() : entity;
    for (int32_t i = 0; i < candidates.length(); ++i) {
        // CompareEntity returns false for an equal candidate; the first such candidate is the
        // match, and pos is not moved back since nothing is reported.
        if (!CompareEntity(left, candidates[i], type, pos)) {
            matchId = candidates[i];
            return false;
        }
    }
    return differs();
}

KyCompareImp::InfoType KyCompareImp::GetDetailedModifyInfo(KcDbEntity* entity, KcDbDatabase* currentDb,
                                                           KcDbObjectId& currentId)
{
    // No live entity with the same handle means the entity was erased.
    const KcDbObjectId twin = idOfHandle(currentDb, entity);
    if (twin.isNull())
        return kErased;
    std::unique_ptr<KcDbEntity> copy = m_transform ? transformedClone(entity, *m_transform) : nullptr;
    KcDbEntity* left = copy ? copy.get() : entity;
    InfoType type = kPending;
    KcGePoint3d discarded;
    // Only the type CompareEntity leaves matters: kPending is returned as it stands if
    // CompareEntity does not change it, and the position it writes is dropped.
    CompareEntity(left, twin, type, discarded);
    if (type == kNoCounterpart)
        return kErased;
    // currentId is set only when the twin exists and has a counterpart.
    currentId = twin;
    return type;
}

bool KyCompareImp::getPostion(KcDbEntity* entity, KcGePoint3d& pos)
{
    KcDbExtents extents;
    if (!extentsOf(entity, extents))
        return false;
    // The same marker rule as for compared entities but with no transform, so added markers are in
    // the control's coordinates.
    pos = markerOf(entity, extents);
    return true;
}

KcDbObjectId KyCompareImp::GetBlkRecId(const KyStringA& path, const char* blockName, KcDbDatabase* database)
{
    // A block already present under that name is reused; only otherwise is the file read and
    // inserted. Any failure gives a null id.
    if (!database)
        return KcDbObjectId();
    {
        KcDbObjectPointer<KcDbBlockTable> table(database->blockTableId(), KcDb::kForRead);
        KcDbObjectId existing;
        if (table.m_openStatus == Kcad::eOk && table.m_pObject->getAt(blockName, existing) == Kcad::eOk)
            return existing;
    }
    const std::string resolved = KyPlatform::ResolvePathIgnoringCase(path);
    // The source database is owned here and deleted when the function returns.
    std::unique_ptr<KcDbDatabase> source(new KcDbDatabase(false, true));
    if (source->readDwgFile(resolved.c_str(), 64, false, nullptr, 0x301C0, nullptr) != Kcad::eOk)
        return KcDbObjectId();
    KcDbObjectId blockId;
    if (database->insert(blockId, blockName, source.get(), false, nullptr) != Kcad::eOk)
        return KcDbObjectId();
    return blockId;
}

namespace
{
KyStringA markerPath(const char* fileName)
{
    KyStringA path = Ky::GetDllPath() ? Ky::GetDllPath() : "";
    if (!path.empty() && path.back() != '/')
        path += '/';
    return path + "blk/" + fileName;
}

KcDbDatabase* workingDatabase()
{
    KcDbHostApplicationServices* services = Ky::kcdbHostApplicationServices();
    return services ? services->workingDatabase() : nullptr;
}
} // namespace

KcDbObjectId KyCompareImp::GetFlagBlockRecId()
{
    // The marker blocks are looked up or inserted in the host services' working database; with no
    // services the database is null and GetBlkRecId returns a null id.
    return GetBlkRecId(markerPath("ErrorFlag.dwg"), "KyCompareDrawFlag", workingDatabase());
}

KcDbObjectId KyCompareImp::GetEraseFlagBlockRecId()
{
    return GetBlkRecId(markerPath("ErrorFlagErase.dwg"), "KyCompareDrawFlagErase", workingDatabase());
}

KcDbObjectId KyCompareImp::GetNewFlagBlockRecId()
{
    return GetBlkRecId(markerPath("ErrorFlagAdd.dwg"), "KyCompareDrawFlagAdd", workingDatabase());
}

void KyCompareImp::ShowProgressBar(int /*show*/) {}

void KyCompareImp::SetProgressBarText(const char* /*text*/) {}

// The progress calls ignore their arguments; each only makes the compare control current again.
void KyCompareImp::SetProgressBarRange(int /*range*/)
{
    switchControlBack();
}

void KyCompareImp::SetProgressBarPos(int /*pos*/)
{
    switchControlBack();
}

void KyCompareImp::RestoreStatusBar()
{
    switchControlBack();
}

void KyCompareImp::switchControlBack()
{
    // The scope makes m_ocx current and, being destroyed at once, restores the previous control
    // straight away when one was current; with none before, m_ocx stays current.
    if (m_ocx)
        CurrentControlScope current(m_ocx);
}

void KyCompareImp::record(const KcDbObjectId& key, const KcGePoint3d& pos, InfoType type, const KcDbObjectId& curId,
                          const KcDbObjectId& cmpId)
{
    // The key is appended to the ordered list and inserted in the map; for a key already present,
    // emplace keeps the existing entry while push_back appends the key again.
    m_differentIds.push_back(key);
    m_differenceData.emplace(key, stuCompareData{pos, type, curId, cmpId});
}
