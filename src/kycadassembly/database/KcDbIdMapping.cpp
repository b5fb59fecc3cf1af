/*
 * Keeps a map from source object ids to KcDbIdPair entries, along with an origin and a destination
 * database and a set of ids marked for a last replacement pass. Callers fill the map with assign,
 * read it with compute or getValue, and adjust it with change and del. KcDbIdMappingIter walks the
 * same map in place. All of this state lives in the KcDbImpIdMapping that the mapping owns. When a
 * mapping with a destination set is destroyed, each mapped non-null value goes through
 * KyReferencePass::translate, with filer.replaceId run against this mapping.
 */
#include "KcDbIdMapping.h"

#include "KcDbDatabase.h"
#include "KcDbDwgFilerImplement.h"
#include "KcRxClass.h"
#include "KyUndo.h"
#include "database/KcDbImpIdMapping.h"
#include "database/KyReferencePass.h"

namespace
{
KcRxObject* newIdMapping()
{
    return new KcDbIdMapping();
}
} // namespace

KCRX_DEFINE_MEMBERS(KcDbIdMapping, "KcRxObject", &newIdMapping, true)

KcDbIdPair::KcDbIdPair(const KcDbObjectId& key, const KcDbObjectId& value, bool isCloned, bool isPrimary,
                       bool isOwnerXlated)
    : m_key(key), m_value(value), m_isCloned(isCloned), m_isPrimary(isPrimary), m_isOwnerXlated(isOwnerXlated)
{
}

KcDbIdPair::~KcDbIdPair() = default;

KcDbIdMapping::KcDbIdMapping() : m_pImp(new KcDbImpIdMapping()) {}

KcDbIdMapping::~KcDbIdMapping()
{
    // Nothing is translated when no destination database was ever set.
    if (KcDbDatabase* destination = m_pImp->destination) {
        // The noUndo guard, built on the destination's undo controller, stays alive for the whole
        // translation loop.
        const CNoRecordUndoManager noUndo(destination->undoController());
        for (const auto& entry : m_pImp->pairs) {
            // An entry with a null value has no copy to translate, so it is passed over.
            if (entry.second.value().isNull())
                continue;
            KyReferencePass::translate(entry.second.value(),
                                       [this](KcDbDwgFilerImplement& filer) { return filer.replaceId(*this); });
        }
    }
    // The state is deleted only after translation, because replaceId reads this mapping's pairs
    // through *this.
    delete m_pImp;
}

Kcad::ErrorStatus KcDbIdMapping::assign(const KcDbIdPair& pair)
{
    // emplace never overwrites an entry. After assign(k→a) gives eOk, assign(k→b) gives
    // eInvalidInput and getValue(k) still returns a.
    return m_pImp->pairs.emplace(pair.key(), pair).second ? Kcad::eOk : Kcad::eInvalidInput;
}

bool KcDbIdMapping::compute(KcDbIdPair& pair) const
{
    // Only pair.key() is read from the argument. On a hit the whole stored pair, flags included,
    // overwrites it; on a miss the argument is left untouched and false is returned.
    const auto found = m_pImp->pairs.find(pair.key());
    if (found == m_pImp->pairs.end())
        return false;
    pair = found->second;
    return true;
}

bool KcDbIdMapping::change(const KcDbIdPair& pair)
{
    // Only replaces an entry that already exists. An unknown key adds nothing and gives false, so
    // new entries must go through assign.
    const auto found = m_pImp->pairs.find(pair.key());
    if (found == m_pImp->pairs.end())
        return false;
    found->second = pair;
    return true;
}

bool KcDbIdMapping::del(KcDbObjectId key)
{
    // std::map::erase returns the count removed, 0 or 1, so false means the key was absent.
    return m_pImp->pairs.erase(key) != 0;
}

KcDbObjectId KcDbIdMapping::getValue(KcDbObjectId key) const
{
    const auto found = m_pImp->pairs.find(key);
    // A missing key and a key mapped to a null value both give kNull; use compute to tell the two
    // apart.
    return found == m_pImp->pairs.end() ? KcDbObjectId::kNull : found->second.value();
}

Kcad::ErrorStatus KcDbIdMapping::copyFrom(const KcRxObject*)
{
    // A mapping cannot be copied through copyFrom; every call answers eNotApplicable.
    return Kcad::eNotApplicable;
}

KcDb::DeepCloneType KcDbIdMapping::deepCloneContext() const
{
    // Returns the field held in the imp, which starts as kDcCopy.
    return m_pImp->deepCloneContext;
}

KcDb::DuplicateRecordCloning KcDbIdMapping::duplicateRecordCloning() const
{
    return m_pImp->duplicateRecordCloning;
}

Kcad::ErrorStatus KcDbIdMapping::destDb(KcDbDatabase*& database) const
{
    // Always answers eOk; database comes back null while no destination has been set.
    database = m_pImp->destination;
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbIdMapping::origDb(KcDbDatabase*& database) const
{
    database = m_pImp->origin;
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbIdMapping::setDestDb(KcDbDatabase* database)
{
    m_pImp->destination = database;
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbIdMapping::setOrigDb(KcDbDatabase* database)
{
    m_pImp->origin = database;
    return Kcad::eOk;
}

bool KcDbIdMapping::isSameDatabse() const
{
    // Compares the pointers only, so two unset databases, both null, also count as the same.
    return m_pImp->origin == m_pImp->destination;
}

void KcDbIdMapping::addNeedLastReplaceId(const KcDbObjectId& id)
{
    // The ids go into a std::set, so an id added twice is kept once and getNeedLastReplaceId lists
    // the ids in id order.
    m_pImp->lastReplaceIds.insert(id);
}

const std::set<KcDbObjectId>& KcDbIdMapping::getNeedLastReplaceId() const
{
    return m_pImp->lastReplaceIds;
}
