// The drawing of KcDbBlockReference (worldDrawImp): the block's entities
// drawn through the reference's matrix with their own traits, nested-block
// state, clip boundary and frame, draw order spread inside the reference,
// and the attributes on top; also the instanced display's pick drawing and
// the drag display. The rest of the class is in KcDbBlockReference.cpp.
//
// A block already on the thread's block path (a reference cycle) or nested
// past the engine's depth draws nothing, and the expansion stops once the
// outermost reference's budget of entities is spent (KyBlockCallPath). Every
// nesting change installed in the traits (parent parameters, sub-entity
// path, clip stack, geometry) is undone in reverse order by its scope.
// Children are spread in draw order by the block's append count; attributes
// sit above the highest child. Attribute definitions, invisible entities and
// entities on frozen layers are not drawn; entities wholly outside the clip
// are skipped.
#include "KcDbBlockReference.h"

#include <algorithm>
#include <cmath>
#include <list>
#include <map>
#include <memory>

#include "GraphUnitOpt.h"
#include "KcDbAttribute.h"
#include "KcDbAttributeDefinition.h"
#include "KcDbBlockTableRecord.h"
#include "KcDbBlockTableRecordImp.h"
#include "KcDbBlockTableRecordIterator.h"
#include "KcDbExtents.h"
#include "KcDbLayerTableRecord.h"
#include "KcDbObjectPointer.h"
#include "KcGiSubEntityTraitsGuards.h"
#include "KcGiSubEntityTraitsImp.h"
#include "KcGiWorldDrawImp.h"
#include "KcGiWorldGeometryImpWithEcs.h"
#include "KyArxScopeGuards.h"
#include "KyClipPoints.h"
#include "KyDisplayParam.h"
#include "KyFilter.h"
#include "KyIdListDirectObject.h"
#include "KyResbufList.h"
#include "KySubEntityIdArray.h"
#include "entities/KyBlockCallPath.h"

namespace
{
// Scale factors of equal size within this draw circles as circles; a mirror
// (a negative factor) keeps a circle a circle.
constexpr double kUniformScaleTolerance = 1e-10;
// The smallest draw-order step a block's children are spread by.
constexpr double kMinDrawOrderStep = 0.001;
// Attributes sit this far above the highest child.
constexpr double kAttributeLift = 0.01;

// The share of the enclosing step a block's children take, by how many
// entities were appended to it.
double drawOrderFactor(int32_t appendCount)
{
    if (appendCount > 1000)
        return 0.001;
    if (appendCount > 10)
        return 0.01;
    if (appendCount > 2)
        return 0.1;
    return 1.0;
}

void scaleDrawOrderStep(CDisplayParam& parent, int32_t appendCount)
{
    double& step = parent.m_displayParam.dDrawOrderScale;
    step *= drawOrderFactor(appendCount);
    if (step < kMinDrawOrderStep)
        step = kMinDrawOrderStep;
}

bool isOnFrozenLayer(const KcDbEntity* entity)
{
    KyIdListDirectReadObject reader(entity->layerId());
    const KcDbLayerTableRecord* layer = KcDbLayerTableRecord::cast(reader.object());
    return layer && layer->isFrozen();
}

// Entities a block never draws: attribute definitions and invisible ones.
bool isHiddenInBlock(const KcDbEntity* entity)
{
    return entity->isA() == KcDbAttributeDefinition::desc() || entity->visibility() != KcDb::kVisible;
}

// The nesting state a reference installs in the traits while its block
// draws: its parent display parameters, its place in the sub-entity path
// and its clip on the clip stack. Undone in reverse order.
class NestedBlockScope
{
public:
    // Copies the current display parameters for the children.
    explicit NestedBlockScope(KcGiSubEntityTraitsImp* traits)
        : m_traits(traits)
    {
        if (!traits->getParentDisplayParam())
            traits->m_dBlockMaxDrawOrder = traits->getDisplayParam()->m_displayParam.dDrawOrder;
        m_parent = *traits->getDisplayParam();
        m_previous = traits->getParentDisplayParam();
        if (m_previous)
            m_parent.m_displayParam.dDrawOrderScale = m_previous->m_displayParam.dDrawOrderScale;
    }
    ~NestedBlockScope()
    {
        m_traits->setParentDisplayParam(m_previous);
        if (m_entered)
            m_traits->popClipStack();
    }
    NestedBlockScope(const NestedBlockScope&) = delete;
    NestedBlockScope& operator=(const NestedBlockScope&) = delete;

    // Puts the reference on the sub-entity path and its clip (may be null)
    // on the clip stack.
    void enter(const KcDbObjectId& referenceId, KyFilter* clip)
    {
        KcGiSubEntityTraitsImp* traits = m_traits;
        m_idPush.reset(new KySubEntityIdPush(traits, referenceId));
        GraphUnitOpt* builder = traits->builder();
        Ky::KySubEntityIdArray* path =
            builder ? builder->AllocSubEntityId(&traits->getDisplayParam()->m_displayParam.subEntityIds) : nullptr;
        // The scope holds the reference the path is made with; each unit
        // that takes the path holds its own.
        m_path.reset(new Ky::KySubEntityIdArrayAutoPtr(path));
        m_subEntitys.reset(new KySetSubEntitys(traits, path));
        traits->pushClipStack(clip);
        m_entered = true;
        traits->setParentDisplayParam(&m_parent);
    }

    // Spreads the children by the block's append counter.
    void scaleStep(int32_t appendCount) { scaleDrawOrderStep(m_parent, appendCount); }
    double step() const { return m_parent.m_displayParam.dDrawOrderScale; }

private:
    KcGiSubEntityTraitsImp* m_traits;
    std::unique_ptr<KySubEntityIdPush> m_idPush;
    std::unique_ptr<Ky::KySubEntityIdArrayAutoPtr> m_path;
    std::unique_ptr<KySetSubEntitys> m_subEntitys;
    CDisplayParam m_parent;
    const CDisplayParam* m_previous = nullptr;
    bool m_entered = false;
};

// The draw context's geometry replaced by one through the block's matrix.
class NestedGeometryScope
{
public:
    NestedGeometryScope(KcGiWorldDrawImp* worldDraw, const KcGeMatrix3d& matrix, const KcGeScale3d& scale)
        : m_worldDraw(worldDraw), m_saved(worldDraw->GetGeometry())
    {
        const bool uniform = std::fabs(std::fabs(scale.sx) - std::fabs(scale.sy)) <= kUniformScaleTolerance;
        const double size = std::max(std::fabs(scale.sx), std::fabs(scale.sy));
        m_geometry.reset(new KcGiWorldGeometryImpWithEcs(*m_saved, matrix, uniform, size));
        worldDraw->SetGeometry(m_geometry.get());
    }
    ~NestedGeometryScope() { restore(); }
    NestedGeometryScope(const NestedGeometryScope&) = delete;
    NestedGeometryScope& operator=(const NestedGeometryScope&) = delete;

    void restore() { m_worldDraw->SetGeometry(m_saved); }
    // The composed matrix from the block to the world.
    KcGeMatrix3d toWorld() const { return m_geometry->getTransformMatrix(); }
    KcGiWorldGeometryImp* original() const { return m_saved; }

private:
    KcGiWorldDrawImp* m_worldDraw;
    KcGiWorldGeometryImp* m_saved;
    std::unique_ptr<KcGiWorldGeometryImpWithEcs> m_geometry;
};

// Draws one entity of the block with the traits' set-up from its properties.
void drawChild(KcGiWorldDraw* worldDraw, KcGiSubEntityTraitsImp* traits, KcDbEntity* entity)
{
    if (GraphUnitOpt* builder = traits->builder())
        builder->ReSubEntityInitOpt(entity->objectId().asOldId());
    entity->worldDraw(worldDraw);
}

// Draws the visible attributes not on frozen layers with the traits' set-up
// from their properties; `placeDrawOrder` then gives each its draw order.
template <class PlaceDrawOrder>
void drawAttributes(KcGiWorldDraw* worldDraw, KcGiSubEntityTraitsImp* traits,
                    const std::list<KcDbObjectId>* attributes, PlaceDrawOrder placeDrawOrder)
{
    if (!attributes)
        return;
    for (const KcDbObjectId& id : *attributes) {
        KcDbNestedReadPointer<KcDbAttribute> attribute(id);
        if (attribute.m_openStatus != Kcad::eOk || attribute.m_pObject->isInvisible() ||
            isOnFrozenLayer(attribute.m_pObject))
            continue;
        traits->setupFromEntityWithoutDrawOrder(attribute.m_pObject);
        placeDrawOrder(*attribute.m_pObject);
        drawChild(worldDraw, traits, attribute.m_pObject);
    }
}
} // namespace

bool KcDbBlockReference::isInstanceworldDraw() const
{
    if (m_blockTableRecord.isNull())
        return false;
    KyIdListDirectReadObject reader(m_blockTableRecord);
    const KcDbBlockTableRecord* record = KcDbBlockTableRecord::cast(reader.object());
    return record && record->getBlockTableRecordImp()->isInstanceworldDraw();
}

bool KcDbBlockReference::worldDraw(KcGiWorldDraw* worldDraw)
{
    return worldDrawImp(worldDraw, nullptr);
}

bool KcDbBlockReference::worldDrawSelectInstance(KcGiWorldDraw* worldDraw)
{
    KcGiWorldDrawImp* draw = KcGiWorldDrawImp::cast(worldDraw);
    if (!draw || !draw->GetGeometry())
        return true;
    KcDbExtents extents;
    if (getGeomExtents(extents, true) == Kcad::eOk)
        draw->GetGeometry()->SelectLine(extents.minPoint(), extents.maxPoint());
    else
        draw->GetGeometry()->SelectLine(m_position, m_position);
    return true;
}

// The clip points a clipped reference installs: its boundary (with the box
// corners), the box mapped back by `fromWorld`, its clip planes and those of
// an enclosing clipped reference merged in. Null when the reference has no
// clip or the builder keeps no boundaries. `frame` receives the boundary
// when XCLIPFRAME asks for it.
static KyClipPoints* makeClipPoints(const KcDbBlockReference& reference, KyFilter* clip,
                                    KcGiSubEntityTraitsImp* traits, const KcGeMatrix3d& fromWorld,
                                    KcArray<KcGePoint2d>& frame)
{
    GraphUnitOpt* builder = traits->builder();
    if (!clip || reference.objectId().isNull() || !builder || !builder->GetUseSearchSpaceMemPool())
        return nullptr;
    KcArray<KcGePoint2d> boundary;
    if (!clip->getBoundary(boundary, true))
        return nullptr;
    KyClipPoints* points = builder->AllocClipPoints();
    if (!points)
        return nullptr;
    *points->allocData(clip->isInverted()) = boundary;
    if (traits->xclipFrame() != 0)
        frame = boundary;
    points->initMinMax(points->getClipPoints(), fromWorld, clip->isInverted());
    bool frontOn = false, backOn = false;
    double front = 0.0, back = 0.0;
    clip->getClipPlanes(frontOn, backOn, front, back);
    points->initFrontBackClip(frontOn, backOn, front, back);
    if (const KyClipPoints* outer = traits->getDisplayParam()->m_displayParam.pClipPoints) {
        points->Merge(*outer);
        points->mergeMinMax(*outer, fromWorld);
        points->mergeFrontBackClip(*outer);
    }
    return points;
}

// The closed boundary less its two corner points, as frame lines in the
// reference's layer and colour, unclipped.
static void drawClipFrame(const KcDbBlockReference& reference, KcGiSubEntityTraitsImp* traits,
                          KcGiWorldGeometryImp* geometry, const KcArray<KcGePoint2d>& frame)
{
    if (frame.length() < 5)
        return;
    KySetClipPoints unclipped(traits, nullptr);
    traits->setLayer(reference.layerId());
    traits->setTrueColor(reference.color());
    const int last = frame.length() - 2;
    for (int i = 0; i + 1 < last; ++i)
        geometry->lineXCLIPFRAME(frame[i], frame[i + 1]);
}

bool KcDbBlockReference::worldDrawImp(KcGiWorldDraw* worldDraw, const KcGeMatrix3d* matrix)
{
    assertReadEnabled();
    KcGiWorldDrawImp* draw = KcGiWorldDrawImp::cast(worldDraw);
    if (!draw || !draw->GetGeometry() || !draw->subEntityTraitsImp())
        return true;
    if (draw->regenType() == kKcGiRegenForDrag)
        return worldDrawForDragDisplay(worldDraw);
    // The pick line goes before this reference's guard: it spans the block's
    // extents, which the block's own guard refuses while it holds.
    const bool instanced = draw->regenType() == kKcGiRegenForDisplay && isInstanceworldDraw();
    if (instanced)
        worldDrawSelectInstance(worldDraw);
    const KyBlockCallPath path(m_blockTableRecord);
    if (!path.entered())
        return true;
    KcGiSubEntityTraitsImp* traits = draw->subEntityTraitsImp();

    NestedBlockScope nesting(traits);
    NestedGeometryScope geometry(draw, matrix ? *matrix : blockTransform(false), scaleFactors());
    const KcGeMatrix3d toWorld = geometry.toWorld();
    const KcGeMatrix3d fromWorld = toWorld.inverse();
    InitFilter(toWorld);
    nesting.enter(objectId(), m_clipBoundary);

    KcArray<KcGePoint2d> frame;
    KyClipPoints* clipPoints = makeClipPoints(*this, m_clipBoundary, traits, fromWorld, frame);
    std::unique_ptr<KySetClipPoints> installedClip;
    if (clipPoints)
        installedClip.reset(new KySetClipPoints(traits, clipPoints));
    const std::unique_ptr<KyClipPoints> testClip(traits->cloneClipPoints(fromWorld));

    KcDbNestedReadPointer<KcDbBlockTableRecord> record(m_blockTableRecord);
    if (record.m_openStatus == Kcad::eOk) {
        KcDbBlockTableRecordImp* block = record.m_pObject->getBlockTableRecordImp();
        nesting.scaleStep(block->getAppendAcDbEntityCount());
        const KcDbObjectId self = objectId();
        // Draws one entity of the block; `sequence` > 0 replaces its draw order.
        auto drawEntity = [&](const KcDbObjectId& id, int sequence) {
            if ((!self.isNull() && id == self) || !KyBlockCallPath::expand())
                return;
            KcDbNestedReadPointer<KcDbEntity> entity(id);
            if (entity.m_openStatus != Kcad::eOk)
                return;
            if (instanced && entity.m_pObject->isA() != KcDbBlockReference::desc())
                return;
            if (isHiddenInBlock(entity.m_pObject))
                return;
            bool whole = true;
            if (!KyT::IsEntityInClipPoints(testClip.get(), entity.m_pObject, &whole))
                return;
            if (isOnFrozenLayer(entity.m_pObject))
                return;
            std::unique_ptr<KySetClipPoints> unclipped;
            if (!whole)
                unclipped.reset(new KySetClipPoints(traits, nullptr));
            traits->setupFromEntity(entity.m_pObject, KcDbObjectId::kNull);
            if (sequence > 0)
                traits->setDrawOrder(sequence);
            drawChild(worldDraw, traits, entity.m_pObject);
        };
        const bool byDrawOrder = !instanced && !block->isFromExternalReference() && isSortDrawEntity();
        if (byDrawOrder) {
            std::multimap<int32_t, KcDbObjectId> ordered;
            block->getOrderDrawEntity(ordered);
            int sequence = 2;
            for (const auto& entry : ordered)
                drawEntity(entry.second, sequence++);
        } else {
            KcDbBlockTableRecordIterator* iterator = nullptr;
            if (block->isFromExternalReference()) {
                const KyStringA name = getTzBlockName();
                block->NewExternalReferenceIterator(iterator, false, true, name.empty() ? nullptr : name.c_str(),
                                                    traits->database());
            } else {
                block->newIterator(iterator, false, true);
            }
            const std::unique_ptr<KcDbBlockTableRecordIterator> owned(iterator);
            for (; iterator && !iterator->done(); iterator->step(false, true)) {
                KcDbObjectId id;
                iterator->getEntityId(id);
                drawEntity(id, 0);
            }
        }
    }
    geometry.restore();
    if (GraphUnitOpt* builder = traits->builder())
        builder->ReSubEntityInitOpt(objectId().asOldId());

    double base = traits->m_dBlockMaxDrawOrder;
    if (base < -999999998.0)
        base = 0.0;
    base += kAttributeLift;
    drawAttributes(worldDraw, traits, m_attributes, [&](const KcDbAttribute& attribute) {
        traits->setDrawOrderValue(attribute.DrawOrder() * nesting.step() + base);
    });
    installedClip.reset();
    drawClipFrame(*this, traits, geometry.original(), frame);
    return true;
}

bool KcDbBlockReference::worldDrawForDragDisplay(KcGiWorldDraw* worldDraw)
{
    KcGiWorldDrawImp* draw = KcGiWorldDrawImp::cast(worldDraw);
    if (!draw || !draw->GetGeometry() || !draw->subEntityTraitsImp())
        return true;
    const KyBlockCallPath path(m_blockTableRecord);
    if (!path.entered())
        return true;
    KcGiSubEntityTraitsImp* traits = draw->subEntityTraitsImp();
    NestedBlockScope nesting(traits);
    NestedGeometryScope geometry(draw, blockTransform(false), scaleFactors());
    const KcGeMatrix3d toWorld = geometry.toWorld();
    InitFilter(toWorld);
    nesting.enter(objectId(), m_clipBoundary);
    KcArray<KcGePoint2d> frame;
    KyClipPoints* clipPoints = makeClipPoints(*this, m_clipBoundary, traits, toWorld.inverse(), frame);
    std::unique_ptr<KySetClipPoints> installedClip;
    if (clipPoints)
        installedClip.reset(new KySetClipPoints(traits, clipPoints));

    KcDbNestedReadPointer<KcDbBlockTableRecord> record(m_blockTableRecord);
    if (record.m_openStatus == Kcad::eOk && !record.m_pObject->isFromExternalReference()) {
        KcDbBlockTableRecordImp* block = record.m_pObject->getBlockTableRecordImp();
        nesting.scaleStep(block->getAppendAcDbEntityCount());
        KcDbBlockTableRecordIterator* iterator = nullptr;
        block->newIterator(iterator, true, true);
        const std::unique_ptr<KcDbBlockTableRecordIterator> owned(iterator);
        const KcDbObjectId self = objectId();
        bool holdsItself = false;
        for (; iterator && !iterator->done() && !holdsItself; iterator->step(true, true)) {
            KcDbObjectId id;
            iterator->getEntityId(id);
            holdsItself = !self.isNull() && id == self;
        }
        if (iterator && !holdsItself) {
            for (iterator->start(true, true); !iterator->done() &&
                                              KyArxTmpGraphUnitCount::IsBlockReferenceForDragDisplayEntityNum() &&
                                              KyBlockCallPath::expand();
                 iterator->step(true, true)) {
                KcDbObjectId id;
                iterator->getEntityId(id);
                KcDbNestedReadPointer<KcDbEntity> opened(id);
                if (opened.m_openStatus != Kcad::eOk)
                    continue;
                KcDbEntity* entity = opened.m_pObject;
                if (!isHiddenInBlock(entity) && traits->isEntityInClipStack(entity, toWorld) &&
                    !isOnFrozenLayer(entity)) {
                    traits->setupFromEntityWithoutDrawOrder(entity);
                    drawChild(worldDraw, traits, entity);
                    KyArxTmpGraphUnitCount::AddBlockReferenceForDragDisplayEntityNum();
                }
            }
        }
    }
    geometry.restore();
    drawAttributes(worldDraw, traits, m_attributes, [](const KcDbAttribute&) {});
    installedClip.reset();
    drawClipFrame(*this, traits, geometry.original(), frame);
    return true;
}
