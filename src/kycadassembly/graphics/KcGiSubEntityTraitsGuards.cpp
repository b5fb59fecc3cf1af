// The clip stack of the sub-entity traits and the scoped guards over them.
#include "KcGiSubEntityTraitsGuards.h"

#include "KcGiSubEntityTraitsImp.h"
#include "KyClipPoints.h"
#include "KyFilter.h"

int KcGiSubEntityTraitsImp::pushClipStack(KyFilter* filter)
{
    // New filters go to the front, so index 0 is always the innermost one. The returned depth
    // counts the new filter: the first push returns 1.
    m_clipStack.push_front(filter);
    return int(m_clipStack.size());
}

void KcGiSubEntityTraitsImp::popClipStack()
{
    // Popping an empty stack does nothing, so an extra pop cannot underflow.
    if (!m_clipStack.empty())
        m_clipStack.pop_front();
}

bool KcGiSubEntityTraitsImp::isEntityInClipStack(const KcDbEntity* entity, const KcGeMatrix3d& toWorld) const
{
    // An entity counts as inside only if every non-null filter accepts it. Null entries are
    // skipped, and an empty stack accepts everything.
    for (const KyFilter* filter : m_clipStack) {
        if (filter && !filter->isEntityInside(entity, toWorld, false))
            return false;
    }
    return true;
}

KyClipPoints* KcGiSubEntityTraitsImp::cloneClipPoints(const KcGeMatrix3d& matrix) const
{
    // With no clip points set this returns null. Otherwise the clone has its min and max computed
    // under `matrix`, and the traits' own clip points stay unchanged.
    const KyClipPoints* current = m_displayParam.m_displayParam.pClipPoints;
    if (!current)
        return nullptr;
    KyClipPoints* clone = current->cloneOverlapObject();
    clone->calcInMinMax(matrix);
    return clone;
}

KyFilter* KcGiSubEntityTraitsImp::clipStackAt(size_t index) const
{
    // Out-of-range indices give null rather than failing. Index 0 is the most recently pushed
    // filter.
    return index < m_clipStack.size() ? m_clipStack[index] : nullptr;
}

KcGiSubEntityTraitsImpNoTratisDatabase::KcGiSubEntityTraitsImpNoTratisDatabase(KcGiSubEntityTraitsImp* traits)
    : m_traits(traits), m_saved(traits->m_bUseDatabase)
{
    // While the guard lives, setLayer and setLineType ignore their ids. The destructor restores
    // the saved flag, so nested guards unwind correctly.
    traits->m_bUseDatabase = false;
}

KcGiSubEntityTraitsImpNoTratisDatabase::~KcGiSubEntityTraitsImpNoTratisDatabase()
{
    m_traits->m_bUseDatabase = m_saved;
}

KySetViewPortLinetypeSclae::KySetViewPortLinetypeSclae(KcGiSubEntityTraitsImp* traits, double scale)
    : m_traits(traits), m_saved(traits->m_dViewportLinetypeScale)
{
    // The destructor restores the saved scale.
    traits->m_dViewportLinetypeScale = scale;
}

KySetViewPortLinetypeSclae::~KySetViewPortLinetypeSclae()
{
    // The value found, so that a nested viewport leaves the outer one's scale.
    m_traits->m_dViewportLinetypeScale = m_saved;
}

KySubEntityIdPush::KySubEntityIdPush(KcGiSubEntityTraitsImp* traits, const KcDbObjectId& id) : m_traits(traits)
{
    // Appends the id in its old form. The destructor pops the last id, so guards must end in
    // reverse order of creation to keep the path matching.
    traits->m_displayParam.m_displayParam.subEntityIds.push_back(id.asOldId());
}

KySubEntityIdPush::~KySubEntityIdPush()
{
    std::deque<int64_t>& ids = m_traits->m_displayParam.m_displayParam.subEntityIds;
    // An empty path is left as it is rather than popped.
    if (!ids.empty())
        ids.pop_back();
}

KySetClipPoints::KySetClipPoints(KcGiSubEntityTraitsImp* traits, KyClipPoints* clipPoints)
    : m_traits(traits), m_saved(traits->m_displayParam.m_displayParam.pClipPoints)
{
    // The guard only swaps the pointer. The destructor restores the saved one, and neither pointer
    // is deleted here.
    traits->m_displayParam.m_displayParam.pClipPoints = clipPoints;
}

KySetClipPoints::~KySetClipPoints()
{
    m_traits->m_displayParam.m_displayParam.pClipPoints = m_saved;
}

KySetSubEntitys::KySetSubEntitys(KcGiSubEntityTraitsImp* traits, Ky::KySubEntityIdArray* path)
    : m_traits(traits), m_saved(traits->m_displayParam.m_displayParam.pSubEntityIdArray)
{
    // Like the clip points guard, this swaps the sub-entity path pointer for the guard's lifetime
    // and restores the previous one without deleting either.
    traits->m_displayParam.m_displayParam.pSubEntityIdArray = path;
}

KySetSubEntitys::~KySetSubEntitys()
{
    m_traits->m_displayParam.m_displayParam.pSubEntityIdArray = m_saved;
}
