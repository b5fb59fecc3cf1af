// Per-unit hit tests: whether a unit's drawn geometry crosses, or lies inside,
// a rectangle, a turned rectangle or a polygon. Each kind is tested through
// its test segments (crossing) and its test points (window), read from its box
// or its property record; OpenGL-object units are tested by the renderer.
// Entry points: SpaceData's isNeedGetForCross*, isNeedGetForWindow* and
// IsFenceSelect, which the region queries of SpaceDataQuery.cpp call per
// candidate, and KySpaceDataHits (isHidden, passesNearPoint) for the point
// pick of SpaceDataForGetPoint.cpp. The store's core is in SpaceData.cpp.
// Invariants: all coordinates are the store's logical ones, and the tests
// read each kind's record as SpaceData.h lays it out: a new kind needs its
// runs, segments and points here, or it is never hit. Hidden is decided by
// the unit's and its layer's show words (the hide-object guard shows every
// kind but OpenGL objects); a window test answers -1 for a hidden line. The
// tests only read units; the caller holds the display lock.
#include <cmath>
#include <vector>

#include "CKyGeometry.h"
#include "KcGePoint2d.h"
#include "KyClipFunctions.h"
#include "KyLineGraphProperty.h"
#include "KyNumeric.h"
#include "KyPointInPolyline.h"
#include "KyViewData.h"
#include "SpaceData.h"
#include "SpaceDataHitTests.h"

namespace
{
using Unit = SpaceData::stuGraphUnit;

Ky::stuLineGraphProperty* recordProperty(const Unit* unit)
{
    if (!unit->pData)
        return nullptr;
    return static_cast<Ky::stuLineGraphProperty*>(*static_cast<void* const*>(unit->pData));
}

bool propertyHidden(const Ky::stuLineGraphProperty* property)
{
    if (!property)
        return false;
    return (property->pdwLayerIsShow && *property->pdwLayerIsShow == 0) || property->uiIsVisible == 0;
}

// The show word of the unit's layer (its record's `data`) is 0.
bool layerOff(const Unit* unit)
{
    if (!unit->pData)
        return false;
    const auto* show = static_cast<const uint32_t*>(*static_cast<void* const*>(unit->pData));
    return show && *show == 0;
}

} // namespace

bool KySpaceDataHits::isHidden(const Unit* unit)
{
    switch (unit->kind()) {
    case SpaceData::kLine:
        return propertyHidden(static_cast<const Ky::stuLineGraphProperty*>(unit->pData));
    case SpaceData::kViewPort: {
        const Ky::stuLineGraphProperty* property = recordProperty(unit);
        return property && property->uiIsVisible == 0;
    }
    case SpaceData::kOpenGLObject:
    // Every pick line is filed with its layer's show word, as the OpenGL
    // objects are: it has no line graphic property of its own.
    case SpaceData::kSelectLine:
        return layerOff(unit);
    default:
        return propertyHidden(recordProperty(unit));
    }
}

namespace
{
using KySpaceDataHits::isHidden;

// Hidden as the tests see it: the hide-object guard shows every kind but
// OpenGL objects.
bool testedAsHidden(const Unit* unit)
{
    return !SpaceDataGetHideObject::IsGetHideObject() && isHidden(unit);
}

// The test segment of a line unit: the box diagonal its flag names, whole numbers.
void lineSegment(const Unit* unit, double& ax, double& ay, double& bx, double& by)
{
    const double x1 = std::trunc(unit->dX);
    const double y1 = std::trunc(unit->dY);
    const double x2 = std::trunc(unit->dX + unit->fWidth);
    const double y2 = std::trunc(unit->dY + unit->fHeight);
    if (unit->uiFlag & SpaceData::c_uiFlagDescending) {
        ax = x1, ay = y2, bx = x2, by = y1;
    } else {
        ax = x1, ay = y1, bx = x2, by = y2;
    }
}

// How the points of a run form test segments: 0 to 1, 1 to 2, ...; the same
// and back from the last to the first; or 0 to 1, 2 to 3, ... (pairs).
enum class Join
{
    kConsecutive,
    kClosed,
    kPairs,
};

// The segments of one run, integer or double; true as soon as `seg` is.
// Runs of fewer than two points, or without arrays, have none.
template <class T, class Seg>
bool runSegments(uint32_t count, const T* xs, const T* ys, Join join, Seg& seg)
{
    if (!xs || !ys || count < 2)
        return false;
    const uint32_t step = join == Join::kPairs ? 2 : 1;
    for (uint32_t i = 0; i + 1 < count; i += step) {
        if (seg(double(xs[i]), double(ys[i]), double(xs[i + 1]), double(ys[i + 1])))
            return true;
    }
    return join == Join::kClosed && seg(double(xs[count - 1]), double(ys[count - 1]), double(xs[0]), double(ys[0]));
}

// The points of one run; false as soon as `inside` is.
template <class T, class Pt>
bool runPoints(uint32_t count, const T* xs, const T* ys, Pt& inside)
{
    if (!xs || !ys)
        return true;
    for (uint32_t i = 0; i < count; ++i) {
        if (!inside(double(xs[i]), double(ys[i])))
            return false;
    }
    return true;
}

// Every node of a list linked through pNext, until `visit` answers true.
template <class Node, class Visit>
bool anyNode(const Node* node, Visit&& visit)
{
    for (; node; node = node->pNext) {
        if (visit(*node))
            return true;
    }
    return false;
}

template <class Seg>
bool unitRunsSegments(const SpaceData::stuProperyUnit* run, bool pairs, Seg& seg)
{
    return anyNode(run, [&](const SpaceData::stuProperyUnit& r) {
        return runSegments(r.uiCount, r.puiX, r.puiY, pairs ? Join::kPairs : Join::kConsecutive, seg);
    });
}

// The quarter-dispersed kinds share one layout.
const SpaceData::stuQuarteredDisperseCirclePropery* quartered(const Unit* unit)
{
    return static_cast<const SpaceData::stuQuarteredDisperseCirclePropery*>(unit->pData);
}

// The quarter as stored, then mirrored to the other three.
constexpr int kQuarterSigns[4][2] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};

using SD = SpaceData;

// The kinds whose test geometry is runs of points held by their record:
// calls `run` (count, xs, ys, join) for each run in the table's order, until
// it answers true; true then. False for every other kind.
template <class Run>
bool anyRun(const Unit* unit, Run&& run)
{
    const void* data = unit->pData;
    if (!data)
        return false;
    auto runsOf = [&](const SD::stuProperyUnit* first, Join join) {
        return anyNode(first, [&](const SD::stuProperyUnit& r) { return run(r.uiCount, r.puiX, r.puiY, join); });
    };
    switch (unit->kind()) {
    case SD::kShxText:
    case SD::kDisperseCircle:
    case SD::kDisperseArc:
    case SD::kDisperseEllipse:
    case SD::kLines:
        return runsOf(static_cast<const SD::stuLinesPropery*>(data)->pUnit, Join::kConsecutive);
    case SD::kSolidFill:
        // A loop of a solid fill is not closed.
        return anyNode(static_cast<const SD::stuSolidFillPropery*>(data)->pLoop, [&](const SD::stuSolidFillLoop& l) {
            return run(l.uiCount, l.pdX, l.pdY, Join::kConsecutive);
        });
    case SD::kDashedLine: {
        const auto* record = static_cast<const SD::stuDashedLinePropery*>(data);
        return runsOf(record->pUnit, Join::kPairs) || runsOf(record->pTextUnit, Join::kConsecutive);
    }
    case SD::kPatternFill:
        return runsOf(static_cast<const SD::stuPatternFillPropery*>(data)->pUnit, Join::kPairs);
    case SD::kPlLineFill: {
        const auto* record = static_cast<const SD::stuPlLineFillPropery*>(data);
        return run(record->uiCount, record->pdX, record->pdY, Join::kClosed);
    }
    case SD::kPlDashedLineFill: {
        const auto* record = static_cast<const SD::stuPlDashedLineFillPropery*>(data);
        return anyNode(record->pUnit,
                       [&](const SD::stuPlDashedFillUnit& piece) {
                           return run(piece.uiCount, piece.pdX, piece.pdY, Join::kClosed);
                       }) ||
               anyNode(record->pDoubleArray, [&](const SD::stuUnitDoubleArray& r) {
                   return run(r.uiCount, r.pdX, r.pdY, Join::kConsecutive);
               });
    }
    case SD::kPlArcFill: {
        const auto* record = static_cast<const SD::stuPlArcFillPropery*>(data);
        return run(record->uiCount, record->pdX, record->pdY, Join::kClosed);
    }
    case SD::kTrueTypeFill:
        // Loops of one or two points are no outline.
        return anyNode(static_cast<const SD::stuTrueTypePropery*>(data)->pLoop, [&](const SD::stuTrueTypeLoop& l) {
            return l.uiCount > 2 && run(l.uiCount, l.pdX, l.pdY, Join::kClosed);
        });
    case SD::kImage: {
        const auto* record = static_cast<const SD::stuImagePropery*>(data);
        return run(record->uiCount, record->pdX, record->pdY, Join::kClosed);
    }
    default:
        return false;
    }
}

// The frame box of an OLE frame or a viewport frame; false without a record.
bool frameBox(const Unit* unit, double& x1, double& y1, double& x2, double& y2)
{
    if (!unit->pData)
        return false;
    if (unit->kind() == SD::kOle) {
        const auto* record = static_cast<const SD::stuOlePropery*>(unit->pData);
        x1 = record->dX1, y1 = record->dY1, x2 = record->dX2, y2 = record->dY2;
    } else {
        const auto* record = static_cast<const SD::stuViewPortPropery*>(unit->pData);
        x1 = record->dX1, y1 = record->dY1, x2 = record->dX2, y2 = record->dY2;
    }
    return true;
}

// The kinds tested through the run of their points.
bool hasRuns(uint32_t kind)
{
    switch (kind) {
    case SD::kShxText:
    case SD::kDisperseCircle:
    case SD::kDisperseArc:
    case SD::kDisperseEllipse:
    case SD::kLines:
    case SD::kSolidFill:
    case SD::kDashedLine:
    case SD::kPatternFill:
    case SD::kPlLineFill:
    case SD::kPlDashedLineFill:
    case SD::kPlArcFill:
    case SD::kTrueTypeFill:
    case SD::kImage:
        return true;
    default:
        return false;
    }
}

// Walks the unit's test segments in order; true as soon as `seg` (ax, ay, bx, by)
// answers true. Kinds without test segments give false.
template <class Seg>
bool anyTestSegment(const Unit* unit, Seg&& seg)
{
    if (hasRuns(unit->kind())) {
        return anyRun(unit, [&](uint32_t count, const auto* xs, const auto* ys, Join join) {
            return runSegments(count, xs, ys, join, seg);
        });
    }
    switch (unit->kind()) {
    case SD::kLine: {
        double ax, ay, bx, by;
        lineSegment(unit, ax, ay, bx, by);
        return seg(ax, ay, bx, by);
    }
    case SD::kQuarteredDisperseCircle:
    case SD::kQuarteredDisperseEllipse: {
        const SD::stuQuarteredDisperseCirclePropery* q = quartered(unit);
        if (!q || !q->piX || !q->piY)
            return false;
        const double cx = q->iCenterX, cy = q->iCenterY;
        for (uint32_t i = 1; i < q->uiCount; ++i) {
            for (const auto& s : kQuarterSigns) {
                if (seg(cx + s[0] * q->piX[i - 1], cy + s[1] * q->piY[i - 1], cx + s[0] * q->piX[i],
                        cy + s[1] * q->piY[i]))
                    return true;
            }
        }
        return false;
    }
    case SD::kOle:
    case SD::kViewPort: {
        double x1, y1, x2, y2;
        if (!frameBox(unit, x1, y1, x2, y2))
            return false;
        return seg(x1, y1, x1, y2) || seg(x1, y2, x2, y2) || seg(x2, y2, x2, y1) || seg(x2, y1, x1, y1);
    }
    case SD::kPermanentGrid:
        return seg(std::trunc(unit->dX), std::trunc(unit->dY), std::trunc(unit->dX + unit->fWidth),
                   std::trunc(unit->dY + unit->fHeight));
    case SD::kOwnerDraw:
        return seg(unit->dX, unit->dY, unit->dX, unit->dY);
    case SD::kSelectLine:
        return seg(unit->dX, unit->dY, unit->dX + unit->fWidth, unit->dY + unit->fHeight);
    default:
        return false;
    }
}

// Walks the unit's test points in order; false as soon as `inside` (x, y)
// answers false. Kinds without test points give true. `truncGrid` truncates
// the permanent grid's corner.
template <class Pt>
bool allTestPoints(const Unit* unit, bool truncGrid, Pt&& inside)
{
    if (hasRuns(unit->kind())) {
        return !anyRun(unit, [&](uint32_t count, const auto* xs, const auto* ys, Join) {
            return !runPoints(count, xs, ys, inside);
        });
    }
    switch (unit->kind()) {
    case SD::kLine: {
        double ax, ay, bx, by;
        lineSegment(unit, ax, ay, bx, by);
        return inside(ax, ay) && inside(bx, by);
    }
    case SD::kQuarteredDisperseCircle:
    case SD::kQuarteredDisperseEllipse: {
        // Every vertex of the four quarters as drawn: the box of the first
        // offset pair alone is only a diameter of a circle, and a circle
        // whose top left the window would count as inside it.
        const SD::stuQuarteredDisperseCirclePropery* q = quartered(unit);
        if (!q || !q->piX || !q->piY)
            return true;
        const double cx = q->iCenterX, cy = q->iCenterY;
        for (uint32_t i = 0; i < q->uiCount; ++i) {
            for (const auto& s : kQuarterSigns) {
                if (!inside(cx + s[0] * double(q->piX[i]), cy + s[1] * double(q->piY[i])))
                    return false;
            }
        }
        return true;
    }
    case SD::kOle:
    case SD::kViewPort: {
        double x1, y1, x2, y2;
        if (!frameBox(unit, x1, y1, x2, y2))
            return true;
        return inside(x1, y1) && inside(x1, y2) && inside(x2, y2) && inside(x2, y1);
    }
    case SD::kPermanentGrid:
        return truncGrid ? inside(std::trunc(unit->dX), std::trunc(unit->dY)) : inside(unit->dX, unit->dY);
    case SD::kOwnerDraw:
        return inside(unit->dX, unit->dY);
    case SD::kSelectLine:
        return inside(unit->dX, unit->dY) && inside(unit->dX + unit->fWidth, unit->dY + unit->fHeight);
    default:
        return true;
    }
}

struct Turn
{
    double m00, m01, m10, m11;
    explicit Turn(const KcGeMatrix2d& m) : m00(m(0, 0)), m01(m(0, 1)), m10(m(1, 0)), m11(m(1, 1)) {}
    void map(double& x, double& y) const
    {
        const double mx = m00 * x + m01 * y;
        y = m10 * x + m11 * y;
        x = mx;
    }
};

bool within(double x, double y, double minX, double minY, double maxX, double maxY)
{
    return minX <= x && x <= maxX && minY <= y && y <= maxY;
}

bool clipKeeps(double minX, double minY, double maxX, double maxY, double ax, double ay, double bx, double by)
{
    double ox1, oy1, ox2, oy2;
    return KyT::Clip(minX, minY, maxX, maxY, ax, ay, bx, by, ox1, oy1, ox2, oy2);
}

// The linear part of a turning matrix, which is all the turned tests apply,
// to the renderer's tests as to every other kind's points.
struct LinearPart
{
    KcGeMatrix2d matrix;
    const KcGeMatrix2d* pointer = nullptr;
    explicit LinearPart(const KcGeMatrix2d* turning)
    {
        if (!turning)
            return;
        matrix = *turning;
        matrix(0, 2) = 0.0;
        matrix(1, 2) = 0.0;
        pointer = &matrix;
    }
};

// The kinds every rectangle crossing test decides alike: free units, OpenGL
// objects (by the renderer) and hidden units. True when decided, in `crosses`.
bool crossDecidedByKind(SpaceData& store, Unit* unit, double minX, double minY, double maxX, double maxY,
                        const KcGeMatrix2d* matrix, bool& crosses)
{
    const uint32_t kind = unit->kind();
    crosses = false;
    if (kind == 0)
        return true;
    if (kind == SD::kOpenGLObject) {
        if (!layerOff(unit)) {
            const LinearPart linear(matrix);
            crosses = Unit::isCrossRect(store.queryViewData(), unit, minX, minY, maxX, maxY, linear.pointer);
        }
        return true;
    }
    return testedAsHidden(unit);
}

// The same for the rectangle window tests, deciding `state`.
bool windowDecidedByKind(SpaceData& store, Unit* unit, double minX, double minY, double maxX, double maxY,
                         const KcGeMatrix2d* matrix, int32_t& state)
{
    const uint32_t kind = unit->kind();
    if (kind == 0) {
        state = 0;
        return true;
    }
    if (kind == SD::kOpenGLObject) {
        const LinearPart linear(matrix);
        if (layerOff(unit))
            state = -1;
        else
            state = Unit::isInWindow(store.queryViewData(), unit, minX, minY, maxX, maxY, linear.pointer) ? 1 : 0;
        return true;
    }
    if ((kind == SD::kLine && testedAsHidden(unit)) || (kind == SD::kSelectLine && isHidden(unit))) {
        state = -1;
        return true;
    }
    if (testedAsHidden(unit)) {
        state = 0;
        return true;
    }
    return false;
}

} // namespace

// ---------------------------------------------------------------- crossing

bool SpaceData::isNeedGetForCross(const double& minX, const double& minY, const double& maxX, const double& maxY,
                                  stuGraphUnit* unit)
{
    bool crosses;
    if (crossDecidedByKind(*this, unit, minX, minY, maxX, maxY, nullptr, crosses))
        return crosses;
    return anyTestSegment(unit, [&](double ax, double ay, double bx, double by) {
        return clipKeeps(minX, minY, maxX, maxY, ax, ay, bx, by);
    });
}

bool SpaceData::isNeedGetForCrossForRotation(const double& minX, const double& minY, const double& maxX,
                                             const double& maxY, const KcGeMatrix2d& matrix, stuGraphUnit* unit)
{
    bool crosses;
    if (crossDecidedByKind(*this, unit, minX, minY, maxX, maxY, &matrix, crosses))
        return crosses;
    const Turn turn(matrix);
    return anyTestSegment(unit, [&](double ax, double ay, double bx, double by) {
        turn.map(ax, ay);
        turn.map(bx, by);
        return clipKeeps(minX, minY, maxX, maxY, ax, ay, bx, by);
    });
}

bool SpaceData::isNeedGetForCrossPolyline(const std::vector<KcGePoint2d>& polygon, stuGraphUnit* unit)
{
    const uint32_t kind = unit->kind();
    if (kind == 0 || kind == kOpenGLObject || polygon.empty())
        return false;
    if (testedAsHidden(unit))
        return false;
    const size_t n = polygon.size();
    return anyTestSegment(unit, [&](double ax, double ay, double bx, double by) {
        if (KyT::PointInPolyline(polygon, ax, ay) || KyT::PointInPolyline(polygon, bx, by))
            return true;
        const KcGePoint2d a(ax, ay), b(bx, by);
        for (size_t k = 1; k <= n; ++k) {
            KcGePoint2d meet;
            if (CKyGeometry::intersecLineAndLine(a, b, polygon[k - 1], polygon[k % n], 0, meet, 0))
                return true;
        }
        return false;
    });
}

// ---------------------------------------------------------------- window

void SpaceData::isNeedGetForWindow(const double& minX, const double& minY, const double& maxX, const double& maxY,
                                   stuGraphUnit* unit, int32_t& state)
{
    if (windowDecidedByKind(*this, unit, minX, minY, maxX, maxY, nullptr, state))
        return;
    state = allTestPoints(unit, true,
                          [&](double x, double y) { return within(x, y, minX, minY, maxX, maxY); })
                ? 1
                : 0;
}

void SpaceData::isNeedGetForWindowForRotation(const double& minX, const double& minY, const double& maxX,
                                              const double& maxY, const KcGeMatrix2d& matrix, stuGraphUnit* unit,
                                              int32_t& state)
{
    if (windowDecidedByKind(*this, unit, minX, minY, maxX, maxY, &matrix, state))
        return;
    const Turn turn(matrix);
    state = allTestPoints(unit, false,
                          [&](double x, double y) {
                              turn.map(x, y);
                              return within(x, y, minX, minY, maxX, maxY);
                          })
                ? 1
                : 0;
}

bool SpaceData::isNeedGetForWindowPolyline(const std::vector<KcGePoint2d>& polygon, stuGraphUnit* unit)
{
    const uint32_t kind = unit->kind();
    if (kind == 0 || kind == kOpenGLObject)
        return false;
    if (testedAsHidden(unit))
        return false;
    return allTestPoints(unit, true, [&](double x, double y) { return KyT::PointInPolyline(polygon, x, y); });
}

// ---------------------------------------------------------------- fence

bool SpaceData::isNeedGetForFenceSelectImp(const KcArray<KcGePoint3d>* fence, stuGraphUnit* unit)
{
    return IsFenceSelect(unit, nullptr, fence);
}

bool SpaceData::IsFenceSelect(stuGraphUnit* unit, const KcGeMatrix2d* rotation, const KcArray<KcGePoint3d>* fence)
{
    if (!unit || !fence || unit->kind() != kOpenGLObject || layerOff(unit))
        return false;
    return stuGraphUnit::isFenceSelect(unit, fence, rotation);
}

// ---------------------------------------------------------------- point pick

bool KySpaceDataHits::passesNearPoint(Unit* unit, double x, double y, double aperture, const KyViewData& view)
{
    const uint32_t kind = unit->kind();
    if (kind == 0 || kind == SD::kPermanentGrid)
        return false;
    if (kind == SD::kOpenGLObject) {
        // The renderer's test reads the view data and changes nothing.
        return !layerOff(unit) &&
               Unit::isNearPoint(const_cast<KyViewData*>(&view), unit, x, y, aperture, nullptr);
    }
    if (isHidden(unit))
        return false;
    auto near = [&](double ax, double ay, double bx, double by) {
        return KyT::PointOnLine(ax, ay, bx, by, x, y, aperture);
    };
    // A wide band thinner than a pixel is drawn, and picked, as its centre line.
    auto thin = [&](int64_t width) { return KyT::IsZero(view.LlongToVlong(double(width)), 1e-10); };
    const void* data = unit->pData;
    switch (kind) {
    case SD::kPlLineFill: {
        const auto* record = static_cast<const SD::stuPlLineFillPropery*>(data);
        if (record && thin(record->llWidth))
            return near(record->dStartX, record->dStartY, record->dEndX, record->dEndY);
        break;
    }
    case SD::kPlDashedLineFill: {
        const auto* record = static_cast<const SD::stuPlDashedLineFillPropery*>(data);
        if (record && thin(record->llWidth)) {
            return anyNode(record->pUnit,
                           [&](const SD::stuPlDashedFillUnit& piece) {
                               return near(piece.dEdgeX1, piece.dEdgeY1, piece.dEdgeX2, piece.dEdgeY2);
                           }) ||
                   anyNode(record->pDoubleArray, [&](const SD::stuUnitDoubleArray& r) {
                       return runSegments(r.uiCount, r.pdX, r.pdY, Join::kConsecutive, near);
                   });
        }
        break;
    }
    case SD::kPlArcFill: {
        const auto* record = static_cast<const SD::stuPlArcFillPropery*>(data);
        if (record && thin(record->llWidth))
            return record->pDisperseArc && unitRunsSegments(record->pDisperseArc->pUnit, false, near);
        break;
    }
    default:
        break;
    }
    return anyTestSegment(unit, near);
}
