// A unit's building and its property record: BulidGraphUnit and
// BulidGraphUnitNew take a unit (pooled or not), clip or check its box against
// the range and reserve what filing it will need; the Bulid<Kind> setters
// hang a kind's record on it; AllocSubEntityId makes the path of ids of a
// block's inner entity; FreePropData and its siblings free a record with all
// the lists and arrays it owns.
// Invariants: a unit's kind sits in bits 8.. of uiFlag and decides how its
// pData is read and freed, so a new kind needs its case in freeRecord; a
// built pooled unit is left as m_pReservedFor, whose records Add then uses.
// The store's core (the unit pool, filing) is in SpaceData.cpp.
#include <algorithm>
#include <cstdlib>
#include <deque>
#include <new>

#include "KyClipPoints.h"
#include "KyDisplay.h"
#include "KyDisplayLock.h"
#include "KyDisplayParam.h"
#include "database/KyObjectPool.h"
#include "KySubEntityIdArray.h"
#include "KyViewData.h"
#include "SpaceData.h"
#include "SpaceDataGrid.h"

namespace
{
using KySpaceDataGrid::isFinite4;

// Longest accepted path. Its length is stored in the 16-bit usCount.
constexpr uint16_t kMaxPathIds = 65534;

using Unit = SpaceData::stuGraphUnit;

// Frees a list threaded by pNext: each node's arrays through `freeArrays`,
// then the node.
template <typename Node, typename FreeArrays>
void freeList(Node* node, FreeArrays freeArrays)
{
    // Reads pNext before the node is freed, since the link is gone once the node is. A null head
    // frees nothing.
    while (node) {
        Node* next = node->pNext;
        freeArrays(*node);
        std::free(node);
        node = next;
    }
}

// The arrays of a node whose coordinates are pdX and pdY.
struct FreeCoordinates
{
    // A template call operator, so one functor serves every node type that has pdX and pdY: the
    // solid-fill loops, the dashed-arc-fill units, the double-array units and, through the lambda,
    // the TrueType loops.
    template <typename Node>
    void operator()(Node& node) const
    {
        std::free(node.pdX);
        std::free(node.pdY);
    }
};

// Frees a chain of property runs. Each run owns a puiX and a puiY array, and both are freed before
// the run itself.
void freeRuns(SpaceData::stuProperyUnit* run)
{
    freeList(run, [](SpaceData::stuProperyUnit& each) {
        std::free(each.puiX);
        std::free(each.puiY);
    });
}

// Frees a record of `kind` with its owned parts; `unit` is the unit that
// carries it, when there is one (a GPU object is released through it).
void freeRecord(void* record, uint32_t kind, Unit* unit)
{
    using S = SpaceData;
    // Cases that return either free nothing or hand the record to a helper that frees it. Cases
    // that break free their owned parts here and fall through to std::free(record) below the
    // switch.
    switch (kind) {
    // A line's pData is the caller's data itself, because BulidLine hangs no record, so nothing is
    // freed. An owner-draw record is likewise left alone.
    case S::kLine:
    case S::kOwnerDraw:
        return;
    case S::kShxText:
        freeRuns(static_cast<S::stuShxTextPropery*>(record)->pUnit);
        break;
    case S::kShxTextEx:
        freeRuns(static_cast<S::stuShxTextProperyEx*>(record)->pUnit);
        break;
    case S::kDisperseCircle:
        freeRuns(static_cast<S::stuDisperseCirclePropery*>(record)->pUnit);
        break;
    case S::kDisperseArc:
        // The helpers used by these returning cases free the record themselves, so falling through
        // to std::free would free it a second time.
        S::FreePropDataDisperseArc(static_cast<S::stuDisperseArcPropery*>(record));
        return;
    case S::kDisperseEllipse:
        S::FreePropDataDisperseEllipse(static_cast<S::stuDisperseEllipsePropery*>(record));
        return;
    case S::kQuarteredDisperseCircle:
        S::FreeQuarteredDisperseCircle(static_cast<S::stuQuarteredDisperseCirclePropery*>(record));
        return;
    // The quartered ellipse record owns piX and piY directly rather than a run list.
    case S::kQuarteredDisperseEllipse: {
        auto* quartered = static_cast<S::stuQuarteredDisperseEllipsePropery*>(record);
        std::free(quartered->piX);
        std::free(quartered->piY);
        break;
    }
    case S::kThickLines:
        freeRuns(static_cast<S::stuThickLinesPropery*>(record)->pUnit);
        break;
    case S::kLines:
        freeRuns(static_cast<S::stuLinesPropery*>(record)->pUnit);
        break;
    case S::kTempDrawLines:
        freeRuns(static_cast<S::stuTempDrawLinesPropery*>(record)->pUnit);
        break;
    case S::kPatternFill:
        freeRuns(static_cast<S::stuPatternFillPropery*>(record)->pUnit);
        break;
    case S::kSolidFill:
        freeList(static_cast<S::stuSolidFillPropery*>(record)->pLoop, FreeCoordinates());
        break;
    case S::kDashedLine:
        S::FreePropDataDashedLine(static_cast<S::stuDashedLinePropery*>(record));
        return;
    case S::kPlLineFill:
        S::FreePropPlLineFill(static_cast<S::stuPlLineFillPropery*>(record));
        return;
    case S::kPlDashedLineFill:
        S::FreePlDashedLineFill(static_cast<S::stuPlDashedLineFillPropery*>(record));
        return;
    case S::kPlArcFill:
        S::FreePropPlArcFill(static_cast<S::stuPlArcFillPropery*>(record));
        return;
    case S::kPlDashedArcFill:
        freeList(static_cast<S::stuPlDashedArcFillPropery*>(record)->pUnit, FreeCoordinates());
        break;
    // A TrueType record owns one extra array plus a loop list, and each loop carries coordinates
    // and a flags array.
    case S::kTrueTypeFill: {
        auto* trueType = static_cast<S::stuTrueTypePropery*>(record);
        std::free(trueType->pdExtra);
        freeList(trueType->pLoop, [](S::stuTrueTypeLoop& loop) {
            FreeCoordinates()(loop);
            std::free(loop.pucFlags);
        });
        break;
    }
    case S::kImage: {
        auto* image = static_cast<S::stuImagePropery*>(record);
        // pdY is freed only when pdX is set, so the pair is treated as present or absent together.
        if (image->pdX) {
            std::free(image->pdX);
            std::free(image->pdY);
        }
        break;
    }
    case S::kViewPort: {
        auto* viewport = static_cast<S::stuViewPortPropery*>(record);
        // The outline arrays are freed only when uiCount is positive. The display handle is
        // released separately whenever it is set.
        if (viewport->uiCount > 0) {
            std::free(viewport->pdX);
            std::free(viewport->pdY);
        }
        if (viewport->pDisplayHandle)
            KyDisplay::Release(viewport->pDisplayHandle);
        break;
    }
    case S::kOpenGLObject:
        if (unit) {
            unit->freeDrawData();
        } else {
            Unit carrier{};
            carrier.pData = record;
            carrier.uiFlag = uint32_t(S::kOpenGLObject) << 8;
            carrier.freeDrawData();
        }
        // The record came from KyObjectPool in NewOpenGLObjectRecord, so it goes back to the pool
        // instead of reaching std::free.
        KyObjectPool::release(record, sizeof(S::stuOpenGLObjectPropery));
        return;
    // Kinds with no owned parts, such as a circle or arc record, fall through so that only the
    // record is freed.
    default:
        break;
    }
    std::free(record);
}
} // namespace

// uiPathOrClip holds either a plain path pointer or a pooled path-and-clip pair whose address
// carries c_uiPathAndClipTag. This setter writes into whichever form is current and never changes
// the form.
void SpaceData::stuGraphUnit::setSubEntityIds(Ky::KySubEntityIdArray* path)
{
    if (uiPathOrClip & c_uiPathAndClipTag)
        pathAndClip()->pPath = path;
    else
        uiPathOrClip = reinterpret_cast<uintptr_t>(path);
}

// This setter is what changes the form. A null clip collapses a pair back to its bare path and
// releases the pair. A non-null clip on a bare path builds a pair that keeps the old path. A null
// clip on a bare path changes nothing.
void SpaceData::stuGraphUnit::setClipPoints(KyClipPoints* clip)
{
    if (uiPathOrClip & c_uiPathAndClipTag) {
        stuPathAndClip* both = pathAndClip();
        if (clip) {
            both->pClip = clip;
            return;
        }
        uiPathOrClip = reinterpret_cast<uintptr_t>(both->pPath);
        KyObjectPool::release(both, sizeof(stuPathAndClip));
        return;
    }
    if (!clip)
        return;
    auto* both = new (KyObjectPool::allocate(sizeof(stuPathAndClip)))
        stuPathAndClip{reinterpret_cast<Ky::KySubEntityIdArray*>(uiPathOrClip), clip};
    uiPathOrClip = reinterpret_cast<uintptr_t>(both) | c_uiPathAndClipTag;
}

// The path is cleared before the clip, so the collapse in setClipPoints leaves uiPathOrClip null
// and releases any pair. freeRef drops this unit's reference to the shared path.
void SpaceData::stuGraphUnit::dropPathAndClip()
{
    if (Ky::KySubEntityIdArray* path = subEntityIds()) {
        path->freeRef();
        setSubEntityIds(nullptr);
    }
    setClipPoints(nullptr);
}

// Links the unit after previous in an entity's chain. With no previous, neither link pointer is
// written here.
void SpaceData::linkChain(stuGraphUnit* unit, stuGraphUnit* previous)
{
    if (!previous)
        return;
    unit->pPrevOfEntity = previous;
    previous->pNextOfEntity = unit;
}

// llEntityId must already hold the entity id, because isValid checks the path against it. Only
// after a valid path is taken, with a reference added, is the id replaced by subEntityId.
// Otherwise the unit keeps its entity id and no path.
void SpaceData::takeSubEntityPath(stuGraphUnit* unit, const Ky::stuDisplayParam* param, int64_t subEntityId)
{
    unit->setSubEntityIds(nullptr);
    if (!param)
        return;
    Ky::KySubEntityIdArray* path = param->pSubEntityIdArray;
    if (path && path->isValid(unit->llEntityId)) {
        path->addRef();
        unit->setSubEntityIds(path);
        unit->llEntityId = subEntityId;
    }
}

bool SpaceData::BulidGraphUnitNew(const Ky::stuDisplayParam* param, int64_t subEntityId, stuGraphUnit*& unit,
                                  double x1, double y1, double x2, double y2, int64_t entityId, bool usePool,
                                  stuGraphUnit* previous, bool clipToRange, bool, int addMode)
{
    // The store stays exclusively locked for the whole build. m_pReservedFor is cleared first so
    // that any failed return leaves no reservation behind.
    KyDisplayLock::Exclusive hold(m_pLock);
    unit = nullptr;
    m_pReservedFor = nullptr;
    if (!isFinite4(x1, y1, x2, y2))
        return false;
    // addMode 2 files the unit as static and skips range checks. Mode 0 rejects a box outside the
    // range. Other modes keep an outside box as static.
    bool isStatic = addMode == 2;
    bool moved = false;
    // The box before any clipping is saved here, because keepUnclippedBox needs it when clipping
    // moves an end.
    const double wholeX1 = std::min(x1, x2), wholeY1 = std::min(y1, y2);
    const double wholeX2 = std::max(x1, x2), wholeY2 = std::max(y1, y2);
    if (!isStatic) {
        bool inside = false;
        if (clipToRange) {
            double cx1 = x1, cy1 = y1, cx2 = x2, cy2 = y2, ox1, oy1, ox2, oy2;
            uint8_t code1 = 0, code2 = 0;
            // Clips the segment against the range up to uiX2 and uiY2. A nonzero outcode means
            // that end was moved, and the unit is then flagged clipped.
            if (LineClipDouble(cx1, cy1, cx2, cy2, m_searchSpace.uiX2, m_searchSpace.uiY2, ox1, oy1, ox2, oy2,
                               code1, code2)) {
                x1 = ox1;
                y1 = oy1;
                x2 = ox2;
                y2 = oy2;
                moved = code1 != 0 || code2 != 0;
                inside = true;
            } else if (addMode == 0) {
                return false;
            }
        }
        if (!inside) {
            // Corners in any order: a line drawn right to left is still inside.
            const double lowX = std::min(x1, x2), highX = std::max(x1, x2);
            const double lowY = std::min(y1, y2), highY = std::max(y1, y2);
            // Negated comparisons make a NaN or an edge-touching box count as outside. For
            // example, highX equal to uiX1 is outside.
            const bool outside = !(highX > m_searchSpace.uiX1) || !(lowX < m_searchSpace.uiX2) ||
                                 !(highY > m_searchSpace.uiY1) || !(lowY < m_searchSpace.uiY2);
            if (outside) {
                if (addMode == 0)
                    return false;
                isStatic = true;
            }
        }
    }
    // Corners are normalised so that dX and dY are the low corner. For example, x1 = 10 and x2 = 5
    // give dX = 5.
    if (x1 > x2)
        std::swap(x1, x2);
    if (y1 > y2)
        std::swap(y1, y2);
    // Filing space is reserved before a unit is allocated, so a failed reservation returns with no
    // unit made. Static and unpooled units skip it.
    if (!isStatic && usePool && !reserveForFiling(x1, y1, coveringExtent(x1, x2), coveringExtent(y1, y2)))
        return false;
    stuGraphUnit* made = allocUnit(usePool);
    if (!made)
        return false;
    if (isStatic)
        made->uiFlag |= c_uiFlagStatic;
    linkChain(made, previous);
    made->dX = x1;
    made->dY = y1;
    made->fWidth = coveringExtent(x1, x2);
    made->fHeight = coveringExtent(y1, y2);
    made->llEntityId = entityId;
    if (moved) {
        made->uiFlag |= c_uiFlagClipped;
        keepUnclippedBox(made, wholeX1, wholeY1, wholeX2, wholeY2);
    }
    if (param && param->bVirtual)
        made->uiFlag |= c_uiFlagVirtual;
    // A null param sets no clip and, through takeSubEntityPath, no path.
    made->setClipPoints(param ? param->pClipPoints : nullptr);
    takeSubEntityPath(made, param, subEntityId);
    // Only a pooled, non-static unit is left as the reservation target that Add then consumes.
    if (!isStatic && usePool)
        m_pReservedFor = made;
    unit = made;
    return true;
}

bool SpaceData::BulidGraphUnit(const Ky::stuDisplayParam* param, bool notDisplay, const std::deque<int64_t>*,
                               int64_t subEntityId, KyClipPoints* clip, KyViewData* viewData, int64_t,
                               stuGraphUnit*& unit, double x1, double y1, double x2, double y2, int64_t entityId,
                               bool usePool, stuGraphUnit* previous, bool clipAsSegment, uint32_t, bool marker,
                               bool keepClip)
{
    KyDisplayLock::Exclusive hold(m_pLock);
    unit = nullptr;
    m_pReservedFor = nullptr;
    uint32_t flags = 0;
    uint32_t ix1, iy1, ix2, iy2;
    const double wholeX1 = std::min(x1, x2), wholeY1 = std::min(y1, y2);
    const double wholeX2 = std::max(x1, x2), wholeY2 = std::max(y1, y2);
    // In segment mode, LineClip yields whole-number ends inside the range. Otherwise the box is
    // checked for overlap and clamped to zero and the range.
    if (clipAsSegment) {
        uint8_t code1 = 0, code2 = 0;
        if (!LineClip(x1, y1, x2, y2, m_searchSpace.uiX2, m_searchSpace.uiY2, ix1, iy1, ix2, iy2, code1, code2))
            return false;
        if (code1 || code2)
            flags |= c_uiFlagClipped;
        // The x and y values are swapped together to keep each end's pair. For a segment
        // (2,9)-(7,3), no x swap happens, then y is swapped to give the box (2,3)-(7,9) with
        // c_uiFlagDescending recording that the line falls across it.
        if (ix1 > ix2) {
            std::swap(ix1, ix2);
            std::swap(iy1, iy2);
        }
        if (iy1 > iy2) {
            std::swap(iy1, iy2);
            flags |= c_uiFlagDescending;
        }
    } else {
        if (!isFinite4(x1, y1, x2, y2))
            return false;
        if (x1 > x2)
            std::swap(x1, x2);
        if (y1 > y2)
            std::swap(y1, y2);
        const double rootX2 = m_searchSpace.uiX2, rootY2 = m_searchSpace.uiY2;
        // A box that does not overlap the range is refused outright here. Unlike
        // BulidGraphUnitNew, this function has no static fallback.
        if (!(x2 > m_searchSpace.uiX1 && x1 < rootX2 && y2 > m_searchSpace.uiY1 && y1 < rootY2))
            return false;
        // A box poking past either side is flagged clipped before clamping. For example, x1 = -4
        // becomes ix1 = 0.
        if (x1 < 0 || y1 < 0 || x2 > rootX2 || y2 > rootY2)
            flags |= c_uiFlagClipped;
        ix1 = uint32_t(std::max(0.0, x1));
        ix2 = uint32_t(std::min(rootX2, x2));
        iy1 = uint32_t(std::max(0.0, y1));
        iy2 = uint32_t(std::min(rootY2, y2));
    }
    // Reserves filing space before allocating, as in BulidGraphUnitNew, but with the clamped
    // whole-number box.
    if (usePool && !reserveForFiling(ix1, iy1, coveringExtent(ix1, ix2), coveringExtent(iy1, iy2)))
        return false;
    stuGraphUnit* made = allocUnit(usePool);
    if (!made)
        return false;
    linkChain(made, previous);
    made->dX = ix1;
    made->dY = iy1;
    made->fWidth = coveringExtent(ix1, ix2);
    made->fHeight = coveringExtent(iy1, iy2);
    made->llEntityId = entityId;
    made->uiFlag |= flags;
    if (notDisplay)
        made->uiFlag |= c_uiFlagNotDisplay;
    if (marker)
        made->uiFlag |= c_uiFlagMarker;
    KyClipPoints* kept = clip;
    const KcArray<KcGePoint2d>* loop = clip ? clip->getClipPoints() : nullptr;
    // The check needs the outline's last two points, read as the low and high corners of its
    // bounding box, so a loop needs at least 6 points. keepClip or a missing viewData keeps the
    // clip as given.
    if (loop && loop->length() >= 6 && !keepClip && viewData) {
        // A unit inside the outline's bounding box needs no clipping.
        double dx1 = viewData->LxToDxDouble(ix1), dx2 = viewData->LxToDxDouble(ix2);
        double dy1 = viewData->LyToDyDouble(iy1), dy2 = viewData->LyToDyDouble(iy2);
        if (dx1 > dx2)
            std::swap(dx1, dx2);
        if (dy1 > dy2)
            std::swap(dy1, dy2);
        const KcGePoint2d& low = loop->at(loop->length() - 2);
        const KcGePoint2d& high = loop->at(loop->length() - 1);
        if (dx1 >= low.x && dy1 >= low.y && dx2 <= high.x && dy2 <= high.y)
            kept = nullptr;
    }
    made->setClipPoints(kept);
    if (keepClip)
        made->uiFlag |= c_uiFlagKeepClip;
    // The saved box is the unclamped input, kept only when the unit was clipped.
    if (flags & c_uiFlagClipped)
        keepUnclippedBox(made, wholeX1, wholeY1, wholeX2, wholeY2);
    // llEntityId was set above, which takeSubEntityPath needs for its validity check.
    takeSubEntityPath(made, param, subEntityId);
    if (usePool)
        m_pReservedFor = made;
    unit = made;
    return true;
}

// ---------------------------------------------------------------- kind setters

namespace
{
// The kind goes into bits 8.. of uiFlag by OR, so a unit should get one setter only. The record
// points back to the caller's data through its data field.
template <typename Record>
void setKind(Unit* unit, void* data, Record* record, uint32_t kind)
{
    unit->uiFlag |= kind << 8;
    unit->pData = record;
    record->data = data;
}
} // namespace

// A line hangs the caller's data directly, with no record, which is why freeRecord frees nothing
// for kLine.
void SpaceData::BulidLine(stuGraphUnit* unit, void* data)
{
    unit->uiFlag |= uint32_t(kLine) << 8;
    unit->pData = data;
}

void SpaceData::BulidShxText(stuGraphUnit* u, void* d, stuShxTextPropery* r) { setKind(u, d, r, kShxText); }
void SpaceData::BulidCircle(stuGraphUnit* u, void* d, stuCirclePropery* r) { setKind(u, d, r, kCircle); }
void SpaceData::BulidDisperseCircle(stuGraphUnit* u, void* d, stuDisperseCirclePropery* r)
{
    setKind(u, d, r, kDisperseCircle);
}
void SpaceData::BulidQuarteredDisperseCircle(stuGraphUnit* u, void* d, stuQuarteredDisperseCirclePropery* r)
{
    setKind(u, d, r, kQuarteredDisperseCircle);
}
void SpaceData::BulidArc(stuGraphUnit* u, void* d, stuArcPropery* r) { setKind(u, d, r, kArc); }
void SpaceData::BulidDisperseArc(stuGraphUnit* u, void* d, stuDisperseArcPropery* r)
{
    setKind(u, d, r, kDisperseArc);
}
void SpaceData::BulidEllipse(stuGraphUnit* u, void* d, stuEllipsePropery* r) { setKind(u, d, r, kEllipse); }
void SpaceData::BulidDisperseEllipse(stuGraphUnit* u, void* d, stuDisperseEllipsePropery* r)
{
    setKind(u, d, r, kDisperseEllipse);
}
void SpaceData::BulidQuarteredDisperseEllipse(stuGraphUnit* u, void* d, stuQuarteredDisperseEllipsePropery* r)
{
    setKind(u, d, r, kQuarteredDisperseEllipse);
}
void SpaceData::BulidThickLine(stuGraphUnit* u, void* d, stuThickLinePropery* r) { setKind(u, d, r, kThickLine); }
void SpaceData::BulidThickLines(stuGraphUnit* u, void* d, stuThickLinesPropery* r)
{
    setKind(u, d, r, kThickLines);
}
void SpaceData::BulidLines(stuGraphUnit* u, void* d, stuLinesPropery* r) { setKind(u, d, r, kLines); }
void SpaceData::BulidThicksLine(stuGraphUnit* u, void* d, stuThicksLinePropery* r)
{
    setKind(u, d, r, kThicksLine);
}
void SpaceData::BulidSolidFill(stuGraphUnit* u, void* d, stuSolidFillPropery* r) { setKind(u, d, r, kSolidFill); }
void SpaceData::BulidDashedLine(stuGraphUnit* u, void* d, stuDashedLinePropery* r)
{
    setKind(u, d, r, kDashedLine);
}
void SpaceData::BulidPatternFill(stuGraphUnit* u, void* d, stuPatternFillPropery* r)
{
    setKind(u, d, r, kPatternFill);
}
void SpaceData::BulidPlLineFill(stuGraphUnit* u, void* d, stuPlLineFillPropery* r)
{
    setKind(u, d, r, kPlLineFill);
}
void SpaceData::BulidPlDashedLineFill(stuGraphUnit* u, void* d, stuPlDashedLineFillPropery* r)
{
    setKind(u, d, r, kPlDashedLineFill);
}
void SpaceData::BulidPlArcFill(stuGraphUnit* u, void* d, stuPlArcFillPropery* r) { setKind(u, d, r, kPlArcFill); }
void SpaceData::BulidPlDashedArcFill(stuGraphUnit* u, void* d, stuPlDashedArcFillPropery* r)
{
    setKind(u, d, r, kPlDashedArcFill);
}
void SpaceData::BulidTrueTypeFill(stuGraphUnit* u, void* d, stuTrueTypePropery* r)
{
    setKind(u, d, r, kTrueTypeFill);
}
void SpaceData::BulidImage(stuGraphUnit* u, void* d, stuImagePropery* r) { setKind(u, d, r, kImage); }
void SpaceData::BulidViewPort(stuGraphUnit* u, void* d, stuViewPortPropery* r) { setKind(u, d, r, kViewPort); }
void SpaceData::BulidShxTextEx(stuGraphUnit* u, void* d, stuShxTextProperyEx* r) { setKind(u, d, r, kShxTextEx); }
void SpaceData::BulidPermanentGrid(stuGraphUnit* u, void* d, stuPermanentGridPropery* r)
{
    setKind(u, d, r, kPermanentGrid);
}
void SpaceData::BulidOwnerDrawPropery(stuGraphUnit* u, void* d, stuOwnerDrawPropery* r)
{
    setKind(u, d, r, kOwnerDraw);
}
void SpaceData::BulidOle(stuGraphUnit* u, void* d, stuOlePropery* r) { setKind(u, d, r, kOle); }
void SpaceData::BulidSelectLine(stuGraphUnit* u, void* d, stuSelectLinePropery* r) { setKind(u, d, r, kSelectLine); }
void SpaceData::BulidTempDrawLines(stuGraphUnit* u, void* d, stuTempDrawLinesPropery* r)
{
    setKind(u, d, r, kTempDrawLines);
}

// The record is value-initialised in pool memory. An allocation failure reported as bad_alloc
// yields null instead of an exception.
SpaceData::stuOpenGLObjectPropery* SpaceData::NewOpenGLObjectRecord()
{
    try {
        return new (KyObjectPool::allocate(sizeof(stuOpenGLObjectPropery))) stuOpenGLObjectPropery{};
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// area and noPoint only add flags. The record must come from NewOpenGLObjectRecord, because
// freeRecord returns it to the pool.
void SpaceData::BulidOpenGLObject(stuGraphUnit* unit, void* data, stuOpenGLObjectPropery* record, bool area,
                                  bool noPoint)
{
    setKind(unit, data, record, kOpenGLObject);
    if (area)
        unit->uiFlag |= c_uiFlagArea;
    if (noPoint)
        unit->uiFlag |= c_uiFlagNoPoint;
}

// ---------------------------------------------------------------- property data

void SpaceData::FreePropData(stuGraphUnit* unit)
{
    // The path and clip are dropped for every unit, even one with no kind or no record.
    unit->dropPathAndClip();
    const uint32_t kind = unit->kind();
    if (kind == 0 || !unit->pData)
        return;
    freeRecord(unit->pData, kind, unit);
}

void SpaceData::FreePropDataEx(void* record, uint32_t kind)
{
    if (record)
        freeRecord(record, kind, nullptr);
}

// A dashed line owns two run lists, the dash runs and the text runs, and both are freed before the
// record.
void SpaceData::FreePropDataDashedLine(stuDashedLinePropery* record)
{
    if (!record)
        return;
    freeRuns(record->pUnit);
    freeRuns(record->pTextUnit);
    std::free(record);
}

void SpaceData::FreePropDataDisperseArc(stuDisperseArcPropery* record)
{
    if (!record)
        return;
    freeRuns(record->pUnit);
    std::free(record);
}

void SpaceData::FreePropDataDisperseEllipse(stuDisperseEllipsePropery* record)
{
    if (!record)
        return;
    freeRuns(record->pUnit);
    std::free(record);
}

void SpaceData::FreeQuarteredDisperseCircle(stuQuarteredDisperseCirclePropery* record)
{
    if (!record)
        return;
    std::free(record->piX);
    std::free(record->piY);
    std::free(record);
}

void SpaceData::FreePropPlLineFill(stuPlLineFillPropery* record)
{
    if (!record)
        return;
    std::free(record->pdX);
    std::free(record->pdY);
    std::free(record);
}

void SpaceData::FreePropPlArcFill(stuPlArcFillPropery* record)
{
    if (!record)
        return;
    std::free(record->pdX);
    std::free(record->pdY);
    // The nested disperse arc is freed by its own helper, which ignores null.
    FreePropDataDisperseArc(record->pDisperseArc);
    std::free(record);
}

void SpaceData::FreePlDashedLineFill(stuPlDashedLineFillPropery* record)
{
    if (!record)
        return;
    // Frees the unit list and then the double-array list, each node with its pdX and pdY.
    freeList(record->pUnit, FreeCoordinates());
    FreeUnitDoubleArray(record->pDoubleArray);
    std::free(record);
}

// A null head frees nothing.
void SpaceData::FreeUnitDoubleArray(stuUnitDoubleArray* first)
{
    freeList(first, FreeCoordinates());
}

Ky::KySubEntityIdArray* SpaceData::AllocSubEntityId(const std::deque<int64_t>* ids)
{
    // Refuses a null, empty or over-long list, or any list containing a zero id. In each of these
    // cases the caller gets null and no path.
    if (!ids || ids->empty() || ids->size() > kMaxPathIds)
        return nullptr;
    if (std::find(ids->begin(), ids->end(), int64_t(0)) != ids->end())
        return nullptr;
    auto* path = new Ky::KySubEntityIdArray();
    const size_t count = ids->size();
    path->pIds = new int64_t[count];
    size_t i = 0;
    // The ids are copied in reverse, so the deque's last id comes first. For example, {7, 8, 9}
    // becomes pIds {9, 8, 7}.
    for (auto id = ids->rbegin(); id != ids->rend(); ++id)
        path->pIds[i++] = *id;
    path->usCount = uint16_t(count);
    // The caller owns the single reference. Each unit that takes the path adds its own in
    // takeSubEntityPath.
    path->uiRefCount = 1;
    return path;
}
