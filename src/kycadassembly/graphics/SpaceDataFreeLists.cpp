// The free lists of the grid's records: private buckets and public blocks by
// size class, levels and the work items of a filing. reserveRecords allocates
// records onto the lists ahead of a filing; New<Record> takes one, Del<Record>
// gives one back; DelAll<Record> puts every record back on its list (ReSet)
// and FreeAll<Record> frees them (the destructor).
// Buckets and public blocks are allocated in slabs (stuRecordSlab), each slab
// as large as the records of its kind so far, up to kSlabBytes: a grid holds
// hundreds of thousands of them, and one allocation per record would cost a
// list link and the allocator's own header each. Levels and work items are
// few and allocated one by one, on their lists of all records (pNextAll).
// Invariants: every record of a slab is either in use or on its free list,
// and the free counts match the free lists, which reserveForFiling relies on;
// DelAll rebuilds each free list in the order of the slabs (or the list of all
// records), so records are handed out again in that order. The store's core,
// which files units with these records, is in SpaceData.cpp.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "SpaceData.h"
#include "SpaceDataGrid.h"

namespace
{
using KySpaceDataGrid::bucketBytes;
using KySpaceDataGrid::classOf;
using KySpaceDataGrid::emptyBucket;
using KySpaceDataGrid::emptyPublicBlock;
using KySpaceDataGrid::publicBlockBytes;
using KySpaceDataGrid::publicSlotsOfClass;
using KySpaceDataGrid::slotsOfClass;

// No buckets or blocks, for the reservations of the other records.
constexpr size_t kNoBuckets[SpaceData::c_uiPrivateClasses] = {};
constexpr size_t kNoBlocks[SpaceData::c_uiPublicClasses] = {};

// The most a slab takes once the records of its kind fill slabs this large.
constexpr size_t kSlabBytes = 64 * 1024;

// Puts a zeroed slab for at least `needed` records of `stride` bytes in
// front of `slabs` and adds its records to `count`: as many as the kind has
// already (a store grows by doubling), within kSlabBytes. Null when memory
// runs out.
SpaceData::stuRecordSlab* addSlab(SpaceData::stuRecordSlab*& slabs, size_t& count, size_t needed, size_t stride)
{
    const size_t records = std::max(needed, std::min(std::max<size_t>(count, 1), kSlabBytes / stride));
    void* memory = std::calloc(1, sizeof(SpaceData::stuRecordSlab) + records * stride);
    if (!memory)
        return nullptr;
    auto* slab = static_cast<SpaceData::stuRecordSlab*>(memory);
    slab->uiCount = uint32_t(records);
    slab->uiStride = uint32_t(stride);
    slab->pNext = slabs;
    slabs = slab;
    count += records;
    return slab;
}

// Record `index` of the slab.
template <typename Record>
Record* recordOf(SpaceData::stuRecordSlab* slab, size_t index)
{
    return reinterpret_cast<Record*>(reinterpret_cast<char*>(slab + 1) + index * slab->uiStride);
}

// Calls `visit` with every record of a chain of slabs, slab by slab.
template <typename Record, typename Visit>
void forEachRecord(SpaceData::stuRecordSlab* slab, Visit&& visit)
{
    for (; slab; slab = slab->pNext)
        for (size_t i = 0; i < slab->uiCount; ++i)
            visit(recordOf<Record>(slab, i));
}

// Empties every record of each class's slabs and puts it on its class's free
// list (chained through `next`), in the order of the slabs.
template <typename Record, size_t Classes, typename Empty>
void refillFreeLists(SpaceData::stuRecordSlab* const (&slabs)[Classes], Record* (&free)[Classes],
                     size_t (&freeCount)[Classes], Record* Record::*next, Empty&& empty)
{
    for (size_t sizeClass = 0; sizeClass < Classes; ++sizeClass) {
        free[sizeClass] = nullptr;
        freeCount[sizeClass] = 0;
        Record** tail = &free[sizeClass];
        forEachRecord<Record>(slabs[sizeClass], [&](Record* record) {
            empty(record);
            record->*next = nullptr;
            *tail = record;
            tail = &(record->*next);
            ++freeCount[sizeClass];
        });
    }
}

void freeSlabs(SpaceData::stuRecordSlab*& slab)
{
    while (slab) {
        SpaceData::stuRecordSlab* next = slab->pNext;
        std::free(slab);
        slab = next;
    }
}
} // namespace

bool SpaceData::reserveRecords(const size_t (&buckets)[c_uiPrivateClasses], const size_t (&blocks)[c_uiPublicClasses],
                               size_t levels, size_t items)
{
    for (uint32_t sizeClass = 0; sizeClass < c_uiPrivateClasses; ++sizeClass) {
        if (m_freePrivateCount[sizeClass] >= buckets[sizeClass])
            continue;
        stuRecordSlab* slab = addSlab(m_pPrivateSlabs[sizeClass], m_privateCount[sizeClass],
                                      buckets[sizeClass] - m_freePrivateCount[sizeClass], bucketBytes(sizeClass));
        if (!slab)
            return false;
        // Backwards, so that the free list hands the slab out in its order.
        for (size_t i = slab->uiCount; i-- > 0;) {
            auto* bucket = recordOf<stuPrivateData>(slab, i);
            bucket->ucCapacity = uint8_t(slotsOfClass(sizeClass));
            DelPrivate(bucket);
        }
    }
    for (uint32_t sizeClass = 0; sizeClass < c_uiPublicClasses; ++sizeClass) {
        if (m_freePublicCount[sizeClass] >= blocks[sizeClass])
            continue;
        stuRecordSlab* slab = addSlab(m_pPublicSlabs[sizeClass], m_publicCount[sizeClass],
                                      blocks[sizeClass] - m_freePublicCount[sizeClass], publicBlockBytes(sizeClass));
        if (!slab)
            return false;
        for (size_t i = slab->uiCount; i-- > 0;) {
            auto* block = recordOf<stuPublicData>(slab, i);
            block->ucCapacity = uint8_t(publicSlotsOfClass(sizeClass));
            std::memcpy(block->units, m_publicTemplate, block->ucCapacity * sizeof(stuPubUnit));
            DelPublic(block);
        }
    }
    while (m_freeLevelCount < levels) {
        auto* level = static_cast<stuSearchSpaceUnit*>(std::calloc(1, sizeof(stuSearchSpaceUnit)));
        if (!level)
            return false;
        level->pNextAll = m_searchSpace.pNextAll;
        m_searchSpace.pNextAll = level;
        level->pNextFree = m_searchSpace.pNextFree;
        m_searchSpace.pNextFree = level;
        ++m_freeLevelCount;
    }
    while (m_freeDiGuiCount < items) {
        auto* item = static_cast<stuDiGui*>(std::calloc(1, sizeof(stuDiGui)));
        if (!item)
            return false;
        item->pNextAll = m_pDiGuiHead;
        m_pDiGuiHead = item;
        DelDiGui(item);
    }
    return true;
}

// The free lists below run in the order of the lists of all records, so that
// the records are handed out again in that order.

void SpaceData::DelAllPrivate()
{
    refillFreeLists(m_pPrivateSlabs, m_pPrivateFree, m_freePrivateCount, &stuPrivateData::pNextFreeBucket,
                    emptyBucket);
}

void SpaceData::DelAllPublic()
{
    refillFreeLists(m_pPublicSlabs, m_pPublicFree, m_freePublicCount, &stuPublicData::pNextFreeBlock,
                    emptyPublicBlock);
}

void SpaceData::DelAllDiGui()
{
    m_pDiGuiFree = nullptr;
    m_freeDiGuiCount = 0;
    for (stuDiGui* item = m_pDiGuiHead; item; item = item->pNextAll) {
        DelDiGui(item);
        item->pNext = item->pNextAll;
    }
    m_pDiGuiFree = m_pDiGuiHead;
}

void SpaceData::DelAllSearchSpace()
{
    m_freeLevelCount = 0;
    for (stuSearchSpaceUnit* level = m_searchSpace.pNextAll; level; level = level->pNextAll) {
        stuSearchSpaceUnit* next = level->pNextAll;
        std::memset(static_cast<void*>(level), 0, sizeof(stuSearchSpaceUnit));
        level->pNextAll = next;
        level->pNextFree = next;
        ++m_freeLevelCount;
    }
    stuSearchSpaceUnit* all = m_searchSpace.pNextAll;
    std::memset(static_cast<void*>(&m_searchSpace), 0, sizeof(m_searchSpace));
    m_searchSpace.pNextAll = all;
    m_searchSpace.pNextFree = all;
    m_pCurSearchSpace = &m_searchSpace;
}

namespace
{
// Frees every record of a chain of all records and empties both list heads.
template <typename Record>
void freeAll(Record*& head, Record*& freeHead, size_t& freeCount)
{
    while (head) {
        Record* next = head->pNextAll;
        std::free(head);
        head = next;
    }
    freeHead = nullptr;
    freeCount = 0;
}
} // namespace

void SpaceData::FreeAllPrivate()
{
    for (uint32_t sizeClass = 0; sizeClass < c_uiPrivateClasses; ++sizeClass) {
        freeSlabs(m_pPrivateSlabs[sizeClass]);
        m_pPrivateFree[sizeClass] = nullptr;
        m_freePrivateCount[sizeClass] = 0;
        m_privateCount[sizeClass] = 0;
    }
}

void SpaceData::FreeAllPublic()
{
    for (uint32_t sizeClass = 0; sizeClass < c_uiPublicClasses; ++sizeClass) {
        freeSlabs(m_pPublicSlabs[sizeClass]);
        m_pPublicFree[sizeClass] = nullptr;
        m_freePublicCount[sizeClass] = 0;
        m_publicCount[sizeClass] = 0;
    }
}

void SpaceData::FreeAllDiGui()
{
    freeAll(m_pDiGuiHead, m_pDiGuiFree, m_freeDiGuiCount);
}

void SpaceData::FreeAllSearchSpace()
{
    stuSearchSpaceUnit* unusedFree = nullptr;
    freeAll(m_searchSpace.pNextAll, unusedFree, m_freeLevelCount);
    std::memset(static_cast<void*>(&m_searchSpace), 0, sizeof(m_searchSpace));
    m_pCurSearchSpace = &m_searchSpace;
}

// ---------------------------------------------------------------- record pools

bool SpaceData::NewPrivate(stuPrivateData*& bucket, uint32_t sizeClass)
{
    size_t buckets[c_uiPrivateClasses] = {};
    buckets[sizeClass] = 1;
    if (!m_pPrivateFree[sizeClass] && !reserveRecords(buckets, kNoBlocks, 0, 0)) {
        bucket = nullptr;
        return false;
    }
    bucket = m_pPrivateFree[sizeClass];
    m_pPrivateFree[sizeClass] = bucket->pNextFreeBucket;
    bucket->pNextFreeBucket = nullptr;
    bucket->uiMask = 0;
    --m_freePrivateCount[sizeClass];
    return true;
}

bool SpaceData::NewPublic(stuPublicData*& block, uint32_t sizeClass)
{
    size_t blocks[c_uiPublicClasses] = {};
    blocks[sizeClass] = 1;
    if (!m_pPublicFree[sizeClass] && !reserveRecords(kNoBuckets, blocks, 0, 0)) {
        block = nullptr;
        return false;
    }
    block = m_pPublicFree[sizeClass];
    m_pPublicFree[sizeClass] = block->pNextFreeBlock;
    block->pNextFreeBlock = nullptr;
    block->setFreeUnit(&block->units[0]);
    --m_freePublicCount[sizeClass];
    return true;
}

bool SpaceData::NewSearchSpace(stuSearchSpaceUnit*& level)
{
    if (!m_searchSpace.pNextFree && !reserveRecords(kNoBuckets, kNoBlocks, 1, 0)) {
        level = nullptr;
        return false;
    }
    level = m_searchSpace.pNextFree;
    m_searchSpace.pNextFree = level->pNextFree;
    level->pNextFree = nullptr;
    --m_freeLevelCount;
    return true;
}

bool SpaceData::NewDiGui(stuDiGui*& item)
{
    if (!m_pDiGuiFree && !reserveRecords(kNoBuckets, kNoBlocks, 0, 1)) {
        item = nullptr;
        return false;
    }
    item = m_pDiGuiFree;
    m_pDiGuiFree = item->pNext;
    item->pNext = nullptr;
    --m_freeDiGuiCount;
    return true;
}

bool SpaceData::NewDiGuiMultiThread(stuDiGui*& item)
{
    item = static_cast<stuDiGui*>(std::calloc(1, sizeof(stuDiGui)));
    return item != nullptr;
}

void SpaceData::DelPrivate(stuPrivateData* bucket)
{
    emptyBucket(bucket);
    const uint32_t sizeClass = classOf(bucket);
    bucket->pNextFreeBucket = m_pPrivateFree[sizeClass];
    m_pPrivateFree[sizeClass] = bucket;
    ++m_freePrivateCount[sizeClass];
}

void SpaceData::DelPublic(stuPublicData* block)
{
    emptyPublicBlock(block);
    const uint32_t sizeClass = classOf(block);
    block->pNextFreeBlock = m_pPublicFree[sizeClass];
    m_pPublicFree[sizeClass] = block;
    ++m_freePublicCount[sizeClass];
}

void SpaceData::DelDiGui(stuDiGui* item)
{
    item->pReserved = nullptr;
    item->pSearchSpace = nullptr;
    item->pPrivate = nullptr;
    item->pGraphUnit = nullptr;
    item->pNext = m_pDiGuiFree;
    m_pDiGuiFree = item;
    ++m_freeDiGuiCount;
}
