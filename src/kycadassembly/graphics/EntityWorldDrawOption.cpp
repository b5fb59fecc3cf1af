/*
 * Draws database entities through one world-draw object built on a graph-unit builder. The
 * constructor creates the geometry, the sub-entity traits and the world-draw that wraps them, and
 * the destructor deletes all three. Each normal draw first resets the builder for the entity (or
 * for its ex data id), sets the traits from the entity, and then lets the entity draw itself.
 * Temporary drawing skips that setup.
 */
#include "EntityWorldDrawOption.h"

#include "GraphUnitOpt.h"
#include "KcDbDatabase.h"
#include "KcDbEntity.h"
#include "KcDbEntityImp.h"
#include "KcGiSubEntityTraitsImp.h"
#include "KcGiWorldDrawImp.h"
#include "KcGiWorldGeometryImp.h"
#include "KyArxScopeGuards.h"

EntityWorldDrawOption::EntityWorldDrawOption(GraphUnitOpt* builder, KcDbDatabase* database, bool cacheGraphUnit,
                                             KcDbObjectId firstPassId, KcDbObjectId secondPassId,
                                             double linetypeScaleFactor, bool creationFlag,
                                             KyDrawTextureManager* textures, KcGiRegenType regenType, int32_t flag)
    : m_builder(builder), m_database(database), m_cacheGraphUnit(cacheGraphUnit)
{
    m_geometry = new KcGiWorldGeometryImp(builder);
    // A null builder or database is accepted here, but the methods that reset the builder
    // dereference it.
    m_traits = new KcGiSubEntityTraitsImp(database, builder ? builder->DisplayHandle() : nullptr,
                                          linetypeScaleFactor, creationFlag, textures, builder);
    m_traits->setPassIds(firstPassId, secondPassId);
    m_worldDraw = new KcGiWorldDrawImp(m_geometry, m_traits, database ? database->GetDocument() : nullptr,
                                       regenType, uint16_t(flag));
}

EntityWorldDrawOption::~EntityWorldDrawOption()
{
    delete m_geometry;
    delete m_traits;
    delete m_worldDraw;
}

void EntityWorldDrawOption::drawSetUp(KcDbEntity* entity)
{
    m_builder->ReSubEntityInitOpt(entity->objectId().asOldId());
    entity->worldDraw(m_worldDraw);
    // With caching on, the builder's last graph unit is stored on the entity after it draws.
    if (m_cacheGraphUnit)
        entity->getKcDbEntityImp()->SetGraphUnit(m_builder->GetLastGraphUnitData());
}

void EntityWorldDrawOption::WorldDraw(KcDbEntity* entity, KcDbObjectId exDataId)
{
    CDisableAssertRead readAnyway;
    // The builder is the entity's before the traits' callbacks see its ex data.
    m_builder->ReInitOpt((exDataId.isNull() ? entity->objectId() : exDataId).asOldId());
    m_traits->setupFromEntity(entity, exDataId);
    drawSetUp(entity);
}

void EntityWorldDrawOption::WorldDraw_DrawOrder(KcDbEntity* entity, KcDbObjectId exDataId, double& drawOrder)
{
    CDisableAssertRead readAnyway;
    m_builder->ReInitOpt((exDataId.isNull() ? entity->objectId() : exDataId).asOldId());
    m_traits->setupFromEntityWithoutDrawOrder(entity);
    // Draw-order mode 1 takes the running value passed in. Any other mode sets the draw order to
    // 0.
    if (m_traits->drawOrderMode() == 1)
        m_traits->setDrawOrderValue(drawOrder);
    else
        m_traits->setDrawOrder(0);
    drawSetUp(entity);
    // drawOrder only ever rises, so across calls it carries the largest draw order the traits have
    // reported.
    if (m_traits->m_dMaxDrawOrder > drawOrder)
        drawOrder = m_traits->m_dMaxDrawOrder;
}

void EntityWorldDrawOption::WorldDrawForBackground(KcDbEntity* entity)
{
    WorldDraw(entity, KcDbObjectId::kNull);
}

void EntityWorldDrawOption::TempWorldDraw(KcDbEntity* entity)
{
    entity->worldDraw(m_worldDraw);
}

void EntityWorldDrawOption::InitTempWordDraw()
{
    // Clears both builder ids to 0 before temporary drawing, which does no per-entity reset.
    m_builder->ReInitOpt(0);
    m_builder->ReSubEntityInitOpt(0);
}
