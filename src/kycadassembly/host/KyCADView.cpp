/*
 * Gives a windowed host a view that owns one KyCADObject, whose control it creates under a native
 * parent window. Every other call reaches that control, or its document, through the two helpers.
 * While there is no object, control or document, a call does nothing or returns false. Free
 * deletes the object, whose destructor frees a live control, and the view's destructor calls Free.
 */
#include "KyCADView.h"

#include "COcxDoc.h"
#include "KyCADObject.h"
#include "KyCreateKyDrawParam.h"
#include "KyDraw.h"
#include "KyOcxObject.h"
#include "KyViewFunctions.h"

namespace
{
KyOcxObject* controlOf(const KyCADObject* object)
{
    return object ? static_cast<KyOcxObject*>(object->getOcxHandle()) : nullptr;
}

COcxDoc* documentOf(const KyCADObject* object)
{
    KyOcxObject* control = controlOf(object);
    return control ? control->GetDoc() : nullptr;
}
} // namespace

KyCADView::~KyCADView()
{
    Free();
}

bool KyCADView::Create(int width, int height, KyNativeWindow parent, bool show, int x, int y, int flags, void*)
{
    // A second Create keeps the existing object and reports success without making a new control.
    if (m_object)
        return true;
    m_object = new KyCADObject();
    Ky::stuCreateKyDrawParam param;
    param.flags = uint32_t(flags);
    // The host's flags reach the control through the creation parameters; false means no control
    // was made.
    m_object->m_control = KyDraw::CreateKyDraw(width, height, "", parent, show, x, y, &param);
    return m_object->m_control != nullptr;
}

bool KyCADView::Free()
{
    if (!m_object)
        return false;
    // Deleting the object frees its control while the engine still holds it.
    delete m_object;
    m_object = nullptr;
    return true;
}

void* KyCADView::GetOcxHandle() const
{
    return controlOf(m_object);
}

bool KyCADView::ReadFile(const char* path)
{
    // The windowless facade reads with the same arguments.
    return m_object && m_object->ReadFile(path) == 0;
}

void KyCADView::UpdateDisplay(bool flag)
{
    if (KyOcxObject* control = controlOf(m_object))
        KyDraw::UpdateDisplay(control, flag);
}

bool KyCADView::SetKyDrawPosition(int x, int y, int width, int height)
{
    COcxDoc* doc = documentOf(m_object);
    // False without a document or when the position cannot be set.
    return doc && Ky::setViewPosition(x, y, width, height, doc->KcApDoc());
}

void KyCADView::InvalidVboVaoEbo()
{
    if (COcxDoc* doc = documentOf(m_object))
        Ky::invalidVboVaoEbo(doc);
}

void KyCADView::RendererRecreated()
{
    if (COcxDoc* doc = documentOf(m_object))
        Ky::rendererRecreated(doc);
}

void KyCADView::OpenGLPollEvents()
{
    if (COcxDoc* doc = documentOf(m_object))
        Ky::openGLPollEvents(doc);
}

void KyCADView::OpenGLWaitEvents()
{
    if (COcxDoc* doc = documentOf(m_object))
        Ky::openGLWaitEvents(doc);
}

void KyCADView::OpenGLSetCallOnPaint(bool call)
{
    if (COcxDoc* doc = documentOf(m_object))
        Ky::openGLSetCallOnPaint(doc, call);
}

bool KyCADView::OpenGLWindowShouldClose()
{
    COcxDoc* doc = documentOf(m_object);
    // Without a document the window counts as one that should close.
    return !doc || Ky::openGLWindowShouldClose(doc);
}
