/*
 * Routes a document to its view's OpenGL window or display, and each function forwards one call. A
 * null document, view or window turns each forwarding call into a no-op. openGLWindowShouldClose
 * then answers true, and setViewPosition answers false unless the resolved document has a drawing
 * and a view.
 */
#include "KyViewFunctions.h"

#include "KyDisplay.h"
#include "KyDocArx.h"
#include "KyOpenGLWindows.h"
#include "KyViewBase.h"
#include "KyViewCenterPoint.h"
#include "database/KyDocumentResolution.h"

namespace
{
// The window object of the document's view; null without one.
KyOpenGLWindows* windowOf(const KyDocArx* doc)
{
    const KyViewBase* view = doc ? doc->GetView() : nullptr;
    return view ? view->getGLWindows() : nullptr;
}
} // namespace

namespace Ky
{
void openGLPollEvents(KyDocArx* doc)
{
    if (KyOpenGLWindows* window = windowOf(doc))
        window->openGLPollEvents();
}

void openGLWaitEvents(KyDocArx* doc)
{
    if (KyOpenGLWindows* window = windowOf(doc))
        window->openGLWaitEvents();
}

bool openGLWindowShouldClose(KyDocArx* doc)
{
    KyOpenGLWindows* window = windowOf(doc);
    // With no window the answer is true, so a loop that runs while this is false ends.
    return window ? window->openGLWindowShouldClose() : true;
}

void openGLSetCallOnPaint(KyDocArx* doc, bool call)
{
    if (KyOpenGLWindows* window = windowOf(doc))
        window->setCallOnPaint(call);
}

void invalidVboVaoEbo(KyDocArx* doc)
{
    if (doc)
        KyDisplay::invalidVboVaoEbo(doc, doc->DisplayHandle());
}

void rendererRecreated(KyDocArx* doc)
{
    if (doc)
        KyDisplay::rendererRecreated(doc);
}

bool setViewPosition(int x, int y, int width, int height, KcApDocument* doc)
{
    // hasDrawing is tested first, so GetView is only called on a document that has a drawing.
    KyDocBase* document = KyDocumentResolution::documentOf(doc);
    if (!KyDocumentResolution::hasDrawing(document) || !document->GetView())
        return false;
    // setSize takes the size before the position, the reverse of this function's parameters.
    document->GetView()->setSize(width, height, x, y);
    return true;
}

KcGePoint2d ZORUVIComputeViewCenterPoint_Do(const KcGePoint2d& center, const KcGeVector3d& direction, double twist,
                                            const KcGePoint3d& target, double elevation)
{
    return computeViewCenterPointImp(center, direction, twist, target, elevation);
}
} // namespace Ky
