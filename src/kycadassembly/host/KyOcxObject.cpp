/*
 * Ties one COcxDoc document to a host control. Construction creates the document, the host's extra
 * data, a database reactor and an async helper, then announces the document. Destruction announces
 * the document's end first and frees those parts. Create builds a view only when a parent window
 * is given, makes the document active and attaches the reactor to its database. Display calls do
 * nothing, or return early, without a GL window. Osnap requests run on the thread director, each
 * new one stopping the previous task. KyOcxObjectObjectAlloc owns the controls it creates and
 * deletes them on release.
 */
#include "KyOcxObject.h"

#include "KyOcxObjectTempDraw.h"

#include "COcxDoc.h"
#include "IKyDraw.h"
#include "KcApDocManagerImp.h"
#include "KcDbBlockTable.h"
#include "KcDbDatabase.h"
#include "KcDbObjectPointer.h"
#include "KernelData.h"
#include "KrxDbgUtils.h"
#include "Ky3d.h"
#include "KyDebugText.h"
#include "KyDisplay.h"
#include "KyDocumentFunctions.h"
#include "KyDraw.h"
#include "KyDrawEntityDynmicDraw.h"
#include "KyFreeJsObjectManager.h"
#include "KyIdList.h"
#include "KyLayoutViewport.h"
#include "KyRegen.h"
#include "KyThreadDirector.h"
#include "KyThreadOsnapTask.h"
#include "KyThreadTask.h"
#include "KyUndo.h"
#include "KyViewArx.h"
#include "KyViewData.h"
#include "host/KyDrawData.h"

namespace
{
// The host's callback object, or null before the engine started.
IKyDraw* hostCallback()
{
    // Null when no instance exists yet.
    KyDrawData* data = KyDrawData::existingInstance();
    return data ? data->callback : nullptr;
}

template <class Task>
void releaseTask(Task*& task)
{
    // Drops one reference and nulls the caller's pointer, so a second call does nothing.
    if (task)
        task->release();
    task = nullptr;
}
} // namespace

void KyOcxObjectDatabaseReactor::databaseReInit()
{
    // On database reinit, the free-object manager's database id index is freed and the document's
    // dynamic draw data is cleared.
    if (KyFreeJsObjectManager* manager = Ky::GetFreeJsObjectManager())
        manager->freeDatabaseidIndex();
    if (m_owner && m_owner->GetDoc())
        m_owner->GetDoc()->getEntityDynmicDraw()->clearData();
}

KyDrawAsyncOperate::~KyDrawAsyncOperate()
{
    releaseTask(m_task);
}

bool KyDrawAsyncOperate::insertBlockFile(const stuInsertBlockFileData&) const
{
    return false;
}

KyOcxObject::KyOcxObject() : m_doc(new COcxDoc(this))
{
    // Extra data is made only when a host callback exists.
    if (IKyDraw* callback = hostCallback())
        m_exData = callback->createExData(this);
    m_reactor = new KyOcxObjectDatabaseReactor(this);
    m_asyncOperate = new KyDrawAsyncOperate(this);
    // The document-created event is fired last, after every member is set.
    if (KcApDocManagerImp* manager = Ky::kcDocManagerImp())
        manager->FireDocumentCreatedEvent(m_doc->KcApDoc());
}

KyOcxObject::~KyOcxObject()
{
    // The destroyed event is fired first, while the document and its parts still exist.
    if (KcApDocManagerImp* manager = Ky::kcDocManagerImp())
        manager->FireDocumentBeDestroyedEvent(m_doc->KcApDoc());
    delete m_tempDraw;
    m_tempDraw = nullptr;
    releaseTask(m_osnapTask);
    releaseTask(m_openFileTask);
    delete m_asyncOperate;
    m_asyncOperate = nullptr;
    // The active document is cleared if it is this one, before deletion, so it never names a freed
    // document.
    if (Ky::ActiveDoc() == m_doc)
        Ky::SetActiveDoc(nullptr);
    delete m_doc;
    m_doc = nullptr;
    if (IKyDraw* callback = hostCallback())
        callback->freeExData(this);
    m_exData = nullptr;
    delete m_reactor;
    m_reactor = nullptr;
}

int KyOcxObject::Create(int width, int height, const std::string& title, KyNativeWindow parent, bool show, int x,
                        int y, const Ky::stuCreateKyDrawParam* param)
{
    if (parent)
        m_doc->CreateView(width, height, title, parent, show, x, y, param);
    Ky::SetActiveDoc(m_doc);
    getDatabase()->addReactor(m_reactor);
    // Returns 1 whatever happens.
    return 1;
}

void KyOcxObject::Osnap_NotifyOsnap(const KcGePoint3d& point, bool useLastPoint, const KcGePoint3d& lastPoint,
                                    long modes, double aperture, long callId)
{
    // The previous task is told to exit and its reference dropped, so only the newest request runs
    // on.
    if (m_osnapTask) {
        m_osnapTask->setExit();
        releaseTask(m_osnapTask);
    }
    m_osnapTask = new KyThreadOsnapTask(this, point, useLastPoint, lastPoint, modes, aperture, callId);
    // This reference is held until the next request or the destructor releases it.
    m_osnapTask->retain();
    KyThreadDirector::getInstance()->RunTask(m_osnapTask);
}

bool KyOcxObject::isRuningOpenFileTask() const
{
    // False when no task exists; true while one exists and has not finished.
    return m_openFileTask && !m_openFileTask->isFinishTheWork();
}

bool KyOcxObject::insertBlock(const char* file, const char* blockName, bool newBlock, long value1, const char* text,
                              long value2, bool skipExistingCheck, bool)
{
    const std::string name = blockName ? blockName : "";
    // Unless skipped, a name already in the block table ends the call with true and queues no
    // insert. An erased block of that name is first opened for write, erased objects included, and
    // erase(false) is called on it.
    if (!skipExistingCheck && !name.empty()) {
        KcDbObjectId blockId;
        {
            KcDbSymbolTablePointer<KcDbBlockTable> blocks(getDatabase(), KcDb::kForRead);
            if (blocks.m_openStatus == Kcad::eOk)
                blocks.m_pObject->getAt(name.c_str(), blockId, true);
        }
        if (!blockId.isNull()) {
            if (KyIdList::IsNullOrErased(blockId)) {
                KcDbObjectPointer<KcDbObject> block(blockId, KcDb::kForWrite, true);
                if (block.m_openStatus == Kcad::eOk)
                    block.m_pObject->erase(false);
            }
            return true;
        }
    }
    KyDrawAsyncOperate::stuInsertBlockFileData request;
    request.file = file ? file : "";
    request.blockName = name;
    request.newBlock = newBlock;
    // Both values are narrowed to 32 bits.
    request.values[0] = int32_t(value1);
    request.values[1] = int32_t(value2);
    request.text = text ? text : "";
    // The request carries the async helper as its owner.
    request.owner = m_asyncOperate;
    return m_asyncOperate->insertBlockFile(request);
}

int KyOcxObject::Destroy()
{
    return m_doc->GetView()->OnDestroy();
}

KcDbDatabase* KyOcxObject::getDatabase() const
{
    return &m_doc->DataBase();
}

bool KyOcxObject::hasWindow() const
{
    return m_doc->GetView()->getGLWindows() != nullptr;
}

void KyOcxObject::Regen(KcGiColorCallback colorCallback)
{
    // The view bounds are saved before the regen runs.
    if (!hasWindow())
        return;
    if (KyViewData* view = KyLayoutViewport::ViewDataOf(m_doc->DisplayHandle()))
        view->BakViewDocBound();
    Ky::Regen(m_doc->KcApDoc(), -1.0, KcDbObjectId::kNull, true, colorCallback);
}

bool KyOcxObject::newFile()
{
    KyDraw::NewFile(this);
    return true;
}

void KyOcxObject::EnableUndo(bool enable)
{
    KyUndo* undo = getDatabase()->undoController();
    // Nothing happens without an undo controller or when recording is already in the asked state.
    if (!undo || undo->IsRecordUndo() == enable)
        return;
    undo->EnableRecordUndo(enable);
}

bool KyOcxObject::showLineWeight(bool show)
{
    void* handle = m_doc->DisplayHandle();
    KyViewData* view = hasWindow() ? KyLayoutViewport::ViewDataOf(handle) : nullptr;
    if (!view)
        return false;
    // Returns the previous state, or false when there is no view. Example: shown is true and show
    // is false, so it is switched off, both views are marked dirty, and true is returned.
    const bool previous = view->IsShowWidth();
    if (previous != show) {
        view->SetIsShowWidth(show);
        if (KyViewBase* owner = KyDisplay::TraitsView(handle))
            owner->SetStatusDirtyForOpenGLDraw(true);
        m_doc->GetView()->SetStatusDirtyForOpenGLDraw(true);
    }
    return previous;
}

void KyOcxObject::regenSearchSpaceWhenOutOfRange()
{
    KyViewData* view = KyLayoutViewport::ViewDataOf(m_doc->DisplayHandle());
    // Regens the search space only when a view exists, 3D is not installed and the view is out of
    // scope range.
    if (!view || Ky3d::Ky3dBase::isInstalled3D() || !view->TestOutOfTheScopeRange())
        return;
    KyT::Bug("KyTip:RegenSearchSapce");
    Ky::RegenSearchSapce(m_doc->KcApDoc(), -1.0);
}

bool KyOcxObject::updateDisplay(const double* modelView, const double* projection)
{
    if (!hasWindow())
        return false;
    KyViewArx* view = m_doc->GetViewArx();
    // The new matrices are stored before the range check, so the check sees the updated view.
    view->updateDisplayMatrixData(modelView, projection);
    regenSearchSpaceWhenOutOfRange();
    return view->OnPaint(modelView, projection);
}

bool KyOcxObject::updateDisplayMatrixData(const double* modelView, const double* projection, bool* needRegen)
{
    // Returns true on every path; without a window nothing is updated.
    if (!hasWindow())
        return true;
    m_doc->GetView()->updateDisplayMatrixData(modelView, projection);
    KyViewData* view = KyLayoutViewport::ViewDataOf(m_doc->DisplayHandle());
    if (!view)
        return true;
    // With no needRegen pointer the search space is regenerated here. With one, the need is only
    // reported, and *needRegen is only ever set to true, so the caller must set it first.
    if (!needRegen) {
        regenSearchSpaceWhenOutOfRange();
    } else if (view->TestOutOfTheScopeRange() || view->TestFloatPrecisionOfTheScopeRangeFromAutoRegen() ||
               view->TestMaxScaleOfTheScopeRange()) {
        KyT::Bug("KyTip:Regen");
        *needRegen = true;
    }
    return true;
}

void KyOcxObject::addSystemVarNameForEvent(const char* name)
{
    m_reactor->addSystemVarName(name);
}

KyOcxObjectTempDraw* KyOcxObject::getTemoDraw()
{
    // Created on first use and deleted by the destructor.
    if (!m_tempDraw)
        m_tempDraw = new KyOcxObjectTempDraw(this);
    return m_tempDraw;
}

const char* KyOcxObject::getViewDataJsonParam(bool useSavedBounds)
{
    Ky3d::Ky3dBase* mode = Ky3d::Ky3dBase::instance();
    // Returns an empty string when no 3D instance exists.
    return mode ? mode->viewDataJson(this, useSavedBounds) : "";
}

KcDbObjectId KyOcxObject::addImageDefine(const char* file, const char* name)
{
    // A null file or name becomes an empty string.
    return KrxDbgUtils::addImageDefine(KyStringA(file ? file : ""), name ? name : "", getDatabase());
}

KyOcxObjectObjectAlloc::~KyOcxObjectObjectAlloc()
{
    releaseAll();
}

KyOcxObject* KyOcxObjectObjectAlloc::newObject()
{
    // The allocator owns each control it creates until releaseObject or releaseAll.
    auto* control = new KyOcxObject();
    m_objects.push_back(control);
    return control;
}

int KyOcxObjectObjectAlloc::releaseObject(KyOcxObject* control)
{
    // A control not in the list gives 0 and is not deleted; a found one is unlisted before
    // deletion.
    for (auto it = m_objects.begin(); it != m_objects.end(); ++it) {
        if (*it == control) {
            m_objects.erase(it);
            delete control;
            return 1;
        }
    }
    return 0;
}

void KyOcxObjectObjectAlloc::releaseAll()
{
    // A control's destructor may look at the list (document events).
    std::list<KyOcxObject*> objects;
    objects.swap(m_objects);
    for (KyOcxObject* control : objects)
        delete control;
}
