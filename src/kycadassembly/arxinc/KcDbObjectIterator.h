#pragma once

#include <cstdint>
#include <list>

#include "KcDbObjectId.h"
#include "KcRxObject.h"
#include "KyExport.h"

// The iterator's position over a list of ids it does not own. The list's end
// is its head node: "past either end".
class KYCAD_API KcDbObjectIteratorImp
{
public:
    // Positioned on the first id. lifetime of `ids`: longer than the iterator.
    explicit KcDbObjectIteratorImp(std::list<KcDbObjectId>* ids);
    virtual ~KcDbObjectIteratorImp();
    KcDbObjectIteratorImp(const KcDbObjectIteratorImp&) = default;
    KcDbObjectIteratorImp& operator=(const KcDbObjectIteratorImp&) = default;

    void start(bool fromEnd);
    bool done() const;
    KcDbObjectId objectId() const;
    void step(bool backwards, bool skipErased);
    void setPosition(const KcDbObjectId& id);
    KcDbObjectId at(int32_t index) const;
    int32_t count() const;

private:
    // One node on, or back; from the head node forward is the first id and
    // backwards the last.
    void move(bool backwards);

    std::list<KcDbObjectId>* m_ids;
    std::list<KcDbObjectId>::iterator m_position;
};

// Walks a list of ids, such as the attributes a block reference hands out.
// Not registered when the engine starts: until a host calls rxInit, desc is
// null and cast answers null. thread: the database's thread.
class KYCAD_API KcDbObjectIterator : public KcRxObject
{
    KCRX_DECLARE_MEMBERS(KcDbObjectIterator);

public:
    // An iterator without a list: done, no ids.
    KcDbObjectIterator() = default;
    // Takes ownership of `imp` (never of its list).
    explicit KcDbObjectIterator(KcDbObjectIteratorImp* imp);
    ~KcDbObjectIterator() override;
    KcDbObjectIterator(const KcDbObjectIterator&) = delete;
    KcDbObjectIterator& operator=(const KcDbObjectIterator&) = delete;

    // The first id, or the last with `fromEnd`.
    void start(bool fromEnd = false);
    // The position is past either end.
    bool done() const;
    // The id at the position; null past the ends.
    KcDbObjectId objectId() const;
    // One id on, or back; with `skipErased` further on in the same direction
    // past every id that does not open for read or whose object is erased.
    void step(bool backwards = false, bool skipErased = true);
    // The first node holding the id, or past the end; a null id changes nothing.
    void setPosition(const KcDbObjectId& id);
    // The index-th id from the first, or null.
    KcDbObjectId at(int32_t index) const;
    int32_t count() const;

private:
    KcDbObjectIteratorImp* m_pImp = nullptr;
};
