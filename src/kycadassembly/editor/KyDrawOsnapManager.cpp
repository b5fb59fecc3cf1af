// KyDrawOsnapManager, the object snap of a document (see
// KyDrawOsnapManager.h for the modes, aperture and bands): gathering
// candidates from the view's store of graphic units (searchDisplay), the
// selection over them (GetOsnapDataForEntity, GetOsmodePoint), the
// intersections of two curves, and the temporary copies of curves nested in
// blocks or drawn by instancing. The jig's worker that calls it lives in
// KcEdJigOsnapThread.cpp, the host's in host/KyThreadOsnapTask.cpp.
//
// Units are copied under the store's lock and used after it; a copy of a
// nested or instanced curve, transformed into the world, belongs to the
// caller that asked for it. Each pass makes at most a fixed number of
// records and stops when the caller cancels. A cursor that is not finite
// finds nothing, as it would widen the store's query to the whole pane.
// The manager keeps no lock: one call at a time per manager.
#include "KyDrawOsnapManager.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "COcxDoc.h"
#include "KcDbArc.h"
#include "KcDbBlockReference.h"
#include "KcDbCircle.h"
#include "KcDbCurve.h"
#include "KcDbEllipse.h"
#include "KcDbLine.h"
#include "KcDbObjectPointer.h"
#include "KcDbPoint.h"
#include "KcDbPolyline.h"
#include "KyArxScopeGuards.h"
#include "KyDisplay.h"
#include "KyIdListDirectObject.h"
#include "KyLayoutViewport.h"
#include "KySubEntityIdArray.h"
#include "KyViewArx.h"
#include "KyViewData.h"
#include "SpaceData.h"

namespace
{
// A result counts when its distance is at least this.
constexpr double kOsnapFoundDistance = -1e-7;
// Each pass of the gathering makes at most this many records.
constexpr int kOsnapMostRecordsPerPass = 21;
// Graphic units of this kind count as instanced blocks. The first pass leaves them out of its
// record count and skips those whose top-level id is a block reference. The second pass queries
// only this kind.
constexpr uint32_t kOsnapInstanceKind = SpaceData::kSelectLine;

// Distance in the XY plane only. The z of the candidate is ignored, so a point above or below the
// cursor is as near as its projection.
double osnapXYDistance(const KcGePoint3d& p, const KcGePoint2d& q)
{
    return std::hypot(p.x - q.x, p.y - q.y);
}

// Needs an exact class match through isA, so derived classes do not count. It is false when either
// pointer is null.
bool osnapIsExactly(const KcRxObject* object, KcRxClass* cls)
{
    return object && cls && object->isA() == cls;
}

// The curves a snap looks into inside blocks; a point entity is a nested
// snap candidate only outside jigs.
bool osnapIsNestedSnapClass(const KcRxObject* object, bool withPoints)
{
    return osnapIsExactly(object, KcDbLine::desc()) || osnapIsExactly(object, KcDbCircle::desc()) ||
           osnapIsExactly(object, KcDbArc::desc()) || osnapIsExactly(object, KcDbEllipse::desc()) ||
           osnapIsExactly(object, KcDbPolyline::desc()) || (withPoints && osnapIsExactly(object, KcDbPoint::desc()));
}

// Rebuilds an object id from the raw 64-bit value that the store's units and decoded paths hold.
KcDbObjectId osnapIdOf(int64_t raw)
{
    KcDbObjectId id;
    id.setFromOldId(raw);
    return id;
}

// A copy of the entity `raw` of one of the snap classes transformed by the
// block references of `path` [1, count); null when one of them is no
// block reference. The caller deletes it.
KcDbEntity* osnapNestedCopy(const int64_t* path, int count, bool withPoints)
{
    // An empty path has no entity to copy.
    if (!path || count < 1)
        return nullptr;
    // path[0] is the innermost entity itself. The remaining entries are the block references that
    // enclose it, innermost first, as in the path layout of stuOsnapUnitCopy.
    KcDbObjectPointer<KcDbEntity> entity(osnapIdOf(path[0]), KcDb::kForRead);
    if (entity.m_openStatus != Kcad::eOk || !osnapIsNestedSnapClass(entity.m_pObject, withPoints))
        return nullptr;
    // The clone is held by a unique_ptr, so every early return below deletes it. Only the final
    // release hands it to the caller.
    std::unique_ptr<KcDbEntity> copy(KcDbEntity::cast(entity.m_pObject->clone()));
    if (!copy)
        return nullptr;
    // Applying references from the innermost outward carries the copy outward. For example, path
    // {line, R1, R2} applies R1's transform, then R2's, which leaves the line in the space that
    // owns R2.
    for (int i = 1; i < count; ++i) {
        KcDbObjectPointer<KcDbBlockReference> reference(osnapIdOf(path[i]), KcDb::kForRead);
        // If a path element cannot be opened as a block reference, the copy is abandoned rather
        // than returned half-transformed.
        if (reference.m_openStatus != Kcad::eOk)
            return nullptr;
        copy->transformBy(reference.m_pObject->blockTransform(false));
    }
    return copy.release();
}

// This is the instanced counterpart of osnapNestedCopy. The whole transform arrives as one matrix,
// and point entities are never accepted. The caller owns the result.
KcDbEntity* osnapInstanceCopy(const KcDbObjectId& id, const KcGeMatrix3d& matrix)
{
    if (id.isNull())
        return nullptr;
    KcDbObjectPointer<KcDbEntity> entity(id, KcDb::kForRead);
    if (entity.m_openStatus != Kcad::eOk || !osnapIsNestedSnapClass(entity.m_pObject, false))
        return nullptr;
    std::unique_ptr<KcDbEntity> copy(KcDbEntity::cast(entity.m_pObject->clone()));
    // A failed cast leaves copy empty, and the function returns null.
    if (copy)
        copy->transformBy(matrix);
    return copy.release();
}

// The larger side of the view of `display` in drawing units; 0 without one.
double osnapViewSpan(void* display)
{
    KyViewData* live = display ? KyLayoutViewport::ViewDataOf(display) : nullptr;
    if (!live)
        return 0.0;
    KyViewData view(nullptr, 1.0, 1.0, 0);
    live->copySnapshot(view);
    // Each view extent in view units is scaled by VlongToDlong(1.0), the drawing units per view
    // unit. The larger of width and height becomes the outer radius b that GetOsmodePointImp uses
    // for its wide modes.
    return std::max(view.GetVxlong() * view.VlongToDlong(1.0), view.GetVylong() * view.VlongToDlong(1.0));
}

// NaN or infinity in any coordinate makes this false. searchDisplay refuses such cursors and last
// points.
bool osnapIsFinite(const KcGePoint3d& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// What the walk over the store keeps of one graphic unit: copied under the
// store's lock, used after it.
struct stuOsnapUnitCopy
{
    // The raw id of the top-level entity in the drawing that the unit belongs to.
    int64_t topLevelId = 0;
    uint32_t kind = 0;
    // The decoded path: [unit entity, innermost reference, ..., top level].
    std::vector<int64_t> path;
};

// Must be called while the store hands out the unit, inside its callback. The copy owns its path
// vector, so the decoded pointers are not needed after it returns.
stuOsnapUnitCopy osnapCopyUnit(SpaceData::stuGraphUnit* unit)
{
    stuOsnapUnitCopy copy;
    copy.kind = unit->kind();
    // Splits the unit's entity id and sub-entity ids into the main entity id and a path. A null or
    // empty path leaves copy.path empty, which marks a unit that is not nested.
    const Ky::KySubEntityIdArrayGetSubEntityIds decoded(unit->llEntityId, unit->subEntityIds());
    copy.topLevelId = decoded.llMainEntityId;
    if (decoded.pPath && decoded.usPathLength > 0)
        copy.path.assign(decoded.pPath, decoded.pPath + decoded.usPathLength);
    return copy;
}

bool osnapIsBlockReferenceId(int64_t raw)
{
    // Reads through KyIdListDirectReadObject rather than KcDbObjectPointer. If read.object() is
    // null, the result is false.
    const KyIdListDirectReadObject read(osnapIdOf(raw));
    return osnapIsExactly(read.object(), KcDbBlockReference::desc());
}

// isReference is an out-parameter that callers test. Anything that is not exactly a block
// reference gives the identity matrix, and the isA check rejects subclasses that the cast would
// accept.
KcGeMatrix3d osnapBlockTransformOf(int64_t raw, bool& isReference)
{
    const KyIdListDirectReadObject read(osnapIdOf(raw));
    const auto* reference = KcDbBlockReference::cast(read.object());
    isReference = reference && reference->isA() == KcDbBlockReference::desc();
    return isReference ? reference->blockTransform(true) : KcGeMatrix3d();
}
} // namespace

// Each row holds the osmode bit that is tested, the snap mode asked of the entity, and whether the
// mode needs a last point. GetOsmodePointImp tries the rows in this order, which decides whose
// definite point ends the search first.
KyDrawOsnapManager::KyDrawOsnapManager(COcxDoc* doc)
    : m_modes{{4, KcDb::kOsModeCen, false},  {1, KcDb::kOsModeEnd, false},   {2, KcDb::kOsModeMid, false},
              {8, KcDb::kOsModeNode, false}, {16, KcDb::kOsModeQuad, false}, {64, KcDb::kOsModeIns, false},
              {128, KcDb::kOsModePerp, true}, {256, KcDb::kOsModeTan, true},  {512, KcDb::kOsModeNear, false}},
      m_doc(doc)
{
}

// Jig rules change three things below. Nested point entities are not candidates. Block-reference
// insertion and midpoint hints are not recorded. Nearest on an arc reaches 4a instead of 2a.
KyDrawOsnapManager::KyDrawOsnapManager(COcxDoc* doc, JigRules) : KyDrawOsnapManager(doc)
{
    m_jigRules = true;
}

KyDrawOsnapManager::KyDrawOsnapManager(const KyDrawOsnapManager& other) = default;
KyDrawOsnapManager::KyDrawOsnapManager(KyDrawOsnapManager&& other) noexcept = default;
KyDrawOsnapManager& KyDrawOsnapManager::operator=(const KyDrawOsnapManager& other) = default;
KyDrawOsnapManager& KyDrawOsnapManager::operator=(KyDrawOsnapManager&& other) noexcept = default;
KyDrawOsnapManager::~KyDrawOsnapManager() = default;

// ---------------------------------------------------------------- selection

bool KyDrawOsnapManager::GetOsmodePointImp(const KcDbObjectId& id, const KcDbEntity* entity, int32_t osmode,
                                           const KcGePoint2d& cursor, const KcGePoint2d* lastPoint, double a,
                                           double b, KcGePoint2d& point2d, int32_t& mode, double& distance,
                                           bool& definite, bool basicModesOnly, KcGePoint3d& point3d,
                                           HintMap& hints)
{
    // A distance of -1 means nothing found. Callers compare against kOsnapFoundDistance, which
    // every real distance (>= 0) passes and -1 fails.
    distance = -1.0;
    definite = false;
    if (!entity)
        return false;
    // The cursor and last point get z = 0, so getOsnapPoints sees them in the XY plane with an
    // identity transform.
    const KcGePoint3d pick(cursor.x, cursor.y, 0.0);
    const KcGePoint3d last = lastPoint ? KcGePoint3d(lastPoint->x, lastPoint->y, 0.0) : KcGePoint3d();
    const KcGeMatrix3d identity;
    KcRxClass* const cls = entity->isA();
    const bool blockReference = cls == KcDbBlockReference::desc();
    const bool centred = cls == KcDbCircle::desc() || cls == KcDbArc::desc() || cls == KcDbEllipse::desc();
    const bool arc = cls == KcDbArc::desc();
    // A definite hit ends the loop. So a definite point of an earlier row hides any nearer point
    // of a later row.
    for (const stuOsmodeItem& item : m_modes) {
        if (definite || cancelled())
            break;
        // A row is skipped when its bit is absent from osmode, or when it needs a last point and
        // none was given.
        if ((item.needLastPoint && !lastPoint) || (osmode & item.osmode) == 0)
            continue;
        // basicModesOnly keeps only the rows whose mode value is 1 through 4. Within this file it
        // is always passed as false.
        if (basicModesOnly && (item.mode < 1 || item.mode > 4))
            continue;
        KcArray<KcGePoint3d> points;
        KcArray<int> geomIds;
        if (entity->getOsnapPoints(KcDb::OsnapMode(item.mode), 0, pick, last, identity, points, geomIds) !=
            Kcad::eOk)
            continue;
        // Midpoint, centre and insertion points can lie far from the cursor, so these modes are
        // measured against the outer radius b.
        const bool wide = item.mode == KcDb::kOsModeMid || item.mode == KcDb::kOsModeCen ||
                          item.mode == KcDb::kOsModeIns;
        for (int i = 0; i < points.length(); ++i) {
            const KcGePoint3d& p = points[i];
            const double d = osnapXYDistance(p, cursor);
            bool acceptable;
            if (wide) {
                // Points in the band a < d < b are not taken. They become hints for
                // block-reference insertion or midpoint (outside jigs) and for circle, arc and
                // ellipse centres. For example, with a = 5 and b = 200, a centre at d = 50 becomes
                // a hint, while one at d = 3 is taken and, being below a, is definite.
                if (d > a && d < b) {
                    const bool hinted =
                        (blockReference && !m_jigRules &&
                         (item.mode == KcDb::kOsModeIns || item.mode == KcDb::kOsModeMid)) ||
                        (centred && item.mode == KcDb::kOsModeCen);
                    if (hinted)
                        hints.emplace(id, p);
                    continue;
                }
                acceptable = d <= b;
            } else {
                // Other modes need the point within 2a. With a = 5, an end point 8 away is taken
                // but is not definite, and one 12 away is dropped.
                const double reach = m_jigRules && arc && item.mode == KcDb::kOsModeNear ? 4.0 * a : 2.0 * a;
                acceptable = d <= reach;
            }
            // Only a strictly nearer point replaces the current best. Among equal distances, the
            // one found first, in table order, stays.
            if (!acceptable || !(distance < 0.0 || d < distance))
                continue;
            distance = d;
            point3d = p;
            point2d = KcGePoint2d(p.x, p.y);
            mode = item.mode;
            // A nearest point never becomes definite. It therefore does not end the search, does
            // not outrank another entity's definite point, and leaves the intersection search
            // open.
            if (item.mode != KcDb::kOsModeNear && d < a) {
                definite = true;
                break;
            }
        }
    }
    // True only when some point was accepted; a distance left at -1 fails the test.
    return distance >= kOsnapFoundDistance;
}

bool KyDrawOsnapManager::GetOsmodePoint(const KcDbObjectId& id, const std::set<stuSubEntData*>& records,
                                        int32_t osmode, const KcGePoint2d& cursor, const KcGePoint2d* lastPoint,
                                        double a, double b, KcGePoint2d& point2d, int32_t& mode, double& distance,
                                        bool& definite, bool basicModesOnly, KcGePoint3d& point3d, HintMap& hints)
{
    // An entity that cannot be opened gives no result, even when it has nested records.
    KcDbObjectPointer<KcDbEntity> entity(id, KcDb::kForRead);
    if (entity.m_openStatus != Kcad::eOk)
        return false;

    // The direct result and the nested ones are kept apart and compared only at the end.
    struct Outcome
    {
        KcGePoint2d point2d;
        KcGePoint3d point3d;
        int32_t mode = 0;
        double distance = -1.0;
        bool definite = false;
    };
    Outcome direct;
    GetOsmodePointImp(id, entity.m_pObject, osmode, cursor, lastPoint, a, b, direct.point2d, direct.mode,
                      direct.distance, direct.definite, basicModesOnly, direct.point3d, hints);

    Outcome nested;
    bool haveNested = false;
    // Owns the copy, so it is deleted after the query whatever happens. Returns true only when the
    // copy produced a point. Hints from copies go into the same map under the top-level id.
    auto tryCopy = [&](KcDbEntity* raw) {
        std::unique_ptr<KcDbEntity> copy(raw);
        if (!copy)
            return false;
        Outcome found;
        GetOsmodePointImp(id, copy.get(), osmode, cursor, lastPoint, a, b, found.point2d, found.mode,
                          found.distance, found.definite, basicModesOnly, found.point3d, hints);
        if (found.distance <= kOsnapFoundDistance)
            return false;
        // Among nested results the nearest wins. On an equal distance the later result replaces
        // the earlier one (<=).
        if (!haveNested || found.distance <= nested.distance) {
            nested = found;
            haveNested = true;
        }
        return true;
    };
    for (stuSubEntData* record : records) {
        if (!record || cancelled())
            break;
        // A record with a decoded path of two or more ids is a curve nested in block references.
        // Otherwise its instance list is tried, stopping at the first copy that snaps.
        if (record->path && record->pathLength > 1) {
            tryCopy(osnapNestedCopy(record->path, record->pathLength, !m_jigRules));
        } else {
            for (const auto& instance : record->instances)
                if (tryCopy(osnapInstanceCopy(instance.first, instance.second)))
                    break;
        }
        // A definite nested point ends the scan of records.
        if (haveNested && nested.definite)
            break;
    }

    const bool haveDirect = direct.distance >= kOsnapFoundDistance;
    // The direct result wins ties, and definiteness is not weighed here. For example, a direct 3.0
    // that is not definite beats a definite nested 3.0.
    const bool nestedWins = haveNested && nested.distance >= kOsnapFoundDistance &&
                            (!haveDirect || nested.distance < direct.distance);
    if (!haveDirect && !nestedWins)
        return false;
    const Outcome& winner = nestedWins ? nested : direct;
    point2d = winner.point2d;
    point3d = winner.point3d;
    mode = winner.mode;
    distance = winner.distance;
    definite = winner.definite;
    return true;
}

bool KyDrawOsnapManager::GetOsnapDataForEntity(void* display, const KcGePoint3d& cursor, int32_t osmode,
                                               const KcGePoint3d* lastPoint, const EntityMap& entities,
                                               KcGePoint2d& point2d, KcDb::OsnapMode& mode, KcDbObjectId& id,
                                               KcGePoint3d& snapPoint, HintMap& hints,
                                               const SubEntityMap& subEntities)
{
    // Nothing gathered means nothing to snap to, so the intersection search is skipped as well.
    if (entities.empty())
        return false;
    const double a = acceptanceRadius();
    // Without a view, b is 0. Midpoint, centre and insertion points are then taken only when
    // exactly under the cursor, and no hints arise.
    const double b = osnapViewSpan(display);
    const KcGePoint2d cursor2d(cursor.x, cursor.y);
    KcGePoint2d last2d;
    if (lastPoint)
        last2d = KcGePoint2d(lastPoint->x, lastPoint->y);

    // Every candidate entity is asked: the order of ids is that of memory,
    // so stopping at the first entity that snaps would take an end point
    // 1.5a away over one right under the cursor, as the objects happened to
    // be allocated. A definite point (nearer than a, of its entity's first
    // kind in the table) wins over one that is not, as it ends the search
    // within an entity; among equals the nearer wins, the smaller id on a tie.
    bool found = false;
    double distance = -1.0;
    bool definite = false;
    KcGePoint2d bestPoint2d;
    KcGePoint3d bestPoint;
    KcDb::OsnapMode bestMode = KcDb::OsnapMode(0);
    KcDbObjectId bestId;
    for (const auto& entry : entities) {
        if (cancelled())
            break;
        // The records of this entity go from the multimap into a set. The set orders them by
        // pointer value, which is the order GetOsmodePoint visits them.
        std::set<stuSubEntData*> records;
        const auto range = subEntities.equal_range(entry.first);
        for (auto it = range.first; it != range.second; ++it)
            records.insert(it->second);
        KcGePoint2d p2;
        KcGePoint3d p3;
        int32_t m = 0;
        double d = -1.0;
        bool isDefinite = false;
        if (!GetOsmodePoint(entry.first, records, osmode, cursor2d, lastPoint ? &last2d : nullptr, a, b, p2, m, d,
                            isDefinite, false, p3, hints))
            continue;
        // This is the replace rule. If the best is definite at 1.0, a non-definite 0.5 is skipped.
        // If the best is non-definite at 4.0, a definite 4.5 replaces it.
        if (found && !(isDefinite && !definite) && !(isDefinite == definite && d < distance))
            continue;
        found = true;
        distance = d;
        definite = isDefinite;
        bestPoint2d = p2;
        // The stored point takes x and y from the 2D result and z from the 3D one.
        bestPoint = KcGePoint3d(p2.x, p2.y, p3.z);
        bestMode = KcDb::OsnapMode(m);
        bestId = entry.first;
    }

    // Intersections are searched only when the intersection bit is set and no definite point was
    // found. The limit they must beat is a when the best is a nearest point, otherwise its
    // distance, or none (-1) when nothing was found.
    if (osmode & c_iIntersectionBit) {
        double limit = -1.0;
        bool search = true;
        if (found) {
            if (definite)
                search = false;
            else
                limit = bestMode == KcDb::kOsModeNear ? a : distance;
        }
        // A better intersection overwrites the best outputs in place.
        if (search && searchIntersections(subEntities, cursor2d, a, limit, bestPoint2d, bestMode, bestId,
                                          bestPoint))
            found = true;
    }
    if (!found)
        return false;
    point2d = bestPoint2d;
    mode = bestMode;
    id = bestId;
    snapPoint = bestPoint;
    return true;
}

bool KyDrawOsnapManager::searchIntersections(const SubEntityMap& subEntities, const KcGePoint2d& cursor, double a,
                                             double limit, KcGePoint2d& point2d, KcDb::OsnapMode& mode,
                                             KcDbObjectId& id, KcGePoint3d& snapPoint)
{
    // With fewer than two records there is no pair to intersect.
    if (subEntities.size() < 2)
        return limit > kOsnapFoundDistance;
    const CKyFastIntersectWith fast([this] { return cancelled(); });

    // A curve of one record: a temporary copy, or the opened entity.
    struct Curve
    {
        KcDbObjectId id;
        const stuSubEntData* record;
        std::unique_ptr<KcDbCurve> copy;
        std::unique_ptr<KcDbObjectPointer<KcDbCurve>> opened;
        const KcDbCurve* curve() const { return copy ? copy.get() : opened->m_pObject; }
        // Two records name the same curve when they share a path pointer and length, the same
        // instanced sub-entity id, or, for plain entities, the same id. Such pairs are not
        // intersected.
        bool sameCurveAs(const Curve& other) const
        {
            if (record->path)
                return other.record->path == record->path && other.record->pathLength == record->pathLength;
            if (!record->subEntityId.isNull())
                return other.record->subEntityId == record->subEntityId;
            return other.id == id;
        }
    };
    // Each curve stays alive here, whether it is a copy or an open pointer, so that later records
    // can be intersected against it.
    std::vector<std::unique_ptr<Curve>> processed;
    bool done = false;
    // Each new curve is intersected with every earlier one, so each pair is tried once. With A, B
    // and C the pairs are B–A, C–A and C–B.
    for (auto it = subEntities.begin(); it != subEntities.end() && !done; ++it) {
        if (cancelled())
            break;
        auto current = std::make_unique<Curve>();
        current->id = it->first;
        current->record = it->second;
        const stuSubEntData& record = *it->second;
        // Nested curves are copied from their path and instanced ones from their sub-entity and
        // matrix. Plain ones are opened for read. A record that is no curve, or cannot be opened,
        // is dropped.
        if (record.path && record.pathLength > 0) {
            current->copy.reset(getTmpSubCurveEntityObject(record.path, record.pathLength));
        } else if (!record.subEntityId.isNull()) {
            current->copy.reset(getTmpSubCurveEntityObject_BlockInstance(record.subEntityId, record.instanceMatrix));
        } else {
            current->opened = std::make_unique<KcDbObjectPointer<KcDbCurve>>(it->first, KcDb::kForRead);
            if (current->opened->m_openStatus != Kcad::eOk)
                current->opened.reset();
        }
        if (!current->copy && !current->opened)
            continue;
        for (const auto& previous : processed) {
            if (cancelled()) {
                done = true;
                break;
            }
            if (current->sameCurveAs(*previous))
                continue;
            KcArray<KcGePoint3d> points;
            if (current->curve()->intersectWith(previous->curve(), KcDb::kOnBothOperands, points, 0, 0, 15) !=
                Kcad::eOk)
                continue;
            for (int i = 0; i < points.length() && !done; ++i) {
                const KcGePoint3d& p = points[i];
                const double d = osnapXYDistance(p, cursor);
                // An intersection counts only when it is within 2a and strictly nearer than the
                // limit. Each point taken tightens the limit, and one nearer than a ends the whole
                // search. For example, with a = 5 and no limit, a point at 7 is taken, then a
                // point at 3 replaces it and stops the search.
                if (d > 2.0 * a || !(limit < 0.0 || d < limit))
                    continue;
                point2d = KcGePoint2d(p.x, p.y);
                snapPoint = p;
                mode = KcDb::OsnapMode(c_iIntersectionMode);
                // The reported id is the top-level id of the later curve of the pair.
                id = current->id;
                limit = d;
                done = d < a;
            }
            if (done)
                break;
        }
        processed.push_back(std::move(current));
    }
    return limit > kOsnapFoundDistance;
}

// The curve form of osnapNestedCopy for intersections, with point entities excluded. A copy that
// is not a curve is deleted and null is returned. The caller owns a returned curve.
KcDbCurve* KyDrawOsnapManager::getTmpSubCurveEntityObject(const int64_t* handles, int count)
{
    std::unique_ptr<KcDbEntity> copy(osnapNestedCopy(handles, count, false));
    KcDbCurve* curve = KcDbCurve::cast(copy.get());
    if (curve)
        copy.release();
    return curve;
}

// The same as the function above, for an instanced sub-entity with its matrix to the world.
KcDbCurve* KyDrawOsnapManager::getTmpSubCurveEntityObject_BlockInstance(const KcDbObjectId& id,
                                                                        const KcGeMatrix3d& matrix)
{
    std::unique_ptr<KcDbEntity> copy(osnapInstanceCopy(id, matrix));
    KcDbCurve* curve = KcDbCurve::cast(copy.get());
    if (curve)
        copy.release();
    return curve;
}

// ---------------------------------------------------------------- gathering

bool KyDrawOsnapManager::getGetOsnapData(const KcGePoint3d& cursor, int32_t osmode, const KcGePoint3d* lastPoint,
                                         double aperture, const std::function<bool()>& cancel, KcDbObjectId& id,
                                         KcGePoint2d& point, KcDb::OsnapMode& mode, KcGePoint3d& snapPoint,
                                         HintMap& hints)
{
    // Without a document there is no display or view to search.
    if (!m_doc)
        return false;
    return searchDisplay(m_doc->DisplayHandle(), m_doc->GetViewArx(), cursor, osmode, lastPoint, aperture, cancel,
                         id, point, mode, snapPoint, hints);
}

bool KyDrawOsnapManager::searchDisplay(void* display, KyViewArx* instanceView, const KcGePoint3d& cursor,
                                       int32_t osmode, const KcGePoint3d* lastPoint, double aperture,
                                       const std::function<bool()>& cancel, KcDbObjectId& id, KcGePoint2d& point,
                                       KcDb::OsnapMode& mode, KcGePoint3d& snapPoint, HintMap& hints)
{
    // A coordinate that is no number would widen the store's query to every
    // unit of its pane.
    if (!display || !osnapIsFinite(cursor) || (lastPoint && !osnapIsFinite(*lastPoint)) ||
        !std::isfinite(aperture))
        return false;
    // The aperture and cancel test are stored on the manager for the rest of this call. Another
    // call on the same manager overwrites them.
    m_aperture = aperture;
    m_cancel = cancel;

    // First pass: units near the cursor, copied under the store's lock.
    std::vector<stuOsnapUnitCopy> units;
    // counted leaves out instance-kind units, so instanced units cannot fill the first pass's
    // quota. The store stops once kOsnapMostRecordsPerPass other units have arrived, or on cancel.
    int counted = 0;
    KyDisplay::GetDataFromPointForFastExitWhenMessage(
        cursor.x, cursor.y, display,
        [&] { return counted >= kOsnapMostRecordsPerPass || cancelled(); },
        [&](SpaceData::stuGraphUnit* unit) {
            units.push_back(osnapCopyUnit(unit));
            if (units.back().kind != kOsnapInstanceKind)
                ++counted;
        },
        aperture * 0.5, false, 0, SpaceData::kGetCross);

    std::vector<std::unique_ptr<stuSubEntData>> records;
    EntityMap entities;
    SubEntityMap subEntities;
    int made = 0;
    for (const stuOsnapUnitCopy& unit : units) {
        // made counts every unit that reaches a record attempt, including one with a null top id.
        // Units skipped as instanced blocks are not counted.
        if (made >= kOsnapMostRecordsPerPass)
            break;
        // Blocks drawn by instancing come through the instance pass.
        if (unit.kind == kOsnapInstanceKind && osnapIsBlockReferenceId(unit.topLevelId))
            continue;
        ++made;
        const KcDbObjectId top = osnapIdOf(unit.topLevelId);
        if (top.isNull())
            continue;
        records.push_back(std::make_unique<stuSubEntData>());
        stuSubEntData* record = records.back().get();
        if (!unit.path.empty()) {
            // The record points into the unit's vector in units. units lives until the function
            // returns and is not resized after the first query, so the pointer stays valid through
            // GetOsnapDataForEntity.
            record->path = unit.path.data();
            record->pathLength = int32_t(unit.path.size());
        }
        // A top-level id gets at most one pathless record in subEntities, so an entity drawn by
        // several plain units is intersected once. Nested records are all kept.
        if (record->pathLength > 0 || subEntities.find(top) == subEntities.end())
            subEntities.emplace(top, record);
        entities.emplace(top, record);
    }

    // Second pass: units of blocks drawn by instancing, with the transform
    // of each from its block definition to the world.
    std::vector<stuOsnapUnitCopy> instanceUnits;
    // This query uses the full aperture and a box search, and asks only for the instance kind.
    KyDisplay::GetDataFromPointForFastExitWhenMessage(
        cursor.x, cursor.y, display, [&] { return cancelled(); },
        [&](SpaceData::stuGraphUnit* unit) { instanceUnits.push_back(osnapCopyUnit(unit)); }, aperture, false,
        kOsnapInstanceKind << 8, SpaceData::kGetBox);
    std::multimap<KcDbObjectId, KcGeMatrix3d> instances;
    for (const stuOsnapUnitCopy& unit : instanceUnits) {
        if (cancelled())
            break;
        if (!osnapIsBlockReferenceId(unit.topLevelId))
            continue;
        bool isReference = false;
        // A unit without a path is the instancing reference itself, and its own block transform
        // maps its definition to the world.
        if (unit.path.empty()) {
            const KcGeMatrix3d m = osnapBlockTransformOf(unit.topLevelId, isReference);
            instances.emplace(osnapIdOf(unit.topLevelId), m);
            continue;
        }
        // Otherwise the path runs innermost reference first, and each outer transform multiplies
        // on the left, so {R1, R2} gives T(R2)·T(R1). The chain stops at the first element that is
        // not a reference.
        KcGeMatrix3d m = osnapBlockTransformOf(unit.path[0], isReference);
        if (!isReference)
            continue;
        for (size_t i = 1; i < unit.path.size(); ++i) {
            const KcGeMatrix3d outer = osnapBlockTransformOf(unit.path[i], isReference);
            if (!isReference)
                break;
            m = outer * m;
        }
        instances.emplace(osnapIdOf(unit.path[0]), m);
    }
    // A cancel during the instance pass discards everything gathered.
    if (cancelled())
        return false;

    // Without a view no instanced records are made, and the gathered matrices go unused.
    if (instanceView) {
        for (const auto& instance : instances) {
            if (cancelled())
                break;
            int hits = 0;
            // Each hit becomes a record keyed by the outer reference's id. The record carries the
            // hit entity and its matrix both as its sub-entity and as its only instance. At most
            // kOsnapMostRecordsPerPass hits are kept per reference.
            instanceView->HitTestForOsnap_InstanceDraw(
                instance.first, instance.second, cursor,
                [&] { return hits >= kOsnapMostRecordsPerPass || cancelled(); },
                [&](const KcGeMatrix3d& matrix, const KcDbObjectId& entityId) {
                    if (hits >= kOsnapMostRecordsPerPass)
                        return;
                    ++hits;
                    records.push_back(std::make_unique<stuSubEntData>());
                    stuSubEntData* record = records.back().get();
                    record->subEntityId = entityId;
                    record->instanceMatrix = matrix;
                    record->instances.emplace_back(entityId, matrix);
                    entities.emplace(instance.first, record);
                    subEntities.emplace(instance.first, record);
                },
                aperture);
        }
    }

    if (entities.empty() || cancelled())
        return false;
    KcGePoint2d foundPoint;
    KcDb::OsnapMode foundMode = KcDb::OsnapMode(0);
    KcDbObjectId foundId;
    KcGePoint3d foundSnap;
    // A result with mode 0 counts as none.
    if (!GetOsnapDataForEntity(display, cursor, osmode, lastPoint, entities, foundPoint, foundMode, foundId,
                               foundSnap, hints, subEntities) ||
        foundMode == 0)
        return false;
    id = foundId;
    point = foundPoint;
    mode = foundMode;
    snapPoint = foundSnap;
    return true;
}
