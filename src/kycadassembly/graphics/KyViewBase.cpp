/*
 * Owns a view's OpenGL window and rendering manager and passes paint and input on to its document.
 * Create builds the window, then the renderer under the window's context, and keeps neither unless
 * both succeed; tearDownGL undoes this in reverse under the same context, from OnDestroy with the
 * destroy hook and from the destructor without it. Invalidate sets a repaint flag and wakes the GL
 * thread, and takeRepaintRequest reads and clears that flag in one exchange. Touch, mouse and key
 * events go to the document's message manager and are dropped when there is none.
 */
#include "KyViewBase.h"

#include "KernelData.h"
#include "KyBackGroundManage.h"
#include "KyCocosMat4.h"
#include "KyDebugText.h"
#include "KyDisplay.h"
#include "KyDocBase.h"
#include "KyDrawTextureManager.h"
#include "KyGeometryFunctions.h"
#include "KyMessageManager.h"
#include "KyOpenGLRenderingManage.h"
#include "KyOpenGLWindows.h"
#include "KyTempDrawManage.h"
#include "KyVBOFormats.h"
#include "KyViewData.h"
#include "platform/KyPlatformWindow.h"

namespace
{
// Side length used when a resize asks for zero or less.
constexpr int kSmallestSideReplacement = 10;

KyMessageManager* messagesOf(const KyViewBase* view)
{
    KyDocBase* doc = view->GetDoc();
    return doc ? doc->MsgManager() : nullptr;
}
} // namespace

// The texture and background managers exist from the start; the temp draw manager is made later,
// in onInit.
KyViewBase::KyViewBase(KyDocBase* doc)
    : m_doc(doc), m_viewColor(Ky::GetDefBkColor()), m_textureManager(new KyDrawTextureManager()),
      m_backgroundManager(new KyBackGroundManage())
{
}

KyViewBase::~KyViewBase()
{
    // The destroy hook is not called from here; OnDestroy is the path that calls it.
    tearDownGL(false);
    delete m_backgroundManager;
    delete m_textureManager;
    delete m_tempDrawManager;
}

int KyViewBase::Create(int width, int height, const std::string& name, KyNativeWindow parent, bool show, int x, int y,
                       const Ky::stuCreateKyDrawParam* param)
{
    // The size is recorded even when a window already exists and nothing else happens.
    m_width = width;
    m_height = height;
    // A second Create keeps the existing window and returns 0.
    if (m_window)
        return 0;
    m_window = new KyOpenGLWindows(this);
    if (!m_window->createWindow(width, height, name, parent, show, x, y, param)) {
        // Nothing is kept, so that a later Create may try again.
        delete m_window;
        m_window = nullptr;
        return 0;
    }
    m_renderingManager = new KyOpenGLRenderingManage(this);
    // The renderer is initialised under the new window's context, which is released afterwards
    // whether or not that succeeded.
    m_window->glMakeContextCurrent();
    const bool ready = m_renderingManager->init(width, height);
    if (!ready) {
        delete m_renderingManager;
        m_renderingManager = nullptr;
    }
    m_window->glMakeNullContextCurrent_Windows();
    if (!ready) {
        delete m_window;
        m_window = nullptr;
        return 0;
    }
    // Runs only once both window and renderer are ready, with no context current.
    onCreateOpenGL();
    return 1;
}

void KyViewBase::tearDownGL(bool callHook)
{
    if (!m_window)
        return;
    // GL objects are released under this window's context before the window is deleted.
    m_window->glMakeContextCurrent();
    if (m_renderingManager) {
        m_renderingManager->unInit();
        delete m_renderingManager;
        m_renderingManager = nullptr;
    }
    // Held as a scope guard until the end of this method, so it covers the hook as well.
    KyVBO::KyVBODisableAssert noAssert;
    if (callHook)
        onDestroyOpenGL();
    m_window->glMakeNullContextCurrent_Windows();
    delete m_window;
    m_window = nullptr;
}

int KyViewBase::OnDestroy()
{
    // Marked destroyed even when there is no window, in which case 0 is returned.
    m_destroyed = true;
    if (!m_window)
        return 0;
    tearDownGL(true);
    return 1;
}

void KyViewBase::setSize(int width, int height, int x, int y)
{
    // Compares with the stored size, which may already hold replacements; e.g. after setSize(0, 5)
    // stores 10 by 5, a repeated setSize(0, 5) does not match and resizes again.
    if (width == m_width && height == m_height)
        return;
    m_width = width < 1 ? kSmallestSideReplacement : width;
    m_height = height < 1 ? kSmallestSideReplacement : height;
    // Without a window only the stored size changes and onSize still runs.
    if (m_window)
        m_window->moveWindow(x, y, m_width, m_height);
    onSize();
}

void KyViewBase::Invalidate()
{
    m_repaintRequested = true;
    KyPlatform::WakeOpenGlThread();
}

void KyViewBase::NotifyUpDisplay()
{
    Invalidate();
}

bool KyViewBase::takeRepaintRequest()
{
    return m_repaintRequested.exchange(false);
}

void KyViewBase::onInit()
{
    if (!m_tempDrawManager)
        m_tempDrawManager = new KyTempDrawManage(m_doc);
}

bool KyViewBase::OnPaint(const double* modelView, const double* projection)
{
    // Paints with caller-given matrices; KyOpenGlWindows_OnPaint instead takes them from the
    // document's view data.
    if (!m_doc || !modelView || !projection)
        return false;
    ky_cocos2d::Mat4 view;
    ky_cocos2d::Mat4 project;
    view.set(modelView);
    project.set(projection);
    return KyDisplay::UpdateDisplay(m_doc, m_doc->DisplayHandle(), view, project, true);
}

void KyViewBase::KyOpenGlWindows_OnPaint()
{
    void* handle = m_doc ? m_doc->DisplayHandle() : nullptr;
    // The display handle is taken to be a stuDisplayHandle; nothing is painted without view data.
    KyViewData* viewData = handle ? static_cast<KyDisplay::stuDisplayHandle*>(handle)->pViewData : nullptr;
    if (!viewData)
        return;
    ky_cocos2d::Mat4 view;
    ky_cocos2d::Mat4 project;
    KyT::KcGeMatrix3dToCoscoMat4(viewData->getModleViewMat(), view);
    KyT::KcGeMatrix3dToCoscoMat4(viewData->getProjectionMat(), project);
    KyDisplay::UpdateDisplay(m_doc, handle, view, project, true);
}

bool KyViewBase::updateDisplayMatrixData(const double*, const double*)
{
    // Only checks that a display exists; the matrices are not read.
    if (!m_doc || !m_doc->DisplayHandle()) {
        KyT::Bug("assert(0),OnPaint hDisplay == 0");
        return false;
    }
    return true;
}

void KyViewBase::handleTouchesBegin(int count, int ids[], float xs[], float ys[])
{
    if (KyMessageManager* messages = messagesOf(this))
        messages->handleTouchesBegin(count, ids, xs, ys);
}

void KyViewBase::handleTouchesMove(int count, int ids[], float xs[], float ys[])
{
    if (KyMessageManager* messages = messagesOf(this))
        messages->handleTouchesMove(count, ids, xs, ys);
}

void KyViewBase::handleTouchesEnd(int count, int ids[], float xs[], float ys[])
{
    if (KyMessageManager* messages = messagesOf(this))
        messages->handleTouchesEnd(count, ids, xs, ys);
}

void KyViewBase::handleTouchesCancel(int count, int ids[], float xs[], float ys[])
{
    if (KyMessageManager* messages = messagesOf(this))
        messages->handleTouchesCancel(count, ids, xs, ys);
}

void KyViewBase::mouseEvent(int button, int action, double x, double y)
{
    if (KyMessageManager* messages = messagesOf(this))
        messages->mouseEvent(button, action, x, y);
}

int KyViewBase::keyCallback(int key, int action)
{
    KyMessageManager* messages = messagesOf(this);
    // Without a message manager 0 is returned.
    return messages ? int(messages->keyCallback(key, action)) : 0;
}

void KyViewBase::mouseMove(double x, double y)
{
    if (KyMessageManager* messages = messagesOf(this))
        messages->mouseMove(x, y);
}

void KyViewBase::mouseScroll(double delta, double x, double y)
{
    if (KyMessageManager* messages = messagesOf(this))
        messages->mouseScroll(delta, x, y);
}
