/*
 * Switches a database's current layout and brings its view up on screen. SetDatabase gives the
 * manager a database to act on. setCurrentLayout looks the name up in the layout dictionary and
 * passes the id to setCurrentLayoutId. That records the id, gets the layout's viewport component,
 * makes its display current and fits the view to the window, then regenerates.
 */
#include "KcDbLayoutManager.h"

#include "KcApDocument.h"
#include "KcDbAbstractViewTableRecordImp.h"
#include "KcDbDatabase.h"
#include "KcDbDatabaseImp.h"
#include "KcDbDictionary.h"
#include "KcDbLayout.h"
#include "KcDbObjectPointer.h"
#include "KyDabebaseSystemVariable.h"
#include "KyDispalyTable.h"
#include "KyDocArx.h"
#include "KyLayoutViewport.h"
#include "KyLayoutViewportComponent.h"
#include "KyRegen.h"
#include "KyViewBase.h"
#include "KyViewData.h"

KcDbLayoutManager::KcDbLayoutManager() : m_pImp(new KcDbLayoutManagerImp()) {}

KcDbLayoutManager::~KcDbLayoutManager()
{
    delete m_pImp;
}

// Only the pointer is held; the destructor frees m_pImp alone.
void KcDbLayoutManager::SetDatabase(KcDbDatabase* database)
{
    m_pImp->m_database = database;
}

KcDbDatabase* KcDbLayoutManager::database() const
{
    return m_pImp->m_database;
}

KcDbObjectId KcDbLayoutManager::currentLayoutId() const
{
    return m_pImp->m_database ? m_pImp->m_database->currentLayoutId() : KcDbObjectId::kNull;
}

Kcad::ErrorStatus KcDbLayoutManager::setCurrentLayout(const char* name)
{
    KcDbDatabase* db = m_pImp->m_database;
    if (!db || !name)
        return Kcad::eInvalidInput;
    KcDbObjectId id;
    {
        // The inner scope closes the dictionary before the switch begins. A dictionary that cannot
        // be opened answers eNotApplicable, and an unknown name answers eInvalidInput.
        KcDbObjectPointer<KcDbDictionary> layouts(db->layoutDictionaryId(), KcDb::kForRead);
        if (layouts.m_openStatus != Kcad::eOk)
            return Kcad::eNotApplicable;
        if (layouts.m_pObject->getAt(name, id) != Kcad::eOk)
            return Kcad::eInvalidInput;
    }
    return setCurrentLayoutId(id);
}

namespace
{
// Fits the view of `display` to the document window of W x H pixels: the
// W x H window centred in the old view, at the old scale, and writes the new
// window into the current view record. A window of no size (a control
// without one) is not fitted to.
void fitLayoutViewToWindow(KyDocArx* doc, void* display, KcDbDatabase* db)
{
    KyViewBase* view = doc->GetView();
    KyViewData* data = KyLayoutViewport::ViewDataOf(display);
    if (!view || !data)
        return;
    const double windowWidth = view->getWidth();
    const double windowHeight = view->getHeight();
    const double oldWidth = data->GetVxlong();
    const double oldHeight = data->GetVylong();
    if (windowWidth <= 0.0 || windowHeight <= 0.0 || (oldWidth == windowWidth && oldHeight == windowHeight))
        return;
    // Example: an 800 by 600 view in a 1000 by 500 window gives left -100 and top 50. The corners
    // (-100,50) and (900,550) keep the old centre and scale.
    const double left = (oldWidth - windowWidth) / 2.0;
    const double top = (oldHeight - windowHeight) / 2.0;
    const KcGePoint3d corner1 = data->VToD(KcGePoint3d(left, top, 0.0));
    const KcGePoint3d corner2 = data->VToD(KcGePoint3d(left + windowWidth, top + windowHeight, 0.0));
    bool regen = false;
    // The view is resized first so that ZoomW fits the two corners into the new size; regen is not
    // read afterwards.
    data->setViewSize(windowWidth, windowHeight, regen);
    data->ZoomW(corner1, corner2, regen);
    const double newWidth = data->GetVxlong();
    const double newHeight = data->GetVylong();
    const KcGePoint3d middle = data->VToD(KcGePoint3d(newWidth / 2.0, newHeight / 2.0, 0.0));
    KcGePoint2d center(middle.x, middle.y);
    double twist = data->GetViewAng();
    // The new size, in drawing units, is written with the centre and twist into the current
    // viewport record.
    KcDbAbstractViewTableRecordImp::SetData(db->getImpDatabase()->SysVar()->GetCurViewportId(),
                                            data->VlongToDlong(newWidth), data->VlongToDlong(newHeight), center,
                                            &twist);
}
} // namespace

Kcad::ErrorStatus KcDbLayoutManager::setCurrentLayoutId(const KcDbObjectId& id)
{
    KcDbDatabase* db = m_pImp->m_database;
    if (!db)
        return Kcad::eInvalidInput;
    KyDabebaseSystemVariable* variables = db->getImpDatabase()->SysVar();
    if (id == variables->GetCurLayoutId())
        return Kcad::eLayoutAlreadyCurrent;
    // The id is stored before the status check. A nonzero database status still makes the layout
    // current, but it skips the display work and answers eInvalidInput.
    variables->SetCurLayoutId(id);
    if (db->getImpDatabase()->GetDatabaseStatus() != 0)
        return Kcad::eInvalidInput;
    KcApDocument* document = db->GetDocument();
    auto* doc = document ? dynamic_cast<KyDocArx*>(document->GetDocBase()) : nullptr;
    // The component is made on first request. A null or non-layout id gives none, and the switch
    // ends with eOk.
    KyLayoutViewportComponent* component = KcDbLayoutImp::GetViewprotComponent(id);
    if (!component)
        return Kcad::eOk;
    component->CreateDisplayHandle();
    void* display = component->DisplayHandle();
    if (!display)
        return Kcad::eOk;
    // With no document, the display handle is made but is not made current, fitted or regenerated.
    if (doc) {
        if (KyDispalyTable* table = doc->DispalyTable())
            table->SetCurDisplayData(display);
        fitLayoutViewToWindow(doc, display, db);
        Ky::Regen(document, -1.0, KcDbObjectId::kNull, true, nullptr);
    }
    return Kcad::eOk;
}
