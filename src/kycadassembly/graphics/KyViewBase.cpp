#include "KyViewBase.h"

#include "KernelData.h"
#include "KyBackGroundManage.h"
#include "KyDrawTextureManager.h"
#include "KyOpenGLRenderingManage.h"
#include "KyOpenGLWindows.h"
#include "platform/KyPlatformWindow.h"

KyViewBase::KyViewBase(KyDocBase* doc)
    : m_doc(doc), m_viewColor(Ky::GetDefBkColor()), m_textureManager(new KyDrawTextureManager()),
      m_backgroundManager(new KyBackGroundManage())
{
}

KyViewBase::~KyViewBase()
{
    tearDownGL(false);
    delete m_backgroundManager;
    delete m_textureManager;
}

int KyViewBase::Create(int width, int height, const std::string& name, KyNativeWindow parent, bool show, int x, int y,
                       const Ky::stuCreateKyDrawParam* param)
{
    if (m_window)
        return 0;
    m_width = width;
    m_height = height;
    m_window = new KyOpenGLWindows(this);
    if (!m_window->createWindow(width, height, name, parent, show, x, y, param)) {
        delete m_window;
        m_window = nullptr;
        return 0;
    }
    m_renderingManager = new KyOpenGLRenderingManage(this);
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
    onCreateOpenGL();
    return 1;
}

void KyViewBase::tearDownGL(bool callHook)
{
    if (!m_window)
        return;
    m_window->glMakeContextCurrent();
    if (m_renderingManager) {
        m_renderingManager->unInit();
        delete m_renderingManager;
        m_renderingManager = nullptr;
    }
    if (callHook)
        onDestroyOpenGL();
    m_window->glMakeNullContextCurrent_Windows();
    delete m_window;
    m_window = nullptr;
}

int KyViewBase::OnDestroy()
{
    m_destroyed = true;
    if (!m_window)
        return 0;
    tearDownGL(true);
    return 1;
}

void KyViewBase::setSize(int width, int height, int x, int y)
{
    if (width == m_width && height == m_height)
        return;
    m_width = width < 1 ? 10 : width;
    m_height = height < 1 ? 10 : height;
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

void KyViewBase::onInit() {}

bool KyViewBase::OnPaint(const double* /*modelView*/, const double* /*projection*/)
{
    return false;
}

void KyViewBase::invalidVboVaoEboForInstances() {}

void KyViewBase::onDrawInstance(KyOpenGLRenderingManage*, KyViewData*, KyVBO::stuDrawParam*) {}

void KyViewBase::KyOpenGlWindows_OnPaint() {}

void KyViewBase::handleTouchesBegin(int, int[], float[], float[]) {}

void KyViewBase::handleTouchesMove(int, int[], float[], float[]) {}

void KyViewBase::handleTouchesEnd(int, int[], float[], float[]) {}

void KyViewBase::handleTouchesCancel(int, int[], float[], float[]) {}

void KyViewBase::mouseEvent(int, int, double, double) {}

int KyViewBase::keyCallback(int, int)
{
    return 0;
}

void KyViewBase::mouseMove(double, double) {}

void KyViewBase::mouseScroll(double, double, double) {}

void KyViewBase::onSize() {}

void KyViewBase::onCreateOpenGL() {}

void KyViewBase::onDestroyOpenGL() {}
