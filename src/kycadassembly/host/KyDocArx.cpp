/*
 * Holds a drawing document built from host application services, an application document and a
 * KyViewArx view handed to the base. DataBase() always reads the working database through
 * m_services. Entities waiting for display are redrawn into the current display handle. The
 * document also keeps keyword-input state for get-input calls, a cursor position guarded by a
 * mutex, and the saved view of the current viewport record. The constructor links the database to
 * the application document. The destructor ends commands, then pending main-thread tasks, then
 * clears the display table before it unlinks the database and frees the services.
 */
#include "KyDocArx.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "EntityWorldDrawOption.h"
#include "GraphUnitOpt.h"
#include "KcApDocument.h"
#include "KcDbDatabase.h"
#include "KcDbDatabaseImp.h"
#include "KcDbDictionary.h"
#include "KcDbHostApplicationServices.h"
#include "KcDbEntity.h"
#include "KcDbEntityImp.h"
#include "KcDbLayerTableRecord.h"
#include "KcDbLayout.h"
#include "KcGiSubEntityTraitsImp.h"
#include "CCmdRunDirector.h"
#include "KernelData.h"
#include "KyArxAppFunction.h"
#include "KyDabebaseSystemVariable.h"
#include "KyDispalyTable.h"
#include "KcDbObjectPointer.h"
#include "KcDbViewportTableRecord.h"
#include "KyArxScopeGuards.h"
#include "KyIdListDirectObject.h"
#include "KyIdList.h"
#include "KyLayoutViewport.h"
#include "KyLayoutViewportComponent.h"
#include "KyOpenGLWindows.h"
#include "KyViewArx.h"
#include "KyViewData.h"
#include "KyZoomFunctions.h"
#include "resbuf.h"

KyDocArx::KyDocArx()
    : KyDocBase(new KyViewArx(nullptr)), m_services(new KcDbHostApplicationServices()),
      m_apDoc(new KcApDocumentImp(this))
{
    // The database reaches its application document through this link; the destructor sets it back
    // to null.
    DataBase().getImpDatabase()->SetDocument(m_apDoc.get());
}

KyDocArx::~KyDocArx()
{
    // A command of this document, waiting or running, ends before it goes
    // (the engine's own close did this already for its controls).
    if (!Ky::isCommandThread())
        if (CCmdRunDirector* runner = CCmdRunDirector::getInstance(false))
            runner->closeDocument(this);
    // Units taken out on the command thread wait as pushed calls that hold
    // this document's display handles: they run while the handles are still
    // there.
    if (KyArxAppFunction* hooks = KyArxAppFunction::getInstance())
        hooks->getMainThreadTask()->closeDocument(this);
    // The display handles' units point into the drawing's layer records.
    DispalyTable()->Clear();
    // This must run before m_services.reset(), because DataBase() dereferences m_services.
    DataBase().getImpDatabase()->SetDocument(nullptr);
    m_services.reset();
}

void KyDocArx::onPaintEvent() {}

int KyDocArx::CreateView(int width, int height, const std::string& title, KyNativeWindow parent, bool show, int x,
                         int y, const Ky::stuCreateKyDrawParam* param)
{
    // Returns 0 when there is no view or the view's Create fails; in that case no display handle
    // is made.
    if (!GetView() || GetView()->Create(width, height, title, parent, show, x, y, param) == 0)
        return 0;
    // The current layout's viewport component gets a display handle, and the display table makes
    // it current; DisplayHandle() reads it from there.
    KyLayoutViewportComponent* component = KcDbLayoutImp::GetViewprotComponent(GetCurLayoutId());
    if (component) {
        component->CreateDisplayHandle();
        DispalyTable()->SetCurDisplayData(component->DisplayHandle());
    }
    return 1;
}

bool KyDocArx::IsNeedWordDrawWaitDisplayEntity() const
{
    return DataBase().getImpDatabase()->needUpDisplayIds().waiting;
}

void KyDocArx::WordDrawWaitDisplayEntity()
{
    KcDbDatabaseImp* database = DataBase().getImpDatabase();
    if (!database->needUpDisplayIds().waiting)
        return;
    KyViewArx* view = GetViewArx();
    // With no GL window or no display handle, the waiting list is cleared instead of drawn.
    if (!view || !view->getGLWindows() || !DisplayHandle()) {
        database->clearNeedUpDisplay(true);
        return;
    }
    RedrawEntities(database->takeNeedUpDisplay());
}

void KyDocArx::RedrawEntities(const std::vector<KcDbObjectId>& ids)
{
    KyViewArx* view = GetViewArx();
    void* handle = DisplayHandle();
    // Without a view or handle, the queued flag of each id is still cleared, but nothing is drawn.
    if (!view || !handle) {
        for (const KcDbObjectId& id : ids)
            KyIdList::SetFlags(id, KyIdFlag::kDisplayUpdateQueued, false);
        return;
    }
    // A windowless view has no context; its units need none.
    KyGLTmpSetCurrentContext current(view->getGLWindows());
    // Graph units are built for this handle with the view's texture manager and the display regen
    // type; the traits take the document's draw-order mode and its black-and-white setting.
    GraphUnitOptForSearchSpace builder(handle);
    EntityWorldDrawOption option(&builder, &DataBase(), true, KcDbObjectId::kNull, KcDbObjectId::kNull, 1.0, false,
                                 view->GetTextureManager(), kKcGiRegenForDisplay, 0);
    KcGiSubEntityTraitsImp* traits = option.GetEntityTraitsImp();
    traits->setDrawOrderMode(getDrawOrderPoroc());
    traits->m_bForceColor = getIsBlackWhiteDisplay();
    const KcDbObjectId space = DataBase().currentSpaceId();
    for (const KcDbObjectId& id : ids) {
        // The flag is cleared before any skip, so every id in the list leaves the queued state.
        KyIdList::SetFlags(id, KyIdFlag::kDisplayUpdateQueued, false);
        if (KyIdList::IsNullOrErased(id))
            continue;
        KyIdListDirectReadObject read(id);
        KcDbEntity* entity = KcDbEntity::cast(read.object());
        // Only entities owned by the current space are redrawn; ids of other objects, or of
        // entities in another space, are passed over.
        if (!entity || entity->ownerId() != space)
            continue;
        // Old graph units are dropped first, so an entity on a layer that cannot be drawn ends
        // with none; the block-reference instance update runs either way.
        entity->getKcDbEntityImp()->ClearGraphUnit(handle);
        if (KyEntityDisplayDataControl::IsDrawableLayer(entity->layerId()))
            option.WorldDraw(entity, KcDbObjectId::kNull);
        view->upBlockRefForOpenGLInstance(entity);
    }
}

KcDbDatabase& KyDocArx::DataBase() const
{
    return *m_services->workingDatabase();
}

KcDbHostApplicationServices& KyDocArx::AppServices() const
{
    return *m_services;
}

KcApDocument* KyDocArx::KcApDoc() const
{
    return m_apDoc.get();
}

KyViewArx* KyDocArx::GetViewArx() const
{
    return static_cast<KyViewArx*>(GetView());
}

KcDbObjectId KyDocArx::GetCurLayoutId() const
{
    const KyDabebaseSystemVariable* variables = DataBase().getImpDatabase()->SysVar();
    // Null when the database has no system variables.
    return variables ? variables->GetCurLayoutId() : KcDbObjectId::kNull;
}

KcDbObjectId KyDocArx::GetCurLayoutBlockTableRecordId() const
{
    const KcDbObjectId layoutId = GetCurLayoutId();
    if (layoutId.isNull())
        return KcDbObjectId::kNull;
    KyIdListDirectReadObject read(layoutId);
    const KcDbLayout* layout = KcDbLayout::cast(read.object());
    // Null when there is no current layout or it does not read as a KcDbLayout.
    return layout ? layout->getBlockTableRecordId() : KcDbObjectId::kNull;
}

KyLayoutViewportComponent* KyDocArx::GetModelSpaceViewprotComponent() const
{
    KcDbDictionary* layouts = nullptr;
    if (DataBase().getLayoutDictionary(layouts, KcDb::kForRead) != Kcad::eOk || !layouts)
        return nullptr;
    KcDbObjectId modelId;
    std::unique_ptr<KcDbDictionaryIterator> entry(layouts->newIterator());
    // The loop stops at the first layout that reports model space; it returns null if none does or
    // the dictionary cannot be opened.
    for (; entry && !entry->done() && modelId.isNull(); entry->next()) {
        KyIdListDirectReadObject read(entry->objectId());
        const KcDbLayout* layout = KcDbLayout::cast(read.object());
        if (layout && layout->IsModelSpace())
            modelId = entry->objectId();
    }
    // The iterator is freed before the dictionary it walks is closed.
    entry.reset();
    layouts->close();
    return modelId.isNull() ? nullptr : KcDbLayoutImp::GetViewprotComponent(modelId);
}

bool KyDocArx::IsModelSpace() const
{
    const KcDbObjectId layoutId = GetCurLayoutId();
    // With no current layout, or one that cannot be read, the document counts as model space.
    if (layoutId.isNull())
        return true;
    KyIdListDirectReadObject read(layoutId);
    const KcDbLayout* layout = KcDbLayout::cast(read.object());
    return layout ? layout->IsModelSpace() : true;
}

int KyDocArx::KcedInitGet(int flags, const char* keywords, int cursorType, int touchType)
{
    m_keywordFlags = flags;
    // A null keyword list is stored as empty, and any pending keyword input is dropped; the result
    // is always kNorm.
    m_keywords = keywords ? keywords : "";
    m_keywordInput = "";
    m_cursorType = cursorType;
    m_touchType = touchType;
    return KyRb::kNorm;
}

void KyDocArx::ResetKcedInitGet()
{
    // Restores the defaults and drops the selection callbacks and their data; unlike KcedInitGet,
    // it leaves m_keywordInput as it is.
    m_keywordFlags = kKcedInitFlags;
    m_keywords = "";
    m_cursorType = kKcedCursorTypeAfterPrompt;
    m_touchType = kKcedTouchType;
    m_ssgetKwordFunction = nullptr;
    m_ssgetHighlightFunction = nullptr;
    m_ssgetHighlightData = nullptr;
}

KyStringA KyDocArx::KcedGetInput()
{
    // Hands out the pending input once; a second call returns empty.
    KyStringA keyword = m_keywordInput;
    m_keywordInput = "";
    return keyword;
}

void KyDocArx::setCursorPostion(const KcGePoint3d& point)
{
    // Point and valid flag are written and read under the same lock, so a reader never sees one
    // without the other.
    std::lock_guard<std::mutex> lock(m_cursorLock);
    m_cursor = point;
    m_cursorValid = true;
}

void KyDocArx::getCursorPostion(KcGePoint3d& point, bool& valid) const
{
    std::lock_guard<std::mutex> lock(m_cursorLock);
    point = m_cursor;
    valid = m_cursorValid;
}

void KyDocArx::ShowSavedView()
{
    // A view too small to show is shown at the smallest size instead.
    constexpr double kSmallestHalfSize = 1e-6;
    KcDbDatabase& database = DataBase();
    // Automatic graphics updates and viewport-record close events are held off for the whole
    // restore.
    CNoAutoUpdateGraphicsManager noAutoUpdate(&database);
    CTempDisableKcDbAbstractViewTableRecordCloseEvent noCloseEvents;
    double width = 0.0, height = 0.0, twist = 0.0;
    // NaN marks that the viewport record could not be opened; in that case the view falls back to
    // zoom extents.
    KcGePoint2d center(std::nan(""), std::nan(""));
    {
        KcDbObjectPointer<KcDbViewportTableRecord> record(database.getCurrentViewportId(), KcDb::kForRead);
        if (record.m_openStatus == Kcad::eOk) {
            width = record.m_pObject->width();
            height = record.m_pObject->height();
            center = record.m_pObject->centerPoint();
            twist = record.m_pObject->viewTwist();
        }
    }
    if (std::isnan(center.x) || std::isnan(center.y)) {
        bool regen = false;
        Ky::ZoomE(KcApDoc(), regen, false, false);
        return;
    }
    if (KyViewData* view = KyLayoutViewport::ViewDataOf(DisplayHandle()))
        view->SetViewAng(twist);
    // For example, width 10, height 4 and centre (5,2) give the window (0,0)-(10,4); a width of 0
    // gives a half-width of 1e-6.
    const double halfWidth = std::max(kSmallestHalfSize, width * 0.5);
    const double halfHeight = std::max(kSmallestHalfSize, height * 0.5);
    Ky::ZoomW(center.x - halfWidth, center.y - halfHeight, 0.0, center.x + halfWidth, center.y + halfHeight, 0.0,
              KcApDoc());
}
