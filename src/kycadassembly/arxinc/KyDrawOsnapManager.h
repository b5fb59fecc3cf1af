#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "KcDbEntity.h"
#include "KcDbObjectId.h"
#include "KcGeMatrix3d.h"
#include "KcGePoint2d.h"
#include "KcGePoint3d.h"
#include "KyExport.h"

class COcxDoc;
class KcDbCurve;
class KyViewArx;

// The object snap of a document: turns a cursor position into a
// characteristic point of a nearby entity (end, mid, centre, node, quadrant,
// insertion, perpendicular, tangent, nearest, or the intersection of two
// curves), chosen by an OSMODE mask and an aperture in drawing units.
//
// The candidates come from the view's store of graphic units (entities nested
// in blocks through each unit's sub-entity path, blocks drawn by instancing
// through the view's hit test); the selection then walks the mode table over
// the candidates in ascending id order. All distances are taken in the XY
// plane. With a = aperture / 2 and b = the larger side of the view in drawing
// units: a point of the wide kinds (mid, centre, insertion) counts within a
// and lies in the far band for a < d < b, where centres of circles, arcs and
// ellipses and the mid and insertion points of block references become hints;
// every other kind counts within 2a. A point nearer than a of any kind but
// nearest ends the search of its entity.
//
// The manager keeps no lock: one call at a time per manager.
// thread: the caller's; the jig snap worker uses a manager of its own.
class KYCAD_API KyDrawOsnapManager
{
public:
    // One entry of the mode table: the OSMODE bit, the snap kind it asks
    // for (a KcDb::OsnapMode) and whether that kind needs the last point.
    struct stuOsmodeItem
    {
        int32_t osmode;
        int32_t mode;
        bool needLastPoint;
    };

    // One snap candidate below a top-level entity. `path` (not owned): the
    // sub-entity path of the unit that produced it, element 0 the entity the
    // unit draws, then the block references containing it from the innermost
    // out, the last the top-level entity; null with length 0 when there is
    // none. For a hit inside a block drawn by instancing: the entity of the
    // block definition, block definition to world, and that one pair.
    struct stuSubEntData
    {
        const int64_t* path = nullptr;
        int32_t pathLength = 0;
        KcDbObjectId subEntityId;
        KcGeMatrix3d instanceMatrix;
        std::vector<std::pair<KcDbObjectId, KcGeMatrix3d>> instances;
    };

    // One record per top-level entity; every record under its top-level id;
    // far candidates by entity (the first point of an id kept).
    typedef std::map<KcDbObjectId, stuSubEntData*> EntityMap;
    typedef std::multimap<KcDbObjectId, stuSubEntData*> SubEntityMap;
    typedef std::map<KcDbObjectId, KcGePoint3d> HintMap;

    // The OSMODE bit that asks for intersections; it has no table entry.
    static constexpr int32_t c_iIntersectionBit = 32;
    // The snap kind of an intersection.
    static constexpr int32_t c_iIntersectionMode = 11;

    // The manager of `doc` (not owned; may be null) with the nine entries of
    // the mode table in the order they are tried: centre, end, mid, node,
    // quadrant, insertion, perpendicular, tangent, nearest.
    explicit KyDrawOsnapManager(COcxDoc* doc);
    KyDrawOsnapManager(const KyDrawOsnapManager& other);
    KyDrawOsnapManager(KyDrawOsnapManager&& other) noexcept;
    KyDrawOsnapManager& operator=(const KyDrawOsnapManager& other);
    KyDrawOsnapManager& operator=(KyDrawOsnapManager&& other) noexcept;
    virtual ~KyDrawOsnapManager();

    COcxDoc* document() const { return m_doc; }
    const std::vector<stuOsmodeItem>& modeTable() const { return m_modes; }
    // The aperture of the last search, in drawing units.
    double aperture() const { return m_aperture; }

    // The snap of the document's view at `cursor` for the `osmode` bits,
    // with `lastPoint` (null: none) for perpendicular and tangent, within
    // `aperture` drawing units; `cancel` (may be empty) is polled throughout
    // and true abandons the search. True when a snap point was found: then
    // `id` is the snapped top-level entity, `point` the x and y of the snap
    // point, `mode` its kind (11 an intersection) and `snapPoint` the point
    // with its own z; nothing is written otherwise. Far candidates go into
    // `hints` either way. False without a document or display, and for a
    // cursor or last point that is not finite (hints untouched).
    bool getGetOsnapData(const KcGePoint3d& cursor, int32_t osmode, const KcGePoint3d* lastPoint, double aperture,
                         const std::function<bool()>& cancel, KcDbObjectId& id, KcGePoint2d& point,
                         KcDb::OsnapMode& mode, KcGePoint3d& snapPoint, HintMap& hints);

    // getGetOsnapData over the units of `display`, blocks drawn by instancing
    // hit-tested in `instanceView` (null: none are).
    bool searchDisplay(void* display, KyViewArx* instanceView, const KcGePoint3d& cursor, int32_t osmode,
                       const KcGePoint3d* lastPoint, double aperture, const std::function<bool()>& cancel,
                       KcDbObjectId& id, KcGePoint2d& point, KcDb::OsnapMode& mode, KcGePoint3d& snapPoint,
                       HintMap& hints);

    // The selection among gathered candidates, b from the view of `display`:
    // of the points the entities give, a definite one wins over one that is
    // not, then the nearer, then the entity of the smaller id; with the
    // intersection bit, a nearer intersection of two candidate curves may
    // replace it. The outputs are written only when true is returned.
    bool GetOsnapDataForEntity(void* display, const KcGePoint3d& cursor, int32_t osmode,
                               const KcGePoint3d* lastPoint, const EntityMap& entities, KcGePoint2d& point2d,
                               KcDb::OsnapMode& mode, KcDbObjectId& id, KcGePoint3d& snapPoint, HintMap& hints,
                               const SubEntityMap& subEntities);
    // The best point of the top-level entity `id` and its candidate
    // `records`: its own, or that of a nested or instanced curve when
    // strictly nearer. False, nothing written, when none is found or `id`
    // does not open as an entity.
    bool GetOsmodePoint(const KcDbObjectId& id, const std::set<stuSubEntData*>& records, int32_t osmode,
                        const KcGePoint2d& cursor, const KcGePoint2d* lastPoint, double a, double b,
                        KcGePoint2d& point2d, int32_t& mode, double& distance, bool& definite, bool basicModesOnly,
                        KcGePoint3d& point3d, HintMap& hints);
    // The best point of one entity object, hints stored under `id`;
    // `distance` is -1 and `definite` false when there is none. With
    // `basicModesOnly` only end, mid, centre and node are tried.
    bool GetOsmodePointImp(const KcDbObjectId& id, const KcDbEntity* entity, int32_t osmode,
                           const KcGePoint2d& cursor, const KcGePoint2d* lastPoint, double a, double b,
                           KcGePoint2d& point2d, int32_t& mode, double& distance, bool& definite,
                           bool basicModesOnly, KcGePoint3d& point3d, HintMap& hints);

    // A world-space copy of the line, circle, arc, ellipse or polyline
    // `handles[0]` transformed by the block references handles[1 ..
    // count - 1]; null for another class, a path that does not open, or
    // count < 1. The caller deletes it.
    static KcDbCurve* getTmpSubCurveEntityObject(const int64_t* handles, int count);
    // A copy of such a curve of a block definition transformed by `matrix`;
    // null otherwise. The caller deletes it.
    static KcDbCurve* getTmpSubCurveEntityObject_BlockInstance(const KcDbObjectId& id, const KcGeMatrix3d& matrix);

protected:
    // The search of a jig's snap worker: the acceptance radius is a quarter
    // of the aperture, a nearest point of an arc counts within 4a, block
    // references give no hints and points nested in blocks are not snapped.
    struct JigRules
    {
    };
    KyDrawOsnapManager(COcxDoc* doc, JigRules);

private:
    bool cancelled() const { return m_cancel && m_cancel(); }
    double acceptanceRadius() const { return m_aperture * (m_jigRules ? 0.25 : 0.5); }
    // The intersection search after the entity walk; `limit` as the walk
    // left it (-1 nothing found). True when a result stands afterwards.
    bool searchIntersections(const SubEntityMap& subEntities, const KcGePoint2d& cursor, double a, double limit,
                             KcGePoint2d& point2d, KcDb::OsnapMode& mode, KcDbObjectId& id,
                             KcGePoint3d& snapPoint);

    double m_aperture = 0.0;
    std::vector<stuOsmodeItem> m_modes;
    COcxDoc* m_doc;
    std::function<bool()> m_cancel;
    bool m_jigRules = false;
};
