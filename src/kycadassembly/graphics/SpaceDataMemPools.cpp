// The store's vertex-pool collections: per vertex format, layer key to colour
// word to collection, and the list of every collection.
#include "SpaceData.h"

#include <algorithm>
#include <unordered_set>

#include "KyClipPoints.h"
#include "KyDisplayLock.h"
#include "KyGLVBOMemPools.h"
#include "KyOpenGLWindows.h"
#include "KyViewBase.h"

namespace
{
// The order of the layer maps in the store and in getAlllMemPoolsForDraw.
enum : int
{
    // Each value indexes m_memPools, which holds one layer map per vertex format.
    // InitMemPoolsNewDraw walks m_memPools from index 0, so the map it files k-th for drawing is
    // the format numbered k here.
    kV2FLine = 0,
    kV3FLine = 1,
    kV3FPoint = 2,
    kV3FTriangle = 3,
    kV3FLineFill = 4,
    kV3FT2F = 5,
    kV3FXLine = 6,
};

// New maps of layers and colours start with 8 buckets at load factor 1.
template <class Map>
void shapeNewMap(Map& map)
{
    // The load factor is set before rehash, so the bucket count chosen for 8 is measured against
    // factor 1.
    map.max_load_factor(1.0f);
    map.rehash(8);
}

// operator[] files a null pointer for an unseen layer key, and that pointer is then replaced by a
// new, shaped colour map. The store owns that map until freeLayerMap deletes it, and a later call
// with the same key returns the same map.
SpaceData::MemPoolColorMap* colourMapOf(SpaceData::MemPoolLayerMap& layers, uint64_t layerKey)
{
    SpaceData::MemPoolColorMap*& colours = layers[layerKey];
    if (!colours) {
        colours = new SpaceData::MemPoolColorMap();
        shapeNewMap(*colours);
    }
    return colours;
}

// The layer's colour map is created on the way when needed. A new collection is filed both under
// its colour and on `all`, so it appears once in each. The cast back to T holds because each typed
// getter pairs its T with its own layer map index.
template <class T>
KyVBO::KyGLVBOMemPools<T>* findOrCreate(SpaceData::MemPoolLayerMap& layers,
                                        std::vector<KyVBO::KyGLVBOMemPoolsBase*>& all, uint64_t layerKey,
                                        uint32_t colour, const Ky::stuPixel* layerColor)
{
    KyVBO::KyGLVBOMemPoolsBase*& pools = (*colourMapOf(layers, layerKey))[colour];
    // When the list is full, the reserve grows it by half plus 8. For example, 20 entries ask for
    // 20 + 10 + 8 = 38 slots.
    if (!pools) {
        // Room first, so that the list can take the new collection; growing
        // by half keeps many collections from copying the list each time.
        if (all.size() == all.capacity())
            all.reserve(all.size() + all.size() / 2 + 8);
        pools = new KyVBO::KyGLVBOMemPools<T>(layerKey, colour, layerColor);
        all.push_back(pools);
    }
    return static_cast<KyVBO::KyGLVBOMemPools<T>*>(pools);
}

// Deletes every collection of one format and takes it off the list of all
// collections, so that the fan-outs never reach a deleted one.
void freeLayerMap(SpaceData::MemPoolLayerMap& layers, std::vector<KyVBO::KyGLVBOMemPoolsBase*>& all)
{
    // An empty map returns here, before the list is scanned.
    if (layers.empty())
        return;
    // The addresses are gathered while deleting, so the list can be filtered in one pass
    // afterwards. The set only compares the pointers and never reads through them.
    std::unordered_set<KyVBO::KyGLVBOMemPoolsBase*> freed;
    for (auto& layer : layers) {
        for (auto& entry : *layer.second) {
            freed.insert(entry.second);
            delete entry.second;
        }
        delete layer.second;
    }
    // The layer map is cleared before the list is filtered, so it holds no pointer to a deleted
    // colour map. remove_if keeps the surviving collections in their order.
    layers.clear();
    all.erase(std::remove_if(all.begin(), all.end(),
                             [&freed](KyVBO::KyGLVBOMemPoolsBase* pools) { return freed.count(pools) != 0; }),
              all.end());
}
} // namespace

// Each typed getter holds the lock exclusively, because findOrCreate may insert into the maps and
// into m_vboMemPools. The collection it returns stays owned by the store.
KyVBO::KyGLVBOMemPools<KyVBO::_kyV2F_LINE>*
SpaceData::GetMemPoolForLayerNew_kyV2F_LINE(uint64_t layerKey, uint32_t colour, const Ky::stuPixel* layerColor)
{
    KyDisplayLock::Exclusive hold(m_pLock);
    return findOrCreate<KyVBO::_kyV2F_LINE>(m_memPools[kV2FLine], m_vboMemPools, layerKey, colour, layerColor);
}

KyVBO::KyGLVBOMemPools<KyVBO::_kyV3F_LINE>*
SpaceData::GetMemPoolForLayerNew_kyV3F_LINE(uint64_t layerKey, uint32_t colour, const Ky::stuPixel* layerColor)
{
    KyDisplayLock::Exclusive hold(m_pLock);
    return findOrCreate<KyVBO::_kyV3F_LINE>(m_memPools[kV3FLine], m_vboMemPools, layerKey, colour, layerColor);
}

KyVBO::KyGLVBOMemPools<KyVBO::_kyV3F_POINT>*
SpaceData::GetMemPoolForLayerNew_kyV3F_POINT(uint64_t layerKey, uint32_t colour, const Ky::stuPixel* layerColor)
{
    KyDisplayLock::Exclusive hold(m_pLock);
    return findOrCreate<KyVBO::_kyV3F_POINT>(m_memPools[kV3FPoint], m_vboMemPools, layerKey, colour, layerColor);
}

KyVBO::KyGLVBOMemPools<KyVBO::_kyV3F_TRIANGLE>*
SpaceData::GetMemPoolForLayerNew_kyV3F_TRIANGLE(uint64_t layerKey, uint32_t colour, const Ky::stuPixel* layerColor)
{
    KyDisplayLock::Exclusive hold(m_pLock);
    return findOrCreate<KyVBO::_kyV3F_TRIANGLE>(m_memPools[kV3FTriangle], m_vboMemPools, layerKey, colour,
                                                layerColor);
}

KyVBO::KyGLVBOMemPools<KyVBO::_kyV3F_LINE_FILL>*
SpaceData::GetMemPoolForLayerNew_kyV3F_LINE_FILL(uint64_t layerKey, uint32_t colour, const Ky::stuPixel* layerColor)
{
    KyDisplayLock::Exclusive hold(m_pLock);
    return findOrCreate<KyVBO::_kyV3F_LINE_FILL>(m_memPools[kV3FLineFill], m_vboMemPools, layerKey, colour,
                                                 layerColor);
}

KyVBO::KyGLVBOMemPools<KyVBO::_kyV3F_T2F>*
SpaceData::GetMemPoolForLayerNew_kyV3F_T2F(uint64_t layerKey, uint32_t colour, const Ky::stuPixel* layerColor)
{
    KyDisplayLock::Exclusive hold(m_pLock);
    return findOrCreate<KyVBO::_kyV3F_T2F>(m_memPools[kV3FT2F], m_vboMemPools, layerKey, colour, layerColor);
}

KyVBO::KyGLVBOMemPools<KyVBO::_kyV3F_XLINE>*
SpaceData::GetMemPoolForLayerNew_kyV3F_XLINE(uint64_t layerKey, uint32_t colour, const Ky::stuPixel* layerColor)
{
    KyDisplayLock::Exclusive hold(m_pLock);
    return findOrCreate<KyVBO::_kyV3F_XLINE>(m_memPools[kV3FXLine], m_vboMemPools, layerKey, colour, layerColor);
}

// The untyped getters return the layer's colour map, filing an empty one for a new key, so even a
// lookup through them adds the key.
SpaceData::MemPoolColorMap* SpaceData::GetMemPoolForLayerNew_kyV2F_LINE(uint64_t layerKey)
{
    KyDisplayLock::Exclusive hold(m_pLock);
    return colourMapOf(m_memPools[kV2FLine], layerKey);
}

SpaceData::MemPoolColorMap* SpaceData::GetMemPoolForLayerNew_kyV3F_LINE(uint64_t layerKey)
{
    KyDisplayLock::Exclusive hold(m_pLock);
    return colourMapOf(m_memPools[kV3FLine], layerKey);
}

SpaceData::MemPoolColorMap* SpaceData::GetMemPoolForLayerNew_kyV3F_POINT(uint64_t layerKey)
{
    KyDisplayLock::Exclusive hold(m_pLock);
    return colourMapOf(m_memPools[kV3FPoint], layerKey);
}

SpaceData::MemPoolColorMap* SpaceData::GetMemPoolForLayerNew_kyV3F_TRIANGLE(uint64_t layerKey)
{
    KyDisplayLock::Exclusive hold(m_pLock);
    return colourMapOf(m_memPools[kV3FTriangle], layerKey);
}

SpaceData::MemPoolColorMap* SpaceData::GetMemPoolForLayerNew_kyV3F_LINE_FILL(uint64_t layerKey)
{
    KyDisplayLock::Exclusive hold(m_pLock);
    return colourMapOf(m_memPools[kV3FLineFill], layerKey);
}

SpaceData::MemPoolColorMap* SpaceData::GetMemPoolForLayerNew_kyV3F_T2F(uint64_t layerKey)
{
    KyDisplayLock::Exclusive hold(m_pLock);
    return colourMapOf(m_memPools[kV3FT2F], layerKey);
}

SpaceData::MemPoolColorMap* SpaceData::GetMemPoolForLayerNew_kyV3F_XLINE(uint64_t layerKey)
{
    KyDisplayLock::Exclusive hold(m_pLock);
    return colourMapOf(m_memPools[kV3FXLine], layerKey);
}

// Only this format's collections and colour maps are deleted. Collections of the other formats
// stay on m_vboMemPools.
void SpaceData::FreeMemPoolForLayerNew_kyV2F_LINE()
{
    KyDisplayLock::Exclusive hold(m_pLock);
    freeLayerMap(m_memPools[kV2FLine], m_vboMemPools);
}

void SpaceData::FreeMemPoolForLayerNew_kyV3F_LINE()
{
    KyDisplayLock::Exclusive hold(m_pLock);
    freeLayerMap(m_memPools[kV3FLine], m_vboMemPools);
}

void SpaceData::FreeMemPoolForLayerNew_kyV3F_POINT()
{
    KyDisplayLock::Exclusive hold(m_pLock);
    freeLayerMap(m_memPools[kV3FPoint], m_vboMemPools);
}

void SpaceData::FreeMemPoolForLayerNew_kyV3F_TRIANGLE()
{
    KyDisplayLock::Exclusive hold(m_pLock);
    freeLayerMap(m_memPools[kV3FTriangle], m_vboMemPools);
}

void SpaceData::FreeMemPoolForLayerNew_kyV3F_LINE_FILL()
{
    KyDisplayLock::Exclusive hold(m_pLock);
    freeLayerMap(m_memPools[kV3FLineFill], m_vboMemPools);
}

void SpaceData::FreeMemPoolForLayerNew_kyV3F_T2F()
{
    KyDisplayLock::Exclusive hold(m_pLock);
    freeLayerMap(m_memPools[kV3FT2F], m_vboMemPools);
}

void SpaceData::FreeMemPoolForLayerNew_kyV3F_XLINE()
{
    KyDisplayLock::Exclusive hold(m_pLock);
    freeLayerMap(m_memPools[kV3FXLine], m_vboMemPools);
}

// Shapes every format's layer map and files its address on m_allMemPoolsForDraw, in index order.
void SpaceData::InitMemPoolsNewDraw()
{
    KyDisplayLock::Exclusive hold(m_pLock);
    for (MemPoolLayerMap& layers : m_memPools) {
        shapeNewMap(layers);
        m_allMemPoolsForDraw.push_back(&layers);
    }
}

// Frees the seven formats in index order. Each Free call takes the lock again inside this hold.
void SpaceData::FreeAllMemPoolForLayerNew()
{
    KyDisplayLock::Exclusive hold(m_pLock);
    FreeMemPoolForLayerNew_kyV2F_LINE();
    FreeMemPoolForLayerNew_kyV3F_LINE();
    FreeMemPoolForLayerNew_kyV3F_POINT();
    FreeMemPoolForLayerNew_kyV3F_TRIANGLE();
    FreeMemPoolForLayerNew_kyV3F_LINE_FILL();
    FreeMemPoolForLayerNew_kyV3F_T2F();
    FreeMemPoolForLayerNew_kyV3F_XLINE();
}

// With no view, or no collections, nothing is released and it reports true. Without a GL window
// the collections are freed with the assertion guard up and it reports false. With a window, its
// context is current for the life of `current`, so the buffers are deleted in it.
bool SpaceData::clearAllVBO()
{
    KyDisplayLock::Exclusive hold(m_pLock);
    if (!m_pView || m_vboMemPools.empty())
        return true;
    KyOpenGLWindows* window = m_pView->getGLWindows();
    if (!window) {
        KyVBO::KyVBODisableAssert noContext;
        FreeAllMemPoolForLayerNew();
        // The per-format frees already drop what they delete from the list, so this clear only
        // removes entries that no layer map holds.
        m_vboMemPools.clear();
        return false;
    }
    KyGLTmpSetCurrentContext current(window);
    FreeAllMemPoolForLayerNew();
    m_vboMemPools.clear();
    return true;
}

// clearAllVBO returns early without a view and leaves the collections in place. The second pass
// frees them with no context, under the assertion guard.
void SpaceData::releaseMemPools()
{
    clearAllVBO();
    // A store without a view still owns what its builders filed.
    if (!m_vboMemPools.empty()) {
        KyVBO::KyVBODisableAssert noContext;
        FreeAllMemPoolForLayerNew();
        m_vboMemPools.clear();
    }
}

// Marks each collection's GL objects invalid and clears the drawing of every clip-points entry,
// all under one exclusive hold.
void SpaceData::invalidVboVaoEbo()
{
    KyDisplayLock::Exclusive hold(m_pLock);
    for (KyVBO::KyGLVBOMemPoolsBase* pools : m_vboMemPools)
        pools->invalidVboVaoEbo();
    for (KyClipPoints* clip : m_clipPoints)
        clip->clearDraw(true);
}

// No lock is taken here. The result is true at the first dirty collection, and false for an empty
// list.
bool SpaceData::isHaveDirtyDataInMemPools()
{
    for (KyVBO::KyGLVBOMemPoolsBase* pools : m_vboMemPools)
        if (pools->isHaveDirtyData())
            return true;
    return false;
}

void SpaceData::clearGlBuffer(bool onlyDirty)
{
    KyDisplayLock::Exclusive hold(m_pLock);
    for (KyVBO::KyGLVBOMemPoolsBase* pools : m_vboMemPools)
        pools->clearGlBuffer(onlyDirty);
}

void SpaceData::reLoadAllGlBuffer(bool onlyDirty, bool resident)
{
    KyDisplayLock::Exclusive hold(m_pLock);
    for (KyVBO::KyGLVBOMemPoolsBase* pools : m_vboMemPools)
        pools->reLoadGlBuffer(onlyDirty, resident);
}

// Hands the same `used` to each collection in list order, without the lock. The caller supplies
// its starting value.
void SpaceData::getMemPoolsUseMemory(uint32_t& used)
{
    for (KyVBO::KyGLVBOMemPoolsBase* pools : m_vboMemPools)
        pools->getUseMemory(used);
}

// Like the memory query, each collection in turn receives all three counters, and no lock is held.
void SpaceData::getMemPoolsTestParam(uint32_t& capacity, uint32_t& used, uint32_t& uploaded)
{
    for (KyVBO::KyGLVBOMemPoolsBase* pools : m_vboMemPools)
        pools->getTestParam(capacity, used, uploaded);
}

// Resets every collection's draw stamps and always reports false.
bool SpaceData::reSetDrawStatus()
{
    KyDisplayLock::Exclusive hold(m_pLock);
    for (KyVBO::KyGLVBOMemPoolsBase* pools : m_vboMemPools)
        pools->resetDrawStamps();
    return false;
}
