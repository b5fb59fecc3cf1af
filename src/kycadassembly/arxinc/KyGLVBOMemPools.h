#pragma once

#include <cstdint>
#include <vector>

#include "KyExport.h"
#include "KyGLVBOMemPool.h"

// The vertex pools of one layer key and colour word, in 24 rows by
// line-weight class; every pool of row i draws wide lines with width factor
// lineWeightWidthFactors[i]. The pool that served a row's last request is
// kept first. The collection owns its pools.
// thread: as the pools.
namespace KyVBO
{
constexpr int kLineWeightRows = 24;
KYCAD_API extern const float lineWeightWidthFactors[kLineWeightRows];

class KYCAD_API KyGLVBOMemPoolsBase
{
public:
    using Row = std::vector<KyGLVBOMemPoolBase*>;

    // Deletes every pool.
    virtual ~KyGLVBOMemPoolsBase();
    KyGLVBOMemPoolsBase(const KyGLVBOMemPoolsBase&) = delete;
    KyGLVBOMemPoolsBase& operator=(const KyGLVBOMemPoolsBase&) = delete;

    // Whether a pool of any row is dirty.
    virtual bool isHaveDirtyData();
    // Draw, point and stroke-line stamps of every pool to 0.
    virtual void resetDrawStamps();
    // Uploads every pool (or the dirty ones) that holds vertices.
    virtual void reLoadGlBuffer(bool onlyDirty, bool resident);
    virtual void clearGlBuffer(bool onlyDirty);
    virtual void invalidVboVaoEbo();
    // Instanced draws of every pool; the pools get the layer colour for a
    // colour-type-2 collection with a layer colour, else 0x3FFFFFF.
    virtual bool drawInstance(KyOpenGLRenderingManage* manager, uint32_t instanceBuffer, uint32_t instanceCount,
                              stuDrawParam* param, bool stipple);
    virtual bool drawInstancePoints(KyOpenGLRenderingManage* manager, uint32_t instanceBuffer,
                                    uint32_t instanceCount, stuDrawParam* param);
    virtual void getTestParam(uint32_t& capacity, uint32_t& used, uint32_t& uploaded);
    virtual void getUseMemory(uint32_t& used);
    virtual uint64_t layerKey() const { return m_layerKey; }

    uint32_t colour() const { return m_colour; }
    const Ky::stuPixel* layerColour() const { return m_layerColour; }
    // lifetime: the collection's.
    Row* rows() { return m_rows; }
    const Row& row(int index) const { return m_rowVectors[index]; }

protected:
    KyGLVBOMemPoolsBase(uint64_t key, uint32_t colourWord, const Ky::stuPixel* layerColor);
    void deleteAllPools();
    // The caller's colour of the instanced draws.
    uint32_t instanceColour() const;

    Row* m_rows;
    uint64_t m_layerKey;
    uint32_t m_colour;
    const Ky::stuPixel* m_layerColour;
    Row m_rowVectors[kLineWeightRows];
};

template <class T>
class KyGLVBOMemPools : public KyGLVBOMemPoolsBase
{
public:
    KyGLVBOMemPools(uint64_t key, uint32_t colourWord, const Ky::stuPixel* layerColor)
        : KyGLVBOMemPoolsBase(key, colourWord, layerColor)
    {
    }

    // Deletes every pool and leaves the rows empty.
    virtual void freeAllPools() { deleteAllPools(); }

    // `count` records in row `row`, from the first pool that serves (moved to
    // the front), else from a new pool put first (the former first goes
    // last). Null for a count of 0 or above 20480 and for a row of 24 or
    // more; the rows are then untouched. `z` as for the pool's.
    void* allocVertices(uint32_t count, stuPoolRange** range, uint32_t row, float z = 0.0f)
    {
        if (count == 0 || count > KyGLVBOMemPoolBase::kMaxRecords || row >= uint32_t(kLineWeightRows))
            return nullptr;
        Row& pools = m_rowVectors[row];
        for (size_t i = 0; i < pools.size(); ++i) {
            if (void* first = pools[i]->allocVertices(count, range, z)) {
                if (i != 0)
                    std::swap(pools[0], pools[i]);
                return first;
            }
        }
        auto* pool = new KyGLVBOMemPool<T>(m_layerKey, m_colour, m_layerColour, lineWeightWidthFactors[row]);
        void* first = pool->allocVertices(count, range, z);
        if (!first) {
            delete pool;
            return nullptr;
        }
        if (pools.empty()) {
            pools.push_back(pool);
        } else {
            pools.push_back(pools[0]);
            pools[0] = pool;
        }
        return first;
    }
};
} // namespace KyVBO
