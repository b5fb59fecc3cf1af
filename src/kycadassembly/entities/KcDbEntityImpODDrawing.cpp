// KcDbEntityImpODDrawing, the ready-made render data of text, multi-line
// text, hatch and proxy entities (see KcDbEntityImpODDrawing.h): copies,
// setting and clearing the full and simplified records, the one-way
// conversion to the simplified 2D form, and the entity's side of it
// (KcDbEntity::worldDrawForODDrawingEntity, explode, and the record's
// dwgOutFieldsForExDrawingEntity / dwgInFieldsForExDrawingEntity).
//
// Only file and deep-clone filers from the caller's minimum entity file
// version carry the data; colours come from version 5, simplified records
// after the full ones from version 6. A count holds at most 65535 records;
// more are left out with a warning. A read that fails frees what it read
// and leaves the entity without render data. Indices come from files:
// explode skips a triangle whose index lies beyond its points.
#include "KcDbEntityImpODDrawing.h"

#include <algorithm>
#include <limits>
#include <memory>

#include "KcDbDwgFiler.h"
#include "KcDbEntity.h"
#include "KcDbLine.h"
#include "KcGeMatrix3d.h"
#include "KcGiWorldDraw.h"
#include "KcGiWorldGeometryImp.h"
#include "KyNewLog.h"
#include "entities/stuODDrawingEntityGLExchangeData.h"

using ODDRAWING::stuODDrawingEntityGLExchangeData;
using ODDRAWING::stuODDrawingEntityGLExchangeSimplifyData2d;

namespace
{
// Entity file versions from which records carry colours, and from which
// simplified records follow the full ones.
constexpr int kColoursFileVersion = 5;
// Checked only on filers that filesRenderData admits; below this version the render data ends
// after the full records and their colours.
constexpr int kSimplifiedFileVersion = 6;
// Records one count can announce.
constexpr size_t kMaxFiledRecords = std::numeric_limits<uint16_t>::max();

// Deep copy of count elements, or null when the source is null or count is 0, so an empty array is
// never allocated. The caller frees it with delete[], as freeRenderRecords does.
template <typename T>
T* copyArray(const T* source, size_t count)
{
    if (!source || count == 0)
        return nullptr;
    T* copy = new T[count];
    std::copy(source, source + count, copy);
    return copy;
}

// The struct is copied first so counts, colour and value come along, then the three pointers are
// replaced by deep copies, so the copy shares no array with the source.
stuODDrawingEntityGLExchangeData* copyRecord(const stuODDrawingEntityGLExchangeData& source)
{
    auto* copy = new stuODDrawingEntityGLExchangeData(source);
    copy->points = copyArray(source.points, source.pointCount);
    copy->indices = copyArray(source.indices, source.indexCount);
    copy->linePoints = copyArray(source.linePoints, source.linePointCount);
    return copy;
}

// Simplified points and line points are x,y float pairs, so twice their counts of floats are
// copied; indices are one per count.
stuODDrawingEntityGLExchangeSimplifyData2d* copyRecord(const stuODDrawingEntityGLExchangeSimplifyData2d& source)
{
    auto* copy = new stuODDrawingEntityGLExchangeSimplifyData2d(source);
    copy->points = copyArray(source.points, size_t(source.pointCount) * 2);
    copy->indices = copyArray(source.indices, source.indexCount);
    copy->linePoints = copyArray(source.linePoints, size_t(source.linePointCount) * 2);
    return copy;
}

// The simplified form of one full record; null for a record without points.
stuODDrawingEntityGLExchangeSimplifyData2d* simplified(const stuODDrawingEntityGLExchangeData& record)
{
    // A count without its array is treated as 0, so a record with counts but null arrays yields
    // null here.
    const uint16_t pointCount = record.points ? record.pointCount : 0;
    const uint16_t linePointCount = record.linePoints ? record.linePointCount : 0;
    if (pointCount == 0 && linePointCount == 0)
        return nullptr;
    // The base is the smallest x and the smallest y over points and line points together; e.g.
    // points (3,5) and (1,9) with line point (2,4) give base (1,4) and offsets (2,1), (0,5) and
    // (1,0).
    double baseX = std::numeric_limits<double>::max();
    double baseY = std::numeric_limits<double>::max();
    for (uint16_t i = 0; i < pointCount; ++i) {
        baseX = std::min(baseX, record.points[i].x);
        baseY = std::min(baseY, record.points[i].y);
    }
    for (uint16_t i = 0; i < linePointCount; ++i) {
        baseX = std::min(baseX, record.linePoints[i].x);
        baseY = std::min(baseY, record.linePoints[i].y);
    }
    // Each point becomes an x,y offset from the base held as float; z is dropped. The explode of
    // simplified records adds the double base back.
    auto offsets = [&](const KcGePoint3d* points, uint16_t count) -> float* {
        if (count == 0)
            return nullptr;
        float* pairs = new float[size_t(count) * 2];
        for (uint16_t i = 0; i < count; ++i) {
            pairs[2 * i] = float(points[i].x - baseX);
            pairs[2 * i + 1] = float(points[i].y - baseY);
        }
        return pairs;
    };
    auto* result = new stuODDrawingEntityGLExchangeSimplifyData2d();
    result->baseX = baseX;
    result->baseY = baseY;
    result->color = record.color;
    result->points = offsets(record.points, pointCount);
    result->pointCount = pointCount;
    // Indices are copied unchanged; they still name point positions, because the offsets keep the
    // points in their order.
    result->indices = copyArray(record.indices, record.indices ? record.indexCount : 0);
    result->indexCount = record.indices ? record.indexCount : 0;
    result->linePoints = offsets(record.linePoints, linePointCount);
    result->linePointCount = linePointCount;
    return result;
}

// One record's geometry as plain points, so that the explode serves both kinds.
struct RecordPoints
{
    // Counts here are already cut to what the arrays bear out by countsOf; the points themselves
    // are reached through the caller's accessors.
    uint16_t pointCount = 0;
    const uint16_t* indices = nullptr;
    uint16_t indexCount = 0;
    uint16_t linePointCount = 0;
};

// The counts of a record that its arrays bear out.
template <typename Record>
RecordPoints countsOf(const Record& record)
{
    // A count whose array is null reads as 0, so explodeRecord never indexes a null array by its
    // count.
    return RecordPoints{record.points ? record.pointCount : uint16_t(0), record.indices,
                        record.indices ? record.indexCount : uint16_t(0),
                        record.linePoints ? record.linePointCount : uint16_t(0)};
}

// Drops z. The index must be below the record's point count, which explodeRecord checks for
// triangle indices.
KcGePoint3d flatPoint(const KcGePoint3d* points, uint16_t index)
{
    return KcGePoint3d(points[index].x, points[index].y, 0.0);
}

// Appends the line from `a` to `b`, through `matrix` when given.
void appendLine(KcArray<void*>& pieces, KcGePoint3d a, KcGePoint3d b, const KcGeMatrix3d* matrix)
{
    // The matrix is applied after flattening, so a transform with a z part can still move the
    // lines off the plane.
    if (matrix) {
        a.transformBy(*matrix);
        b.transformBy(*matrix);
    }
    // Each line is a new heap KcDbLine appended as void*; nothing here frees them.
    pieces.append(new KcDbLine(a, b));
}

// Explodes one record whose points are given by `pointAt` (index to a
// point at z 0) and `linePointAt`.
template <typename PointAt, typename LinePointAt>
void explodeRecord(const RecordPoints& record, PointAt pointAt, LinePointAt linePointAt, KcArray<void*>& pieces,
                   const KcGeMatrix3d* matrix, bool triangles, bool linePieces)
{
    // Indices are taken three at a time; e.g. 7 indices give triangles 0-2 and 3-5, and index 6 is
    // dropped. Each triangle adds its three edges, so an edge shared by two triangles is added
    // twice.
    if (triangles && record.indices && record.pointCount != 0 && record.indexCount > 2) {
        for (uint32_t k = 0; k + 2 < record.indexCount; k += 3) {
            const uint16_t i0 = record.indices[k];
            const uint16_t i1 = record.indices[k + 1];
            const uint16_t i2 = record.indices[k + 2];
            // Indices come from files and outside readers.
            if (i0 >= record.pointCount || i1 >= record.pointCount || i2 >= record.pointCount)
                continue;
            const KcGePoint3d p0 = pointAt(i0);
            const KcGePoint3d p1 = pointAt(i1);
            const KcGePoint3d p2 = pointAt(i2);
            appendLine(pieces, p0, p1, matrix);
            appendLine(pieces, p1, p2, matrix);
            appendLine(pieces, p2, p0, matrix);
        }
    }
    // Line points pair up as separate segments, not a polyline; e.g. 5 line points give 0-1 and
    // 2-3, and point 4 is left out.
    if (linePieces && record.linePointCount > 1)
        for (uint32_t i = 1; i < record.linePointCount; i += 2)
            appendLine(pieces, linePointAt(uint16_t(i - 1)), linePointAt(uint16_t(i)), matrix);
}

// ---- filing ----
// Reads `count` elements through `read`, into a new array; null for 0.
// Stops at the first failing read with its status, freeing the array.
template <typename T, typename Read>
Kcad::ErrorStatus readArray(uint32_t count, T*& array, Read read)
{
    // Reset first, so the caller sees null both for count 0 and after a failed read.
    array = nullptr;
    if (count == 0)
        return Kcad::eOk;
    // Value-initialised; on an early return the unique_ptr frees the whole array.
    std::unique_ptr<T[]> values(new T[count]());
    for (uint32_t i = 0; i < count; ++i) {
        const Kcad::ErrorStatus status = read(values[i]);
        if (status != Kcad::eOk)
            return status;
    }
    // Ownership passes to the caller only after all count reads succeeded.
    array = values.release();
    return Kcad::eOk;
}

Kcad::ErrorStatus readPoint(KcDbDwgFiler* filer, KcGePoint3d& point)
{
    // Each coordinate is read only after the one before it succeeded, and the first failing status
    // is returned.
    Kcad::ErrorStatus status = filer->readDouble(&point.x);
    if (status == Kcad::eOk)
        status = filer->readDouble(&point.y);
    if (status == Kcad::eOk)
        status = filer->readDouble(&point.z);
    return status;
}

Kcad::ErrorStatus readCounts(KcDbDwgFiler* filer, uint16_t& points, uint16_t& indices, uint16_t& linePoints)
{
    Kcad::ErrorStatus status = filer->readUInt16(&points);
    if (status == Kcad::eOk)
        status = filer->readUInt16(&indices);
    if (status == Kcad::eOk)
        status = filer->readUInt16(&linePoints);
    return status;
}

// Layout: a record count, then for each record its three counts and arrays, then from version 5 a
// colour and value for every record after all geometry. Each record is pushed before its arrays
// are read, so on failure the caller frees the partial record with the rest.
Kcad::ErrorStatus readFullRecords(KcDbDwgFiler* filer, int fileVersion, KyODDrawingRecords& records)
{
    uint16_t count = 0;
    Kcad::ErrorStatus status = filer->readUInt16(&count);
    for (uint16_t r = 0; status == Kcad::eOk && r < count; ++r) {
        auto* record = new stuODDrawingEntityGLExchangeData();
        records.push_back(record);
        uint16_t points = 0;
        uint16_t indices = 0;
        uint16_t linePoints = 0;
        status = readCounts(filer, points, indices, linePoints);
        if (status == Kcad::eOk) {
            status = readArray(points, record->points, [&](KcGePoint3d& p) { return readPoint(filer, p); });
            // The count is taken as 0 whenever readArray left null, which is the case for a count
            // of 0 and for a failed read.
            record->pointCount = record->points ? points : 0;
        }
        if (status == Kcad::eOk) {
            status = readArray(indices, record->indices, [&](uint16_t& i) { return filer->readUInt16(&i); });
            record->indexCount = record->indices ? indices : 0;
        }
        if (status == Kcad::eOk) {
            status = readArray(linePoints, record->linePoints, [&](KcGePoint3d& p) { return readPoint(filer, p); });
            record->linePointCount = record->linePoints ? linePoints : 0;
        }
    }
    // Colours form a second pass over the records actually read, matching writeFullRecords; after
    // a failure the status test skips it.
    if (fileVersion >= kColoursFileVersion)
        for (size_t r = 0; status == Kcad::eOk && r < records.size(); ++r) {
            status = filer->readUInt32(&records[r]->color);
            if (status == Kcad::eOk)
                status = filer->readUInt32(&records[r]->value);
        }
    return status;
}

Kcad::ErrorStatus readFloatPairs(KcDbDwgFiler* filer, uint16_t count, float*& pairs)
{
    // Reads count x,y pairs as 2·count floats; e.g. 3 points read 6 floats.
    return readArray(uint32_t(count) * 2, pairs, [&](float& f) { return filer->readFloat(&f); });
}

// count returns the number of entries announced, even when entries without points leave fewer
// records. The caller uses it to tell an announced empty list from none.
Kcad::ErrorStatus readSimplifiedRecords(KcDbDwgFiler* filer, uint16_t& count, KyODDrawingSimplifiedRecords& records)
{
    count = 0;
    Kcad::ErrorStatus status = filer->readUInt16(&count);
    for (uint16_t r = 0; status == Kcad::eOk && r < count; ++r) {
        uint16_t points = 0;
        uint16_t indices = 0;
        uint16_t linePoints = 0;
        status = readCounts(filer, points, indices, linePoints);
        if (status != Kcad::eOk)
            break;
        // An all-zero entry is what writeSimplifiedRecords writes for an empty list. Its colour
        // and two doubles are still consumed so the following entries line up, but no record is
        // made.
        if (points == 0 && indices == 0 && linePoints == 0) {
            // An entry without points: its colour and base are skipped.
            uint32_t colour = 0;
            double base = 0.0;
            status = filer->readUInt32(&colour);
            if (status == Kcad::eOk)
                status = filer->readDouble(&base);
            if (status == Kcad::eOk)
                status = filer->readDouble(&base);
            continue;
        }
        // Pushed before its arrays are read, so after a failed read it stays in records for the
        // caller to free.
        auto* record = new stuODDrawingEntityGLExchangeSimplifyData2d();
        records.push_back(record);
        status = readFloatPairs(filer, points, record->points);
        record->pointCount = record->points ? points : 0;
        if (status == Kcad::eOk) {
            status = readArray(indices, record->indices, [&](uint16_t& i) { return filer->readUInt16(&i); });
            record->indexCount = record->indices ? indices : 0;
        }
        if (status == Kcad::eOk) {
            status = readFloatPairs(filer, linePoints, record->linePoints);
            record->linePointCount = record->linePoints ? linePoints : 0;
        }
        // Colour and base come after each entry's arrays, per entry, unlike the full records,
        // whose colours follow all the geometry.
        if (status == Kcad::eOk)
            status = filer->readUInt32(&record->color);
        if (status == Kcad::eOk)
            status = filer->readDouble(&record->baseX);
        if (status == Kcad::eOk)
            status = filer->readDouble(&record->baseY);
    }
    return status;
}

// The number of records a count can announce; a warning for the rest.
uint16_t filedRecordCount(size_t held)
{
    // Counts are filed as uint16; e.g. 70000 held records file as 65535, and the last 4465 are not
    // written.
    if (held <= kMaxFiledRecords)
        return uint16_t(held);
    Ky::writeLog("cached render records beyond 65535 are not written", Ky::kLogWarning);
    return uint16_t(kMaxFiledRecords);
}

void writeFullRecords(KcDbDwgFiler* filer, int fileVersion, const KyODDrawingRecords* records)
{
    // A null entry in the vector is filed as this record with all counts 0, so the filed count
    // stays exact and the reader gets a record without arrays.
    static const stuODDrawingEntityGLExchangeData kEmpty;
    // A null vector files a count of 0; the reader then reads an empty list and does not set it.
    const uint16_t count = records ? filedRecordCount(records->size()) : 0;
    filer->writeUInt16(count);
    for (uint16_t r = 0; r < count; ++r) {
        const stuODDrawingEntityGLExchangeData& record = (*records)[r] ? *(*records)[r] : kEmpty;
        // Counts follow the arrays that exist, by the same rule as countsOf, so no null array is
        // walked.
        const uint16_t points = record.points ? record.pointCount : 0;
        const uint16_t indices = record.indices ? record.indexCount : 0;
        const uint16_t linePoints = record.linePoints ? record.linePointCount : 0;
        filer->writeUInt16(points);
        filer->writeUInt16(indices);
        filer->writeUInt16(linePoints);
        for (uint16_t i = 0; i < points; ++i) {
            filer->writeDouble(record.points[i].x);
            filer->writeDouble(record.points[i].y);
            filer->writeDouble(record.points[i].z);
        }
        for (uint16_t i = 0; i < indices; ++i)
            filer->writeUInt16(record.indices[i]);
        for (uint16_t i = 0; i < linePoints; ++i) {
            filer->writeDouble(record.linePoints[i].x);
            filer->writeDouble(record.linePoints[i].y);
            filer->writeDouble(record.linePoints[i].z);
        }
    }
    // Colours are part of the record from their version on, as the reader has it.
    for (uint16_t r = 0; fileVersion >= kColoursFileVersion && r < count; ++r) {
        const stuODDrawingEntityGLExchangeData& record = (*records)[r] ? *(*records)[r] : kEmpty;
        filer->writeUInt32(record.color);
        filer->writeUInt32(record.value);
    }
}

// Writes the layout readSimplifiedRecords expects: three counts, 2·points floats, the indices,
// 2·linePoints floats, then colour, baseX and baseY.
void writeSimplifiedRecord(KcDbDwgFiler* filer, const stuODDrawingEntityGLExchangeSimplifyData2d& record)
{
    const uint16_t points = record.points ? record.pointCount : 0;
    const uint16_t indices = record.indices ? record.indexCount : 0;
    const uint16_t linePoints = record.linePoints ? record.linePointCount : 0;
    filer->writeUInt16(points);
    filer->writeUInt16(indices);
    filer->writeUInt16(linePoints);
    for (uint32_t i = 0; i < uint32_t(points) * 2; ++i)
        filer->writeFloat(record.points[i]);
    for (uint16_t i = 0; i < indices; ++i)
        filer->writeUInt16(record.indices[i]);
    for (uint32_t i = 0; i < uint32_t(linePoints) * 2; ++i)
        filer->writeFloat(record.linePoints[i]);
    filer->writeUInt32(record.color);
    filer->writeDouble(record.baseX);
    filer->writeDouble(record.baseY);
}

void writeSimplifiedRecords(KcDbDwgFiler* filer, const KyODDrawingSimplifiedRecords* records)
{
    static const stuODDrawingEntityGLExchangeSimplifyData2d kEmpty;
    // A present but empty list is filed as one all-zero entry. The reader announces 1, makes no
    // record, and still sets an empty vector. A null list files 0, and the reader sets nothing.
    if (records && records->empty()) {
        // One entry without points, which a reader skips: an empty vector again.
        filer->writeUInt16(1);
        writeSimplifiedRecord(filer, kEmpty);
        return;
    }
    const uint16_t count = records ? filedRecordCount(records->size()) : 0;
    filer->writeUInt16(count);
    for (uint16_t r = 0; r < count; ++r)
        writeSimplifiedRecord(filer, (*records)[r] ? *(*records)[r] : kEmpty);
}

// True only for file and deep-clone filers whose entity file version reaches minimumVersion. Other
// filers neither write nor read render data, so writer and reader must pass the same minimum.
bool filesRenderData(const KcDbDwgFiler* filer, int minimumVersion)
{
    const KcDb::FilerType type = filer->filerType();
    return (type == KcDb::kFileFiler || type == KcDb::kDeepCloneFiler) &&
           int(filer->getEntityFileVersion()) >= minimumVersion;
}
} // namespace

KcDbEntityImpODDrawing::KcDbEntityImpODDrawing(KcDbEntity* entity) : KcDbEntityImp(entity) {}

// Render data is deep-copied from other after the base copy, record by record, so the two entities
// share no array.
KcDbEntityImpODDrawing::KcDbEntityImpODDrawing(const KcDbEntityImpODDrawing& other) : KcDbEntityImp(other)
{
    copyRenderData(other);
}

KcDbEntityImpODDrawing& KcDbEntityImpODDrawing::operator=(const KcDbEntityImpODDrawing& other)
{
    if (this == &other)
        return *this;
    // Must run while the flag still describes this entity's own data, because the free routine is
    // chosen by holdsSimplified.
    clearODDrawingOpenGLData();
    KcDbEntityImp::operator=(other);
    copyRenderData(other);
    return *this;
}

KcDbEntityImpODDrawing::~KcDbEntityImpODDrawing()
{
    clearODDrawingOpenGLData();
}

// Copies whichever kind other holds, at most one, and keeps null entries as null. m_renderData is
// overwritten without being freed, so the caller clears it first.
void KcDbEntityImpODDrawing::copyRenderData(const KcDbEntityImpODDrawing& other)
{
    m_renderData = nullptr;
    if (const KyODDrawingRecords* full = other.getInternalOpenGLData()) {
        auto* copy = new KyODDrawingRecords();
        for (const stuODDrawingEntityGLExchangeData* record : *full)
            copy->push_back(record ? copyRecord(*record) : nullptr);
        m_renderData = copy;
    } else if (const KyODDrawingSimplifiedRecords* simple = other.getInternalOpenGLSimplifyData2d()) {
        auto* copy = new KyODDrawingSimplifiedRecords();
        for (const stuODDrawingEntityGLExchangeSimplifyData2d* record : *simple)
            copy->push_back(record ? copyRecord(*record) : nullptr);
        m_renderData = copy;
    }
}

// Takes ownership of a KyODDrawingRecords vector passed as void*. Data held before, of either
// kind, is freed first, then the flag marks the data as full.
void KcDbEntityImpODDrawing::internalSetOpenGLData(void* records)
{
    clearODDrawingOpenGLData();
    m_renderData = records;
    setFlags(kSimplifiedRenderData, false);
}

// Takes ownership of the vector; earlier data of either kind is freed first, then the flag marks
// the data as simplified.
void KcDbEntityImpODDrawing::internalSetOpenSimplifyData2d(KyODDrawingSimplifiedRecords* records)
{
    clearODDrawingOpenGLData();
    m_renderData = records;
    setFlags(kSimplifiedRenderData, true);
}

// One-way: full records become simplified ones, records without points are dropped, and setting
// the result frees the full records. Does nothing when no full data is held, including when
// simplified data is already held.
void KcDbEntityImpODDrawing::convertToSimplifyData2d()
{
    KyODDrawingRecords* full = getInternalOpenGLData();
    if (!full)
        return;
    auto* converted = new KyODDrawingSimplifiedRecords();
    for (const stuODDrawingEntityGLExchangeData* record : *full)
        if (record)
            if (stuODDrawingEntityGLExchangeSimplifyData2d* simple = simplified(*record))
                converted->push_back(simple);
    internalSetOpenSimplifyData2d(converted);
}

// At most one of the two acts, chosen by the flag, and the one that acts leaves m_renderData null.
void KcDbEntityImpODDrawing::clearODDrawingOpenGLData()
{
    clearODDrawingOpenGLDataImp();
    clearODDrawingOpenGLSimplifyData2d();
}

void KcDbEntityImpODDrawing::clearODDrawingOpenGLDataImp()
{
    if (!m_renderData || holdsSimplified())
        return;
    clearODDrawingOpenGLDataImpHelp(static_cast<KyODDrawingRecords*>(m_renderData));
    m_renderData = nullptr;
}

void KcDbEntityImpODDrawing::clearODDrawingOpenGLSimplifyData2d()
{
    if (!m_renderData || !holdsSimplified())
        return;
    clearODDrawingOpenGLSimplifyData2dHelp(static_cast<KyODDrawingSimplifiedRecords*>(m_renderData));
    m_renderData = nullptr;
}

// m_renderData holds one kind at a time; the flag decides which getter returns it, and the other
// returns null.
KyODDrawingRecords* KcDbEntityImpODDrawing::getInternalOpenGLData() const
{
    return holdsSimplified() ? nullptr : static_cast<KyODDrawingRecords*>(m_renderData);
}

KyODDrawingSimplifiedRecords* KcDbEntityImpODDrawing::getInternalOpenGLSimplifyData2d() const
{
    return holdsSimplified() ? static_cast<KyODDrawingSimplifiedRecords*>(m_renderData) : nullptr;
}

// ---- the entity's side ----

void KcDbEntity::internalSetOpenGLData(void* records)
{
    getKcDbEntityImp()->internalSetOpenGLData(records);
}

void KcDbEntity::clearODDrawingOpenGLData()
{
    getKcDbEntityImp()->clearODDrawingOpenGLData();
}

void KcDbEntity::convertToSimplifyData2d()
{
    getKcDbEntityImp()->convertToSimplifyData2d();
}

// True only when neither kind is held; an empty simplified vector still counts as data here.
bool KcDbEntity::isEmptyODDrawingEntity() const
{
    const KcDbEntityImp* imp = getKcDbEntityImp();
    return !imp->getInternalOpenGLData() && !imp->getInternalOpenGLSimplifyData2d();
}

// False with no data, with no worldDraw, or when the geometry is not a KcGiWorldGeometryImp. Full
// records take precedence; an empty simplified list draws nothing but still returns true.
bool KcDbEntity::worldDrawForODDrawingEntity(KcGiWorldDraw* worldDraw, int mode, double size)
{
    const KcDbEntityImp* imp = getKcDbEntityImp();
    const KyODDrawingRecords* full = imp->getInternalOpenGLData();
    const KyODDrawingSimplifiedRecords* simple = imp->getInternalOpenGLSimplifyData2d();
    if ((!full && !simple) || !worldDraw)
        return false;
    KcGiWorldGeometryImp* geometry = KcGiWorldGeometryImp::cast(&worldDraw->geometry());
    if (!geometry)
        return false;
    if (full)
        geometry->drawExDrawingEntity(*full, mode, size);
    else if (!simple->empty())
        geometry->drawExDrawingEntity_SimplifyData2d(*simple, mode, size);
    return true;
}

// Appends lines for each non-null record of the kind held and returns true; false when neither
// kind is held, with pieces unchanged. Full records are flattened to z 0, simplified ones are
// rebuilt as base plus offset, and both go through matrix when it is given.
bool KcDbEntity::explodeForODDrawingEntity(KcArray<void*>& pieces, const KcGeMatrix3d* matrix, bool triangles,
                                           bool linePieces) const
{
    const KcDbEntityImp* imp = getKcDbEntityImp();
    if (const KyODDrawingRecords* full = imp->getInternalOpenGLData()) {
        for (const stuODDrawingEntityGLExchangeData* record : *full) {
            if (!record)
                continue;
            const RecordPoints counts = countsOf(*record);
            explodeRecord(
                counts, [&](uint16_t i) { return flatPoint(record->points, i); },
                [&](uint16_t i) { return flatPoint(record->linePoints, i); }, pieces, matrix, triangles,
                linePieces);
        }
        return true;
    }
    if (const KyODDrawingSimplifiedRecords* simple = imp->getInternalOpenGLSimplifyData2d()) {
        for (const stuODDrawingEntityGLExchangeSimplifyData2d* record : *simple) {
            if (!record)
                continue;
            const RecordPoints counts = countsOf(*record);
            auto at = [&](const float* pairs, uint16_t i) {
                // Offsets are float and the base is double; e.g. base (100, 50) and pair (2.5,
                // 0.5) give (102.5, 50.5, 0).
                return KcGePoint3d(record->baseX + pairs[2 * i], record->baseY + pairs[2 * i + 1], 0.0);
            };
            explodeRecord(
                counts, [&](uint16_t i) { return at(record->points, i); },
                [&](uint16_t i) { return at(record->linePoints, i); }, pieces, matrix, triangles, linePieces);
        }
        return true;
    }
    return false;
}

// For other filers, or below minimumVersion, nothing is written and eOk is returned. An entity
// holding simplified data writes 0 full records, and one holding full data writes a null
// simplified list, i.e. a count of 0.
Kcad::ErrorStatus KcDbEntity::dwgOutFieldsForExDrawingEntity(KcDbDwgFiler* filer, int minimumVersion) const
{
    if (!filer || !filesRenderData(filer, minimumVersion))
        return Kcad::eOk;
    const KcDbEntityImp* imp = getKcDbEntityImp();
    const int fileVersion = int(filer->getEntityFileVersion());
    writeFullRecords(filer, fileVersion, imp->getInternalOpenGLData());
    if (fileVersion >= kSimplifiedFileVersion)
        writeSimplifiedRecords(filer, imp->getInternalOpenGLSimplifyData2d());
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbEntity::dwgInFieldsForExDrawingEntity(KcDbDwgFiler* filer, int minimumVersion)
{
    KcDbEntityImp* imp = getKcDbEntityImp();
    // Held render data is dropped before the filer check, so reading through a filer that files no
    // render data leaves the entity without any.
    imp->clearODDrawingOpenGLData();
    if (!filer || !filesRenderData(filer, minimumVersion))
        return Kcad::eOk;
    const int fileVersion = int(filer->getEntityFileVersion());
    auto full = std::make_unique<KyODDrawingRecords>();
    Kcad::ErrorStatus status = readFullRecords(filer, fileVersion, *full);
    if (status != Kcad::eOk) {
        // The partly read records are freed; the entity stays without render data and the read
        // status is returned.
        KcDbEntityImp::clearODDrawingOpenGLDataImpHelp(full.release());
        return status;
    }
    // An empty full list is not set, so a count of 0 reads back as no data.
    if (!full->empty())
        imp->internalSetOpenGLData(full.release());
    if (fileVersion < kSimplifiedFileVersion)
        return Kcad::eOk;
    auto simple = std::make_unique<KyODDrawingSimplifiedRecords>();
    uint16_t announced = 0;
    status = readSimplifiedRecords(filer, announced, *simple);
    // A failure here also drops the full records set just before, so the entity ends up with
    // neither kind.
    if (status != Kcad::eOk) {
        KcDbEntityImp::clearODDrawingOpenGLSimplifyData2dHelp(simple.release());
        imp->clearODDrawingOpenGLData();
        return status;
    }
    // Announced entries leave a vector, even an empty one: that is data too.
    if (announced != 0)
        imp->internalSetOpenSimplifyData2d(simple.release());
    return Kcad::eOk;
}
