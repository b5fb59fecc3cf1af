// The core of the graphic-unit builder (GraphUnitOpt, declared in
// arxinc/GraphUnitOpt.h): its binding to a display handle's view data and
// store, filing and freeing units, the property primitives that become one
// record each (select line, thick lines, grid, viewport) and line extents.
// The rest of the class: GraphUnitOptVBO.cpp (GPU builders), GraphUnitOptDashed.cpp
// (simple linetypes), GraphUnitOptDisperse.cpp and GraphUnitOptSampling.cpp
// (arcs, circles, ellipses and splines as points), GraphUnitOptTextVBO.cpp,
// GraphUnitOptTables.cpp (generated), fonts/GraphUnitOptText.cpp and
// fonts/GraphUnitOptComplexText.cpp.
// Invariants: from building a unit until it is filed or freed the builder
// holds the store's display lock (holdForMaking/releaseMaking); every path
// that ends a unit releases it. Filing makes a unit the last unit, behind
// which the entity's next unit is chained; freeing one unlinks it from the
// unit it was built behind, so no link points at freed memory. A plain
// builder frees what no subclass takes in OnAddGraphUnitData.
#include "GraphUnitOpt.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <utility>

#include "KernelData.h"
#include "Ky3d.h"
#include "KyDisplay.h"
#include "KyDisplayParam.h"
#include "KyGeometryFunctions.h"
#include "KyNumeric.h"
#include "KyTempSetRegneBlockInstance.h"
#include "KyVBOObject.h"
#include "KyViewData.h"
#include "graphics/GraphUnitOptSupport.h"
#include "graphics/KyPointRuns.h"

namespace
{
using namespace GraphUnitOptSupport;

// The most repetitions of a dash pattern walked along one line; the constructor uses this cap
// outside a block-instance regeneration.
constexpr int32_t kMaxDashedLineNum = 3000;
// The smaller cap, used when the builder is constructed during a block-instance regeneration.
constexpr int32_t kMaxDashedLineNumInBlockInstance = 300;
} // namespace

// ---------------------------------------------------------------- life cycle

GraphUnitOpt::GraphUnitOpt(void* displayHandle, bool useSearchSpaceMemPool)
    : m_pDisplayHandle(displayHandle), m_bUseSearchSpaceMemPool(useSearchSpaceMemPool)
{
    // The handle is read as a display-handle record that supplies the view data and the store. A
    // null handle reads nothing, so both keep the values they were initialised with.
    if (displayHandle) {
        auto* record = static_cast<KyDisplay::stuDisplayHandle*>(displayHandle);
        m_pViewData = record->pViewData;
        m_pSpaceData = record->pSpaceData;
    }
    // This is computed only when view data exists. It is the drawing length of one view unit.
    if (m_pViewData)
        m_dViewUnitLength = m_pViewData->VlongToDlong(1.0);
    // The cap is chosen once, at construction. A builder made inside a block-instance regeneration
    // keeps the smaller cap for its whole life.
    m_iMaxDashedLineNum = KyTempSetRegneBlockInstance::isRegneBlockInstance() ? kMaxDashedLineNumInBlockInstance
                                                                              : kMaxDashedLineNum;
}

// Releases the display lock, so a builder destroyed between building and filing a unit does not
// leave the store locked.
GraphUnitOpt::~GraphUnitOpt()
{
    releaseMaking();
}

GraphUnitOptForSearchSpace::GraphUnitOptForSearchSpace(void* displayHandle) : GraphUnitOpt(displayHandle, true) {}

GraphUnitOptForSearchSpace::~GraphUnitOptForSearchSpace() = default;

// A half-built unit is abandoned, so the lock goes first. Clearing the last unit makes the next
// unit start a new chain instead of linking behind one from before. The display parameters are
// dropped as well.
void GraphUnitOpt::ReInitOpt(int64_t exData)
{
    releaseMaking();
    m_llExData = exData;
    m_pLastGraphUnit = nullptr;
    m_pDisplayParam = nullptr;
}

// Differs from ReInitOpt only in keeping m_pDisplayParam, for a new entity drawn with the same
// parameters.
void GraphUnitOpt::ReInitOptEnt(int64_t exData)
{
    releaseMaking();
    m_llExData = exData;
    m_pLastGraphUnit = nullptr;
}

// Only sets the id that later BulidGraphUnit calls receive. It leaves the lock and the chain
// untouched.
void GraphUnitOpt::ReSubEntityInitOpt(int64_t subEntityId)
{
    m_llSubEntityId = subEntityId;
}

// The factor from drawing lengths to logical lengths, used for widths and dash patterns. It is 1
// without view data, so lengths pass unchanged.
double GraphUnitOpt::viewScale() const
{
    return m_pViewData ? m_pViewData->DlongToLlongDouble(1.0) : 1.0;
}

// Drawing to logical coordinates. Without view data the point is returned as given.
KcGePoint2d GraphUnitOpt::mapPoint(double x, double y) const
{
    if (!m_pViewData)
        return KcGePoint2d(x, y);
    return KcGePoint2d(m_pViewData->DxToLxDouble(x), m_pViewData->DyToLyDouble(y));
}

// ---------------------------------------------------------------- filing

void GraphUnitOpt::OnAddGraphUnitData(SpaceData::stuGraphUnit* unit)
{
    // Nobody takes the unit: it is freed, and the next unit of the entity
    // starts a chain of its own instead of hanging behind freed memory.
    if (m_pLastGraphUnit == unit)
        m_pLastGraphUnit = nullptr;
    // The unit's own previous is passed so the store unlinks it from the unit it was built behind.
    freeUnit(unit, unit->pPrevOfEntity);
}

// The last unit is set before filing, so OnAddGraphUnitData can find the unit there and clear it
// if it frees the unit. A search-space builder files units flagged static as static objects and
// all others as graph units.
void GraphUnitOpt::AddGraphUnitData(SpaceData::stuGraphUnit* unit)
{
    m_pLastGraphUnit = unit;
    if (!m_bUseSearchSpaceMemPool)
        OnAddGraphUnitData(unit);
    else if (m_pSpaceData && (unit->uiFlag & SpaceData::c_uiFlagStatic))
        m_pSpaceData->AddStaticObject(unit);
    else if (m_pSpaceData)
        m_pSpaceData->AddGraphUnit(unit);
    // Every branch ends here, so filing always ends the unit's hold on the display lock.
    releaseMaking();
}

void GraphUnitOpt::AddOpenGLObject(void* object, SpaceData::stuGraphUnit*& unit, bool area, int32_t extraFlags,
                                   bool noPoint)
{
    // With either pointer missing, nothing is built, filed or freed.
    if (!object || !unit)
        return;
    // A polyline piece drawn by one chain object keeps only its range.
    if ((uint32_t(extraFlags) & SpaceData::c_uiFlagSubkindMask) == SpaceData::c_uiFormChain) {
        if (KyVBO::stuPoolRange* range = KyVBO::TakeSoleChainRange(static_cast<KyVBOObject*>(object))) {
            object = range;
            extraFlags |= int32_t(SpaceData::c_uiFormChainRange);
        }
    }
    auto* record = newRecord<SpaceData::stuOpenGLObjectPropery>();
    // The carrier is a unit on the stack whose flag has the OpenGL kind in the bits from 8 up and
    // the subkind in the low bits. freeDrawData therefore takes the same release path a filed unit
    // would.
    if (!record) {
        // The object is ours from the call on: released as its unit would
        // have released it; the unit stays with the caller.
        SpaceData::stuOpenGLObjectPropery carried{};
        carried.pObject = object;
        SpaceData::stuGraphUnit carrier{};
        carrier.pData = &carried;
        carrier.uiFlag = (uint32_t(SpaceData::kOpenGLObject) << 8) |
                         (uint32_t(extraFlags) & SpaceData::c_uiFlagSubkindMask);
        carrier.freeDrawData();
        return;
    }
    record->pObject = object;
    // The extra flags are ORed in after BulidOpenGLObject, so the chain-range mark survives
    // whatever flags that call sets.
    SpaceData::BulidOpenGLObject(unit, layerIsShowOf(m_pDisplayParam), record, area, noPoint);
    unit->uiFlag |= uint32_t(extraFlags);
    AddGraphUnitData(unit);
    // Nulling the caller's pointer tells it the unit is filed and no longer its to free.
    unit = nullptr;
}

void GraphUnitOpt::FreeGraphUnit(SpaceData::stuGraphUnit* unit)
{
    // The last unit is the one buildPropertyUnit chained the new unit behind, as long as no other
    // unit was filed between building and freeing.
    freeUnit(unit, m_pLastGraphUnit);
}

void GraphUnitOpt::FreeGraphUnitNoPrvGraph(SpaceData::stuGraphUnit* unit)
{
    // A unit built behind another is still unlinked from it, or that one's
    // next link would point at freed memory.
    freeUnit(unit, unit ? unit->pPrevOfEntity : nullptr);
}

// With a store, the store frees the unit and unlinks it from `previous`. Without one, only a unit
// not taken from a pool is freed here. The lock is released either way.
void GraphUnitOpt::freeUnit(SpaceData::stuGraphUnit* unit, SpaceData::stuGraphUnit* previous)
{
    if (!unit)
        return;
    if (m_pSpaceData)
        m_pSpaceData->Free(unit, m_bUseSearchSpaceMemPool, previous);
    else if (!unit->bPooled)
        FreeGraphUnitStatic(unit);
    releaseMaking();
}

void GraphUnitOpt::FreeGraphUnitStatic(SpaceData::stuGraphUnit* unit)
{
    if (!unit)
        return;
    // The property data goes first, then the unit itself with std::free, so the unit must come
    // from the malloc family.
    SpaceData::FreePropData(unit);
    std::free(unit);
}

KyClipPoints* GraphUnitOpt::AllocClipPoints()
{
    // Clip-point arrays come only from a search-space builder's store pool; every other builder
    // gets null.
    return m_bUseSearchSpaceMemPool && m_pSpaceData ? m_pSpaceData->AllocClipPoints() : nullptr;
}

Ky::KySubEntityIdArray* GraphUnitOpt::AllocSubEntityId(const std::deque<int64_t>* ids)
{
    return m_bUseSearchSpaceMemPool ? SpaceData::AllocSubEntityId(ids) : nullptr;
}

// While counting is active, at most c_iMaxSingleLineCount line units are allowed. For example, at
// max−1 a call raises the count to max and returns true; the next call returns false without
// counting.
bool GraphUnitOpt::CountSingleLine()
{
    KernelData& kernel = KernelData::get();
    if (!kernel.unitCountActive)
        return true;
    if (kernel.lineUnitCount >= c_iMaxSingleLineCount)
        return false;
    ++kernel.lineUnitCount;
    return true;
}

// ---------------------------------------------------------------- property primitives

bool GraphUnitOpt::buildPropertyUnit(SpaceData::stuGraphUnit*& unit, double x1, double y1, double x2, double y2,
                                     bool clipAsSegment, bool marker, double drawOrderOffset)
{
    // Nulled first, so every failing path leaves the caller with no unit.
    unit = nullptr;
    if (!m_pSpaceData)
        return false;
    const Ky::stuDisplayParam* param = m_pDisplayParam;
    // The entity's draw order plus the offset, truncated to an integer. For example, 5.0 with
    // offset −1.0 gives 4.
    const double drawOrder = (param ? param->dDrawOrder : 0.0) + drawOrderOffset;
    // The lock is taken before the store builds the unit and stays held on success until the unit
    // is filed or freed. It is released here only when building fails.
    holdForMaking();
    // The marker flag is passed only when the caller asks for it and the parameters mark the
    // entity.
    const bool made = m_pSpaceData->BulidGraphUnit(param, param && param->bNotDisplay, param ? &param->subEntityIds : nullptr,
                                        m_llSubEntityId, param ? param->pClipPoints : nullptr, m_pViewData,
                                        KyT::TruncatedInt64(drawOrder), unit, x1, y1, x2, y2, m_llExData,
                                        m_bUseSearchSpaceMemPool, m_pLastGraphUnit, clipAsSegment, 0,
                                        marker && param && param->bMarker, false);
    if (!made)
        releaseMaking();
    return made;
}

void GraphUnitOpt::holdForMaking()
{
    // Taking the lock is not repeated while it is held, so a single release always balances it.
    if (m_pMakingHold || !m_pSpaceData)
        return;
    m_pMakingHold = m_pSpaceData->displayLock();
    if (m_pMakingHold)
        m_pMakingHold->lock();
}

void GraphUnitOpt::releaseMaking()
{
    // The member is cleared before unlocking, so a second call finds nothing to release.
    if (KyDisplayLock* hold = std::exchange(m_pMakingHold, nullptr))
        hold->unlock();
}

void GraphUnitOpt::SelectLine(const KcGePoint3d& start, const KcGePoint3d& end)
{
    if (!m_pSpaceData || !isShown(m_pDisplayParam))
        return;
    double x1 = start.x, y1 = start.y, x2 = end.x, y2 = end.y;
    // The conversion happens in place; without view data the drawing coordinates are used
    // unchanged.
    if (m_pViewData) {
        m_pViewData->DToLDouble_Fast(x1, y1);
        m_pViewData->DToLDouble_Fast(x2, y2);
    }
    SpaceData::stuGraphUnit* unit = nullptr;
    if (!requestUnit(unit, x1, y1, x2, y2))
        return;
    auto* record = newRecord<SpaceData::stuSelectLinePropery>();
    // FreeGraphUnit also releases the lock taken while the unit was made.
    if (!record) {
        FreeGraphUnit(unit);
        return;
    }
    SpaceData::BulidSelectLine(unit, layerIsShowOf(m_pDisplayParam), record);
    AddGraphUnitData(unit);
}

void GraphUnitOpt::ThickLine(const KcGePoint2d& start, const KcGePoint2d& end, double width)
{
    const KcGePoint2d p1 = mapPoint(start.x, start.y);
    const KcGePoint2d p2 = mapPoint(end.x, end.y);
    SpaceData::stuGraphUnit* unit = nullptr;
    // The unit is clipped as the segment between the two ends, not as their bounding box.
    if (!buildPropertyUnit(unit, p1.x, p1.y, p2.x, p2.y, true, false, 0.0))
        return;
    auto* record = newRecord<SpaceData::stuThickLinePropery>();
    if (!record) {
        FreeGraphUnit(unit);
        return;
    }
    // The width is scaled to logical units; for example, width 2 at view scale 0.5 stores 1.
    record->dWidth = width * viewScale();
    SpaceData::BulidThickLine(unit, layerIsShowOf(m_pDisplayParam), record);
    AddGraphUnitData(unit);
}

void GraphUnitOpt::ThickLines(const KcArray<KcGePoint2d>& points, double width)
{
    const int32_t count = points.length();
    // Fewer than two points give no chord to draw.
    if (count < 2 || !m_pSpaceData)
        return;
    KyPointRuns runs(*m_pSpaceData, size_t(count));
    KcGePoint2d previous = mapPoint(points[0].x, points[0].y);
    // The box is tracked on the mapped points, in the same logical units as the chords.
    double minX = previous.x, maxX = previous.x, minY = previous.y, maxY = previous.y;
    for (int32_t i = 1; i < count; ++i) {
        const KcGePoint2d current = mapPoint(points[i].x, points[i].y);
        minX = std::min(minX, current.x);
        maxX = std::max(maxX, current.x);
        minY = std::min(minY, current.y);
        maxY = std::max(maxY, current.y);
        runs.addChord(previous.x, previous.y, current.x, current.y);
        previous = current;
    }
    SpaceData::stuProperyUnit* first = runs.finish();
    // Null when no run was made, so there is nothing to file.
    if (!first)
        return;
    auto* record = newRecord<SpaceData::stuThickLinesPropery>();
    if (!record) {
        KyPointRuns::freeRuns(first);
        return;
    }
    record->pUnit = first;
    record->dWidth = width * viewScale();
    // The box is clipped as a box: its diagonal may miss the range, or cover
    // too little of it, where the polyline's visible stretches lie.
    SpaceData::stuGraphUnit* unit = nullptr;
    // When no unit can be built, the record and its runs are freed together.
    if (!buildPropertyUnit(unit, minX, minY, maxX, maxY, false, false, 0.0)) {
        SpaceData::FreePropDataEx(record, SpaceData::kThickLines);
        return;
    }
    SpaceData::BulidThickLines(unit, layerIsShowOf(m_pDisplayParam), record);
    AddGraphUnitData(unit);
}

void GraphUnitOpt::TempDrawLines(const KcArray<KcGePoint2d>& points)
{
    double minX = 0.0, minY = 0.0, maxX = 0.0, maxY = 0.0;
    SpaceData::stuTempDrawLinesPropery* record = CreateTempDrawLines(points, minX, minY, maxX, maxY);
    if (!record)
        return;
    SpaceData::stuGraphUnit* unit = nullptr;
    // Only this primitive asks for the marker flag.
    if (!buildPropertyUnit(unit, minX, minY, maxX, maxY, false, true, 0.0)) {
        SpaceData::FreePropDataEx(record, SpaceData::kTempDrawLines);
        return;
    }
    SpaceData::BulidTempDrawLines(unit, layerIsShowOf(m_pDisplayParam), record);
    AddGraphUnitData(unit);
}

void GraphUnitOpt::ThicksLine(KcGePoint2d p1, KcGePoint2d p2, KcGePoint2d p3, KcGePoint2d p4)
{
    const KcGePoint2d m1 = mapPoint(p1.x, p1.y), m2 = mapPoint(p2.x, p2.y);
    const KcGePoint2d m3 = mapPoint(p3.x, p3.y), m4 = mapPoint(p4.x, p4.y);
    KcGePoint2d low, high;
    // The axis-aligned box around the four mapped corners.
    KyT::GetOrthoBound(m1, m2, m3, m4, low, high);
    // Clipped as a box, as the wide polyline's.
    SpaceData::stuGraphUnit* unit = nullptr;
    if (!buildPropertyUnit(unit, low.x, low.y, high.x, high.y, false, false, 0.0))
        return;
    auto* record = newRecord<SpaceData::stuThicksLinePropery>();
    if (!record) {
        FreeGraphUnit(unit);
        return;
    }
    record->dX1 = m1.x;
    record->dY1 = m1.y;
    record->dX2 = m2.x;
    record->dY2 = m2.y;
    record->dX3 = m3.x;
    record->dY3 = m3.y;
    record->dX4 = m4.x;
    record->dY4 = m4.y;
    SpaceData::BulidThicksLine(unit, layerIsShowOf(m_pDisplayParam), record);
    AddGraphUnitData(unit);
}

void GraphUnitOpt::PermanentGrid(KcGePoint3d point, int grid, uint32_t value)
{
    const KcGePoint2d p = mapPoint(point.x, point.y);
    SpaceData::stuGraphUnit* unit = nullptr;
    // The grid point is a zero-size box, one draw order below the entity's.
    if (!buildPropertyUnit(unit, p.x, p.y, p.x, p.y, true, false, -1.0))
        return;
    auto* record = newRecord<SpaceData::stuPermanentGridPropery>();
    if (!record) {
        FreeGraphUnit(unit);
        return;
    }
    record->iGrid = grid;
    record->uiGrid = value;
    SpaceData::BulidPermanentGrid(unit, layerIsShowOf(m_pDisplayParam), record);
    AddGraphUnitData(unit);
}

void GraphUnitOpt::ViewPort(const KcGePoint3d& corner1, const KcGePoint3d& corner2,
                            const KcArray<KcGePoint3d>& boundary, void* viewportHandle, double scale)
{
    const KcGePoint2d c1 = mapPoint(corner1.x, corner1.y);
    const KcGePoint2d c2 = mapPoint(corner2.x, corner2.y);
    // The corners are ordered whichever pair is given; for example, (10,0) and (0,5) give (0,0) to
    // (10,5).
    const double x1 = std::min(c1.x, c2.x), x2 = std::max(c1.x, c2.x);
    const double y1 = std::min(c1.y, c2.y), y2 = std::max(c1.y, c2.y);
    SpaceData::stuGraphUnit* unit = nullptr;
    if (!buildPropertyUnit(unit, x1, y1, x2, y2, false, false, 0.0)) {
        // The viewport handle is released on every path that does not hand it to a record.
        KyDisplay::Release(viewportHandle);
        return;
    }
    auto* record = newRecord<SpaceData::stuViewPortPropery>();
    if (!record) {
        FreeGraphUnit(unit);
        KyDisplay::Release(viewportHandle);
        return;
    }
    record->dX1 = x1;
    record->dY1 = y1;
    record->dX2 = x2;
    record->dY2 = y2;
    record->dScale = scale;
    record->pDisplayHandle = viewportHandle;
    const int32_t count = boundary.length();
    // The boundary is copied only with 1 to c_uiMaxCoordArraySize points. Otherwise, or when an
    // allocation fails, the count and arrays are not set here and the unit is filed all the same.
    if (count >= 1 && uint32_t(count) <= c_uiMaxCoordArraySize) {
        auto* xs = static_cast<double*>(std::malloc(size_t(count) * sizeof(double)));
        auto* ys = static_cast<double*>(std::malloc(size_t(count) * sizeof(double)));
        if (xs && ys) {
            for (int32_t i = 0; i < count; ++i) {
                const KcGePoint2d p = mapPoint(boundary[i].x, boundary[i].y);
                xs[i] = p.x;
                ys[i] = p.y;
            }
            record->uiCount = uint32_t(count);
            record->pdX = xs;
            record->pdY = ys;
        } else {
            std::free(xs);
            std::free(ys);
        }
    }
    SpaceData::BulidViewPort(unit, layerIsShowOf(m_pDisplayParam), record);
    AddGraphUnitData(unit);
}

// ---------------------------------------------------------------- extents

void GraphUnitOpt::GetLinesExtents(const KcArray<KcGePoint2d>& points, double& minX, double& minY, double& maxX,
                                   double& maxY)
{
    // With no points the outputs keep the caller's values.
    if (points.length() == 0)
        return;
    // Seeding from the first point means no sentinel extremes are needed.
    minX = maxX = points[0].x;
    minY = maxY = points[0].y;
    for (int32_t i = 1; i < points.length(); ++i) {
        minX = std::min(minX, points[i].x);
        maxX = std::max(maxX, points[i].x);
        minY = std::min(minY, points[i].y);
        maxY = std::max(maxY, points[i].y);
    }
}

void GraphUnitOpt::GetLinesExtents(const KcArray<KcGePoint3d>& points, double& minX, double& minY, double& minZ,
                                   double& maxX, double& maxY, double& maxZ)
{
    // As the 2D form: with no points the six outputs keep the caller's values.
    if (points.length() == 0)
        return;
    minX = maxX = points[0].x;
    minY = maxY = points[0].y;
    minZ = maxZ = points[0].z;
    for (int32_t i = 1; i < points.length(); ++i) {
        minX = std::min(minX, points[i].x);
        maxX = std::max(maxX, points[i].x);
        minY = std::min(minY, points[i].y);
        maxY = std::max(maxY, points[i].y);
        minZ = std::min(minZ, points[i].z);
        maxZ = std::max(maxZ, points[i].z);
    }
}
