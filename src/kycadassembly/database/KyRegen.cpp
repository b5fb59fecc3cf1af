#include "KyRegen.h"

#include <memory>

#include "Ky3d.h"
#include "KcDbDatabase.h"
#include "KcDbDatabaseImp.h"
#include "KcDbLayout.h"
#include "KcDbObjectPointer.h"
#include "KcGeMatrix3d.h"
#include "KyArxAppFunction.h"
#include "KyBulidSpaceDataOpt.h"
#include "KyDisplay.h"
#include "KyDisplayLock.h"
#include "KyIdList.h"
#include "KyTempDrawManage.h"
#include "KyViewBase.h"
#include "KcApDocument.h"
#include "KyLayoutViewportComponent.h"
#include "KyTempDisableInstanceWorldDraw.h"
#include "KyGridDraw.h"
#include "KyViewArx.h"
#include "KyViewData.h"
#include "database/KyDocumentResolution.h"

namespace
{
// What a regeneration reads of its layout.
struct LayoutSpace
{
    KcDbObjectId blockId;
    bool modelSpace = false;
    bool linetypeScaling = false;
};

// Reads the layout; false when it does not open.
bool readLayout(const KcDbObjectId& layoutId, LayoutSpace& space)
{
    KcDbObjectPointer<KcDbLayout> layout(layoutId, KcDb::kForRead);
    if (layout.m_openStatus != Kcad::eOk)
        return false;
    space.blockId = layout.m_pObject->getBlockTableRecordId();
    space.modelSpace = layout.m_pObject->getLayoutImp()->IsModelSpace();
    space.linetypeScaling = layout.m_pObject->getPSLTSCALE();
    return true;
}

// Instanced block drawing is off for the whole regeneration of a paper
// space whose viewports freeze layers: a shared instance cannot hide a layer
// in one viewport only.
std::unique_ptr<KyTempDisableInstanceWorldDraw> instancesOffFor(const LayoutSpace& space, KyDocArx& doc)
{
    if (space.modelSpace || !KyBulidSpaceDataOpt::IsViewportHaveFreezeLaye(space.blockId))
        return nullptr;
    return std::unique_ptr<KyTempDisableInstanceWorldDraw>(new KyTempDisableInstanceWorldDraw(&doc.DataBase()));
}

// The view that shows the layout's drawing, or null.
KyViewBase* viewOf(const KcDbObjectId& layoutId)
{
    const KcDbObject* layout = KyIdList::GetObjectPointer(layoutId);
    KcDbDatabase* database = layout ? layout->database() : nullptr;
    KcApDocument* document = database ? database->GetDocument() : nullptr;
    KyDocBase* doc = document ? document->GetDocBase() : nullptr;
    return doc ? doc->GetView() : nullptr;
}

// The display handle of the layout's viewport component, or null.
void* displayHandleOf(const KcDbObjectId& layoutId)
{
    KyLayoutViewportComponent* component = KcDbLayoutImp::GetViewprotComponent(layoutId);
    return component ? component->DisplayHandle() : nullptr;
}

// A regeneration of the space that the document shows draws every entity of
// it as it is now: the entities that waited to be redrawn there need no
// second drawing.
void dropRedrawsDoneBy(KyDocArx& document, const LayoutSpace& space, const KcDbObjectId& layoutId)
{
    KcDbDatabase& database = document.DataBase();
    void* handle = displayHandleOf(layoutId);
    if (handle && handle == document.DisplayHandle() && space.blockId == database.currentSpaceId())
        database.getImpDatabase()->clearNeedUpDisplay(true);
}

// The draw-order mode of the document: map backgrounds need mode 2.
int drawOrderModeOf(const KyDocBase& doc)
{
    return doc.isMapbox() ? 2 : 1;
}
} // namespace

namespace Ky
{
void Regen(KcApDocument* doc, double value, const KcDbObjectId& layoutId, bool recomputeView,
           KcGiColorCallback colorCallback)
{
    KyDocArx* document = KyDocumentResolution::arxDocumentOf(doc);
    if (!document)
        return;
    const KcDbObjectId layout = layoutId.isNull() ? document->GetCurLayoutId() : layoutId;
    LayoutSpace space;
    if (!readLayout(layout, space))
        return;
    const double paperSpaceLinetype = space.modelSpace ? -1.0 : (space.linetypeScaling ? 1.0 : 0.0);
    KyViewArx* view = document->GetViewArx();
    view->clearOpenGL();
    const auto instancesOff = instancesOffFor(space, *document);
    BulidSpaceData(layout, value, recomputeView, paperSpaceLinetype, view->GetTextureManager(),
                   drawOrderModeOf(*document), colorCallback, document->getIsBlackWhiteDisplay());
    view->regenOpenGLInstance(space.blockId, false);
    dropRedrawsDoneBy(*document, space, layout);
}

void RegenSearchSapce(KcApDocument* doc, double value)
{
    KyDocArx* document = KyDocumentResolution::arxDocumentOf(doc);
    if (!document)
        return;
    LayoutSpace space;
    if (!readLayout(document->GetCurLayoutId(), space))
        return;
    KyViewArx* view = document->GetViewArx();
    view->clearOpenGL();
    void* displayHandle = document->DisplayHandle();
    KyViewData* viewData = KyLayoutViewport::ViewDataOf(displayHandle);
    if (!viewData)
        return;
    const auto instancesOff = instancesOffFor(space, *document);
    {
        // The new mapping and the store moved onto it are one step for a
        // query on another thread, which reads the mapping under this lock.
        KyDisplayLock::Exclusive hold(&static_cast<KyDisplay::stuDisplayHandle*>(displayHandle)->lock);
        const KcGeMatrix3d oldLogicToDrawing = viewData->GetMatLToD();
        viewData->ReCalcData_SearchSpaceRebuild(value);
        // Old logic coordinates to new ones: back to the drawing, then forward.
        const KcGeMatrix3d oldToNew = viewData->GetMatDToL() * oldLogicToDrawing;
        KyBulidSpaceDataOpt::DoRebuildSearchSpace(displayHandle, oldToNew.convertToLocalXYPlane());
    }
    view->regenOpenGLInstance(space.blockId, false);
}

void BulidSpaceData(const KcDbObjectId& layoutId, double value, bool recomputeView, double paperSpaceLinetype,
                    KyDrawTextureManager* textures, int drawOrderMode, KcGiColorCallback colorCallback,
                    bool forcedColor)
{
    KyLayoutViewportComponent* component = KcDbLayoutImp::GetViewprotComponent(layoutId);
    void* displayHandle = component ? component->DisplayHandle() : nullptr;
    LayoutSpace space;
    if (!displayHandle || !readLayout(layoutId, space) || space.blockId.isNull())
        return;
    Ky3d::KyTempSet3dVariablerStatus twoDimensional(space.blockId);
    // The grid and the overlays build their GL data again for the view's
    // new mapping.
    KyViewBase* view = viewOf(layoutId);
    if (auto* documentView = dynamic_cast<KyViewArx*>(view))
        documentView->getGridDraw()->SetNeedRegen();
    if (KyTempDrawManage* overlays = view ? view->getTempDrawManager() : nullptr)
        overlays->regen();
    // A display handle leads to no view yet, so there is no view whose
    // settings, display and active layout viewport would follow.
    if (KyViewData* viewData = KyLayoutViewport::ViewDataOf(displayHandle); viewData && recomputeView)
        viewData->ReCalcData(value);
    // The store is built anew, which frees its units: the removals the
    // command thread pushed go first, while the units they name exist. The
    // ids recorded with them stay for the hooks' task to draw.
    if (KyArxAppFunction* hooks = KyArxAppFunction::getInstance())
        hooks->getMainThreadTask()->runPushedCalls();
    KcArray<KcDbObjectId> backgrounds;
    backgrounds.append(component->DwgBackgroundId());
    KyBulidSpaceDataOpt::Do(displayHandle, space.blockId, space.blockId, true, nullptr, false, paperSpaceLinetype,
                            textures, drawOrderMode, &backgrounds, colorCallback, space.modelSpace, forcedColor);
}
} // namespace Ky
