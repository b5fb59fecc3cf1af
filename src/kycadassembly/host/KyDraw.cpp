// The host API's core (KyDraw, declared in arxinc/KyDraw.h): starting and
// stopping the engine (InitKyDraw, UnInitKyDraw), making and freeing drawing
// controls, the current control, command text, the paint of a control, view
// colours and the conversions between view and drawing, and KyDrawApp, the
// same for hosts that hold a control as an opaque handle. The rest of KyDraw:
// files in KyDrawFile.cpp, layouts, viewports and linetypes in
// KyDrawLayout.cpp, Enable3D in Ky3dViewModes.cpp; the process-wide state is
// KyDrawData.
// Invariants: a null control means the current one; functions that need a
// view answer with the input or nothing when the control has no window. The
// engine owns the host's callback object from its registration on. A command
// of a control's document is ended before the control is freed, and the
// command runner exits before shut-down frees anything. Everything runs on
// the host's UI thread, which InitKyDraw makes the OpenGL thread; only
// CallMain may be called from others.
#include "KyDraw.h"

#include "CCmdRunDirector.h"
#include "COcxDoc.h"
#include "IKyDraw.h"
#include "KcApDocManagerImp.h"
#include "KcApDocument.h"
#include "KcDbDatabase.h"
#include "KcDbDatabaseImp.h"
#include "KcDbHostApplicationServices.h"
#include "KcDbLayoutManager.h"
#include "KcGeMatrix3d.h"
#include "KernelData.h"
#include "Ky3d.h"
#include "KyCocosMat4.h"
#include "KyDisplay.h"
#include "KyDocumentFunctions.h"
#include "KyDrawEntityDynmicDraw.h"
#include "KyDrawEventManager.h"
#include "KyDrawException.h"
#include "KyFileUtils.h"
#include "KyGeometryFunctions.h"
#include "KyKernel.h"
#include "KyLayoutViewport.h"
#include "KyNumeric.h"
#include "KyOcxObject.h"
#include "KyPixel.h"
#include "KyResbufList.h"
#include "KyViewArx.h"
#include "KyViewData.h"
#include "KyZoomFunctions.h"
#include "RabinHashBuffer.h"
#include "editor/KyAppFuctionDocDataContainer.h"
#include "editor/KyDynamicDrawVectorLine.h"
#include "editor/KyArxInit.h"
#include "KyThreadLocal.h"
#include "editor/KyVersionText.h"
#include "host/KyDrawAppFunction.h"
#include "host/KyDrawData.h"

namespace
{
void dispatchEngineEvent(KyDrawEvent::Type type)
{
    KyDrawEventData data;
    KyDrawEventManager::getInstance()->dispatchEvent(type, &data, true);
}

// `control`, or the current control when it is null.
KyOcxObject* resolve(KyOcxObject* control)
{
    return control ? control : KyDraw::GetCurOcxHandle();
}

// The view data of a control whose view has its window; else null.
KyViewData* drawingView(KyOcxObject* control)
{
    if (!control || !control->hasWindow())
        return nullptr;
    return KyLayoutViewport::ViewDataOf(control->GetDoc()->DisplayHandle());
}

// The temporary vector lines of the control `handle` (null: the current
// one), or null.
KyDynamicDrawVectorLine* vectorDrawing(void* handle)
{
    KyOcxObject* control = resolve(static_cast<KyOcxObject*>(handle));
    KyAppFuctionDocData* data = control ? KyDrawApp::getAppFuctionDocData(control->GetDoc()->KcApDoc()) : nullptr;
    return data ? data->vectorLine() : nullptr;
}

// The control of `handle` (null: the current one) on the UI thread; null
// elsewhere or without one.
KyOcxObject* zoomTarget(void* handle)
{
    return Ky::isOpenGlThread() ? resolve(static_cast<KyOcxObject*>(handle)) : nullptr;
}
} // namespace

bool KyDraw::InitKyDraw(IKyDraw* callback)
{
    KyDrawData* data = KyDrawData::instance();
    const bool firstStart = !data->initialized;
    if (firstStart) {
        Ky::InitKyDrawException();
        Ky3d::initDrawMode(false);
        data->init();
        Ky::InitKernel();
        auto* app = new KyDrawAppFunction();
        KyAppFunctionAbstract::Init(app);
        KyArxAppFunctionAbstract::Init(app);
        KyDrawAppFunctionAbstract::Init(app);
        KyThreadLocal::setOpenGlThread(true);
        Ky::InitArx();
        app->InitializeGlobalVariables();
    }
    IKyDraw* registered = callback ? callback : new IKyDrawImpDefault();
    // The engine owns the callback object from its registration on.
    if (data->callback != registered)
        delete data->callback;
    data->callback = registered;
    data->initialized = true;
    if (firstStart)
        dispatchEngineEvent(KyDrawEvent::kInitialized);
    return true;
}

bool KyDraw::UnInitKyDraw()
{
    KyDrawData* data = KyDrawData::existingInstance();
    if (!data || !data->initialized)
        return true;
    // No command may go on running against the documents about to be freed.
    if (CCmdRunDirector* runner = CCmdRunDirector::getInstance(false))
        runner->exitApp();
    dispatchEngineEvent(KyDrawEvent::kUnInitialized);
    if (KyDrawAppFunctionAbstract* app = KyDrawAppFunctionAbstract::getIntance())
        app->ReleaseGlobalVariables();
    data->release();
    KyDrawData::destroyInstance();
    Ky::ExitAppFuction();
    Ky::UnInitKernel();
    Ky::UnInitArx();
    KyAppFunctionAbstract::destroyInstance();
    Ky::UnitKyDrawException();
    return true;
}

void KyDraw::CallMain(const std::function<void()>& function, bool async)
{
    CCmdRunDirector::CallMain(function, async);
}

bool KyDraw::StopAllCommand()
{
    if (CCmdRunDirector* runner = CCmdRunDirector::getInstance(false))
        runner->stopCommand(nullptr);
    return true;
}

bool KyDraw::ExitApp()
{
    Ky::ExitAppFuction();
    return true;
}

std::string KyDraw::GetVersionString()
{
    return Ky::GetVersionString(false, false);
}

KyOcxObject* KyDraw::CreateKyDraw(int width, int height, const std::string& title, KyNativeWindow parent, bool show,
                                  int x, int y, const Ky::stuCreateKyDrawParam* param)
{
    KyDrawData* data = KyDrawData::existingInstance();
    if (!data || !data->initialized || !data->allocator)
        return nullptr;
    KyOcxObject* control = data->allocator->newObject();
    if (control->Create(width, height, title, parent, show, x, y, param) == 0) {
        data->allocator->releaseObject(control);
        return nullptr;
    }
    return control;
}

int KyDraw::FreeKyDraw(KyOcxObject* control)
{
    if (!control)
        return 0;
    // A command of the control's document ends before the document goes.
    if (CCmdRunDirector* runner = CCmdRunDirector::getInstance(false))
        runner->closeDocument(control->GetDoc());
    KyDrawData* data = KyDrawData::existingInstance();
    if (GetCurOcxHandle() == control) {
        KyOcxObject* next = nullptr;
        if (data && data->allocator)
            for (KyOcxObject* other : data->allocator->objects())
                if (other != control) {
                    next = other;
                    break;
                }
        Ky::SetActiveDoc(next ? next->GetDoc() : nullptr);
    }
    control->Destroy();
    if (data && data->allocator)
        data->allocator->releaseObject(control);
    return 1;
}

KyOcxObject* KyDraw::GetCurOcxHandle()
{
    COcxDoc* doc = Ky::ActiveOcxDoc();
    return doc ? doc->GetOcxDlg() : nullptr;
}

bool KyDraw::SetCurOcxHandle(KyOcxObject* control)
{
    if (!control)
        return false;
    Ky::SetActiveDoc(control->GetDoc());
    return true;
}

bool KyDraw::SendStringToExecute(KyOcxObject* control, const char* command, resbuf* params)
{
    if (control)
        Ky::SetActiveDoc(control->GetDoc());
    control = resolve(control);
    KcApDocManagerImp* manager = Ky::kcDocManagerImp();
    if (!control || !manager) {
        Ky::kcutRelRb(params);
        return false;
    }
    return manager->sendStringToExecute(control->GetDoc()->KcApDoc(), command, false, true, params, false) ==
           Kcad::eOk;
}

void KyDraw::UpdateDisplay(KyOcxObject* control, bool flag)
{
    control = resolve(control);
    if (!control)
        return;
    KyViewData* view = drawingView(control);
    if (!view) {
        // Nothing is painted; the entities waiting for display are let go.
        control->GetDoc()->WordDrawWaitDisplayEntity();
        return;
    }
    COcxDoc* doc = control->GetDoc();
    ky_cocos2d::Mat4 modelView;
    ky_cocos2d::Mat4 projection;
    KyT::KcGeMatrix3dToCoscoMat4(view->getModleViewMat(), modelView);
    KyT::KcGeMatrix3dToCoscoMat4(view->getProjectionMat(), projection);
    KcDbDatabaseImp* database = doc->DataBase().getImpDatabase();
    database->FireobjectAddOrErase(doc->GetKcedKeywords().c_str());
    doc->WordDrawWaitDisplayEntity();
    database->ClearDirtyState();
    KyDisplay::UpdateDisplay(doc, doc->DisplayHandle(), modelView, projection, flag);
}

uint32_t KyDraw::GetViewColor(KyOcxObject* control)
{
    return control ? control->GetDoc()->GetView()->GetViewColor() : Ky::GetDefBkColor();
}

void KyDraw::SetViewColor(KyOcxObject* control, uint32_t color)
{
    if (!control) {
        Ky::SetDefBkColor(color);
        return;
    }
    control->GetDoc()->GetView()->SetViewColor(color);
    if (KyViewData* view = KyLayoutViewport::ViewDataOf(control->GetDoc()->DisplayHandle()))
        view->SetViewColor(KyPixel(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF, 255));
}

void KyDraw::GetViewSize(KyOcxObject* control, double& width, double& height)
{
    width = height = 0.0;
    if (!control || !control->hasWindow())
        return;
    width = control->GetDoc()->GetView()->getWidth();
    height = control->GetDoc()->GetView()->getHeight();
}

double KyDraw::ViewLongToDocCoord(KyOcxObject* control, double length)
{
    KyViewData* view = drawingView(control);
    return view ? view->VlongToDlong(length) : length;
}

long KyDraw::DocLongToViewCoord(KyOcxObject* control, double length)
{
    KyViewData* view = drawingView(control);
    return static_cast<long>(view ? view->DlongToVlong(length) : length);
}

KcGePoint3d KyDraw::ViewToDocCoord(KyOcxObject* control, const KcGePoint3d& point)
{
    KyViewData* view = drawingView(control);
    if (!view)
        return KcGePoint3d(point.x, point.y, 0.0);
    KcGePoint3d doc = view->VToS(point);
    doc.transformBy(view->getSmallCoordinatesToDoc());
    return KcGePoint3d(doc.x, doc.y, 0.0);
}

bool KyDraw::SetBlackWhiteDisplay(bool blackWhite, KyOcxObject* control)
{
    control = resolve(control);
    if (!control)
        return false;
    control->GetDoc()->setBlackWhiteDisplay(blackWhite);
    return true;
}

bool KyDraw::IsEqual(const double& a, const double& b, const double& tolerance)
{
    return KyT::IsEqual(a, b, tolerance);
}

bool KyDraw::IsZero(const double& a, const double& tolerance)
{
    return KyT::IsEqual(a, 0.0, tolerance);
}

bool KyDraw::IsNumerical(const char* text)
{
    return KyT::IsNumerical(text);
}

void* KyDrawApp::GetCurOcxHandle()
{
    return KyDraw::GetCurOcxHandle();
}

KcDbDatabase* KyDrawApp::GetDatabase(void* handle)
{
    KyOcxObject* control = resolve(static_cast<KyOcxObject*>(handle));
    return control ? control->getDatabase() : nullptr;
}

void KyDrawApp::UpdateDisplay(void* handle)
{
    if (KyOcxObject* control = resolve(static_cast<KyOcxObject*>(handle)))
        control->GetDoc()->GetView()->NotifyUpDisplay();
}

bool KyDrawApp::UpdateLayerDisplayStatus(void* handle)
{
    KyOcxObject* control = resolve(static_cast<KyOcxObject*>(handle));
    if (!control)
        return false;
    KyViewBase* view = control->GetDoc()->GetView();
    KyDraw::CallMain([view] { view->SetStatusDirtyForOpenGLDraw(true); }, false);
    return true;
}

int KyDrawApp::KeyCallback(int key, int action, void* handle)
{
    KyOcxObject* control = resolve(static_cast<KyOcxObject*>(handle));
    return control ? control->GetDoc()->GetView()->keyCallback(key, action) : 0;
}

bool KyDrawApp::SetCurrentLayout(const char* name, void* handle)
{
    KyOcxObject* control = resolve(static_cast<KyOcxObject*>(handle));
    if (!control)
        return false;
    KcDbLayoutManager* layouts = control->GetDoc()->AppServices().layoutManager();
    if (!layouts || layouts->setCurrentLayout(name) != Kcad::eOk)
        return false;
    control->GetDoc()->getEntityDynmicDraw()->clearData();
    return true;
}

bool KyDrawApp::ZoomW(double x1, double y1, double x2, double y2, void* handle)
{
    KyOcxObject* control = zoomTarget(handle);
    return control && Ky::ZoomW(x1, y1, 0.0, x2, y2, 0.0, control->GetDoc()->KcApDoc(), nullptr, true);
}

bool KyDrawApp::ZoomE(void* handle)
{
    KyOcxObject* control = zoomTarget(handle);
    return control && Ky::ZoomE(control->GetDoc()->KcApDoc(), false, false);
}

bool KyDrawApp::ZoomScale(double factor, void* handle)
{
    KyOcxObject* control = zoomTarget(handle);
    return control && Ky::ZoomScale(factor, control->GetDoc()->KcApDoc());
}

bool KyDrawApp::ZoomCenter(double x, double y, void* handle)
{
    KyOcxObject* control = zoomTarget(handle);
    return control && Ky::ZoomCenter(x, y, control->GetDoc()->KcApDoc());
}

double KyDrawApp::ViewLongToDoc(double length, void* handle)
{
    KyOcxObject* control = resolve(static_cast<KyOcxObject*>(handle));
    return control ? KyDraw::ViewLongToDocCoord(control, length) : length;
}

void KyDrawApp::DrawVectorLine(const KcGePoint3d& start, const KcGePoint3d& end, unsigned color, bool flag,
                               void* handle)
{
    if (KyDynamicDrawVectorLine* drawing = vectorDrawing(handle))
        drawing->addLine(start, end, color, flag);
}

void KyDrawApp::DrawVectorCircle(const KcGePoint3d& center, double radius, unsigned color, bool flag, void* handle)
{
    if (KyDynamicDrawVectorLine* drawing = vectorDrawing(handle))
        drawing->addCircle(center, radius, color, flag);
}

void KyDrawApp::ClearVectorLine(void* handle)
{
    if (KyDynamicDrawVectorLine* drawing = vectorDrawing(handle))
        drawing->clear();
}

KyAppFuctionDocData* KyDrawApp::getAppFuctionDocData(KcApDocument* doc)
{
    KyAppFuctionDocDataContainer* container = KyDrawAppFunction::docDataContainer();
    if (!container)
        return nullptr;
    if (!doc) {
        KcApDocManagerImp* manager = Ky::kcDocManagerImp();
        doc = manager ? manager->curDocument() : nullptr;
    }
    return container->getOrCreate(doc);
}

void KyDrawApp::StopAllCommand()
{
    KyDraw::StopAllCommand();
}

KyStringA KyDrawApp::SplitFileName(const KyStringA& path, bool withExtension)
{
    return KyT::AnalyzeFileName(path, withExtension);
}

long KyDrawApp::getStringHash(const KyStringA& text)
{
    // Through int32_t, so that it keeps the sign of the stored 32-bit hash.
    const int32_t hash = RabinHashBuffer::getInstance()->hash(std::string(text.c_str()));
    return static_cast<long>(hash);
}

std::string KyDrawApp::getWorkDir()
{
    return std::string(Ky::getWorkDir().c_str());
}
