// Cached render records of outside drawing readers as vertex-buffer objects.
#include <cstring>

#include "KcGeMatrix3d.h"
#include "KcGePoint3d.h"
#include "KyVBOBuildSupport.h"
#include "KyVBOBuilders.h"
#include "KyViewData.h"
#include "entities/stuODDrawingEntityGLExchangeData.h"

namespace KyVBO
{
namespace
{
// Turns vertex records from outside drawing readers into a chain of vertex-buffer objects: one
// triangle object for each record with valid indices, then outline lines. Lines are made either
// per record in that record's colour or merged across records into large batches in the build
// colour. Each builder starts a BuildContext from the GraphUnitOpt builder, adds objects to a
// ChainBuilder and returns what chain.release() gives. Points may pass through an optional 3D
// matrix, with z dropped. The simplified 2D variant stores points as float offsets from a
// per-record base, steps the depth, and turns zero-length pairs into point objects.
constexpr uint32_t kLineBatchVertices = 2000;
// ORed above the low 24 bits taken from a record's colour when that record keeps its own colour.
constexpr uint32_t kOwnColour = 0x3000000u;
// The depth step used by the simplified builder between successive records and between line
// batches.
constexpr float kRecordRise = 0.001f;

struct Xy
{
    double x, y;
};

// A null matrix passes the point through unchanged; otherwise it is transformed at z = 0 and the
// resulting z is dropped.
Xy place(double x, double y, const KcGeMatrix3d* matrix)
{
    if (!matrix)
        return {x, y};
    KcGePoint3d p(x, y, 0.0);
    p.transformBy(*matrix);
    return {p.x, p.y};
}

// Triangle lists from outside are whole triangles over the record's points.
bool indicesValid(const uint16_t* indices, uint32_t indexCount, uint32_t pointCount)
{
    // For example, 6 indices over 4 points pass, but 7 indices, or any index of 4 or more, reject
    // the record's triangles.
    if (!indices || indexCount == 0 || indexCount % 3 != 0 || pointCount == 0)
        return false;
    for (uint32_t i = 0; i < indexCount; ++i)
        if (indices[i] >= pointCount)
            return false;
    return true;
}

// A triangle object over `count` points; point(i) gives point i.
template <class Point>
void addTriangles(const BuildContext& context, ChainBuilder& chain, int strokeSize, uint32_t count,
                  const uint16_t* indices, uint32_t indexCount, uint32_t word, float depth, Point&& point)
{
    chain.add(context.build(
        CreateTriangleObject(strokeSize), count,
        [&](KyVBOObject& o, void* vertices) {
            for (uint32_t i = 0; i < count; ++i) {
                const Xy p = point(i);
                o.setVertexFromDoc(vertices, int(i), p.x, p.y, 0.0);
            }
            // copyIndices takes unsigned short**, so the const input list is cast to fit.
            unsigned short* list = const_cast<unsigned short*>(indices);
            o.copyIndices(&list, indexCount);
        },
        word, depth));
}

// One lines object of the given points.
template <class Point>
KyVBOObject* linesOf(const BuildContext& context, uint32_t count, uint32_t word, float depth, Point&& point)
{
    return context.build(
        new KyVBOV3F_LINES(), count,
        [&](KyVBOObject& o, void* vertices) {
            for (uint32_t i = 0; i < count; ++i) {
                const Xy p = point(i);
                o.setVertexFromDoc(vertices, int(i), p.x, p.y, 0.0);
            }
        },
        word, depth);
}

// Calls batch(first, last) for runs of records whose line vertices sum to
// the batch size or more (the run ends at the record that reaches it), and
// for a last run with any vertices left.
template <class Record, class Batch> void forLineBatches(const std::vector<Record*>& records, Batch&& batch)
{
    // With a batch size of 2000 and records of 1500, 800 and 300 line vertices, the first batch is
    // records 0-1 (sum 2300) and the second is record 2 (300). Null or line-less records fall
    // inside a run but add nothing.
    size_t batchStart = 0;
    uint32_t sum = 0;
    for (size_t r = 0; r < records.size(); ++r) {
        if (records[r] && records[r]->linePoints)
            sum += records[r]->linePointCount;
        const bool last = r + 1 == records.size();
        if (sum >= kLineBatchVertices || (last && sum > 0)) {
            batch(batchStart, r);
            batchStart = r + 1;
            sum = 0;
        }
    }
}

int strokeOfWidth(const BuildContext& context, double width)
{
    // A non-positive width or a missing view gives stroke size 0; otherwise the view's
    // DlongToLlong converts the width.
    if (width <= 0.0 || !context.view)
        return 0;
    return int(context.view->DlongToLlong(width));
}
} // namespace

// Returns null when the context cannot start. When ownColour is non-zero, each record's lines
// become their own object in that record's colour. Otherwise the lines of all records are gathered
// by forLineBatches and cut into objects of at most kMaxObjectVertices vertices.
KyVBOObject* CreateODDrawingEntityVBO(const std::vector<ODDRAWING::stuODDrawingEntityGLExchangeData*>& records,
                                      const KcGeMatrix3d* matrix, int ownColour, double width, GraphUnitOpt* builder)
{
    BuildContext context;
    if (!context.init(builder))
        return nullptr;
    ChainBuilder chain;
    const int stroke = strokeOfWidth(context, width);
    auto wordOf = [&](const ODDRAWING::stuODDrawingEntityGLExchangeData& r) {
        // For example, colour 0x12345678 keeps 0x345678 and becomes 0x3345678.
        return ownColour ? ((r.color & 0xFFFFFFu) | kOwnColour) : context.colourWord;
    };
    for (const auto* record : records) {
        // A failing record loses only its triangles; its lines are still read below, since that
        // loop does not check indices.
        if (!record || !record->points || !indicesValid(record->indices, record->indexCount, record->pointCount))
            continue;
        addTriangles(context, chain, stroke, record->pointCount, record->indices, record->indexCount,
                     wordOf(*record), context.elevation,
                     [&](uint32_t i) { return place(record->points[i].x, record->points[i].y, matrix); });
    }
    if (ownColour) {
        for (const auto* record : records) {
            if (!record || !record->linePoints || record->linePointCount == 0)
                continue;
            chain.add(linesOf(context, record->linePointCount, wordOf(*record), context.elevation, [&](uint32_t i) {
                return place(record->linePoints[i].x, record->linePoints[i].y, matrix);
            }));
        }
        return chain.release();
    }
    // Batches in the build's colour.
    forLineBatches(records, [&](size_t batchStart, size_t r) {
        // The batch's points are gathered across records first, so forChunks splits them by count
        // without regard to record boundaries.
        std::vector<Xy> points;
        for (size_t k = batchStart; k <= r; ++k)
            if (records[k] && records[k]->linePoints)
                for (uint32_t i = 0; i < records[k]->linePointCount; ++i)
                    points.push_back(place(records[k]->linePoints[i].x, records[k]->linePoints[i].y, matrix));
        forChunks(uint32_t(points.size()), kMaxObjectVertices, false, [&](uint32_t first, uint32_t n) {
            chain.add(linesOf(context, n, context.colourWord, context.elevation,
                              [&](uint32_t i) { return points[first + i]; }));
            return true;
        });
    });
    return chain.release();
}

// colourMode 0 uses the build colour everywhere, 1 uses a record's colour only when bit 0x1000000
// of it is set, and any other value always uses the record's colour. The stroke size comes from
// the view's calcStokeLineSize, or is 0 without a view.
KyVBOObject* CreateODDrawingEntitySimplify2dVBO(
    const std::vector<ODDRAWING::stuODDrawingEntityGLExchangeSimplifyData2d*>& records, const KcGeMatrix3d* matrix,
    int colourMode, double width, GraphUnitOpt* builder)
{
    BuildContext context;
    if (!context.init(builder))
        return nullptr;
    using Record = ODDRAWING::stuODDrawingEntityGLExchangeSimplifyData2d;
    ChainBuilder chain;
    const int stroke = context.view ? context.view->calcStokeLineSize(width) : 0;
    auto wordOf = [&](const Record& r) {
        // In mode 1, 0x00FF0000 lacks the bit and takes the build colour, while 0x01FF0000 becomes
        // 0x03FF0000.
        if (colourMode == 0 || (colourMode == 1 && !(r.color & 0x1000000u)))
            return context.colourWord;
        return (r.color & 0xFFFFFFu) | kOwnColour;
    };
    auto offsetPoint = [&](const Record& r, const float* offsets, uint32_t i) {
        // Offsets are interleaved x, y floats: point i reads offsets[2i] and offsets[2i+1] and
        // adds them to the base in double before placing.
        return place(r.baseX + double(offsets[2 * i]), r.baseY + double(offsets[2 * i + 1]), matrix);
    };
    float depth = context.elevation;
    for (const Record* record : records) {
        if (record && record->points && indicesValid(record->indices, record->indexCount, record->pointCount))
            addTriangles(context, chain, stroke, record->pointCount, record->indices, record->indexCount,
                         wordOf(*record), depth, [&](uint32_t i) { return offsetPoint(*record, record->points, i); });
        // Depth rises for every record slot, skipped ones included, so after 3 records the lines
        // sit about 0.003 above the elevation.
        depth += kRecordRise;
    }
    if (colourMode != 0) {
        for (const Record* record : records) {
            if (!record || !record->linePoints || record->linePointCount == 0)
                continue;
            // All per-record line objects share the depth reached after the triangle loop.
            chain.add(linesOf(context, record->linePointCount, wordOf(*record), depth,
                              [&](uint32_t i) { return offsetPoint(*record, record->linePoints, i); }));
        }
        return chain.release();
    }
    // Batches of the records' pairs: segments as lines, pairs with equal
    // ends as points (their second end); each batch rises 0.001.
    forLineBatches(records, [&](size_t batchStart, size_t r) {
        std::vector<Xy> segments, dots;
        for (size_t k = batchStart; k <= r; ++k) {
            const Record* record = records[k];
            if (!record || !record->linePoints || record->linePointCount < 2)
                continue;
            const float* f = record->linePoints;
            // Pairs are 0-1, 2-3 and so on; an odd trailing point is skipped, and records with
            // fewer than two points give nothing.
            for (uint32_t i = 1; i < record->linePointCount; i += 2) {
                // The float offsets are compared exactly, so only identical ends count as a dot.
                const bool dot = f[2 * i - 2] == f[2 * i] && f[2 * i - 1] == f[2 * i + 1];
                if (dot) {
                    dots.push_back(offsetPoint(*record, f, i));
                } else {
                    segments.push_back(offsetPoint(*record, f, i - 1));
                    segments.push_back(offsetPoint(*record, f, i));
                }
            }
        }
        forChunks(uint32_t(segments.size()), kMaxObjectVertices, false, [&](uint32_t first, uint32_t n) {
            chain.add(linesOf(context, n, context.colourWord, depth, [&](uint32_t i) { return segments[first + i]; }));
            return true;
        });
        forChunks(uint32_t(dots.size()), kMaxObjectVertices, false, [&](uint32_t first, uint32_t n) {
            chain.add(context.build(
                new KyVBOV3F_POINT(), n,
                [&](KyVBOObject& o, void* vertices) {
                    for (uint32_t i = 0; i < n; ++i)
                        o.setVertexFromDoc(vertices, int(i), dots[first + i].x, dots[first + i].y, 0.0);
                },
                context.colourWord, depth));
            return true;
        });
        // Segments and dots of one batch share a depth; the step applies only after both have been
        // added.
        depth += kRecordRise;
    });
    return chain.release();
}
} // namespace KyVBO
