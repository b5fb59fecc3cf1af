// The free lists of the grid's records: private buckets by size class, public
// blocks, levels and the work items of a filing. reserveRecords allocates
// records onto the lists ahead of a filing; New<Record> takes one, Del<Record>
// gives one back; DelAll<Record> puts every record back on its list (ReSet)
// and FreeAll<Record> frees them (the destructor).
// Invariants: a record is on the list of all records (pNextAll) for its whole
// life and on the free list only while unused; the free counts match the free
// lists, which reserveForFiling relies on; DelAll rebuilds each free list in
// the order of the list of all records, so records are handed out again in
// that order. The store's core, which files units with these records, is in
// SpaceData.cpp.
#include <cstdlib>
#include <cstring>

#include "SpaceData.h"
#include "SpaceDataGrid.h"

namespace
{
using KySpaceDataGrid::bucketBytes;
using KySpaceDataGrid::chainSlots;
using KySpaceDataGrid::classOf;
using KySpaceDataGrid::emptyBucket;
using KySpaceDataGrid::slotsOfClass;

// No buckets, for the reservations of the other records.
constexpr size_t kNoBuckets[SpaceData::c_uiPrivateClasses] = {};
} // namespace

bool SpaceData::reserveRecords(const size_t (&buckets)[c_uiPrivateClasses], size_t blocks, size_t levels,
                               size_t items)
{
    for (uint32_t sizeClass = 0; sizeClass < c_uiPrivateClasses; ++sizeClass) {
        while (m_freePrivateCount[sizeClass] < buckets[sizeClass]) {
            auto* bucket = static_cast<stuPrivateData*>(std::calloc(1, bucketBytes(sizeClass)));
            if (!bucket)
                return false;
            bucket->pNextAll = m_pPrivateHead;
            m_pPrivateHead = bucket;
            bucket->uiCapacity = slotsOfClass(sizeClass);
            std::memcpy(bucket->units, m_privateTemplate, bucket->uiCapacity * sizeof(stuPriUnit));
            DelPrivate(bucket);
        }
    }
    while (m_freePublicCount < blocks) {
        auto* block = static_cast<stuPublicData*>(std::calloc(1, sizeof(stuPublicData)));
        if (!block)
            return false;
        block->pNextAll = m_pPublicHead;
        m_pPublicHead = block;
        std::memcpy(block->units, m_publicTemplate, sizeof(m_publicTemplate));
        DelPublic(block);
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
    // Each class's free list follows the order of the list of all buckets.
    stuPrivateData** tails[c_uiPrivateClasses];
    for (uint32_t sizeClass = 0; sizeClass < c_uiPrivateClasses; ++sizeClass) {
        m_pPrivateFree[sizeClass] = nullptr;
        m_freePrivateCount[sizeClass] = 0;
        tails[sizeClass] = &m_pPrivateFree[sizeClass];
    }
    for (stuPrivateData* bucket = m_pPrivateHead; bucket; bucket = bucket->pNextAll) {
        emptyBucket(bucket);
        const uint32_t sizeClass = classOf(bucket);
        bucket->pNextFreeBucket = nullptr;
        *tails[sizeClass] = bucket;
        tails[sizeClass] = &bucket->pNextFreeBucket;
        ++m_freePrivateCount[sizeClass];
    }
}

void SpaceData::DelAllPublic()
{
    m_pPublicFree = nullptr;
    m_freePublicCount = 0;
    for (stuPublicData* block = m_pPublicHead; block; block = block->pNextAll) {
        DelPublic(block);
        block->pNextFreeBlock = block->pNextAll;
    }
    m_pPublicFree = m_pPublicHead;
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
    for (uint32_t sizeClass = 1; sizeClass < c_uiPrivateClasses; ++sizeClass) {
        m_pPrivateFree[sizeClass] = nullptr;
        m_freePrivateCount[sizeClass] = 0;
    }
    freeAll(m_pPrivateHead, m_pPrivateFree[0], m_freePrivateCount[0]);
}

void SpaceData::FreeAllPublic()
{
    freeAll(m_pPublicHead, m_pPublicFree, m_freePublicCount);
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
    if (!m_pPrivateFree[sizeClass] && !reserveRecords(buckets, 0, 0, 0)) {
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

bool SpaceData::NewPublic(stuPublicData*& block)
{
    if (!m_pPublicFree && !reserveRecords(kNoBuckets, 1, 0, 0)) {
        block = nullptr;
        return false;
    }
    block = m_pPublicFree;
    m_pPublicFree = block->pNextFreeBlock;
    block->pNextFreeBlock = nullptr;
    block->pFreeUnit = &block->units[0];
    --m_freePublicCount;
    return true;
}

bool SpaceData::NewSearchSpace(stuSearchSpaceUnit*& level)
{
    if (!m_searchSpace.pNextFree && !reserveRecords(kNoBuckets, 0, 1, 0)) {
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
    if (!m_pDiGuiFree && !reserveRecords(kNoBuckets, 0, 0, 1)) {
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
    for (stuPubUnit& slot : block->units) {
        slot.pGraphUnit = nullptr;
        slot.pNextOfGraphUnit = nullptr;
    }
    chainSlots(block->units);
    block->pNext = block->pNextFree = block->pPrev = block->pPrevFree = nullptr;
    block->pPane = nullptr;
    block->uiMask = 0;
    block->pFreeUnit = &block->units[0];
    block->pNextFreeBlock = m_pPublicFree;
    m_pPublicFree = block;
    ++m_freePublicCount;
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
