/*
 * Keeps the contents of a block table record and the data written with it. The record owns the
 * list of its entity ids, writes and reads its origin, comments, path name and flags, and adds
 * entities by giving them an owner, a layer and a draw order. It caches the XY extents of what it
 * holds. Entities are reached through iterators from newIterator, and each live iterator raises
 * the record's iterator count, which IsWalked reads. Adding an entity marks the cached box stale,
 * and getGeomExtents refills it only after a walk that was not cut short. A change in
 * KyFontsGeneration::current() also makes the cached box stale.
 */
#include "KcDbBlockTableRecordImp.h"

#include "KcDbAttributeDefinition.h"
#include "KcDbBlockReference.h"
#include "KcDbBlockTable.h"
#include "KcDbBlockTableRecord.h"
#include "KcDbBlockTableRecordIterator.h"
#include "KcDbBlockTableRecordIteratorImp.h"
#include "KcDbDatabase.h"
#include "KcDbDatabaseImp.h"
#include "KcDbDwgFiler.h"
#include "KcDbExternalReferencesDatabaseManager.h"
#include "KcDbEntity.h"
#include "KcDbEntityImp.h"
#include "KcDbLayerTableRecord.h"
#include "ArxData.h"
#include "KyDabebaseSystemVariable.h"
#include "KyFileUtils.h"
#include "KyFontsGeneration.h"
#include "KcRxClass.h"
#include "Ky3d.h"
#include "KyIdList.h"
#include "KyIdListDirectObject.h"
#include "KyNumeric.h"
#include "entities/KyBlockCallPath.h"
#include "KyResbufList.h"

namespace
{
// Boxes reaching beyond this come from broken geometry and would swamp the block's box.
constexpr double kExtentsLimit = 1e19;

// Only X and Y are tested, so a box with a huge Z still counts. For example, a box whose minimum x
// is -2e19 is dropped.
bool isUsableBox(const KcDbExtents& box)
{
    const KcGePoint3d low = box.minPoint();
    const KcGePoint3d high = box.maxPoint();
    return low.x >= -kExtentsLimit && low.y >= -kExtentsLimit && high.x <= kExtentsLimit &&
           high.y <= kExtentsLimit;
}

// Returns an empty literal for an empty variable, so callers never read text() from an empty
// variable.
const char* textOf(const KyStringVariable& text)
{
    return text.isEmpty() ? "" : text.text();
}
} // namespace

// The id list is created here and owned by this object; the destructor deletes it.
KcDbBlockTableRecordImp::KcDbBlockTableRecordImp(KcDbBlockTableRecord* owner)
    : KcDbSymbolTableRecordImp(owner), m_entities(new KyIdList())
{
}

KcDbBlockTableRecordImp::~KcDbBlockTableRecordImp()
{
    delete m_entities;
}

// The order origin, comments, path name, flags must match dwgInFields field for field. The flags
// go out as one signed byte.
Kcad::ErrorStatus KcDbBlockTableRecordImp::dwgOutFields(KcDbDwgFiler* filer) const
{
    filer->writePoint3d(m_origin);
    filer->writeStringVar(m_comments);
    filer->writeStringVar(m_pathName);
    filer->writeInt8(int8_t(m_flags));
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbBlockTableRecordImp::dwgInFields(KcDbDwgFiler* filer)
{
    Kcad::ErrorStatus status = filer->readPoint3d(&m_origin);
    if (status == Kcad::eOk)
        status = filer->readStringVar(m_comments);
    if (status == Kcad::eOk)
        status = filer->readStringVar(m_pathName);
    // Starts from the current flags, so if an earlier read fails the assignment below leaves
    // m_flags as it was.
    int8_t flags = int8_t(m_flags);
    if (status == Kcad::eOk)
        status = filer->readInt8(&flags);
    m_flags = uint8_t(flags);
    return status;
}

Kcad::ErrorStatus KcDbBlockTableRecordImp::appendAcDbEntity(KcDbEntity* entity)
{
    KcDbObjectId id;
    return appendAcDbEntity(id, entity);
}

// The database stores the entity in m_entities and fills id. Only on success is the owner set and
// a draw order given.
Kcad::ErrorStatus KcDbBlockTableRecordImp::appendAcDbEntity(KcDbObjectId& id, KcDbEntity* entity)
{
    if (!entity)
        return Kcad::eInvalidInput;
    KcDbDatabase* owner = database();
    if (!owner)
        return Kcad::eNotInDatabase;
    const Kcad::ErrorStatus status = owner->getImpDatabase()->addKcDbObject(id, entity, m_entities);
    if (status == Kcad::eOk) {
        entity->getImpObject()->setOwnerId(objectId(), owner);
        numberDrawOrder(entity);
        // With the add-object defaults switched off nothing else gives the
        // entity a layer, so it takes the drawing's current one.
        if (!Ky::arxData().addObjectDefaults && entity->layerId().isNull())
            entity->setLayer(owner->clayer(), true);
    }
    // The cached box goes stale whether or not the add succeeded.
    setValidExtents(false);
    return status;
}

// An entity with draw order 0 gets the next counter value, and the counter restarts at 1 once it
// is past kDrawOrderWrap. An entity that already has an order only pushes the counter up to it.
// For example, with the counter at 5, an order of 0 becomes 6, while an order of 10 sets the
// counter to 10 and leaves the entity at 10.
void KcDbBlockTableRecordImp::numberDrawOrder(KcDbEntity* entity)
{
    KcDbEntityImp* imp = entity->getKcDbEntityImp();
    // Compared as unsigned: a negative order raises the counter past the wrap.
    const uint32_t own = uint32_t(imp->DrawOrder());
    if (own == 0) {
        m_appendCount = m_appendCount > kDrawOrderWrap ? 1u : m_appendCount + 1u;
        imp->SetDrawOrder(int32_t(m_appendCount));
    } else if (m_appendCount < own) {
        m_appendCount = own;
    }
}

// True while the given block has at least one live iterator. False when the id does not open as a
// block.
bool KcDbBlockTableRecordImp::IsWalked(const KcDbObjectId& blockId)
{
    const KyIdListDirectReadObject reader(blockId);
    const KcDbBlockTableRecord* block = KcDbBlockTableRecord::cast(reader.object());
    return block && block->getBlockTableRecordImp()->GetIteratorCount() > 0;
}

// Each call makes a new iterator and a new implementation for it. The atStart argument becomes the
// walk direction passed to start.
Kcad::ErrorStatus KcDbBlockTableRecordImp::newIterator(KcDbBlockTableRecordIterator*& iterator, bool atStart,
                                                       bool skipErased) const
{
    const auto* record = static_cast<const KcDbBlockTableRecord*>(publicObject());
    auto* imp = new KcDbBlockTableRecordIteratorImp(m_entities, record);
    iterator = new KcDbBlockTableRecordIterator(imp);
    iterator->start(atStart, skipErased);
    return Kcad::eOk;
}

// Opens the drawing named from this record's path name (via AnalyzeFileName) with ".kyweb"
// appended. It walks the named block there, or model space when no name is given. Every failure
// returns eNotApplicable and leaves iterator null.
Kcad::ErrorStatus KcDbBlockTableRecordImp::NewExternalReferenceIterator(KcDbBlockTableRecordIterator*& iterator,
                                                                        bool atStart, bool skipErased,
                                                                        const char* blockName,
                                                                        KcDbDatabase* database) const
{
    iterator = nullptr;
    if (!database)
        database = publicObject()->database();
    if (!database)
        return Kcad::eNotApplicable;
    KcDbExternalReferencesDatabaseManager* references = database->getKcDbExternalReferencesDatabaseManager();
    if (!references)
        return Kcad::eNotApplicable;
    const char* path = nullptr;
    pathName(path);
    const KyStringA drawingName = KyT::AnalyzeFileName(KyStringA(path), true) + ".kyweb";
    KcDbDatabase* drawing = references->readDatabase(drawingName.c_str());
    if (!drawing)
        return Kcad::eNotApplicable;
    KcDbSymbolTableRecordPointer<KcDbBlockTableRecord> block(blockName ? blockName : KcDb::kModelSpaceName, drawing,
                                                            KcDb::kForRead);
    if (block.m_openStatus != Kcad::eOk)
        return Kcad::eNotApplicable;
    return block.m_pObject->newIterator(iterator, atStart, skipErased);
}

// Walks the whole list, so the cost grows with the number of entries. Erased entries are not
// counted.
int32_t KcDbBlockTableRecordImp::Count() const
{
    KcDbBlockTableRecordIterator* iterator = nullptr;
    newIterator(iterator, true, true);
    int32_t count = 0;
    for (; !iterator->done(); iterator->step(true, true))
        ++count;
    delete iterator;
    return count;
}

// On a cache hit the box comes back with z = 0. Otherwise it is the union of every visible entity
// that is not an attribute definition, has a usable box and is not hidden by its layer. With no
// such entity it returns eNotApplicable and leaves both the cache and extents unchanged.
Kcad::ErrorStatus KcDbBlockTableRecordImp::getGeomExtents(KcDbExtents& extents, bool useCache)
{
    if (useCache && getValidExtents()) {
        extents.set(KcGePoint3d(m_minX, m_minY, 0.0), KcGePoint3d(m_maxX, m_maxY, 0.0));
        return Kcad::eOk;
    }
    const KcRxClass* attributeDefinition = KcDbAttributeDefinition::desc();
    KcDbBlockTableRecordIterator* iterator = nullptr;
    newIterator(iterator, true, true);
    KcDbExtents total;
    bool found = false;
    KcDbObjectId zeroLayer;
    if (KcDbDatabase* owner = database())
        if (KyDabebaseSystemVariable* variables = owner->getImpDatabase()->SysVar())
            zeroLayer = variables->GetZeroLayerId();
    // Within a reference whose expansion is cut, the box stays partial and is not kept.
    bool whole = true;
    for (; !iterator->done(); iterator->step(true, true)) {
        // A false result stops the walk, so the union covers only the entities seen so far.
        if (!KyBlockCallPath::expand()) {
            whole = false;
            break;
        }
        KcDbObjectId id;
        iterator->getEntityId(id);
        KyIdListDirectReadObject reader(id);
        const KcDbEntity* entity = KcDbEntity::cast(reader.object());
        if (!entity || (attributeDefinition && entity->isA() == attributeDefinition) ||
            entity->visibility() != KcDb::kVisible)
            continue;
        // Entities on layer "0" never drop out for their layer. A block
        // reference on a layer that is off still shows what its block holds
        // on layers that are on: only freezing hides all of it.
        const KcDbObjectId layerId = entity->layerId();
        if (layerId.isValid() && layerId != zeroLayer) {
            KyIdListDirectReadObject layerReader(layerId);
            const KcDbLayerTableRecord* layer = KcDbLayerTableRecord::cast(layerReader.object());
            if (layer && (layer->isFrozen() || (layer->isOff() && !KcDbBlockReference::cast(entity))))
                continue;
        }
        KcDbExtents box;
        if (entity->getGeomExtents(box, useCache) != Kcad::eOk || !isUsableBox(box))
            continue;
        if (found)
            total.addExt(box);
        else
            total = box;
        found = true;
    }
    delete iterator;
    if (!found)
        return Kcad::eNotApplicable;
    // Only a box from a full walk is cached, but a partial box is still returned.
    if (whole)
        setExtents(&total);
    extents = total;
    return Kcad::eOk;
}

// Null clears the cache. Otherwise the bounds are stored through FloatBelow and FloatAbove and
// stamped with the current fonts generation.
void KcDbBlockTableRecordImp::setExtents(const KcDbExtents* extents)
{
    if (!extents) {
        setValidExtents(false);
        return;
    }
    m_minX = KyT::FloatBelow(extents->minPoint().x);
    m_minY = KyT::FloatBelow(extents->minPoint().y);
    m_maxX = KyT::FloatAbove(extents->maxPoint().x);
    m_maxY = KyT::FloatAbove(extents->maxPoint().y);
    m_fontsGeneration = KyFontsGeneration::current();
    setValidExtents(true);
}

// Both the flag and the fonts generation must match. After the generation changes, every cached
// box counts as stale until it is recomputed.
bool KcDbBlockTableRecordImp::getValidExtents() const
{
    return (flags() & kExtentsValid) != 0 && m_fontsGeneration == KyFontsGeneration::current();
}

void KcDbBlockTableRecordImp::inValidExtents()
{
    setValidExtents(false);
}

// Keyed by draw order. Entities with equal orders keep their walk order, because the multimap adds
// each new entry after existing equal keys. Erased entries are skipped, and nothing already in
// entities is cleared.
Kcad::ErrorStatus KcDbBlockTableRecordImp::getOrderDrawEntity(std::multimap<int32_t, KcDbObjectId>& entities) const
{
    KcDbBlockTableRecordIterator* iterator = nullptr;
    newIterator(iterator, true, true);
    for (; !iterator->done(); iterator->step(true, true)) {
        KcDbObjectId id;
        iterator->getEntityId(id);
        KyIdListDirectReadObject reader(id);
        if (const KcDbEntity* entity = KcDbEntity::cast(reader.object()))
            entities.emplace(Ky::GetEnityDrawOrder(entity), id);
    }
    delete iterator;
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbBlockTableRecordImp::comments(const char*& text) const
{
    text = textOf(m_comments);
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbBlockTableRecordImp::setComments(const char* text)
{
    m_comments.assign(text);
    return Kcad::eOk;
}

// Hands out a new copy made by kcutNewString, not the stored text.
Kcad::ErrorStatus KcDbBlockTableRecordImp::pathName(char*& path) const
{
    return Ky::kcutNewString(textOf(m_pathName), path);
}

Kcad::ErrorStatus KcDbBlockTableRecordImp::pathName(const char*& path) const
{
    path = textOf(m_pathName);
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbBlockTableRecordImp::setPathName(const char* path)
{
    m_pathName.assign(path);
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbBlockTableRecordImp::setExplodable(bool set)
{
    setRecordFlag(kExplodable, set);
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbBlockTableRecordImp::setIsUnloaded(bool set)
{
    setRecordFlag(kUnloaded, set);
    return Kcad::eOk;
}

// Depends on the global 3D switch: in 3D this is always false, whatever the flag.
bool KcDbBlockTableRecordImp::isInstanceworldDraw() const
{
    return !Ky3d::_ky_is3D && (m_flags & kInstanceDraw) != 0;
}

// Sets or clears the given bits, leaving every other bit of m_flags unchanged.
void KcDbBlockTableRecordImp::setRecordFlag(uint8_t bit, bool set)
{
    m_flags = set ? uint8_t(m_flags | bit) : uint8_t(m_flags & ~bit);
}
