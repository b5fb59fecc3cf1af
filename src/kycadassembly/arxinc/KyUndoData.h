#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "KyExport.h"
#include "KyUndo.h"

// The unit store of the undo recorder and of the redo holder: oldest unit at
// the front, newest at the back. Only the number of command marks bounds it;
// pushing a mark past the limit evicts the oldest units up to and including
// the oldest mark(s).
// thread: the database's thread. Not copied: the units are owned.
class KYCAD_API KyUndoData
{
public:
    using Unit = KyUndo::stuUdUnit;

    KyUndoData(int32_t unitLimit, int32_t groupSize, bool limitByCommandMarks, int32_t commandMarkLimit);
    virtual ~KyUndoData();
    KyUndoData(const KyUndoData&) = delete;
    KyUndoData& operator=(const KyUndoData&) = delete;

    // Spill hooks of a unit-count limit; no store is built with one, so they
    // do nothing.
    virtual void BeginSpill() {}
    virtual void SpillUnit(Unit*) {}
    virtual void EndSpill() {}
    // Asked for more units when the queue runs empty; nothing is ever stored
    // outside the queue.
    virtual bool Load() { return false; }
    virtual void OnClear() {}
    virtual bool StorageEmpty() const { return true; }

    // Takes ownership of `unit`.
    void PushUnit(Unit* unit);
    // The newest unit (after asking to load when empty), or null.
    // lifetime: until the store changes.
    Unit* Newest();
    // Removes the newest unit and releases it.
    void PopNewest();
    // The newest command mark, or null.
    const Unit* NewestMark() const;
    bool IsEmpty() const { return m_units.empty() && StorageEmpty(); }
    // Releases every unit.
    void Clear();
    int32_t CommandMarkCount() const { return m_markCount; }
    // Oldest first. lifetime: until the store changes.
    const std::deque<Unit*>& Units() const { return m_units; }

    // A unit allocated with the C allocator; owns `image` (released when no
    // unit can be made, then null is returned).
    static Unit* NewUnit(int32_t kind, const KcDbObjectId& id, KcRxClass* cls, resbuf* image, KyIdList* list);
    static void ReleaseUnit(Unit* unit);

private:
    std::deque<Unit*> m_units;
    int32_t m_unitLimit;
    int32_t m_groupSize;
    bool m_limitByCommandMarks;
    int32_t m_markCount = 0;
    int32_t m_markLimit;
};

// The undo recorder's store: memory only.
class KYCAD_API KyUndoDataTempMem : public KyUndoData
{
public:
    using KyUndoData::KyUndoData;
};

// The redo holder's store. Its spill-file list stays empty: spilling only
// happens under a unit-count limit, which is not used.
class KYCAD_API KyUndoDataTempFile : public KyUndoData
{
public:
    using KyUndoData::KyUndoData;
    bool StorageEmpty() const override { return m_spillFiles.empty(); }

private:
    std::vector<std::string> m_spillFiles;
    std::vector<Unit*>* m_spilled = nullptr;
};
