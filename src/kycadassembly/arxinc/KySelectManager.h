#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "KcDbObjectId.h"
#include "KcGePoint3d.h"
#include "KyExport.h"

class COcxDoc;

// The selection service a host document offers its host: the entity under a
// point, the entities of a rectangle, and the grip points of an entity as
// JSON text. Every selection is widened to whole selectable groups. Entities
// reach the host as 32-bit id indexes (KrxDbgUtils::objIdToIdIndex32),
// optionally each followed by its layer-locked flag (1 locked, 0 not). The
// output vectors are appended to, never cleared. Copies share the document.
// thread: the host's; entities are only opened for read.
class KYCAD_API KySelectManager
{
public:
    struct stuGrip
    {
        int32_t iIndex = 0;   // position in the entity's grip list, from 0
        KcGePoint3d pt;
    };
    struct stuEntityData
    {
        int32_t lIdIndex = 0;
        std::vector<stuGrip> vecGrip;
    };
    struct stuRetData
    {
        std::vector<stuEntityData> vecEntityData;
    };

    // Range flags: a window (entities wholly inside) when any of the two low
    // bits is set, else a crossing; kRangeWithLockFlag reports entities on
    // locked layers too, each followed by its locked flag.
    static constexpr int32_t kRangeWindowMask = 3;
    static constexpr int32_t kRangeWithLockFlag = 4;
    // Group expansion of a range stops after this many selected entities.
    static constexpr int kRangeGroupExpansionLimit = 50;

    // `doc` is not owned and must outlive the manager's use.
    explicit KySelectManager(COcxDoc* doc) : m_doc(doc) {}
    virtual ~KySelectManager();
    KySelectManager(const KySelectManager&) = default;
    KySelectManager& operator=(const KySelectManager&) = default;

    COcxDoc* document() const { return m_doc; }

    // Makes the document active and appends, for the entity under `point`
    // (within `tolerance` drawing units; negative: 10 view units) and the
    // other members of its selectable groups, in ascending id order, the id
    // index and the locked flag of each. Nothing for no entity, a point or
    // tolerance that is not finite, or a document without a display.
    void IntelliSelect_Point(const KcGePoint3d& point, std::vector<int32_t>& out, double tolerance);
    // Makes the document active and appends the id indexes of the entities
    // in the rectangle of the two corners (see the range flags), in ascending
    // id order. Without kRangeWithLockFlag, selected entities on locked
    // layers are left out; group members reached from the first 50 selected
    // entities are reported whatever their layer. Nothing for corners that
    // are not finite.
    void IntelliSelect_RangeSelect(const KcGePoint3d& corner1, const KcGePoint3d& corner2, int32_t flags,
                                   std::vector<int32_t>& out);
    // The grip points of the entity of `idIndex` as compact JSON text (see
    // RetDataToJsonString); "" for an index that resolves to no entity.
    std::string getGridData(int32_t idIndex);

    // Appends the record of the entity `id` (its grips empty when
    // getGripPoints fails); nothing when it does not open as an entity.
    static void GetGridRetData(stuRetData& result, const KcDbObjectId& id);
    // {"vecEntityData":[{"lIdIndex":N,"vecGrip":[{"iIndex":0,"ptx":..,
    // "pty":..,"ptz":..},..]},..]}, without white space; doubles in their
    // shortest exact form, whole values with ".0".
    static std::string RetDataToJsonString(const stuRetData& result);

private:
    COcxDoc* m_doc;
};
