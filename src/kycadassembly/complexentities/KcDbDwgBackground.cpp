/*
 * Holds a set of background drawings keyed by name and draws their model spaces as part of this
 * entity. addDwg loads each drawing, from the temp file that KyFetchFileManager gives for the
 * name, into a database owned by its record, together with an optional placement matrix. The other
 * setters change a record's show flag, replacement colour or visible-entity set, finding the
 * record either by name or by the database pointer that getDatabase returns. worldDraw walks the
 * records, and for each shown one it installs the matrix and the colour, draws the model space
 * through drawBackgroundModelSpace, and then restores the previous geometry and colour.
 */
#include "KcDbDwgBackground.h"

#include <cmath>

#include "GraphUnitOpt.h"
#include "KcDbBlockTable.h"
#include "KcDbBlockTableRecord.h"
#include "KcDbBlockTableRecordIterator.h"
#include "KcDbDatabase.h"
#include "KcDbLayerTableRecord.h"
#include "KcDbSymbolTable.h"
#include "KcDbSymbolTableIterator.h"
#include "KcGiSubEntityTraitsImp.h"
#include "KcGiWorldDrawImp.h"
#include "KcGiWorldGeometryImpWithEcs.h"
#include "KcRxClass.h"
#include "KyFetchFileManager.h"
#include "KyIdListDirectObject.h"

namespace
{
KcRxObject* newDwgBackground()
{
    return new KcDbDwgBackground();
}

bool backgroundEntityOnFrozenLayer(const KcDbEntity* entity)
{
    // A layer that cannot be read counts as not frozen, so its entities are still drawn.
    const KyIdListDirectReadObject reader(entity->layerId());
    const KcDbLayerTableRecord* layer = KcDbLayerTableRecord::cast(reader.object());
    return layer && layer->isFrozen();
}

// Draws the model space of one background drawing with the geometry and
// colour of its record already installed.
void drawBackgroundModelSpace(KcGiWorldDrawImp* draw, const KcDbDwgBackground::stuDwgData& data,
                              const KcDbObjectId& modelSpaceId)
{
    KcDbObjectPointer<KcDbBlockTableRecord> model(modelSpaceId, KcDb::kForRead);
    if (model.m_openStatus != Kcad::eOk)
        return;
    KcDbBlockTableRecordIterator* walk = nullptr;
    if (model.m_pObject->newIterator(walk, true, true) != Kcad::eOk || !walk)
        return;
    // The iterator is owned here and freed on every return path.
    const std::unique_ptr<KcDbBlockTableRecordIterator> iterator(walk);
    KcGiSubEntityTraitsImp* traits = draw->subEntityTraitsImp();
    for (iterator->start(true, true); !iterator->done(); iterator->step(true, true)) {
        KcDbObjectId id;
        if (iterator->getEntityId(id) != Kcad::eOk)
            continue;
        KcDbObjectPointer<KcDbEntity> entity(id, KcDb::kForRead);
        if (entity.m_openStatus != Kcad::eOk)
            continue;
        // With no visible set every entity passes. With a set, only ids in it are drawn, so an
        // empty set draws nothing.
        if (data.pVisibleEntities && !data.pVisibleEntities->count(id))
            continue;
        // Invisible entities and entities on frozen layers are skipped, after the visible-set
        // test.
        if (entity.m_pObject->visibility() != KcDb::kVisible || backgroundEntityOnFrozenLayer(entity.m_pObject))
            continue;
        if (traits) {
            // The traits are set up from each entity before it draws, and the builder is
            // re-initialised with that entity's old id.
            traits->setupFromEntity(entity.m_pObject, KcDbObjectId::kNull);
            if (GraphUnitOpt* builder = traits->builder())
                builder->ReSubEntityInitOpt(id.asOldId());
        }
        entity.m_pObject->worldDraw(draw);
    }
}
} // namespace

// Registers the class under KcDbEntity with newDwgBackground as its factory.
KCRX_DEFINE_MEMBERS(KcDbDwgBackground, "KcDbEntity", &newDwgBackground, true)

template class KcDbObjectPointerBase<KcDbDwgBackground>;
template class KcDbObjectPointer<KcDbDwgBackground>;

KcDbDwgBackground::KcDbDwgBackground() = default;

KcDbDwgBackground::~KcDbDwgBackground() = default;

bool KcDbDwgBackground::addDwg(const KyStringA& name, const KcGeMatrix3d* matrix)
{
    // A name that is already loaded returns true without reloading, and the new matrix is not
    // applied.
    if (m_drawings.count(name))
        return true;
    std::unique_ptr<KcDbDatabase> database(new KcDbDatabase());
    const KyStringA file = KyFetchFileManager::getInstance()->getTempFile(name.c_str());
    // On a failed read the new database is freed by its unique_ptr and nothing is recorded.
    if (database->readKyFile(file.c_str(), nullptr, nullptr) != Kcad::eOk)
        return false;
    // Background drawings are drawn entity by entity, not as shared instances.
    KcDbSymbolTable* blocks = nullptr;
    if (database->getBlockTable(blocks, KcDb::kForRead) == Kcad::eOk) {
        KcDbSymbolTableIterator* walk = nullptr;
        if (blocks->newIterator(walk) == Kcad::eOk && walk) {
            std::unique_ptr<KcDbSymbolTableIterator> iterator(walk);
            for (; !iterator->done(); iterator->step()) {
                KcDbObjectId id;
                if (iterator->getRecordId(id) != Kcad::eOk)
                    continue;
                KcDbObjectPointer<KcDbBlockTableRecord> block(id, KcDb::kForWrite);
                if (block.m_openStatus == Kcad::eOk)
                    block.m_pObject->setIsInstanceworldDraw(false);
            }
        }
        // The block table is closed whether or not its iterator could be made.
        blocks->close();
    }
    std::unique_ptr<stuDwgData> data(new stuDwgData());
    data->pDatabase = std::move(database);
    if (matrix)
        data->pMatrix.reset(new KcGeMatrix3d(*matrix));
    m_drawings.emplace(name, std::move(data));
    return true;
}

bool KcDbDwgBackground::clearDwg(const KyStringA& name)
{
    return m_drawings.erase(name) != 0;
}

bool KcDbDwgBackground::clearAll()
{
    m_drawings.clear();
    return true;
}

KcDbDatabase* KcDbDwgBackground::getDatabase(const KyStringA& name) const
{
    const auto found = m_drawings.find(name);
    return found == m_drawings.end() ? nullptr : found->second->pDatabase.get();
}

KcDbDwgBackground::stuDwgData* KcDbDwgBackground::getData(const KcDbDatabase* database) const
{
    // A linear search by pointer identity. A null database never matches.
    for (const auto& entry : m_drawings)
        if (database && entry.second->pDatabase.get() == database)
            return entry.second.get();
    return nullptr;
}

bool KcDbDwgBackground::setVisibilityEntitys(const KcDbDatabase* database, std::set<KcDbObjectId>* entities)
{
    // `entities` is owned from the start, so it is deleted even when the database is not found.
    // Passing null clears the filter and lets every entity through.
    std::unique_ptr<std::set<KcDbObjectId>> owned(entities);
    stuDwgData* data = getData(database);
    if (!data)
        return false;
    data->pVisibleEntities = std::move(owned);
    return true;
}

bool KcDbDwgBackground::setDwgReplaceColor(const KcDbDatabase* database, const KcCmColor* color)
{
    stuDwgData* data = getData(database);
    if (!data)
        return false;
    // The colour is copied. Passing null removes the override.
    data->pReplaceColor.reset(color ? new KcCmColor(*color) : nullptr);
    return true;
}

bool KcDbDwgBackground::isShow(const KyStringA& name) const
{
    const auto found = m_drawings.find(name);
    return found != m_drawings.end() && found->second->bShow;
}

void KcDbDwgBackground::setShow(const KyStringA& name, bool show)
{
    const auto found = m_drawings.find(name);
    if (found != m_drawings.end())
        found->second->bShow = show;
}

bool KcDbDwgBackground::setDwgReplaceColor(const KyStringA& name, const KcCmColor* color)
{
    const auto found = m_drawings.find(name);
    if (found == m_drawings.end())
        return false;
    found->second->pReplaceColor.reset(color ? new KcCmColor(*color) : nullptr);
    return true;
}

bool KcDbDwgBackground::isEmpty() const
{
    return m_drawings.empty();
}

bool KcDbDwgBackground::worldDraw(KcGiWorldDraw* worldDraw)
{
    KcGiWorldDrawImp* draw = KcGiWorldDrawImp::cast(worldDraw);
    // A world draw that is not a KcGiWorldDrawImp draws nothing but still reports success.
    if (!draw || m_drawings.empty())
        return true;
    for (const auto& entry : m_drawings) {
        const stuDwgData& data = *entry.second;
        if (!data.bShow || !data.pDatabase)
            continue;
        KcDbSymbolTablePointer<KcDbBlockTable> blocks(data.pDatabase.get(), KcDb::kForRead);
        if (blocks.m_openStatus != Kcad::eOk)
            continue;
        KcDbObjectId modelSpaceId;
        // Only the model space block is drawn. A drawing without one is skipped.
        if (blocks.m_pObject->getAt("*Model_Space", modelSpaceId) != Kcad::eOk)
            continue;
        KcGiWorldGeometryImp* saved = draw->GetGeometry();
        std::unique_ptr<KcGiWorldGeometryImpWithEcs> moved;
        if (data.pMatrix && saved) {
            // The matrix wraps the current geometry, with the absolute value of its first diagonal
            // entry as the last argument; for example, an entry of -2 passes 2.
            moved.reset(new KcGiWorldGeometryImpWithEcs(*saved, *data.pMatrix, true,
                                                        std::fabs(data.pMatrix->entry[0][0])));
            draw->SetGeometry(moved.get());
        }
        KcGiSubEntityTraitsImp* traits = draw->subEntityTraitsImp();
        if (traits && data.pReplaceColor)
            traits->setOverrideTrueColor(data.pReplaceColor.get());
        drawBackgroundModelSpace(draw, data, modelSpaceId);
        // Restored for every record, so the geometry is back before the wrapper in `moved` is
        // freed at the end of the iteration.
        draw->SetGeometry(saved);
        // The override is cleared after every record, so a colour set for one drawing does not
        // tint the next drawing or later entities.
        if (traits)
            traits->setOverrideTrueColor(nullptr);
    }
    return true;
}
