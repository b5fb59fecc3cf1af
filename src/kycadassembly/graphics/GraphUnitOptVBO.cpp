// The builder's GPU primitives: each turns one primitive into one
// OpenGL-object unit whose vertices sit in the store's vertex pools, choosing
// between continuous, dashed and dispersed geometry at the view scale. The
// forwarding primitives of the builder hand their arguments on to them.
// The objects themselves are made by the KyVBO builders of render/; the
// dashes by GraphUnitOptDashed.cpp, the dispersed curves by
// GraphUnitOptDisperse.cpp. The rest of GraphUnitOpt: GraphUnitOpt.cpp.
// Invariants: a unit's box is the primitive's box in the store's logical
// coordinates, while the object's vertices stay in drawing coordinates (the
// view maps them when it draws). Every primitive asks the store for its unit
// first (requestUnit, which takes the display lock) and ends in fileObject,
// which files the object or gives the unit back, so no unit is left half
// made; the dashed records and double chains made on the way are freed once
// the object is built. A hidden primitive builds nothing.
#include "GraphUnitOpt.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <vector>

#include "KcGeCircArc2d.h"
#include "KcGeMatrix3d.h"
#include "KcGeVector2d.h"
#include "KcGeVector3d.h"
#include "Ky3d.h"
#include "KyBase.h"
#include "KyDashedLine.h"
#include "KyDisplayParam.h"
#include "KyGeometryFunctions.h"
#include "KyMathConstants.h"
#include "KyNumeric.h"
#include "KyVBOBuilders.h"
#include "KyVBOObject.h"
#include "KyViewData.h"
#include "entities/stuODDrawingEntityGLExchangeData.h"
#include "graphics/GraphUnitOptSupport.h"

namespace
{
using namespace GraphUnitOptSupport;

// A curve whose complex gap exceeds this share of its length is drawn continuous.
constexpr double kComplexGapShare = 0.3;
// Points of one pattern-fill block: 2560 segments.
constexpr uint32_t kPatternBlockValues = GraphUnitOpt::c_uiMaxCoordArraySize;
// The flag of a simplified cached record drawn in its own colour.
constexpr uint32_t kOwnColourFlag = 0x1000000;

// The dispersed chain as one polyline object; the chain is freed.
void* dispersedObject(SpaceData::stuUnitDoubleArray* chain, double z, GraphUnitOpt* builder)
{
    // A null chain means the dispersed builder made nothing, so no object is built and the caller
    // files null.
    if (!chain)
        return nullptr;
    // The polyline builder reads the chain, so the chain is freed only after the object exists,
    // never before the call.
    KyVBOObject* object = KyVBO::CreatePolylineVBO(chain, z, builder);
    SpaceData::FreeUnitDoubleArray(chain);
    return object;
}

// A point-pair list as one segments object; none for an empty list.
void* segmentsObject(const GraphUnitOpt::PointPairList& points, double z, GraphUnitOpt* builder)
{
    // An empty list yields null rather than an empty object. In curveObject a walk that succeeds
    // but leaves no pairs therefore builds nothing and does not fall back to dispersed geometry.
    return points.empty() ? nullptr : KyVBO::CreateSegmentsVBO(points, z, builder);
}

// An array of `count` doubles from malloc, as the records own them.
double* newDoubles(size_t count)
{
    // A zero count still asks for one double. malloc(0) may return null, and every caller reads
    // null as an allocation failure, so an empty loop or outline would otherwise be dropped.
    return static_cast<double*>(std::malloc((count ? count : 1) * sizeof(double)));
}

// Dashed or dispersed geometry of an arc or a circle: dispersed when it is
// not patterned, when a complex gap is too long for its length, or when its
// pattern cannot walk it; a walk that makes no piece builds nothing. A
// simple pattern goes to `walk`, complex units to `complexWalk`, whose texts
// are drawn as polylines with the pieces.
template <typename Walk, typename ComplexWalk, typename Disperse>
void* curveObject(const Ky::stuDisplayParam& param, bool dashRule, double length, double z, GraphUnitOpt* builder,
                  Walk walk, ComplexWalk complexWalk, Disperse disperse)
{
    // Example: a curve 10 long gives a limit of 0.3 × 10 = 3. A largest complex gap of 4 then
    // sends the curve to dispersed geometry even when the dash rule holds. Without complex units
    // this test is always false.
    const bool complexTooLong =
        !param.aryComplexUnit.empty() && param.dMaxComplexSpace > kComplexGapShare * length;
    // When the dash rule fails, or a complex gap is too long, both walks are skipped and the curve
    // goes straight to the dispersed builder.
    if (dashRule && !complexTooLong) {
        GraphUnitOpt::PointPairList points;
        // A simple dash pattern wins whenever it is present, even if complex units are also set.
        if (!param.aryDash.empty()) {
            // A walk that returns false falls through to the dispersed builder below. A walk that
            // returns true is final, even if it produced no pairs.
            if (walk(points))
                return segmentsObject(points, z, builder);
        } else {
            SpaceData::stuUnitDoubleArray* texts = nullptr;
            // `texts` stays null unless the complex walk fills it, and it is freed below on every
            // path.
            const bool walked = complexWalk(points, texts);
            // The segments-and-polyline builder is called only for a successful walk with pieces;
            // an empty successful walk gives null.
            void* object =
                walked && !points.empty() ? KyVBO::CreateSegmentsAndPolylineVBO(points, texts, z, builder) : nullptr;
            // The text polylines are freed whether or not an object was built, so the built object
            // must not keep them.
            SpaceData::FreeUnitDoubleArray(texts);
            // A successful complex walk is final, even with a null object. Only a failed walk
            // reaches the dispersed builder.
            if (walked)
                return object;
        }
    }
    // Dispersed geometry is the common fallback: no dash rule, a gap that is too long, or a walk
    // that reports failure.
    return dispersedObject(disperse(), z, builder);
}

// A copy of the double chain whose blocks hold the segments in drawing
// coordinates, the end with the smaller x first; null without segments.
SpaceData::stuUnitDoubleArray* patternBlocks(const KcArray<Ky::stuLineSeg>& segments)
{
    // `first` is the head handed back and `last` is the tail, so each new block is appended in
    // constant time.
    SpaceData::stuUnitDoubleArray* first = nullptr;
    SpaceData::stuUnitDoubleArray* last = nullptr;
    std::vector<double> xs, ys;
    // Reserving one block's worth means push_back never reallocates while a block fills.
    xs.reserve(kPatternBlockValues);
    ys.reserve(kPatternBlockValues);
    // `flush` turns the gathered values into one malloc'd block appended to the chain and empties
    // the buffers. It returns false only when an allocation fails; that block's values are then
    // lost and the chain keeps what it had.
    auto flush = [&]() {
        // An empty buffer adds nothing, so a block of zero points is never made.
        if (xs.empty())
            return true;
        // calloc leaves pNext null, so the newest block always ends the chain.
        auto* block =
            static_cast<SpaceData::stuUnitDoubleArray*>(std::calloc(1, sizeof(SpaceData::stuUnitDoubleArray)));
        double* px = newDoubles(xs.size());
        double* py = newDoubles(xs.size());
        if (!block || !px || !py) {
            std::free(block);
            std::free(px);
            std::free(py);
            return false;
        }
        std::copy(xs.begin(), xs.end(), px);
        std::copy(ys.begin(), ys.end(), py);
        block->uiCount = uint32_t(xs.size());
        block->pdX = px;
        block->pdY = py;
        (last ? last->pNext : first) = block;
        // Together with the line above, the first block becomes the head and each later block
        // hangs off the previous tail.
        last = block;
        xs.clear();
        ys.clear();
        return true;
    };
    for (int32_t i = 0; i < segments.length(); ++i) {
        const Ky::stuLineSeg& s = segments[i];
        // Example: the segment (5,1)–(2,3) is stored as (2,3) then (5,1). When the x values are
        // equal, the given order is kept.
        const bool swap = s.x2 < s.x1;
        xs.push_back(swap ? s.x2 : s.x1);
        ys.push_back(swap ? s.y2 : s.y1);
        xs.push_back(swap ? s.x1 : s.x2);
        ys.push_back(swap ? s.y1 : s.y2);
        // A full buffer is flushed at once. If that flush fails, the walk stops and the remaining
        // segments are not added.
        if (xs.size() == kPatternBlockValues && !flush())
            break;
    }
    // The last, partly filled block is flushed here. Its result is not checked, so a failure only
    // shortens the chain.
    flush();
    // With no segments nothing is flushed and `first` stays null. PatternFill_VBO reads that as
    // "build no object".
    return first;
}

// The x and y extents of a non-empty point list.
template <typename Point>
void boxOf(const std::vector<Point>& points, double& minX, double& minY, double& maxX, double& maxY)
{
    // The list must be non-empty because the first point seeds the box. Both callers return
    // earlier for fewer than two points.
    minX = maxX = points[0].x;
    minY = maxY = points[0].y;
    for (const Point& p : points) {
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
}

// The box of cached render records; false when none has a point.
template <typename Record>
bool recordsBound(const std::vector<Record*>& records, double& minX, double& minY, double& maxX, double& maxY)
{
    // `started` is handed to each bound call, so the box is seeded by the first record that has a
    // point and grown by later ones. Null entries in the list are skipped.
    bool started = false;
    for (const Record* record : records)
        if (record)
            KyT::GetODDrawingEntityGLExchangeDataBound(*record, minX, minY, maxX, maxY, started, false);
    return started;
}
} // namespace

// ---------------------------------------------------------------- helpers

KcGePoint2d GraphUnitOpt::mapByTerms(double x, double y) const
{
    // The view's fast term-wise map rewrites the copies of x and y. Without view data, drawing and
    // logical coordinates are taken as equal.
    if (m_pViewData)
        m_pViewData->DToLDouble_Fast(x, y);
    return KcGePoint2d(x, y);
}

// This is the full drawing-to-logical matrix path. The point is lifted to z 0, transformed, and
// its z is dropped.
KcGePoint2d GraphUnitOpt::mapByMatrix(double x, double y) const
{
    if (!m_pViewData)
        return KcGePoint2d(x, y);
    KcGePoint3d point(x, y, 0.0);
    point.transformBy(m_pViewData->GetMatDToL());
    return KcGePoint2d(point.x, point.y);
}

// Every primitive calls this before building anything, so a hidden or failed primitive never
// leaves work half done.
bool GraphUnitOpt::requestUnit(SpaceData::stuGraphUnit*& unit, double x1, double y1, double x2, double y2)
{
    // `unit` is cleared first, so a caller that returns on false holds no unit to give back.
    unit = nullptr;
    // Without a store, the function returns before holdForMaking, so there is nothing to release.
    if (!m_pSpaceData)
        return false;
    holdForMaking();
    const bool made =
        m_pSpaceData->BulidGraphUnitNew(m_pDisplayParam, m_llSubEntityId, unit, x1, y1, x2, y2, m_llExData,
                                        m_bUseSearchSpaceMemPool, m_pLastGraphUnit, false, false,
                                        Ky3d::_ky_iStaticAddOpt);
    // On failure the hold is released here, because the caller returns at once and never reaches
    // fileObject.
    if (!made)
        releaseMaking();
    return made;
}

// This is the single exit of each primitive that was granted a unit. A null object is still handed
// to AddOpenGLObject.
void GraphUnitOpt::fileObject(void* object, SpaceData::stuGraphUnit*& unit, bool area, int32_t extraFlags,
                              bool noPoint)
{
    AddOpenGLObject(object, unit, area, extraFlags, noPoint);
    // If the unit is still set after AddOpenGLObject, it is given back to the store here.
    if (unit)
        FreeGraphUnit(unit);
    // Clearing the caller's pointer stops a second release of the same unit.
    unit = nullptr;
}

// Patterned geometry is used only when there is a pattern and its widest gap stays visible.
// Example: dMaxSpace 2 at view scale 0.5 is 1 on screen, which is compared with
// c_dMinLineTypeSpace. Smaller gaps are drawn continuous or dispersed.
bool GraphUnitOpt::dashRuleMet() const
{
    const Ky::stuDisplayParam* param = m_pDisplayParam;
    if (!param || (param->aryDash.empty() && param->aryComplexUnit.empty()))
        return false;
    return param->dMaxSpace * viewScale() >= c_dMinLineTypeSpace;
}

// ---------------------------------------------------------------- lines

void GraphUnitOpt::Line_VBO(const KcGePoint3d& start, const KcGePoint3d& end)
{
    // Both checks run before requestUnit, so a rejected line takes no hold and asks for no unit.
    if (!CountSingleLine() || !isShown(m_pDisplayParam))
        return;
    // The unit box is the two mapped endpoints, passed in the order given.
    const KcGePoint2d a = mapByTerms(start.x, start.y);
    const KcGePoint2d b = mapByTerms(end.x, end.y);
    SpaceData::stuGraphUnit* unit = nullptr;
    if (!requestUnit(unit, a.x, a.y, b.x, b.y))
        return;
    void* object = nullptr;
    int32_t flags = 0;
    // Simple dashes win over complex units. Both branches work on the unmapped drawing
    // coordinates, at the start point's z.
    if (dashRuleMet() && !m_pDisplayParam->aryDash.empty()) {
        PointPairList points;
        CreateDashedLine_WebNew(start.x, start.y, end.x, end.y, &m_pDisplayParam->aryDash, points, true);
        object = segmentsObject(points, start.z, this);
    } else if (dashRuleMet()) {
        PointPairList points;
        SpaceData::stuUnitDoubleArray* texts = nullptr;
        // The complex walk fills both the pieces and the text polylines. Only when it reports
        // success are they built into one object.
        if (CreateComplexDashedLine_WebNew(start.x, start.y, end.x, end.y, &m_pDisplayParam->aryComplexUnit, texts,
                                           points, false, true))
            object = KyVBO::CreateSegmentsAndPolylineVBO(points, texts, start.z, this);
        // The texts are freed whatever the walk's outcome.
        SpaceData::FreeUnitDoubleArray(texts);
    }
    // No pattern, a failed walk, or an empty dash list all end in a continuous line in the layer
    // pool. The builder's `simplified` output travels on as fileObject's extra flags.
    if (!object) {
        int simplified = 0;
        object = KyVBO::AllocLineInLayerPool(start.x, start.y, start.z, end.x, end.y, end.z, this, simplified);
        flags = simplified;
    }
    fileObject(object, unit, false, flags, false);
}

void GraphUnitOpt::Lines_VBO(const std::vector<KcGePoint2d>& points, bool complexPerSegment, bool continuous)
{
    // A single point or an empty list builds nothing and asks for no unit.
    if (!isShown(m_pDisplayParam) || points.size() < 2)
        return;
    double minX = 0.0, minY = 0.0, maxX = 0.0, maxY = 0.0;
    // The drawing-coordinate box is kept for the dash builders below. Only its mapped corners go
    // to the store.
    boxOf(points, minX, minY, maxX, maxY);
    const KcGePoint2d low = mapByMatrix(minX, minY);
    const KcGePoint2d high = mapByMatrix(maxX, maxY);
    SpaceData::stuGraphUnit* unit = nullptr;
    if (!requestUnit(unit, low.x, low.y, high.x, high.y))
        return;
    void* object = nullptr;
    // Complex units are used only when there is no simple dash pattern, which matches the
    // precedence in Line_VBO.
    if (dashRuleMet() && m_pDisplayParam->aryDash.empty()) {
        PointPairList pairs;
        SpaceData::stuUnitDoubleArray* texts = nullptr;
        if (CreateComplexDashedLines_WebNew(points, minX, minY, maxX, maxY, &m_pDisplayParam->aryComplexUnit,
                                            complexPerSegment, texts, pairs))
            object = KyVBO::CreateSegmentsAndPolylineVBO(pairs, texts, 0.0, this);
        SpaceData::FreeUnitDoubleArray(texts);
    } else if (dashRuleMet()) {
        const std::vector<double>* pattern = &m_pDisplayParam->aryDash;
        // With `continuous`, the pattern runs on across the whole polyline as one dashed-line
        // record, which is freed once the object is built.
        if (continuous) {
            SpaceData::stuDashedLinePropery* record = CreateContinueDashedLines(points, minX, minY, maxX, maxY, pattern);
            if (record) {
                object = KyVBO::CreateDashedLineVBO(record, 0.0, this);
                SpaceData::FreePropDataDashedLine(record);
            }
        } else {
            // Otherwise dashes are made per segment, as point pairs.
            PointPairList pairs;
            CreateDashedLines_WebNew(points, minX, minY, maxX, maxY, pattern, pairs);
            object = segmentsObject(pairs, 0.0, this);
        }
    }
    // Every path that built nothing falls back to one continuous indexed polyline at z 0.
    if (!object)
        object = KyVBO::CreateLinesIndicesVBO(points, 0.0, this);
    fileObject(object, unit, false, 0, false);
}

// Both flags are ignored, so 3D polylines are never dashed.
void GraphUnitOpt::Lines3d_VBO(const std::vector<KcGePoint3d>& points, bool, bool)
{
    if (!isShown(m_pDisplayParam) || points.size() < 2)
        return;
    double minX = 0.0, minY = 0.0, maxX = 0.0, maxY = 0.0;
    // Only x and y enter the box; z values do not affect the unit.
    boxOf(points, minX, minY, maxX, maxY);
    const KcGePoint2d low = mapByMatrix(minX, minY);
    const KcGePoint2d high = mapByMatrix(maxX, maxY);
    SpaceData::stuGraphUnit* unit = nullptr;
    if (!requestUnit(unit, low.x, low.y, high.x, high.y))
        return;
    fileObject(KyVBO::CreateLines3dVBO(points, this), unit, false, 0, false);
}

// ---------------------------------------------------------------- curves

void GraphUnitOpt::Arc_VBO(const KcGePoint3d& center, double radius, double startAngle, double endAngle)
{
    // The negated comparison rejects NaN radii as well as negative ones, since NaN fails every
    // comparison.
    if (!isShown(m_pDisplayParam) || !(radius >= 0.0))
        return;
    const KcGePoint2d centre(center.x, center.y);
    const KcGeCircArc2d arc(centre, radius, startAngle, endAngle, KcGeVector2d(1.0, 0.0), false);
    KcGePoint2d low, high;
    // The orthogonal box is taken in drawing coordinates, and then its two corners are mapped term
    // by term.
    arc.orthoBoundBlock().getMinMaxPoints(low, high);
    low = mapByTerms(low.x, low.y);
    high = mapByTerms(high.x, high.y);
    SpaceData::stuGraphUnit* unit = nullptr;
    if (!requestUnit(unit, low.x, low.y, high.x, high.y))
        return;
    // Without a display param, a default-built one is used only so the lambdas have something to
    // refer to. dashRuleMet is false then, so only the dispersed builder runs.
    const Ky::stuDisplayParam empty;
    const Ky::stuDisplayParam& param = m_pDisplayParam ? *m_pDisplayParam : empty;
    // The arc length, in drawing units, is what curveObject weighs the largest complex gap
    // against.
    void* object = curveObject(
        param, dashRuleMet(), CalcArcLen(radius, startAngle, endAngle), center.z, this,
        [&](PointPairList& points) {
            return CreateDashedArc_WebNew(centre, radius, startAngle, endAngle, &param.aryDash, points);
        },
        [&](PointPairList& points, SpaceData::stuUnitDoubleArray*& texts) {
            return CreateComplexDashedArc_WebNew(centre, radius, startAngle, endAngle, param.aryComplexUnit, texts,
                                                 points);
        },
        [&]() { return CreateDisperseArc_WebNew(centre, radius, startAngle, endAngle); });
    fileObject(object, unit, false, 0, false);
}

void GraphUnitOpt::circle_VBO(KcGePoint3d center, double radius)
{
    if (!isShown(m_pDisplayParam))
        return;
    const KcGePoint2d c = mapByTerms(center.x, center.y);
    // The radius is scaled so the unit box is a square around the mapped centre. Example: radius
    // 10 at scale 2 around a mapped centre of (100,50) gives the box (80,30)–(120,70).
    const double r = radius * viewScale();
    SpaceData::stuGraphUnit* unit = nullptr;
    if (!requestUnit(unit, c.x - r, c.y - r, c.x + r, c.y + r))
        return;
    const Ky::stuDisplayParam empty;
    const Ky::stuDisplayParam& param = m_pDisplayParam ? *m_pDisplayParam : empty;
    // A full turn from 0 to 2π supplies the length used for the complex-gap test.
    void* object = curveObject(
        param, dashRuleMet(), CalcArcLen(radius, 0.0, KyMath::kTwoPi), center.z, this,
        [&](PointPairList& points) { return CreateDashedCircle_WebNew(center, radius, &param.aryDash, points); },
        [&](PointPairList& points, SpaceData::stuUnitDoubleArray*& texts) {
            return CreateComplexDashedCircle_WebNew(center, radius, param.aryComplexUnit, texts, points);
        },
        [&]() { return CreateDisperseCircle_WebNew(center, radius); });
    fileObject(object, unit, false, 0, false);
}

void GraphUnitOpt::Ellipse_VBO(KcGePoint2d center, double majorRadius, double minorRadius, double rotation)
{
    // A radius that is zero within epsilon builds nothing, before any unit is asked for.
    if (!isShown(m_pDisplayParam) || KyT::IsZero(majorRadius, KyBase::kDblEpsilon) ||
        KyT::IsZero(minorRadius, KyBase::kDblEpsilon))
        return;
    const KcGePoint2d c = mapByTerms(center.x, center.y);
    const double scale = viewScale();
    const double major = majorRadius * scale;
    const double minor = minorRadius * scale;
    // The box is the rotated rectangle that encloses the ellipse. Example: with rotation 0 its
    // corners are c ± (major, minor), so it bounds the ellipse exactly.
    const double cosine = std::cos(rotation), sine = std::sin(rotation);
    KcGePoint2d corners[4];
    const double signs[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int i = 0; i < 4; ++i) {
        const double x = signs[i][0] * major, y = signs[i][1] * minor;
        corners[i] = KcGePoint2d(c.x + cosine * x - sine * y, c.y + sine * x + cosine * y);
    }
    KcGePoint2d low, high;
    // The four rotated corners are reduced to their orthogonal extent, which covers the ellipse at
    // any rotation.
    KyT::GetOrthoBound(corners[0], corners[1], corners[2], corners[3], low, high);
    SpaceData::stuGraphUnit* unit = nullptr;
    if (!requestUnit(unit, low.x, low.y, high.x, high.y))
        return;
    void* object = nullptr;
    // A complex record is made only when there is no simple dash pattern. Either record is freed
    // once the object is built from it.
    if (dashRuleMet()) {
        SpaceData::stuDashedLinePropery* record =
            m_pDisplayParam->aryDash.empty()
                ? CreateComplexDashedEllipse(c, major, minor, rotation, m_pDisplayParam->aryComplexUnit)
                : CreateDashedEllipse(c, major, minor, rotation, &m_pDisplayParam->aryDash);
        if (record) {
            object = KyVBO::CreateDashedLineVBO(record, 0.0, this);
            SpaceData::FreePropDataDashedLine(record);
        }
    } else {
        // The dispersed path is given the unmapped centre and radii.
        object = dispersedObject(CreateDisperseEllipse_WebNew(center, majorRadius, minorRadius, rotation), 0.0, this);
    }
    fileObject(object, unit, false, 0, false);
}

// ---------------------------------------------------------------- points and construction lines

void GraphUnitOpt::Point_VBO(const KcGePoint3d& point)
{
    if (!isShown(m_pDisplayParam))
        return;
    // A point's unit is a zero-size box at its mapped position. The object is built at z 0 from
    // the unmapped x and y.
    const KcGePoint2d p = mapByTerms(point.x, point.y);
    SpaceData::stuGraphUnit* unit = nullptr;
    if (!requestUnit(unit, p.x, p.y, p.x, p.y))
        return;
    fileObject(KyVBO::CreatePointVBO(point.x, point.y, 0.0, this), unit, false, 0, false);
}

void GraphUnitOpt::xLine_VBO(const KcGePoint3d& base, KcGeVector3d direction, int kind)
{
    if (!isShown(m_pDisplayParam))
        return;
    SpaceData::stuGraphUnit* unit = nullptr;
    // A construction line has no finite box, so its unit spans the store's whole extent.
    // fileObject is told there is no point to bound.
    if (!requestUnit(unit, SpaceData::c_uiX1, SpaceData::c_uiY1, SpaceData::c_uiX2, SpaceData::c_uiY2))
        return;
    // `direction` is a copy, so normalising it leaves the caller's vector unchanged.
    direction.normalize(KcGeContext::gTol);
    fileObject(KyVBO::CreateXLineVBO(base, direction, kind, this), unit, false, 0, true);
}

// ---------------------------------------------------------------- fills

void GraphUnitOpt::PatternFill_VBO(double minX, double minY, double maxX, double maxY,
                                   const KcArray<Ky::stuLineSeg>& segments)
{
    if (!isShown(m_pDisplayParam))
        return;
    const KcGePoint2d low = mapByTerms(minX, minY);
    const KcGePoint2d high = mapByTerms(maxX, maxY);
    SpaceData::stuGraphUnit* unit = nullptr;
    if (!requestUnit(unit, low.x, low.y, high.x, high.y))
        return;
    // A null chain, from no segments or a failed first block, leads to no object. The chain is
    // freed after the build in either case.
    SpaceData::stuUnitDoubleArray* blocks = patternBlocks(segments);
    void* object = blocks ? KyVBO::CreatePatternFillVBO(blocks, this) : nullptr;
    SpaceData::FreeUnitDoubleArray(blocks);
    // Fills are filed with the area flag set.
    fileObject(object, unit, true, 0, false);
}

void GraphUnitOpt::SolidFill_VBO(const std::vector<stuLoop>& loops, double minX, double minY, double maxX,
                                 double maxY, bool flag, uint8_t value, bool flag2, bool flag3)
{
    if (!isShown(m_pDisplayParam))
        return;
    const KcGePoint2d low = mapPoint(minX, minY);
    const KcGePoint2d high = mapPoint(maxX, maxY);
    SpaceData::stuGraphUnit* unit = nullptr;
    if (!requestUnit(unit, low.x, low.y, high.x, high.y))
        return;
    // If the record cannot be had, the unit is given back directly, because this path never
    // reaches fileObject.
    auto* record = newRecord<SpaceData::stuSolidFillPropery>();
    if (!record) {
        FreeGraphUnit(unit);
        return;
    }
    // The four caller values are stored as raw bytes, in the order they are passed.
    record->ucFlags[0] = flag;
    record->ucFlags[1] = value;
    record->ucFlags[2] = flag2;
    record->ucFlags[3] = flag3;
    SpaceData::stuSolidFillLoop* last = nullptr;
    // Each loop is copied unmapped into malloc'd arrays and appended to the record's chain. A loop
    // whose allocation fails is skipped, and the other loops still go in.
    for (const stuLoop& loop : loops) {
        const size_t count = size_t(loop.aryPoints.length());
        auto* item = newRecord<SpaceData::stuSolidFillLoop>();
        double* xs = newDoubles(count);
        double* ys = newDoubles(count);
        if (!item || !xs || !ys) {
            std::free(item);
            std::free(xs);
            std::free(ys);
            continue;
        }
        for (size_t i = 0; i < count; ++i) {
            xs[i] = loop.aryPoints[int32_t(i)].x;
            ys[i] = loop.aryPoints[int32_t(i)].y;
        }
        item->uiCount = uint32_t(count);
        item->pdX = xs;
        item->pdY = ys;
        item->uiLoop = loop.uiLoopKind;
        (last ? last->pNext : record->pLoop) = item;
        last = item;
    }
    // The builder gets the loop chain and the unmapped box. The record is then freed together with
    // all its loops.
    void* object = KyVBO::CreateSolidFillVBO(record->pLoop, minX, minY, maxX, maxY, this);
    SpaceData::FreePropDataEx(record, SpaceData::kSolidFill);
    fileObject(object, unit, true, 0, false);
}

void GraphUnitOpt::WiepoutFill_VBO(const stuLoop& loop, double minX, double minY, double maxX, double maxY,
                                   uint32_t color, bool frame)
{
    if (!isShown(m_pDisplayParam))
        return;
    const KcGePoint2d low = mapPoint(minX, minY);
    const KcGePoint2d high = mapPoint(maxX, maxY);
    SpaceData::stuGraphUnit* unit = nullptr;
    if (!requestUnit(unit, low.x, low.y, high.x, high.y))
        return;
    // The colour is passed as an int, and the box is passed unmapped.
    fileObject(KyVBO::CreateWipeoutFillVBO(loop, int(color), frame, minX, minY, maxX, maxY, this), unit, true, 0,
               false);
}

// ---------------------------------------------------------------- wide polylines

namespace
{
// The outline mapped point by point into two arrays from malloc; false when
// they cannot be had.
template <typename Map>
bool mappedOutline(const KcArray<KcGePoint2d>& outline, Map map, uint32_t& count, double*& xs, double*& ys)
{
    // An empty outline still gets one-slot arrays through newDoubles, and its count is 0.
    const size_t n = size_t(outline.length());
    xs = newDoubles(n);
    ys = newDoubles(n);
    if (!xs || !ys) {
        std::free(xs);
        std::free(ys);
        // Both pointers are cleared on failure, so the caller frees nothing a second time.
        xs = ys = nullptr;
        return false;
    }
    for (size_t i = 0; i < n; ++i) {
        const KcGePoint2d p = map(outline[int32_t(i)]);
        xs[i] = p.x;
        ys[i] = p.y;
    }
    count = uint32_t(n);
    return true;
}
} // namespace

// This is the shared start of the wide pieces. A false result means either no unit was asked for
// or the unit has already been given back, so callers just return. A true result hands the caller
// a unit and a record with the mapped outline and width.
template <typename Record>
bool GraphUnitOpt::widePieceUnit(KcGePoint2d boxMin, KcGePoint2d boxMax, const KcArray<KcGePoint2d>& outline,
                                 double width, SpaceData::stuGraphUnit*& unit, Record*& record)
{
    record = nullptr;
    if (!isShown(m_pDisplayParam))
        return false;
    const KcGePoint2d low = mapPoint(boxMin.x, boxMin.y);
    const KcGePoint2d high = mapPoint(boxMax.x, boxMax.y);
    if (!requestUnit(unit, low.x, low.y, high.x, high.y))
        return false;
    record = newRecord<Record>();
    if (!record || !mappedOutline(
                       outline, [this](const KcGePoint2d& p) { return mapPoint(p.x, p.y); }, record->uiCount,
                       record->pdX, record->pdY)) {
        // Partial results are undone in reverse order: record, then unit, with both pointers
        // cleared.
        std::free(record);
        record = nullptr;
        FreeGraphUnit(unit);
        unit = nullptr;
        return false;
    }
    // The width is scaled to the view and truncated. Example: width 1.5 at scale 3 is 4.5, stored
    // as 4.
    record->llWidth = KyT::TruncatedInt64(width * viewScale());
    return true;
}

void GraphUnitOpt::PlLineFill_VBO_WebNew(const KcArray<KcGePoint2d>& outline, double width,
                                         KcGePoint2d segmentStart, KcGePoint2d segmentEnd, KcGePoint2d boxMin,
                                         KcGePoint2d boxMax, bool flag)
{
    SpaceData::stuGraphUnit* unit = nullptr;
    SpaceData::stuPlLineFillPropery* record = nullptr;
    if (!widePieceUnit(boxMin, boxMax, outline, width, unit, record))
        return;
    // The segment's ends are mapped the same way as the outline and then stored in the record.
    const KcGePoint2d start = mapPoint(segmentStart.x, segmentStart.y);
    const KcGePoint2d end = mapPoint(segmentEnd.x, segmentEnd.y);
    record->dStartX = start.x;
    record->dStartY = start.y;
    record->dEndX = end.x;
    record->dEndY = end.y;
    // The record is freed right after the build, so the object must not keep pointers into it.
    void* object = KyVBO::CreatePlLineFillVBO(record, 0.0, flag, this);
    SpaceData::FreePropPlLineFill(record);
    fileObject(object, unit, false, 0, false);
}

void GraphUnitOpt::PlArcFill_VBO(const KcGePoint2d& center, double radius, double startAngle, double endAngle,
                                 const KcArray<KcGePoint2d>& outline, double width, KcGePoint2d boxMin,
                                 KcGePoint2d boxMax, bool disperse)
{
    SpaceData::stuGraphUnit* unit = nullptr;
    SpaceData::stuPlArcFillPropery* record = nullptr;
    if (!widePieceUnit(boxMin, boxMax, outline, width, unit, record))
        return;
    // The mapped box is stored in the record as well, mapped the same way as in widePieceUnit.
    const KcGePoint2d low = mapPoint(boxMin.x, boxMin.y);
    const KcGePoint2d high = mapPoint(boxMax.x, boxMax.y);
    record->dX1 = low.x;
    record->dY1 = low.y;
    record->dX2 = high.x;
    record->dY2 = high.y;
    // `uiInRange` is set only when the whole mapped box lies within the store's extent.
    record->uiInRange = low.x >= SpaceData::c_uiX1 && low.y >= SpaceData::c_uiY1 && high.x <= SpaceData::c_uiX2 &&
                        high.y <= SpaceData::c_uiY2;
    // Only when dispersing is an arc chain made. It is hung on the record and tagged with the
    // layer's show state.
    if (disperse) {
        record->pDisperseArc = CreateDisperseArc(center, radius, startAngle, endAngle);
        if (record->pDisperseArc)
            record->pDisperseArc->data = layerIsShowOf(m_pDisplayParam);
    }
    void* object = KyVBO::CreatePlArcFillVBO(record, 0.0, disperse, this);
    SpaceData::FreePropPlArcFill(record);
    fileObject(object, unit, false, 0, false);
}

void GraphUnitOpt::PlDashedLineFill_VBO_WebNew(const std::vector<stuPlDashedFillUnit>& pieces, KcGePoint2d boxMin,
                                               KcGePoint2d boxMax, double width,
                                               SpaceData::stuUnitDoubleArray* shapes)
{
    // `shapes` passes into this call. On every early exit it is freed here, and otherwise it
    // passes to the record.
    if (!isShown(m_pDisplayParam)) {
        SpaceData::FreeUnitDoubleArray(shapes);
        return;
    }
    const KcGePoint2d low = mapPoint(boxMin.x, boxMin.y);
    const KcGePoint2d high = mapPoint(boxMax.x, boxMax.y);
    SpaceData::stuGraphUnit* unit = nullptr;
    // A record is made only after a unit has been granted.
    auto* record = requestUnit(unit, low.x, low.y, high.x, high.y)
                       ? newRecord<SpaceData::stuPlDashedLineFillPropery>()
                       : nullptr;
    // The unit exists only if requestUnit succeeded, so it is given back only then.
    if (!record) {
        SpaceData::FreeUnitDoubleArray(shapes);
        if (unit)
            FreeGraphUnit(unit);
        return;
    }
    record->llWidth = KyT::TruncatedInt64(width * viewScale());
    // From here the record owns `shapes`, and they go with FreePlDashedLineFill below.
    record->pDoubleArray = shapes;
    SpaceData::stuPlDashedFillUnit* last = nullptr;
    // Each piece becomes one four-point mapped quad with its mapped dash edge. A piece whose
    // allocation fails is skipped.
    for (const stuPlDashedFillUnit& piece : pieces) {
        auto* item = newRecord<SpaceData::stuPlDashedFillUnit>();
        double* xs = newDoubles(4);
        double* ys = newDoubles(4);
        if (!item || !xs || !ys) {
            std::free(item);
            std::free(xs);
            std::free(ys);
            continue;
        }
        for (int i = 0; i < 4; ++i) {
            const KcGePoint2d p = mapPoint(piece.points[i].x, piece.points[i].y);
            xs[i] = p.x;
            ys[i] = p.y;
        }
        item->uiCount = 4;
        item->pdX = xs;
        item->pdY = ys;
        // The piece's own box (points 4 and 5) is not kept; its dash line
        // (points 6 and 7) is the edge the renderer draws.
        const KcGePoint2d e1 = mapPoint(piece.points[6].x, piece.points[6].y);
        const KcGePoint2d e2 = mapPoint(piece.points[7].x, piece.points[7].y);
        item->dEdgeX1 = e1.x;
        item->dEdgeY1 = e1.y;
        item->dEdgeX2 = e2.x;
        item->dEdgeY2 = e2.y;
        (last ? last->pNext : record->pUnit) = item;
        last = item;
    }
    void* object = KyVBO::CreatePlDashedLineFillVBO(record, 0.0, this);
    SpaceData::FreePlDashedLineFill(record);
    fileObject(object, unit, false, 0, false);
}

// ---------------------------------------------------------------- images and cached render data

void GraphUnitOpt::Image(const KcGePoint2d& insertion, double width, double height, double rotation,
                         uint32_t textureId)
{
    if (!isShown(m_pDisplayParam))
        return;
    // `u` runs along the rotated width and `v` along the rotated height. Example: with rotation 0
    // the corners are the insertion point, +(w,0), +(w,h) and +(0,h).
    const double cosine = std::cos(rotation), sine = std::sin(rotation);
    const KcGePoint2d u(cosine * width, sine * width);
    const KcGePoint2d v(-sine * height, cosine * height);
    const KcGePoint2d corners[4] = {mapByMatrix(insertion.x, insertion.y),
                                    mapByMatrix(insertion.x + u.x, insertion.y + u.y),
                                    mapByMatrix(insertion.x + u.x + v.x, insertion.y + u.y + v.y),
                                    mapByMatrix(insertion.x + v.x, insertion.y + v.y)};
    KcGePoint2d low, high;
    KyT::GetOrthoBound(corners[0], corners[1], corners[2], corners[3], low, high);
    SpaceData::stuGraphUnit* unit = nullptr;
    if (!requestUnit(unit, low.x, low.y, high.x, high.y))
        return;
    // The image is built from the unmapped insertion point and sizes; only the unit box is mapped.
    fileObject(KyVBO::CreateImageVBO(insertion, width, height, rotation, textureId, this), unit, true, 0, false);
}

namespace
{
// The ordered box of the records through DToL and the given matrix; false when no
// record has a point.
template <typename Record>
bool transformedRecordsBound(const std::vector<Record*>& records, const KyViewData* view,
                             const KcGeMatrix3d* matrix, KcGePoint3d& low, KcGePoint3d& high)
{
    // Without view data a default-built matrix is used.
    const KcGeMatrix3d dToL = view ? view->GetMatDToL() : KcGeMatrix3d();
    double minX = 0.0, minY = 0.0, maxX = 0.0, maxY = 0.0;
    if (!recordsBound(records, minX, minY, maxX, maxY))
        return false;
    // All four corners: under a turning matrix two opposite corners do not
    // span the box of the turned records.
    const KcGeMatrix3d transform = matrix ? dToL * (*matrix) : dToL;
    // The box is transformed as its four corners, and their extent is taken again afterwards.
    const KcGePoint3d corners[] = {KcGePoint3d(minX, minY, 0.0), KcGePoint3d(maxX, minY, 0.0),
                                   KcGePoint3d(maxX, maxY, 0.0), KcGePoint3d(minX, maxY, 0.0)};
    for (size_t i = 0; i < 4; ++i) {
        const KcGePoint3d corner = KcGePoint3d(corners[i]).transformBy(transform);
        // The first transformed corner seeds both `low` and `high`.
        if (i == 0) {
            low = high = corner;
            continue;
        }
        low.set(std::min(low.x, corner.x), std::min(low.y, corner.y), std::min(low.z, corner.z));
        high.set(std::max(high.x, corner.x), std::max(high.y, corner.y), std::max(high.z, corner.z));
    }
    return true;
}
} // namespace

// `build` runs only after a unit has been granted, so a refused unit builds no object.
void GraphUnitOpt::fileCachedRecords(const KcGePoint3d& low, const KcGePoint3d& high,
                                     const std::function<void*()>& build)
{
    SpaceData::stuGraphUnit* unit = nullptr;
    if (requestUnit(unit, low.x, low.y, high.x, high.y))
        fileObject(build(), unit, true, 0, false);
}

void GraphUnitOpt::drawODDrawingEntity_VBO(const std::vector<ODDRAWING::stuODDrawingEntityGLExchangeData*>& records,
                                           const KcGeMatrix3d* matrix, int mode, double value)
{
    KcGePoint3d low, high;
    // A hidden entity, or a record list with no point, builds nothing and asks for no unit.
    if (isShown(m_pDisplayParam) && transformedRecordsBound(records, m_pViewData, matrix, low, high))
        fileCachedRecords(low, high,
                          [&] { return KyVBO::CreateODDrawingEntityVBO(records, matrix, mode, value, this); });
}

void GraphUnitOpt::drawODDrawingEntity_VBO_SimplifyData2d(
    const std::vector<ODDRAWING::stuODDrawingEntityGLExchangeSimplifyData2d*>& records, const KcGeMatrix3d* matrix,
    int mode, double value)
{
    KcGePoint3d low, high;
    if (!isShown(m_pDisplayParam) || !transformedRecordsBound(records, m_pViewData, matrix, low, high))
        return;
    // Mode 1 is lowered to 0 when no record carries the own-colour flag; null records do not
    // count.
    if (mode == 1 && std::none_of(records.begin(), records.end(), [](const auto* record) {
            return record && (record->color & kOwnColourFlag) != 0;
        }))
        mode = 0;
    fileCachedRecords(low, high, [&] {
        return KyVBO::CreateODDrawingEntitySimplify2dVBO(records, matrix, mode, value, this);
    });
}

// ---------------------------------------------------------------- forwarding primitives

void GraphUnitOpt::Line(const KcGePoint2d& start, const KcGePoint2d& end)
{
    // A 2D line is drawn at z 0.
    Line_VBO(KcGePoint3d(start.x, start.y, 0.0), KcGePoint3d(end.x, end.y, 0.0));
}

void GraphUnitOpt::Line(const KcGePoint3d& start, const KcGePoint3d& end)
{
    Line_VBO(start, end);
}

void GraphUnitOpt::Lines(const KcArray<KcGePoint2d>& points, bool complexPerSegment, bool continuous)
{
    // The array is copied into a vector. Lists of fewer than two points are dropped in Lines_VBO.
    const KcGePoint2d* first = points.asArrayPtr();
    Lines_VBO(std::vector<KcGePoint2d>(first, first + points.length()), complexPerSegment, continuous);
}

void GraphUnitOpt::Lines3d(const KcArray<KcGePoint3d>& points, bool complexPerSegment, bool continuous)
{
    // The 3D points lose their z and go through the 2D path, so unlike Lines3d_VBO they can still
    // be dashed.
    std::vector<KcGePoint2d> flat;
    flat.reserve(size_t(points.length()));
    for (int32_t i = 0; i < points.length(); ++i)
        flat.emplace_back(points[i].x, points[i].y);
    Lines_VBO(flat, complexPerSegment, continuous);
}

void GraphUnitOpt::Arc(const KcGePoint3d& center, double radius, double startAngle, double endAngle)
{
    Arc_VBO(center, radius, startAngle, endAngle);
}

void GraphUnitOpt::circle(KcGePoint3d center, double radius)
{
    circle_VBO(center, radius);
}

void GraphUnitOpt::Ellipse(KcGePoint2d center, double majorRadius, double minorRadius, double rotation)
{
    Ellipse_VBO(center, majorRadius, minorRadius, rotation);
}

void GraphUnitOpt::Point(const KcGePoint3d& point)
{
    Point_VBO(point);
}

void GraphUnitOpt::PatternFill(double minX, double minY, double maxX, double maxY,
                               const KcArray<Ky::stuLineSeg>& segments)
{
    PatternFill_VBO(minX, minY, maxX, maxY, segments);
}

void GraphUnitOpt::SolidFill(const std::vector<stuLoop>& loops, double minX, double minY, double maxX, double maxY,
                             bool flag, uint8_t value, bool flag2, bool flag3)
{
    SolidFill_VBO(loops, minX, minY, maxX, maxY, flag, value, flag2, flag3);
}

void GraphUnitOpt::WiepoutFill(const stuLoop& loop, double minX, double minY, double maxX, double maxY,
                               uint32_t color, bool frame)
{
    WiepoutFill_VBO(loop, minX, minY, maxX, maxY, color, frame);
}

void GraphUnitOpt::PlLineFill(const KcArray<KcGePoint2d>& outline, double width, KcGePoint2d segmentStart,
                              KcGePoint2d segmentEnd, KcGePoint2d boxMin, KcGePoint2d boxMax, bool flag)
{
    PlLineFill_VBO_WebNew(outline, width, segmentStart, segmentEnd, boxMin, boxMax, flag);
}

void GraphUnitOpt::PlArcFill(const KcGePoint2d& center, double radius, double startAngle, double endAngle,
                             const KcArray<KcGePoint2d>& outline, double width, KcGePoint2d boxMin,
                             KcGePoint2d boxMax, bool disperse)
{
    // The disperse choice is passed unchanged; the width and box are converted inside
    // PlArcFill_VBO.
    PlArcFill_VBO(center, radius, startAngle, endAngle, outline, width, boxMin, boxMax, disperse);
}

void GraphUnitOpt::PlDashedLineFill(const std::vector<stuPlDashedFillUnit>& pieces, KcGePoint2d boxMin,
                                    KcGePoint2d boxMax, double width, SpaceData::stuUnitDoubleArray* shapes)
{
    // `shapes` is handed on; PlDashedLineFill_VBO_WebNew either stores it or frees it.
    PlDashedLineFill_VBO_WebNew(pieces, boxMin, boxMax, width, shapes);
}

void GraphUnitOpt::drawExDrawingEntity(const std::vector<ODDRAWING::stuODDrawingEntityGLExchangeData*>& records,
                                       const KcGeMatrix3d* matrix, int mode, double value)
{
    drawODDrawingEntity_VBO(records, matrix, mode, value);
}

void GraphUnitOpt::drawExDrawingEntity_SimplifyData2d(
    const std::vector<ODDRAWING::stuODDrawingEntityGLExchangeSimplifyData2d*>& records, const KcGeMatrix3d* matrix,
    int mode, double value)
{
    // Mode 1 may be lowered to 0 in the call below, depending on the records' colour flags.
    drawODDrawingEntity_VBO_SimplifyData2d(records, matrix, mode, value);
}
