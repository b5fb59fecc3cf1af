#pragma once

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "KyExport.h"
#include "KyPixel.h"
#include "KyVBOFormats.h"

// The vertex pool: the CPU copy and the GL vertex buffer of at most 20480
// vertex records of one format, cut into ranges that graphic units own, with
// four index lists (types 0..3) of its own and four more per clip key, one
// colour word and one line-weight width factor for every vertex.
//
// Ranges cover bytes [0, usedBytes) without gaps, used or free; a freed range
// stays as a free record until an allocation reuses it or compaction drops
// it. The free records are also indexed by size (KyFreeRangeIndex), so that
// a request is served by the smallest free range that holds it in the same
// time however many ranges the pool has. Compaction moves used ranges down
// and their owners see the new offsets through the records they keep.
// The records live in blocks the pool owns (16 bytes a record, no header and
// no link each: a large display holds millions), whose slots never move.
// A pool of two-float line records (_kyV2F_LINE) keeps one z per range, in
// the block beside the record: every vertex of a line object built outside
// 3-D mode has the same z. Its GL buffer still holds x, y, z records, the
// ranges' records expanded with their z when it is filled.
//
// thread: the OpenGL thread with the view's context current for every
// operation that touches GL (uploads, draws, deleting GL names); allocation
// and release touch CPU memory only (the thread that builds graphic units).
namespace KyVBO
{
class KyGLVBOMemPoolBase;
class KyFreeRangeIndex;

// One allocation of a pool; `pool` is null while it is free.
// lifetime: owned by the pool, valid while it is used (a free record goes
// at the next compaction or with the pool).
struct stuPoolRange
{
    uint32_t offset;
    uint32_t size;
    KyGLVBOMemPoolBase* pool;
};

// z of record `index` of a used range: the range's z in a pool that keeps
// one, else the record's third float.
KYCAD_API float recordZ(const stuPoolRange* range, uint32_t index);

// One index list of a pool with its vertex array and element buffer, or with
// its wide-line segments.
class KYCAD_API KyGLVAO
{
public:
    static constexpr uint32_t kMaxIndices = 65500;

    explicit KyGLVAO(uint32_t* poolVbo) : vbo(poolVbo) {}
    // release().
    virtual ~KyGLVAO();
    KyGLVAO(const KyGLVAO&) = delete;
    KyGLVAO& operator=(const KyGLVAO&) = delete;

    // Appends first .. first + count - 1; false when the list is at its cap.
    bool appendIndexRun(uint32_t first, uint32_t count);
    // Appends first + local[i] for each i.
    bool appendIndices(uint32_t first, const uint16_t* local, uint32_t count);
    // Sizing the list exactly, in two runs of the same appends: after
    // startCount, an append only counts what it would add and refuses just as
    // a writing one; allocateCounted gives the list one allocation of that
    // count and rewinds it, so that the second run writes the same entries
    // without growing it (should that allocation fail, it grows as before).
    // A list that is not empty ignores the first run and grows in the second.
    void startCount();
    void allocateCounted();
    // Whether a list of a format that `wideCapable` draws as wide-line
    // segments with `widthFactor` (see the .cpp).
    static bool drawsWide(bool wideCapable, float widthFactor);
    // Uploads the list (see the .cpp); `vertexBytes` are the pool's records
    // as the GL buffer holds them, of `stride` bytes (x, y, z first); they
    // are read only for wide-line segments.
    void upload(const std::function<void()>& setVertexAttrib, bool wideCapable, float widthFactor,
                const uint8_t* vertexBytes, uint32_t stride, bool resident);
    // A vertex array over the temporary vertex buffer of a streamed pool;
    // false when the list cannot be drawn that way.
    bool createTempVAO(const std::function<void()>& setVertexAttrib);
    void deleteTempVAO();
    // Deletes every GL object and the CPU list; all counts 0.
    void release();
    void releaseEBO();
    void releaseWideLine();
    // Frees the CPU list; the GL names stay.
    void clearCpuList();

    uint32_t* vbo;
    KyGLWideLineMesh* wideLine = nullptr;
    uint16_t* indices = nullptr;
    // The entries the list has grown to, which decides what the cap refuses,
    // and the entries allocated at `indices`: the same unless the list was
    // counted.
    uint16_t capacity = 0;
    uint16_t allocated = 0;
    uint16_t count = 0;
    uint32_t vao = 0;
    uint32_t ebo = 0;
    uint32_t instanceBuffer = 0;
    uint32_t instanceCount = 0;
    uint16_t uploadedCount = 0;
    // Appends write; or, between startCount and allocateCounted, only count,
    // or are ignored by a list that was not empty.
    enum Sizing : uint8_t
    {
        kWriting,
        kCounting,
        kIgnoring,
    };
    Sizing sizing = kWriting;

private:
    bool reserve(uint32_t wanted, uint32_t minimumStep);
};

// The pool's state and every operation that does not depend on the format;
// KyGLVBOMemPool<T> adds the draws of T.
class KYCAD_API KyGLVBOMemPoolBase
{
public:
    static constexpr uint32_t kMaxRecords = 20480;
    static constexpr uint32_t kGrowRecords = 40;
    static constexpr uint32_t kFailedSearchesBeforeEagerCompaction = 50;
    static constexpr uint32_t kEagerCompactionBytes = 100;

    // Releases the CPU buffer, every range record, the index lists and the
    // GL objects that exist. Owners must have dropped their ranges.
    virtual ~KyGLVBOMemPoolBase();
    KyGLVBOMemPoolBase(const KyGLVBOMemPoolBase&) = delete;
    KyGLVBOMemPoolBase& operator=(const KyGLVBOMemPoolBase&) = delete;

    virtual bool isTranslucent() = 0;
    virtual bool draw(KyOpenGLRenderingManage* manager, stuDrawParam* param) = 0;
    virtual bool drawPoints(KyOpenGLRenderingManage* manager, stuDrawParam* param) = 0;
    virtual bool drawStokeLine(KyOpenGLRenderingManage* manager, stuDrawParam* param) = 0;
    virtual bool drawInstance(KyOpenGLRenderingManage* manager, uint32_t instanceBuffer, uint32_t instanceCount,
                              bool stipple, uint32_t colour, stuDrawParam* param) = 0;
    virtual bool drawInstancePoints(KyOpenGLRenderingManage* manager, uint32_t instanceBuffer,
                                    uint32_t instanceCount, uint32_t colour, stuDrawParam* param) = 0;
    // Adds capacityBytes, usedBytes and the uploaded counts of the own lists.
    virtual void getTestParam(uint32_t& capacity, uint32_t& used, uint32_t& uploaded) = 0;
    // Adds the used records' bytes in the GL buffer; answers them.
    virtual uint32_t getUseMemory(uint32_t& used) = 0;

    // `count` records in a new range, or null (count 0 or above 20480, or no
    // room after growth, compaction and a search of the free ranges). The
    // range's z is `z` in a pool that keeps range z's.
    // lifetime: the pointer until the next allocation or compaction.
    void* allocVertices(uint32_t count, stuPoolRange** range, float z = 0.0f);
    // Gives the range back as a free range.
    void freeVertices(stuPoolRange* range);
    // Moves the used ranges to the front; true when anything moved or
    // usedBytes changed.
    bool compactMemory(bool force);
    // Appends the range's vertex indices (type 2: its first) to the list of
    // `type` for `clipKey` (0: the own lists).
    void addEBOIndex(const stuPoolRange* range, unsigned type, unsigned clipKey);
    void addEBOIndexWithIndices(const stuPoolRange* range, const uint16_t* local, uint32_t count, unsigned type,
                                unsigned clipKey);
    // Sizes the index lists exactly (KyGLVAO::startCount): the empty lists,
    // and the clip lists made until allocateCountedIndexLists, only count the
    // appends; allocateCountedIndexLists gives each its one allocation.
    void startIndexCount();
    void allocateCountedIndexLists();
    // Whether that list has uploaded indices; false for a key never used.
    bool isHaveIndex(unsigned type, unsigned clipKey) const;
    // Uploads vertices and index lists; a pool without vertices is skipped
    // and stays dirty.
    virtual void reLoadGlBuffer(bool resident) = 0;
    // Empties every index list (GL names stay); the clip lists go.
    void clearGlBuffer();
    // Deletes every GL object; marks the pool dirty.
    void invalidVboVaoEbo();
    // When no vertex buffer exists, a temporary one with the used bytes; true then.
    bool createTempGlBuffer();

    // The own list of `type`, or that of `clipKey`; null for a key never used.
    KyGLVAO* indexList(unsigned type, unsigned clipKey) const;
    // Whether the pool keeps one z per range (two-float line records).
    bool keepsRangeZ() const { return formatCode == _kyV2F_LINE::kFormatCode; }
    // The z of a used range of this pool; 0 in a pool that keeps none.
    float rangeZ(const stuPoolRange* range) const;
    // Bytes of one record in the GL buffer: 12 (x, y, z) in a pool that
    // keeps range z's, else the stride.
    uint32_t glStride() const { return keepsRangeZ() ? uint32_t(sizeof(_kyV3F_LINE)) : stride; }
    // Number of range records, used and free.
    size_t rangeCount() const;
    // Every range record, used and free, in no particular order.
    std::vector<const stuPoolRange*> rangeRecords() const;

    uint16_t drawStamp = 0;
    uint16_t pointStamp = 0;
    uint16_t stokeLineStamp = 0;
    uint8_t formatCode;
    uint64_t layerKey;
    std::unordered_map<int, KyGLVAO**> clipIndexLists;
    const Ky::stuPixel* layerColour;
    KyGLVAO* vaos[4];
    uint8_t* vertices = nullptr;
    uint32_t capacityBytes = 0;
    uint32_t usedBytes = 0;
    uint32_t maxBytes;
    uint32_t growStep;
    uint32_t freeBytes = 0;
    uint32_t smallestFailedBytes;
    uint32_t failedSearches = 0;
    uint32_t compactThreshold;
    uint32_t stride;
    uint32_t colour;
    float widthFactor;
    uint32_t vbo = 0;
    uint8_t dirty = 0;
    uint8_t translucency;

protected:
    using DrawFn = DrawListFn*;
    using DrawInstanceFn = DrawInstanceListFn*;

    KyGLVBOMemPoolBase(uint8_t code, uint32_t recordBytes, uint64_t key, uint32_t colourWord,
                       const Ky::stuPixel* layerColor, float width);

    bool isTranslucentImpl() const;
    void reLoadGlBufferWith(bool resident, const std::function<void()>& setVertexAttrib, bool wideCapable);
    bool drawWith(KyOpenGLRenderingManage* manager, stuDrawParam* param, DrawFn drawList,
                  const std::function<void()>& setVertexAttrib);
    // Draws one list (own or the clip key's) with the layer colour unchanged.
    bool drawOneListWith(KyOpenGLRenderingManage* manager, stuDrawParam* param, DrawFn drawList,
                         const std::function<void()>& setVertexAttrib, unsigned listType, unsigned drawType,
                         float width);
    bool drawInstanceWith(KyOpenGLRenderingManage* manager, uint32_t instanceBuffer, uint32_t instanceCount,
                          bool stipple, uint32_t callerColour, stuDrawParam* param, unsigned type,
                          DrawInstanceFn drawList, const std::function<void()>& setVertexAttrib);
    void getTestParamImpl(uint32_t& capacity, uint32_t& used, uint32_t& uploaded) const;
    // The used records as the GL buffer holds them, and their byte count:
    // the own records, or in a pool that keeps range z's each record as x,
    // y, z of its range, in a scratch buffer of the OpenGL thread that the
    // next call overwrites (free ranges hold anything).
    const uint8_t* glRecords(uint32_t& bytes) const;
    // The list that drawPoints draws for the draw's clip key: the point list
    // when it has indices, else the solid list.
    unsigned pointListType(const stuDrawParam* param) const;

private:
    // Between startIndexCount and allocateCountedIndexLists.
    bool m_countingIndices = false;

    KyGLVAO** listsFor(unsigned clipKey, bool create);
    // The colour a plain draw uses: the layer colour for type 2, then the
    // background mode.
    uint32_t drawColour(bool fromLayerAlpha, int mode) const;
    // Draws one list with its permanent or a temporary vertex array.
    bool drawList(KyGLVAO* list, bool temporary, const std::function<void()>& setVertexAttrib,
                  const std::function<bool(KyGLVAO*)>& issue);
    void deleteTempGlBuffer(bool temporary);
    void destroyClipLists();
    // fn(list, type) for the own index lists and those of every clip key.
    template <class Fn> void forEachIndexList(Fn&& fn);

    // A record {offset, size, this} of z `z` in an unused slot, else in a
    // new one.
    stuPoolRange* newRange(uint32_t offset, uint32_t size, float z);
    stuPoolRange& rangeSlot(uint32_t index) const;
    // The z kept beside a record of this pool; null for a record of no block.
    float* zBeside(const stuPoolRange* range) const;
    // Sets the z of a range; nothing in a pool that keeps none.
    void setRangeZ(stuPoolRange* range, float z);
    // Marks the slot unused and puts it on the unused list.
    void releaseRangeSlot(uint32_t index);

    // The free records by size; made by the first release, dropped by
    // compaction (which deletes every free record).
    KyFreeRangeIndex* m_freeRanges = nullptr;
    // The range records in blocks of kRangesPerBlock slots, each with its
    // range's z; slots [0, m_rangeSlots) have been handed out. An unused
    // slot has size 0 and its offset names the next unused slot
    // (kNoRangeSlot ends the list).
    static constexpr uint32_t kRangesPerBlock = 64;
    static constexpr uint32_t kNoRangeSlot = UINT32_MAX;
    struct RangeBlock
    {
        stuPoolRange records[kRangesPerBlock];
        float z[kRangesPerBlock];
    };
    std::vector<RangeBlock*> m_rangeBlocks;
    // The same blocks by address, so that a record's block is found by a
    // binary search (a full pool has hundreds of them).
    std::vector<RangeBlock*> m_blocksByAddress;
    uint32_t m_rangeSlots = 0;
    uint32_t m_unusedRangeSlot = kNoRangeSlot;
};

// A pool of vertex format T.
template <class T>
class KyGLVBOMemPool : public KyGLVBOMemPoolBase
{
public:
    KyGLVBOMemPool(uint64_t key, uint32_t colourWord, const Ky::stuPixel* layerColor, float width)
        : KyGLVBOMemPoolBase(T::kFormatCode, sizeof(T), key, colourWord, layerColor, width)
    {
    }

    bool isTranslucent() override { return isTranslucentImpl(); }
    bool draw(KyOpenGLRenderingManage* manager, stuDrawParam* param) override
    {
        return drawWith(manager, param, &T::draw, &T::callSetVertexAttrib);
    }
    bool drawPoints(KyOpenGLRenderingManage* manager, stuDrawParam* param) override
    {
        // A pool without a point list draws its solid list's vertices.
        return drawOneListWith(manager, param, &T::draw, &T::callSetVertexAttrib, pointListType(param),
                               KYGLVAOD_POINT, 0.0f);
    }
    bool drawStokeLine(KyOpenGLRenderingManage* manager, stuDrawParam* param) override
    {
        return drawOneListWith(manager, param, &T::draw, &T::callSetVertexAttrib, KYGLVAOD_STOKELINE,
                               KYGLVAOD_STOKELINE, widthFactor);
    }
    bool drawInstance(KyOpenGLRenderingManage* manager, uint32_t instanceBuffer, uint32_t instanceCount, bool stipple,
                      uint32_t callerColour, stuDrawParam* param) override
    {
        return drawInstanceWith(manager, instanceBuffer, instanceCount, stipple, callerColour, param, 0,
                                instanceDraw(), &T::callSetVertexAttrib);
    }
    bool drawInstancePoints(KyOpenGLRenderingManage* manager, uint32_t instanceBuffer, uint32_t instanceCount,
                            uint32_t callerColour, stuDrawParam* param) override
    {
        return drawInstanceWith(manager, instanceBuffer, instanceCount, false, callerColour, param, 2,
                                instanceDraw(), &T::callSetVertexAttrib);
    }
    void getTestParam(uint32_t& capacity, uint32_t& used, uint32_t& uploaded) override
    {
        getTestParamImpl(capacity, used, uploaded);
    }
    // Adds the bytes the used records take in the GL buffer (three floats a
    // record in a pool that keeps range z's) to `used`, stopping at the
    // counter's top: a count that wrapped past 4 GiB would read as little
    // memory. Answers them.
    uint32_t getUseMemory(uint32_t& used) override
    {
        const uint32_t bytes = usedBytes / stride * glStride();
        used = bytes > UINT32_MAX - used ? UINT32_MAX : used + bytes;
        return bytes;
    }
    void reLoadGlBuffer(bool resident) override
    {
        reLoadGlBufferWith(resident, &T::callSetVertexAttrib, T::isCanBeDisplayedInLineWidth());
    }

private:
    // Construction lines are never instanced.
    static DrawInstanceFn instanceDraw()
    {
        if constexpr (T::kFormatCode == _kyV3F_XLINE::kFormatCode)
            return nullptr;
        else
            return &T::drawInstance;
    }
};
} // namespace KyVBO
