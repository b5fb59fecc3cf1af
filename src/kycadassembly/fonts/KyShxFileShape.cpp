// The shape interpreter and glyph cache of KyShxFile. Get runs a glyph once,
// at scale 2.0 from (0, 0), and caches its strokes, advance and extent until
// the font closes; GetCall reads a shape's bytes by the index and
// RealGenShape interprets them: vector bytes, the special codes (KyShxFile::ShapeCode)
// and subshapes (code 7, with two-byte numbers for the fonts in
// kTwoByteSubshapeFonts). Opening and indexing the file is in KyShxFile.cpp.
// Invariants: a damaged font must not hang or exhaust memory: subshapes nest
// at most kSubshapeDepthLimit deep and kSubshapeRunLimit times per glyph, a
// glyph draws at most kGlyphSegmentBudget segments and a stroke keeps
// kStrokePointLimit points; a pen or scale that leaves the finite doubles
// makes the whole glyph bad (not found, strokes freed). Strokes live on the
// C heap (stuShxPline lists), freed by FreeShxPlines/FrreShxData only.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "KcGeCircArc2d.h"
#include "KcGeVector2d.h"
#include "KyBase.h"
#include "KyFile.h"
#include "KyShxFile.h"

namespace
{
// Every glyph is generated at this scale.
constexpr double kGlyphScale = 2.0;
constexpr double kZeroRadius = 1e-10;
constexpr double kZeroDivisor = 1e-6;
constexpr double kBulgeUnit = 127.0;
// The end angle of an arc stroke is stored this much smaller than computed.
constexpr double kEndAngleShrink = 1e-13;
constexpr double kDegree = KyBase::kPI / 180.0;
// Fonts whose subshape numbers of code 7 take two bytes.
const char* const kTwoByteSubshapeFonts[] = {"tssdeng.shx", "yjkeng.shx", "pkpmeng.shx", "xzt.shx"};

// The 16 directions of a vector byte (not normalised).
const double kDirections[16][2] = {
    {1, 0},   {1, 0.5},   {1, 1},   {0.5, 1},   {0, 1},  {-0.5, 1}, {-1, 1}, {-1, 0.5},
    {-1, 0}, {-1, -0.5}, {-1, -1}, {-0.5, -1}, {0, -1}, {0.5, -1}, {1, -1}, {1, -0.5},
};

KyShxFile::stuShxPline* newStroke(int32_t count)
{
    auto* stroke = static_cast<KyShxFile::stuShxPline*>(std::calloc(1, sizeof(KyShxFile::stuShxPline)));
    auto* xs = static_cast<double*>(std::malloc(sizeof(double) * size_t(count)));
    auto* ys = static_cast<double*>(std::malloc(sizeof(double) * size_t(count)));
    if (!stroke || !xs || !ys) {
        std::free(stroke);
        std::free(xs);
        std::free(ys);
        return nullptr;
    }
    stroke->radius = 1.0;
    stroke->endAngle = 1.0;
    stroke->xs = xs;
    stroke->ys = ys;
    stroke->count = count;
    stroke->isDouble = 1;
    return stroke;
}

// The pen and the stroke being drawn while one shape runs. Every segment it
// draws counts against the glyph's budget, shared with its subshapes; once
// that is spent the pen draws nothing more.
class ShapePen
{
public:
    ShapePen(double x, double y, KyShxFile::stuShxPline*& strokes, int& segments)
        : m_x(x), m_y(y), m_strokes(strokes), m_segments(segments)
    {
        reseed();
    }

    double x() const { return m_x; }
    double y() const { return m_y; }
    bool isDown() const { return m_down; }

    void moveTo(double x, double y)
    {
        m_x = x;
        m_y = y;
        if (m_down)
            append();
    }
    void moveBy(double dx, double dy) { moveTo(m_x + dx, m_y + dy); }
    // Jumps without drawing; a pen that is down starts a new stroke there.
    void jumpTo(double x, double y)
    {
        m_x = x;
        m_y = y;
        if (m_down) {
            emit();
            reseed();
        }
    }
    void penDown()
    {
        if (!m_down)
            reseed();
        m_down = true;
    }
    void penUp()
    {
        if (m_down) {
            emit();
            m_count = 0;
        }
        m_down = false;
    }
    // Ends the stroke at the pen and starts the next one there.
    void split()
    {
        if (m_down) {
            emit();
            reseed();
        }
    }
    // Emits what the stroke holds; run at the end of the shape.
    void finish()
    {
        if (m_down)
            emit();
    }

private:
    void reseed()
    {
        m_xs[0] = m_x;
        m_ys[0] = m_y;
        m_count = 1;
    }
    void append()
    {
        if (m_segments >= KyShxFile::kGlyphSegmentBudget)
            return;
        ++m_segments;
        m_xs[m_count] = m_x;
        m_ys[m_count] = m_y;
        // A full stroke is handed on and continues from its last point.
        if (++m_count == KyShxFile::kStrokePointLimit) {
            emit();
            reseed();
        }
    }
    void emit()
    {
        if (m_count < 2)
            return;
        KyShxFile::stuShxPline* stroke = newStroke(m_count);
        if (!stroke)
            return;
        std::memcpy(stroke->xs, m_xs, sizeof(double) * size_t(m_count));
        std::memcpy(stroke->ys, m_ys, sizeof(double) * size_t(m_count));
        stroke->next = m_strokes;
        m_strokes = stroke;
    }

    double m_x;
    double m_y;
    bool m_down = true;
    KyShxFile::stuShxPline*& m_strokes;
    int& m_segments;
    double m_xs[KyShxFile::kStrokePointLimit];
    double m_ys[KyShxFile::kStrokePointLimit];
    int32_t m_count = 0;
};

// The bytes of one shape. Reads past the shape buffer give 0, as do the bytes
// after the entry inside it.
class ShapeBytes
{
public:
    ShapeBytes(const unsigned char* bytes, int32_t length) : m_bytes(bytes), m_length(length) {}

    unsigned char at(int32_t position) const
    {
        return position >= 0 && position < KyShxFile::kShapeBufferLen ? m_bytes[position] : 0;
    }
    unsigned char next() { return at(m_position++); }
    signed char nextSigned() { return static_cast<signed char>(next()); }
    // Whether the next byte lies within the entry.
    bool nextInEntry() const { return m_position < m_length; }
    // Whether another command follows: inside the entry and not the end byte.
    bool hasCommand() const { return m_position < m_length && at(m_position) != KyShxFile::kEnd; }
    void skipName()
    {
        while (m_position < KyShxFile::kShapeBufferLen && m_bytes[m_position] != 0)
            ++m_position;
        ++m_position;
    }

private:
    const unsigned char* m_bytes;
    int32_t m_length;
    int32_t m_position = 0;
};

struct ArcMove
{
    KcGePoint2d centre;
    double radius;
    double startDegrees;
    double endDegrees;
    bool counterClockwise;
};

// The centre and the end of an arc that starts at the pen.
ArcMove arcFromPen(const ShapePen& pen, double radius, double startDegrees, double endDegrees, bool ccw)
{
    const KcGePoint2d centre(pen.x() - radius * std::cos(startDegrees * kDegree),
                             pen.y() - radius * std::sin(startDegrees * kDegree));
    return ArcMove{centre, radius, startDegrees, endDegrees, ccw};
}
} // namespace

const KyShxFile::stuShxPline* KyShxFile::Get(unsigned short code, double& advance, double& height,
                                             double& realWidth, bool& found, double* left, const stuShxData** data)
{
    found = false;
    if (m_index.empty())
        return nullptr;
    auto cached = m_glyphs.find(code);
    if (cached == m_glyphs.end()) {
        double runAdvance = 0.0;
        stuShxPline* strokes = nullptr;
        if (!GetCall(code, runAdvance, false, kGlyphScale, m_format, strokes, nullptr, nullptr)) {
            FreeShxPlines(strokes);
            return nullptr;
        }
        double minX = 0.0, maxX = 0.0, minY = 0.0, maxY = 0.0;
        getShxRealRange(strokes, minX, maxX, minY, maxY);
        stuShxData glyph;
        glyph.realWidth = maxX - minX;
        glyph.height = 2.0 * m_above;
        glyph.advance = runAdvance;
        if (m_fixedAdvance != -1.0)
            glyph.advance = m_fixedAdvance;
        if (m_format == kLtypeShape)
            glyph.advance = glyph.realWidth;
        glyph.left = minX;
        glyph.top = maxY;
        glyph.plines = strokes;
        cached = m_glyphs.emplace(code, glyph).first;
    }
    const stuShxData& glyph = cached->second;
    advance = glyph.advance;
    height = glyph.height;
    realWidth = glyph.realWidth;
    found = true;
    if (left)
        *left = glyph.left;
    if (data)
        *data = &glyph;
    return glyph.plines;
}

bool KyShxFile::GetCall(unsigned short code, double& advance, bool continueFrom, double scale,
                        ShxFileFormat format, stuShxPline*& strokes, double* x, double* y)
{
    if (m_index.empty() || !m_file)
        return false;
    auto found = m_index.find(code);
    if (found == m_index.end() || found->second.length >= kShapeBufferLen)
        return false;
    const stuShxIndex& entry = found->second;
    unsigned char bytes[kShapeBufferLen] = {};
    if (m_file->Seek(int32_t(entry.offset), 0) != entry.offset ||
        m_file->Read(bytes, entry.length) != entry.length)
        return false;
    return RealGenShape(bytes, entry, advance, continueFrom, scale, format, strokes, x, y);
}

bool KyShxFile::RealGenShape(unsigned char* bytes, const stuShxIndex& entry, double& advance, bool continueFrom,
                             double scale, ShxFileFormat format, stuShxPline*& strokes, double* x, double* y)
{
    if (m_subshapeDepth == 0) {
        m_subshapeRuns = 0;
        m_glyphSegments = 0;
        m_badShape = false;
    }
    const bool fromPosition = continueFrom && x && y;
    ShapePen pen(fromPosition ? *x : 0.0, fromPosition ? *y : 0.0, strokes, m_glyphSegments);
    ShapeBytes shape(bytes, entry.length);
    shape.skipName();
    bool skipping = false;
    std::vector<KcGePoint2d> stack;
    bool twoByteSubshapes = false;
    for (const char* name : kTwoByteSubshapeFonts)
        twoByteSubshapes = twoByteSubshapes || m_fileName.CompareNoCase(name) == 0;

    // Draws an arc from the pen; the pen ends at the arc's end.
    const auto drawArc = [&](const ArcMove& arc) {
        const double endX = arc.centre.x + arc.radius * std::cos(arc.endDegrees * kDegree);
        const double endY = arc.centre.y + arc.radius * std::sin(arc.endDegrees * kDegree);
        const bool down = pen.isDown();
        pen.jumpTo(endX, endY);
        if (!down)
            return;
        const double from = (arc.counterClockwise ? arc.startDegrees : arc.endDegrees) * kDegree;
        const double to = (arc.counterClockwise ? arc.endDegrees : arc.startDegrees) * kDegree;
        KcArray<KcGePoint2d> points;
        DisperseArc(KcGePoint3d(arc.centre.x, arc.centre.y, 0.0), arc.radius, from, to, points);
        const int32_t segments = std::min<int32_t>(points.length(), kStrokePointLimit) - 1;
        if (segments < 1)
            return;
        // An arc that does not fit spends what is left: the glyph ends before it.
        if (segments > kGlyphSegmentBudget - m_glyphSegments) {
            m_glyphSegments = kGlyphSegmentBudget;
            return;
        }
        m_glyphSegments += segments;
        AddShxArcPointData(points, strokes, arc.centre.x, arc.centre.y, arc.radius, from, to);
    };
    const auto bulgeArc = [&](signed char dx, signed char dy, signed char bulge) {
        const double chord = std::sqrt(double(dx) * dx + double(dy) * dy);
        // A bulge over no chord has no arc: it moves nowhere.
        if (bulge == 0 || chord < kZeroDivisor) {
            pen.moveBy(dx * scale, dy * scale);
            return;
        }
        const double magnitude = std::abs(int(bulge));
        const double sagitta = chord * magnitude / kBulgeUnit / 2.0;
        double radius = (sagitta * sagitta + chord * chord / 4.0) * kBulgeUnit / (chord * magnitude);
        const double q = std::clamp(chord / 2.0 / radius, -1.0, 1.0);
        double included = 2.0 * (KyBase::kPI / 2.0 - std::acos(q)) / kDegree;
        const double start = GetStartAngle(dx, dy, included, bulge);
        if (bulge < 0)
            included = -included;
        radius *= scale;
        drawArc(arcFromPen(pen, radius, start, start + included, bulge > 0));
    };

    // A scale multiplied past the largest double, or a pen carried there,
    // makes the glyph a bad shape; a glyph that has spent its budget of
    // segments stops where it is.
    const auto running = [&] {
        if (!std::isfinite(scale) || !std::isfinite(pen.x()) || !std::isfinite(pen.y()))
            m_badShape = true;
        return !m_badShape && m_glyphSegments < kGlyphSegmentBudget;
    };
    while (running() && shape.hasCommand()) {
        const unsigned char command = shape.next();
        if (command >> 4) {
            if (skipping) {
                skipping = false;
                continue;
            }
            const double length = command >> 4;
            const double* direction = kDirections[command & 0x0F];
            pen.moveBy(length * direction[0] * scale, length * direction[1] * scale);
            continue;
        }
        const bool skipped = skipping;
        skipping = false;
        switch (command) {
        case kPenDown:
            if (!skipped)
                pen.penDown();
            break;
        case kPenUp:
            if (!skipped)
                pen.penUp();
            break;
        case kDivideScale: {
            const unsigned char divisor = shape.next();
            if (!skipped && std::fabs(double(divisor)) > kZeroDivisor)
                scale /= divisor;
            break;
        }
        case kMultiplyScale: {
            const unsigned char factor = shape.next();
            if (!skipped)
                scale *= factor;
            break;
        }
        case kPush:
            if (!skipped)
                stack.emplace_back(pen.x(), pen.y());
            break;
        case kPop:
            if (!skipped && !stack.empty()) {
                const KcGePoint2d top = stack.back();
                stack.pop_back();
                pen.jumpTo(top.x, top.y);
            }
            break;
        case kSubshape: {
            const unsigned first = shape.next();
            unsigned number = first;
            if (first != 0) {
                if (twoByteSubshapes)
                    number = first * 256 + (shape.nextInEntry() ? shape.next() : 0);
            } else if (format == kBigFont) {
                number = unsigned(shape.next()) * 256;
                number += shape.next();
            } else if (format == kUnicodeFont) {
                number = shape.next();
            } else {
                number = unsigned(shape.next()) * 256;
            }
            pen.split();
            // Too deep a nesting, or too many subshapes in one glyph, is taken
            // for a loop of subshapes: it is not run.
            if (skipped || m_subshapeDepth >= kSubshapeDepthLimit || m_subshapeRuns >= kSubshapeRunLimit)
                break;
            double subX = pen.x();
            double subY = pen.y();
            ++m_subshapeRuns;
            ++m_subshapeDepth;
            GetCall(uint16_t(number), advance, true, scale, format, strokes, &subX, &subY);
            --m_subshapeDepth;
            pen.jumpTo(subX, subY);
            break;
        }
        case kDisplacement: {
            const signed char dx = shape.nextSigned();
            const signed char dy = shape.nextSigned();
            if (!skipped)
                pen.moveBy(dx * scale, dy * scale);
            break;
        }
        case kDisplacements:
            for (;;) {
                const signed char dx = shape.nextSigned();
                const signed char dy = shape.nextSigned();
                if (dx == 0 && dy == 0)
                    break;
                if (!skipped)
                    pen.moveBy(dx * scale, dy * scale);
            }
            break;
        case kOctantArc: {
            const unsigned char radiusByte = shape.next();
            const unsigned char octants = shape.next();
            if (skipped)
                break;
            const bool ccw = !(octants & 0x80);
            const int count = octants & 0x0F;
            double span = count == 0 ? 360.0 : count * 45.0;
            if (!ccw)
                span = -span;
            const double start = ((octants >> 4) & 0x07) * 45.0;
            drawArc(arcFromPen(pen, radiusByte * scale, start, start + span, ccw));
            break;
        }
        case kFractionalArc: {
            const unsigned char startOffset = shape.next();
            const unsigned char endOffset = shape.next();
            const unsigned char radiusHigh = shape.next();
            const unsigned char radiusLow = shape.next();
            const unsigned char octants = shape.next();
            if (skipped)
                break;
            const bool ccw = !(octants & 0x80);
            const int count = octants & 0x07;
            const double radius = radiusHigh != 0 ? radiusHigh * 256.0 + radiusLow : double(radiusLow);
            const double span = count == 0 ? 315.0 : (endOffset != 0 ? (count - 1) * 45.0 : count * 45.0);
            const double startShift = startOffset * 45.0 / 256.0;
            const double endShift = endOffset * 45.0 / 256.0;
            const double octant = ((octants >> 4) & 0x07) * 45.0;
            const double start = ccw ? octant + startShift : octant - startShift;
            const double end = ccw ? octant + span + endShift : octant - span - endShift;
            drawArc(arcFromPen(pen, radius * scale, start, end, ccw));
            break;
        }
        case kBulgeArc: {
            const signed char dx = shape.nextSigned();
            const signed char dy = shape.nextSigned();
            const signed char bulge = shape.nextSigned();
            if (!skipped)
                bulgeArc(dx, dy, bulge);
            break;
        }
        case kBulgeArcs:
            for (;;) {
                const signed char dx = shape.nextSigned();
                const signed char dy = shape.nextSigned();
                if (dx == 0 && dy == 0)
                    break;
                const signed char bulge = shape.nextSigned();
                if (!skipped)
                    bulgeArc(dx, dy, bulge);
            }
            break;
        case kSkipNext:
            skipping = !skipped;
            break;
        default:
            break;
        }
    }

    advance = format == kBigFont ? 2.0 * m_above : pen.x();
    pen.finish();
    if (x && y) {
        *x = pen.x();
        *y = pen.y();
    }
    return !m_badShape;
}

bool KyShxFile::DisperseArc(KcGePoint3d center, double radius, double startAngle, double endAngle,
                            KcArray<KcGePoint2d>& points)
{
    if (std::fabs(radius) <= kZeroRadius) {
        points.append(KcGePoint2d(center.x, center.y));
        return true;
    }
    const KcGeCircArc2d arc(KcGePoint2d(center.x, center.y), radius, startAngle, endAngle, KcGeVector2d::kXAxis,
                            false);
    KcArray<double> params;
    arc.getSamplePoints((1.0 - std::cos(KyBase::kPI / 180.0 * 5.0 * 0.5)) * radius, points, params);
    return true;
}

void KyShxFile::AddShxArcPointData(const KcArray<KcGePoint2d>& points, stuShxPline*& strokes, double centerX,
                                   double centerY, double radius, double startAngle, double endAngle)
{
    const int32_t count = std::min<int32_t>(points.length(), kStrokePointLimit);
    if (count < 2)
        return;
    stuShxPline* stroke = newStroke(count);
    if (!stroke)
        return;
    auto* xs = static_cast<double*>(stroke->xs);
    auto* ys = static_cast<double*>(stroke->ys);
    for (int32_t i = 0; i < count; ++i) {
        xs[i] = points[i].x;
        ys[i] = points[i].y;
    }
    stroke->centerX = centerX;
    stroke->centerY = centerY;
    stroke->radius = radius;
    stroke->startAngle = startAngle;
    stroke->endAngle = endAngle - kEndAngleShrink;
    stroke->isArc = true;
    stroke->next = strokes;
    strokes = stroke;
}

double KyShxFile::GetStartAngle(double dx, double dy, double includedAngle, signed char bulge)
{
    const double half = includedAngle / 2.0;
    if (bulge == 0)
        return 0.0;
    const double toDegrees = 180.0 / KyBase::kPI;
    if (bulge < 0) {
        const double a = dx;
        const double b = -dy;
        if (b == 0.0)
            return a >= 0.0 ? half + 90.0 : half + 270.0;
        const double f = std::atan(a / b) * toDegrees;
        return b > 0.0 ? half + f : f + 180.0 + half;
    }
    const double a = -dx;
    const double b = dy;
    if (b == 0.0)
        return a >= 0.0 ? 90.0 - half : 270.0 - half;
    const double f = std::atan(a / b) * toDegrees;
    return b > 0.0 ? f - half : f + 180.0 - half;
}

bool KyShxFile::getShxRealRange(const stuShxPline* strokes, double& minX, double& maxX, double& minY, double& maxY)
{
    if (!strokes)
        return false;
    const double unset = -double(kInvalidData);
    const double unsetBelow = unset + 1.0;
    minX = maxX = minY = maxY = unset;
    bool any = false;
    for (const stuShxPline* stroke = strokes; stroke; stroke = stroke->next) {
        for (int32_t i = 0; i < stroke->count; ++i) {
            const double px = stroke->isDouble ? static_cast<const double*>(stroke->xs)[i]
                                               : double(static_cast<const int32_t*>(stroke->xs)[i]);
            const double py = stroke->isDouble ? static_cast<const double*>(stroke->ys)[i]
                                               : double(static_cast<const int32_t*>(stroke->ys)[i]);
            if (minX < unsetBelow) {
                minX = maxX = px;
                minY = maxY = py;
            } else {
                minX = std::min(minX, px);
                maxX = std::max(maxX, px);
                minY = std::min(minY, py);
                maxY = std::max(maxY, py);
            }
            any = true;
        }
    }
    if (!any) {
        minX = 0.0;
        maxX = 0.0;
        return false;
    }
    return true;
}

void KyShxFile::FreeShxPlines(stuShxPline* strokes)
{
    while (strokes) {
        stuShxPline* next = strokes->next;
        if (strokes->count != 0) {
            std::free(strokes->xs);
            std::free(strokes->ys);
        }
        std::free(strokes);
        strokes = next;
    }
}

void KyShxFile::FrreShxData(const stuShxData& data)
{
    FreeShxPlines(data.plines);
}
