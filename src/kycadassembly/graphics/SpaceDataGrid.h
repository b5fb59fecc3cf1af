#pragma once
// What the files of SpaceData share about where its records sit: from a slot
// back to the block, bucket or data block that holds it, the free chain of a
// block's slots, the size classes of the private buckets (4 << class slots)
// and of the public blocks (1 << class slots), and the pane range a box
// covers on a level. Private to graphics/.
// Invariants: a slot's index (a data block unit's uiIndex, a public slot's
// index(), a privately filed unit's ucPrivateSlot) is its index in its
// block's array (blockOf steps back by it), and a bucket's ucCapacity or a
// public block's ucCapacity is the slot count of its class.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "SpaceData.h"

namespace KySpaceDataGrid
{
constexpr uint32_t kFullMask = 0xFFFFFFFFu;

template <typename Slot>
uint32_t slotIndex(const Slot* slot)
{
    return slot->uiIndex;
}

inline uint32_t slotIndex(const SpaceData::stuPubUnit* slot)
{
    return slot->index();
}

template <typename Block, typename Slot>
Block* blockOf(Slot* slot, uint32_t index, size_t slotsOffset)
{
    // Slots sit in their block's array at their index: step back to slot 0,
    // then to the block's start.
    return reinterpret_cast<Block*>(reinterpret_cast<char*>(slot - index) - slotsOffset);
}

template <typename Block, typename Slot>
Block* blockOf(Slot* slot, size_t slotsOffset)
{
    return blockOf<Block>(slot, slotIndex(slot), slotsOffset);
}

inline SpaceData::stuData* dataBlockOf(SpaceData::stuGraphUnit* unit)
{
    return blockOf<SpaceData::stuData>(unit, offsetof(SpaceData::stuData, units));
}

// The bucket of a private slot, whose unit keeps its index (ucPrivateSlot).
inline SpaceData::stuPrivateData* bucketOf(SpaceData::stuPriUnit* slot, uint32_t index)
{
    return blockOf<SpaceData::stuPrivateData>(slot, index, offsetof(SpaceData::stuPrivateData, units));
}

// Files the unit in the bucket's free slot `slot`, already taken off the
// bucket's free chain and holding the unit.
inline void fileInSlot(SpaceData::stuGraphUnit* unit, SpaceData::stuPrivateData* bucket,
                       SpaceData::stuPriUnit* slot)
{
    const auto index = uint32_t(slot - bucket->units);
    unit->ucPrivateSlot = uint8_t(index);
    bucket->uiMask |= 1u << index;
    unit->pSearchLink = slot;
}

inline SpaceData::stuPublicData* publicBlockOf(SpaceData::stuPubUnit* slot)
{
    return blockOf<SpaceData::stuPublicData>(slot, offsetof(SpaceData::stuPublicData, units));
}

template <typename Slot>
void chainSlots(Slot* slots, size_t count)
{
    for (size_t i = 0; i + 1 < count; ++i)
        slots[i].pNextFree = &slots[i + 1];
    slots[count - 1].pNextFree = nullptr;
}

template <typename Slot, size_t Count>
void chainSlots(Slot (&slots)[Count])
{
    chainSlots(&slots[0], Count);
}

// The smallest of `classes` size classes, of `firstSlots` << class slots,
// that holds `units` (the largest when none does).
inline uint32_t classOfSlots(uint32_t units, uint32_t firstSlots, uint32_t classes)
{
    uint32_t sizeClass = 0;
    while ((firstSlots << sizeClass) < units && sizeClass + 1 < classes)
        ++sizeClass;
    return sizeClass;
}

// Slots of a private bucket of the class, and the class that holds `units`.
// Buckets start at 4 slots: a bucket grows by moving its units and relinking
// each of them, and smaller classes would cost filing more moves than the
// memory they save is worth.
inline uint32_t slotsOfClass(uint32_t sizeClass)
{
    return 4u << sizeClass;
}

inline uint32_t classHolding(uint32_t units)
{
    return classOfSlots(units, 4, SpaceData::c_uiPrivateClasses);
}

// The same for public blocks.
inline uint32_t publicSlotsOfClass(uint32_t sizeClass)
{
    return 1u << sizeClass;
}

inline uint32_t publicClassHolding(uint32_t units)
{
    return classOfSlots(units, 1, SpaceData::c_uiPublicClasses);
}

inline uint32_t classOf(const SpaceData::stuPrivateData* bucket)
{
    return classHolding(bucket->ucCapacity);
}

// The mask of a bucket whose slots are all taken.
inline uint32_t fullMaskOf(const SpaceData::stuPrivateData* bucket)
{
    return bucket->ucCapacity >= 32 ? kFullMask : (1u << bucket->ucCapacity) - 1;
}

inline size_t bucketBytes(uint32_t sizeClass)
{
    return offsetof(SpaceData::stuPrivateData, units) + slotsOfClass(sizeClass) * sizeof(SpaceData::stuPriUnit);
}

inline uint32_t classOf(const SpaceData::stuPublicData* block)
{
    return publicClassHolding(block->ucCapacity);
}

inline size_t publicBlockBytes(uint32_t sizeClass)
{
    return offsetof(SpaceData::stuPublicData, units) + publicSlotsOfClass(sizeClass) * sizeof(SpaceData::stuPubUnit);
}

// A block holding c_uiPublicSlots units takes no more; any other is open.
inline bool isOpen(const SpaceData::stuPublicData* block)
{
    return block->uiMask != SpaceData::c_uiPublicFullMask;
}

// A bucket with no unit in any pane, its slots chained free.
inline void emptyBucket(SpaceData::stuPrivateData* bucket)
{
    chainSlots(bucket->units, bucket->ucCapacity);
    bucket->pPane = nullptr;
    bucket->uiMask = 0;
    bucket->setFreeUnit(&bucket->units[0]);
}

// A public block listed in no pane, its slots chained free.
inline void emptyPublicBlock(SpaceData::stuPublicData* block)
{
    for (uint32_t i = 0; i < block->ucCapacity; ++i) {
        block->units[i].pGraphUnit = nullptr;
        block->units[i].setNextOfGraphUnit(nullptr);
    }
    chainSlots(block->units, block->ucCapacity);
    block->pNext = block->pNextFree = nullptr;
    block->ppPrev = block->ppPrevFree = nullptr;
    block->uiMask = 0;
    block->setFreeUnit(&block->units[0]);
}

// The links of a pane's list of public blocks (pNext, ppPrev) or of its open
// chain (pNextFree, ppPrevFree): a block goes in at the head, leaves from
// anywhere, or hands its place to another.
template <SpaceData::stuPublicData* SpaceData::stuPublicData::*Next,
          SpaceData::stuPublicData** SpaceData::stuPublicData::*Prev>
struct PublicLinks
{
    static void push(SpaceData::stuPublicData* block, SpaceData::stuPublicData*& head)
    {
        block->*Next = head;
        if (head)
            head->*Prev = &(block->*Next);
        block->*Prev = &head;
        head = block;
    }

    static void unlink(SpaceData::stuPublicData* block)
    {
        *(block->*Prev) = block->*Next;
        if (block->*Next)
            (block->*Next)->*Prev = block->*Prev;
        block->*Next = nullptr;
    }

    static void replace(SpaceData::stuPublicData* from, SpaceData::stuPublicData* to)
    {
        to->*Next = from->*Next;
        to->*Prev = from->*Prev;
        *(to->*Prev) = to;
        if (to->*Next)
            (to->*Next)->*Prev = &(to->*Next);
    }
};
using ListedLinks = PublicLinks<&SpaceData::stuPublicData::pNext, &SpaceData::stuPublicData::ppPrev>;
using OpenLinks = PublicLinks<&SpaceData::stuPublicData::pNextFree, &SpaceData::stuPublicData::ppPrevFree>;

// The pane range of a box on a level, with the box clamped to the level
// first; an edge on a pane border counts in both panes.
template <typename T>
void paneRange(T x1, T y1, T x2, T y2, const SpaceData::stuSearchSpaceUnit& level, uint32_t& firstRow,
               uint32_t& firstColumn, uint32_t& lastRow, uint32_t& lastColumn)
{
    auto clamp = [](T value, uint32_t low, uint32_t high) {
        if (!(value > T(low)))
            return low;
        if (!(value < T(high)))
            return high;
        return uint32_t(value);
    };
    const uint32_t cx1 = clamp(x1, level.uiX1, level.uiX2);
    const uint32_t cx2 = clamp(x2, level.uiX1, level.uiX2);
    const uint32_t cy1 = clamp(y1, level.uiY1, level.uiY2);
    const uint32_t cy2 = clamp(y2, level.uiY1, level.uiY2);
    const uint32_t shift = level.uiByteNum;
    firstColumn = cx1 > level.uiX1 ? (cx1 - level.uiX1 - 1) >> shift : 0;
    lastColumn = cx2 < level.uiX2 ? (cx2 - level.uiX1) >> shift : 7;
    firstRow = cy1 > level.uiY1 ? (cy1 - level.uiY1 - 1) >> shift : 0;
    lastRow = cy2 < level.uiY2 ? (cy2 - level.uiY1) >> shift : 7;
}

inline bool isFinite4(double a, double b, double c, double d)
{
    return std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d);
}
} // namespace KySpaceDataGrid
