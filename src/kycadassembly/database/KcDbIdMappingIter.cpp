/*
 * Walks the entries of one KcDbIdMapping in key order. KcDbIdMappingIter forwards every call to a
 * KcDbImpIdMappingIter, which holds a reference to the mapping's pair map and a position in it.
 * The expected loop is start, then getMap and next while done is false. The map is not copied, so
 * the mapping must outlive the iterator.
 */
#include "KcDbIdMapping.h"

#include "KcRxClass.h"
#include "database/KcDbImpIdMapping.h"

KCRX_DEFINE_MEMBERS(KcDbIdMappingIter, "KcRxObject", nullptr, true)

KcDbImpIdMappingIter::KcDbImpIdMappingIter(const KcDbImpIdMapping::PairMap& pairs)
    : m_pairs(pairs), m_position(pairs.begin())
{
}

KcDbImpIdMappingIter::~KcDbImpIdMappingIter() = default;

Kcad::ErrorStatus KcDbImpIdMappingIter::iterateOn(const KcDbIdMapping&)
{
    // The walker stays bound to the map given at construction; the argument is ignored and
    // eNotApplicable is returned.
    return Kcad::eNotApplicable;
}

void KcDbImpIdMappingIter::start()
{
    m_position = m_pairs.begin();
}

bool KcDbImpIdMappingIter::getMap(KcDbIdPair& pair)
{
    if (m_position == m_pairs.end())
        return false;
    // Reads the entry without advancing. At the end the pair is left unchanged and false is
    // returned.
    pair = m_position->second;
    return true;
}

bool KcDbImpIdMappingIter::next()
{
    // Stepping stops at the end, and further calls change nothing. The result is true in every
    // case, so loops must test done.
    if (m_position != m_pairs.end())
        ++m_position;
    return true;
}

bool KcDbImpIdMappingIter::done()
{
    return m_position == m_pairs.end();
}

KcDbIdMappingIter::KcDbIdMappingIter(const KcDbIdMapping& mapping)
    : m_pImp(new KcDbImpIdMappingIter(mapping.getImpIdMapping()->pairs))
{
}

KcDbIdMappingIter::~KcDbIdMappingIter()
{
    delete m_pImp;
}

Kcad::ErrorStatus KcDbIdMappingIter::iterateOn(const KcDbIdMapping& mapping)
{
    return m_pImp->iterateOn(mapping);
}

void KcDbIdMappingIter::start()
{
    m_pImp->start();
}

bool KcDbIdMappingIter::getMap(KcDbIdPair& pair)
{
    return m_pImp->getMap(pair);
}

bool KcDbIdMappingIter::next()
{
    return m_pImp->next();
}

bool KcDbIdMappingIter::done()
{
    return m_pImp->done();
}
