// The vertex pool's format-free half (KyGLVBOMemPoolBase, declared in
// arxinc/KyGLVBOMemPool.h with the per-format draws of KyGLVBOMemPool<T>) and
// its index lists (KyGLVAO): allocating vertex ranges (allocVertices: grow,
// else compact, else reuse a free range), freeing and compacting them, the
// index lists per type and clip key (grown as they are written, or counted
// first and written into one allocation), uploading vertices and lists, and the
// draws shared by every format, instanced ones included. The collections of
// pools per layer key and colour are in KyGLVBOMemPools.cpp.
// Invariants: the ranges cover [0, usedBytes) without gaps; compaction moves
// used ranges down in place and deletes the free records, so a range pointer
// stays valid while its vertex pointer does not. The records sit in slots of
// blocks the pool owns; a deleted record's slot serves the next new record.
// A pool of two-float line records keeps each range's z in its block slot
// and fills its GL buffer (resident once per upload, streamed once per
// temporary buffer) from one scratch buffer of x, y, z records, so the
// programs see what a three-float pool gives them.
// A list uploads as elements over the pool's buffer; a solid or stippled list
// of a line format as wide-line segments when line weights are drawn and the
// width factor exceeds 1.01. Allocation touches CPU memory only; GL calls run
// on the OpenGL thread with the view's context current (asserted); any change
// marks the pool dirty.
#include "KyGLVBOMemPool.h"

#include <glad/gl.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "KyGLProgram.h"
#include "KyVBOObject.h"

namespace KyVBO
{
namespace
{
// The context is asserted only when there is a buffer to delete, so a name of 0 may be passed from
// any thread, as a pool that never uploaded does on destruction.
void deleteBuffer(uint32_t& name)
{
    if (name)
        assertGlContext();
    GL::deleteBuffer(name);
}

// Like deleteBuffer: the context check applies only to a live vertex array name.
void deleteVertexArray(uint32_t& name)
{
    if (name)
        assertGlContext();
    GL::deleteVertexArray(name);
}

// One list per index type 0 to 3, each handed the pool's buffer-name field by address, so a buffer
// created or deleted later is what every list binds; the set is freed only through deleteListSet.
KyGLVAO** newListSet(uint32_t* vbo)
{
    auto** lists = new KyGLVAO*[4];
    for (int i = 0; i < 4; ++i)
        lists[i] = new KyGLVAO(vbo);
    return lists;
}

void deleteListSet(KyGLVAO** lists)
{
    for (int i = 0; i < 4; ++i)
        delete lists[i];
    delete[] lists;
}

// Whether `wanted` more entries fit a list of `count` entries grown to
// `capacity`: within it, or by growing it by at least `minimumStep` and to
// double while that is more, never past kMaxIndices. `grown` is the capacity
// after the append. In 32 bits, so the cap never wraps.
bool growthAdmits(uint32_t count, uint32_t capacity, uint32_t wanted, uint32_t minimumStep, uint32_t& grown)
{
    // Worked example: count 10, capacity 20, wanted 15, minimumStep 20 gives 20 + 20 = 40,
    // doubling also gives 40, so 40 is kept and admits 25 entries. With capacity 100, wanted 5,
    // step 20, grown is 120 but doubling gives 200, which wins unless kMaxIndices caps it.
    grown = capacity;
    if (count + wanted <= capacity)
        return true;
    if (wanted > KyGLVAO::kMaxIndices)
        return false;
    grown = capacity + std::max(wanted, minimumStep);
    // Doubling is capped at kMaxIndices, so near the cap only the requested step can still be
    // granted, and it is refused when it would pass the cap.
    const uint32_t doubled = std::min<uint32_t>(2u * capacity, KyGLVAO::kMaxIndices);
    if (doubled > grown)
        grown = doubled;
    else if (grown > KyGLVAO::kMaxIndices)
        return false;
    return grown >= count + wanted;
}

// The x, y, z records a pool keeping range z's fills its GL buffer from; one
// pool's worth at most, reused by every pool of the thread.
std::vector<float>& expandedRecords()
{
    // Each thread keeps its own vector and it is never shrunk, so it holds the size of the largest
    // pool expanded so far; the pointer glRecords returns from it is good only until the next
    // expansion on the same thread.
    thread_local std::vector<float> records;
    return records;
}
} // namespace

// The range must be in use, since a freed range has a null pool. A pool keeping range z's answers
// with the one z kept for the whole range, whatever the index; otherwise z is the third float of
// record `index` inside the range.
float recordZ(const stuPoolRange* range, uint32_t index)
{
    const KyGLVBOMemPoolBase* pool = range->pool;
    if (pool->keepsRangeZ())
        return pool->rangeZ(range);
    return reinterpret_cast<const float*>(pool->vertices + range->offset + size_t(index) * pool->stride)[2];
}

// ---- index lists ----

KyGLVAO::~KyGLVAO()
{
    // Releasing deletes any GL names the list still holds, so a list that uploaded must be
    // destroyed with the context current.
    release();
}

// In counting mode only `capacity` moves and no memory is touched. In writing mode `allocated`,
// not `capacity`, decides whether to reallocate, so a list sized by a count writes into its exact
// allocation until it is full. On failure the list is left as it was.
bool KyGLVAO::reserve(uint32_t wanted, uint32_t minimumStep)
{
    uint32_t grown = 0;
    if (!growthAdmits(count, capacity, wanted, minimumStep, grown))
        return false;
    if (sizing == kWriting && uint32_t(count) + wanted > allocated) {
        auto* bigger = static_cast<uint16_t*>(std::realloc(indices, grown * sizeof(uint16_t)));
        if (!bigger)
            return false;
        indices = bigger;
        allocated = uint16_t(grown);
    }
    capacity = uint16_t(grown);
    return true;
}

bool KyGLVAO::appendIndexRun(uint32_t first, uint32_t n)
{
    // A zero-length run, a list ignored during a count, or refused growth appends nothing and
    // returns false. Example: first 100 and n 4 append 100, 101, 102, 103.
    if (n == 0 || sizing == kIgnoring || !reserve(n, 20))
        return false;
    if (sizing == kCounting) {
        count = uint16_t(count + n);
        return true;
    }
    // Through a local pointer: stores through `indices` could alias `count`.
    uint16_t* const out = indices + count;
    for (uint32_t i = 0; i < n; ++i)
        out[i] = uint16_t(first + i);
    count = uint16_t(count + n);
    return true;
}

bool KyGLVAO::appendIndices(uint32_t first, const uint16_t* local, uint32_t n)
{
    // Each local index is offset by the range's first record: first 40 with local {0, 1, 2, 2, 3,
    // 0} appends 40, 41, 42, 42, 43, 40.
    if (n == 0 || !local || sizing == kIgnoring || !reserve(n, 20))
        return false;
    if (sizing == kCounting) {
        count = uint16_t(count + n);
        return true;
    }
    uint16_t* const out = indices + count;
    for (uint32_t i = 0; i < n; ++i)
        out[i] = uint16_t(first + local[i]);
    count = uint16_t(count + n);
    return true;
}

void KyGLVAO::startCount()
{
    // Only an empty list without memory is counted; a list still holding entries is ignored, so
    // appends to it are dropped until allocateCounted puts it back to writing with its entries
    // kept.
    sizing = count == 0 && !indices ? kCounting : kIgnoring;
}

void KyGLVAO::allocateCounted()
{
    // A counted list is emptied and given exactly the counted number of entries, e.g. a count of
    // 37 allocates 37, and the appends that follow write into it; if malloc fails the list is
    // empty and later appends grow it through reserve.
    const Sizing was = sizing;
    sizing = kWriting;
    if (was != kCounting)
        return;
    const uint16_t counted = count;
    clearCpuList();
    if (counted == 0)
        return;
    indices = static_cast<uint16_t*>(std::malloc(counted * sizeof(uint16_t)));
    if (indices)
        allocated = counted;
}

void KyGLVAO::clearCpuList()
{
    // Only the CPU side is reset; uploadedCount and the GL names are left alone, so what was
    // uploaded can still be drawn.
    std::free(indices);
    indices = nullptr;
    capacity = 0;
    allocated = 0;
    count = 0;
    sizing = kWriting;
}

bool KyGLVAO::drawsWide(bool wideCapable, float widthFactor)
{
    // Depends on a global switch as well as the list; a factor up to 1.01 draws as plain lines.
    return KyGlTmpDrawLineWeight::s_isDraw && wideCapable && widthFactor > 1.01f;
}

void KyGLVAO::upload(const std::function<void()>& setVertexAttrib, bool wideCapable, float widthFactor,
                     const uint8_t* vertexBytes, uint32_t stride, bool resident)
{
    // Wide lines: each pair of entries is one segment, whose two end records give their first
    // three floats to the instance buffer; 8 entries make 4 instances of 24 floats. An odd count,
    // like an empty list, returns before the CPU list is cleared, so those entries stay.
    // vertexBytes must be given on this path.
    assertGlContext();
    if (drawsWide(wideCapable, widthFactor)) {
        deleteVertexArray(vao);
        deleteBuffer(ebo);
        uploadedCount = 0;
        instanceCount = 0;
        if (!indices || count == 0 || count % 2 != 0)
            return;
        if (!instanceBuffer)
            glGenBuffers(1, &instanceBuffer);
        if (wideLine)
            wideLine->clearGL();
        else
            wideLine = new KyGLWideLineMesh();
        std::vector<float> ends(size_t(count) * 3);
        for (uint32_t i = 0; i < count; ++i)
            std::memcpy(&ends[size_t(i) * 3], vertexBytes + size_t(indices[i]) * stride, 3 * sizeof(float));
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(ends.size() * sizeof(float)), ends.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        instanceCount = count / 2u;
    } else {
        // Plain elements: a resident list keeps its own vertex array with the pool buffer and its
        // element buffer bound, so the attributes set up by the callback point into that buffer; a
        // streamed list keeps only the element buffer, and createTempVAO builds the vertex array
        // at draw time.
        releaseWideLine();
        uploadedCount = 0;
        if (!indices || count == 0)
            return;
        if (resident) {
            // A resident list whose pool has no buffer uploads nothing and keeps its CPU entries.
            if (*vbo == 0)
                return;
            if (!vao)
                glGenVertexArrays(1, &vao);
            if (!ebo)
                glGenBuffers(1, &ebo);
            GL::kyBindVAO(vao);
            glBindBuffer(GL_ARRAY_BUFFER, *vbo);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo);
            // Two bytes per entry, since the entries are 16-bit.
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(count) * 2, indices, GL_STATIC_DRAW);
            setVertexAttrib();
            glBindBuffer(GL_ARRAY_BUFFER, 0);
            GL::kyBindVAO(0);
        } else {
            deleteVertexArray(vao);
            if (!ebo)
                glGenBuffers(1, &ebo);
            // Without a vertex array bound, the element binding is global.
            GL::kyBindVAO(0);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(count) * 2, indices, GL_STATIC_DRAW);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        }
        uploadedCount = count;
    }
    // Once uploaded the entries live on the GL side only, counted by uploadedCount or
    // instanceCount.
    clearCpuList();
}

bool KyGLVAO::createTempVAO(const std::function<void()>& setVertexAttrib)
{
    // Only a streamed list, one with uploaded elements and no kept vertex array, over a pool
    // buffer that exists, gets a vertex array for one draw; the element buffer is bound into it.
    if (uploadedCount == 0 || vao != 0 || ebo == 0 || *vbo == 0)
        return false;
    assertGlContext();
    glGenVertexArrays(1, &vao);
    GL::kyBindVAO(vao);
    glBindBuffer(GL_ARRAY_BUFFER, *vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo);
    setVertexAttrib();
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    GL::kyBindVAO(0);
    return true;
}

void KyGLVAO::deleteTempVAO()
{
    deleteVertexArray(vao);
}

void KyGLVAO::releaseEBO()
{
    deleteBuffer(ebo);
}

void KyGLVAO::releaseWideLine()
{
    deleteBuffer(instanceBuffer);
    instanceCount = 0;
    delete wideLine;
    wideLine = nullptr;
}

// Full teardown of GL names and CPU entries; needs the context whenever any name is live.
void KyGLVAO::release()
{
    deleteVertexArray(vao);
    releaseWideLine();
    releaseEBO();
    clearCpuList();
    uploadedCount = 0;
}

// ---- free ranges by size ----

// The free ranges of one pool by their record count: a stack per count up to
// kCountedSizes with a bit per non-empty stack, and an ordered map for the
// larger ones, which few requests reach. Taking the smallest range that holds
// a request is a bit scan or one map search, whatever the number of ranges.
class KyFreeRangeIndex
{
public:
    // One bit of m_nonEmpty per counted size, so the counted sizes cannot exceed 64; a size of s
    // records lives in stack s - 1, so `records` must be at least 1.
    static constexpr uint32_t kCountedSizes = 64;

    void add(stuPoolRange* range, uint32_t records)
    {
        if (records <= kCountedSizes) {
            m_stacks[records - 1].push_back(range);
            m_nonEmpty |= uint64_t(1) << (records - 1);
        } else {
            m_large.emplace(records, range);
        }
    }

    // The smallest free range of at least `records` records, taken out; null
    // when none holds them.
    stuPoolRange* takeSmallestHolding(uint32_t records)
    {
        if (records <= kCountedSizes) {
            // The mask keeps the bits for sizes of at least `records`: for 5 it clears the bits of
            // sizes 1 to 4; with stacks of 3, 7 and 9 non-empty, bits 6 and 8 remain and the
            // lowest, 6, picks the stack of 7-record ranges.
            const uint64_t holding = m_nonEmpty & (~uint64_t(0) << (records - 1));
            if (holding) {
                const int index = __builtin_ctzll(holding);
                std::vector<stuPoolRange*>& stack = m_stacks[index];
                stuPoolRange* range = stack.back();
                stack.pop_back();
                if (stack.empty())
                    m_nonEmpty &= ~(uint64_t(1) << index);
                return range;
            }
        }
        // A small request that no stack holds falls through to the large map, searched from size
        // 65 up; lower_bound yields the smallest key at least that large, and ranges of equal size
        // sit side by side in the multimap.
        const auto found = m_large.lower_bound(std::max(records, kCountedSizes + 1));
        if (found == m_large.end())
            return nullptr;
        stuPoolRange* range = found->second;
        m_large.erase(found);
        return range;
    }

private:
    uint64_t m_nonEmpty = 0;
    std::vector<stuPoolRange*> m_stacks[kCountedSizes];
    std::multimap<uint32_t, stuPoolRange*> m_large;
};

// ---- pool ----

KyGLVBOMemPoolBase::KyGLVBOMemPoolBase(uint8_t code, uint32_t recordBytes, uint64_t key, uint32_t colourWord,
                                       const Ky::stuPixel* layerColor, float width)
    : formatCode(code), layerKey(key), layerColour(layerColor), maxBytes(kMaxRecords * recordBytes),
      growStep(kGrowRecords * recordBytes), smallestFailedBytes(maxBytes), compactThreshold(maxBytes / 3),
      stride(recordBytes), colour(colourWord), widthFactor(width)
{
    // Every pool owns the four lists of clip key 0 from the start; clip-keyed sets are made on
    // demand.
    for (auto& list : vaos)
        list = new KyGLVAO(&vbo);
    // The colour word keeps a 6-bit alpha in bits 26 to 31 and a colour type in bits 24 and 25.
    // Type 2 gets translucency 3, decided later from the layer colour; an alpha of 1 to 62 is
    // translucent; 0 and 63 are not.
    const uint32_t alpha = colourWord >> 26;
    if (((colourWord >> 24) & 3u) == 2)
        translucency = 3;
    else if (alpha >= 1 && alpha <= 62)
        translucency = 1;
    else
        translucency = 0;
}

KyGLVBOMemPoolBase::~KyGLVBOMemPoolBase()
{
    // Deleting the built-in lists and the clip sets releases their GL names, and the buffer goes
    // last, so a pool that uploaded must be destroyed with the context current.
    delete m_freeRanges;
    std::free(vertices);
    for (RangeBlock* block : m_rangeBlocks)
        delete block;
    for (auto& list : vaos)
        delete list;
    destroyClipLists();
    deleteBuffer(vbo);
}

// Only the clip-keyed sets are destroyed, along with their GL names; the lists of key 0 in `vaos`
// stay.
void KyGLVBOMemPoolBase::destroyClipLists()
{
    for (auto& entry : clipIndexLists)
        deleteListSet(entry.second);
    clipIndexLists.clear();
}

// A slot index splits into a block and a position inside it, so index b * kRangesPerBlock + s is
// record s of block b; blocks never move, which keeps range pointers stable.
stuPoolRange& KyGLVBOMemPoolBase::rangeSlot(uint32_t index) const
{
    return m_rangeBlocks[index / kRangesPerBlock]->records[index % kRangesPerBlock];
}

// A range pointer is mapped back to its block by a binary search over the blocks sorted by
// address, then to the z beside it by its position in the block's record array; a pointer outside
// every block yields null.
float* KyGLVBOMemPoolBase::zBeside(const stuPoolRange* range) const
{
    const auto at = reinterpret_cast<uintptr_t>(range);
    // The last block that starts at or before the record.
    const auto after = std::upper_bound(m_blocksByAddress.begin(), m_blocksByAddress.end(), at,
                                        [](uintptr_t address, const RangeBlock* block) {
                                            return address < reinterpret_cast<uintptr_t>(block->records);
                                        });
    if (after == m_blocksByAddress.begin())
        return nullptr;
    RangeBlock* block = *(after - 1);
    const auto first = reinterpret_cast<uintptr_t>(block->records);
    if (at >= first + sizeof(RangeBlock::records))
        return nullptr;
    return &block->z[(at - first) / sizeof(stuPoolRange)];
}

// Zero when the pool keeps no range z's or the record lies in none of its blocks.
float KyGLVBOMemPoolBase::rangeZ(const stuPoolRange* range) const
{
    const float* z = keepsRangeZ() ? zBeside(range) : nullptr;
    return z ? *z : 0.0f;
}

void KyGLVBOMemPoolBase::setRangeZ(stuPoolRange* range, float z)
{
    if (float* kept = keepsRangeZ() ? zBeside(range) : nullptr)
        *kept = z;
}

// Without range z's the CPU array itself is the GL data. Otherwise each in-use range is widened
// from two floats a record to three, taking its kept z, at the same record position: a range at
// byte 16 with stride 8 starts at record 2, so at float 6. Slots of freed ranges are skipped.
const uint8_t* KyGLVBOMemPoolBase::glRecords(uint32_t& bytes) const
{
    if (!keepsRangeZ()) {
        bytes = usedBytes;
        return vertices;
    }
    const uint32_t records = usedBytes / stride;
    bytes = records * glStride();
    std::vector<float>& expanded = expandedRecords();
    expanded.resize(size_t(records) * 3);
    for (uint32_t i = 0; i < m_rangeSlots; ++i) {
        const stuPoolRange& range = rangeSlot(i);
        if (!range.pool)
            continue;
        const float z = m_rangeBlocks[i / kRangesPerBlock]->z[i % kRangesPerBlock];
        const auto* from = reinterpret_cast<const float*>(vertices + range.offset);
        float* to = expanded.data() + size_t(range.offset / stride) * 3;
        for (uint32_t k = 0, n = range.size / stride; k < n; ++k) {
            to[3 * k] = from[2 * k];
            to[3 * k + 1] = from[2 * k + 1];
            to[3 * k + 2] = z;
        }
    }
    return reinterpret_cast<const uint8_t*>(expanded.data());
}

// Released slots form a chain through their offset fields, headed by m_unusedRangeSlot, and a new
// range takes the head first; only when the chain is empty is a slot appended, with a new block
// each time the slot count reaches a multiple of kRangesPerBlock.
stuPoolRange* KyGLVBOMemPoolBase::newRange(uint32_t offset, uint32_t size, float z)
{
    uint32_t index = m_unusedRangeSlot;
    if (index != kNoRangeSlot) {
        m_unusedRangeSlot = rangeSlot(index).offset;
    } else {
        index = m_rangeSlots;
        if (index % kRangesPerBlock == 0) {
            auto block = std::make_unique<RangeBlock>();
            // Room first, so that both lists take the block or neither does.
            for (std::vector<RangeBlock*>* list : {&m_rangeBlocks, &m_blocksByAddress})
                if (list->size() == list->capacity())
                    list->reserve(2 * list->size() + 1);
            m_blocksByAddress.insert(std::upper_bound(m_blocksByAddress.begin(), m_blocksByAddress.end(),
                                                      block.get(), std::less<RangeBlock*>()),
                                     block.get());
            m_rangeBlocks.push_back(block.get());
            // The block is owned by m_rangeBlocks from here and freed by the destructor.
            block.release();
        }
        ++m_rangeSlots;
    }
    stuPoolRange& range = rangeSlot(index);
    range = stuPoolRange{offset, size, this};
    m_rangeBlocks[index / kRangesPerBlock]->z[index % kRangesPerBlock] = z;
    return &range;
}

void KyGLVBOMemPoolBase::releaseRangeSlot(uint32_t index)
{
    // A size of 0 marks the slot unused for rangeRecords and compaction; the offset field carries
    // the chain of unused slots.
    rangeSlot(index) = stuPoolRange{m_unusedRangeSlot, 0, nullptr};
    m_unusedRangeSlot = index;
}

// Freed ranges not yet compacted still have a size, so they are counted too; each call walks every
// slot.
size_t KyGLVBOMemPoolBase::rangeCount() const
{
    return rangeRecords().size();
}

std::vector<const stuPoolRange*> KyGLVBOMemPoolBase::rangeRecords() const
{
    std::vector<const stuPoolRange*> records;
    for (uint32_t i = 0; i < m_rangeSlots; ++i)
        if (rangeSlot(i).size != 0)
            records.push_back(&rangeSlot(i));
    return records;
}

// Room is sought in order: grow the array, compact it when growth fails and enough is free, append
// at usedBytes, and last take a free range. The returned pointer moves whenever the array grows or
// is compacted.
void* KyGLVBOMemPoolBase::allocVertices(uint32_t n, stuPoolRange** outRange, float z)
{
    if (n == 0 || n > kMaxRecords)
        return nullptr;
    const uint32_t bytes = n * stride;
    if (capacityBytes - usedBytes < bytes) {
        // Growth takes at least the request or growStep, and doubling when that is more: capacity
        // 1000, request 100, step 400 gives 1400, but doubling gives 2000 if maxBytes allows. Past
        // maxBytes nothing is allocated; only the old capacity's bytes are copied.
        uint32_t grown = capacityBytes + std::max(bytes, growStep);
        const uint32_t doubled = std::min(2 * capacityBytes, maxBytes);
        if (grown < doubled)
            grown = doubled;
        uint8_t* bigger = nullptr;
        if (grown <= maxBytes) {
            bigger = static_cast<uint8_t*>(std::malloc(grown));
            if (bigger) {
                if (vertices)
                    std::memcpy(bigger, vertices, capacityBytes);
                std::free(vertices);
                vertices = bigger;
                capacityBytes = grown;
            }
        }
        if (!bigger && bytes < freeBytes)
            compactMemory(false);
    }
    if (capacityBytes - usedBytes >= bytes) {
        stuPoolRange* range = newRange(usedBytes, bytes, z);
        usedBytes += bytes;
        dirty = 1;
        failedSearches = 0;
        *outRange = range;
        return vertices + range->offset;
    }
    // A request of no fewer bytes than one that already failed since the last free or compaction
    // fails at once, without searching.
    if (bytes > freeBytes || bytes >= smallestFailedBytes)
        return nullptr;
    stuPoolRange* const range = m_freeRanges ? m_freeRanges->takeSmallestHolding(n) : nullptr;
    if (!range) {
        smallestFailedBytes = bytes;
        ++failedSearches;
        return nullptr;
    }
    dirty = 1;
    failedSearches = 0;
    freeBytes -= bytes;
    if (range->size == bytes) {
        range->pool = this;
        setRangeZ(range, z);
        *outRange = range;
        return vertices + range->offset;
    }
    // Splitting: the new range takes the front of the free one, and the rest goes back under its
    // new size. With stride 8, taking 4 records from a free range of 10 at byte 800 gives a range
    // at 800 of 32 bytes and leaves a free one at 832 of 48 bytes, filed as 6 records.
    stuPoolRange* taken = newRange(range->offset, bytes, z);
    range->offset += bytes;
    range->size -= bytes;
    m_freeRanges->add(range, range->size / stride);
    *outRange = taken;
    return vertices + taken->offset;
}

// Ranges of another pool and ranges already freed are ignored, so a second free does nothing. The
// slot stays in place, marked by the null pool, until compaction; the failed-request limit is
// reset because this range may serve a request that failed before.
void KyGLVBOMemPoolBase::freeVertices(stuPoolRange* range)
{
    if (!range || range->pool != this)
        return;
    dirty = 1;
    range->pool = nullptr;
    freeBytes += range->size;
    smallestFailedBytes = maxBytes;
    if (!m_freeRanges)
        m_freeRanges = new KyFreeRangeIndex();
    m_freeRanges->add(range, range->size / stride);
}

// A forced call compacts whenever anything is free; otherwise at least compactThreshold bytes must
// be free, or kEagerCompactionBytes once more than kFailedSearchesBeforeEagerCompaction searches
// have failed in a row.
bool KyGLVBOMemPoolBase::compactMemory(bool force)
{
    if (force) {
        if (freeBytes == 0)
            return false;
    } else {
        const uint32_t threshold =
            failedSearches <= kFailedSearchesBeforeEagerCompaction ? compactThreshold : kEagerCompactionBytes;
        if (freeBytes < threshold)
            return false;
    }
    failedSearches = 0;
    std::vector<stuPoolRange*> used;
    std::vector<stuPoolRange*> free;
    for (uint32_t i = 0; i < m_rangeSlots; ++i) {
        stuPoolRange& range = rangeSlot(i);
        if (range.size != 0)
            (range.pool ? used : free).push_back(&range);
    }
    auto byOffset = [](const stuPoolRange* a, const stuPoolRange* b) { return a->offset < b->offset; };
    std::sort(used.begin(), used.end(), byOffset);
    std::sort(free.begin(), free.end(), byOffset);

    bool changed = false;
    bool destinationSet = false;
    uint32_t destination = 0;
    uint32_t endMark = 0;
    size_t nextUsed = 0;
    size_t f = 0;
    // Each run of adjacent free ranges is closed by sliding the used ranges right after it down to
    // `destination`. With used [0,32), free [32,48), used [48,80), free [80,96), used [96,112):
    // the second range moves to 32, the last to 64, and usedBytes becomes 80.
    while (f < free.size()) {
        if (free[f]->offset < endMark) {
            ++f;
            continue;
        }
        if (!destinationSet) {
            destination = free[f]->offset;
            destinationSet = true;
        }
        freeBytes -= free[f]->size;
        uint32_t start = free[f]->offset + free[f]->size;
        ++f;
        while (f < free.size() && free[f]->offset == start) {
            freeBytes -= free[f]->size;
            start += free[f]->size;
            ++f;
        }
        while (nextUsed < used.size() && used[nextUsed]->offset < start)
            ++nextUsed;
        uint32_t end = start;
        const uint32_t shift = start - destination;
        while (nextUsed < used.size() && used[nextUsed]->offset == end) {
            end += used[nextUsed]->size;
            used[nextUsed]->offset -= shift;
            ++nextUsed;
        }
        // A free run with no used bytes after it ends the array, so usedBytes drops to where the
        // next used bytes would have gone.
        if (end == start) {
            // Nothing used after this run of free ranges.
            changed = changed || usedBytes != destination;
            usedBytes = destination;
            dirty = 1;
            destinationSet = false;
            break;
        }
        std::memmove(vertices + destination, vertices + start, end - start);
        destination += end - start;
        endMark = end;
        changed = true;
    }
    if (destinationSet && changed) {
        usedBytes = destination;
        dirty = 1;
    }
    smallestFailedBytes = maxBytes;
    // All free slots are released and the size index dropped; freeBytes is set to 0 because
    // nothing free is left.
    for (uint32_t i = 0; i < m_rangeSlots; ++i) {
        const stuPoolRange& range = rangeSlot(i);
        if (range.size != 0 && !range.pool)
            releaseRangeSlot(i);
    }
    delete m_freeRanges;
    m_freeRanges = nullptr;
    freeBytes = 0;
    return changed;
}

// Clip key 0 maps to the pool's own lists. A set made while indices are being counted starts
// counting too, so it gets the same exact allocation as the existing lists.
KyGLVAO** KyGLVBOMemPoolBase::listsFor(unsigned clipKey, bool create)
{
    if (clipKey == 0)
        return vaos;
    auto found = clipIndexLists.find(int(clipKey));
    if (found != clipIndexLists.end())
        return found->second;
    if (!create)
        return nullptr;
    KyGLVAO** lists = newListSet(&vbo);
    if (m_countingIndices)
        for (int i = 0; i < 4; ++i)
            lists[i]->startCount();
    clipIndexLists.emplace(int(clipKey), lists);
    return lists;
}

// A lookup only: it never creates a set, and a type above 3 or an unknown key gives null.
KyGLVAO* KyGLVBOMemPoolBase::indexList(unsigned type, unsigned clipKey) const
{
    if (type > 3)
        return nullptr;
    if (clipKey == 0)
        return vaos[type];
    auto found = clipIndexLists.find(int(clipKey));
    return found == clipIndexLists.end() ? nullptr : found->second[type];
}

// A point list takes only the range's first record; other types take all of them. A range at byte
// 96 of 36 bytes with stride 12 appends 8, 9, 10.
void KyGLVBOMemPoolBase::addEBOIndex(const stuPoolRange* range, unsigned type, unsigned clipKey)
{
    if (!range || type > 3)
        return;
    KyGLVAO* list = listsFor(clipKey, true)[type];
    const uint32_t first = range->offset / stride;
    if (type == KYGLVAOD_POINT)
        list->appendIndexRun(first, 1);
    else
        list->appendIndexRun(first, range->size / stride);
}

// For a point list only the first local index is appended.
void KyGLVBOMemPoolBase::addEBOIndexWithIndices(const stuPoolRange* range, const uint16_t* local, uint32_t n,
                                                unsigned type, unsigned clipKey)
{
    if (!range || !local || n == 0 || type > 3)
        return;
    KyGLVAO* list = listsFor(clipKey, true)[type];
    list->appendIndices(range->offset / stride, local, type == KYGLVAOD_POINT ? 1 : n);
}

// The built-in lists come first, then every clip set; `type` is the list's position 0 to 3 in its
// set.
template <class Fn> void KyGLVBOMemPoolBase::forEachIndexList(Fn&& fn)
{
    for (unsigned type = 0; type < 4; ++type)
        fn(vaos[type], type);
    for (auto& entry : clipIndexLists)
        for (unsigned type = 0; type < 4; ++type)
            fn(entry.second[type], type);
}

// Lists created before allocateCountedIndexLists are counted as well, through listsFor.
void KyGLVBOMemPoolBase::startIndexCount()
{
    m_countingIndices = true;
    forEachIndexList([](KyGLVAO* list, unsigned) { list->startCount(); });
}

// Entries appended after this are written into one allocation per list sized by the count.
void KyGLVBOMemPoolBase::allocateCountedIndexLists()
{
    m_countingIndices = false;
    forEachIndexList([](KyGLVAO* list, unsigned) { list->allocateCounted(); });
}

// Only uploaded entries count: a list with appended entries not yet uploaded reports none.
bool KyGLVBOMemPoolBase::isHaveIndex(unsigned type, unsigned clipKey) const
{
    const KyGLVAO* list = indexList(type, clipKey);
    return list && list->uploadedCount != 0;
}

// A pool with no records uploads nothing and stays dirty. A resident pool fills its buffer from
// glRecords; a streamed pool deletes its buffer and reads records only for wide lines. Only types
// 0 and 1 can draw wide, and entries index records of glStride bytes, the widened size for pools
// keeping range z's.
void KyGLVBOMemPoolBase::reLoadGlBufferWith(bool resident, const std::function<void()>& setVertexAttrib,
                                            bool wideCapable)
{
    if (!vertices || usedBytes == 0)
        return;
    assertGlContext();
    // A streamed pool reads its records only for wide-line segments.
    uint32_t bytes = 0;
    const uint8_t* records = resident || KyGLVAO::drawsWide(wideCapable, widthFactor) ? glRecords(bytes) : nullptr;
    if (resident) {
        if (!vbo)
            glGenBuffers(1, &vbo);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        glBufferData(GL_ARRAY_BUFFER, bytes, records, GL_STATIC_DRAW);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    } else {
        deleteBuffer(vbo);
    }
    const uint32_t recordBytes = glStride();
    forEachIndexList([&](KyGLVAO* list, unsigned type) {
        list->upload(setVertexAttrib, wideCapable && type < 2, widthFactor, records, recordBytes, resident);
    });
    dirty = 0;
}

void KyGLVBOMemPoolBase::clearGlBuffer()
{
    // The built-in lists drop their CPU entries and report nothing uploaded but keep their GL
    // names; the clip sets are destroyed outright, GL names included.
    for (auto& list : vaos) {
        list->clearCpuList();
        list->uploadedCount = 0;
    }
    destroyClipLists();
    dirty = 1;
}

// Every GL name and CPU entry goes, so the next reload builds all of them anew.
void KyGLVBOMemPoolBase::invalidVboVaoEbo()
{
    for (auto& list : vaos)
        list->release();
    destroyClipLists();
    deleteBuffer(vbo);
    dirty = 1;
}

// Made only when the pool has no buffer, and the result tells the caller whether a buffer was made
// and must be deleted after the draw; a resident pool draws from its own buffer.
bool KyGLVBOMemPoolBase::createTempGlBuffer()
{
    if (vbo != 0)
        return false;
    assertGlContext();
    uint32_t bytes = 0;
    const uint8_t* records = glRecords(bytes);
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, bytes, records, GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return true;
}

void KyGLVBOMemPoolBase::deleteTempGlBuffer(bool temporary)
{
    if (temporary)
        deleteBuffer(vbo);
}

// Translucency 3 is read from the layer colour: translucent when there is one and its alpha is not
// 255.
bool KyGLVBOMemPoolBase::isTranslucentImpl() const
{
    if (translucency == 3)
        return layerColour && layerColour->alpha() != 255;
    return translucency == 1;
}

// Colour type 2 takes the layer colour. With fromLayerAlpha its 8-bit alpha is rescaled to the 6
// bits at 26 to 31 and bits 24 and 25 cleared: an alpha of 128 becomes 128 * 63 / 255 = 31. Mode 0
// turns all-zero low 24 bits into all ones; mode 1 turns all-ones low bits to zero.
uint32_t KyGLVBOMemPoolBase::drawColour(bool fromLayerAlpha, int mode) const
{
    uint32_t c = colour;
    if (((c >> 24) & 3u) == 2 && layerColour) {
        const uint32_t layer = layerColour->value;
        c = fromLayerAlpha ? (((layer >> 24) * 63u / 255u) << 26) | (layer & 0xFFFFFFu) : layer;
    }
    if (mode == 0 && (c & 0xFFFFFFu) == 0)
        c |= 0xFFFFFFu;
    else if (mode == 1 && (c & 0xFFFFFFu) == 0xFFFFFFu)
        c &= 0xFF000000u;
    return c;
}

// A resident list draws through its own vertex array. A temporary one needs a vertex array built
// and deleted around the draw, and returns false when it cannot be built; the draw's own result is
// not passed on.
bool KyGLVBOMemPoolBase::drawList(KyGLVAO* list, bool temporary, const std::function<void()>& setVertexAttrib,
                                  const std::function<bool(KyGLVAO*)>& issue)
{
    if (!temporary) {
        issue(list);
        return true;
    }
    if (!list->createTempVAO(setVertexAttrib))
        return false;
    issue(list);
    list->deleteTempVAO();
    return true;
}

// Only types 0 and 1 are drawn here. A list holding wide-line instances draws through its mesh and
// needs no vertex buffer; others share one temporary buffer, made by the first list that needs it
// and deleted at the end. An unknown clip key draws nothing and still returns true.
bool KyGLVBOMemPoolBase::drawWith(KyOpenGLRenderingManage* manager, stuDrawParam* param, DrawFn drawFn,
                                  const std::function<void()>& setVertexAttrib)
{
    const unsigned key = param ? unsigned(param->key) : 0;
    KyGLVAO** lists = listsFor(key, false);
    if (!lists)
        return true;
    const uint32_t c = drawColour(true, param ? param->mode : 0);
    bool temporary = false;
    for (unsigned type = 0; type < 2; ++type) {
        KyGLVAO* list = lists[type];
        if (list->instanceCount != 0) {
            if (list->wideLine)
                list->wideLine->draw(manager, list->instanceBuffer, list->instanceCount, type == 1 ? 1u : 0u, c,
                                     widthFactor);
        } else if (list->uploadedCount != 0) {
            if (!temporary && vbo == 0)
                temporary = createTempGlBuffer();
            drawList(list, temporary, setVertexAttrib,
                     [&](KyGLVAO* l) { return drawFn(l, manager, type, c, widthFactor, param); });
        }
    }
    deleteTempGlBuffer(temporary);
    return true;
}

// One list, with a draw type and width from the caller and the layer colour taken whole when the
// pool follows it.
bool KyGLVBOMemPoolBase::drawOneListWith(KyOpenGLRenderingManage* manager, stuDrawParam* param, DrawFn drawFn,
                                         const std::function<void()>& setVertexAttrib, unsigned listType,
                                         unsigned drawType, float width)
{
    const unsigned key = param ? unsigned(param->key) : 0;
    KyGLVAO** lists = listsFor(key, false);
    if (!lists || lists[listType]->uploadedCount == 0)
        return true;
    const uint32_t c = drawColour(false, param ? param->mode : 0);
    const bool temporary = createTempGlBuffer();
    drawList(lists[listType], temporary, setVertexAttrib,
             [&](KyGLVAO* l) { return drawFn(l, manager, drawType, c, width, param); });
    deleteTempGlBuffer(temporary);
    return true;
}

// Always the built-in list of `type`; the clip key is not consulted. The mode is applied to the
// pool's colour when its type is 3 and to the caller's when it is 2; in mode 0 the low 26 bits are
// set, so 0x03000000 becomes 0x03FFFFFF.
bool KyGLVBOMemPoolBase::drawInstanceWith(KyOpenGLRenderingManage* manager, uint32_t instanceBuffer,
                                          uint32_t instanceCount, bool stipple, uint32_t callerColour,
                                          stuDrawParam* param, unsigned type, DrawInstanceFn drawFn,
                                          const std::function<void()>& setVertexAttrib)
{
    KyGLVAO* list = vaos[type];
    if (!drawFn || list->uploadedCount == 0)
        return true;
    uint32_t own = colour;
    uint32_t caller = callerColour;
    const int mode = param ? param->mode : 0;
    const uint32_t colourType = (colour >> 24) & 3u;
    auto applyMode = [mode](uint32_t c) {
        if (mode == 0 && (c & 0xFFFFFFu) == 0)
            return c | 0x3FFFFFFu;
        if (mode == 1 && (c & 0xFFFFFFu) == 0xFFFFFFu)
            return c & 0xFF000000u;
        return c;
    };
    if (colourType == 3)
        own = applyMode(own);
    else if (colourType == 2)
        caller = applyMode(caller);
    const bool temporary = createTempGlBuffer();
    drawList(list, temporary, setVertexAttrib, [&](KyGLVAO* l) {
        return drawFn(l, manager, type, instanceBuffer, int(instanceCount), stipple, caller, own, widthFactor);
    });
    deleteTempGlBuffer(temporary);
    return true;
}

// Points draw from the point list when it has uploaded entries for this key, else from the solid
// list.
unsigned KyGLVBOMemPoolBase::pointListType(const stuDrawParam* param) const
{
    return isHaveIndex(KYGLVAOD_POINT, param ? unsigned(param->key) : 0) ? KYGLVAOD_POINT : KYGLVAOD_SOLID;
}

// The figures are added, not assigned, so a caller can sum them over many pools; only the lists of
// clip key 0 count toward `uploaded`.
void KyGLVBOMemPoolBase::getTestParamImpl(uint32_t& capacity, uint32_t& used, uint32_t& uploaded) const
{
    capacity += capacityBytes;
    used += usedBytes;
    for (const KyGLVAO* list : vaos)
        uploaded += list->uploadedCount;
}
} // namespace KyVBO
