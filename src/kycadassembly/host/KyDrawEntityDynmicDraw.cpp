/*
 * Draws entities being dragged into a display of their own, apart from the document's display.
 * readyWorldDraw must come first in each pass: it makes the display on first use, builds a fresh
 * builder and draw option, and sets the current position. worldDrawEntity draws through that
 * option and marks the pass drawn, and updateDisplay refreshes only a drawn pass. clearDisplay
 * empties the display but keeps it, while onCommandStart and the destructor free the display,
 * builder and option.
 */
#include "KyDrawEntityDynmicDraw.h"

#include <memory>

#include "COcxDoc.h"
#include "EntityWorldDrawOption.h"
#include "GraphUnitOpt.h"
#include "KcDbDatabase.h"
#include "KcDbDimension.h"
#include "KcDbEntity.h"
#include "KcDbPolyline.h"
#include "KcGiSubEntityTraitsImp.h"
#include "KcGiWorldDrawImp.h"
#include "KyArxScopeGuards.h"
#include "KyDispalyTable.h"
#include "KyDisplay.h"
#include "KyLayoutViewport.h"
#include "KyTmpGraphUnitCount.h"
#include "KyViewBase.h"
#include "KyViewData.h"

KyDrawEntityDynmicDraw::~KyDrawEntityDynmicDraw()
{
    // Reuses the full reset, so destruction frees the display handle, builder and option exactly
    // as a new command does.
    onCommandStart();
}

void KyDrawEntityDynmicDraw::onCommandStart()
{
    if (m_displayHandle)
        KyDisplay::Release(m_displayHandle);
    m_displayHandle = nullptr;
    m_drawn = false;
    delete m_builder;
    m_builder = nullptr;
    delete m_option;
    m_option = nullptr;
}

void KyDrawEntityDynmicDraw::clearDisplay()
{
    // Unlike onCommandStart, the handle survives, so the next pass draws into the same display.
    if (m_displayHandle)
        KyDisplay::ReSetSpaceData(m_displayHandle);
    m_drawn = false;
}

bool KyDrawEntityDynmicDraw::updateDisplay()
{
    // Nothing drawn since the last ready or clear means no update is requested and false is
    // returned.
    if (!m_drawn || !m_displayHandle)
        return false;
    return KyDisplay::UpdateDynmicDrawDisplay(m_doc, m_displayHandle, true);
}

void KyDrawEntityDynmicDraw::readyWorldDraw(int32_t flags, double x, double y)
{
    KyViewBase* view = m_doc->GetView();
    // The display is made once and then reused; only a newly made one gets the document's current
    // view data copied into it.
    if (!m_displayHandle) {
        m_displayHandle = KyDisplay::InitDisplay(view);
        const KyViewData* current = KyLayoutViewport::ViewDataOf(m_doc->DisplayHandle());
        if (current && m_displayHandle)
            current->copyTo(KyLayoutViewport::ViewDataOf(m_displayHandle));
    }
    // The builder and option are rebuilt each pass; the new option is made from the new builder,
    // so both are replaced together.
    delete m_builder;
    delete m_option;
    m_builder = new GraphUnitOptForSearchSpace(m_displayHandle);
    m_option = NewPassOption(m_builder, m_doc, flags);
    m_drawn = false;
    m_option->GetWorldDraw()->setCurrentPostion(x, y);
}

void KyDrawEntityDynmicDraw::worldDrawEntity(KcDbEntity* entity, bool applyCurrentProperties, int dragStatus)
{
    if (!m_option || !entity)
        return;
    DrawDraggedEntity(*m_option, m_doc->DataBase(), entity, applyCurrentProperties, dragStatus);
    m_drawn = true;
}

EntityWorldDrawOption* KyDrawEntityDynmicDraw::NewPassOption(GraphUnitOptForSearchSpace* builder, KyDocArx* doc,
                                                             int32_t flags)
{
    KyViewBase* view = doc->GetView();
    auto* option = new EntityWorldDrawOption(builder, &doc->DataBase(), false, KcDbObjectId::kNull,
                                             KcDbObjectId::kNull, 1.0, false,
                                             view ? view->GetTextureManager() : nullptr, kKcGiRegenForDrag,
                                             int32_t(uint16_t(flags)));
    option->InitTempWordDraw();
    option->GetEntityTraitsImp()->setDrawOrderMode(doc->getDrawOrderPoroc());
    return option;
}

void KyDrawEntityDynmicDraw::DrawDraggedEntity(EntityWorldDrawOption& option, KcDbDatabase& database,
                                               KcDbEntity* entity, bool applyCurrentProperties, int dragStatus)
{
    // An entity without a text style, or one asked to take the current properties, gets the
    // database's current text style; only the latter also takes the other current properties.
    if (entity->textStyle().isNull() || applyCurrentProperties) {
        entity->setTextStyle(database.textstyle());
        if (applyCurrentProperties)
            entity->applyDatabaseCurrentyProperties(&database);
    }
    KyArxTmpGraphUnitCount blockReferences;
    KyTmpGraphUnitCount units;
    option.GetEntityTraitsImp()->setupFromEntity(entity, KcDbObjectId::kNull);
    {
        // The dimension drag status exists only while the entity is drawn, because the unique_ptr
        // deletes it before the outline step; a null status draws with none.
        std::unique_ptr<CSetDimDragStatus> dimensionDrag(ProcDimEntityDragStatus(entity, dragStatus));
        option.TempWorldDraw(entity);
    }
    // A block cut short by the limit still shows where it lies.
    KcDbExtents extents;
    // The outline needs both a false count check and available extents. It is a closed rectangle
    // in XY with z dropped: extents (0,0)-(10,5) give vertices (0,0), (0,5), (10,5) and (10,0).
    if (!KyArxTmpGraphUnitCount::IsBlockReferenceForDragDisplayEntityNum() &&
        entity->getGeomExtents(extents, true) == Kcad::eOk) {
        const KcGePoint3d low = extents.minPoint();
        const KcGePoint3d high = extents.maxPoint();
        KcDbPolyline box;
        box.addVertexAt(KcGePoint2d(low.x, low.y));
        box.addVertexAt(KcGePoint2d(low.x, high.y));
        box.addVertexAt(KcGePoint2d(high.x, high.y));
        box.addVertexAt(KcGePoint2d(high.x, low.y));
        box.setClosed(true);
        option.TempWorldDraw(&box);
    }
}

CSetDimDragStatus* KyDrawEntityDynmicDraw::ProcDimEntityDragStatus(KcDbEntity* entity, int dragStatus)
{
    // Only drag statuses 0 to 3 can index the table below; any other status, like a null entity,
    // gets no object.
    if (!entity || dragStatus < 0 || dragStatus > 3)
        return nullptr;
    const KcRxClass* kind = entity->isA();
    const bool twoLineAngular = kind == KcDb2LineAngularDimension::desc();
    // Classes are matched exactly, so only these three dimension classes get a status and their
    // subclasses do not.
    if (kind != KcDbRotatedDimension::desc() && kind != KcDbAlignedDimension::desc() && !twoLineAngular)
        return nullptr;
    static const int32_t kAtDefaultTextPosition[4] = {4, 5, 2, 2};
    // A dimension at its default text position maps the drag status through the table, so status 1
    // gives 5; otherwise the status is always 2.
    const int32_t status =
        static_cast<KcDbDimension*>(entity)->isUsingDefaultTextPosition() ? kAtDefaultTextPosition[dragStatus] : 2;
    // The second argument is 1 only for a two-line angular dimension at drag status 1.
    return new CSetDimDragStatus(status, twoLineAngular && dragStatus == 1 ? 1 : 0);
}
