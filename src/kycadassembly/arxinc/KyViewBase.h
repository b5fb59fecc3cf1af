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
class KyTempDrawManage;
class KyViewData;
namespace Ky
{
struct stuCreateKyDrawParam;
}
namespace KyVBO
{
struct stuDrawParam;
}

// The drawing view of a document: its OpenGL child window inside the host's
// window, its rendering manager with the default programs, its texture,
// background and temporary-draw managers, its size in pixels and its
// background colour. It paints the document's current display handle through
// KyDisplay::UpdateDisplay and passes every input event to the document's
// message manager. A repaint asked for from any thread (Invalidate) is done
// by the OpenGL thread after its next event poll or wait. The concrete views
// supply the pure operations. Not copied: two copies would free the same
// window and managers.
// thread: the OpenGL thread (the host's), except Invalidate and NotifyUpDisplay.
class KYCAD_API KyViewBase
{
public:
    // 1000 x 1000 pixels, the kernel's default background colour, dirty for
    // the first paint, a texture and a background manager; no window yet.
    explicit KyViewBase(KyDocBase* doc);
    // Tears the window and the rendering manager down as OnDestroy does
    // (without its virtual call), then frees the managers.
    virtual ~KyViewBase();
    KyViewBase(const KyViewBase&) = delete;
    KyViewBase& operator=(const KyViewBase&) = delete;

    // Stores the size, creates the window (inside `parent`, an X11 window id)
    // and the rendering manager with its programs, releases every context and
    // calls onCreateOpenGL: 1. 0 when the view has a window already (only the
    // size changes then), or the window or the programs cannot be made
    // (nothing is left then, and a later Create may try again).
    int Create(int width, int height, const std::string& name, KyNativeWindow parent, bool show, int x, int y,
               const Ky::stuCreateKyDrawParam* param);
    // Marks the view destroyed and tears the GL side down with the context
    // current (rendering manager, onDestroyOpenGL, window), leaving no
    // context current: 1; 0 without a window.
    int OnDestroy();
    // An unchanged size does nothing; otherwise sizes below 1 become 10, the
    // window (when there is one) moves to (x, y) with the size, and onSize is
    // called.
    void setSize(int width, int height, int x, int y);

    // Asks for a repaint of the whole view: sets the request and wakes the
    // OpenGL thread; several requests before the paint give one paint.
    // thread: any.
    void Invalidate();
    void NotifyUpDisplay();
    // Clears the repaint request and tells whether it was set. thread: any.
    bool takeRepaintRequest();

    // Creates the temporary draw manager; the document calls it last in its
    // construction.
    virtual void onInit();
    // Paints the document's current display handle with the view and
    // projection matrices (16 doubles each); false when nothing was painted.
    virtual bool OnPaint(const double* modelView, const double* projection);
    virtual void invalidVboVaoEboForInstances() = 0;
    virtual void onDrawInstance(KyOpenGLRenderingManage* manager, KyViewData* viewData,
                                KyVBO::stuDrawParam* param) = 0;
    // The paint the window's refresh callback and the repaint requests start:
    // the current display handle with its own view data's matrices.
    virtual void KyOpenGlWindows_OnPaint();
    // The input operations pass their arguments to the document's message
    // manager (nothing without a document).
    virtual void handleTouchesBegin(int count, int ids[], float xs[], float ys[]);
    virtual void handleTouchesMove(int count, int ids[], float xs[], float ys[]);
    virtual void handleTouchesEnd(int count, int ids[], float xs[], float ys[]);
    virtual void handleTouchesCancel(int count, int ids[], float xs[], float ys[]);
    virtual void mouseEvent(int button, int action, double x, double y);
    // The manager's answer; 0 without a document.
    virtual int keyCallback(int key, int action);
    virtual void mouseMove(double x, double y);
    virtual void mouseScroll(double delta, double x, double y);
    virtual void onSize() = 0;
    virtual void onCreateOpenGL() = 0;
    // Called with the context current while the GL side is torn down.
    virtual void onDestroyOpenGL() = 0;

    // Whether a document has a current display handle to paint; writes
    // "assert(0),OnPaint hDisplay == 0" to the debugger output when not.
    bool updateDisplayMatrixData(const double* modelView, const double* projection);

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
    // Null until onInit. lifetime: the view's.
    KyTempDrawManage* getTempDrawManager() const { return m_tempDrawManager; }
    bool isDestroy() const { return m_destroyed; }
    // When set, the next paint has the rendering manager rebuild all GPU
    // index data; the paint clears it. Set at construction.
    bool isDirtyStatusForOpenGLDraw() const { return m_dirtyForOpenGLDraw; }
    void SetStatusDirtyForOpenGLDraw(bool dirty) { m_dirtyForOpenGLDraw = dirty; }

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
    bool m_dirtyForOpenGLDraw = true;
    uint32_t m_viewColor;
    KyDrawTextureManager* m_textureManager;
    KyTempDrawManage* m_tempDrawManager = nullptr;
    KyBackGroundManage* m_backgroundManager;
    std::atomic<bool> m_repaintRequested{false};
};
