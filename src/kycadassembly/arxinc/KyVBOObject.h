#pragma once

#include <cstdint>
#include <type_traits>
#include <unordered_set>
#include <vector>

#include "KcArray.h"
#include "KcGeMatrix2d.h"
#include "KcGePoint2d.h"
#include "KcGePoint3d.h"
#include "KyExport.h"
#include "KyGLVBOMemPool.h"

class GraphUnitOpt;
class KyViewData;
class SpaceData;

namespace KyVBO
{
class KyGLVBOMemPoolsBase;
}

// One slice of a vertex pool that a graphic unit owns, and the link to the
// next object of the same unit. The head of a chain owns its followers;
// destroying an object gives its range back to its pool (the bytes stay as a
// hole until the pool compacts). An object allocates once, inside a build
// scope (KyVBOObjectAssistSetValue) that publishes the view, elevation,
// colour and line-weight class its vertex setters and allocation read.
// thread: built on the thread that builds graphic units (one at a time).
class KYCAD_API KyVBOObject
{
public:
    KyVBOObject() = default;
    // Destroys the followers.
    virtual ~KyVBOObject();
    KyVBOObject(const KyVBOObject&) = delete;
    KyVBOObject& operator=(const KyVBOObject&) = delete;

    // Objects of every kind take their memory from the pool of the database
    // objects: a display holds millions of them, and the pool costs no
    // header an object and few page faults. Throws std::bad_alloc when no
    // memory can be had.
    static void* operator new(size_t bytes);
    static void operator delete(void* object, size_t bytes) noexcept;

    // 4 lines, 5 triangles, 6 hatch lines, 7 points, 8 image, 9 construction lines.
    virtual int getType() = 0;
    virtual int getStrokeWidth() { return 0; }
    virtual void scaleStrokeWidth(double) {}
    // Vertex i from logic coordinates (fast logic to small conversion).
    virtual void setVertexFromLogic(void* vertices, int i, float x, float y, float z) = 0;
    virtual void setVertexFromLogic(void* vertices, int i, double x, double y, double z) = 0;
    // Vertex i from document coordinates (fast document to small conversion).
    virtual void setVertexFromDoc(void* vertices, int i, float x, float y, float z) = 0;
    virtual void setVertexFromDoc(void* vertices, int i, double x, double y, double z) = 0;
    // Index-list kinds adopt *list when they have none, else free it; *list
    // becomes null in every case. The base frees it.
    virtual void takeIndices(unsigned short** list, unsigned count);
    // Triangle and image kinds copy *list when they have none; the caller
    // keeps its list.
    virtual void copyIndices(unsigned short** list, unsigned count);
    virtual double elevation() { return 0.0; }
    // Appends the object's indices to one index list of its pool; nothing
    // without a range or, with onlyIfDirty, when the pool is clean.
    virtual void addDrawIndices(bool onlyIfDirty, KyVBO::KYGLVAODTYPE type, unsigned clipKey) = 0;
    virtual void addStrokeIndices(bool, unsigned) {}
    virtual void collectPool(std::unordered_set<KyVBO::KyGLVBOMemPoolBase*>& pools);
    // Selection tests over the vertices read back from the pool's CPU copy
    // (x and y, through `matrix` when given): segments of the line kinds,
    // the three edges of each triangle, single points, or the infinite lines
    // of construction lines and rays. False without a range or with too few
    // vertices or indices.
    // Some geometry meets the closed rectangle (a rectangle inside a
    // triangle does not).
    virtual bool isCrossRect(double* minX, double* minY, double* maxX, double* maxY, const KcGeMatrix2d* matrix);
    // Some segment or edge crosses the open fence chain; never for points
    // and construction lines.
    virtual bool isFenceSelect(const KcArray<KcGePoint3d>* fence, const KcGeMatrix2d* matrix);
    // Some geometry lies within `tolerance` of (x, y); points in a square.
    virtual bool isNearPoint(double x, double y, double tolerance, const KcGeMatrix2d* matrix);
    // Every vertex of the range lies in the closed rectangle; never for
    // construction lines.
    virtual bool isInWindow(double* minX, double* minY, double* maxX, double* maxY, const KcGeMatrix2d* matrix);
    // Some geometry lies inside or crosses the closed polygon (small
    // coordinates); never for construction lines.
    virtual bool isCrossPolygon(const std::vector<KcGePoint2d>& polygon);
    virtual void markPoolDirty() = 0;
    // Takes a range of `count` records from the store's collection of the
    // object's format for the layer key and colour word (created on first
    // use) and names the collection in *outPools; the first vertex, or null
    // when the object already has a range, count is 0 or above 20480, or
    // the collection cannot serve.
    virtual void* allocVertices(unsigned count, SpaceData* store, unsigned colourWord, unsigned long long layerKey,
                                KyVBO::KyGLVBOMemPoolsBase** outPools) = 0;

    KyVBOObject* next = nullptr;
    KyVBO::stuPoolRange* range = nullptr;

protected:
    // Gives the range back to its pool.
    void releaseRange();
};

// Kinds that keep a list of vertex numbers relative to the first vertex of
// their range.
class KYCAD_API KyVBOIndexedObject : public KyVBOObject
{
public:
    ~KyVBOIndexedObject() override;
    void takeIndices(unsigned short** list, unsigned count) override;

    unsigned short* indices = nullptr;
    uint32_t indexCount = 0;
};

// Kinds whose index list is the open chain over every record of their range,
// pairs (0, 1), (1, 2), ..., derived from the range rather than kept: a
// display holds millions of short polylines, and a list pointer and count
// would make each object 16 bytes larger. They draw and select exactly as an
// indexed kind holding the chain list of as many vertices.
class KYCAD_API KyVBOChainObject : public KyVBOObject
{
public:
    // The shared chain list; read-only.
    static const unsigned short* chainIndices();
    // 2 * (records - 1); 0 without a range or with fewer than 2 records.
    uint32_t chainIndexCount() const;
};

// Kinds whose records hold several open chains one after another, the
// strokes of a text: pairs (j, j + 1) within each stroke, none across the
// break between two. The record numbers where the strokes after the first
// start are kept in one small list from the object pool, so a text costs one
// object, one range and one list rather than an object and a range a stroke.
// They draw and select exactly as a chain of chain-kind objects that holds the
// same strokes in the same order, one object each.
class KYCAD_API KyVBOStrokesObject : public KyVBOObject
{
public:
    ~KyVBOStrokesObject() override;
    // Takes a copy of the `count` starts of the strokes after the first,
    // increasing record numbers; once, after the range is taken. Starts at or
    // past the range's end make empty strokes.
    void setStrokeStarts(const uint16_t* starts, uint32_t count);
    // The strokes: 0 without a range, else one more than the starts.
    uint32_t strokeCount() const;
    // Records [first, end) of stroke k < strokeCount(), within the range.
    void strokeRecords(uint32_t k, uint32_t& first, uint32_t& end) const;
    // Appends the chain pairs of every stroke, stroke by stroke.
    void addStrokeChains(bool onlyIfDirty, KyVBO::KYGLVAODTYPE type, unsigned clipKey);

private:
    // The number of starts, then the starts; null for a single stroke.
    uint16_t* m_starts = nullptr;
};

namespace KyVBO
{
// Writes x, y (logic or document coordinates, converted to small ones by the
// published view) and z (the published elevation outside 3-D mode) of
// record i of `stride` bytes; a two-float record keeps its z in its range.
KYCAD_API void writeVertex(void* vertices, uint32_t stride, int i, double x, double y, double z, bool fromLogic);
// An object's allocation from the store's collection of the format
// `formatCode`, in the published line-weight row or in row 0. Line records
// (_kyV3F_LINE's code) come from the two-float collection outside 3-D mode,
// where every vertex written has the published elevation as z, which the
// range keeps; in 3-D mode they keep three floats.
KYCAD_API void* allocObjectVertices(KyVBOObject* object, uint8_t formatCode, bool publishedRow, unsigned count,
                                    SpaceData* store, unsigned colourWord, unsigned long long layerKey,
                                    KyGLVBOMemPoolsBase** outPools);
// Appends the object's indices (its own list for an indexed kind).
KYCAD_API void addObjectDrawIndices(KyVBOObject* object, const unsigned short* indices, uint32_t indexCount,
                                    bool onlyIfDirty, KYGLVAODTYPE type, unsigned clipKey);
} // namespace KyVBO

// What every kind does the same way for its vertex record `Format`.
// The line kinds (`Format` _kyV3F_LINE) keep their records in two-float
// pools outside 3-D mode, where every vertex they write has one z, so their
// records are as wide as the pool of their range says.
template <class Format, bool PublishedRow, class Base = KyVBOObject>
class KyVBOFormatObject : public Base
{
public:
    void setVertexFromLogic(void* vertices, int i, float x, float y, float z) override
    {
        KyVBO::writeVertex(vertices, recordBytes(), i, x, y, z, true);
    }
    void setVertexFromLogic(void* vertices, int i, double x, double y, double z) override
    {
        KyVBO::writeVertex(vertices, recordBytes(), i, x, y, z, true);
    }
    void setVertexFromDoc(void* vertices, int i, float x, float y, float z) override
    {
        KyVBO::writeVertex(vertices, recordBytes(), i, x, y, z, false);
    }
    void setVertexFromDoc(void* vertices, int i, double x, double y, double z) override
    {
        KyVBO::writeVertex(vertices, recordBytes(), i, x, y, z, false);
    }
    void addDrawIndices(bool onlyIfDirty, KyVBO::KYGLVAODTYPE type, unsigned clipKey) override
    {
        if constexpr (std::is_base_of_v<KyVBOIndexedObject, Base>) {
            // Nothing to add without the list.
            if (this->indices)
                KyVBO::addObjectDrawIndices(this, this->indices, this->indexCount, onlyIfDirty, type, clipKey);
        } else if constexpr (std::is_base_of_v<KyVBOChainObject, Base>) {
            if (const uint32_t count = this->chainIndexCount())
                KyVBO::addObjectDrawIndices(this, this->chainIndices(), count, onlyIfDirty, type, clipKey);
        } else if constexpr (std::is_base_of_v<KyVBOStrokesObject, Base>) {
            this->addStrokeChains(onlyIfDirty, type, clipKey);
        } else {
            KyVBO::addObjectDrawIndices(this, nullptr, 0, onlyIfDirty, type, clipKey);
        }
    }
    void markPoolDirty() override
    {
        if (this->range && this->range->pool)
            this->range->pool->dirty = 1;
    }
    void* allocVertices(unsigned count, SpaceData* store, unsigned colourWord, unsigned long long layerKey,
                        KyVBO::KyGLVBOMemPoolsBase** outPools) override
    {
        return KyVBO::allocObjectVertices(this, Format::kFormatCode, PublishedRow, count, store, colourWord, layerKey,
                                          outPools);
    }

private:
    uint32_t recordBytes() const
    {
        if constexpr (std::is_same_v<Format, KyVBO::_kyV3F_LINE>) {
            if (this->range && this->range->pool)
                return this->range->pool->stride;
        }
        return sizeof(Format);
    }
};

// Line segments: records 2k and 2k + 1.
class KYCAD_API KyVBOV3F_LINES : public KyVBOFormatObject<KyVBO::_kyV3F_LINE, true>
{
public:
    int getType() override { return 4; }
    double elevation() override;
};

// Line segments: index entries 2k and 2k + 1.
class KYCAD_API KyVBOV3F_LINES_INDICES : public KyVBOFormatObject<KyVBO::_kyV3F_LINE, true, KyVBOIndexedObject>
{
public:
    int getType() override { return 4; }
};

// Polylines: the chain over the records.
class KYCAD_API KyVBOV3F_LINES_CHAIN : public KyVBOFormatObject<KyVBO::_kyV3F_LINE, true, KyVBOChainObject>
{
public:
    int getType() override { return 4; }
};

// Text strokes: the chain over each stroke's records.
class KYCAD_API KyVBOV3F_LINES_STROKES : public KyVBOFormatObject<KyVBO::_kyV3F_LINE, true, KyVBOStrokesObject>
{
public:
    int getType() override { return 4; }
};

// Hatch pattern lines, always in row 0.
class KYCAD_API KyVBOV3F_LINES_FILL : public KyVBOFormatObject<KyVBO::_kyV3F_LINE_FILL, false>
{
public:
    int getType() override { return 6; }
};

class KYCAD_API KyVBOV3F_LINES_FILL_INDICES
    : public KyVBOFormatObject<KyVBO::_kyV3F_LINE_FILL, true, KyVBOIndexedObject>
{
public:
    int getType() override { return 4; }
};

class KYCAD_API KyVBOV3F_LINES_FILL_CHAIN : public KyVBOFormatObject<KyVBO::_kyV3F_LINE_FILL, true, KyVBOChainObject>
{
public:
    int getType() override { return 4; }
};

// Every record a point; row 0.
class KYCAD_API KyVBOV3F_POINT : public KyVBOFormatObject<KyVBO::_kyV3F_POINT, false>
{
public:
    int getType() override { return 7; }
    double elevation() override;
};

// Triangles: index entries 3k .. 3k + 2; row 0.
class KYCAD_API KyVBOV3F_TRIANGLE : public KyVBOFormatObject<KyVBO::_kyV3F_TRIANGLE, false, KyVBOIndexedObject>
{
public:
    int getType() override { return 5; }
    // Copies *list when the object has none; the caller keeps its list.
    void copyIndices(unsigned short** list, unsigned count) override;
    double elevation() override;
};

// Triangles whose first edges are also outline edges, drawn as lines of
// `strokeWidth` logic units (or -2).
class KYCAD_API KyVBOV3F_TRIANGLE_STOKELINE : public KyVBOV3F_TRIANGLE
{
public:
    explicit KyVBOV3F_TRIANGLE_STOKELINE(int width) : strokeWidth(width) {}
    int getStrokeWidth() override { return strokeWidth; }
    // A positive width becomes int(width * factor), toward zero.
    void scaleStrokeWidth(double factor) override;
    // Appends the first edge (indices 3k, 3k + 1) of every triangle to list 3;
    // nothing when the count is not a multiple of 3.
    void addStrokeIndices(bool onlyIfDirty, unsigned clipKey) override;

    int strokeWidth;
};

// Index triples of a textured quad; row 0.
class KYCAD_API KyVBOV3F_T2F_IMAGE : public KyVBOFormatObject<KyVBO::_kyV3F_T2F, false, KyVBOIndexedObject>
{
public:
    int getType() override { return 8; }
    void copyIndices(unsigned short** list, unsigned count) override;
    double elevation() override;
    // float(u), float(v) into the texture fields of vertex i.
    virtual void setTexCoord(void* vertices, int i, double u, double v);
};

// Records 2k and 2k + 1 are the two records of one construction line or ray.
class KYCAD_API KyVBOV3F_XLINE : public KyVBOFormatObject<KyVBO::_kyV3F_XLINE, true>
{
public:
    int getType() override { return 9; }
    double elevation() override;
};

// The build scope of one object: publishes the view, the elevation, the
// colour (kept when null) and the line-weight class while it lives, and puts
// back the defaults (all-zero colour, elevation 0, class 0) when it ends.
// Process-wide and unguarded: one scope at a time, on the thread that builds
// graphic units.
class KYCAD_API KyVBOObjectAssistSetValue
{
public:
    KyVBOObjectAssistSetValue(KyViewData* view, KyVBOObject* object, float elevation, const Ky::stuPixel* colour,
                              unsigned char lineWeightClass);
    virtual ~KyVBOObjectAssistSetValue();
    KyVBOObjectAssistSetValue(const KyVBOObjectAssistSetValue&) = delete;
    KyVBOObjectAssistSetValue& operator=(const KyVBOObjectAssistSetValue&) = delete;

    // The object's allocVertices; null on a second call of the scope.
    void* allocate(unsigned count, SpaceData* store, uint32_t colourWord, uint64_t layerKey);

    // The published state.
    static KyViewData* publishedView();
    static float publishedElevation();
    // lifetime: the publisher's colour, or the process-wide default.
    static const Ky::stuPixel* publishedColour();
    static unsigned char publishedLineWeightClass();

    KyVBO::KyGLVBOMemPoolsBase* pools = nullptr;
    KyVBOObject* object;
};

namespace KyVBO
{
// Whether line pools build wide-line data on upload; the guard sets it for
// its lifetime. thread: the drawing thread.
class KYCAD_API KyGlTmpDrawLineWeight
{
public:
    explicit KyGlTmpDrawLineWeight(bool draw);
    ~KyGlTmpDrawLineWeight();
    KyGlTmpDrawLineWeight(const KyGlTmpDrawLineWeight&) = delete;
    KyGlTmpDrawLineWeight& operator=(const KyGlTmpDrawLineWeight&) = delete;

    static bool s_isDraw;

private:
    bool m_saved;
};

KYCAD_API KyVBOObject* CreateLinesObject();
KYCAD_API KyVBOObject* CreatePointObject();
KYCAD_API KyVBOObject* CreateLinesFillObject();
KYCAD_API KyVBOObject* CreateLinesFillIndicesObject();

// Writes direction (dz only in 3-D mode) and vertex index of xline vertex i.
KYCAD_API void SetXLineDirection(KyVBOObject* object, void* vertices, int i, double dx, double dy, double dz,
                                 int vertexIndex);

// Operations on the chain that starts at `first`.
// Type 3 appends stroke indices, any other type draw indices.
KYCAD_API void AddChainDrawIndices(KyVBOObject* first, bool onlyIfDirty, KYGLVAODTYPE type, unsigned clipKey);
KYCAD_API void MarkChainPoolDirty(KyVBOObject* first);
KYCAD_API void ScaleChainStrokeWidth(KyVBOObject* first, double factor);
// scaleStrokeWidth(value) over the chain, as the search-space rebuild asks.
KYCAD_API void SetChainElevation(KyVBOObject* first, double value);
// Unlinks and deletes every follower of `object`.
KYCAD_API void DestroyChainFollowers(KyVBOObject* object);
// Inserts `object` right after `head`.
KYCAD_API void InsertAfterHead(KyVBOObject* head, KyVBOObject* object);
// The range of `object` when it is a chain kind alone in its chain: taken
// from it, and the object deleted. Null, the object untouched, for any other
// object or one without a range.
KYCAD_API stuPoolRange* TakeSoleChainRange(KyVBOObject* object);

// Writes the 12-byte record i at x, y (document, converted to small
// coordinates by the published view) and z (the published elevation outside
// 3-D mode).
KYCAD_API void setV3FVertex(void* vertices, int i, double x, double y, double z);

// A single continuous line written straight into two records of the line
// pool of the builder's display parameters (two-float records under the
// rule of allocObjectVertices): the range, with `flags` set to 0x10000; null
// (flags untouched) when no range could be had.
KYCAD_API stuPoolRange* AllocLineInLayerPool(double x1, double y1, double z1, double x2, double y2, double z2,
                                             GraphUnitOpt* builder, int& flags);
} // namespace KyVBO
