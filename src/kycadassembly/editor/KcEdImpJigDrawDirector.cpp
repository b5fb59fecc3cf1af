#include "KcEdImpJigDrawDirector.h"

#include "CCmdRunDirector.h"
#include "EntityWorldDrawOption.h"
#include "GraphUnitOpt.h"
#include "KcGiWorldDrawImp.h"
#include "KyDisplay.h"
#include "KyDocArx.h"
#include "KyDrawEntityDynmicDraw.h"
#include "KyLayoutViewport.h"
#include "KyViewBase.h"
#include "KyViewData.h"
#include "editor/KyProcessInstance.h"

namespace
{
KyProcessInstance<KcEdImpJigDrawDirector> g_jigDrawDirector;
} // namespace

KcEdImpJigDrawDirector* KcEdImpJigDrawDirector::getInstance()
{
    return g_jigDrawDirector.get([] { return new KcEdImpJigDrawDirector(); });
}

void KcEdImpJigDrawDirector::destroyInstance()
{
    g_jigDrawDirector.destroy();
}

KcEdImpJigDrawDirector::~KcEdImpJigDrawDirector()
{
    clearDataImp();
}

void KcEdImpJigDrawDirector::readyWorldDraw(KyDocArx* doc, long regenArgument)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_entity = nullptr;
    m_doc = doc;
    if (!doc)
        return;
    if (!m_display) {
        m_display = KyDisplay::InitDisplay(doc->GetView());
        // The OpenGL thread may pan or zoom meanwhile: copy one snapshot.
        const KyViewData* live = KyLayoutViewport::ViewDataOf(doc->DisplayHandle());
        KyViewData* own = KyLayoutViewport::ViewDataOf(m_display);
        if (live && own) {
            KyViewData snapshot(nullptr, 1.0, 1.0, 0);
            live->copySnapshot(snapshot);
            snapshot.copyTo(own);
        }
    }
    delete m_option;
    m_option = nullptr;
    delete m_builder;
    m_builder = nullptr;
    m_ready = false;
    if (!m_display)
        return;
    m_builder = new GraphUnitOptForSearchSpace(m_display);
    m_option = KyDrawEntityDynmicDraw::NewPassOption(m_builder, doc, int32_t(regenArgument));
    KcGePoint3d cursor;
    bool valid = false;
    doc->getCursorPostion(cursor, valid);
    m_option->GetWorldDraw()->setCurrentPostion(cursor.x, cursor.y);
}

void KcEdImpJigDrawDirector::worldDrawEntity(KcDbEntity* entity, bool applyCurrentProperties, int dimDragStatus)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_entity = entity;
    m_applyCurrentProperties = applyCurrentProperties;
    m_dimDragStatus = dimDragStatus;
    m_needsRedraw = true;
    m_ready = false;
}

void KcEdImpJigDrawDirector::updateDisplay()
{
    std::unique_lock<std::recursive_mutex> lock(m_mutex, std::try_to_lock);
    if (!lock.owns_lock()) {
        // A sampler holds the entity, and it may be waiting for this thread:
        // keep the old picture and come back at the next frame.
        KyDocArx* doc = m_doc.load();
        if (KyViewBase* view = doc ? doc->GetView() : nullptr)
            view->Invalidate();
        return;
    }
    worldDrawEntityImp();
    KyDocArx* doc = m_doc.load();
    if (m_ready && doc)
        KyDisplay::UpdateDynmicDrawDisplay(doc, m_display, true);
}

void KcEdImpJigDrawDirector::clearData()
{
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        m_entity = nullptr;
    }
    if (CCmdRunDirector::isExitApp())
        return;
    CCmdRunDirector::CallMain([this] { clearDataImp(); }, false);
}

void KcEdImpJigDrawDirector::clearDataImp()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_ready = false;
    // The option draws through the builder, the builder into the display.
    delete m_option;
    m_option = nullptr;
    delete m_builder;
    m_builder = nullptr;
    KyDisplay::Release(m_display);
    m_display = nullptr;
}

KcEdJig::DragStatus KcEdImpJigDrawDirector::sample(KcEdJig* jig)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return jig->sampler();
}

CSetDimDragStatus* KcEdImpJigDrawDirector::ProcDimEntityDragStatus(KcDbEntity* entity, int dragStatus)
{
    return KyDrawEntityDynmicDraw::ProcDimEntityDragStatus(entity, dragStatus);
}

void KcEdImpJigDrawDirector::worldDrawEntityImp()
{
    if (!m_needsRedraw)
        return;
    m_needsRedraw = false;
    KyDisplay::ReSetSpaceData(m_display);
    m_ready = false;
    KyDocArx* doc = m_doc.load();
    if (!m_entity || !m_option || !doc)
        return;
    KyDrawEntityDynmicDraw::DrawDraggedEntity(*m_option, doc->DataBase(), m_entity, m_applyCurrentProperties,
                                              m_dimDragStatus);
    m_ready = true;
}
