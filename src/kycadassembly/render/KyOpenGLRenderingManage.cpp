// The rendering manager of one view (KyOpenGLRenderingManage, declared in
// arxinc/KyOpenGLRenderingManage.h): its matrix stacks, the uniform stamp,
// the current-manager pointer, and the frame. A paint calls addDraw (a new
// frame stamp), setDrawData (stamps the pools of the visible units, or files
// them per clip boundary) and draw, whose passes run in this order: opaque
// pools, points of pools not drawn whole, translucent pools, clipped sets,
// stroke lines, then the view's block instances. The draws report their
// elements (noteElementsDrawn) and the frame flushes GL after every batch of
// them, so that a renderer binning the whole frame before it rasterises holds
// one batch at a time. updateOpenGLDisplayData rebuilds the index lists and
// buffers of a store after edits; a full rebuild counts the lists before it
// writes them.
// Invariants: each matrix stack keeps the identity at its bottom. Stamps wrap
// before they overflow: the frame stamp resets the store's pool stamps, the
// uniform stamp the programs' caches. From the chain in which a frame passes
// kCrowdedUnitCount units, small area units are left out, and at most
// kMaxPointUnits small units are drawn as points. The clip-boundary sets are
// owned here until clearDrawData. OpenGL thread only, context current.
#include "KyOpenGLRenderingManage.h"

#include <algorithm>
#include <functional>

#include <glad/gl.h>

#include "KyClipPoints.h"
#include "KyDisplay.h"
#include "KyDrawTextureManager.h"
#include "KyGL.h"
#include "KyGLProgram.h"
#include "KyGLProgramCache.h"
#include "KyGLVBOMemPool.h"
#include "KyGLVBOMemPools.h"
#include "KyOpenGLWindows.h"
#include "KyVBOObject.h"
#include "KyViewBase.h"
#include "KyViewData.h"

namespace
{
KyOpenGLRenderingManage* g_currentManager = nullptr;
} // namespace

KyOpenGLRenderingManage::KyOpenGLRenderingManage(KyViewBase* view)
    : m_view(view), m_textureManager(view ? view->GetTextureManager() : nullptr)
{
    // The identity on each stack from the start, so every stack always has a
    // top, before init as well.
    initMatrixStack();
    g_currentManager = this;
}

KyOpenGLRenderingManage::~KyOpenGLRenderingManage()
{
    unInit();
    g_currentManager = nullptr;
}

KyOpenGLRenderingManage* KyOpenGLRenderingManage::getCurrent()
{
    return g_currentManager;
}

void KyOpenGLRenderingManage::setCurrent(KyOpenGLRenderingManage* manager)
{
    g_currentManager = manager;
}

bool KyOpenGLRenderingManage::init(int /*width*/, int /*height*/)
{
    initMatrixStack();
    if (!m_programCache)
        m_programCache = new KyGLProgramCache();
    return m_programCache->init();
}

void KyOpenGLRenderingManage::unInit()
{
    delete m_programCache;
    m_programCache = nullptr;
    clearDrawData();
}

void KyOpenGLRenderingManage::initMatrixStack()
{
    m_modelViewStack.clear();
    m_projectionStack.clear();
    m_modelViewStack.push_back(ky_cocos2d::Mat4::IDENTITY);
    m_projectionStack.push_back(ky_cocos2d::Mat4::IDENTITY);
    m_combinedStale = 1;
}

void KyOpenGLRenderingManage::pushMatrix(int type, const ky_cocos2d::Mat4& m)
{
    if (type == MATRIX_STACK_MODELVIEW)
        m_modelViewStack.push_back(m);
    else if (type == MATRIX_STACK_PROJECTION)
        m_projectionStack.push_back(m);
    m_combinedStale = 1;
}

void KyOpenGLRenderingManage::pushMultiplyMatrix(int type, const ky_cocos2d::Mat4& m)
{
    if (type == MATRIX_STACK_MODELVIEW)
        m_modelViewStack.push_back(m_modelViewStack.back() * m);
    else if (type == MATRIX_STACK_PROJECTION)
        m_projectionStack.push_back(m_projectionStack.back() * m);
    m_combinedStale = 1;
}

void KyOpenGLRenderingManage::popMatrix(int type)
{
    // The identity at the bottom stays, so a top always exists.
    if (type == MATRIX_STACK_MODELVIEW && m_modelViewStack.size() > 1)
        m_modelViewStack.pop_back();
    else if (type == MATRIX_STACK_PROJECTION && m_projectionStack.size() > 1)
        m_projectionStack.pop_back();
    m_combinedStale = 1;
}

const ky_cocos2d::Mat4& KyOpenGLRenderingManage::getMatrix(int type)
{
    if (type == MATRIX_STACK_PROJECTION)
        return m_projectionStack.back();
    if (type == MATRIX_STACK_COMBINED) {
        if (m_combinedStale) {
            ky_cocos2d::Mat4::multiply(m_projectionStack.back(), m_modelViewStack.back(), &m_combined);
            m_combinedStale = 0;
        }
        return m_combined;
    }
    return m_modelViewStack.back();
}

void KyOpenGLRenderingManage::addDirty()
{
    ++m_dirty;
    if (m_dirty > kMaxDirtyStamp) {
        if (m_programCache)
            m_programCache->reSetGlProgamStatus();
        m_dirty = 1;
    }
}

void KyOpenGLRenderingManage::setRsolutionXY(double x, double y)
{
    m_resolution[0] = static_cast<float>(x);
    m_resolution[1] = static_cast<float>(y);
}

uint32_t KyOpenGLRenderingManage::getTextureId(uint32_t handle) const
{
    return m_textureManager ? m_textureManager->getTextureId(handle) : 0;
}

KyGLTmpSetCurrentRenderingManage::KyGLTmpSetCurrentRenderingManage(KyOpenGLRenderingManage* manager)
    : m_previous(KyOpenGLRenderingManage::getCurrent())
{
    KyOpenGLRenderingManage::setCurrent(manager);
}

KyGLTmpSetCurrentRenderingManage::~KyGLTmpSetCurrentRenderingManage()
{
    KyOpenGLRenderingManage::setCurrent(m_previous);
}

// ---------------------------------------------------------------- frames

namespace
{
constexpr int kDrawStampSlot = 0;
constexpr int kPointStampSlot = 1;
constexpr int kStrokeLineStampSlot = 2;

uint16_t& stampOf(KyVBO::KyGLVBOMemPoolBase* pool, int which)
{
    if (which == kPointStampSlot)
        return pool->pointStamp;
    if (which == kStrokeLineStampSlot)
        return pool->stokeLineStamp;
    return pool->drawStamp;
}

void* gpuObjectOf(const SpaceData::stuGraphUnit* unit)
{
    const auto* record = static_cast<const SpaceData::stuOpenGLObjectPropery*>(unit->pData);
    return record ? record->pObject : nullptr;
}

// Every pool of the store in draw order: the layer maps of the formats in
// turn, each collection's 24 rows in order, each row's pools in order.
template <class Fn> void forEachPool(SpaceData* store, Fn&& fn)
{
    if (!store)
        return;
    for (SpaceData::MemPoolLayerMap* layers : store->getAlllMemPoolsForDraw())
        for (auto& layer : *layers)
            for (auto& colour : *layer.second)
                for (int row = 0; row < KyVBO::kLineWeightRows; ++row)
                    for (KyVBO::KyGLVBOMemPoolBase* pool : colour.second->row(row))
                        fn(pool);
}
} // namespace

void KyOpenGLRenderingManage::addDraw(SpaceData* store)
{
    ++m_drawStamp;
    if (m_drawStamp > kMaxDrawStamp) {
        if (store)
            store->reSetDrawStatus();
        m_drawStamp = 1;
    }
}

void KyOpenGLRenderingManage::clearDrawData()
{
    for (ClipPoolMap* map : {&m_clipDraw, &m_clipPoints, &m_clipStrokeLines}) {
        for (auto& entry : *map)
            delete entry.second;
        map->clear();
    }
}

KyOpenGLRenderingManage::PoolSet* KyOpenGLRenderingManage::getClipToDrawVBOMemPoolData(ClipPoolMap& map,
                                                                                        KyClipPoints* clip)
{
    PoolSet*& pools = map[clip];
    if (!pools)
        pools = new PoolSet();
    return pools;
}

void KyOpenGLRenderingManage::sortTypeDrawData(const PoolSet& pools, std::vector<KyVBO::KyGLVBOMemPoolBase*>& out)
{
    const size_t first = out.size();
    out.insert(out.end(), pools.begin(), pools.end());
    std::stable_sort(out.begin() + std::ptrdiff_t(first), out.end(),
                     [](const KyVBO::KyGLVBOMemPoolBase* a, const KyVBO::KyGLVBOMemPoolBase* b) {
                         return a->formatCode < b->formatCode;
                     });
}

void KyOpenGLRenderingManage::mark(KyVBO::KyGLVBOMemPoolBase* pool, int which, KyClipPoints* clip)
{
    if (!pool)
        return;
    if (clip)
        static_cast<PoolSet*>(clip->getTempDrawData(which))->insert(pool);
    else
        stampOf(pool, which) = m_drawStamp;
}

void KyOpenGLRenderingManage::setDrawData(const std::vector<SpaceData::stuGraphUnit*>& units,
                                          SpaceData::stuGraphUnit* chainA, SpaceData::stuGraphUnit* chainB,
                                          uint32_t smallSize, uint32_t crowdSize, int strokeMin, int strokeMax)
{
    m_unitCount = 0;
    m_crowdLimit = 0;
    for (SpaceData::stuGraphUnit* chain : units)
        setDrawDataHelp(chain, smallSize, crowdSize, strokeMin, strokeMax);
    setDrawDataHelp(chainA, smallSize, crowdSize, strokeMin, strokeMax);
    setDrawDataHelp(chainB, smallSize, crowdSize, strokeMin, strokeMax);
}

void KyOpenGLRenderingManage::setDrawDataHelp(SpaceData::stuGraphUnit* chain, uint32_t smallSize, uint32_t crowdSize,
                                              int strokeMin, int strokeMax)
{
    // The frame counts as crowded from the chain during which its units pass
    // the limit, for every unit of that chain and all later ones.
    if (m_unitCount <= kCrowdedUnitCount) {
        for (SpaceData::stuGraphUnit* unit = chain; unit; unit = unit->pNext) {
            if (++m_unitCount > kCrowdedUnitCount) {
                m_crowdLimit = crowdSize;
                break;
            }
        }
    }
    ClipPoolMap* const maps[3] = {&m_clipDraw, &m_clipPoints, &m_clipStrokeLines};
    for (SpaceData::stuGraphUnit* unit = chain; unit; unit = unit->pNext) {
        if (unit->kind() != SpaceData::kOpenGLObject)
            continue;
        const double size = std::max(unit->fWidth, unit->fHeight);
        KyClipPoints* const clip = unit->clipPoints();
        if (clip) {
            for (int slot = 0; slot < 3; ++slot)
                if (!clip->getTempDrawData(slot))
                    clip->setTempDrawData(slot, getClipToDrawVBOMemPoolData(*maps[slot], clip));
        }
        const bool small = double(smallSize) > size;
        void* const object = gpuObjectOf(unit);
        // A chain unit drawn as a point is the first vertex of its first object.
        const auto drawnAsPoint = [&] {
            const bool pointLike = !(unit->uiFlag & SpaceData::c_uiFlagNoPoint);
            const bool crowdedOut =
                (unit->uiFlag & SpaceData::c_uiFlagArea) && m_crowdLimit != 0 && size <= double(m_crowdLimit);
            return pointLike && (small || crowdedOut);
        };
        switch (unit->uiFlag & SpaceData::c_uiFlagSubkindMask) {
        case SpaceData::c_uiFormChain: {
            if (!object)
                break;
            auto* const head = static_cast<KyVBOObject*>(object);
            if (drawnAsPoint()) {
                mark(head->range ? head->range->pool : nullptr, kPointStampSlot, clip);
                break;
            }
            for (KyVBOObject* each = head; each; each = each->next) {
                KyVBO::KyGLVBOMemPoolBase* pool = each->range ? each->range->pool : nullptr;
                if (!pool)
                    continue;
                if (pool->formatCode != KyVBO::_kyV3F_TRIANGLE::kFormatCode) {
                    mark(pool, kDrawStampSlot, clip);
                    continue;
                }
                const int width = each->getStrokeWidth();
                if (width > 0 && width < strokeMin) {
                    mark(pool, kStrokeLineStampSlot, clip);
                } else if ((width > strokeMin && width < strokeMax) || width == -2) {
                    mark(pool, kStrokeLineStampSlot, clip);
                    mark(pool, kDrawStampSlot, clip);
                } else {
                    mark(pool, kDrawStampSlot, clip);
                }
            }
            break;
        }
        case SpaceData::c_uiFormSimplifiedLine: {
            auto* range = static_cast<KyVBO::stuPoolRange*>(object);
            if (range && range->pool)
                mark(range->pool, small ? kPointStampSlot : kDrawStampSlot, clip);
            break;
        }
        case SpaceData::c_uiFormChainRange: {
            // As its one chain object: line records, never stroked.
            auto* range = static_cast<KyVBO::stuPoolRange*>(object);
            if (range && range->pool)
                mark(range->pool, drawnAsPoint() ? kPointStampSlot : kDrawStampSlot, clip);
            break;
        }
        default:
            break;
        }
    }
}

bool KyOpenGLRenderingManage::draw(KyViewData* viewData, int colourType, SpaceData* store)
{
    addDirty();
    KyVBO::stuDrawParam param;
    param.mode = colourType;
    param.key = 0;
    param.xlineLength =
        viewData ? viewData->VlongToSLong(1.5 * std::max(viewData->GetVxlong(), viewData->GetVylong())) : 0.0;
    const uint16_t frame = m_drawStamp;
    m_unflushedElements = 0;

    bool translucentSeen = false;
    forEachPool(store, [&](KyVBO::KyGLVBOMemPoolBase* pool) {
        if (pool->drawStamp != frame)
            return;
        if (pool->isTranslucent())
            translucentSeen = true;
        else
            pool->draw(this, &param);
    });
    GL::kyBindVAO(0);
    forEachPool(store, [&](KyVBO::KyGLVBOMemPoolBase* pool) {
        if (pool->pointStamp == frame && pool->drawStamp != frame)
            pool->drawPoints(this, &param);
    });
    GL::kyBindVAO(0);
    if (translucentSeen) {
        forEachPool(store, [&](KyVBO::KyGLVBOMemPoolBase* pool) {
            if (pool->drawStamp == frame && pool->isTranslucent())
                pool->draw(this, &param);
        });
        GL::kyBindVAO(0);
    }
    drawClipData(viewData, &param);
    GL::kyBindVAO(0);
    forEachPool(store, [&](KyVBO::KyGLVBOMemPoolBase* pool) {
        if (pool->stokeLineStamp == frame)
            pool->drawStokeLine(this, &param);
    });
    GL::kyBindVAO(0);
    for (auto& entry : m_clipStrokeLines)
        drawClipDataImp(entry.first, entry.second, viewData, &param, false, true);

    addDirty();
    GL::kyBindVAO(0);
    if (m_view)
        m_view->onDrawInstance(this, viewData, &param);
    GL::kyBindVAO(0);
    return true;
}

void KyOpenGLRenderingManage::noteElementsDrawn(uint64_t elements)
{
    m_unflushedElements += elements;
    if (m_unflushedElements < kElementsPerFlush)
        return;
    glFlush();
    m_unflushedElements = 0;
}

void KyOpenGLRenderingManage::drawClipData(KyViewData* viewData, KyVBO::stuDrawParam* param)
{
    for (auto& entry : m_clipDraw)
        drawClipDataImp(entry.first, entry.second, viewData, param, false, false);
    for (auto& entry : m_clipPoints)
        drawClipDataImp(entry.first, entry.second, viewData, param, true, false);
}

void KyOpenGLRenderingManage::drawClipDataImp(KyClipPoints* clip, PoolSet* pools, KyViewData* viewData,
                                              KyVBO::stuDrawParam* param, bool points, bool strokeLines)
{
    // Every boundary of the frame has a set in each map, most of them empty;
    // those would only clear and rewrite the stencil to draw nothing.
    if (pools->empty())
        return;
    const std::function<void()> content = [&] {
        param->key = int(clip->getId());
        for (KyVBO::KyGLVBOMemPoolBase* pool : *pools) {
            if (points)
                pool->drawPoints(this, param);
            else if (strokeLines)
                pool->drawStokeLine(this, param);
            else
                pool->draw(this, param);
        }
        param->key = 0;
    };
    // The two trailing points of a clip loop are its bounding box's corners.
    KyGL::drawClip(this, viewData, clip, content, 2);
}

namespace
{
// Units taken from the store at a time: a list of all of them, millions in
// a large store, would be held while the index lists fill.
constexpr size_t kUnitSlice = 4096;

// Appends the unit's index runs to its pools' lists unless its layer hides
// it: solid or stippled, one point index, and the stroke edges when the
// pools stay resident.
void appendIndicesOfUnit(SpaceData::stuGraphUnit* unit, bool onlyDirty, bool resident)
{
    // The record's first word is the show word of the unit's layer; a unit
    // without one is not hidden by a layer.
    const auto* record = static_cast<const SpaceData::stuOpenGLObjectPropery*>(unit->pData);
    if (record && record->data && *static_cast<const uint32_t*>(record->data) == 0)
        return;
    const unsigned key = unit->clipPoints() ? unit->clipPoints()->getId() : 0;
    const KyVBO::KYGLVAODTYPE type =
        (unit->uiFlag & SpaceData::c_uiFlagVirtual) ? KyVBO::KYGLVAOD_STIPPLE : KyVBO::KYGLVAOD_SOLID;
    SpaceData::stuGraphUnit::buildDrawIndices(unit, onlyDirty, type, key);
    // One index a unit: without it a frame of a large store would draw every
    // vertex of its pools as a point.
    SpaceData::stuGraphUnit::buildDrawIndices(unit, onlyDirty, KyVBO::KYGLVAOD_POINT, key);
    if (resident)
        SpaceData::stuGraphUnit::buildDrawIndices(unit, onlyDirty, KyVBO::KYGLVAOD_STOKELINE, key);
}

// appendIndicesOfUnit for every GPU-object unit of the store.
void appendUnitIndices(SpaceData* store, bool onlyDirty, bool resident)
{
    SpaceData::stuUnitCursor cursor;
    std::vector<SpaceData::stuGraphUnit*> units;
    units.reserve(kUnitSlice);
    while (store->GetOpenGLObjects(cursor, kUnitSlice, units)) {
        for (SpaceData::stuGraphUnit* unit : units)
            appendIndicesOfUnit(unit, onlyDirty, resident);
        units.clear();
    }
}
} // namespace

void KyOpenGLRenderingManage::updateOpenGLDisplayData(void* displayHandle, bool onlyDirty)
{
    auto* handle = static_cast<KyDisplay::stuDisplayHandle*>(displayHandle);
    SpaceData* store = handle ? handle->pSpaceData : nullptr;
    if (!store || (onlyDirty && !store->isHaveDirtyDataInMemPools()))
        return;
    KyGLTmpSetCurrentContext current(m_view ? m_view->getGLWindows() : nullptr);
    store->clearGlBuffer(onlyDirty);
    uint32_t memory = 0;
    store->getMemPoolsUseMemory(memory);
    const bool resident = memory <= kMaxMemoryForExtraLists;
    // A full build counts the lists before it writes them, so that each takes
    // one allocation of the size it ends with: grown as they are written, the
    // lists of a large store would all hold their growth slack at once until
    // they upload. An update of the dirty pools, which edits keep small,
    // grows them.
    if (!onlyDirty) {
        forEachPool(store, [](KyVBO::KyGLVBOMemPoolBase* pool) { pool->startIndexCount(); });
        appendUnitIndices(store, false, resident);
        forEachPool(store, [](KyVBO::KyGLVBOMemPoolBase* pool) { pool->allocateCountedIndexLists(); });
    }
    appendUnitIndices(store, onlyDirty, resident);
    store->reLoadAllGlBuffer(onlyDirty, resident);
}
