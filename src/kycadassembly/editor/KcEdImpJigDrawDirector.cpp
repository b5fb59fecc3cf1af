/*
 * Draws the dragged entity into a display pass of its own, shared between the command thread and
 * the paint thread. readyWorldDraw starts a pass for a document, worldDrawEntity records what to
 * draw, and updateDisplay, called after each paint, draws it and pushes the result to the
 * document. One recursive mutex guards the pass, and the jig's sampler holds that mutex too, so a
 * paint that finds it busy keeps the old picture. clearData drops the entity at once and frees the
 * pass on the main thread.
 */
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
    // One instance per process, created on first use.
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
    // The entity recorded for the last drag is dropped before the new pass is built.
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_entity = nullptr;
    m_doc = doc;
    m_ready = false;
    newPass(doc, regenArgument, m_display, m_builder, m_option);
}

// The display is created once and kept for later passes until clearDataImp releases it; the
// builder and option are rebuilt for every pass.
void KcEdImpJigDrawDirector::newPass(KyDocArx* doc, long regenArgument, void*& display,
                                     GraphUnitOptForSearchSpace*& builder, EntityWorldDrawOption*& option)
{
    if (!doc)
        return;
    if (!display) {
        display = KyDisplay::InitDisplay(doc->GetView());
        // The OpenGL thread may pan or zoom meanwhile: copy one snapshot.
        const KyViewData* live = KyLayoutViewport::ViewDataOf(doc->DisplayHandle());
        KyViewData* own = KyLayoutViewport::ViewDataOf(display);
        if (live && own) {
            KyViewData snapshot(nullptr, 1.0, 1.0, 0);
            live->copySnapshot(snapshot);
            snapshot.copyTo(own);
        }
    }
    // The option draws through the builder.
    delete option;
    option = nullptr;
    delete builder;
    builder = nullptr;
    // With no display, builder and option stay null and drawIntoPass reports nothing drawn.
    if (!display)
        return;
    builder = new GraphUnitOptForSearchSpace(display);
    option = KyDrawEntityDynmicDraw::NewPassOption(builder, doc, int32_t(regenArgument));
    KcGePoint3d cursor;
    bool valid = false;
    doc->getCursorPostion(cursor, valid);
    option->GetWorldDraw()->setCurrentPostion(cursor.x, cursor.y);
}

// The space data is reset even when nothing is drawn, so a missing entity, option or document
// leaves an empty pass.
bool KcEdImpJigDrawDirector::drawIntoPass(void* display, EntityWorldDrawOption* option, KyDocArx* doc,
                                          KcDbEntity* entity, bool applyCurrentProperties, int dimDragStatus)
{
    KyDisplay::ReSetSpaceData(display);
    if (!entity || !option || !doc)
        return false;
    KyDrawEntityDynmicDraw::DrawDraggedEntity(*option, doc->DataBase(), entity, applyCurrentProperties,
                                              dimDragStatus);
    return true;
}

void KcEdImpJigDrawDirector::worldDrawEntity(KcDbEntity* entity, bool applyCurrentProperties, int dimDragStatus)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_entity = entity;
    m_applyCurrentProperties = applyCurrentProperties;
    m_dimDragStatus = dimDragStatus;
    // Only the request is recorded; the drawing happens in updateDisplay on the paint side.
    m_needsRedraw = true;
    m_ready = false;
}

void KcEdImpJigDrawDirector::updateDisplay()
{
    // try_to_lock rather than a wait: the sampler holds this mutex while changing the entity.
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
    // The pass is pushed to the document only after a draw succeeded.
    if (m_ready && doc)
        KyDisplay::UpdateDynmicDrawDisplay(doc, m_display, true);
}

void KcEdImpJigDrawDirector::clearData()
{
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        // Dropped at once under the lock, so a paint in progress draws nothing more.
        m_entity = nullptr;
    }
    // At application exit the main-thread call is not made.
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

// Called with the mutex held; redraws only after worldDrawEntity asked for it, and m_ready holds
// whether that draw succeeded.
void KcEdImpJigDrawDirector::worldDrawEntityImp()
{
    if (!m_needsRedraw)
        return;
    m_needsRedraw = false;
    m_ready = drawIntoPass(m_display, m_option, m_doc.load(), m_entity, m_applyCurrentProperties, m_dimDragStatus);
}
