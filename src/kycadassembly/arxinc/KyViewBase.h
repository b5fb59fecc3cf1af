#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "KyExport.h"
#include "KyNativeWindow.h"

class KyBackGroundManage;
class KyDocBase;
class KyDrawTextureManager;
class KyOpenGLRenderingManage;
class KyOpenGLWindows;
class KyViewData;
namespace Ky
{
struct stuCreateKyDrawParam;
}
namespace KyVBO
{
struct stuDrawParam;
}

// The drawing view of a document: its OpenGL child window, its rendering
// manager with the default programs, its texture and background managers,
// its size in pixels and its background colour. The least the window, the
// drawing database and the free view functions need: painting the document
// through the display (KyDisplay::UpdateDisplay) and passing input on to the
// document's message manager come with the display facade and the editor,
// so the paint and input operations here do nothing (or answer false and 0)
// until a view overrides them, and there is no temporary-draw manager yet.
// A repaint asked for from any thread (Invalidate) is done by the OpenGL
// thread after its next event poll or wait.
// thread: the OpenGL thread (the host's), except Invalidate and NotifyUpDisplay.
class KYCAD_API KyViewBase
{
public:
    // 1000 x 1000 pixels, the kernel's default background colour, a texture
    // and a background manager; no window yet.
    explicit KyViewBase(KyDocBase* doc);
    // Tears the window and the rendering manager down as OnDestroy does
    // (without its virtual call), then the managers.
    virtual ~KyViewBase();
    KyViewBase(const KyViewBase&) = delete;
    KyViewBase& operator=(const KyViewBase&) = delete;

    // Creates the window (inside `parent`) and the rendering manager with its
    // programs, releases the context and calls onCreateOpenGL: 1. 0 when the
    // view has a window already, or the window or the programs cannot be made
    // (nothing is left then). `name` is not used.
    int Create(int width, int height, const std::string& name, KyNativeWindow parent, bool show, int x, int y,
               const Ky::stuCreateKyDrawParam* param);
    // Marks the view destroyed and tears the GL side down with the context
    // current (rendering manager, onDestroyOpenGL, window): 1; 0 without a window.
    int OnDestroy();
    // Sizes below 1 become 10; an unchanged size does nothing. Moves the
    // window (when there is one) and calls onSize.
    void setSize(int width, int height, int x, int y);

    // Asks for a repaint of the whole view: sets the request and wakes the
    // OpenGL thread; several requests before the paint give one paint.
    // thread: any.
    void Invalidate();
    void NotifyUpDisplay();
    // Clears the repaint request and tells whether it was set. thread: any.
    bool takeRepaintRequest();

    virtual void onInit();
    // Paints with the caller's view and projection matrices (16 doubles each).
    virtual bool OnPaint(const double* modelView, const double* projection);
    virtual void invalidVboVaoEboForInstances();
    virtual void onDrawInstance(KyOpenGLRenderingManage* manager, KyViewData* viewData, KyVBO::stuDrawParam* param);
    // The paint the window's refresh callback and the repaint requests start.
    virtual void KyOpenGlWindows_OnPaint();
    virtual void handleTouchesBegin(int count, int ids[], float xs[], float ys[]);
    virtual void handleTouchesMove(int count, int ids[], float xs[], float ys[]);
    virtual void handleTouchesEnd(int count, int ids[], float xs[], float ys[]);
    virtual void handleTouchesCancel(int count, int ids[], float xs[], float ys[]);
    virtual void mouseEvent(int button, int action, double x, double y);
    virtual int keyCallback(int key, int action);
    virtual void mouseMove(double x, double y);
    virtual void mouseScroll(double delta, double x, double y);
    virtual void onSize();
    virtual void onCreateOpenGL();
    // Called with the context current while the GL side is torn down.
    virtual void onDestroyOpenGL();

    KyDocBase* GetDoc() const { return m_doc; }
    void SetDoc(KyDocBase* doc) { m_doc = doc; }
    // Null until Create succeeds. lifetime: until OnDestroy.
    KyOpenGLWindows* getGLWindows() const { return m_window; }
    // Null until Create succeeds. lifetime: until OnDestroy.
    KyOpenGLRenderingManage* GetOpenGLRenderingManage() const { return m_renderingManager; }
    // lifetime: the view's.
    KyDrawTextureManager* GetTextureManager() const { return m_textureManager; }
    // lifetime: the view's.
    KyBackGroundManage* getBackGroundManage() const { return m_backgroundManager; }
    bool isDestroy() const { return m_destroyed; }

    // Client size in pixels.
    int getWidth() const { return m_width; }
    int getHeight() const { return m_height; }
    // Background colour handed to the view data of new display handles.
    uint32_t GetViewColor() const { return m_viewColor; }
    void SetViewColor(uint32_t color) { m_viewColor = color; }

private:
    void tearDownGL(bool callHook);

    int m_width = 1000;
    int m_height = 1000;
    KyDocBase* m_doc;
    KyOpenGLWindows* m_window = nullptr;
    KyOpenGLRenderingManage* m_renderingManager = nullptr;
    bool m_destroyed = false;
    uint32_t m_viewColor;
    KyDrawTextureManager* m_textureManager;
    KyBackGroundManage* m_backgroundManager;
    std::atomic<bool> m_repaintRequested{false};
};
