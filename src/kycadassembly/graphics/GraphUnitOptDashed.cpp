// Simple linetypes applied by the builder: dashed lines in drawing
// coordinates and the test whether a pattern shows at the current scale.
// Two forms of every builder: Create* walks the pattern in the store's logical
// coordinates, clipped to the store's range, into the pieces of a dashed
// record (a chain of stuDashedLineProperyUnit); Create*_WebNew walks it in
// drawing coordinates, unclipped, onto a point-pair list for the GPU builders
// of GraphUnitOptVBO.cpp. The complex linetypes (texts and shapes in the
// pattern) follow the same two forms; their text strokes are made in
// fonts/GraphUnitOptComplexText.cpp.
// Invariants: a pattern is walked at most m_iMaxDashedLineNum repetitions per
// line (300 inside a block-instance regeneration); a longer line, an empty or
// zero-length pattern and input that is not finite are drawn continuous, and
// a line whose walking extent is below c_dMinLineTypeSpace is drawn solid or
// not at all (`solidWhenShort`). Element 0 of each repetition is always kept.
#include "GraphUnitOpt.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

#include "KyBase.h"
#include "KcGeVector2d.h"
#include "KyComplexDashedLine.h"
#include "KyComplexLineTypeUnit.h"
#include "KyDashedLine.h"
#include "KyDisplayParam.h"
#include "KyMathConstants.h"
#include "KyNumeric.h"
#include "KyTmpGraphUnitCount.h"
#include "KyViewData.h"
#include "graphics/KyDashWalk.h"
#include "graphics/KyDisperseWalks.h"
#include "graphics/KyPointRuns.h"

namespace
{

bool AllFinite(std::initializer_list<double> values)
{
    for (double v : values)
        if (!std::isfinite(v))
            return false;
    return true;
}

bool PatternFinite(const std::vector<double>& pattern)
{
    for (double v : pattern)
        if (!std::isfinite(v))
            return false;
    return true;
}

// Walks the pattern (elements times `scale`) along the segment from (ax, ay)
// towards (bx, by), with ax <= bx, for at most `maxRepetitions` repetitions:
// `piece` sees each element that ends before the end point (start, end,
// element index, value), `end` the element in which the end is reached
// (start, value). The walking axis is x when the x extent is the larger.
template <class Piece, class End>
void WalkLineDashes(double ax, double ay, double bx, double by, const std::vector<double>& pattern, double scale,
                    int32_t maxRepetitions, Piece piece, End end)
{
    const double dx = bx - ax;
    const double dy = std::fabs(by - ay);
    const bool alongX = dx > dy;
    const double signY = ay <= by ? 1.0 : -1.0;
    const double length = std::sqrt(dx * dx + dy * dy);
    const double cx = dx / length;
    const double cy = dy / length;
    double curX = ax;
    double curY = ay;
    size_t i = 0;
    int32_t repetitions = 0;
    for (;;)
    {
        const double value = pattern[i];
        const double step = std::fabs(value) * scale;
        const double nextX = curX + step * cx;
        const double nextY = curY + signY * step * cy;
        if (alongX ? nextX >= bx : (signY > 0 ? nextY >= by : nextY <= by))
        {
            end(curX, curY, value);
            return;
        }
        piece(curX, curY, nextX, nextY, i, value);
        if (++i == pattern.size())
        {
            i = 0;
            if (++repetitions >= maxRepetitions)
                return;
        }
        curX = nextX;
        curY = nextY;
    }
}

uint32_t TruncateLogical(double v)
{
    if (!(v > 0.0))
        return 0;
    return v >= 4294967295.0 ? UINT32_MAX : static_cast<uint32_t>(v);
}

// Collects the pieces of a dashed record as point pairs in a fixed buffer
// and hands each full buffer (and the rest at the end) over as one unit of
// the record's chain, sized exactly.
class DashPieceUnits
{
public:
    DashPieceUnits() = default;
    DashPieceUnits(const DashPieceUnits&) = delete;
    DashPieceUnits& operator=(const DashPieceUnits&) = delete;
    ~DashPieceUnits() { SpaceData::FreePropDataDashedLine(m_pRecord); }

    void addPiece(double x1, double y1, double x2, double y2)
    {
        m_x[m_count] = TruncateLogical(x1);
        m_y[m_count++] = TruncateLogical(y1);
        m_x[m_count] = TruncateLogical(x2);
        m_y[m_count++] = TruncateLogical(y2);
        if (m_count == GraphUnitOpt::c_uiMaxCoordArraySize)
            flush();
    }

    // The record with every unit, or null when no unit was made (or memory
    // ran out); `last` receives the last unit.
    SpaceData::stuDashedLinePropery* finish(SpaceData::stuDashedLineProperyUnit** last)
    {
        flush();
        if (m_failed || !m_pRecord)
            return nullptr;
        if (last)
            *last = m_pLast;
        SpaceData::stuDashedLinePropery* record = m_pRecord;
        m_pRecord = nullptr;
        return record;
    }

    // The record with every unit and the text runs `texts` (owned from here
    // on); with `keepEmpty` also when it holds neither. Null otherwise, or
    // when memory ran out.
    SpaceData::stuDashedLinePropery* finishWithTexts(SpaceData::stuDashedLineProperyUnit** last,
                                                    SpaceData::stuShxTextProperyUnit* texts, bool keepEmpty)
    {
        flush();
        if (!m_failed && !m_pRecord && (texts || keepEmpty))
            m_pRecord = static_cast<SpaceData::stuDashedLinePropery*>(
                std::calloc(1, sizeof(SpaceData::stuDashedLinePropery)));
        if (m_failed || !m_pRecord)
        {
            KyPointRuns::freeRuns(texts);
            return nullptr;
        }
        m_pRecord->pTextUnit = texts;
        return finish(last);
    }

    // Points waiting in the buffer.
    uint32_t buffered() const { return m_count; }

private:
    void flush()
    {
        if (m_count == 0)
            return;
        const uint32_t count = m_count;
        m_count = 0;
        if (m_failed)
            return;
        if (!m_pRecord)
            m_pRecord = static_cast<SpaceData::stuDashedLinePropery*>(
                std::calloc(1, sizeof(SpaceData::stuDashedLinePropery)));
        auto* unit = static_cast<SpaceData::stuDashedLineProperyUnit*>(
            std::calloc(1, sizeof(SpaceData::stuDashedLineProperyUnit)));
        auto* xs = static_cast<uint32_t*>(std::malloc(count * sizeof(uint32_t)));
        auto* ys = static_cast<uint32_t*>(std::malloc(count * sizeof(uint32_t)));
        if (!m_pRecord || !unit || !xs || !ys)
        {
            std::free(unit);
            std::free(xs);
            std::free(ys);
            m_failed = true;
            return;
        }
        std::memcpy(xs, m_x, count * sizeof(uint32_t));
        std::memcpy(ys, m_y, count * sizeof(uint32_t));
        unit->uiCount = count;
        unit->puiX = xs;
        unit->puiY = ys;
        if (m_pLast)
            m_pLast->pNext = unit;
        else
            m_pRecord->pUnit = unit;
        m_pLast = unit;
    }

    uint32_t m_x[GraphUnitOpt::c_uiMaxCoordArraySize];
    uint32_t m_y[GraphUnitOpt::c_uiMaxCoordArraySize];
    uint32_t m_count = 0;
    bool m_failed = false;
    SpaceData::stuDashedLinePropery* m_pRecord = nullptr;
    SpaceData::stuDashedLineProperyUnit* m_pLast = nullptr;
};

void Widen(const KcGePoint2d& p, bool first, double& minX, double& minY, double& maxX, double& maxY)
{
    if (first)
    {
        minX = maxX = p.x;
        minY = maxY = p.y;
        return;
    }
    minX = std::min(minX, p.x);
    minY = std::min(minY, p.y);
    maxX = std::max(maxX, p.x);
    maxY = std::max(maxY, p.y);
}

// The pattern times `scale`, as the continuing walk reads it.
KcArray<double> ScaledPattern(const std::vector<double>& pattern, double scale)
{
    KcArray<double> scaled;
    for (double v : pattern)
        scaled.append(v * scale);
    return scaled;
}

// The sum of the absolute pattern elements times `scale`; 0 without a pattern.
double PatternTotal(const std::vector<double>* pattern, double scale)
{
    double total = 0.0;
    if (pattern)
        for (double v : *pattern)
            total += std::fabs(v) * scale;
    return total;
}

// Whether a pattern of `count` elements totalling `total` is drawn as one
// continuous piece along `length` instead of walked: it has no elements, its
// total is zero, or it would repeat more than `maxRepetitions` times, each
// repetition counted `perRepetition` times.
bool PatternUnwalkable(size_t count, double total, double length, double perRepetition, int32_t maxRepetitions)
{
    return count == 0 || KyT::IsZero(total, KyBase::kDblEpsilon) || length / total * perRepetition > maxRepetitions;
}

// Calls `chord` (x1, y1, x2, y2) for the chords of a circle from 0 degrees
// by `step` whole degrees, closing at 360, at the table positions.
template <typename Chord>
void ForCircleChords(double cx, double cy, double radius, int step, Chord chord)
{
    double fromX = cx + radius;
    double fromY = cy;
    for (int t = step;; t += step)
    {
        const int degree = std::min(t, 360);
        const double toX = cx + radius * GraphUnitOpt::c_aryCosValue[degree];
        const double toY = cy + radius * GraphUnitOpt::c_arySinValue[degree];
        chord(fromX, fromY, toX, toY, degree == 360);
        if (degree == 360)
            return;
        fromX = toX;
        fromY = toY;
    }
}

// Dashes the chords of a curve in drawing coordinates one after another with
// one phase and one pending list, appending each piece's start and end.
class ChordPointDasher
{
public:
    ChordPointDasher(const std::vector<double>& pattern, GraphUnitOpt::PointPairList& points)
        : m_pattern(ScaledPattern(pattern, 1.0)), m_points(points)
    {
    }

    void chord(double x1, double y1, double x2, double y2, bool last)
    {
        m_pieces.removeAll();
        KyT::CalcDashedLine2(x1, y1, x2, y2, m_pattern, m_pieces, m_index, m_used, last, &m_pending);
        for (int k = 0; k < m_pieces.length(); ++k)
        {
            m_points.emplace_back(m_pieces[k].x1, m_pieces[k].y1);
            m_points.emplace_back(m_pieces[k].x2, m_pieces[k].y2);
        }
    }

private:
    KcArray<double> m_pattern;
    GraphUnitOpt::PointPairList& m_points;
    int m_index = 0;
    double m_used = 0.0;
    KcArray<Ky::stuLineSeg> m_pieces;
    KcArray<Ky::stuLineSeg> m_pending;
};

// Dashes the chords of a curve in the store's logical coordinates one after
// another with one phase, clipping each to the store's range, into the
// pieces of a record.
class ChordRecordDasher
{
public:
    ChordRecordDasher(SpaceData& store, KcArray<double> pattern, bool keepPending)
        : m_store(store), m_pattern(std::move(pattern)), m_keepPending(keepPending),
          m_units(std::make_unique<DashPieceUnits>())
    {
    }

    void chord(double x1, double y1, double x2, double y2, bool last)
    {
        uint32_t gx1 = 0, gy1 = 0, gx2 = 0, gy2 = 0;
        uint8_t code1 = 0, code2 = 0;
        if (!m_store.LineClipNoModifyParam(x1, y1, x2, y2, gx1, gy1, gx2, gy2, code1, code2))
            return;
        m_pieces.removeAll();
        KyT::CalcDashedLine2(gx1, gy1, gx2, gy2, m_pattern, m_pieces, m_index, m_used, last,
                             m_keepPending ? &m_pending : nullptr);
        for (int k = 0; k < m_pieces.length(); ++k)
            m_units->addPiece(m_pieces[k].x1, m_pieces[k].y1, m_pieces[k].x2, m_pieces[k].y2);
    }

    SpaceData::stuDashedLinePropery* finish() { return m_units->finish(nullptr); }

private:
    SpaceData& m_store;
    KcArray<double> m_pattern;
    bool m_keepPending;
    int m_index = 0;
    double m_used = 0.0;
    KcArray<Ky::stuLineSeg> m_pieces;
    KcArray<Ky::stuLineSeg> m_pending;
    std::unique_ptr<DashPieceUnits> m_units;
};

// The segment every dashed-line builder walks: ordered from its end with the
// smaller x, with its extents along x and y and its length; `isShort` when its
// walking-axis extent, times `toDevice`, is below c_dMinLineTypeSpace.
struct DashSegment
{
    double ax, ay, bx, by, dx, dy, length;
    bool isShort;
};

DashSegment OrderFromLeft(double x1, double y1, double x2, double y2, double toDevice)
{
    if (x1 > x2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    DashSegment line{x1, y1, x2, y2, x2 - x1, std::fabs(y2 - y1), 0.0, false};
    line.length = std::sqrt(line.dx * line.dx + line.dy * line.dy);
    line.isShort = (line.dx > line.dy ? line.dx : line.dy) * toDevice < GraphUnitOpt::c_dMinLineTypeSpace;
    return line;
}

// The segment clipped to the store's range, in its logical units, as the store
// builders walk it. False when nothing of it is visible.
bool ClipFromLeft(SpaceData& store, double x1, double y1, double x2, double y2, DashSegment& line)
{
    uint32_t gx1 = 0, gy1 = 0, gx2 = 0, gy2 = 0;
    uint8_t code1 = 0, code2 = 0;
    if (!store.LineClip(x1, y1, x2, y2, gx1, gy1, gx2, gy2, code1, code2))
        return false;
    line = OrderFromLeft(gx1, gy1, gx2, gy2, 1.0);
    return true;
}

// The record of a segment too short to dash: the segment whole when
// `solidWhenShort` is set, else none.
SpaceData::stuDashedLinePropery* ShortSegmentRecord(const DashSegment& line, bool solidWhenShort,
                                                    SpaceData::stuDashedLineProperyUnit** last)
{
    if (!solidWhenShort)
        return nullptr;
    auto units = std::make_unique<DashPieceUnits>();
    units->addPiece(line.ax, line.ay, line.bx, line.by);
    return units->finish(last);
}

// Appends the segment whole, as one piece.
bool AppendWhole(GraphUnitOpt::PointPairList& points, double x1, double y1, double x2, double y2)
{
    points.emplace_back(x1, y1);
    points.emplace_back(x2, y2);
    return true;
}

// The chord points of an arc walk.
std::vector<KyDisperseWalks::ArcPoint> ArcChordPoints(double a0, double a1, int step,
                                                      KyDisperseWalks::ArcTables tables)
{
    std::vector<KyDisperseWalks::ArcPoint> walk;
    walk.reserve(KyDisperseWalks::kMaxWalkPoints);
    KyDisperseWalks::walkArc(a0, a1, step, tables, walk);
    return walk;
}

// The chord points of a full ellipse walk; false when the walk stops at once.
bool EllipseChordPoints(const KcGePoint2d& centre, double majorRadius, double minorRadius, double rotation,
                        double viewRadius, std::vector<KcGePoint2d>& vertices)
{
    vertices.reserve(KyDisperseWalks::kMaxWalkPoints);
    return KyDisperseWalks::walkEllipse(centre.x, centre.y, majorRadius, minorRadius, rotation, viewRadius,
                                        [&vertices](double x, double y) { vertices.emplace_back(x, y); });
}

using ComplexUnits = std::vector<Ky::stuComplexLineTypeUnit>;

constexpr int kComplexText = 2;
constexpr int kComplexShape = 3;
// A text may reach past the line's end by this share of the following step.
constexpr double kTextOverhang = 0.4;
// Vertex marks are added while fewer points than this are buffered.
constexpr size_t kVertexMarkRoom = 5116;

bool UnitsFinite(const ComplexUnits& units)
{
    for (const Ky::stuComplexLineTypeUnit& unit : units)
        if (!std::isfinite(unit.length))
            return false;
    return true;
}

// The sum of the absolute unit lengths times `scale`; 0 without units.
double PatternTotal(const ComplexUnits* units, double scale)
{
    double total = 0.0;
    if (units)
        for (const Ky::stuComplexLineTypeUnit& unit : *units)
            total += std::fabs(unit.length) * scale;
    return total;
}

// Walks the complex pattern (steps times `scale`) along the segment from
// (ax, ay) towards (bx, by), with ax <= bx, for at most `maxRepetitions`
// repetitions. `piece` receives the drawn pieces (the first element walked
// and every dash), `end` the start of the element in which the end is
// reached and its value, when that element is plain and a dash or dot,
// split off a text or shape, or `endGap` is set; `text` the index and start
// of each text or shape for which 60 % of the following element fits.
template <class Piece, class End, class Text>
void WalkComplexLine(double ax, double ay, double bx, double by, const ComplexUnits& units, double scale,
                     int32_t maxRepetitions, bool endGap, Piece piece, End end, Text text)
{
    const double dx = bx - ax;
    const double dy = std::fabs(by - ay);
    const bool alongX = dx > dy;
    const double signY = ay <= by ? 1.0 : -1.0;
    const double length = std::sqrt(dx * dx + dy * dy);
    const double cx = dx / length;
    const double cy = dy / length;
    const size_t n = units.size();
    double curX = ax;
    double curY = ay;
    size_t i = 0;
    int32_t repetitions = 0;
    for (bool first = true;; first = false)
    {
        const Ky::stuComplexLineTypeUnit& unit = units[i];
        const double step = std::fabs(unit.length) * scale;
        const double nextX = curX + step * cx;
        const double nextY = curY + signY * step * cy;
        if (alongX ? nextX >= bx : (signY > 0 ? nextY >= by : nextY <= by))
        {
            if (unit.kind == 1 && (endGap || unit.length >= 0.0 || unit.shapeNumber == -1))
                end(curX, curY, unit.length);
            return;
        }
        if (first || unit.length > 0.0)
            piece(curX, curY, nextX, nextY);
        const size_t k = i + 1 == n ? 0 : i + 1;
        if (unit.kind == kComplexText || unit.kind == kComplexShape)
        {
            const double t = std::fabs(units[k].length) * scale * (alongX ? cx : cy);
            const bool room = alongX ? nextX + t < bx + kTextOverhang * t
                                     : (signY > 0 ? nextY + t < by + kTextOverhang * t
                                                  : nextY - t > by - kTextOverhang * t);
            if (room && KyTmpGraphUnitCount::IsInShxNum())
            {
                KyTmpGraphUnitCount::AddLineShxNum();
                text(i, curX, curY);
            }
        }
        i = k;
        if (i == 0 && ++repetitions >= maxRepetitions)
            return;
        curX = nextX;
        curY = nextY;
    }
}

// The rotation of a text or shape on a segment of angle `angle`.
double ComplexRotation(const Ky::stuComplexLineTypeUnit& unit, double angle)
{
    return unit.isRotationRelative != 0 ? angle + unit.rotation : unit.rotation;
}

// The last unit of a chain.
template <class Unit>
Unit* LastOf(Unit* unit)
{
    while (unit && unit->pNext)
        unit = unit->pNext;
    return unit;
}

// Lays a complex pattern along the chords of one curve in logical
// coordinates: each chord clipped to the store's range (a hidden one leaves
// the pattern where it was), walked on from the previous one, its pieces
// collected into chunks and its texts into one chain.
class ComplexChordRecord
{
public:
    ComplexChordRecord(SpaceData& store, const GraphUnitOpt* builder, const ComplexUnits& units, double scale)
        : m_store(store), m_builder(builder), m_units(units), m_chunks(std::make_unique<DashPieceUnits>())
    {
        for (Ky::stuComplexLineTypeUnit& unit : m_units)
            unit.length *= scale;
    }
    ComplexChordRecord(const ComplexChordRecord&) = delete;
    ComplexChordRecord& operator=(const ComplexChordRecord&) = delete;
    ~ComplexChordRecord() { KyPointRuns::freeRuns(m_head); }

    void chord(double x1, double y1, double x2, double y2, bool endPiece, bool roomForNext)
    {
        uint32_t gx1 = 0, gy1 = 0, gx2 = 0, gy2 = 0;
        uint8_t code1 = 0, code2 = 0;
        if (!m_store.LineClipNoModifyParam(x1, y1, x2, y2, gx1, gy1, gx2, gy2, code1, code2))
            return;
        m_pieces.removeAll();
        if (!KyT::CalcComplexDashedLine2(gx1, gy1, gx2, gy2, m_units, m_builder, m_pieces, m_tail, m_head, m_index,
                                         m_used, endPiece, nullptr, true, roomForNext, 1.0))
            return;
        // Each piece goes in on its own, so a full buffer becomes a chunk between pieces.
        for (int k = 0; k < m_pieces.length(); ++k)
            m_chunks->addPiece(m_pieces[k].x1, m_pieces[k].y1, m_pieces[k].x2, m_pieces[k].y2);
    }

    // The record, or null when it holds no chunk and no text.
    SpaceData::stuDashedLinePropery* finish()
    {
        SpaceData::stuShxTextProperyUnit* texts = m_head;
        m_head = m_tail = nullptr;
        return m_chunks->finishWithTexts(nullptr, texts, false);
    }

private:
    SpaceData& m_store;
    const GraphUnitOpt* m_builder;
    ComplexUnits m_units;
    int m_index = 0;
    double m_used = 0.0;
    SpaceData::stuShxTextProperyUnit* m_head = nullptr;
    SpaceData::stuShxTextProperyUnit* m_tail = nullptr;
    KcArray<Ky::stuLineSeg> m_pieces;
    std::unique_ptr<DashPieceUnits> m_chunks;
};

// The same in drawing coordinates, unclipped, onto a point-pair list.
class ComplexChordPoints
{
public:
    ComplexChordPoints(const GraphUnitOpt* builder, const ComplexUnits& units,
                       SpaceData::stuUnitDoubleArray*& texts, GraphUnitOpt::PointPairList& points)
        : m_builder(builder), m_units(units), m_head(texts), m_points(points)
    {
        m_head = nullptr;
    }

    void chord(double x1, double y1, double x2, double y2, bool last)
    {
        m_pieces.removeAll();
        if (!KyT::CalcComplexDashedLine2_WebNew(x1, y1, x2, y2, m_units, m_builder, m_pieces, m_tail, m_head,
                                                m_index, m_used, last, nullptr, false, last, 1.0))
            return;
        for (int k = 0; k < m_pieces.length(); ++k)
        {
            m_points.emplace_back(m_pieces[k].x1, m_pieces[k].y1);
            m_points.emplace_back(m_pieces[k].x2, m_pieces[k].y2);
        }
    }

private:
    const GraphUnitOpt* m_builder;
    const ComplexUnits& m_units;
    SpaceData::stuUnitDoubleArray*& m_head;
    SpaceData::stuUnitDoubleArray* m_tail = nullptr;
    GraphUnitOpt::PointPairList& m_points;
    int m_index = 0;
    double m_used = 0.0;
    KcArray<Ky::stuLineSeg> m_pieces;
};

// Whether a complex pattern of these elements may be walked along a curve of
// `length`: a non-zero pattern length repeated at most `maxRepeats` times.
bool ComplexCurveWalkable(const ComplexUnits& units, double length, int32_t maxRepeats)
{
    double total = 0.0;
    for (const Ky::stuComplexLineTypeUnit& unit : units)
        total += std::fabs(unit.length);
    return !KyT::IsZero(total, KyBase::kDblEpsilon) && std::isfinite(length) && length / total <= maxRepeats;
}
} // namespace

SpaceData::stuDashedLinePropery* GraphUnitOpt::CreateDashedLine(double x1, double y1, double x2, double y2,
                                                                const std::vector<double>* pattern,
                                                                bool solidWhenShort,
                                                                SpaceData::stuDashedLineProperyUnit** last) const
{
    if (!m_pSpaceData)
        return nullptr;
    DashSegment clipped{};
    if (!ClipFromLeft(*m_pSpaceData, x1, y1, x2, y2, clipped))
        return nullptr;
    if (clipped.isShort)
        return ShortSegmentRecord(clipped, solidWhenShort, last);
    const double ax = clipped.ax, ay = clipped.ay, bx = clipped.bx, by = clipped.by;
    // The heap keeps the 40 KiB point buffer off the caller's stack.
    auto units = std::make_unique<DashPieceUnits>();
    const double scale = viewScale();
    const double total = PatternTotal(pattern, scale);
    // A pattern that is not finite draws the line continuous.
    if (!std::isfinite(total) ||
        PatternUnwalkable(pattern ? pattern->size() : 0, total, clipped.length, 1.0, m_iMaxDashedLineNum)) {
        units->addPiece(ax, ay, bx, by);
        return units->finish(last);
    }
    WalkLineDashes(
        ax, ay, bx, by, *pattern, scale, m_iMaxDashedLineNum,
        [&units](double fromX, double fromY, double toX, double toY, size_t index, double value) {
            // Element 0 of every repetition is kept, gap or dot alike.
            if (index == 0 || value > 0.0)
                units->addPiece(fromX, fromY, toX, toY);
        },
        [&units, bx, by](double fromX, double fromY, double) { units->addPiece(fromX, fromY, bx, by); });
    return units->finish(last);
}

bool GraphUnitOpt::CreateDashedLine_WebNew(double x1, double y1, double x2, double y2,
                                           const std::vector<double>* pattern, PointPairList& points,
                                           bool solidWhenShort) const
{
    // Input that is not finite is drawn continuous and never walked.
    if (!AllFinite({x1, y1, x2, y2}) || (pattern && !PatternFinite(*pattern)))
        return AppendWhole(points, x1, y1, x2, y2);
    const DashSegment line = OrderFromLeft(x1, y1, x2, y2, viewScale());
    const double ax = line.ax, ay = line.ay, bx = line.bx, by = line.by;
    if (line.isShort)
        return solidWhenShort ? AppendWhole(points, ax, ay, bx, by) : false;
    if (!std::isfinite(line.length) || PatternUnwalkable(pattern ? pattern->size() : 0, PatternTotal(pattern, 1.0),
                                                         line.length, 1.0, m_iMaxDashedLineNum))
        return AppendWhole(points, ax, ay, bx, by);

    bool first = true;
    WalkLineDashes(
        ax, ay, bx, by, *pattern, 1.0, m_iMaxDashedLineNum,
        [&points, &first](double fromX, double fromY, double toX, double toY, size_t, double value) {
            if (first || value > 0.0)
            {
                points.emplace_back(fromX, fromY);
                points.emplace_back(toX, toY);
            }
            first = false;
        },
        [&points, bx, by](double fromX, double fromY, double value) {
            // The end point is always marked, by a dash or a zero-length piece.
            points.emplace_back(value > 0.0 ? fromX : bx, value > 0.0 ? fromY : by);
            points.emplace_back(bx, by);
        });
    return !points.empty();
}

SpaceData::stuDashedLinePropery* GraphUnitOpt::CreateDashedLines(const std::vector<KcGePoint2d>& polyline,
                                                                 double& minX, double& minY, double& maxX,
                                                                 double& maxY, const std::vector<double>* pattern)
{
    SpaceData::stuDashedLinePropery* record = nullptr;
    SpaceData::stuDashedLineProperyUnit* last = nullptr;
    KcGePoint2d previous;
    for (size_t i = 0; i < polyline.size(); ++i)
    {
        const KcGePoint2d point = mapPoint(polyline[i].x, polyline[i].y);
        Widen(point, i == 0, minX, minY, maxX, maxY);
        if (i > 0)
        {
            SpaceData::stuDashedLineProperyUnit* segmentLast = nullptr;
            SpaceData::stuDashedLinePropery* segment =
                CreateDashedLine(previous.x, previous.y, point.x, point.y, pattern, true, &segmentLast);
            if (segment && !record)
            {
                record = segment;
                last = segmentLast;
            }
            else if (segment)
            {
                // Only the shell goes; its units join the first record's chain.
                last->pNext = segment->pUnit;
                last = segmentLast;
                segment->pUnit = nullptr;
                SpaceData::FreePropDataDashedLine(segment);
            }
        }
        previous = point;
    }
    return record;
}

bool GraphUnitOpt::CreateDashedLines_WebNew(const std::vector<KcGePoint2d>& polyline, double& minX, double& minY,
                                            double& maxX, double& maxY, const std::vector<double>* pattern,
                                            PointPairList& points)
{
    for (size_t i = 0; i < polyline.size(); ++i)
    {
        Widen(polyline[i], i == 0, minX, minY, maxX, maxY);
        if (i > 0)
            CreateDashedLine_WebNew(polyline[i - 1].x, polyline[i - 1].y, polyline[i].x, polyline[i].y, pattern,
                                    points, true);
    }
    return !points.empty();
}

SpaceData::stuDashedLinePropery* GraphUnitOpt::CreateContinueDashedLines(const std::vector<KcGePoint2d>& polyline,
                                                                         double& minX, double& minY, double& maxX,
                                                                         double& maxY,
                                                                         const std::vector<double>* pattern)
{
    if (polyline.size() < 2 || !m_pSpaceData)
        return nullptr;
    const KcArray<double> scaled = pattern ? ScaledPattern(*pattern, viewScale()) : KcArray<double>();
    int index = 0;
    double used = 0.0;
    KcArray<Ky::stuLineSeg> pieces;
    auto units = std::make_unique<DashPieceUnits>();
    KcGePoint2d previous = mapPoint(polyline[0].x, polyline[0].y);
    Widen(previous, true, minX, minY, maxX, maxY);
    for (size_t i = 1; i < polyline.size(); ++i)
    {
        const KcGePoint2d point = mapPoint(polyline[i].x, polyline[i].y);
        Widen(point, false, minX, minY, maxX, maxY);
        uint32_t gx1 = 0, gy1 = 0, gx2 = 0, gy2 = 0;
        uint8_t code1 = 0, code2 = 0;
        if (m_pSpaceData->LineClipNoModifyParam(previous.x, previous.y, point.x, point.y, gx1, gy1, gx2, gy2, code1,
                                                code2))
        {
            pieces.removeAll();
            KyT::CalcDashedLine2(gx1, gy1, gx2, gy2, scaled, pieces, index, used, false, nullptr);
            for (int k = 0; k < pieces.length(); ++k)
                units->addPiece(pieces[k].x1, pieces[k].y1, pieces[k].x2, pieces[k].y2);
        }
        previous = point;
    }
    return units->finish(nullptr);
}

SpaceData::stuProperyUnit* GraphUnitOpt::polylineRuns(const KcGePoint2d* points, size_t count, double& minX,
                                                      double& minY, double& maxX, double& maxY) const
{
    if (count == 0 || !m_pSpaceData)
        return nullptr;
    KyPointRuns runs(*m_pSpaceData, count);
    KcGePoint2d previous = mapPoint(points[0].x, points[0].y);
    Widen(previous, true, minX, minY, maxX, maxY);
    for (size_t i = 1; i < count; ++i)
    {
        const KcGePoint2d point = mapPoint(points[i].x, points[i].y);
        Widen(point, false, minX, minY, maxX, maxY);
        runs.addChord(previous.x, previous.y, point.x, point.y);
        previous = point;
    }
    return runs.finish();
}

SpaceData::stuLinesPropery* GraphUnitOpt::CreateLines(const std::vector<KcGePoint2d>& polyline, double& minX,
                                                      double& minY, double& maxX, double& maxY)
{
    SpaceData::stuProperyUnit* first = polylineRuns(polyline.data(), polyline.size(), minX, minY, maxX, maxY);
    if (!first)
        return nullptr;
    auto* record = static_cast<SpaceData::stuLinesPropery*>(std::calloc(1, sizeof(SpaceData::stuLinesPropery)));
    if (!record)
    {
        KyPointRuns::freeRuns(first);
        return nullptr;
    }
    record->pUnit = first;
    return record;
}

SpaceData::stuTempDrawLinesPropery* GraphUnitOpt::CreateTempDrawLines(const KcArray<KcGePoint2d>& polyline,
                                                                      double& minX, double& minY, double& maxX,
                                                                      double& maxY)
{
    SpaceData::stuProperyUnit* first =
        polylineRuns(polyline.asArrayPtr(), size_t(polyline.length()), minX, minY, maxX, maxY);
    if (!first)
        return nullptr;
    auto* record = static_cast<SpaceData::stuTempDrawLinesPropery*>(
        std::calloc(1, sizeof(SpaceData::stuTempDrawLinesPropery)));
    if (!record)
    {
        KyPointRuns::freeRuns(first);
        return nullptr;
    }
    record->pUnit = first;
    return record;
}

bool GraphUnitOpt::CreateDashedCircle_WebNew(const KcGePoint3d& centre, double radius,
                                             const std::vector<double>* pattern, PointPairList& points) const
{
    if (!pattern || !AllFinite({centre.x, centre.y, radius}) || !PatternFinite(*pattern))
        return false;
    if (PatternUnwalkable(pattern->size(), PatternTotal(pattern, 1.0), 2.0 * KyMath::kPi * radius, 1.0,
                          m_iMaxDashedLineNum))
        return false;
    const int step = std::max(1, DisperseStepOfViewRadius(CalcDisperseViewRadius(radius)));
    // The pending list is kept but never flushed: a circle has no end to show.
    ChordPointDasher dasher(*pattern, points);
    ForCircleChords(centre.x, centre.y, radius, step,
                    [&dasher](double x1, double y1, double x2, double y2, bool) { dasher.chord(x1, y1, x2, y2, false); });
    return !points.empty();
}

bool GraphUnitOpt::TestCurrentIsDrawDashedLine(double factor) const
{
    if (!m_pDisplayParam || (m_pDisplayParam->aryDash.empty() && m_pDisplayParam->aryComplexUnit.empty()))
        return false;
    return factor * m_pDisplayParam->dMaxSpace * viewScale() > c_dMinLineTypeSpace;
}

bool GraphUnitOpt::CreateDashedArc_WebNew(const KcGePoint2d& centre, double radius, double startAngle,
                                          double endAngle, const std::vector<double>* pattern,
                                          PointPairList& points) const
{
    double d0 = 0.0, d1 = 0.0;
    // Input that is not finite is never walked: the caller draws the arc solid.
    if (!pattern || !AllFinite({centre.x, centre.y, radius}) || !PatternFinite(*pattern) ||
        !KyDisperseWalks::arcSpanDegrees(startAngle, endAngle, d0, d1))
        return false;
    if (PatternUnwalkable(pattern->size(), PatternTotal(pattern, 1.0), (d1 - d0) * KyDisperseWalks::kDegree * radius,
                          1.0, m_iMaxDashedLineNum))
        return false;
    const std::vector<KyDisperseWalks::ArcPoint> walk = ArcChordPoints(
        startAngle, endAngle, DisperseStepOfViewRadius(CalcDisperseViewRadius(radius)),
        KyDisperseWalks::ArcTables::kRoundedTables);
    ChordPointDasher dasher(*pattern, points);
    for (size_t i = 1; i < walk.size(); ++i)
        dasher.chord(centre.x + radius * walk[i - 1].cosine, centre.y + radius * walk[i - 1].sine,
                     centre.x + radius * walk[i].cosine, centre.y + radius * walk[i].sine, i + 1 == walk.size());
    return !points.empty();
}

SpaceData::stuDashedLinePropery* GraphUnitOpt::CreateDashedArc(const KcGePoint2d& centre, double radius,
                                                               double startAngle, double endAngle,
                                                               const std::vector<double>* pattern) const
{
    if (!pattern || !m_pSpaceData || !AllFinite({centre.x, centre.y, radius}) || !PatternFinite(*pattern))
        return nullptr;
    const std::vector<KyDisperseWalks::ArcPoint> walk = ArcChordPoints(
        startAngle, endAngle, DisperseStepOfViewRadius(CalcDisperseViewRadius(radius)),
        KyDisperseWalks::ArcTables::kWholeDegreesOnly);
    const double scale = viewScale();
    const KcGePoint2d c = mapPoint(centre.x, centre.y);
    const double r = radius * scale;
    ChordRecordDasher dasher(*m_pSpaceData, ScaledPattern(*pattern, scale), true);
    for (size_t i = 1; i < walk.size(); ++i)
        dasher.chord(c.x + r * walk[i - 1].cosine, c.y + r * walk[i - 1].sine, c.x + r * walk[i].cosine,
                     c.y + r * walk[i].sine, i + 1 == walk.size());
    return dasher.finish();
}

SpaceData::stuDashedLinePropery* GraphUnitOpt::CreateDashedCircle(const KcGePoint3d& centre, double radius,
                                                                  const std::vector<double>* pattern) const
{
    if (!pattern || !m_pSpaceData || !AllFinite({centre.x, centre.y, radius}) || !PatternFinite(*pattern))
        return nullptr;
    const double scale = viewScale();
    const int step = std::max(1, DisperseStepOfViewRadius(CalcDisperseViewRadius(radius / scale)));
    ChordRecordDasher dasher(*m_pSpaceData, ScaledPattern(*pattern, scale), false);
    ForCircleChords(centre.x, centre.y, radius, step,
                    [&dasher](double x1, double y1, double x2, double y2, bool) { dasher.chord(x1, y1, x2, y2, false); });
    return dasher.finish();
}

SpaceData::stuDashedLinePropery* GraphUnitOpt::CreateDashedEllipse(const KcGePoint2d& centre, double majorRadius,
                                                                   double minorRadius, double rotation,
                                                                   const std::vector<double>* pattern) const
{
    if (!pattern || !m_pSpaceData || !AllFinite({centre.x, centre.y, majorRadius, minorRadius, rotation}) ||
        !PatternFinite(*pattern))
        return nullptr;
    const double scale = viewScale();
    std::vector<KcGePoint2d> vertices;
    if (!EllipseChordPoints(centre, majorRadius, minorRadius, rotation,
                            CalcDisperseViewRadius(std::max(majorRadius, minorRadius) / scale), vertices))
        return nullptr;
    ChordRecordDasher dasher(*m_pSpaceData, ScaledPattern(*pattern, scale), false);
    for (size_t i = 1; i < vertices.size(); ++i)
        dasher.chord(vertices[i - 1].x, vertices[i - 1].y, vertices[i].x, vertices[i].y, false);
    return dasher.finish();
}

SpaceData::stuDashedLinePropery* GraphUnitOpt::CreateComplexDashedLine(double x1, double y1, double x2, double y2,
                                                                       const ComplexUnits* units,
                                                                       bool solidWhenShort,
                                                                       SpaceData::stuDashedLineProperyUnit** last,
                                                                       bool endGap) const
{
    if (!m_pSpaceData || !AllFinite({x1, y1, x2, y2}) || (units && !UnitsFinite(*units)))
        return nullptr;
    DashSegment clipped{};
    if (!ClipFromLeft(*m_pSpaceData, x1, y1, x2, y2, clipped))
        return nullptr;
    const KcGeVector2d direction(x2 - x1, y2 - y1);
    const double angle = direction.angle();
    if (clipped.isShort)
        return ShortSegmentRecord(clipped, solidWhenShort, last);
    const double ax = clipped.ax, ay = clipped.ay, bx = clipped.bx, by = clipped.by;
    auto pieces = std::make_unique<DashPieceUnits>();
    const double scale = viewScale();
    const size_t count = units ? units->size() : 0;
    const double total = PatternTotal(units, scale);
    if (!std::isfinite(total) || PatternUnwalkable(count, total, clipped.length, double(count), m_iMaxDashedLineNum)) {
        pieces->addPiece(ax, ay, bx, by);
        return pieces->finishWithTexts(last, nullptr, true);
    }
    SpaceData::stuShxTextProperyUnit* head = nullptr;
    SpaceData::stuShxTextProperyUnit* tail = nullptr;
    WalkComplexLine(
        ax, ay, bx, by, *units, scale, m_iMaxDashedLineNum, endGap,
        [&](double fromX, double fromY, double toX, double toY) { pieces->addPiece(fromX, fromY, toX, toY); },
        [&](double fromX, double fromY, double) { pieces->addPiece(fromX, fromY, bx, by); },
        [&](size_t i, double atX, double atY) {
            const Ky::stuComplexLineTypeUnit& unit = (*units)[i];
            KcGePoint2d at(atX, atY);
            if (m_pViewData)
                at = m_pViewData->LToD(at);
            KyDashWalkDetail::AppendUnitChain(
                head, tail,
                CreateComplexDashedLineText(at, unit.text, unit.fontId, unit.bigFontId, unit.scale,
                                            ComplexRotation(unit, angle), 1.0, unit.xOffset, unit.yOffset,
                                            unit.shapeNumber, direction));
        });
    return pieces->finishWithTexts(last, head, true);
}

bool GraphUnitOpt::CreateComplexDashedLine_WebNew(double x1, double y1, double x2, double y2,
                                                  const ComplexUnits* units, SpaceData::stuUnitDoubleArray*& texts,
                                                  PointPairList& points, bool solidWhenShort, bool endGap) const
{
    texts = nullptr;
    // Input that is not finite is never walked: the caller draws the line plain.
    if (!AllFinite({x1, y1, x2, y2}) || (units && !UnitsFinite(*units)))
        return false;
    const KcGeVector2d direction(x2 - x1, y2 - y1);
    const double angle = direction.angle();
    const DashSegment line = OrderFromLeft(x1, y1, x2, y2, viewScale());
    const double ax = line.ax, ay = line.ay, bx = line.bx, by = line.by;
    if (line.isShort)
        return solidWhenShort ? AppendWhole(points, ax, ay, bx, by) : false;
    const size_t count = units ? units->size() : 0;
    if (!std::isfinite(line.length) ||
        PatternUnwalkable(count, PatternTotal(units, 1.0), line.length, double(count), m_iMaxDashedLineNum))
        return AppendWhole(points, ax, ay, bx, by);
    SpaceData::stuUnitDoubleArray* tail = nullptr;
    WalkComplexLine(
        ax, ay, bx, by, *units, 1.0, m_iMaxDashedLineNum, endGap,
        [&](double fromX, double fromY, double toX, double toY) {
            points.emplace_back(fromX, fromY);
            points.emplace_back(toX, toY);
        },
        [&](double fromX, double fromY, double value) {
            // The end is marked by the closing dash or a zero-length piece.
            points.emplace_back(value > 0.0 ? fromX : bx, value > 0.0 ? fromY : by);
            points.emplace_back(bx, by);
        },
        [&](size_t i, double atX, double atY) {
            const Ky::stuComplexLineTypeUnit& unit = (*units)[i];
            KyDashWalkDetail::AppendUnitChain(
                texts, tail,
                CreateComplexDashedLineText_WebNew(KcGePoint2d(atX, atY), unit.text, unit.fontId, unit.bigFontId,
                                                   unit.scale, ComplexRotation(unit, angle), 1.0, unit.xOffset,
                                                   unit.yOffset, unit.shapeNumber, direction));
        });
    return !points.empty();
}

SpaceData::stuDashedLinePropery* GraphUnitOpt::CreateComplexDashedLines(const std::vector<KcGePoint2d>& polyline,
                                                                        double& minX, double& minY, double& maxX,
                                                                        double& maxY, const ComplexUnits* units,
                                                                        bool restart)
{
    std::vector<KcGePoint2d> logical;
    logical.reserve(polyline.size());
    for (size_t i = 0; i < polyline.size(); ++i)
    {
        logical.push_back(mapPoint(polyline[i].x, polyline[i].y));
        Widen(logical.back(), i == 0, minX, minY, maxX, maxY);
    }
    if (logical.size() < 2 || !m_pSpaceData)
        return nullptr;
    if (restart)
    {
        SpaceData::stuDashedLinePropery* record = nullptr;
        SpaceData::stuDashedLineProperyUnit* last = nullptr;
        for (size_t i = 1; i < logical.size(); ++i)
        {
            SpaceData::stuDashedLineProperyUnit* segmentLast = nullptr;
            SpaceData::stuDashedLinePropery* segment = CreateComplexDashedLine(
                logical[i - 1].x, logical[i - 1].y, logical[i].x, logical[i].y, units, true, &segmentLast, false);
            if (segment && !segment->pUnit && !segment->pTextUnit)
            {
                SpaceData::FreePropDataDashedLine(segment);
                continue;
            }
            if (!segment)
                continue;
            if (!record)
            {
                record = segment;
                last = segmentLast;
                continue;
            }
            // Only the shell goes; its chunks and texts join the first record's chains.
            if (segment->pUnit)
            {
                if (last)
                    last->pNext = segment->pUnit;
                else
                    record->pUnit = segment->pUnit;
                last = segmentLast;
            }
            if (segment->pTextUnit)
            {
                if (SpaceData::stuShxTextProperyUnit* textTail = LastOf(record->pTextUnit))
                    textTail->pNext = segment->pTextUnit;
                else
                    record->pTextUnit = segment->pTextUnit;
            }
            segment->pUnit = nullptr;
            segment->pTextUnit = nullptr;
            SpaceData::FreePropDataDashedLine(segment);
        }
        return record;
    }
    if (!units)
        return nullptr;
    // Steps in logical units, as the clipped segments are.
    ComplexUnits scaled = *units;
    const double scale = viewScale();
    for (Ky::stuComplexLineTypeUnit& unit : scaled)
        unit.length *= scale;
    int index = 0;
    double used = 0.0;
    SpaceData::stuShxTextProperyUnit* head = nullptr;
    SpaceData::stuShxTextProperyUnit* tail = nullptr;
    KcArray<Ky::stuLineSeg> pieces;
    auto chunks = std::make_unique<DashPieceUnits>();
    for (size_t i = 1; i < logical.size(); ++i)
    {
        uint32_t gx1 = 0, gy1 = 0, gx2 = 0, gy2 = 0;
        uint8_t code1 = 0, code2 = 0;
        if (!m_pSpaceData->LineClipNoModifyParam(logical[i - 1].x, logical[i - 1].y, logical[i].x, logical[i].y,
                                                 gx1, gy1, gx2, gy2, code1, code2))
            continue;
        if (chunks->buffered() < kVertexMarkRoom)
        {
            chunks->addPiece(gx1, gy1, gx1, gy1);
            chunks->addPiece(gx2, gy2, gx2, gy2);
        }
        pieces.removeAll();
        KyT::CalcComplexDashedLine2(gx1, gy1, gx2, gy2, scaled, this, pieces, tail, head, index, used, true, nullptr,
                                    true, i + 1 == logical.size(), 1.0);
        // Each piece goes in on its own, so a full buffer becomes a chunk between pieces.
        for (int k = 0; k < pieces.length(); ++k)
            chunks->addPiece(pieces[k].x1, pieces[k].y1, pieces[k].x2, pieces[k].y2);
    }
    return chunks->finishWithTexts(nullptr, head, false);
}

bool GraphUnitOpt::CreateComplexDashedLines_WebNew(const std::vector<KcGePoint2d>& polyline, double& minX,
                                                   double& minY, double& maxX, double& maxY,
                                                   const ComplexUnits* units, bool restart,
                                                   SpaceData::stuUnitDoubleArray*& texts, PointPairList& points)
{
    texts = nullptr;
    for (size_t i = 0; i < polyline.size(); ++i)
        Widen(polyline[i], i == 0, minX, minY, maxX, maxY);
    if (polyline.size() < 2)
        return false;
    SpaceData::stuUnitDoubleArray* tail = nullptr;
    if (restart)
    {
        for (size_t i = 1; i < polyline.size(); ++i)
        {
            SpaceData::stuUnitDoubleArray* segmentTexts = nullptr;
            CreateComplexDashedLine_WebNew(polyline[i - 1].x, polyline[i - 1].y, polyline[i].x, polyline[i].y, units,
                                           segmentTexts, points, true, false);
            KyDashWalkDetail::AppendUnitChain(texts, tail, segmentTexts);
        }
        return !points.empty();
    }
    if (!units)
        return false;
    int index = 0;
    double used = 0.0;
    KcArray<Ky::stuLineSeg> pieces;
    for (size_t i = 1; i < polyline.size(); ++i)
    {
        const KcGePoint2d& a = polyline[i - 1];
        const KcGePoint2d& b = polyline[i];
        if (points.size() < kVertexMarkRoom)
        {
            points.emplace_back(a.x, a.y);
            points.emplace_back(a.x, a.y);
            points.emplace_back(b.x, b.y);
            points.emplace_back(b.x, b.y);
        }
        pieces.removeAll();
        KyT::CalcComplexDashedLine2_WebNew(a.x, a.y, b.x, b.y, *units, this, pieces, tail, texts, index, used, true,
                                           nullptr, true, i + 1 == polyline.size(), 1.0);
        for (int k = 0; k < pieces.length(); ++k)
        {
            points.emplace_back(pieces[k].x1, pieces[k].y1);
            points.emplace_back(pieces[k].x2, pieces[k].y2);
        }
    }
    return !points.empty();
}

SpaceData::stuDashedLinePropery* GraphUnitOpt::CreateComplexDashedArc(const KcGePoint2d& centre, double radius,
                                                                      double startAngle, double endAngle,
                                                                      const ComplexUnits& units) const
{
    double d0 = 0.0, d1 = 0.0;
    if (!m_pSpaceData || !AllFinite({centre.x, centre.y, radius}) || !UnitsFinite(units) ||
        !KyDisperseWalks::arcSpanDegrees(startAngle, endAngle, d0, d1))
        return nullptr;
    const std::vector<KyDisperseWalks::ArcPoint> walk = ArcChordPoints(
        startAngle, endAngle, DisperseStepOfViewRadius(CalcDisperseViewRadius(radius)),
        KyDisperseWalks::ArcTables::kWholeDegreesOnly);
    const double scale = viewScale();
    const KcGePoint2d c = mapPoint(centre.x, centre.y);
    const double r = radius * scale;
    ComplexChordRecord dasher(*m_pSpaceData, this, units, scale);
    for (size_t i = 1; i < walk.size(); ++i)
        dasher.chord(c.x + r * walk[i - 1].cosine, c.y + r * walk[i - 1].sine, c.x + r * walk[i].cosine,
                     c.y + r * walk[i].sine, false, true);
    return dasher.finish();
}

bool GraphUnitOpt::CreateComplexDashedArc_WebNew(const KcGePoint2d& centre, double radius, double startAngle,
                                                 double endAngle, const ComplexUnits& units,
                                                 SpaceData::stuUnitDoubleArray*& texts, PointPairList& points) const
{
    texts = nullptr;
    double d0 = 0.0, d1 = 0.0;
    // Input that is not finite is never walked: the caller draws the arc without its linetype.
    if (!AllFinite({centre.x, centre.y, radius}) || !UnitsFinite(units) ||
        !KyDisperseWalks::arcSpanDegrees(startAngle, endAngle, d0, d1) ||
        !ComplexCurveWalkable(units, (d1 - d0) * KyDisperseWalks::kDegree * radius, m_iMaxDashedLineNum))
        return false;
    const std::vector<KyDisperseWalks::ArcPoint> walk = ArcChordPoints(
        startAngle, endAngle, DisperseStepOfViewRadius(CalcDisperseViewRadius(radius)),
        KyDisperseWalks::ArcTables::kRoundedTables);
    ComplexChordPoints dasher(this, units, texts, points);
    for (size_t i = 1; i < walk.size(); ++i)
        dasher.chord(centre.x + radius * walk[i - 1].cosine, centre.y + radius * walk[i - 1].sine,
                     centre.x + radius * walk[i].cosine, centre.y + radius * walk[i].sine, i + 1 == walk.size());
    return !points.empty();
}

SpaceData::stuDashedLinePropery* GraphUnitOpt::CreateComplexDashedCircle(const KcGePoint3d& centre, double radius,
                                                                         const ComplexUnits& units) const
{
    if (!m_pSpaceData || !AllFinite({centre.x, centre.y, radius}) || !UnitsFinite(units))
        return nullptr;
    const double scale = viewScale();
    const int step = std::max(1, DisperseStepOfViewRadius(CalcDisperseViewRadius(radius / scale)));
    ComplexChordRecord dasher(*m_pSpaceData, this, units, scale);
    ForCircleChords(centre.x, centre.y, radius, step,
                    [&dasher](double x1, double y1, double x2, double y2, bool last) {
                        dasher.chord(x1, y1, x2, y2, last, last);
                    });
    return dasher.finish();
}

bool GraphUnitOpt::CreateComplexDashedCircle_WebNew(const KcGePoint3d& centre, double radius,
                                                    const ComplexUnits& units, SpaceData::stuUnitDoubleArray*& texts,
                                                    PointPairList& points) const
{
    texts = nullptr;
    if (!AllFinite({centre.x, centre.y, radius}) || !UnitsFinite(units) ||
        !ComplexCurveWalkable(units, 2.0 * KyMath::kPi * radius, m_iMaxDashedLineNum))
        return false;
    const int step = std::max(1, DisperseStepOfViewRadius(CalcDisperseViewRadius(radius)));
    ComplexChordPoints dasher(this, units, texts, points);
    ForCircleChords(centre.x, centre.y, radius, step,
                    [&dasher](double x1, double y1, double x2, double y2, bool last) {
                        dasher.chord(x1, y1, x2, y2, last);
                    });
    return !points.empty();
}

SpaceData::stuDashedLinePropery* GraphUnitOpt::CreateComplexDashedEllipse(const KcGePoint2d& centre,
                                                                          double majorRadius, double minorRadius,
                                                                          double rotation,
                                                                          const ComplexUnits& units) const
{
    if (!m_pSpaceData || !AllFinite({centre.x, centre.y, majorRadius, minorRadius, rotation}) ||
        !UnitsFinite(units))
        return nullptr;
    const double scale = viewScale();
    std::vector<KcGePoint2d> vertices;
    if (!EllipseChordPoints(centre, majorRadius, minorRadius, rotation,
                            CalcDisperseViewRadius(std::max(majorRadius, minorRadius) / scale), vertices))
        return nullptr;
    ComplexChordRecord dasher(*m_pSpaceData, this, units, scale);
    for (size_t i = 1; i < vertices.size(); ++i)
        dasher.chord(vertices[i - 1].x, vertices[i - 1].y, vertices[i].x, vertices[i].y, false, true);
    return dasher.finish();
}
