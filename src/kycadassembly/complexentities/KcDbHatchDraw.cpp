/*
 * Turns the hatch's loops into closed point loops and draws them. collectLoops filters each loop
 * by hatch style and fill flags. It then converts polyline loops (vertices with bulges, with arcs
 * dispersed by the GraphUnitOpt builder) or edge loops (lines, circular and elliptic arcs,
 * splines) into point lists. While doing so it grows one running box in stuCollectedLoops and
 * fills its edge and text-box lists. drawToGraphUnits either solid-fills the collected loops or
 * passes them with the pattern lines to CHpCreate::Generate and pattern-fills the segments it
 * returns. boundaryPolylines, patternSegments and explodeToEntities reuse the same collection,
 * built with a builder on the active document's display handle, to yield polylines or lines
 * instead of drawing.
 */
#include "KcDbHatchImp.h"

#include <cmath>
#include <memory>

#include "KcDbHatch.h"
#include "KcDbLine.h"
#include "KcDbPolyline.h"
#include "KcGeCircArc2d.h"
#include "KcGeEllipArc2d.h"
#include "KcGeLineSeg2d.h"
#include "KcGeMatrix2d.h"
#include "KcGeMatrix3d.h"
#include "KcGeNurbCurve2d.h"
#include "KcGePoint3d.h"
#include "KcGeTol.h"
#include "KcGiSubEntityTraitsImp.h"
#include "KcGiWorldDrawImp.h"
#include "KyDisplayParam.h"
#include "KyDocArx.h"
#include "KyDocumentFunctions.h"
#include "complexentities/CHpCreate.h"

namespace
{
// A bulge at or below this in magnitude marks a straight span: the vertex is appended as it is and
// no arc is dispersed.
constexpr double kHatchDrawZeroBulge = 1e-10;
// Ends farther apart than this are closed by repeating the first point.
constexpr double kHatchOpenLoopGap = 1e-10;
// A running box narrower or lower than this fails a polyline loop.
constexpr double kHatchThinRunningBox = 1e-6;
// Running boxes equal within this show that a loop lay within the ones seen.
constexpr double kHatchSameBox = 1e-10;

// The loop box and the running box of one conversion.
class HatchLoopBoxes
{
public:
    // Holds references, so the collection and the loop must outlive the object. The loop's box is
    // overwritten on the first add of this object, while the running box starts over only while
    // the collection's first flag is still set.
    HatchLoopBoxes(KcDbHatchImp::stuCollectedLoops& collected, GraphUnitOpt::stuLoop& loop)
        : m_collected(collected), m_loop(loop)
    {
    }
    void add(const KcGePoint2d& low, const KcGePoint2d& high)
    {
        // The first add replaces whatever box the loop held before, so nothing from an earlier
        // conversion leaks in.
        if (m_loopEmpty) {
            m_loop.dMinX = low.x, m_loop.dMinY = low.y, m_loop.dMaxX = high.x, m_loop.dMaxY = high.y;
            m_loopEmpty = false;
        } else {
            m_loop.dMinX = std::fmin(m_loop.dMinX, low.x), m_loop.dMinY = std::fmin(m_loop.dMinY, low.y);
            m_loop.dMaxX = std::fmax(m_loop.dMaxX, high.x), m_loop.dMaxY = std::fmax(m_loop.dMaxY, high.y);
        }
        KcDbHatchImp::stuCollectedLoops& c = m_collected;
        // The first flag is cleared here and not set again in this file, so the running box spans
        // every loop added to one collection.
        if (c.first) {
            c.minX = low.x, c.minY = low.y, c.maxX = high.x, c.maxY = high.y;
            c.first = false;
        } else {
            c.minX = std::fmin(c.minX, low.x), c.minY = std::fmin(c.minY, low.y);
            c.maxX = std::fmax(c.maxX, high.x), c.maxY = std::fmax(c.maxY, high.y);
        }
    }
    // A single point is a box of zero size at that point.
    void add(const KcGePoint2d& point) { add(point, point); }

private:
    KcDbHatchImp::stuCollectedLoops& m_collected;
    GraphUnitOpt::stuLoop& m_loop;
    bool m_loopEmpty = true;
};

// Only lists of three or more points are closed. For example, (0,0), (1,0), (1,1) gains a fourth
// point (0,0), while two points are left open.
void closeHatchLoop(KcArray<KcGePoint2d>& points)
{
    if (points.length() > 2 && points.first().distanceTo(points.last()) > kHatchOpenLoopGap)
        points.append(KcGePoint2d(points.first()));
}

// Maps the point in the z = 0 plane and keeps x and y. With no matrix the point is returned
// unchanged.
KcGePoint2d hatchPointThrough(const KcGeMatrix3d* matrix, const KcGePoint2d& point)
{
    if (!matrix)
        return point;
    const KcGePoint3d mapped = *matrix * KcGePoint3d(point.x, point.y, 0.0);
    return KcGePoint2d(mapped.x, mapped.y);
}

// A copy of an edge curve of type 1 to 4; null for another type.
std::unique_ptr<KcGeCurve2d> copyHatchEdge(const KcGeCurve2d* curve, int32_t type)
{
    // The static casts rely on the type matching the curve's class; callers pass the loop's own
    // stored edge type.
    switch (type) {
    case KcDbHatch::kLine: return std::make_unique<KcGeLineSeg2d>(*static_cast<const KcGeLineSeg2d*>(curve));
    case KcDbHatch::kCirArc: return std::make_unique<KcGeCircArc2d>(*static_cast<const KcGeCircArc2d*>(curve));
    case KcDbHatch::kEllArc: return std::make_unique<KcGeEllipArc2d>(*static_cast<const KcGeEllipArc2d*>(curve));
    case KcDbHatch::kSpline: return std::make_unique<KcGeNurbCurve2d>(*static_cast<const KcGeNurbCurve2d*>(curve));
    default: return nullptr;
    }
}

// The running box of a collection at one moment.
struct HatchRunningBox
{
    // Snapshots the box and the first flag, so sameAs can later tell whether one conversion grew
    // the running box.
    explicit HatchRunningBox(const KcDbHatchImp::stuCollectedLoops& c)
        : minX(c.minX), minY(c.minY), maxX(c.maxX), maxY(c.maxY), first(c.first)
    {
    }
    // True when each side moved by at most kHatchSameBox. The first flag is not compared.
    bool sameAs(const KcDbHatchImp::stuCollectedLoops& c) const
    {
        return std::fabs(minX - c.minX) <= kHatchSameBox && std::fabs(minY - c.minY) <= kHatchSameBox &&
               std::fabs(maxX - c.maxX) <= kHatchSameBox && std::fabs(maxY - c.maxY) <= kHatchSameBox;
    }
    double minX, minY, maxX, maxY;
    bool first;
};

// The builder of the active document's display, for dispersing curves.
void* activeHatchDisplayHandle()
{
    // Null when there is no active document; callers then return without output.
    KyDocArx* document = Ky::ActiveArxDoc();
    return document ? document->DisplayHandle() : nullptr;
}
} // namespace

// Maps each vertex and drops one that repeats the previous kept point within gTol. A straight span
// appends its vertex, and a bulged span has the builder disperse the arc to the next vertex (the
// last wraps to the first). Fails when the builder fails, when the running box is thin, or when at
// most two points result. The point list is stored in the text-box or edge lists before the final
// count test.
bool KcDbHatchImp::polylineLoopToPoints(const stuHatchLoop& loop, const KcGeMatrix3d* matrix, GraphUnitOpt* builder,
                                        stuCollectedLoops& collected, GraphUnitOpt::stuLoop& out) const
{
    out.aryPoints.removeAll();
    HatchLoopBoxes boxes(collected, out);
    bool mirrored = false;
    // A matrix whose x and y diagonal terms differ in sign reverses orientation, so the bulge sign
    // is flipped to keep each arc on its own side. For example, m00 = -1 and m11 = 1 sets
    // mirrored.
    if (matrix) {
        const double m00 = (*matrix)(0, 0);
        const double m11 = (*matrix)(1, 1);
        mirrored = (m00 < 0.0 && 0.0 < m11) || (m11 < 0.0 && 0.0 < m00);
    }
    const int32_t n = loop.vertices.length();
    KcGePoint2d last;
    for (int32_t i = 0; i < n; ++i) {
        const KcGePoint2d point = hatchPointThrough(matrix, loop.vertices[i]);
        // A skipped duplicate's bulge is never used, and last stays at the earlier point.
        if (i > 0 && point.isEqualTo(last, KcGeContext::gTol))
            continue;
        last = point;
        // Missing bulges count as zero, so a loop with fewer bulges than vertices draws the rest
        // straight.
        const double bulge = i < loop.bulges.length() ? loop.bulges[i] : 0.0;
        if (std::fabs(bulge) <= kHatchDrawZeroBulge) {
            out.aryPoints.append(point);
            boxes.add(point);
            continue;
        }
        // The arc ends at the next stored vertex, mapped, even when that vertex will itself be
        // skipped as a duplicate.
        const KcGePoint2d next = hatchPointThrough(matrix, loop.vertices[(i + 1) % n]);
        KcGePoint2d low, high;
        // The builder appends the dispersed points to out.aryPoints, and low and high receive the
        // arc's box.
        if (!builder->ToolDisperseArc(point, next, mirrored ? -bulge : bulge, out.aryPoints, low, high, 0.0))
            return false;
        boxes.add(low, high);
    }
    closeHatchLoop(out.aryPoints);
    // This reads the running box of all loops so far, not this loop's own box. A first loop from
    // (0,0) to (5,0) alone fails here.
    if (collected.maxX - collected.minX <= kHatchThinRunningBox || collected.maxY - collected.minY <= kHatchThinRunningBox)
        return false;
    if (loop.loopType & KcDbHatch::kLoopTextBox)
        collected.textBoxLists.push_back(out.aryPoints);
    else
        collected.edgeLists.push_back(out.aryPoints);
    // True only when the closed list has at least three points.
    return out.aryPoints.length() > 2;
}

// With a matrix, each edge is copied and moved by the matrix's planar form, so the hatch's stored
// curves stay unchanged. A line adds only its start point, plus its end on the last edge, so
// shared ends are not doubled; other edges add all their dispersed points. Each edge's own piece
// goes to edgeLists unless the loop is a text box, which is stored only whole in textBoxLists.
// Fails on an unknown edge type or when fewer than three points result.
bool KcDbHatchImp::edgeLoopToPoints(const stuHatchLoop& loop, const KcGeMatrix3d* matrix, GraphUnitOpt* builder,
                                    stuCollectedLoops& collected, GraphUnitOpt::stuLoop& out) const
{
    // Stays identity when there is no matrix. The normal and elevation that convertToLocal returns
    // are not used.
    KcGeMatrix2d planar;
    if (matrix) {
        KcGeVector3d unusedNormal = KcGeVector3d::kZAxis;
        double unusedElevation = 0.0;
        planar = matrix->convertToLocal(unusedNormal, unusedElevation);
    }
    out.aryPoints.removeAll();
    HatchLoopBoxes boxes(collected, out);
    const bool textBox = (loop.loopType & KcDbHatch::kLoopTextBox) != 0;
    const int32_t n = loop.edges.length();
    for (int32_t i = 0; i < n; ++i) {
        const int32_t type = loop.edgeTypes[i];
        std::unique_ptr<KcGeCurve2d> copy;
        const KcGeCurve2d* edge = loop.edges[i];
        if (matrix) {
            copy = copyHatchEdge(edge, type);
            // A null copy means the edge type is not one of the four curve kinds, which fails the
            // whole loop.
            if (!copy)
                return false;
            copy->transformBy(planar);
            edge = copy.get();
        }
        KcArray<KcGePoint2d> piece;
        KcGePoint2d low, high;
        switch (type) {
        case KcDbHatch::kLine: {
            const auto* line = static_cast<const KcGeLineSeg2d*>(edge);
            const KcGePoint2d start = line->startPoint();
            const KcGePoint2d end = line->endPoint();
            out.aryPoints.append(start);
            if (i == n - 1)
                out.aryPoints.append(end);
            piece.append(start);
            piece.append(end);
            low.set(std::fmin(start.x, end.x), std::fmin(start.y, end.y));
            high.set(std::fmax(start.x, end.x), std::fmax(start.y, end.y));
            break;
        }
        case KcDbHatch::kCirArc:
            builder->ToolDisperseArc(*static_cast<const KcGeCircArc2d*>(edge), piece, low, high, 1.0, 0.0);
            out.aryPoints.append(piece);
            break;
        case KcDbHatch::kEllArc:
            builder->ToolDisperseEllipArc(*static_cast<const KcGeEllipArc2d*>(edge), piece, low, high, 0.0);
            out.aryPoints.append(piece);
            break;
        case KcDbHatch::kSpline:
            builder->ToolDisperseNurbCurve(*static_cast<const KcGeNurbCurve2d*>(edge), piece, low, high);
            out.aryPoints.append(piece);
            break;
        default: return false;
        }
        // Pieces are stored before the closing point is added, one list per edge.
        if (!textBox)
            collected.edgeLists.push_back(piece);
        boxes.add(low, high);
    }
    closeHatchLoop(out.aryPoints);
    if (textBox)
        collected.textBoxLists.push_back(out.aryPoints);
    return out.aryPoints.length() > 2;
}

// Loops are taken in m_loops order. An external loop counts as inner when it has the text-box
// flag; any other loop counts as inner when it has the outermost flag. Inner loops met before any
// outer one wait in pending and follow the next outer loop; after that they go straight out, and
// any left at the end are appended. For example, I1, O1, I2, O2 comes out as O1, I1, I2, O2.
void KcDbHatchImp::collectLoops(GraphUnitOpt* builder, const KcGeMatrix3d* matrix, bool fill, bool islandTest,
                                stuCollectedLoops& out) const
{
    std::vector<GraphUnitOpt::stuLoop> pending;
    bool outerSeen = false;
    for (const stuHatchLoop* loop : m_loops) {
        const uint8_t type = loop->loopType;
        if (!passesStyle(type))
            continue;
        // The fill pass drops unfilled and excluded loops. An excluded external loop is dropped on
        // every pass.
        if (fill && (type & (KcDbHatch::kLoopUnfilled | KcDbHatch::kLoopExcluded)) != 0)
            continue;
        const bool external = (type & KcDbHatch::kLoopExternal) != 0;
        if (external && (type & KcDbHatch::kLoopExcluded) != 0)
            continue;
        bool inner = external ? (type & KcDbHatch::kLoopTextBox) != 0 : (type & KcDbHatch::kLoopOutermost) != 0;
        // The snapshot lets the island test see whether this conversion widened the running box.
        const HatchRunningBox before(out);
        GraphUnitOpt::stuLoop points;
        bool converted = false;
        if (loop->form == kPolylineForm)
            converted = polylineLoopToPoints(*loop, matrix, builder, out, points);
        else if (loop->form == kEdgeForm)
            converted = edgeLoopToPoints(*loop, matrix, builder, out, points);
        else
            continue;
        // A plain polyline loop that leaves the box of the loops seen as it
        // was lies within them: an island.
        if (islandTest && type == KcDbHatch::kLoopPolyline && !before.first && !inner && before.sameAs(out))
            inner = true;
        // A failed conversion has still grown the running box and may have added point lists.
        if (!converted)
            continue;
        // The loop kind is 1 for an inner loop and 0 for an outer one.
        points.uiLoopKind = inner ? 1 : 0;
        if (!inner) {
            out.loops.push_back(std::move(points));
            for (GraphUnitOpt::stuLoop& waiting : pending)
                out.loops.push_back(std::move(waiting));
            pending.clear();
            outerSeen = true;
        } else if (outerSeen) {
            out.loops.push_back(std::move(points));
        } else {
            pending.push_back(std::move(points));
        }
    }
    for (GraphUnitOpt::stuLoop& waiting : pending)
        out.loops.push_back(std::move(waiting));
}

// Returns true on every path; a null hatch or builder simply draws nothing. The fill path collects
// loops through the matrix, skips object type 2, and solid-fills inside the running box. The
// pattern path collects loops in the hatch plane, generates segments with the matrix, and
// pattern-fills them within the mapped box. Nothing is drawn when no loop survives or generation
// fails.
bool KcDbHatchImp::drawToGraphUnits(const KcDbHatchImp* hatch, KcGiWorldDrawImp* worldDraw, GraphUnitOpt* builder,
                                    const KcGeMatrix3d* matrix)
{
    if (!hatch || !builder)
        return true;
    stuCollectedLoops collected;
    if (hatch->isFilledForDrawing()) {
        hatch->collectLoops(builder, matrix, true, true, collected);
        if (collected.loops.empty() || hatch->m_hatchObjectType == 2)
            return true;
        KcGiSubEntityTraitsImp* traits = worldDraw ? worldDraw->subEntityTraitsImp() : nullptr;
        // For object type 1 the first gradient colour is set only for this fill. The saved colour
        // and display parameters are restored afterwards so later drawing keeps the entity's own
        // colour.
        const bool gradientColour = hatch->m_hatchObjectType == 1 && !hatch->m_gradientColors.isEmpty() && traits;
        KcCmColor saved;
        if (gradientColour) {
            saved = traits->trueColor();
            traits->setTrueColor(hatch->m_gradientColors[0]);
            builder->SetDisplayParam(&traits->getDisplayParam()->m_displayParam);
        }
        builder->SolidFill(collected.loops, collected.minX, collected.minY, collected.maxX, collected.maxY, false, 255,
                           false, false);
        if (gradientColour) {
            traits->setTrueColor(saved);
            builder->SetDisplayParam(&traits->getDisplayParam()->m_displayParam);
        }
        return true;
    }
    if (hatch->m_patternLines.empty())
        return true;
    // No matrix is passed here; it goes to generatePatternLines instead, so the loops and box stay
    // in plane coordinates.
    hatch->collectLoops(builder, nullptr, false, true, collected);
    if (collected.loops.empty())
        return true;
    KcArray<Ky::stuLineSeg> segments;
    if (hatch->generatePatternLines(collected, segments, matrix, 0.0) != Kcad::eOk)
        return true;
    // The corners are mapped and min and max are taken again, because a transform can swap them.
    // For example, a mirror maps x 0 and 10 to 0 and -10.
    KcGePoint3d low(collected.minX, collected.minY, 0.0);
    KcGePoint3d high(collected.maxX, collected.maxY, 0.0);
    if (matrix) {
        low.transformBy(*matrix);
        high.transformBy(*matrix);
    }
    builder->PatternFill(std::fmin(low.x, high.x), std::fmin(low.y, high.y), std::fmax(low.x, high.x),
                         std::fmax(low.y, high.y), segments);
    return true;
}

// Returns eOk with segments untouched for a solid-named hatch or one with no pattern lines, and
// eNotApplicable when Generate fails. Generate receives the loops, the edge and text-box lists,
// and the running box of one collection.
Kcad::ErrorStatus KcDbHatchImp::generatePatternLines(const stuCollectedLoops& collected,
                                                     KcArray<Ky::stuLineSeg>& segments, const KcGeMatrix3d* matrix,
                                                     double z) const
{
    if (isSolidName() || m_patternLines.empty())
        return Kcad::eOk;
    if (!CHpCreate::Generate(collected.loops, collected.edgeLists, collected.textBoxLists, collected.minX,
                             collected.minY, collected.maxX, collected.maxY, m_patternLines, segments, matrix, false,
                             z))
        return Kcad::eNotApplicable;
    return Kcad::eOk;
}

// Appends new closed polylines, one per collected loop with a vertex per point. The caller owns
// them. Uses the extents fill rule and no island test. Returns false with no active document, and
// otherwise true when the vector ends non-empty, which includes entries it already held.
bool KcDbHatchImp::boundaryPolylines(std::vector<KcDbPolyline*>& polylines) const
{
    void* handle = activeHatchDisplayHandle();
    if (!handle)
        return false;
    GraphUnitOpt builder(handle);
    stuCollectedLoops collected;
    collectLoops(&builder, nullptr, isFilledForExtents(), false, collected);
    for (const GraphUnitOpt::stuLoop& loop : collected.loops) {
        auto* polyline = new KcDbPolyline();
        for (int32_t i = 0; i < loop.aryPoints.length(); ++i)
            polyline->addVertexAt(uint32_t(i), loop.aryPoints[i]);
        polyline->setClosed(true);
        polylines.push_back(polyline);
    }
    return !polylines.empty();
}

bool KcDbHatchImp::patternSegments(KcArray<Ky::stuLineSeg>& segments, const KcGeMatrix3d* matrix) const
{
    void* handle = activeHatchDisplayHandle();
    // Only object types 0 and 3 without a solid pattern name prefix yield segments.
    const bool patterned = (m_hatchObjectType == 0 || m_hatchObjectType == 3) && !isSolid();
    if (!handle || m_patternLines.empty() || !patterned)
        return false;
    GraphUnitOpt builder(handle);
    stuCollectedLoops collected;
    collectLoops(&builder, nullptr, false, true, collected);
    // True only when generation succeeds and gives at least one segment.
    return generatePatternLines(collected, segments, matrix, 0.0) == Kcad::eOk && !segments.isEmpty();
}

// A filled hatch gives its boundary polylines; otherwise it gives one line per pattern segment at
// z 0. Every appended object is new and owned by the caller.
void KcDbHatchImp::explodeToEntities(KcArray<void*>& pieces) const
{
    if (isFilledForExtents()) {
        std::vector<KcDbPolyline*> polylines;
        boundaryPolylines(polylines);
        for (KcDbPolyline* polyline : polylines)
            pieces.append(polyline);
        return;
    }
    KcArray<Ky::stuLineSeg> segments;
    if (!patternSegments(segments, nullptr))
        return;
    for (int32_t i = 0; i < segments.length(); ++i) {
        const Ky::stuLineSeg& s = segments[i];
        pieces.append(new KcDbLine(KcGePoint3d(s.x1, s.y1, 0.0), KcGePoint3d(s.x2, s.y2, 0.0)));
    }
}
