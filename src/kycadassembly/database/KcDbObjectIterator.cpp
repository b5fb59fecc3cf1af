/*
 * Walks a list of object ids forwards or backwards, with the list's end meaning done. Stepping can
 * skip ids whose objects fail to open or are erased, by opening each one briefly for read.
 * KcDbObjectIterator passes each call to its Imp, which it deletes, and answers done, null or zero
 * when it has none.
 */
#include "KcDbObjectIterator.h"

#include <iterator>

#include "KcDbObjectPointer.h"
#include "KcRxClass.h"

KCRX_DEFINE_MEMBERS(KcDbObjectIterator, "KcRxObject", nullptr, true)

namespace
{
// True when the id opens for read and its object is not erased; the object is
// closed again.
bool opensUnerased(const KcDbObjectId& id)
{
    KcDbObject* object = nullptr;
    // An id that fails to open counts like an erased one, so a skipping step passes over it.
    if (Ky::kcdbOpenKcDbObject(object, id, KcDb::kForRead, false) != Kcad::eOk || !object)
        return false;
    const bool erased = object->isErased();
    object->close();
    return !erased;
}
} // namespace

// The Imp only points at the list: its destructor is defaulted and does not delete it.
KcDbObjectIteratorImp::KcDbObjectIteratorImp(std::list<KcDbObjectId>* ids) : m_ids(ids)
{
    if (m_ids)
        m_position = m_ids->begin();
}

KcDbObjectIteratorImp::~KcDbObjectIteratorImp() = default;

void KcDbObjectIteratorImp::start(bool fromEnd)
{
    if (!m_ids)
        return;
    // start(true) goes to the last id, or to the end (done) when the list is empty.
    m_position = fromEnd && !m_ids->empty() ? std::prev(m_ids->end()) : (fromEnd ? m_ids->end() : m_ids->begin());
}

bool KcDbObjectIteratorImp::done() const
{
    return !m_ids || m_position == m_ids->end();
}

KcDbObjectId KcDbObjectIteratorImp::objectId() const
{
    return done() ? KcDbObjectId::kNull : *m_position;
}

void KcDbObjectIteratorImp::move(bool backwards)
{
    if (m_ids->empty())
        return;
    // Forward from the last id and backward from the first both reach the end. From the end, a
    // move wraps to the first id (forward) or the last (backward).
    if (m_position == m_ids->end())
        m_position = backwards ? std::prev(m_ids->end()) : m_ids->begin();
    else if (!backwards)
        ++m_position;
    else if (m_position == m_ids->begin())
        m_position = m_ids->end();
    else
        --m_position;
}

void KcDbObjectIteratorImp::step(bool backwards, bool skipErased)
{
    if (!m_ids)
        return;
    move(backwards);
    if (!skipErased)
        return;
    // The loop stops at an unerased object or at the end, and every walk in either direction
    // reaches the end.
    while (m_position != m_ids->end() && !opensUnerased(*m_position))
        move(backwards);
}

void KcDbObjectIteratorImp::setPosition(const KcDbObjectId& id)
{
    if (!m_ids || id.isNull())
        return;
    m_position = m_ids->begin();
    // An id not in the list leaves the position at the end, so done is true.
    while (m_position != m_ids->end() && *m_position != id)
        ++m_position;
}

KcDbObjectId KcDbObjectIteratorImp::at(int32_t index) const
{
    if (!m_ids || index < 0)
        return KcDbObjectId::kNull;
    // Index 2 takes the third id by a linear walk. An index past the end gives null.
    for (const KcDbObjectId& id : *m_ids)
        if (index-- == 0)
            return id;
    return KcDbObjectId::kNull;
}

int32_t KcDbObjectIteratorImp::count() const
{
    return m_ids ? int32_t(m_ids->size()) : 0;
}

KcDbObjectIterator::KcDbObjectIterator(KcDbObjectIteratorImp* imp) : m_pImp(imp) {}

KcDbObjectIterator::~KcDbObjectIterator()
{
    delete m_pImp;
}

void KcDbObjectIterator::start(bool fromEnd)
{
    if (m_pImp)
        m_pImp->start(fromEnd);
}

bool KcDbObjectIterator::done() const
{
    return !m_pImp || m_pImp->done();
}

KcDbObjectId KcDbObjectIterator::objectId() const
{
    return m_pImp ? m_pImp->objectId() : KcDbObjectId::kNull;
}

void KcDbObjectIterator::step(bool backwards, bool skipErased)
{
    if (m_pImp)
        m_pImp->step(backwards, skipErased);
}

void KcDbObjectIterator::setPosition(const KcDbObjectId& id)
{
    if (m_pImp)
        m_pImp->setPosition(id);
}

KcDbObjectId KcDbObjectIterator::at(int32_t index) const
{
    return m_pImp ? m_pImp->at(index) : KcDbObjectId::kNull;
}

int32_t KcDbObjectIterator::count() const
{
    return m_pImp ? m_pImp->count() : 0;
}
