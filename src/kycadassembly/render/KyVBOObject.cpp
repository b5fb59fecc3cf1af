// The OpenGL objects of graphic units (KyVBOObject and its kinds, declared in
// arxinc/KyVBOObject.h): allocating an object's range from the store's pool
// collection of its format, writing its vertices, the index lists each kind
// adds for a draw, the helpers over a unit's chain of objects, and
// AllocLineInLayerPool, the builder's short path for one line.
// The build scope KyVBOObjectAssistSetValue publishes the view, elevation,
// colour and line-weight row that the vertex writers and allocation read.
// Invariants: the published state is process-wide, so one build scope runs
// at a time, and it is reset when the scope ends. An object allocates once;
// allocating takes the store's display lock exclusively, since it may grow or
// compact a pool other threads query. Vertices are stored in the view's small
// coordinates, with z the elevation outside 3-D mode; draw orders are clamped
// to +-10240. Outside 3-D mode every vertex of a line object has that z, so
// line records keep only x and y, in the two-float pools, with the z once in
// their range (recordZ reads it back). The head of a chain owns its
// followers, and destroying an object gives its range back to its pool.
#include "KyVBOObject.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "GraphUnitOpt.h"
#include "Ky3d.h"
#include "KyDisplayLock.h"
#include "KyDisplayParam.h"
#include "KyGLVBOMemPools.h"
#include "KyViewData.h"
#include "SpaceData.h"
#include "database/KyObjectPool.h"

namespace
{
// The published build state; one build scope at a time.
const Ky::stuPixel s_defaultColour{0};
KyViewData* s_view = nullptr;
float s_elevation = 0.0f;
const Ky::stuPixel* s_colour = &s_defaultColour;
unsigned char s_lineWeightClass = 0;

constexpr double kMaxDepth = 10240.0;

// z of the first record of the range; 0 without one.
double firstZ(const KyVBO::stuPoolRange* range)
{
    if (!range || !range->pool || range->size < range->pool->stride)
        return 0.0;
    return KyVBO::recordZ(range, 0);
}

// z of the record named by the first index.
double firstIndexedZ(const KyVBO::stuPoolRange* range, const unsigned short* indices, uint32_t indexCount)
{
    if (!range || !range->pool || !indices || indexCount == 0)
        return 0.0;
    if (uint32_t(indices[0]) * range->pool->stride >= range->size)
        return 0.0;
    return KyVBO::recordZ(range, indices[0]);
}

// Whether a line object built now writes one z at every vertex, the
// published elevation: outside 3-D mode.
bool linesShareOneZ()
{
    return !Ky3d::_ky_is3D;
}

bool poolTakes(const KyVBO::stuPoolRange* range, bool onlyIfDirty)
{
    return range && range->pool && (!onlyIfDirty || range->pool->dirty);
}

template <class T>
using Getter = KyVBO::KyGLVBOMemPools<T>* (SpaceData::*)(uint64_t, uint32_t, const Ky::stuPixel*);

// Takes the object's range from the store's collection of format T.
template <class T>
void* allocFrom(Getter<T> getter, KyVBOObject* object, unsigned count, SpaceData* store, unsigned colourWord,
                unsigned long long layerKey, uint32_t row, KyVBO::KyGLVBOMemPoolsBase** outPools)
{
    KyVBO::KyGLVBOMemPools<T>* pools = (store->*getter)(layerKey, colourWord, s_colour);
    KyVBO::stuPoolRange* range = nullptr;
    void* first = pools->allocVertices(count, &range, row, s_elevation);
    if (!first || !range)
        return nullptr;
    object->range = range;
    if (outPools)
        *outPools = pools;
    return first;
}

unsigned short* copyOf(const unsigned short* list, unsigned count)
{
    auto* copy = static_cast<unsigned short*>(std::malloc(size_t(count) * sizeof(unsigned short)));
    if (copy)
        std::memcpy(copy, list, size_t(count) * sizeof(unsigned short));
    return copy;
}
} // namespace

// ---- base ----

void* KyVBOObject::operator new(size_t bytes)
{
    return KyObjectPool::allocate(bytes);
}

void KyVBOObject::operator delete(void* object, size_t bytes) noexcept
{
    KyObjectPool::release(object, bytes);
}

KyVBOObject::~KyVBOObject()
{
    releaseRange();
    KyVBO::DestroyChainFollowers(this);
}

void KyVBOObject::releaseRange()
{
    if (range && range->pool)
        range->pool->freeVertices(range);
    range = nullptr;
}

void KyVBOObject::takeIndices(unsigned short** list, unsigned)
{
    if (list) {
        std::free(*list);
        *list = nullptr;
    }
}

void KyVBOObject::copyIndices(unsigned short**, unsigned) {}

void KyVBOObject::collectPool(std::unordered_set<KyVBO::KyGLVBOMemPoolBase*>& pools)
{
    if (range && range->pool)
        pools.insert(range->pool);
}

namespace
{
// (0, 1), (1, 2), ... up to the last vertex a range may hold; made on first
// use and never freed.
const unsigned short* sharedChainList()
{
    static const std::vector<unsigned short> list = [] {
        std::vector<unsigned short> pairs(2 * size_t(KyVBO::KyGLVBOMemPoolBase::kMaxRecords - 1));
        for (uint32_t j = 0; j + 1 < KyVBO::KyGLVBOMemPoolBase::kMaxRecords; ++j) {
            pairs[2 * j] = static_cast<unsigned short>(j);
            pairs[2 * j + 1] = static_cast<unsigned short>(j + 1);
        }
        return pairs;
    }();
    return list.data();
}

// The records of an object's range; 0 without one.
uint32_t recordsOf(const KyVBO::stuPoolRange* range)
{
    if (!range || !range->pool || range->pool->stride == 0)
        return 0;
    return range->size / range->pool->stride;
}
} // namespace

const unsigned short* KyVBOChainObject::chainIndices()
{
    return sharedChainList();
}

uint32_t KyVBOChainObject::chainIndexCount() const
{
    const uint32_t records = recordsOf(range);
    return records < 2 ? 0 : 2 * (records - 1);
}

KyVBOStrokesObject::~KyVBOStrokesObject()
{
    releaseRange();
    if (m_starts)
        KyObjectPool::release(m_starts, (size_t(m_starts[0]) + 1) * sizeof(uint16_t));
    m_starts = nullptr;
}

void KyVBOStrokesObject::setStrokeStarts(const uint16_t* starts, uint32_t count)
{
    // The count is kept in 16 bits: a range has fewer records than that.
    if (m_starts || !starts || count == 0 || count >= KyVBO::KyGLVBOMemPoolBase::kMaxRecords)
        return;
    m_starts = static_cast<uint16_t*>(KyObjectPool::allocate((size_t(count) + 1) * sizeof(uint16_t)));
    m_starts[0] = static_cast<uint16_t>(count);
    std::memcpy(m_starts + 1, starts, size_t(count) * sizeof(uint16_t));
}

uint32_t KyVBOStrokesObject::strokeCount() const
{
    if (recordsOf(range) == 0)
        return 0;
    return m_starts ? uint32_t(m_starts[0]) + 1 : 1;
}

void KyVBOStrokesObject::strokeRecords(uint32_t k, uint32_t& first, uint32_t& end) const
{
    const uint32_t records = recordsOf(range);
    const uint32_t starts = m_starts ? m_starts[0] : 0;
    first = k == 0 ? 0 : std::min<uint32_t>(m_starts[k], records);
    end = k < starts ? std::min<uint32_t>(m_starts[k + 1], records) : records;
    end = std::max(first, end);
}

void KyVBOStrokesObject::addStrokeChains(bool onlyIfDirty, KyVBO::KYGLVAODTYPE type, unsigned clipKey)
{
    const uint32_t strokes = strokeCount();
    for (uint32_t k = 0; k < strokes; ++k) {
        uint32_t first = 0, end = 0;
        strokeRecords(k, first, end);
        if (end - first >= 2)
            KyVBO::addObjectDrawIndices(this, sharedChainList() + 2 * size_t(first), 2 * (end - first - 1), onlyIfDirty,
                                        type, clipKey);
    }
}

KyVBOIndexedObject::~KyVBOIndexedObject()
{
    // The range first, then the list, then the followers (base).
    releaseRange();
    std::free(indices);
    indices = nullptr;
    indexCount = 0;
}

void KyVBOIndexedObject::takeIndices(unsigned short** list, unsigned count)
{
    if (!list)
        return;
    if (!indices && *list) {
        indices = *list;
        indexCount = count;
    } else {
        std::free(*list);
    }
    *list = nullptr;
}

// ---- the kinds ----

double KyVBOV3F_LINES::elevation()
{
    return firstZ(range);
}

double KyVBOV3F_POINT::elevation()
{
    return firstZ(range);
}

double KyVBOV3F_XLINE::elevation()
{
    return firstZ(range);
}

double KyVBOV3F_TRIANGLE::elevation()
{
    return firstIndexedZ(range, indices, indexCount);
}

double KyVBOV3F_T2F_IMAGE::elevation()
{
    return firstIndexedZ(range, indices, indexCount);
}

void KyVBOV3F_TRIANGLE::copyIndices(unsigned short** list, unsigned count)
{
    if (!indices && list && *list && count > 0 && (indices = copyOf(*list, count)) != nullptr)
        indexCount = count;
}

void KyVBOV3F_T2F_IMAGE::copyIndices(unsigned short** list, unsigned count)
{
    if (!indices && list && *list && count > 0 && (indices = copyOf(*list, count)) != nullptr)
        indexCount = count;
}

void KyVBOV3F_T2F_IMAGE::setTexCoord(void* vertices, int i, double u, double v)
{
    float* record = reinterpret_cast<float*>(static_cast<uint8_t*>(vertices) + size_t(i) * sizeof(KyVBO::_kyV3F_T2F));
    record[3] = float(u);
    record[4] = float(v);
}

void KyVBOV3F_TRIANGLE_STOKELINE::scaleStrokeWidth(double factor)
{
    if (strokeWidth > 0)
        strokeWidth = int(double(strokeWidth) * factor);
}

void KyVBOV3F_TRIANGLE_STOKELINE::addStrokeIndices(bool onlyIfDirty, unsigned clipKey)
{
    if (!poolTakes(range, onlyIfDirty) || !indices || indexCount % 3 != 0 || indexCount == 0)
        return;
    const uint32_t triangles = indexCount / 3;
    auto* edges = static_cast<uint16_t*>(std::malloc(size_t(triangles) * 2 * sizeof(uint16_t)));
    if (!edges)
        return;
    for (uint32_t k = 0; k < triangles; ++k) {
        edges[2 * k] = indices[3 * k];
        edges[2 * k + 1] = indices[3 * k + 1];
    }
    range->pool->addEBOIndexWithIndices(range, edges, triangles * 2, KyVBO::KYGLVAOD_STOKELINE, clipKey);
    std::free(edges);
}

// ---- build scope ----

KyVBOObjectAssistSetValue::KyVBOObjectAssistSetValue(KyViewData* view, KyVBOObject* built, float elevation,
                                                     const Ky::stuPixel* colour, unsigned char lineWeightClass)
    : object(built)
{
    s_view = view;
    s_elevation = elevation;
    s_lineWeightClass = lineWeightClass;
    if (colour)
        s_colour = colour;
}

KyVBOObjectAssistSetValue::~KyVBOObjectAssistSetValue()
{
    s_colour = &s_defaultColour;
    s_elevation = 0.0f;
    s_lineWeightClass = 0;
    if (pools) {
        pools = nullptr;
        s_view = nullptr;
    }
}

void* KyVBOObjectAssistSetValue::allocate(unsigned count, SpaceData* store, uint32_t colourWord, uint64_t layerKey)
{
    if (pools || !object)
        return nullptr;
    // Allocating may grow or compact a pool whose other units other threads
    // are querying.
    KyDisplayLock::Exclusive hold(store ? store->displayLock() : nullptr);
    return object->allocVertices(count, store, colourWord, layerKey, &pools);
}

KyViewData* KyVBOObjectAssistSetValue::publishedView()
{
    return s_view;
}

float KyVBOObjectAssistSetValue::publishedElevation()
{
    return s_elevation;
}

const Ky::stuPixel* KyVBOObjectAssistSetValue::publishedColour()
{
    return s_colour;
}

unsigned char KyVBOObjectAssistSetValue::publishedLineWeightClass()
{
    return s_lineWeightClass;
}

namespace KyVBO
{
bool KyGlTmpDrawLineWeight::s_isDraw = false;

KyGlTmpDrawLineWeight::KyGlTmpDrawLineWeight(bool draw) : m_saved(s_isDraw)
{
    s_isDraw = draw;
}

KyGlTmpDrawLineWeight::~KyGlTmpDrawLineWeight()
{
    s_isDraw = m_saved;
}

KyVBOObject* CreateLinesObject()
{
    return new KyVBOV3F_LINES();
}

KyVBOObject* CreatePointObject()
{
    return new KyVBOV3F_POINT();
}

KyVBOObject* CreateLinesFillObject()
{
    return new KyVBOV3F_LINES_FILL();
}

KyVBOObject* CreateLinesFillIndicesObject()
{
    return new KyVBOV3F_LINES_FILL_INDICES();
}

void SetXLineDirection(KyVBOObject*, void* vertices, int i, double dx, double dy, double dz, int vertexIndex)
{
    float* record = reinterpret_cast<float*>(static_cast<uint8_t*>(vertices) + size_t(i) * sizeof(_kyV3F_XLINE));
    record[3] = float(dx);
    record[4] = float(dy);
    record[5] = Ky3d::_ky_is3D ? float(dz) : 0.0f;
    record[6] = float(vertexIndex);
}

void AddChainDrawIndices(KyVBOObject* first, bool onlyIfDirty, KYGLVAODTYPE type, unsigned clipKey)
{
    for (KyVBOObject* object = first; object; object = object->next) {
        if (type == KYGLVAOD_STOKELINE)
            object->addStrokeIndices(onlyIfDirty, clipKey);
        else
            object->addDrawIndices(onlyIfDirty, type, clipKey);
    }
}

void MarkChainPoolDirty(KyVBOObject* first)
{
    for (KyVBOObject* object = first; object; object = object->next)
        object->markPoolDirty();
}

void ScaleChainStrokeWidth(KyVBOObject* first, double factor)
{
    for (KyVBOObject* object = first; object; object = object->next)
        object->scaleStrokeWidth(factor);
}

void SetChainElevation(KyVBOObject* first, double value)
{
    ScaleChainStrokeWidth(first, value);
}

void DestroyChainFollowers(KyVBOObject* object)
{
    if (!object)
        return;
    while (KyVBOObject* follower = object->next) {
        object->next = follower->next;
        follower->next = nullptr;
        delete follower;
    }
}

void InsertAfterHead(KyVBOObject* head, KyVBOObject* object)
{
    if (!head || !object)
        return;
    object->next = head->next;
    head->next = object;
}

stuPoolRange* TakeSoleChainRange(KyVBOObject* object)
{
    if (!object || object->next || !object->range || !dynamic_cast<KyVBOChainObject*>(object))
        return nullptr;
    stuPoolRange* range = object->range;
    // Deleted without its range, which its pool keeps.
    object->range = nullptr;
    delete object;
    return range;
}

void writeVertex(void* vertices, uint32_t stride, int i, double x, double y, double z, bool fromLogic)
{
    if (s_view) {
        if (fromLogic)
            s_view->FastLToSmallCoordinates(x, y);
        else
            s_view->FastDocToSmallCoordinates(x, y);
    }
    float* record = reinterpret_cast<float*>(static_cast<uint8_t*>(vertices) + size_t(i) * stride);
    record[0] = float(x);
    record[1] = float(y);
    if (stride != sizeof(_kyV2F_LINE))
        record[2] = Ky3d::_ky_is3D ? float(z) : s_elevation;
}

void* allocObjectVertices(KyVBOObject* object, uint8_t formatCode, bool publishedRow, unsigned count,
                          SpaceData* store, unsigned colourWord, unsigned long long layerKey,
                          KyGLVBOMemPoolsBase** outPools)
{
    if (!object || object->range || !store || count == 0 || count > KyGLVBOMemPoolBase::kMaxRecords)
        return nullptr;
    const uint32_t row = publishedRow ? s_lineWeightClass : 0;
    switch (formatCode) {
    case _kyV3F_LINE::kFormatCode:
        if (linesShareOneZ())
            return allocFrom<_kyV2F_LINE>(&SpaceData::GetMemPoolForLayerNew_kyV2F_LINE, object, count, store,
                                          colourWord, layerKey, row, outPools);
        return allocFrom<_kyV3F_LINE>(&SpaceData::GetMemPoolForLayerNew_kyV3F_LINE, object, count, store,
                                      colourWord, layerKey, row, outPools);
    case _kyV3F_LINE_FILL::kFormatCode:
        return allocFrom<_kyV3F_LINE_FILL>(&SpaceData::GetMemPoolForLayerNew_kyV3F_LINE_FILL, object, count, store,
                                           colourWord, layerKey, row, outPools);
    case _kyV3F_POINT::kFormatCode:
        return allocFrom<_kyV3F_POINT>(&SpaceData::GetMemPoolForLayerNew_kyV3F_POINT, object, count, store,
                                       colourWord, layerKey, row, outPools);
    case _kyV3F_TRIANGLE::kFormatCode:
        return allocFrom<_kyV3F_TRIANGLE>(&SpaceData::GetMemPoolForLayerNew_kyV3F_TRIANGLE, object, count, store,
                                          colourWord, layerKey, row, outPools);
    case _kyV3F_T2F::kFormatCode:
        return allocFrom<_kyV3F_T2F>(&SpaceData::GetMemPoolForLayerNew_kyV3F_T2F, object, count, store,
                                     colourWord, layerKey, row, outPools);
    case _kyV3F_XLINE::kFormatCode:
        return allocFrom<_kyV3F_XLINE>(&SpaceData::GetMemPoolForLayerNew_kyV3F_XLINE, object, count, store,
                                       colourWord, layerKey, row, outPools);
    default:
        return nullptr;
    }
}

void addObjectDrawIndices(KyVBOObject* object, const unsigned short* indices, uint32_t indexCount,
                          bool onlyIfDirty, KYGLVAODTYPE type, unsigned clipKey)
{
    stuPoolRange* range = object->range;
    if (!poolTakes(range, onlyIfDirty))
        return;
    if (indices)
        range->pool->addEBOIndexWithIndices(range, indices, indexCount, type, clipKey);
    else
        range->pool->addEBOIndex(range, type, clipKey);
}

void setV3FVertex(void* vertices, int i, double x, double y, double z)
{
    writeVertex(vertices, sizeof(_kyV3F_LINE), i, x, y, z, false);
}

stuPoolRange* AllocLineInLayerPool(double x1, double y1, double z1, double x2, double y2, double z2,
                                   GraphUnitOpt* builder, int& flags)
{
    if (!builder || !builder->GetDisplayParam() || !builder->GetSpaceData())
        return nullptr;
    const Ky::stuDisplayParam& param = *builder->GetDisplayParam();
    const uint32_t word = colorWordOf(param);
    const float depth = float(std::clamp(param.dDrawOrder, -kMaxDepth, kMaxDepth));
    KyVBOObjectAssistSetValue scope(builder->GetViewData(), nullptr, depth, param.pPoolLayerColor,
                                    param.ucLineWeightClass);
    SpaceData* store = builder->GetSpaceData();
    stuPoolRange* range = nullptr;
    void* vertices = linesShareOneZ()
                         ? store->GetMemPoolForLayerNew_kyV2F_LINE(param.ullPoolLayerKey, word, s_colour)
                               ->allocVertices(2, &range, s_lineWeightClass, s_elevation)
                         : store->GetMemPoolForLayerNew_kyV3F_LINE(param.ullPoolLayerKey, word, s_colour)
                               ->allocVertices(2, &range, s_lineWeightClass);
    if (!vertices || !range)
        return nullptr;
    writeVertex(vertices, range->pool->stride, 0, x1, y1, z1, false);
    writeVertex(vertices, range->pool->stride, 1, x2, y2, z2, false);
    flags = 0x10000;
    return range;
}
} // namespace KyVBO
