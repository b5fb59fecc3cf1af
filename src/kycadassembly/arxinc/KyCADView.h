#pragma once

#include "KyExport.h"
#include "KyNativeWindow.h"

class KyCADObject;

// One drawing shown in a child window of the host, as a host embeds it.
// Every function is safe before Create and answers false or does nothing;
// the event-loop functions then have no window to serve: the polls return at
// once and OpenGLWindowShouldClose answers true.
// thread: the host's UI thread.
class KYCAD_API KyCADView
{
public:
    KyCADView() = default;
    // As Free.
    virtual ~KyCADView();
    KyCADView(const KyCADView&) = delete;
    KyCADView& operator=(const KyCADView&) = delete;

    // Makes the control in `parent` at (x, y) with the size given; `flags`
    // bit 0 asks for a decorated window; `reserved` is not read. True when
    // a control was made, and at once when Create ran before (also after a
    // failed try, which is not repeated).
    bool Create(int width, int height, KyNativeWindow parent, bool show, int x, int y, int flags, void* reserved);
    // Frees the control; false when never created.
    bool Free();
    // The control, or null before Create.
    void* GetOcxHandle() const;
    // lifetime: until Free. Null before Create.
    KyCADObject* GetKyCADObject() const { return m_object; }
    // Reads the file into the control's drawing and shows it; false before
    // Create or when the read failed.
    bool ReadFile(const char* path);
    void UpdateDisplay(bool flag);
    // Places and sizes the view window; false before Create.
    bool SetKyDrawPosition(int x, int y, int width, int height);
    // The GPU buffers of the drawing are rebuilt at the next paint.
    void InvalidVboVaoEbo();
    // Reloads the GL programs after the host recreated the renderer.
    void RendererRecreated();
    void OpenGLPollEvents();
    void OpenGLWaitEvents();
    void OpenGLSetCallOnPaint(bool call);
    bool OpenGLWindowShouldClose();

private:
    KyCADObject* m_object = nullptr;
};
