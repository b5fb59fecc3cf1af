/*
 * Draws the model-space content seen through a paper-layout viewport, and lists the model block
 * references it shows. placement() copies the viewport's fields into a ViewportPlacement. From
 * that, ViewportModelToPaper builds the model-to-paper matrix, ViewportCorners the paper
 * rectangle, and ViewportModelArea the model-space box behind it. worldDraw and
 * collectVisibleModelEntities first make the same checks: the viewport has a view, is not owned by
 * model space, and its document currently displays something other than model space. Both then
 * query the model display for units crossing that box. worldDraw sends their drawing through a
 * transforming geometry and a clip rectangle, then restores the caller's geometry.
 */
#include "KcDbViewportImp.h"

#include <cmath>
#include <memory>
#include <set>
#include <vector>

#include "GraphUnitOpt.h"
#include "KcApDocument.h"
#include "KcDbBlockReference.h"
#include "KcDbDatabase.h"
#include "KcDbLayerTable.h"
#include "KcDbLayerTableRecord.h"
#include "KcDbObjectPointer.h"
#include "KcDbViewport.h"
#include "KcGiSubEntityTraitsGuards.h"
#include "KcGiSubEntityTraitsImp.h"
#include "KcGiWorldDrawImp.h"
#include "KcGiWorldGeometryImp.h"
#include "KcGiWorldGeometryImpWithEcs.h"
#include "KyClipPoints.h"
#include "KyDispalyTable.h"
#include "KyDisplay.h"
#include "KyDocArx.h"
#include "KyGeometryFunctions.h"
#include "KyIdListDirectObject.h"
#include "KyLayoutViewportComponent.h"
#include "KyTempFreezeLayers.h"
#include "resbuf.h"

namespace
{
// A size this small is no size.
constexpr double kViewportNearZero = 1e-10;
// Extended data type of a layer name frozen in a viewport.
constexpr int16_t kViewportFrozenLayerName = 1003;

bool viewportSizeIsZero(double value)
{
    return std::fabs(value) <= kViewportNearZero;
}

// The layers the viewport's "ACAD" 1003 items name, looked up in the layer
// table of its database; names without a layer are passed over.
std::vector<KcDbObjectId> viewportFrozenLayers(const KcDbViewport* viewport, KcDbDatabase* database)
{
    std::vector<KcDbObjectId> layers;
    const resbuf* items = viewport->getConstXData("ACAD");
    if (!items)
        return layers;
    KcDbSymbolTablePointer<KcDbLayerTable> table(database, KcDb::kForRead);
    if (table.m_openStatus != Kcad::eOk)
        return layers;
    for (const resbuf* item = items; item; item = item->next) {
        if (item->type != kViewportFrozenLayerName || !item->value.string || !item->value.string[0])
            continue;
        KcDbObjectId layer;
        // A name listed twice in the extended data is pushed twice.
        if (table.m_pObject->getAt(item->value.string, layer) == Kcad::eOk && layer.isValid())
            layers.push_back(layer);
    }
    return layers;
}

// Tests the layer record's own frozen flag, and an unreadable layer counts as not frozen.
// worldDraw calls this while its KyTempFreezeLayers, built from the viewport's list, is alive.
bool viewportEntityOnFrozenLayer(const KcDbEntity* entity)
{
    const KyIdListDirectReadObject reader(entity->layerId());
    const KcDbLayerTableRecord* layer = KcDbLayerTableRecord::cast(reader.object());
    return layer && layer->isFrozen();
}

// The document of the viewport's drawing while it shows a paper layout,
// with the model-space display handle; null otherwise.
KyDocArx* paperShowingDocument(const KcDbDatabase* database, void*& modelDisplay)
{
    KcApDocument* document = database ? database->GetDocument() : nullptr;
    auto* doc = document ? dynamic_cast<KyDocArx*>(document->GetDocBase()) : nullptr;
    KyLayoutViewportComponent* model = doc ? doc->GetModelSpaceViewprotComponent() : nullptr;
    if (!model || !model->DisplayHandle())
        return nullptr;
    modelDisplay = model->DisplayHandle();
    KyDispalyTable* table = doc->DispalyTable();
    // When the display table's handle is the model display, model space is on screen and there is
    // nothing to map. modelDisplay has already been set even then.
    if (!table || table->DisplayHandle() == modelDisplay)
        return nullptr;
    return doc;
}

// The ids of the model-space units inside the model area.
std::vector<int64_t> modelUnitsInside(void* modelDisplay, const KcGePoint2d& low, const KcGePoint2d& high)
{
    std::vector<int64_t> ids;
    KyDisplay::GetFastSelect(ids, low.x, low.y, high.x, high.y, modelDisplay, SpaceData::kGetCross, false);
    return ids;
}
} // namespace

namespace KyT
{
// All three sizes must be non-zero. height and viewHeight feed the scale height / viewHeight, and
// a zero width or height leaves no rectangle to show.
bool ViewportHasView(const ViewportPlacement& placement)
{
    return !viewportSizeIsZero(placement.width) && !viewportSizeIsZero(placement.height) &&
           !viewportSizeIsZero(placement.viewHeight);
}

// Applied right to left: rotate by twist about the shown point, move that point to the origin,
// scale by height / viewHeight, then move to the paper center. The shown point is target plus
// viewCenter turned by -twist. Example with no twist: center (10,5), height 4, viewHeight 40,
// target (0,0) and viewCenter (100,200) give shown (100,200) and scale 0.1. Model (120,200) then
// goes to (20,0), then (2,0), then paper (12,5).
KcGeMatrix3d ViewportModelToPaper(const ViewportPlacement& p)
{
    const KcGeVector3d offset =
        KcGeVector3d(p.viewCenter.x, p.viewCenter.y, 0.0).rotateBy(-p.twist, KcGeVector3d::kZAxis);
    const KcGePoint3d shown(p.target.x + offset.x, p.target.y + offset.y, 0.0);
    const double scale = p.height / p.viewHeight;
    return KcGeMatrix3d::translation(KcGeVector3d(p.center.x, p.center.y, 0.0)) *
           KcGeMatrix3d::scaling(scale, KcGePoint3d::kOrigin) *
           KcGeMatrix3d::translation(KcGePoint3d::kOrigin - shown) *
           KcGeMatrix3d::rotation(p.twist, KcGeVector3d::kZAxis, shown);
}

// Order is lower-left, upper-left, upper-right, lower-right. Center (10,5), width 6 and height 4
// give (7,3), (7,7), (13,7), (13,3).
void ViewportCorners(const ViewportPlacement& p, KcGePoint2d corners[4])
{
    const double left = p.center.x - p.width / 2.0;
    const double right = p.center.x + p.width / 2.0;
    const double bottom = p.center.y - p.height / 2.0;
    const double top = p.center.y + p.height / 2.0;
    corners[0] = KcGePoint2d(left, bottom);
    corners[1] = KcGePoint2d(left, top);
    corners[2] = KcGePoint2d(right, top);
    corners[3] = KcGePoint2d(right, bottom);
}

// Maps the paper rectangle back into model space and bounds it. With the numbers above, (7,3) and
// (13,7) map to (70,180) and (130,220). With a twist the mapped corners form a turned rectangle,
// and GetOrthoBound reduces the four of them to one minPoint and maxPoint.
void ViewportModelArea(const ViewportPlacement& placement, KcGePoint2d& minPoint, KcGePoint2d& maxPoint)
{
    const KcGeMatrix3d toModel = ViewportModelToPaper(placement).inverse();
    KcGePoint2d corners[4];
    ViewportCorners(placement, corners);
    KcGePoint2d mapped[4];
    for (int i = 0; i < 4; ++i) {
        const KcGePoint3d point = KcGePoint3d(corners[i].x, corners[i].y, 0.0).transformBy(toModel);
        mapped[i] = KcGePoint2d(point.x, point.y);
    }
    GetOrthoBound(mapped[0], mapped[1], mapped[2], mapped[3], minPoint, maxPoint);
}
} // namespace KyT

KcDbViewportImp::KcDbViewportImp(KcDbViewport* viewport) : KcDbEntityImp(viewport) {}

KcDbViewportImp::~KcDbViewportImp() = default;

KyT::ViewportPlacement KcDbViewportImp::placement() const
{
    KyT::ViewportPlacement p;
    p.center = KcGePoint2d(m_centerPoint.x, m_centerPoint.y);
    p.width = m_width;
    p.height = m_height;
    p.viewHeight = m_viewHeight;
    p.twist = m_twistAngle;
    p.target = KcGePoint2d(m_viewTarget.x, m_viewTarget.y);
    p.viewCenter = m_viewCenter;
    return p;
}

bool KcDbViewportImp::takesPartInMapping() const
{
    return m_valid && database() && KyT::ViewportHasView(placement());
}

// Appends to ids and corners without clearing them, sets modelToPaper only when the viewport is
// mapped, and returns true on every path. Only objects that are exactly a block reference, not
// derived classes and not on a layer the viewport freezes, are listed. Visibility and the layer's
// own frozen flag are not checked. With m_on false, ids stays as it was, while the corners and the
// matrix are still given.
bool KcDbViewportImp::collectVisibleModelEntities(KcGeMatrix3d& modelToPaper, KcArray<KcDbObjectId>& ids,
                                                  KcArray<KcGePoint2d>& corners) const
{
    const auto* viewport = static_cast<const KcDbViewport*>(publicObject());
    KcDbDatabase* owner = database();
    void* modelDisplay = nullptr;
    // The order matters: takesPartInMapping fails on a null database(), so owner is dereferenced
    // only after it passes.
    if (!takesPartInMapping() || viewport->ownerId() == owner->modelSpace() ||
        !paperShowingDocument(owner, modelDisplay))
        return true;
    const KyT::ViewportPlacement place = placement();
    const KcGeMatrix3d matrix = KyT::ViewportModelToPaper(place);
    if (m_on) {
        const std::vector<KcDbObjectId> frozenList = viewportFrozenLayers(viewport, owner);
        const std::set<KcDbObjectId> frozen(frozenList.begin(), frozenList.end());
        KcGePoint2d low, high;
        KyT::ViewportModelArea(place, low, high);
        for (int64_t old : modelUnitsInside(modelDisplay, low, high)) {
            KcDbObjectId id;
            id.setFromOldId(old);
            const KyIdListDirectReadObject reader(id);
            const KcDbObject* object = reader.object();
            if (!object || object->isA() != KcDbBlockReference::desc())
                continue;
            if (!frozen.empty() && frozen.count(static_cast<const KcDbEntity*>(object)->layerId()))
                continue;
            ids.append(id);
        }
    }
    KcGePoint2d rectangle[4];
    KyT::ViewportCorners(place, rectangle);
    for (const KcGePoint2d& corner : rectangle)
        corners.append(corner);
    modelToPaper = matrix;
    return true;
}

bool KcDbViewport::worldDraw(KcGiWorldDraw* worldDraw)
{
    assertReadEnabled();
    KcGiWorldDrawImp* draw = KcGiWorldDrawImp::cast(worldDraw);
    KcGiWorldGeometryImp* geometry = draw ? draw->GetGeometry() : nullptr;
    KcGiSubEntityTraitsImp* traits = draw ? draw->subEntityTraitsImp() : nullptr;
    const KcDbViewportImp* imp = getViewportImp();
    KcDbDatabase* owner = database();
    void* modelDisplay = nullptr;
    if (!geometry || !traits || !imp->takesPartInMapping() || ownerId() == owner->modelSpace() ||
        !paperShowingDocument(owner, modelDisplay))
        return true;

    const KyT::ViewportPlacement place = imp->placement();
    const KcGeMatrix3d matrix = KyT::ViewportModelToPaper(place);
    std::vector<int64_t> units;
    if (imp->m_on) {
        KcGePoint2d low, high;
        KyT::ViewportModelArea(place, low, high);
        units = modelUnitsInside(modelDisplay, low, high);
    }
    // Built before any unit is drawn and alive until return, so its layer list is in force around
    // each entity's worldDraw.
    const KyTempFreezeLayers frozen(viewportFrozenLayers(this, owner));
    // Entities draw through mapped from here on. mapped is a local, so the caller's geometry must
    // be put back before return, or draw would keep a dangling pointer.
    KcGiWorldGeometryImpWithEcs mapped(*geometry, matrix, true, place.height / place.viewHeight);
    draw->SetGeometry(&mapped);

    // The closed rectangle, then its lower-left and upper-right corners.
    std::unique_ptr<KySetClipPoints> clip;
    GraphUnitOpt* builder = traits->builder();
    // Without a builder or clip points, the units are still drawn, only unclipped.
    if (KyClipPoints* boundary = builder ? builder->AllocClipPoints() : nullptr) {
        KcGePoint2d corners[4];
        KyT::ViewportCorners(place, corners);
        KcArray<KcGePoint2d>* loop = boundary->allocData(false);
        for (const KcGePoint2d& point : {corners[0], corners[1], corners[2], corners[3], corners[0], corners[0],
                                         corners[2]})
            loop->append(point);
        boundary->initMinMax(loop, KcGeMatrix3d::kIdentity, false);
        clip.reset(new KySetClipPoints(traits, boundary));
    }
    for (int64_t old : units) {
        KcDbObjectId id;
        id.setFromOldId(old);
        KcDbObjectPointer<KcDbEntity> entity(id, KcDb::kForRead);
        if (entity.m_openStatus != Kcad::eOk)
            continue;
        // Unlike collectVisibleModelEntities, any entity type is drawn here, while invisible
        // entities and those on frozen layers are skipped.
        if (entity.m_pObject->visibility() != KcDb::kVisible || viewportEntityOnFrozenLayer(entity.m_pObject))
            continue;
        traits->setupFromEntity(entity.m_pObject, KcDbObjectId::kNull);
        entity.m_pObject->worldDraw(worldDraw);
    }
    draw->SetGeometry(geometry);
    return true;
}
