#pragma once

#include <cstdint>

#include "KcDbObjectId.h"
#include "KcGiCommonDraw.h"
#include "KyExport.h"

class GraphUnitOpt;
class KcDbDatabase;
class KcDbEntity;
class KcGiSubEntityTraitsImp;
class KcGiWorldDrawImp;
class KcGiWorldGeometryImp;
class KyDrawTextureManager;

// One drawing pass of entities into a graphic-unit builder: a regeneration, a
// jig frame or a temporary drawing. The option owns the world geometry over
// the builder, the sub-entity traits and the world-draw context that every
// entity of the pass draws through, and hands each entity to its worldDraw
// with the builder set up for it. Units are tagged with the ex-data id given
// (the entity's own id when it is null) and with the entity's own id as
// sub-entity id.
//
// Not copied: the three objects are the option's alone. thread: the pass's
// one thread; nothing is locked.
class KYCAD_API EntityWorldDrawOption
{
public:
    // `firstPassId` and `secondPassId` are kept with the traits; the
    // document is the database's. lifetime of `builder`, `database` and
    // `textures` (may be null): at least the option's.
    EntityWorldDrawOption(GraphUnitOpt* builder, KcDbDatabase* database, bool cacheGraphUnit,
                          KcDbObjectId firstPassId, KcDbObjectId secondPassId, double linetypeScaleFactor,
                          bool creationFlag, KyDrawTextureManager* textures, KcGiRegenType regenType, int32_t flag);
    virtual ~EntityWorldDrawOption();
    EntityWorldDrawOption(const EntityWorldDrawOption&) = delete;
    EntityWorldDrawOption& operator=(const EntityWorldDrawOption&) = delete;

    // Draws `entity` (open, not null). With the cache flag the entity's
    // display control receives the last unit it made (null for none).
    void WorldDraw(KcDbEntity* entity, KcDbObjectId exDataId);
    // The same with `drawOrder` as the draw order of what the entity draws
    // (in draw-order mode 1, else 0) in place of its own; afterwards
    // `drawOrder` is raised to the largest draw order of the pass when that
    // is greater. It never decreases.
    void WorldDraw_DrawOrder(KcDbEntity* entity, KcDbObjectId exDataId, double& drawOrder);
    // WorldDraw with a null ex-data id.
    void WorldDrawForBackground(KcDbEntity* entity);
    // The entity's worldDraw alone, with the traits as they stand.
    void TempWorldDraw(KcDbEntity* entity);
    // Prepares the builder for temporary drawing: ex data and sub-entity id 0.
    void InitTempWordDraw();

    KcGiWorldDrawImp* GetWorldDraw() const { return m_worldDraw; }
    KcGiSubEntityTraitsImp* GetEntityTraitsImp() const { return m_traits; }
    KcGiWorldGeometryImp* GetWorldGeometry() const { return m_geometry; }
    GraphUnitOpt* GetGraphUnitOpt() const { return m_builder; }

private:
    // Steps of a drawing after the traits were set up from `entity`.
    void drawSetUp(KcDbEntity* entity);

    GraphUnitOpt* m_builder;
    KcDbDatabase* m_database;
    KcGiWorldGeometryImp* m_geometry;
    KcGiSubEntityTraitsImp* m_traits;
    KcGiWorldDrawImp* m_worldDraw;
    bool m_cacheGraphUnit;
};
