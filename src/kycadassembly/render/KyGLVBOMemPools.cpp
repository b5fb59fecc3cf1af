/*
 * Owns the vertex-buffer pools of one layer key, grouped in rows, and applies each batch operation
 * to every pool in every row. It deletes the pools on teardown, reports and reloads dirty pools,
 * and resets their draw stamps. It also draws all pools with one colour, which it works out from
 * the colour word and the optional layer colour, and adds up the memory figures of every pool.
 */
#include "KyGLVBOMemPools.h"

namespace KyVBO
{
const float lineWeightWidthFactors[kLineWeightRows] = {1.0f, 1.25f, 1.35f, 1.5f,  1.875f, 1.75f, 2.0f,  2.15f,
                                                       2.25f, 2.5f, 2.6f,  2.725f, 2.8f,  3.0f,  3.5f,  4.0f,
                                                       4.5f, 5.0f,  5.25f, 6.0f,  7.0f,   7.75f, 9.0f,  10.0f};

KyGLVBOMemPoolsBase::KyGLVBOMemPoolsBase(uint64_t key, uint32_t colourWord, const Ky::stuPixel* layerColor)
    : m_rows(m_rowVectors), m_layerKey(key), m_colour(colourWord), m_layerColour(layerColor)
{
}

KyGLVBOMemPoolsBase::~KyGLVBOMemPoolsBase()
{
    // The rows own their pools, so every pool is deleted with the collection.
    deleteAllPools();
}

void KyGLVBOMemPoolsBase::deleteAllPools()
{
    for (Row& row : m_rowVectors) {
        for (KyGLVBOMemPoolBase* pool : row)
            delete pool;
        // Emptying the row after the deletes leaves no dangling pointers. A second call, such as
        // the destructor after an explicit deleteAllPools, then finds empty rows and deletes
        // nothing twice.
        row.clear();
    }
}

// Stops at the first dirty pool. With no pools at all it returns false.
bool KyGLVBOMemPoolsBase::isHaveDirtyData()
{
    for (const Row& row : m_rowVectors)
        for (const KyGLVBOMemPoolBase* pool : row)
            if (pool->dirty)
                return true;
    return false;
}

void KyGLVBOMemPoolsBase::resetDrawStamps()
{
    for (Row& row : m_rowVectors)
        for (KyGLVBOMemPoolBase* pool : row) {
            pool->drawStamp = 0;
            pool->pointStamp = 0;
            pool->stokeLineStamp = 0;
        }
}

// Pools with no vertex memory or no used bytes are skipped, so empty pools are never uploaded.
// With onlyDirty false every remaining pool is reloaded.
void KyGLVBOMemPoolsBase::reLoadGlBuffer(bool onlyDirty, bool resident)
{
    for (Row& row : m_rowVectors)
        for (KyGLVBOMemPoolBase* pool : row)
            if ((!onlyDirty || pool->dirty) && pool->vertices && pool->usedBytes > 0)
                pool->reLoadGlBuffer(resident);
}

// Unlike reLoadGlBuffer, this does not check for vertices or used bytes. Every pool that passes
// the dirty filter is cleared.
void KyGLVBOMemPoolsBase::clearGlBuffer(bool onlyDirty)
{
    for (Row& row : m_rowVectors)
        for (KyGLVBOMemPoolBase* pool : row)
            if (!onlyDirty || pool->dirty)
                pool->clearGlBuffer();
}

void KyGLVBOMemPoolsBase::invalidVboVaoEbo()
{
    for (Row& row : m_rowVectors)
        for (KyGLVBOMemPoolBase* pool : row)
            pool->invalidVboVaoEbo();
}

uint32_t KyGLVBOMemPoolsBase::instanceColour() const
{
    // The layer colour's value is used only when bits 24-25 of the colour word equal 2 and a layer
    // colour was given. Otherwise the fixed 0x3FFFFFF is passed on.
    if (((m_colour >> 24) & 3u) == 2 && m_layerColour)
        return m_layerColour->value;
    return 0x3FFFFFFu;
}

bool KyGLVBOMemPoolsBase::drawInstance(KyOpenGLRenderingManage* manager, uint32_t instanceBuffer,
                                       uint32_t instanceCount, stuDrawParam* param, bool stipple)
{
    // Worked out once per call and handed unchanged to every pool. The method always reports true.
    const uint32_t caller = instanceColour();
    for (Row& row : m_rowVectors)
        for (KyGLVBOMemPoolBase* pool : row)
            pool->drawInstance(manager, instanceBuffer, instanceCount, stipple, caller, param);
    return true;
}

bool KyGLVBOMemPoolsBase::drawInstancePoints(KyOpenGLRenderingManage* manager, uint32_t instanceBuffer,
                                             uint32_t instanceCount, stuDrawParam* param)
{
    const uint32_t caller = instanceColour();
    for (Row& row : m_rowVectors)
        for (KyGLVBOMemPoolBase* pool : row)
            pool->drawInstancePoints(manager, instanceBuffer, instanceCount, caller, param);
    return true;
}

// The same three counters are passed to each pool in turn.
void KyGLVBOMemPoolsBase::getTestParam(uint32_t& capacity, uint32_t& used, uint32_t& uploaded)
{
    for (Row& row : m_rowVectors)
        for (KyGLVBOMemPoolBase* pool : row)
            pool->getTestParam(capacity, used, uploaded);
}

void KyGLVBOMemPoolsBase::getUseMemory(uint32_t& used)
{
    for (Row& row : m_rowVectors)
        for (KyGLVBOMemPoolBase* pool : row)
            pool->getUseMemory(used);
}
} // namespace KyVBO
